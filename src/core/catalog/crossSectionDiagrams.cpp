// Cross-section pictures of tubes, corrugated sheets and steel profiles.
#include "core/catalog/crossSectionDiagrams.h"

#include <cmath>
#include <numbers>

#include "core/base/i18n/I18n.h"
#include "core/catalog/standardEditorModel.h"

namespace tevro {
namespace {

using Polygon = std::vector<DiagramPoint>;

// The sine profiles' points are written with two decimals.
double twoDecimals(double value) {
    // For example, 63.504 becomes 6350.4, then 6350, then 63.5.
    return std::round(value * 100) / 100;
}

DiagramText label(DiagramPoint at, std::string_view key,
                  DiagramTextAnchor anchor = DiagramTextAnchor::Start) {
    return {at, t(key), DiagramTextRole::Label, anchor};
}

// An absent size shows as "? mm".
DiagramText value(DiagramPoint at, std::optional<double> metres,
                  DiagramTextAnchor anchor = DiagramTextAnchor::Start) {
    return {at, diagramMmText(metres) + " mm", DiagramTextRole::Value, anchor};
}

// Four periods as one closed contour: the upper edge from left to right, then the lower edge back.
// y grows downwards, so the crest has the smaller value.
Polygon trapezoidProfile(double x0, double yc, double width, double t) {
    const double p = width / 4;
    const double a = p / 6;
    const double crest = yc - 7;
    const double trough = yc + 7;
    Polygon points{{x0, trough}};
    for (int r = 0; r < 4; ++r) {
        const double i = x0 + r * p;
        // With x0 20 and width 180, p is 45 and a is 7.5: the first period leaves the trough at
        // 27.5, runs along the crest from 35 to 50, is down again at 57.5 and ends at 65.
        points.insert(points.end(), {{i + a, trough}, {i + 2 * a, crest}, {i + 4 * a, crest},
                                     {i + 5 * a, trough}, {i + p, trough}});
    }
    points.push_back({x0 + width, trough + t});
    // The same points in reverse order, moved down by t. Walking them forwards would make the
    // outline cross itself.
    for (int r = 3; r >= 0; --r) {
        const double i = x0 + r * p;
        points.insert(points.end(), {{i + 5 * a, trough + t}, {i + 4 * a, crest + t},
                                     {i + 2 * a, crest + t}, {i + a, trough + t}, {i, trough + t}});
    }
    return points;
}

// height is measured from crest to trough, so the curve swings half of it to each side of yc.
Polygon sineProfile(int periods, double height, double x0, double yc, double width, double t) {
    constexpr int SEGMENTS = 80;
    std::vector<DiagramPoint> upper{{x0, yc}};
    for (int k = 1; k <= SEGMENTS; ++k) {
        // With 4 periods, k = 5 gives a quarter turn: for x0 20, yc 75, width 180 and height 14
        // the point is (31.25, 68), a crest.
        const double phase = 2 * std::numbers::pi * periods * k / SEGMENTS;
        upper.push_back({twoDecimals(x0 + k * width / SEGMENTS),
                         twoDecimals(yc - height / 2 * std::sin(phase))});
    }
    Polygon points = upper;
    points.push_back({x0 + width, yc + t});
    // The lower edge is the upper one shifted straight down, so t is the vertical thickness, not
    // the one across the slope.
    for (auto it = upper.rbegin(); it != upper.rend(); ++it) {
        points.push_back({it->x, twoDecimals(it->y + t)});
    }
    return points;
}

}  // namespace

std::string diagramMmText(std::optional<double> metres) {
    return metres ? millimetreText(*metres) : "?";
}

std::vector<DiagramPoint> waveProfilePath(const std::optional<std::string>& waveSubType,
                                          double x0, double yc, double width, double t) {
    // An empty optional equals no text, so a missing sub-type falls through to the small sine of 6
    // periods, 9 high, as an unknown one does.
    if (waveSubType == "trapezoidal") {
        return trapezoidProfile(x0, yc, width, t);
    }
    if (waveSubType == "sineLarge") {
        return sineProfile(4, 14, x0, yc, width, t);
    }
    return sineProfile(6, 9, x0, yc, width, t);
}

// Walls are 10 units thick in each shape, whatever the standard's real thickness.
std::vector<std::vector<DiagramPoint>> steelProfilePath(const std::optional<std::string>& steelShape) {
    const std::string shape = steelShape.value_or("");
    if (shape == "flatBar") {
        return {{{100, 65}, {180, 65}, {180, 75}, {100, 75}}};
    }
    if (shape == "squareTube") {
        // The inner contour runs the opposite way round to the outer one, so the hole stays open
        // under either fill rule.
        return {{{100, 30}, {180, 30}, {180, 110}, {100, 110}},
                {{110, 40}, {110, 100}, {170, 100}, {170, 40}}};
    }
    if (shape == "channel") {
        return {{{100, 30}, {100, 110}, {180, 110}, {180, 30}, {170, 30}, {170, 100}, {110, 100},
                 {110, 30}}};
    }
    if (shape == "hBeam") {
        return {{{100, 30}, {180, 30}, {180, 40}, {145, 40}, {145, 100}, {180, 100}, {180, 110},
                 {100, 110}, {100, 100}, {135, 100}, {135, 40}, {100, 40}}};
    }
    if (shape == "cBeam") {
        // The lips reach in to 122 and 158, leaving a gap of 36 at the top.
        return {{{100, 30}, {100, 110}, {180, 110}, {180, 30}, {158, 30}, {158, 40}, {170, 40},
                 {170, 100}, {110, 100}, {110, 40}, {122, 40}, {122, 30}}};
    }
    if (shape == "tBeam") {
        return {{{135, 30}, {145, 30}, {145, 100}, {180, 100}, {180, 110}, {100, 110}, {100, 100},
                 {135, 100}}};
    }
    return {{{100, 30}, {110, 30}, {110, 100}, {180, 100}, {180, 110}, {100, 110}}};
}

SectionDiagram TubeSectionDiagram(const Standard& standard) {
    SectionDiagram d;
    d.ariaLabel = t("catalog.diagramTubeAria");
    d.shape.circles = {{{80, 80}, 50}, {{80, 80}, 38}};
    d.shape.fillRule = DiagramFillRule::EvenOdd;  // only the ring is filled
    d.shape.strokeWidth = 1.2;
    // The lines follow from the circles: 80 + 38 = 118 to 80 + 50 = 130 spans the wall, and 30 to
    // 130 the outer diameter. Change them together with the radii.
    d.lines = {{{118, 72}, {130, 72}}, {{30, 144}, {130, 144}}};
    d.texts = {label({138, 74}, "catalog.diagramThickness"),
               value({138, 88}, standard.tubeThickness),
               label({80, 158}, "catalog.diagramOuterDiameter", DiagramTextAnchor::Middle),
               value({80, 172}, standard.size.x, DiagramTextAnchor::Middle)};
    return d;
}

SectionDiagram WaveSectionDiagram(const Standard& standard) {
    SectionDiagram d;
    d.ariaLabel = t("catalog.diagramWaveAria");
    // The numbers are tied to the lines below: the sheet runs from x 20 to 200, and its thickness
    // of 4 is the step from 75 to 79.
    d.shape.polygons = {waveProfilePath(standard.waveSubType, 20, 75, 180, 4)};
    d.shape.strokeWidth = 1;
    d.lines = {{{206, 75}, {206, 79}}, {{20, 99}, {200, 99}}};
    d.texts = {label({214, 77}, "catalog.diagramThicknessThin"),
               value({214, 91}, standard.waveThickness),
               label({110, 113}, "catalog.diagramWidth", DiagramTextAnchor::Middle),
               value({110, 127}, standard.size.x, DiagramTextAnchor::Middle)};
    return d;
}

SectionDiagram SteelSectionDiagram(const Standard& standard) {
    SectionDiagram d;
    d.ariaLabel = t("catalog.diagramSteelAria");
    d.shape.polygons = steelProfilePath(standard.steelShape);
    d.shape.fillRule = DiagramFillRule::EvenOdd;  // the square tube is hollow
    d.shape.strokeWidth = 1;
    const bool flatBar = standard.steelShape == "flatBar";
    // A flat bar is drawn only from y 65 to 75, so the height line from 30 to 110 would not fit
    // it.
    if (!flatBar) {
        d.lines.push_back({{86, 30}, {86, 110}});
        d.texts.push_back(label({40, 66}, "catalog.diagramHeight"));
        d.texts.push_back(value({40, 82}, standard.size.y));
    }
    // The width line and texts hang below the section: at 83, 97 and 111 for a flat bar, at 118,
    // 132 and 146 for the others.
    const double bottom = flatBar ? 75 : 110;
    d.lines.push_back({{100, bottom + 8}, {180, bottom + 8}});
    d.texts.push_back(label({140, bottom + 22}, "catalog.diagramWidth", DiagramTextAnchor::Middle));
    d.texts.push_back(value({140, bottom + 36}, standard.size.x, DiagramTextAnchor::Middle));
    // The thickness has no dimension line; its texts stand right of the section, which ends at x
    // 180.
    d.texts.push_back(label({192, 42}, "catalog.diagramThickness"));
    d.texts.push_back(value({192, 56}, standard.steelThickness));
    return d;
}

std::optional<SectionDiagram> StandardCrossSection(const Standard& standard) {
    if (standard.targetType == "tube") return TubeSectionDiagram(standard);
    if (standard.targetType == "waveBoard") return WaveSectionDiagram(standard);
    if (standard.targetType == "steelProfile") return SteelSectionDiagram(standard);
    return std::nullopt;
}

}  // namespace tevro
