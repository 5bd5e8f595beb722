/*
 * Turns a shape name and its dimensions into a closed solid bar ready for the scene. A record's
 * size is made finite, its outline is drawn in the xy plane, swept along z, cut at the ends and
 * then given a material and finished as a contained mesh. The outline step limits the wall itself,
 * so the mesh and the area calculation work from the same section. The sweep cleans and orients
 * the loops before triangulating, because the direction of its walls depends on the winding.
 */
#include "core/geometry/steelProfileGeometry.h"

#include "core/geometry/aabbContainer.h"
#include "core/geometry/meshFinishing.h"
#include "core/geometry/slantCut.h"
#include "core/geometry/vertexNormals.h"

#include <algorithm>
#include <cmath>

namespace tevro {

namespace {

// Keeps the inset of a square tube's hole short of meeting itself.
constexpr double WALL_MARGIN = 1e-6;

// Takes half the width and half the height, and runs counter-clockwise.
Loop2 rectangle(double w, double h) {
    return {{-w, -h}, {w, -h}, {w, h}, {-w, h}};
}

// Repeated points and loops of fewer than three points would give triangles
// without area, which no closed solid can contain.
Loop2 withoutRepeats(const Loop2& loop) {
    Loop2 out;
    for (const Point2& p : loop) {
        if (out.empty() || p.x != out.back().x || p.y != out.back().y) {
            out.push_back(p);
        }
    }
    // A last point equal to the first would close the loop twice, so it is removed. The comparison
    // is exact: nearly equal points stay.
    while (out.size() > 1 && out.front().x == out.back().x && out.front().y == out.back().y) {
        out.pop_back();
    }
    return out;
}

// A positive signed area means counter-clockwise, so the loop is reversed only when its sign
// disagrees with the request.
Loop2 oriented(Loop2 loop, bool counterClockwise) {
    if ((doubledSignedArea(loop) > 0) != counterClockwise) {
        std::reverse(loop.begin(), loop.end());
    }
    return loop;
}

void pushCorner(MeshData& m, const Point2& p, float z) {
    m.positions.insert(m.positions.end(), {static_cast<float>(p.x), static_cast<float>(p.y), z});
}

}  // namespace

double steelWallLimit(double width, double height) {
    // For 0.1 by 0.2 the limit is 0.05 - 1e-6 = 0.049999. It never drops below 0, which std::clamp
    // in steelSectionOutline needs for a valid range.
    return std::max(0.0, std::min(width, height) / 2 - WALL_MARGIN);
}

SectionOutline steelSectionOutline(std::string_view shape, double width, double height,
                                   double wall) {
    // Negative or non-finite dimensions become 0, and extrudeSection then finds no area and
    // returns an empty mesh.
    const double W = std::isfinite(width) ? std::max(0.0, width) : 0;
    const double H = std::isfinite(height) ? std::max(0.0, height) : 0;
    const double a = std::isfinite(wall) ? std::clamp(wall, 0.0, steelWallLimit(W, H)) : 0;
    // Half sizes, since the outline is centred on the origin; o is half the wall, so the upright
    // of a beam is one full wall thick.
    const double w = W / 2, h = H / 2, o = a / 2;
    SectionOutline out;
    if (shape == "lAngle") {
        out.outer = {{-w, -h}, {w, -h}, {w, -h + a}, {-w + a, -h + a}, {-w + a, h}, {-w, h}};
    } else if (shape == "squareTube") {
        const double s = std::min(a, std::min(w, h) - WALL_MARGIN);
        out.outer = rectangle(w, h);
        // Listed clockwise, against the outer loop. A 0.1 by 0.1 tube with a 0.005 wall gets a
        // hole from -0.045 to 0.045.
        out.holes.push_back({{-w + s, -h + s}, {-w + s, h - s}, {w - s, h - s}, {w - s, -h + s}});
    } else if (shape == "channel") {
        out.outer = {{-w, -h},        {w, -h},          {w, h},      {w - a, h},
                     {w - a, -h + a}, {-w + a, -h + a}, {-w + a, h}, {-w, h}};
    } else if (shape == "hBeam") {
        out.outer = {{-w, -h}, {w, -h}, {w, -h + a}, {o, -h + a}, {o, h - a},   {w, h - a},
                     {w, h},   {-w, h}, {-w, h - a}, {-o, h - a}, {-o, -h + a}, {-w, -h + a}};
    } else if (shape == "cBeam") {
        // Each lip reaches a third of the width inwards, which leaves the middle third open: a
        // width of 0.09 opens from -0.015 to 0.015.
        const double c = W / 3;
        out.outer = {{-w, -h},        {w, -h},         {w, h},          {w - c, h},
                     {w - c, h - a},  {w - a, h - a},  {w - a, -h + a}, {-w + a, -h + a},
                     {-w + a, h - a}, {-w + c, h - a}, {-w + c, h},     {-w, h}};
    } else if (shape == "tBeam") {
        out.outer = {{-w, -h}, {w, -h}, {w, -h + a},  {o, -h + a},
                     {o, h},   {-o, h}, {-o, -h + a}, {-w, -h + a}};
    } else {
        out.outer = rectangle(w, h);
    }
    return out;
}

MeshData extrudeSection(const SectionOutline& section, double length, bool flat) {
    // Written as a negated comparison so that NaN is rejected too.
    if (!(length > 0) || !std::isfinite(length)) {
        return {};
    }
    const Loop2 outer = oriented(withoutRepeats(section.outer), true);
    if (outer.size() < 3 || doubledSignedArea(outer) <= 0) {
        return {};
    }
    std::vector<Loop2> holes;
    for (const Loop2& hole : section.holes) {
        Loop2 h = withoutRepeats(hole);
        if (h.size() >= 3 && doubledSignedArea(h) != 0) {
            holes.push_back(oriented(std::move(h), false));
        }
    }
    const Triangulation cap = triangulatePolygon(outer, holes);
    if (!cap.ok || cap.indices.empty()) {
        return {};
    }
    const auto back = static_cast<float>(-length / 2);
    const auto front = static_cast<float>(length / 2);
    MeshData m;
    // Back points take indices 0 to capCount - 1, and the front copy of each lies capCount higher.
    const auto capCount = static_cast<std::uint32_t>(cap.points.size());
    for (const Point2& p : cap.points) {
        pushCorner(m, p, back);
    }
    for (const Point2& p : cap.points) {
        pushCorner(m, p, front);
    }
    for (std::size_t t = 0; t < cap.indices.size(); t += 3) {
        const std::uint32_t a = cap.indices[t], b = cap.indices[t + 1], c = cap.indices[t + 2];
        // The front cap keeps the winding and faces +z; the back cap swaps two corners to face -z.
        m.indices.insert(m.indices.end(), {a + capCount, b + capCount, c + capCount});
        m.indices.insert(m.indices.end(), {a, c, b});
    }
    // The loops' points are the first ones of the cap, in loop order.
    std::uint32_t loopStart = 0;
    // Makes two triangles per edge, with the modulo joining the last point to the first: in a loop
    // of four starting at 0, i = 3 links 3 to 0. Counter-clockwise outer loops face outwards and
    // clockwise holes face into the hole. loopStart moves on after each loop, so they must be
    // added in the order given to triangulatePolygon.
    const auto addWalls = [&](const Loop2& loop) {
        const auto count = static_cast<std::uint32_t>(loop.size());
        for (std::uint32_t i = 0; i < count; ++i) {
            const std::uint32_t a = loopStart + i, b = loopStart + (i + 1) % count;
            m.indices.insert(m.indices.end(), {a, b, b + capCount, a, b + capCount, a + capCount});
        }
        loopStart += count;
    };
    addWalls(outer);
    for (const Loop2& hole : holes) {
        addWalls(hole);
    }
    if (flat) {
        // Corners are separated before the normals are computed; shared ones would blend the
        // normals of the faces that meet there.
        m = toNonIndexed(m);
        computeVertexNormals(m);
    }
    return m;
}

SectionMaterial steelSectionMaterial(std::string_view material) {
    if (material == "alumi") {
        return {0.85, 0.35};
    }
    return {0.6, 0.55};
}

SceneObject createSteelProfileMesh(const ObjectRecord& record) {
    requireRecordType(record, ObjectType::SteelProfile, "createSteelProfileMesh");
    const auto& steel = record.as<SteelProfileRecord>();
    const Vec3 size = finiteSize(record.size);
    MeshData section =
        extrudeSection(steelSectionOutline(steel.shape, size.x, size.y, steel.thickness), size.z);
    applySlantCutsToGeometry(section, size, clampSlantCuts(steel.slantCuts, size), true);

    SceneObject body;
    body.geometry = std::move(section);
    const SectionMaterial metal = steelSectionMaterial(steel.material);
    // Roughness is passed first here, the reverse of the field order in SectionMaterial.
    body.materials.push_back(containedPartMaterial(record, metal.roughness, metal.metalness));
    return finishContainedMesh(record, size, std::move(body));
}

double steelSectionArea(std::string_view shape, double width, double height, double wall) {
    const SectionOutline section = steelSectionOutline(shape, width, height, wall);
    // Absolute areas make the winding irrelevant. A 0.1 by 0.1 tube with a 0.005 wall gives (0.02
    // - 0.0162) / 2 = 0.0019.
    double doubled = std::abs(doubledSignedArea(section.outer));
    for (const Loop2& hole : section.holes) {
        doubled -= std::abs(doubledSignedArea(hole));
    }
    return std::max(0.0, doubled / 2);
}

}  // namespace tevro
