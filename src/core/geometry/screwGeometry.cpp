/*
 * Builds a group of screws or nails from a record: a layout name becomes points on the face, and
 * one body, thread and slot are built once and repeated at each point. Millimetre values from the
 * size table are turned into metres where geometry is made. The same points feed the guide lines
 * and the dimension chains, so a change in the layout moves all of them together. createScrewMesh
 * joins the pieces under an invisible box; the other functions hold no state and can be called on
 * their own, in whatever order suits.
 */
#include "core/geometry/screwGeometry.h"

#include "core/geometry/aabbContainer.h"
#include "core/geometry/creaseNormals.h"
#include "core/geometry/featureEdges.h"
#include "core/geometry/meshFinishing.h"
#include "core/geometry/roundGeometry.h"
#include "core/geometry/tubeGeometry.h"
#include "core/records/recordFactories.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numbers>
#include <stdexcept>

namespace tevro {

namespace {

constexpr ColorRgb DEFAULT_SCREW_COLOR{192 / 255.0, 192 / 255.0, 192 / 255.0};
constexpr ColorRgb DEFAULT_LINE_COLOR{0x33 / 255.0, 0x33 / 255.0, 0x33 / 255.0};
constexpr double THREAD_RADIUS_EXTRA = 0.00005;  // the thread sits just outside the shaft
// Must stay above SCREW_HEAD_LIFT (0.0001), the height of the head's top, or the slot lines would
// sink into the head.
constexpr double SLOT_HEIGHT = 0.0002;
constexpr double SLOT_INSET = 1.75;  // the slot's half length is the head radius over this
constexpr double RING_WIDTH = 0.001;
constexpr int RING_SEGMENTS = 32;
constexpr double GUIDE_DASH = 0.002;
constexpr double GUIDE_GAP = 0.0012;
constexpr double GUIDE_AXIS_OVERHANG = 0.015;
// Each further dimension of a chain stands one more step out, so that the lines do not overlap.
constexpr double DIMENSION_ROW_STEP = 0.02;
// Values of a layout closer than this are one row or column.
constexpr double DISTINCT_EPSILON = 1e-6;
// Layout insets never come closer to the edge than a centimetre.
constexpr double MIN_EDGE_INSET = 0.01;

// "#rgb" or "#rrggbb"; anything else is not a colour.
std::optional<ColorRgb> colorFromCssHex(const std::optional<std::string>& text) {
    // An absent or malformed colour gives nullopt, which lets the caller fall back with value_or.
    if (!text || text->empty() || (*text)[0] != '#') {
        return std::nullopt;
    }
    std::string digits = text->substr(1);
    if (digits.size() == 3) {
        // Short colours double each digit: "#f80" becomes ff8800. Bad digits are still caught
        // below, since the check runs on the expanded text.
        digits = {digits[0], digits[0], digits[1], digits[1], digits[2], digits[2]};
    }
    // The digit check is needed because strtoul alone would accept signs, leading spaces and an
    // "0x" prefix, and would stop silently at the first bad character.
    if (digits.size() != 6 ||
        digits.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos) {
        return std::nullopt;
    }
    const unsigned long v = std::strtoul(digits.c_str(), nullptr, 16);
    return ColorRgb{((v >> 16) & 0xFF) / 255.0, ((v >> 8) & 0xFF) / 255.0, (v & 0xFF) / 255.0};
}

void pushPoint(MeshData& m, double x, double y, double z) {
    m.positions.insert(m.positions.end(),
                       {static_cast<float>(x), static_cast<float>(y), static_cast<float>(z)});
}

// Lathe and ring surfaces turn about z; screws turn about y. A proper rotation
// (z to y, y to -z) keeps the winding outward.
MeshData turnZToY(MeshData m) {
    // Each vertex (x, y, z) becomes (x, z, -y), so a profile point at z = -0.03 ends at y = -0.03.
    // The old y is saved first because p[1] is overwritten before p[2] needs it. Normals turn the
    // same way, when there are some.
    for (std::size_t v = 0; v < m.vertexCount(); ++v) {
        float* p = &m.positions[v * 3];
        const float y = p[1];
        p[1] = p[2];
        p[2] = -y;
        if (!m.normals.empty()) {
            float* n = &m.normals[v * 3];
            const float ny = n[1];
            n[1] = n[2];
            n[2] = -ny;
        }
    }
    return m;
}

// Sorted descending, values within DISTINCT_EPSILON of one another kept once.
std::vector<double> distinctDescending(std::vector<double> values) {
    std::sort(values.begin(), values.end(), std::greater<>());
    std::vector<double> out;
    for (double v : values) {
        // Each value is compared with the last one kept, which the descending sort makes the
        // nearest kept value. Coordinates that differ only by rounding thus give one guide or one
        // dimension.
        if (out.empty() || std::fabs(out.back() - v) > DISTINCT_EPSILON) {
            out.push_back(v);
        }
    }
    return out;
}

std::vector<double> xsOf(const std::vector<PlanPoint>& points) {
    std::vector<double> xs;
    for (const PlanPoint& p : points) {
        xs.push_back(p.x);
    }
    return xs;
}

std::vector<double> zsOf(const std::vector<PlanPoint>& points) {
    std::vector<double> zs;
    for (const PlanPoint& p : points) {
        zs.push_back(p.z);
    }
    return zs;
}

double rowOffset(int k) {
    return DIMENSION_ROW_STEP * (k + 1);
}

// A span on the face from one point to another. With k = 0 the extension width is 0.04, with k = 1
// it is 0.08.
ScrewDimensionSpan span(double x0, double z0, double x1, double z1, int k) {
    return {{x0, 0, z0}, {x1, 0, z1}, 2 * rowOffset(k)};
}

std::vector<PlanPoint> horizontalLayout(std::string_view layout, double W, double D) {
    // The inset is a sixth of the side but at least MIN_EDGE_INSET. A face 0.6 by 0.3 gives e =
    // 0.1 and f = 0.05, so the corner screws sit at x = ±0.2 and z = ±0.1. The layouts with
    // fractions of W and D do not use the inset.
    const double e = std::max(W / 6, MIN_EDGE_INSET), f = std::max(D / 6, MIN_EDGE_INSET);
    const double i = W / 2 - e, j = D / 2 - f;
    if (layout == "layout1") {
        return {{0, 0}};
    }
    if (layout == "layout2") {
        return {{-W / 4, 0}, {W / 4, 0}};
    }
    if (layout == "layout2B") {
        return {{i, j}, {-i, -j}};
    }
    if (layout == "layout3A") {
        return {{-W / 3, 0}, {0, 0}, {W / 3, 0}};
    }
    if (layout == "layout3B") {
        return {{-W / 3, D / 6}, {0, -D / 6}, {W / 3, D / 6}};
    }
    if (layout == "layout4") {
        return {{-i, -j}, {i, -j}, {-i, j}, {i, j}};
    }
    if (layout == "layout5") {
        return {{-i, -j}, {i, -j}, {0, 0}, {-i, j}, {i, j}};
    }
    // No points for an unknown name: the caller then draws no screws, guides or dimensions but
    // still gets its box.
    return {};
}

SceneMaterial lineMaterial(const ColorRgb& color) {
    SceneMaterial m;
    m.kind = MaterialKind::Line;
    m.color = color;
    return m;
}

SceneObject lineObject(MeshData geometry, SceneMaterial material) {
    SceneObject o;
    o.kind = SceneObjectKind::LineSegments;
    o.geometry = std::move(geometry);
    o.materials.push_back(std::move(material));
    return o;
}

// Points are pushed in pairs, one pair per segment. Screws that share a row or column share its
// line across the face, while each screw has an axis line of its own: four corner screws give 2 +
// 2 + 4 = 8 segments.
SceneObject guideLines(const std::vector<PlanPoint>& points, double W, double D, double length) {
    MeshData m;
    for (double z : distinctDescending(zsOf(points))) {
        pushPoint(m, -W / 2, 0, z);
        pushPoint(m, W / 2, 0, z);
    }
    for (double x : distinctDescending(xsOf(points))) {
        pushPoint(m, x, 0, -D / 2);
        pushPoint(m, x, 0, D / 2);
    }
    // The axis line runs past the tip by the overhang and equally far out of the face; a 0.03
    // screw reaches 0.045 both ways.
    const double reach = length + GUIDE_AXIS_OVERHANG;
    for (const PlanPoint& p : points) {
        pushPoint(m, p.x, -reach + SCREW_HEAD_LIFT, p.z);
        pushPoint(m, p.x, reach + SCREW_HEAD_LIFT, p.z);
    }
    SceneMaterial dashed = lineMaterial({0, 0, 0});
    dashed.dashed = true;
    dashed.dashSize = GUIDE_DASH;
    dashed.gapSize = GUIDE_GAP;
    return lineObject(std::move(m), std::move(dashed));
}

// The ring starts at the head's rim and is RING_WIDTH wide; dividing by 2000 turns a diameter in
// millimetres into a radius in metres. A 6 mm head gives a ring from 0.003 to 0.004.
SceneObject headRing(const ScrewSize& size, const PlanPoint& at) {
    const double R = size.headDiameterMm / 2000;
    SceneObject ring;
    ring.geometry = turnZToY(buildFlatRing(R, R + RING_WIDTH, RING_SEGMENTS, 0, true));
    ring.position = {at.x, SCREW_HEAD_LIFT, at.z};
    SceneMaterial material;
    material.kind = MaterialKind::Basic;
    material.color = ColorRgb{0, 0, 0};
    material.opacity = 0.5;
    material.transparent = true;
    material.side = MaterialSide::Double;
    ring.materials.push_back(material);
    return ring;
}

SceneObject boxFrame(const MeshData& box) {
    SceneMaterial material = lineMaterial({0, 0, 0});
    material.opacity = 0.7;
    material.transparent = true;
    // Without a depth test and with a late render order, the frame draws over the geometry in
    // front of it once something makes it visible.
    material.depthTest = false;
    material.depthWrite = false;
    SceneObject frame = lineObject(featureEdges(box), std::move(material));
    frame.visible = false;
    frame.renderOrder = 999;
    frame.tags.isScrewBoxFrame = true;
    return frame;
}

}  // namespace

// The reference points into the constant table, so it stays valid for the whole run.
const ScrewSize& screwSizeRow(int diameterIndex) {
    if (diameterIndex < 0 || diameterIndex >= static_cast<int>(SCREW_SIZES.size())) {
        return SCREW_SIZES[DEFAULT_SCREW_SIZE_INDEX];
    }
    return SCREW_SIZES[static_cast<std::size_t>(diameterIndex)];
}

int suggestScrewLengthMm(double thicknessMm) {
    // The clamp sets how far the screw reaches beyond the part: 18 mm asks for 36 and gets 40, 5
    // mm asks for 15 and gets 16, and 70 mm asks for 95, which exceeds the table and ends at 90.
    // The search relies on the lengths being in ascending order.
    const double wanted = thicknessMm + std::clamp(thicknessMm, 10.0, 25.0);
    for (int length : SCREW_LENGTHS_MM) {
        if (length >= wanted) {
            return length;
        }
    }
    return SCREW_LENGTHS_MM.back();
}

int nearestScrewDiameterIndex(double shaftDiameterM) {
    const double mm = shaftDiameterM * 1000;
    int best = 0;
    for (const ScrewSize& row : SCREW_SIZES) {
        if (std::fabs(row.shaftDiameterMm - mm) <
            std::fabs(SCREW_SIZES[static_cast<std::size_t>(best)].shaftDiameterMm - mm)) {
            // The row's own index is used to address the table in the next comparison, so each
            // row's index must equal its position. A NaN diameter fails each comparison and leaves
            // row 0.
            best = row.index;
        }
    }
    return best;
}

int nearestScrewLengthMm(double lengthM) {
    const double mm = lengthM * 1000;
    int best = SCREW_LENGTHS_MM.front();
    for (int length : SCREW_LENGTHS_MM) {
        // For 0.033 m the candidates are 30 (off by 3) and 35 (off by 2), so 35 wins. NaN leaves
        // the first length.
        if (std::fabs(length - mm) < std::fabs(best - mm)) {
            best = length;
        }
    }
    return best;
}

int screwThreadTurns(const ScrewSize& size, double length) {
    const double r = size.shaftDiameterMm / 2000;
    // The thread covers the lower two thirds of the length less the pointed tip, which is one
    // shaft diameter long. A 0.03 screw with a 3.3 mm shaft has (0.02 - 0.0033) / 0.002 = 8.35,
    // hence 8 whole turns.
    const double turns = std::floor((2 * length / 3 - 2 * r) / SCREW_THREAD_PITCH);
    // The finite test precedes the cast, as converting NaN or infinity to int is undefined; short
    // or negative lengths give 0.
    return std::isfinite(turns) && turns > 0 ? static_cast<int>(turns) : 0;
}

MeshData buildScrewBodyGeometry(const ScrewSize& size, double length) {
    const double R = size.headDiameterMm / 2000, H = size.headHeightMm / 1000;
    const double T = size.headTaperMm / 1000, r = size.shaftDiameterMm / 2000;
    // A length that is not finite or is negative counts as 0, since the lathe returns an empty
    // mesh for a profile that is not finite.
    const double L = std::isfinite(length) ? std::max(0.0, length) : 0;
    const double e = SCREW_HEAD_LIFT;
    // Where the shaft ends and the tip begins: one shaft diameter above the tip, but no higher
    // than one diameter below the face. With r = 0.00165, L = 0.03 gives -0.0267, while L = 0.005
    // gives -0.0033 instead of -0.0017. In every size row the head is shorter than that diameter,
    // so the shaft always starts above this point.
    const double s = std::min(-L + 2 * r, -2 * r);
    // From the head's centre down to the tip, the order the lathe winds outward.
    const std::vector<RoundProfilePoint> profile{
        {0, e}, {R, e}, {R, -H + e}, {r, -H - T + e}, {r, s + e}, {0, -L + e},
    };
    MeshData body = buildLatheGeometry(profile, SCREW_BODY_SEGMENTS);
    // The lathe's side, top and bottom groups point at three materials, but the body carries one,
    // so the groups go. The normals are creased after the turn, on the final positions.
    body.groups.clear();
    return creaseNormals(turnZToY(std::move(body)), SCREW_CREASE_ANGLE_DEG);
}

MeshData buildScrewThreadGeometry(const ScrewSize& size, double length) {
    MeshData m;
    const int turns = screwThreadTurns(size, length);
    if (turns == 0) {
        return m;
    }
    const double radius = size.shaftDiameterMm / 2000 + THREAD_RADIUS_EXTRA;
    // The winding starts a third of the way down, lifted like the body so that both keep the same
    // offset.
    const double top = -length / 3 + SCREW_HEAD_LIFT;
    const int steps = turns * SCREW_THREAD_POINTS_PER_TURN;
    const auto pointAt = [&](int i) {
        const double angle = 2 * std::numbers::pi * i / SCREW_THREAD_POINTS_PER_TURN;
        const double y = top - SCREW_THREAD_PITCH * i / SCREW_THREAD_POINTS_PER_TURN;
        pushPoint(m, radius * std::cos(angle), y, radius * std::sin(angle));
    };
    // Each step pushes both its ends, because line segments do not share vertices: 8 turns of 16
    // steps give 128 segments and 256 points.
    for (int i = 0; i < steps; ++i) {
        pointAt(i);
        pointAt(i + 1);
    }
    return m;
}

MeshData buildScrewSlotGeometry(const ScrewSize& size) {
    // The ends lie at (±t, ±t), on the diagonals. For a 6 mm head t is about 0.0017, so an end is
    // about 0.0024 from the axis and stays inside the 0.003 radius.
    const double t = size.headDiameterMm / 2000 / SLOT_INSET;
    MeshData m;
    pushPoint(m, t, SLOT_HEIGHT, t);
    pushPoint(m, -t, SLOT_HEIGHT, -t);
    pushPoint(m, t, SLOT_HEIGHT, -t);
    pushPoint(m, -t, SLOT_HEIGHT, t);
    return m;
}

std::vector<PlanPoint> screwLayoutPoints(std::string_view layout, double faceWidth,
                                         double faceDepth, std::string_view orientation) {
    if (orientation != "vertical") {
        return horizontalLayout(layout, faceWidth, faceDepth);
    }
    // The pattern is laid out on the face with its sides exchanged, then x and z are swapped back,
    // so fractions and insets refer to the right sides. "layout2" on 0.4 by 0.2 gives x = ±0.05
    // first, and ends as z = ±0.05 at x = 0.
    std::vector<PlanPoint> points = horizontalLayout(layout, faceDepth, faceWidth);
    for (PlanPoint& p : points) {
        std::swap(p.x, p.z);
    }
    return points;
}

std::vector<ScrewDimensionSpan> screwDimensionSpans(std::string_view layout, double faceWidth,
                                                    double faceDepth,
                                                    std::string_view orientation) {
    const std::vector<PlanPoint> points =
        screwLayoutPoints(layout, faceWidth, faceDepth, orientation);
    const double w = faceWidth / 2, d = faceDepth / 2;
    std::vector<ScrewDimensionSpan> spans;
    // Columns measure along the edge z = -d to the right edge, rows along the edge x = w to z =
    // +d. Values should come largest first: the shortest span then takes k = 0 and lies innermost.
    // On a 0.6 by 0.3 face "layout4" has columns at 0.2 and -0.2, giving spans of 0.1 and 0.5 with
    // widths 0.04 and 0.08.
    const auto columns = [&](const std::vector<double>& xs) {
        int k = 0;
        for (double x : xs) {
            spans.push_back(span(x, -d, w, -d, k++));
        }
    };
    const auto rows = [&](const std::vector<double>& zs) {
        int k = 0;
        for (double z : zs) {
            spans.push_back(span(w, z, w, d, k++));
        }
    };
    const auto descending = [](std::vector<double> v) {
        std::sort(v.begin(), v.end(), std::greater<>());
        return v;
    };
    if (layout == "layout1") {
        spans.push_back(span(0, -d, w, -d, 0));
        spans.push_back(span(w, -d, w, 0, 0));
    } else if (layout == "layout2" || layout == "layout3A") {
        // The screws stand in one line, so the chain follows that line and a single span fixes the
        // line's distance from the edge.
        if (orientation == "vertical") {
            rows(descending(zsOf(points)));
            spans.push_back(span(0, -d, w, -d, 0));
        } else {
            columns(descending(xsOf(points)));
            spans.push_back(span(w, -d, w, 0, 0));
        }
    } else if (layout == "layout2B" && points.size() == 2) {
        // The point further right leads in both chains, so each screw has the same k in its column
        // and its row.
        const bool firstRight = points[0].x >= points[1].x;
        const PlanPoint& p = firstRight ? points[0] : points[1];
        const PlanPoint& q = firstRight ? points[1] : points[0];
        columns({p.x, q.x});
        rows({p.z, q.z});
    } else if (layout == "layout3B") {
        columns(descending(xsOf(points)));
        rows(distinctDescending(zsOf(points)));
    } else if (layout == "layout4" || layout == "layout5") {
        // Corner screws share coordinates, so repeated values are dropped to keep one dimension
        // per row and column.
        columns(distinctDescending(xsOf(points)));
        rows(distinctDescending(zsOf(points)));
    }
    return spans;
}

std::vector<ObjectRecord> screwDimensionRecords(const ObjectRecord& record) {
    const auto* screw = record.tryAs<ScrewRecord>();
    // Another record type gives an empty list here, whereas createScrewMesh throws for it.
    if (!screw) {
        return {};
    }
    std::vector<ObjectRecord> records;
    for (const ScrewDimensionSpan& s :
         screwDimensionSpans(screw->layout, record.size.x, record.size.z, screw->orientation)) {
        records.push_back(createDimensionRecord(s.start, s.end, Json{{"auxWidth", s.auxWidth}}));
    }
    return records;
}

SceneObject createScrewMesh(const ObjectRecord& record, const ScrewBuildOptions& options) {
    const auto* screw = record.tryAs<ScrewRecord>();
    if (!screw) {
        throw std::invalid_argument("createScrewMesh: obj.type must be \"screw\"");
    }
    const ScrewSize& size = screwSizeRow(screw->diameterIndex);
    const double length = std::isfinite(screw->screwLength) ? screw->screwLength : 0;
    const Vec3 faceSize = finiteSize(record.size);
    const double W = faceSize.x, D = faceSize.z;
    const double standOut =
        std::isfinite(screw->screwPosition.value_or(0)) ? screw->screwPosition.value_or(0) : 0;
    // Any other type is built as a plain shaft, without thread or slot.
    const bool threaded = screw->screwType == "screw";

    SceneObject body;
    body.geometry = buildScrewBodyGeometry(size, length);
    SceneMaterial metal;
    metal.color = colorFromCssHex(screw->screwColor).value_or(DEFAULT_SCREW_COLOR);
    metal.metalness = 0.5;
    metal.roughness = 0.4;
    body.materials.push_back(metal);
    const SceneMaterial lines =
        lineMaterial(colorFromCssHex(screw->lineColor).value_or(DEFAULT_LINE_COLOR));
    const MeshData thread = threaded ? buildScrewThreadGeometry(size, length) : MeshData{};
    const MeshData slot = threaded ? buildScrewSlotGeometry(size) : MeshData{};

    SceneObject layoutGroup;
    layoutGroup.kind = SceneObjectKind::Group;
    const std::vector<PlanPoint> points =
        screwLayoutPoints(screw->layout, W, D, screw->orientation);
    // The turn is tied to the distance out of the face, so a screw appears to unscrew as it moves:
    // 0.001 gives 45 degrees, 0.002 gives 90. The quaternion below turns about y and therefore
    // takes half the angle.
    const double turn = standOut * SCREW_TURN_PER_METRE_DEG * std::numbers::pi / 180;
    for (const PlanPoint& p : points) {
        SceneObject one;
        one.kind = SceneObjectKind::Group;
        one.position = {p.x, standOut, p.z};
        one.quaternion = {0, std::sin(turn / 2), 0, std::cos(turn / 2)};
        one.children.push_back(body);
        // An empty thread, as on a screw too short for one turn, adds no child.
        if (!thread.positions.empty()) {
            one.children.push_back(lineObject(thread, lines));
        }
        if (!slot.positions.empty()) {
            one.children.push_back(lineObject(slot, lines));
        }
        layoutGroup.children.push_back(std::move(one));
        // The ring is a sibling of the screw, not its child, so it stays on the face and marks the
        // hole while the screw stands out.
        layoutGroup.children.push_back(headRing(size, p));
    }
    if (screw->showDimension && !points.empty()) {
        layoutGroup.children.push_back(guideLines(points, W, D, length));
        // The callback is tested because calling an empty std::function throws. Guides are drawn
        // even when the dimensions are skipped.
        if (!options.skipDimensions && options.dimensionMesh) {
            for (const ObjectRecord& dimension : screwDimensionRecords(record)) {
                layoutGroup.children.push_back(options.dimensionMesh(dimension));
            }
        }
    }

    // The lower limits keep the box from collapsing when a side of the record is 0; the layout
    // above still uses the unlimited sizes.
    const Vec3 boxSize{std::max(faceSize.x, 0.001), std::max(faceSize.y, 0.0005),
                       std::max(faceSize.z, 0.001)};
    SceneObject container = invisibleBox(boxSize);
    container.children.push_back(boxFrame(container.geometry));
    container.children.push_back(std::move(layoutGroup));
    // Finalizing comes last, when the frame and the layout already hang under the container.
    return std::move(finalizeObjectMesh(container, record));
}

}  // namespace tevro
