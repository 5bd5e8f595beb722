// Polygon triangulation through GLU's tessellator, which runs without a GL
// context. Kept in this one file so that the GLU header stays here.
#include "core/geometry/triangulatePolygon.h"

#include <GL/glu.h>

#include <array>
#include <cmath>
#include <memory>

namespace tevro {

namespace {

// Passed to GLU as the polygon data, so that each callback gets it back as its last argument and
// no globals are needed.
struct TessState {
    Triangulation* out = nullptr;
    // Stable storage for the coordinates GLU holds on to during the run.
    std::vector<std::unique_ptr<std::array<GLdouble, 3>>> coords;
    // Indices of the triangle being collected; it goes to the output once it holds three.
    std::vector<std::uint32_t> pending;
    bool failed = false;
};

void GLAPIENTRY onBegin(GLenum, void*) {}

// The vertex pointer is not an address but an index into the output points, cast to a pointer when
// the vertex was handed in. An index stays valid when the point list grows and reallocates during
// the run.
void GLAPIENTRY onVertex(void* vertex, void* data) {
    auto* state = static_cast<TessState*>(data);
    state->pending.push_back(static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(vertex)));
    if (state->pending.size() == 3) {
        state->out->indices.insert(state->out->indices.end(), state->pending.begin(),
                                   state->pending.end());
        state->pending.clear();
    }
}

// Drops an incomplete triangle so that its corners cannot leak into the next primitive.
void GLAPIENTRY onEnd(void* data) {
    static_cast<TessState*>(data)->pending.clear();
}

// Asking for edge flags makes GLU emit plain triangles only.
void GLAPIENTRY onEdgeFlag(GLboolean, void*) {}

// GLU asks here for a new vertex where edges cross or points merge. The point is appended and its
// index returned as the vertex data, which onVertex later receives like any other: after 4 input
// points the first one made gets index 4. The neighbours and weights are not needed, as a point
// carries only its coordinates.
void GLAPIENTRY onCombine(GLdouble coords[3], void* [4], GLfloat[4], void** outData, void* data) {
    auto* state = static_cast<TessState*>(data);
    const auto index = static_cast<std::uint32_t>(state->out->points.size());
    state->out->points.push_back({coords[0], coords[1]});
    *outData = reinterpret_cast<void*>(static_cast<std::uintptr_t>(index));
}

void GLAPIENTRY onError(GLenum, void* data) {
    static_cast<TessState*>(data)->failed = true;
}

// A NaN or infinite coordinate rules out the whole loop, not just that point.
bool usable(const Loop2& loop) {
    if (loop.size() < 3) {
        return false;
    }
    for (const Point2& p : loop) {
        if (!std::isfinite(p.x) || !std::isfinite(p.y)) {
            return false;
        }
    }
    return true;
}

// GLU registers every callback through one generic function pointer type, so the compiler does not
// check that a signature suits its event.
template <class F>
_GLUfuncptr callback(F* f) {
    return reinterpret_cast<_GLUfuncptr>(f);
}

}  // namespace

// The modulo joins the last point back to the first. A counter-clockwise unit square gives 2, and
// an empty loop gives 0.
double doubledSignedArea(const Loop2& loop) {
    double area = 0;
    for (std::size_t i = 0; i < loop.size(); ++i) {
        const Point2& a = loop[i];
        const Point2& b = loop[(i + 1) % loop.size()];
        area += a.x * b.y - b.x * a.y;
    }
    return area;
}

Triangulation triangulatePolygon(const Loop2& outer, const std::vector<Loop2>& holes) {
    Triangulation out;
    // An unusable outer loop means nothing to fill, and the holes are then not looked at.
    if (!usable(outer)) {
        out.ok = true;
        return out;
    }
    std::vector<const Loop2*> loops{&outer};
    for (const Loop2& hole : holes) {
        if (usable(hole)) {
            loops.push_back(&hole);
        }
    }
    // This order must match the one in which vertices are fed to GLU below, because the running
    // index there refers to these positions.
    for (const Loop2* loop : loops) {
        out.points.insert(out.points.end(), loop->begin(), loop->end());
    }

    std::unique_ptr<GLUtesselator, void (*)(GLUtesselator*)> tess(gluNewTess(), gluDeleteTess);
    // Returns with ok still false, so the caller can tell this from an empty polygon.
    if (!tess) {
        return out;
    }
    TessState state;
    state.out = &out;
    gluTessCallback(tess.get(), GLU_TESS_BEGIN_DATA, callback(onBegin));
    gluTessCallback(tess.get(), GLU_TESS_VERTEX_DATA, callback(onVertex));
    gluTessCallback(tess.get(), GLU_TESS_END_DATA, callback(onEnd));
    gluTessCallback(tess.get(), GLU_TESS_EDGE_FLAG_DATA, callback(onEdgeFlag));
    gluTessCallback(tess.get(), GLU_TESS_COMBINE_DATA, callback(onCombine));
    gluTessCallback(tess.get(), GLU_TESS_ERROR_DATA, callback(onError));
    gluTessProperty(tess.get(), GLU_TESS_WINDING_RULE, GLU_TESS_WINDING_ODD);
    // The plane normal is given as +z, so GLU does not have to work one out from the points.
    gluTessNormal(tess.get(), 0, 0, 1);

    gluTessBeginPolygon(tess.get(), &state);
    std::uint32_t index = 0;
    for (const Loop2* loop : loops) {
        gluTessBeginContour(tess.get());
        for (const Point2& p : *loop) {
            state.coords.push_back(
                std::make_unique<std::array<GLdouble, 3>>(std::array<GLdouble, 3>{p.x, p.y, 0}));
            gluTessVertex(tess.get(), state.coords.back()->data(),
                          reinterpret_cast<void*>(static_cast<std::uintptr_t>(index++)));
        }
        gluTessEndContour(tess.get());
    }
    gluTessEndPolygon(tess.get());
    // Triangles emitted before an error may cover only part of the polygon, so they are dropped
    // and ok stays false.
    if (state.failed) {
        out.indices.clear();
        return out;
    }
    // Every triangle counter-clockwise, whatever order the tessellator chose.
    for (std::size_t t = 0; t + 2 < out.indices.size(); t += 3) {
        const Point2& a = out.points[out.indices[t]];
        const Point2& b = out.points[out.indices[t + 1]];
        const Point2& c = out.points[out.indices[t + 2]];
        // A negative cross product means clockwise: (0,0), (0,1), (1,0) gives -1, and swapping the
        // last two corners turns it round.
        if ((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y) < 0) {
            std::swap(out.indices[t + 1], out.indices[t + 2]);
        }
    }
    out.ok = true;
    return out;
}

}  // namespace tevro
