// The schematic cross-section pictures of tubes, corrugated sheets and steel
// profiles shown above their size fields, as drawing records any painter can
// draw: the geometry is fixed per kind and shape; only the value texts follow
// the standard, always in millimetres.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/records/DiagramPoint.h"
#include "core/records/Standard.h"

namespace tevro {

struct DiagramCircle {
    DiagramPoint centre;
    double radius = 0;
    friend bool operator==(const DiagramCircle&, const DiagramCircle&) = default;
};

enum class DiagramFillRule { NonZero, EvenOdd };

// The section itself: filled with the accent colour at 20 % opacity and
// outlined in the accent colour. Polygons and circles are closed contours of
// one path, filled together under the rule.
struct DiagramShape {
    std::vector<std::vector<DiagramPoint>> polygons;
    std::vector<DiagramCircle> circles;
    DiagramFillRule fillRule = DiagramFillRule::NonZero;
    double strokeWidth = 1;
    static constexpr double FILL_OPACITY = 0.2;
};

// The arrow head at both ends of every dimension line: a 10 x 10 box drawn
// 5 x 5, its reference point at (9, 5), oriented along the line and reversed
// at the line's start, filled with the current colour.
struct DiagramArrowMarker {
    static constexpr std::string_view ID = "diag-arrow";
    static constexpr double BOX = 10;
    static constexpr double DRAWN = 5;
    static constexpr DiagramPoint REFERENCE{9, 5};
    static constexpr DiagramPoint TRIANGLE[3] = {{0, 0}, {10, 5}, {0, 10}};
};

// A line of width 0.8 in the current colour with the arrow marker at both ends.
struct DiagramDimensionLine {
    DiagramPoint from;
    DiagramPoint to;
    static constexpr double STROKE_WIDTH = 0.8;
    static constexpr std::string_view MARKER = DiagramArrowMarker::ID;
    friend bool operator==(const DiagramDimensionLine&, const DiagramDimensionLine&) = default;
};

// Label: font size 11 in the current colour. Value: font size 13, weight 600,
// in the theme's primary foreground colour.
enum class DiagramTextRole { Label, Value };
enum class DiagramTextAnchor { Start, Middle };

struct DiagramText {
    DiagramPoint at;
    std::string text;
    DiagramTextRole role = DiagramTextRole::Label;
    DiagramTextAnchor anchor = DiagramTextAnchor::Start;
    friend bool operator==(const DiagramText&, const DiagramText&) = default;

    double fontSize() const { return role == DiagramTextRole::Value ? 13 : 11; }
    int fontWeight() const { return role == DiagramTextRole::Value ? 600 : 400; }
};

// One picture in the view box 0 0 260 160. Texts may lie below the box (the
// tube's diameter value does); a painter must not clip to it.
struct SectionDiagram {
    static constexpr double VIEW_WIDTH = 260;
    static constexpr double VIEW_HEIGHT = 160;
    std::string ariaLabel;  // in the current interface language
    DiagramShape shape;
    std::vector<DiagramDimensionLine> lines;
    std::vector<DiagramText> texts;
};

// Millimetres with at most 2 decimals and no trailing zeros, whatever the
// length unit setting; "?" for a value that is absent or not finite.
std::string diagramMmText(std::optional<double> metres);

// The closed outline of a sheet of thickness t seen from its end, x0..x0+width around yc.
std::vector<DiagramPoint> waveProfilePath(const std::optional<std::string>& waveSubType,
                                          double x0, double yc, double width, double t);
// The closed polygons of a steel profile in the box (100, 30)-(180, 110); an
// unknown or missing shape draws the angle.
std::vector<std::vector<DiagramPoint>> steelProfilePath(const std::optional<std::string>& steelShape);

SectionDiagram TubeSectionDiagram(const Standard& standard);
SectionDiagram WaveSectionDiagram(const Standard& standard);
SectionDiagram SteelSectionDiagram(const Standard& standard);
// The picture for tubes, corrugated sheets and steel profiles; nothing for other types.
std::optional<SectionDiagram> StandardCrossSection(const Standard& standard);

}  // namespace tevro
