// Extruded parts (3D-printer shapes): turned shapes, flat outlines extruded
// along the part's length, freeform outlines from a stored path and text
// stretched to the part's box.
#include "core/geometry/FontManager.h"
#include "core/geometry/boxGeometry.h"
#include "core/geometry/creaseNormals.h"
#include "core/geometry/meshFactory.h"
#include "core/geometry/meshFinishing.h"
#include "core/geometry/outlineExtrusion.h"
#include "core/geometry/partTexturing.h"
#include "core/geometry/roundGeometry.h"
#include "core/geometry/sceneMaterialFromPbr.h"
#include "core/geometry/svgOutlineImport.h"
#include "core/geometry/textGeometry.h"
#include "core/geometry/transformGeometry.h"
#include "core/geometry/vertexNormals.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <stdexcept>

namespace tevro {
namespace {

constexpr int SHAPE_SEGMENTS = 64;
constexpr int SPHERE_RINGS = 32;
constexpr double DEFAULT_HOLE_DIAMETER = 0.02;
constexpr double DEFAULT_TOP_DIAMETER = 0.01;
constexpr double MIN_ROUND_RADIUS = 0.0005;
constexpr double MIN_FRUSTUM_LENGTH = 0.001;
constexpr double FREEFORM_MIN_DEPTH = 0.0001;
constexpr double FREEFORM_MIN_EXTENT = 0.001;
constexpr int FREEFORM_CURVE_SEGMENTS = 24;

// Replaces NaN and infinity by the smallest freeform extent. Zero and negative sizes pass through,
// so callers that need a positive size still apply their own minimum.
double finiteExtent(double v) {
    return std::isfinite(v) ? v : FREEFORM_MIN_EXTENT;
}

MeshData turnedGeometry(double bottomRadius, double topRadius, double length) {
    return buildTurnedGeometry(bottomRadius, topRadius, length, SHAPE_SEGMENTS);
}

MeshData sphereGeometry(double radius) {
    std::vector<RoundProfilePoint> profile;
    for (int k = 0; k <= SPHERE_RINGS; ++k) {
        const double phi = std::numbers::pi * k / SPHERE_RINGS;
        // In floating point sin(pi) is a tiny positive number, not 0, so both poles are set to
        // exactly 0; otherwise the last ring would not close to a point.
        const double r = k == 0 || k == SPHERE_RINGS ? 0 : radius * std::sin(phi);
        profile.push_back({r, radius * std::cos(phi), RoundFace::side});
    }
    MeshData mesh = buildLatheGeometry(profile, SHAPE_SEGMENTS);
    // createExtrudeMesh gives the part a single material, so the groups are dropped here, as in
    // the other builders below.
    mesh.groups.clear();
    return mesh;
}

// Counter-clockwise; clockwise when `hole`.
Loop2 circleLoop(double cx, double cy, double r, bool hole) {
    // The loop is left open: the last point is one step (5.625 degrees) before the first, which is
    // not repeated. A hole walks the same angles backwards to get the opposite winding.
    Loop2 loop;
    for (int k = 0; k < SHAPE_SEGMENTS; ++k) {
        const double t = 2 * std::numbers::pi * k / SHAPE_SEGMENTS * (hole ? -1 : 1);
        loop.push_back({cx + r * std::cos(t), cy + r * std::sin(t)});
    }
    return loop;
}

const Loop2 UNIT_SQUARE{{-0.5, -0.5}, {0.5, -0.5}, {0.5, 0.5}, {-0.5, 0.5}};

// The radius as a fraction of the part's x extent, because the outline is built in the unit square
// and scaled up later. A 0.02 hole in a part 0.1 wide gives 0.02 / 0.1 / 2 = 0.1.
std::optional<double> holeRadius(std::optional<double> holeDiameter, double width) {
    const double diameter = holeDiameter.value_or(DEFAULT_HOLE_DIAMETER);
    if (!std::isfinite(diameter) || !(diameter > 0)) {
        return std::nullopt;
    }
    const double h = diameter / width / 2;
    // At 0.5 the hole would reach the edge of the square. A width of 0 makes h infinite and a
    // negative width makes it negative, so both end here too.
    if (!(h > 0 && h < 0.5)) {
        return std::nullopt;
    }
    return h;
}

// The flat shapes in the unit square, or nothing for a shape that is not flat.
std::optional<Outline> flatShape(const std::string& shape, double width,
                                 std::optional<double> holeDiameter) {
    Outline out;
    if (shape == "panel" || shape == "square") {
        out.outer = UNIT_SQUARE;
    } else if (shape == "rightTriangle") {
        out.outer = {{-0.5, -0.5}, {0.5, -0.5}, {-0.5, 0.5}};
    } else if (shape == "quadrantCylinder") {
        // Starts at the corner, then follows an arc of radius 1 about that corner from (0.5, -0.5)
        // to (-0.5, 0.5). The loop includes k = SHAPE_SEGMENTS so that the arc reaches its end
        // point.
        out.outer.push_back({-0.5, -0.5});
        for (int k = 0; k <= SHAPE_SEGMENTS; ++k) {
            const double t = std::numbers::pi / 2 * k / SHAPE_SEGMENTS;
            out.outer.push_back({-0.5 + std::cos(t), -0.5 + std::sin(t)});
        }
    } else if (shape == "roundHole" || shape == "hexagonalHole" || shape == "pipe") {
        out.outer = shape == "pipe" ? circleLoop(0, 0, 0.5, false) : UNIT_SQUARE;
        // Without a usable radius the shape stays solid: a plain square, or a full disc for a
        // pipe.
        if (const auto h = holeRadius(holeDiameter, width)) {
            if (shape == "hexagonalHole") {
                Loop2 hexagon;
                for (int k = 0; k < 6; ++k) {
                    // Negative angles wind the hexagon clockwise, as circleLoop does for holes.
                    // Its corners lie on the radius, so the hole diameter is measured from corner
                    // to corner.
                    const double t = -k * std::numbers::pi / 3;
                    hexagon.push_back({*h * std::cos(t), *h * std::sin(t)});
                }
                out.holes.push_back(std::move(hexagon));
            } else {
                out.holes.push_back(circleLoop(0, 0, *h, true));
            }
        }
    } else {
        return std::nullopt;
    }
    return out;
}

}  // namespace

MeshData buildExtrudeGeometry(const std::string& shape, const Vec3& size,
                              std::optional<double> holeDiameter,
                              std::optional<double> topDiameter) {
    const double x = finiteExtent(size.x), y = finiteExtent(size.y), z = finiteExtent(size.z);
    if (shape == "circle" || shape == "cone") {
        // The larger extent sets the radius and the shape is then squeezed along the other axis.
        // For x = 0.04 and y = 0.02, t is 0.02 and the factors are 1 and 0.5. The t > 0 test below
        // avoids dividing by zero.
        const double t = std::max(x, y) / 2;
        MeshData mesh = turnedGeometry(t, shape == "cone" ? 0 : t, z);
        if (x != y && t > 0) {
            scaleGeometry(mesh, x / (2 * t), y / (2 * t), 1);
        }
        return mesh;
    }
    if (shape == "frustum") {
        // A negative diameter becomes 0, a pointed top. std::max returns a NaN first argument
        // unchanged, and infinity as well, so the isfinite test in the next statement is still
        // needed.
        const double top = std::max(topDiameter.value_or(DEFAULT_TOP_DIAMETER) / 2, 0.0);
        return turnedGeometry(std::max(x / 2, MIN_ROUND_RADIUS), std::isfinite(top) ? top : 0,
                              std::max(z, MIN_FRUSTUM_LENGTH));
    }
    if (shape == "sphere") {
        return sphereGeometry(std::max(x / 2, MIN_ROUND_RADIUS));
    }
    const std::optional<Outline> flat = flatShape(shape, x, holeDiameter);
    if (!flat) {
        throw std::invalid_argument("buildExtrudeGeometry: unsupported shape " + shape);
    }
    MeshData mesh = extrudeOutlines({*flat}, 1);
    mesh.groups.clear();
    // The shift comes before the scaling, while the depth is still 1 and half of it is 0.5. After
    // scaling it would have to be z / 2.
    translateGeometry(mesh, {0, 0, -0.5});
    scaleGeometry(mesh, x, y, z);
    return mesh;
}

ShapedGeometry buildTextExtrudeGeometry(const std::string& text, const Vec3& size) {
    // Held in a local for the whole call, because the builder receives the font as a raw pointer.
    const std::shared_ptr<const OutlineFont> font = FontManager::getInstance().FontJP();
    // A size that is not finite (a damaged file) gives the smallest part, as for
    // every other shape, instead of points no renderer can take.
    const Vec3 finite{finiteExtent(size.x), finiteExtent(size.y), finiteExtent(size.z)};
    TextExtrudeGeometry built = buildTextExtrudeGeometry(text, finite, font.get());
    return {std::move(built.geometry), built.aspect, built.fallback};
}

// Stretches the path to fill width and height exactly, whatever its own proportions. Those are
// returned as the aspect ratio, so the caller can still tell the undistorted shape.
ShapedGeometry buildFreeformGeometry(const std::string& svgPath, const Vec3& size) {
    const double depth = std::max(finiteExtent(size.z), FREEFORM_MIN_DEPTH);
    const double width = std::max(finiteExtent(size.x), FREEFORM_MIN_EXTENT);
    const double height = std::max(finiteExtent(size.y), FREEFORM_MIN_EXTENT);
    std::vector<Outline> outlines = parseSvgPathOutlines(svgPath, FREEFORM_CURVE_SEGMENTS);
    const ShapesBounds bounds = computeShapesBounds(outlines);
    // A path with no outline, or one as thin as a line, cannot be scaled to the size, since the
    // division below would blow up. A box of the wanted size takes its place, marked as a fallback
    // with aspect 1. The negated comparisons also catch NaN.
    if (outlines.empty() || !(bounds.width > 1e-9) || !(bounds.height > 1e-9)) {
        MeshData box = boxGeometry({width, height, depth});
        box.groups.clear();
        return {std::move(box), 1.0, true};
    }
    const double cx = (bounds.minX + bounds.maxX) / 2;
    const double cy = (bounds.minY + bounds.maxY) / 2;
    // A path 200 wide and 100 high on a 0.1 x 0.1 part gives sx = 0.0005, sy = 0.001 and a
    // returned aspect of 2. Both factors are positive, so place() keeps the winding of outlines
    // and holes.
    const double sx = width / bounds.width;
    const double sy = height / bounds.height;
    const auto place = [&](Loop2& loop) {
        for (Point2& p : loop) {
            p = {(p.x - cx) * sx, (p.y - cy) * sy};
        }
    };
    for (Outline& outline : outlines) {
        place(outline.outer);
        for (Loop2& hole : outline.holes) {
            place(hole);
        }
    }
    MeshData mesh = extrudeOutlines(outlines, depth);
    mesh.groups.clear();
    translateGeometry(mesh, {0, 0, -depth / 2});
    // Must run before the normals are computed: once triangles share no vertices, each gets its
    // own flat normal and the edges stay sharp instead of being smoothed over.
    mesh = toNonIndexed(mesh);
    computeVertexNormals(mesh);
    return {std::move(mesh), bounds.width / bounds.height, false};
}

SceneObject createExtrudeMesh(const ObjectRecord& record) {
    // Checked first, because the record is read as an ExtrudeRecord right after.
    requireRecordType(record, ObjectType::Extrude, "createExtrudeMesh");
    const ExtrudeRecord& part = record.as<ExtrudeRecord>();
    SceneObject mesh;
    if (part.extrudeShape == "text") {
        ShapedGeometry shaped = buildTextExtrudeGeometry(part.text.value_or("Text"), record.size);
        mesh.geometry = std::move(shaped.geometry);
        mesh.tags.isExtrudeTextFallback = shaped.fallback;
        mesh.tags.textAspectRatio = shaped.aspectRatio;
    } else if (part.extrudeShape == "freeform") {
        ShapedGeometry shaped = buildFreeformGeometry(part.svgPath.value_or(""), record.size);
        mesh.geometry = std::move(shaped.geometry);
        mesh.tags.isFreeformFallback = shaped.fallback;
        mesh.tags.svgAspectRatio = shaped.aspectRatio;
    } else {
        mesh.geometry = buildExtrudeGeometry(part.extrudeShape, record.size, part.holeDiameter,
                                             part.topDiameter);
    }
    const PartTexturing texturing = extrudedTexturing();
    mesh.materials = {paintedPartFaceMaterial(record, texturing.faces, texturing.unpaintedRoughness)};
    return std::move(finalizeObjectMesh(mesh, record));
}

}  // namespace tevro
