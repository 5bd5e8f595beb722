// The measuring annotations: dimensions (with their ordinate-chain variants),
// protractors and comments, drawn in the object's local x-z plane with
// screen-size lines, arrows and distance-field texts.
#include "core/geometry/annotationMeshes.h"

#include "core/base/numberFormat.h"
#include "core/geometry/annotationLines.h"
#include "core/geometry/boxGeometry.h"
#include "core/geometry/meshFactory.h"
#include "core/geometry/meshFinishing.h"
#include "core/geometry/sdfText.h"
#include "core/records/poseMath.h"
#include <algorithm>
#include <cmath>
#include <numbers>
#include <stdexcept>

namespace tevro {
namespace {

constexpr double PI = std::numbers::pi;
constexpr double DEG = PI / 180;
// Least width and depth of the pick rectangles, so that a very small annotation can still be hit.
constexpr double MIN_PICK_EXTENT = 0.02;
constexpr double TEXT_Y = ANNOTATION_LINE_Y + ANNOTATION_TEXT_LIFT;

// Takes x and z first because the drawings lie flat; the height defaults to that of the lines.
Vec3 at(double x, double z, double y = ANNOTATION_LINE_Y) {
    return {x, y, z};
}

SceneObject group() {
    SceneObject g;
    g.kind = SceneObjectKind::Group;
    return g;
}

SceneMaterial invisibleMaterial() {
    SceneMaterial m;
    m.kind = MaterialKind::Basic;
    m.visible = false;
    return m;
}

// A fill seen from both sides. It counts as transparent only below opacity 1, and it writes no
// depth, so it does not block lines or texts that lie close to it.
SceneMaterial flatMaterial(std::uint32_t hex, double opacity) {
    SceneMaterial m;
    m.kind = MaterialKind::Basic;
    m.color = colorFromHex(hex);
    m.opacity = opacity;
    m.transparent = opacity < 1;
    m.side = MaterialSide::Double;
    m.depthWrite = false;
    return m;
}

// A flat rectangle in the x-z plane centred on (cx, cz).
MeshData flatRect(double cx, double cz, double width, double depth, double y = 0) {
    MeshData mesh = buildPanelGeometry(width, depth, 0);
    for (std::size_t i = 0; i + 2 < mesh.positions.size(); i += 3) {
        mesh.positions[i] += static_cast<float>(cx);
        mesh.positions[i + 1] += static_cast<float>(y);
        mesh.positions[i + 2] += static_cast<float>(cz);
    }
    return mesh;
}

// A rectangle standing in the x-y plane centred on (cx, cy), facing +z.
MeshData uprightRect(double cx, double cy, double width, double height, double z) {
    MeshData mesh;
    const float x0 = static_cast<float>(cx - width / 2), x1 = static_cast<float>(cx + width / 2);
    const float y0 = static_cast<float>(cy - height / 2), y1 = static_cast<float>(cy + height / 2);
    const float fz = static_cast<float>(z);
    // The corners run counter-clockwise as seen from +z, so both triangles face that way like the
    // normals.
    mesh.positions = {x0, y0, fz, x1, y0, fz, x1, y1, fz, x0, y1, fz};
    mesh.normals = {0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 1};
    mesh.uvs = {0, 0, 1, 0, 1, 1, 0, 1};
    mesh.indices = {0, 1, 2, 0, 2, 3};
    return mesh;
}

// A triangle fan over the arc angles (degrees) at radius r, facing +y.
MeshData sectorFan(double r, const std::vector<double>& angles) {
    MeshData mesh;
    // Vertex 0 is the centre and the arc follows from vertex 1. Angles 0, 2 and 4 give four
    // vertices and the triangles (0, 2, 1) and (0, 3, 2); fewer than two angles give no triangle.
    mesh.positions = {0, 0, 0};
    for (double a : angles) {
        mesh.positions.insert(mesh.positions.end(),
                              {static_cast<float>(r * std::cos(a * DEG)), 0.f,
                               static_cast<float>(r * std::sin(a * DEG))});
    }
    for (std::size_t v = 0; v < mesh.vertexCount(); ++v) {
        mesh.normals.insert(mesh.normals.end(), {0, 1, 0});
    }
    for (std::uint32_t i = 1; i + 1 < mesh.vertexCount(); ++i) {
        // Angles run from +x towards +z, so (0, i+1, i) faces +y.
        mesh.indices.insert(mesh.indices.end(), {0, i + 1, i});
    }
    return mesh;
}

// Adds to the roles already there. Later passes find their parts by these names, as
// applyDimensionArrowVariant and fitCommentTextRects do, so renaming a role means changing its
// readers.
void addRoles(SceneObject& object, std::initializer_list<const char*> roles) {
    for (const char* role : roles) {
        object.tags.roles.emplace_back(role);
    }
}

// Lying flat in the x-z plane, then turned about its own z.
Quat flatTextRotation(double zDegrees) {
    // The right factor acts first: the text turns in its own plane and is then tipped over so that
    // it faces +y. At 0 degrees it reads along +x with its top towards -z; at -90 it reads along
    // +z with its top towards +x.
    return axisAngle({1, 0, 0}, -PI / 2) * axisAngle({0, 0, 1}, zDegrees * DEG);
}

SceneObject textObject(std::shared_ptr<SdfText> text, const Quat& rotation, bool visible) {
    SceneObject object;
    object.kind = SceneObjectKind::Text;
    object.text = std::move(text);
    object.quaternion = rotation;
    object.visible = visible;
    // A second copy of the pose as built, which stays put when the live quaternion is changed.
    object.tags.baseRotation = rotation;
    SceneMaterial m;
    m.kind = MaterialKind::Basic;
    m.side = MaterialSide::Double;
    object.materials.push_back(m);
    return object;
}

SceneObject pickRoot(double width, double depth) {
    SceneObject root;
    root.geometry = flatRect(0, 0, std::max(width, MIN_PICK_EXTENT),
                             std::max(depth, MIN_PICK_EXTENT));
    root.materials = {invisibleMaterial()};
    // The root spans the full record size, more than what is drawn, so picking is left to the
    // closer-fitting click shapes that the callers add.
    root.pickable = false;
    return root;
}

double finiteOr(double v, double fallback) {
    return std::isfinite(v) ? v : fallback;
}

// A NaN or infinite component becomes 0, so that it cannot spread into the vertices. pickRoot
// still widens a zero extent to its minimum.
Vec3 finiteSize(const Vec3& size) {
    return {finiteOr(size.x, 0), finiteOr(size.y, 0), finiteOr(size.z, 0)};
}

// --- Dimensions ---

// One arrow group's shapes at an end of sign r (+1 at +L/2).
SceneObject dimensionArrowGroup(const Vec3& tip, double r, const DimensionRecord& d,
                                const ColorRgb& color) {
    SceneObject arrows = group();
    arrows.position = tip;
    arrows.scale = {ANNOTATION_MARK_SCALE, ANNOTATION_MARK_SCALE, ANNOTATION_MARK_SCALE};
    addRoles(arrows, {"dimensionArrowGroups", "isDimensionPart"});
    const Vec3 origin{0, 0, 0};
    // An "inside" record gets both shapes, so that applyDimensionArrowVariant can switch between
    // them as the zoom changes; other types get the outside shape alone.
    if (d.arrowType == "inside") {
        // The strokes run from the tip against the sign r, back towards the middle of the
        // dimension. At the +L/2 end they reach z = -4, which the group scale of 0.003 turns into
        // 0.012.
        SceneObject inside = buildAnnotationLine(
            {origin, {1, 0, -4 * r}, origin, {-1, 0, -4 * r}}, color, d.lineWidth, LINE_SOLID);
        inside.tags.arrowVariant = "inside";
        addRoles(inside, {"isDimensionPart"});
        arrows.children.push_back(std::move(inside));
    }
    // These strokes run the other way, past the end of the dimension, with a tail of 6 units that
    // carries the line on beyond the head.
    SceneObject outside =
        buildAnnotationLine({origin, {1, 0, 4 * r}, origin, {-1, 0, 4 * r}, origin, {0, 0, 6 * r}},
                            color, d.lineWidth, LINE_SOLID);
    outside.tags.arrowVariant = "outside";
    outside.visible = d.arrowType != "inside";
    addRoles(outside, {"isDimensionPart"});
    arrows.children.push_back(std::move(outside));
    return arrows;
}

SdfTextOptions dimensionTextOptions(const DimensionRecord& d, const ColorRgb& color) {
    SdfTextOptions options = dimensionValueTextOptions();
    // A record font size of 12 becomes 0.012 in scene units.
    options.fontSize = d.fontSize * 0.001;
    options.color = colorToHex(color);
    options.billboard = d.billboard;
    return options;
}

constexpr DimensionValueFormat DIMENSION_VALUE_FORMAT{1, true};

}  // namespace

// std::clamp would let a NaN through, so a non-finite angle is caught first. It gives the smallest
// angle, even for plus infinity.
double clampProtractorAngle(double degrees) {
    if (!std::isfinite(degrees)) {
        return PROTRACTOR_MIN_ANGLE;
    }
    return std::clamp(degrees, PROTRACTOR_MIN_ANGLE, PROTRACTOR_MAX_ANGLE);
}

// Steps of 2 degrees and then the exact end: 5 gives 0, 2, 4, 5. The strict comparison keeps an
// even angle from appearing twice, so 4 gives 0, 2, 4.
std::vector<double> protractorArcAngles(double degrees) {
    const double a = clampProtractorAngle(degrees);
    std::vector<double> angles;
    for (int k = 0; 2.0 * k < a; ++k) {
        angles.push_back(2.0 * k);
    }
    angles.push_back(a);
    return angles;
}

// Rounds to a tenth and drops the decimal when it is zero: 45.04 is shown as 45 and 45.26 as 45.3,
// each with the degree sign.
std::string protractorLabel(double degrees) {
    const double rounded = std::round(clampProtractorAngle(degrees) * 10) / 10;
    return formatFixed(rounded, rounded == std::floor(rounded) ? 0 : 1) + "\u00B0";
}

// The limit is 12 arrow units of 4 pattern units each. Two inside heads take up 8 of the 12, so
// some line stays visible between them. At a pixel size of 0.00075 the length has to be more than
// 0.036.
bool dimensionShowsInsideArrows(double lengthM, double pixelSize) {
    return lengthM > 12 * 4 * pixelSize;
}

// Shows one arrow shape per group, chosen by the length on screen. Only direct children of the
// dimension are searched, which is where createDimensionMesh puts the groups.
void applyDimensionArrowVariant(SceneObject& dimension, double lengthM, double pixelSize) {
    const bool inside = dimensionShowsInsideArrows(lengthM, pixelSize);
    for (SceneObject& arrows : dimension.children) {
        if (!arrows.tags.hasRole("dimensionArrowGroups")) {
            continue;
        }
        // A group built without an inside shape must keep its outside one, or a long dimension
        // would show no arrow at all.
        const bool hasInside =
            std::any_of(arrows.children.begin(), arrows.children.end(),
                        [](const SceneObject& s) { return s.tags.arrowVariant == "inside"; });
        for (SceneObject& shape : arrows.children) {
            if (shape.tags.arrowVariant) {
                // Visible when the shape's kind equals the wanted kind: if inside is wanted but
                // the group lacks it, the right side is false and the outside shape passes. Shapes
                // without a variant tag are left as they are.
                shape.visible = (*shape.tags.arrowVariant == "inside") == (inside && hasInside);
            }
        }
    }
}

// Builds the dimension around the local origin: the measured length L runs along z from -L/2 to
// L/2, and the drawing takes up the half from x = 0 to w/2, with the dimension line at x = o. The
// parts are added to the root first, and finalizeObjectMesh gets the finished tree with the
// record. A record of another kind throws.
SceneObject createDimensionMesh(const ObjectRecord& record) {
    const auto* dim = record.tryAs<DimensionRecord>();
    if (dim == nullptr) {
        throw std::invalid_argument("createDimensionMesh called with non-dimension plain");
    }
    const DimensionRecord& d = *dim;
    const Vec3 size = finiteSize(record.size);
    const double w = size.x;
    const double L = size.z;
    const double u = DIMENSION_PATTERN_UNIT;
    const bool top = d.valuePosition == "top";
    const bool centred = d.valuePosition == "topCenter" || d.valuePosition == "bottomCenter";
    // The side of the dimension line the value stands on: +1 towards +x for the two top positions,
    // -1 for any other value.
    const double s = (top || d.valuePosition == "topCenter") ? 1 : -1;
    // The line sits a little inside the outer edge, and deeper for "top" alone: with w = 0.1, x is
    // 0.045 for "top" and 0.0475 for the rest, "topCenter" included.
    const double o = top ? w / 2 - 0.005 : w / 2 - 0.0025;
    const bool ordinate = d.ordinateGroupId.has_value();
    const ColorRgb color = record.color;

    SceneObject root = pickRoot(w, L);
    addRoles(root, {"isDimension"});

    SceneObject click;
    // Centred on w/4 and w/2 wide, so it covers x from 0 to w/2, the half that is drawn. When the
    // minimum extent applies, it grows about the same centre.
    click.geometry = flatRect(w / 4, 0, std::max(w / 2, MIN_PICK_EXTENT),
                              std::max(L, MIN_PICK_EXTENT));
    click.materials = {invisibleMaterial()};
    addRoles(click, {"isDimensionClickPick", "isDimensionPart"});
    root.children.push_back(std::move(click));

    SceneObject plane;
    plane.geometry = flatRect(w / 4, 0, w / 2, L, ANNOTATION_LINE_Y);
    SceneMaterial planeMaterial = flatMaterial(0xFF3333, 0.45);
    // Without a depth test the highlight shows through geometry in front of it, and the render
    // order puts it after objects of order 0. It starts hidden.
    planeMaterial.depthTest = false;
    plane.materials = {planeMaterial};
    plane.renderOrder = 1;
    plane.visible = false;
    addRoles(plane, {"dimensionSelectionPlane", "isDimensionSelectionPlane", "isDimensionPart"});
    root.children.push_back(std::move(plane));

    // One extension line at each end, from x = 0 out to the edge at w/2, just past the dimension
    // line. They have a pattern of their own, apart from that of the dimension line.
    SceneObject aux = buildAnnotationLine(
        {at(0, L / 2), at(w / 2, L / 2), at(0, -L / 2), at(w / 2, -L / 2)}, color, d.lineWidth,
        d.auxLinePattern);
    addRoles(aux, {"isDimensionPart"});
    root.children.push_back(std::move(aux));

    std::vector<Vec3> linePoints;
    if (centred) {
        // The gap in the middle is 15 percent of the length but at most 0.03: L = 0.1 leaves
        // 0.015, and from L = 0.2 on it stays at 0.03.
        const double g = std::min(0.15 * L, 0.03);
        linePoints = {at(o, L / 2), at(o, g / 2), at(o, -g / 2), at(o, -L / 2)};
    } else {
        linePoints = {at(o, L / 2), at(o, -L / 2)};
    }
    SceneObject line = buildAnnotationLine(linePoints, color, d.lineWidth, d.linePattern);
    addRoles(line, {"isDimensionPart"});
    root.children.push_back(std::move(line));

    if (d.arrowType != "none") {
        root.children.push_back(dimensionArrowGroup(at(o, L / 2), +1, d, color));
        // In an ordinate chain only the far end gets an arrow; the end at -L/2 is where the origin
        // marker goes.
        if (!ordinate) {
            root.children.push_back(dimensionArrowGroup(at(o, -L / 2), -1, d, color));
        }
    }

    const SdfTextOptions textOptions = dimensionTextOptions(d, color);
    // Turned so that the top of the text points away from the dimension line on either side:
    // towards +x when s is +1, towards -x when it is -1.
    const Quat textRotation = flatTextRotation(s > 0 ? -90 : 90);

    if (d.ordinateIsOrigin.value_or(false)) {
        SceneObject marker = group();
        marker.position = at(o, -L / 2);
        marker.scale = {ANNOTATION_MARK_SCALE, ANNOTATION_MARK_SCALE, ANNOTATION_MARK_SCALE};
        std::vector<Vec3> circle;
        constexpr int SEGMENTS = 24;
        // 24 chords of 15 degrees. Lines take pairs of points, so each chord lists both its ends,
        // and the end of one is given again as the start of the next. The radius of 1.5 units is
        // 0.0045 after the group scale.
        for (int k = 0; k < SEGMENTS; ++k) {
            const double a0 = 2 * PI * k / SEGMENTS, a1 = 2 * PI * (k + 1) / SEGMENTS;
            circle.push_back({1.5 * std::cos(a0), 0, 1.5 * std::sin(a0)});
            circle.push_back({1.5 * std::cos(a1), 0, 1.5 * std::sin(a1)});
        }
        SceneObject ring = buildAnnotationLine(circle, color, d.lineWidth, LINE_SOLID);
        addRoles(ring, {"isDimensionPart"});
        marker.children.push_back(std::move(ring));
        addRoles(marker, {"dimensionOriginMarkerGroups", "isOrdinateOriginMarker", "isDimensionPart"});
        root.children.push_back(std::move(marker));

        SceneObject zero = group();
        // Same distance from the line as the value text, but at the origin end and without the
        // level offset.
        zero.position = at(o + s * DIMENSION_TEXT_OFFSET_PX * u, -L / 2, TEXT_Y);
        SceneObject zeroText =
            textObject(createDimensionValueText(0, d.symbol, textOptions, DIMENSION_VALUE_FORMAT),
                       textRotation, d.textVisible);
        addRoles(zeroText, {"isDimensionText", "isDimensionPart"});
        zero.children.push_back(std::move(zeroText));
        addRoles(zero, {"dimensionOriginMarkerGroups", "isOrdinateZeroLabel", "isDimensionPart"});
        root.children.push_back(std::move(zero));
    }

    // Moves the texts of an ordinate chain apart by 0.35 of the font height per level: level 2 at
    // font size 12 gives 2 x 0.012 x 0.35 = 0.0084. Without a group or a level it is 0.
    const double levelOffset = ordinate && d.ordinateTextLevel
                                   ? *d.ordinateTextLevel * d.fontSize * 0.001 * 0.35
                                   : 0;
    SceneObject textGroup = group();
    // The value of an ordinate stands at its far end, that of a plain dimension at the middle.
    textGroup.position =
        at(o + s * DIMENSION_TEXT_OFFSET_PX * u + levelOffset, ordinate ? L / 2 : 0, TEXT_Y);
    // The terms of the x position are kept one by one, so that x can be worked out again for
    // another pixel size as anchor + sign x offset x pixel size + level offset. Keep them in step
    // with the position above.
    textGroup.tags.textAnchorX = o;
    textGroup.tags.textOffsetSign = s;
    textGroup.tags.textOffsetPx = DIMENSION_TEXT_OFFSET_PX;
    textGroup.tags.textLevelOffset = levelOffset;
    textGroup.tags.baseQuaternion = textGroup.quaternion;
    addRoles(textGroup, {"dimensionTextGroup", "isDimensionPart"});
    SceneObject text =
        textObject(createDimensionValueText(L, d.symbol, textOptions, DIMENSION_VALUE_FORMAT),
                   textRotation, d.textVisible);
    addRoles(text, {"isDimensionText", "isDimensionPart"});
    textGroup.children.push_back(std::move(text));
    root.children.push_back(std::move(textGroup));

    return std::move(finalizeObjectMesh(root, record));
}

// Builds the protractor with its vertex at the local origin, the first arm along +x and the angle
// opening towards +z. The radius is half of size.x; size.z only shapes the pick root. The clamped
// angle A is used throughout, so the arc, arms, ticks and label agree with each other. A record of
// another kind throws.
SceneObject createProtractorMesh(const ObjectRecord& record) {
    const auto* protractor = record.tryAs<ProtractorRecord>();
    if (protractor == nullptr) {
        throw std::invalid_argument("createProtractorMesh called with non-protractor plain");
    }
    const ProtractorRecord& p = *protractor;
    const Vec3 size = finiteSize(record.size);
    const double R = size.x / 2;
    const double A = clampProtractorAngle(p.angle);
    const std::vector<double> angles = protractorArcAngles(A);
    const ColorRgb color = record.color;
    const auto onArc = [](double radius, double degrees) {
        return at(radius * std::cos(degrees * DEG), radius * std::sin(degrees * DEG));
    };
    // Consecutive angles become pairs of points: 0, 2, 4, 5 give three chords. The visible arc and
    // the selection outline both use them.
    std::vector<Vec3> arc;
    for (std::size_t i = 0; i + 1 < angles.size(); ++i) {
        arc.push_back(onArc(R, angles[i]));
        arc.push_back(onArc(R, angles[i + 1]));
    }

    SceneObject root = pickRoot(size.x, size.z);
    addRoles(root, {"isProtractor"});

    SceneObject click;
    click.geometry = sectorFan(R, angles);
    click.position = {0, ANNOTATION_LINE_Y, 0};
    click.materials = {invisibleMaterial()};
    // The fan faces +y, so picks from below need both sides.
    click.materials[0].side = MaterialSide::Double;
    addRoles(click, {"isProtractorClickPick", "isProtractorPart"});
    root.children.push_back(std::move(click));

    SceneObject decor = group();
    // Hiding the group is enough to hide the fill, outline and ticks it holds, so one switch shows
    // them together.
    decor.visible = false;
    addRoles(decor, {"protractorSelectionDecor", "isProtractorSelectionDecor", "isProtractorPart"});
    SceneObject sector;
    sector.geometry = sectorFan(R, angles);
    sector.position = {0, ANNOTATION_LINE_Y, 0};
    SceneMaterial sectorMaterial = flatMaterial(0xAAAAAA, 0.3);
    // The fill lies in the plane of the outline and ticks. A positive offset pushes its depth
    // back, so the lines win instead of flickering through it.
    sectorMaterial.polygonOffset = true;
    sectorMaterial.polygonOffsetFactor = 1;
    sectorMaterial.polygonOffsetUnits = 1;
    sector.materials = {sectorMaterial};
    addRoles(sector, {"isProtractorPart"});
    decor.children.push_back(std::move(sector));
    std::vector<Vec3> outline = arc;
    // The two radii close the arc into a full sector outline.
    outline.insert(outline.end(), {at(0, 0), onArc(R, 0), at(0, 0), onArc(R, A)});
    SceneObject outlineLine = buildAnnotationLine(outline, color, p.lineWidth, LINE_SOLID);
    outlineLine.tags.baseProtractorLineColor = color;
    addRoles(outlineLine, {"isProtractorPart"});
    decor.children.push_back(std::move(outlineLine));
    std::vector<Vec3> ticks;
    // One tick per whole degree up to the angle or the limit, whichever is smaller. 7.5 degrees
    // gives the eight ticks 0 to 7, where 0 and 5 are 7 percent of the radius long and the others
    // 3 percent.
    for (int deg = 0; deg <= std::min(A, PROTRACTOR_TICK_LIMIT); ++deg) {
        const double inner = deg % 5 == 0 ? 0.93 : 0.97;
        ticks.push_back(onArc(inner * R, deg));
        ticks.push_back(onArc(R, deg));
    }
    SceneObject tickLines = buildAnnotationLine(ticks, color, p.lineWidth, LINE_SOLID);
    tickLines.tags.baseProtractorLineColor = color;
    addRoles(tickLines, {"isProtractorPart"});
    decor.children.push_back(std::move(tickLines));
    root.children.push_back(std::move(decor));

    // The arms reach 10 percent past the arc, so they stand out beyond the arrow tips.
    SceneObject arms = buildAnnotationLine(
        {at(0, 0), onArc(1.1 * R, 0), at(0, 0), onArc(1.1 * R, A)}, color, p.lineWidth,
        p.auxLinePattern);
    addRoles(arms, {"isProtractorPart"});
    root.children.push_back(std::move(arms));

    SceneObject arcLine = buildAnnotationLine(arc, color, p.lineWidth, p.linePattern);
    addRoles(arcLine, {"isProtractorPart"});
    root.children.push_back(std::move(arcLine));

    if (p.arrowType != "none") {
        // Both turns below point the arrow's local +x along the arc towards the inside of the
        // angle. With t = 1 the head therefore lies within the arc, and with -1 it lies outside,
        // its tip on the arm either way.
        const double t = p.arrowType == "inside" ? 1 : -1;
        const Vec3 tip{0, 0, 0};
        const auto arrow = [&](const Vec3& position, double yDegrees) {
            SceneObject arrows = group();
            arrows.position = position;
            arrows.quaternion = axisAngle({0, 1, 0}, yDegrees * DEG);
            arrows.scale = {ANNOTATION_MARK_SCALE, ANNOTATION_MARK_SCALE, ANNOTATION_MARK_SCALE};
            SceneObject strokes = buildAnnotationLine({tip, {4 * t, 0, 1}, tip, {4 * t, 0, -1}},
                                                      color, p.lineWidth, LINE_SOLID);
            addRoles(strokes, {"isProtractorPart"});
            arrows.children.push_back(std::move(strokes));
            addRoles(arrows, {"protractorArrowGroups", "isProtractorPart"});
            return arrows;
        };
        root.children.push_back(arrow(onArc(R, 0), -90));
        // At the second arm the direction back into the angle turns with A: at 90 degrees no turn
        // is needed, since there the arc already runs back along +x.
        root.children.push_back(arrow(onArc(R, A), 90 - A));
    }

    SdfTextOptions options;
    options.fontSize = p.fontSize * 0.001;
    options.color = colorToHex(color);
    options.anchorX = "center";
    options.anchorY = "middle";
    options.billboard = p.billboard;
    SceneObject textGroup = group();
    // The label sits on the line that halves the angle, a fixed offset beyond the arc.
    const double n = R + PROTRACTOR_TEXT_OFFSET_PX * DIMENSION_PATTERN_UNIT;
    textGroup.position = at(n * std::cos(A / 2 * DEG), n * std::sin(A / 2 * DEG), TEXT_Y);
    // Points the group's local +x outward along that line. The text inside is turned by -90
    // degrees, which puts its top towards +x, so the label stands with its top away from the
    // vertex.
    textGroup.quaternion = axisAngle({0, 1, 0}, -A / 2 * DEG);
    textGroup.tags.protractorRadius = R;
    // In radians, unlike the record's angle. Radius, middle angle and offset are enough to place
    // the label again at another pixel size.
    textGroup.tags.protractorMidAngle = A / 2 * DEG;
    textGroup.tags.textOffsetPx = PROTRACTOR_TEXT_OFFSET_PX;
    textGroup.tags.baseQuaternion = textGroup.quaternion;
    addRoles(textGroup, {"protractorTextGroup", "isProtractorPart"});
    SceneObject text =
        textObject(createSdfText(protractorLabel(A), options), flatTextRotation(-90), p.textVisible);
    text.renderOrder = 1;
    addRoles(text, {"isProtractorText", "isProtractorPart"});
    textGroup.children.push_back(std::move(text));
    root.children.push_back(std::move(textGroup));

    return std::move(finalizeObjectMesh(root, record));
}

// --- Comments ---

namespace {

// A cube in the given colour, or in the hex one when the pointer is null. The face groups are
// dropped because a single material covers the whole cube.
SceneObject unitCube(std::uint32_t hex, const ColorRgb* color) {
    SceneObject cube;
    cube.geometry = boxGeometry({1, 1, 1});
    cube.geometry.edit().groups.clear();
    SceneMaterial m;
    m.kind = MaterialKind::Basic;
    m.color = color ? *color : colorFromHex(hex);
    cube.materials = {m};
    // Next to nothing until something gives the cube a real size; unlike a scale of 0, this keeps
    // its transform invertible.
    cube.scale = {1e-6, 1e-6, 1e-6};
    cube.pickable = false;
    return cube;
}

SceneObject commentHandle(const char* which, std::uint32_t hex) {
    SceneObject handle = unitCube(hex, nullptr);
    handle.visible = false;
    handle.tags.commentHandle = which;
    addRoles(handle, {"commentHandles", "isCommentHandle"});
    return handle;
}

// Size of the text rectangles until fitCommentTextRects can measure the real text.
constexpr double COMMENT_PLACEHOLDER_EXTENT = 0.01;

}  // namespace

// Builds a comment from two sets of parts: children in the container's local space (text, its two
// rectangles, the text handle) and overlay children (leader, marker, the other handles).
// finalizeObjectMesh is not used here, so position, rotation, id and size are set by hand. A
// record of another kind throws.
SceneObject createCommentMesh(const ObjectRecord& record) {
    const auto* comment = record.tryAs<CommentRecord>();
    if (comment == nullptr) {
        throw std::invalid_argument("createCommentMesh called with non-comment plain");
    }
    const CommentRecord& c = *comment;
    const ColorRgb color = record.color;

    SceneObject container;
    container.geometry = boxGeometry({0.02, 0.02, 0.02});
    container.geometry.edit().groups.clear();
    container.materials = {invisibleMaterial()};
    container.pickable = false;
    container.position = record.position;
    container.quaternion = record.quaternion;
    container.tags.objectId = record.id;
    container.tags.objectSize = record.size;
    container.tags.commentBillboard = c.billboard;
    container.tags.commentFontSizePx = c.fontSize;
    addRoles(container, {"isComment"});

    SceneObject textGroup = group();
    addRoles(textGroup, {"commentTextGroup", "isCommentTextGroup"});

    SceneObject selection;
    // Set slightly behind the text, at a negative z, so that the red fill does not fight with the
    // letters for depth.
    selection.geometry = uprightRect(0, 0, COMMENT_PLACEHOLDER_EXTENT, COMMENT_PLACEHOLDER_EXTENT,
                                     -ANNOTATION_LINE_Y);
    selection.materials = {flatMaterial(0xCC0000, 0.4)};
    selection.visible = false;
    selection.pickable = false;
    addRoles(selection, {"commentSelectionRect", "isCommentSelectionRect"});
    textGroup.children.push_back(std::move(selection));

    SdfTextOptions options;
    options.fontSize = c.fontSize * 0.001;
    options.color = colorToHex(color);
    options.anchorX = "left";
    options.anchorY = "bottom";
    // The record's flag goes on the container as commentBillboard; the text is told not to turn by
    // itself, so that it stays in line with its rectangles.
    options.billboard = false;
    SceneObject text = textObject(createSdfText(c.text, options), IDENTITY_QUATERNION, true);
    // textObject has just set it; a comment's text carries no base pose of its own.
    text.tags.baseRotation.reset();
    textGroup.children.push_back(std::move(text));

    SceneObject pick;
    pick.geometry = uprightRect(0, 0, COMMENT_PLACEHOLDER_EXTENT, COMMENT_PLACEHOLDER_EXTENT, 0);
    pick.materials = {invisibleMaterial()};
    pick.materials[0].side = MaterialSide::Double;
    addRoles(pick, {"isCommentTextPick"});
    textGroup.children.push_back(std::move(pick));
    container.children.push_back(std::move(textGroup));
    container.children.push_back(commentHandle("text", 0x3355AA));

    // Both ends are given in the space the container is placed in, not in its local space. That is
    // why the leader is an overlay child: under the container's own transform the position would
    // be applied twice.
    SceneObject leader = buildFatLine({record.position, c.arrowPoint}, color, 1);
    leader.pickable = false;
    addRoles(leader, {"commentLeader", "isCommentLeader"});
    SceneObject marker = unitCube(0, &color);
    addRoles(marker, {"commentMarkers", "isCommentArrowMarker"});
    container.overlayChildren.push_back(std::move(leader));
    container.overlayChildren.push_back(std::move(marker));
    container.overlayChildren.push_back(commentHandle("arrow", 0xAA3333));
    container.overlayChildren.push_back(commentHandle("middle", 0x33AA33));
    for (SceneObject& overlay : container.overlayChildren) {
        // Leads from an overlay part back to its comment.
        overlay.tags.commentContainerId = record.id;
    }
    return container;
}

// Fits the pick and selection rectangles to the laid-out text of a comment. It returns false and
// changes nothing while the text has no layout, so the caller can try again later; call it again
// when the text or its font size changes. Only the first text group is handled.
bool fitCommentTextRects(SceneObject& comment) {
    for (SceneObject& textGroup : comment.children) {
        if (!textGroup.tags.hasRole("commentTextGroup")) {
            continue;
        }
        const SceneObject* text = nullptr;
        for (const SceneObject& child : textGroup.children) {
            if (child.kind == SceneObjectKind::Text && child.text) {
                text = &child;
            }
        }
        // Covers both a group without a text child and a text that has not been laid out yet.
        if (text == nullptr || !text->text->layout()) {
            return false;
        }
        const SdfTextLayout& layout = *text->text->layout();
        const double f = text->text->options.fontSize;
        const double width = layout.maxX - layout.minX;
        const double height = layout.maxY - layout.minY;
        // The layout is measured from the text's own origin, so its position is added to get the
        // centre in the group's space, where the rectangles lie.
        const double cx = (layout.minX + layout.maxX) / 2 + text->position.x;
        const double cy = (layout.minY + layout.maxY) / 2 + text->position.y;
        for (SceneObject& child : textGroup.children) {
            if (child.tags.hasRole("isCommentTextPick")) {
                // The margin is 0.2 of the font size on each side here and 0.1 for the selection
                // rectangle. A text 0.1 wide at font size 0.02 gets a pick width of 0.108 and a
                // selection width of 0.104, so clicks just outside the highlight still count.
                child.geometry = uprightRect(cx, cy, width + 0.4 * f, height + 0.4 * f, 0);
            } else if (child.tags.hasRole("isCommentSelectionRect")) {
                child.geometry = uprightRect(cx, cy, width + 0.2 * f, height + 0.2 * f,
                                             -ANNOTATION_LINE_Y);
            }
        }
        return true;
    }
    return false;
}

}  // namespace tevro
