/*
 * Builds the shapes, materials and camera measures that handles are put together from. The shape
 * builders return bare positions, three floats a corner and without an index, so whether they are
 * read as triangles or as line pairs is settled by the drawable that takes them. The camera
 * functions turn a view into a scale, a distance, a displacement or a pixel position. Nothing is
 * kept between calls, so the only lasting effects are on the materials, drawables and nodes passed
 * in.
 */
#include "app/manipulators/gizmoParts.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "app/manipulators/dragMath.h"
#include "app/render/Camera.h"

namespace tevro::manipulators {

namespace {

constexpr float RAD = float(std::numbers::pi / 180);

void push(std::vector<float>& out, const QVector3D& p) {
    out.push_back(p.x());
    out.push_back(p.y());
    out.push_back(p.z());
}

}  // namespace

// Each call makes a material of its own, so recolouring one handle later does not touch another
// that was made with the same values.
std::shared_ptr<render::Material> gizmoMaterial(render::Shading shading, std::uint32_t color,
                                                float opacity) {
    auto m = std::make_shared<render::Material>(shading, render::colorFromHex(color));
    m->opacity = opacity;
    m->transparent = true;
    m->depthTest = false;
    // With depth write off as well, a handle leaves no depth behind that would hide something
    // drawn after it.
    m->depthWrite = false;
    m->side = render::Side::Double;
    return m;
}

// The colour is written into the material itself, so other drawables that share the material
// change too. Empty slots are skipped.
void setMaterialColor(render::Drawable& drawable, std::uint32_t color) {
    const QVector3D c = render::colorFromHex(color);
    for (const auto& m : drawable.materials) {
        if (m && m->color != c) {
            m->color = c;
        }
    }
}

// With factor 1.5, 0xCC0000 has a red of 204, which becomes 306 and is held at 255, giving
// 0xFF0000. Bits above the lowest 24 are dropped.
std::uint32_t scaleColor(std::uint32_t color, double factor) {
    std::uint32_t out = 0;
    for (int shift : {16, 8, 0}) {
        const double channel = std::floor(double((color >> shift) & 0xFF) * factor);
        out |= std::uint32_t(std::clamp(channel, 0.0, 255.0)) << shift;
    }
    return out;
}

// Each segment adds one triangle of the side and one of the base, 6 corners in all. A negative
// height puts the tip below the base.
MeshData coneAlongY(float radius, float height, int segments, float baseY) {
    MeshData d;
    const QVector3D tip(0, baseY + height, 0);
    const QVector3D base(0, baseY, 0);
    for (int i = 0; i < segments; ++i) {
        const float a0 = 2 * float(std::numbers::pi) * float(i) / float(segments);
        const float a1 = 2 * float(std::numbers::pi) * float(i + 1) / float(segments);
        const QVector3D p0(radius * std::cos(a0), baseY, radius * std::sin(a0));
        const QVector3D p1(radius * std::cos(a1), baseY, radius * std::sin(a1));
        // For a positive radius and height both triangles wind counter-clockwise seen from
        // outside. Keep this corner order if normals are to be derived from it.
        for (const QVector3D& p : {p0, tip, p1, p1, base, p0}) {
            push(d.positions, p);
        }
    }
    return d;
}

// Both ends of each chord are stored, so the list holds 2 * segments points and the last chord
// closes the circle.
MeshData circleAcrossY(float radius, int segments, float y) {
    std::vector<QVector3D> pairs;
    for (int i = 0; i < segments; ++i) {
        const float a0 = 2 * float(std::numbers::pi) * float(i) / float(segments);
        const float a1 = 2 * float(std::numbers::pi) * float(i + 1) / float(segments);
        pairs.emplace_back(radius * std::cos(a0), y, radius * std::sin(a0));
        pairs.emplace_back(radius * std::cos(a1), y, radius * std::sin(a1));
    }
    return linesOf(pairs);
}

MeshData ringSector(float inner, float outer, float fromDeg, float toDeg, int segments) {
    MeshData d;
    for (int i = 0; i < segments; ++i) {
        // Both angles come from the index instead of a running sum, so neighbouring pieces share
        // an edge exactly. From 0 to 90 degrees in 3 segments the edges lie at 0, 30, 60 and 90.
        const float a0 = (fromDeg + (toDeg - fromDeg) * float(i) / float(segments)) * RAD;
        const float a1 = (fromDeg + (toDeg - fromDeg) * float(i + 1) / float(segments)) * RAD;
        const QVector3D i0(inner * std::cos(a0), inner * std::sin(a0), 0);
        const QVector3D i1(inner * std::cos(a1), inner * std::sin(a1), 0);
        const QVector3D o0(outer * std::cos(a0), outer * std::sin(a0), 0);
        const QVector3D o1(outer * std::cos(a1), outer * std::sin(a1), 0);
        for (const QVector3D& p : {i0, o0, o1, i0, o1, i1}) {
            push(d.positions, p);
        }
    }
    return d;
}

MeshData trianglesOf(const std::vector<QVector3D>& corners) {
    MeshData d;
    for (const QVector3D& p : corners) {
        push(d.positions, p);
    }
    return d;
}

// The flattening is the same as for triangles; only the grouping by two differs, so the number of
// points should be even.
MeshData linesOf(const std::vector<QVector3D>& pairs) {
    return trianglesOf(pairs);
}

MeshData boxEdges(float size) {
    const float h = size / 2;
    std::vector<QVector3D> pairs;
    // For axis 0 the pair runs from (-h, u, v) to (h, u, v). Four sign choices for each of three
    // axes give 24 points.
    for (int axis = 0; axis < 3; ++axis) {
        for (float u : {-h, h}) {
            for (float v : {-h, h}) {
                QVector3D a, b;
                a[axis] = -h;
                b[axis] = h;
                a[(axis + 1) % 3] = b[(axis + 1) % 3] = u;
                a[(axis + 2) % 3] = b[(axis + 2) % 3] = v;
                pairs.push_back(a);
                pairs.push_back(b);
            }
        }
    }
    return linesOf(pairs);
}

// Hands back the pointer it was given, so the call can wrap the making of a part. The drawable
// must not be null.
std::shared_ptr<render::Drawable> hittable(std::shared_ptr<render::Drawable> drawable) {
    drawable->layers.enable(GIZMO_LAYER);
    return drawable;
}

double gizmoScaleFactor(const render::Camera& camera, const QVector3D& point) {
    // Only the perspective scale depends on the point. The orthographic one follows from the view
    // height and zoom, and a camera of another kind leaves the size at 1.
    if (const auto* p = dynamic_cast<const render::PerspectiveCamera*>(&camera)) {
        return perspectiveGizmoScale(p->fov, (camera.worldPosition() - point).length());
    }
    if (const auto* o = dynamic_cast<const render::OrthographicCamera*>(&camera)) {
        return orthographicGizmoScale(o->top, o->bottom, o->zoom);
    }
    return 1;
}

double dragDistance(const render::Camera& camera, const QVector3D& point) {
    return camera.isPerspective() ? (camera.worldPosition() - point).length() : 1;
}

Vec3 pointerDisplacement(const render::Camera& camera, QVector2D from, QVector2D to) {
    const QVector3D a = camera.unproject(QVector3D(from, 0));
    const QVector3D b = camera.unproject(QVector3D(to, 0));
    const Vec3 d = vec3Of(b - a);
    // An unprojection that gives NaN or infinity yields a default Vec3, so the bad value does not
    // spread into later sums.
    if (!std::isfinite(d.x) || !std::isfinite(d.y) || !std::isfinite(d.z)) {
        return {};
    }
    return d;
}

QVector2D projectToPixels(const render::Camera& camera, const QVector3D& world, double width,
                          double height) {
    const QVector3D p = camera.project(world);
    // Normalised y points up and pixel y down, hence 1 - y. In an 800 by 600 view, (0, 1) becomes
    // (400, 0).
    return QVector2D(float((p.x() + 1) / 2 * width), float((1 - p.y()) / 2 * height));
}

std::vector<render::Intersection> intersectShown(const render::Raycaster& raycaster,
                                                 render::Node& root) {
    root.updateWorldMatrix(true, true);
    std::vector<render::Node*> shown;
    root.traverseVisible([&](render::Node& n) {
        if (n.isDrawable()) {
            shown.push_back(&n);
        }
    });
    // The list already holds the nested drawables one by one, so the cast does not descend;
    // otherwise a child could be reported twice.
    return raycaster.intersectObjects(shown, false);
}

}  // namespace tevro::manipulators
