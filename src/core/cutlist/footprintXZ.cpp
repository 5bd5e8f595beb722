// Footprint geometry of cut-list parts: hulls, bounds and the offsets along the
// stock's length at which one outline comes to rest against another.
#include "core/cutlist/footprintXZ.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <utility>

namespace tevro {
namespace {

constexpr double INF = std::numeric_limits<double>::infinity();

double cross(const PointXZ& a, const PointXZ& b, const PointXZ& c) {
    return (b.x - a.x) * (c.z - a.z) - (b.z - a.z) * (c.x - a.x);
}

// The edge's z at x when the edge is not vertical and spans x (widened by the
// tolerance); nothing otherwise.
std::optional<double> edgeZAt(const PointXZ& p, const PointXZ& q, double x) {
    const double lo = std::min(p.x, q.x);
    const double hi = std::max(p.x, q.x);
    if (hi - lo < FOOTPRINT_TOLERANCE) {
        return std::nullopt;
    }
    if (x < lo - FOOTPRINT_TOLERANCE || x > hi + FOOTPRINT_TOLERANCE) {
        return std::nullopt;
    }
    return p.z + (x - p.x) * (q.z - p.z) / (q.x - p.x);
}

template <typename Visit>
void forEachEdge(const Footprint& f, Visit visit) {
    for (std::size_t i = 0; i < f.size(); ++i) {
        visit(f[i], f[(i + 1) % f.size()]);
    }
}

// The z range where a vertical line crosses a zone; empty until something is added.
struct Span {
    double lo = INF;
    double hi = -INF;
    bool hit() const { return lo <= hi; }
    void add(double z) {
        lo = std::min(lo, z);
        hi = std::max(hi, z);
    }
};

// Where a vertical line at x crosses the zone a saw cut beside the segment p-q
// needs: the band within r of the segment measured square to it (the cut along
// an angled edge), closed at each end by a square reaching r across and along
// the stock (cuts at a corner run along or across the stock). Gives {lowest,
// highest} z, or nothing when the line misses. A line that passes the
// segment's ends across the stock by r - graze or more does not count, so parts
// lying a kerf apart across the stock (within the packers' tolerance) are not
// seen as near each other.
Span kerfZoneSpanAt(const PointXZ& p, const PointXZ& q, double r, double graze, double x) {
    Span span;
    const double away = std::max({0.0, std::min(p.x, q.x) - x, x - std::max(p.x, q.x)});
    if (away > std::max(r - graze, FOOTPRINT_TOLERANCE)) {
        return span;
    }
    for (const PointXZ& c : {p, q}) {
        if (std::abs(x - c.x) < r - graze) {
            span.add(c.z - r);
            span.add(c.z + r);
        }
    }
    const double ex = q.x - p.x;
    const double ez = q.z - p.z;
    const double length = std::hypot(ex, ez);
    if (length == 0) {
        return span;
    }
    // The two long sides of the zone: the segment moved by r along its normals.
    const double nx = -ez / length * r;
    const double nz = ex / length * r;
    for (const double side : {1.0, -1.0}) {
        const PointXZ a{p.x + side * nx, p.z + side * nz};
        const PointXZ b{q.x + side * nx, q.z + side * nz};
        if (const auto z = edgeZAt(a, b, x)) {
            span.add(*z);
        }
    }
    return span;
}

}  // namespace

Footprint convexHullXZ(Footprint points) {
    // A point that is not a number has no place in an outline (and breaks the sort).
    std::erase_if(points,
                  [](const PointXZ& p) { return !std::isfinite(p.x) || !std::isfinite(p.z); });
    std::sort(points.begin(), points.end(), [](const PointXZ& a, const PointXZ& b) {
        return a.x < b.x || (a.x == b.x && a.z < b.z);
    });
    points.erase(std::unique(points.begin(), points.end()), points.end());
    if (points.size() <= 2) {
        return points;
    }
    Footprint lower;
    for (const PointXZ& p : points) {
        while (lower.size() >= 2 && cross(lower[lower.size() - 2], lower.back(), p) <= 0) {
            lower.pop_back();
        }
        lower.push_back(p);
    }
    Footprint upper;
    for (auto it = points.rbegin(); it != points.rend(); ++it) {
        while (upper.size() >= 2 && cross(upper[upper.size() - 2], upper.back(), *it) <= 0) {
            upper.pop_back();
        }
        upper.push_back(*it);
    }
    lower.pop_back();
    upper.pop_back();
    lower.insert(lower.end(), upper.begin(), upper.end());
    return lower;
}

Footprint footprintXZ(const SceneObject& mesh, const Affine3& meshWorld,
                      const std::optional<Affine3>& frameWorld) {
    Affine3 toFrame = meshWorld;
    if (frameWorld) {
        const auto intoFrame = frameWorld->inverse();
        if (!intoFrame) {
            return {};
        }
        toFrame = *intoFrame * meshWorld;
    }
    const std::vector<float>& p = mesh.geometry->positions;
    Footprint points;
    points.reserve(p.size() / 3);
    for (std::size_t i = 0; i + 2 < p.size(); i += 3) {
        const Vec3 v = toFrame.apply({p[i], p[i + 1], p[i + 2]});
        points.push_back({v.x, v.z});
    }
    return convexHullXZ(std::move(points));
}

Footprint footprintXZ(const SceneObject& mesh) {
    return footprintXZ(mesh, Affine3::of(mesh));
}

FootprintBounds footprintBounds(const Footprint& points) {
    if (points.empty()) {
        return {};
    }
    FootprintBounds b{INF, -INF, INF, -INF};
    for (const PointXZ& p : points) {
        b.minX = std::min(b.minX, p.x);
        b.maxX = std::max(b.maxX, p.x);
        b.minZ = std::min(b.minZ, p.z);
        b.maxZ = std::max(b.maxZ, p.z);
    }
    return b;
}

Footprint translatedFootprint(const Footprint& points, double dx, double dz) {
    Footprint moved = points;
    for (PointXZ& p : moved) {
        p.x += dx;
        p.z += dz;
    }
    return moved;
}

double dropDistanceZ(const Footprint& a, const Footprint& b) {
    if (a.size() < 3 || b.size() < 3) {
        return 0;
    }
    double gap = INF;
    for (const PointXZ& v : b) {
        forEachEdge(a, [&](const PointXZ& p, const PointXZ& q) {
            const auto s = edgeZAt(p, q, v.x);
            if (s && *s <= v.z + FOOTPRINT_TOLERANCE) {
                gap = std::min(gap, v.z - *s);
            }
        });
    }
    for (const PointXZ& v : a) {
        forEachEdge(b, [&](const PointXZ& p, const PointXZ& q) {
            const auto s = edgeZAt(p, q, v.x);
            if (s && *s >= v.z - FOOTPRINT_TOLERANCE) {
                gap = std::min(gap, *s - v.z);
            }
        });
    }
    return gap == INF ? INF : std::max(0.0, gap);
}

double contactOffsetZ(const Footprint& a, const Footprint& b) {
    if (a.empty() || b.empty()) {
        return 0;
    }
    const double h = footprintBounds(a).maxZ - footprintBounds(b).minZ;
    const double d = dropDistanceZ(a, translatedFootprint(b, 0, h));
    return d == INF ? 0 : h - d;
}

double clearOffsetZ(const std::vector<Footprint>& placed, const Footprint& b) {
    double offset = 0;
    for (const Footprint& a : placed) {
        offset = std::max(offset, contactOffsetZ(a, b));
    }
    return offset;
}

double kerfOffsetZ(const Footprint& a, const Footprint& b, double kerf, double graze) {
    if (a.empty() || b.empty()) {
        return -INF;
    }
    const FootprintBounds ba = footprintBounds(a);
    const FootprintBounds bb = footprintBounds(b);
    const double reach = std::max(kerf - graze, 0.0) + FOOTPRINT_TOLERANCE;
    if (bb.minX > ba.maxX + reach || ba.minX > bb.maxX + reach) {
        return -INF;
    }
    // b, coming down from beyond a, first comes too near a at the highest of
    // these offsets: each vertex of one outline against the kerf zone of each
    // edge of the other.
    double offset = -INF;
    for (const PointXZ& v : b) {
        forEachEdge(a, [&](const PointXZ& p, const PointXZ& q) {
            const Span s = kerfZoneSpanAt(p, q, kerf, graze, v.x);
            if (s.hit()) {
                offset = std::max(offset, s.hi - v.z);
            }
        });
    }
    for (const PointXZ& v : a) {
        forEachEdge(b, [&](const PointXZ& p, const PointXZ& q) {
            const Span s = kerfZoneSpanAt(p, q, kerf, graze, v.x);
            if (s.hit()) {
                offset = std::max(offset, v.z - s.lo);
            }
        });
    }
    return offset;
}

double kerfClearOffsetZ(const std::vector<Footprint>& placed, const Footprint& b, double kerf,
                        double tolerance) {
    double offset = 0;
    for (const Footprint& a : placed) {
        offset = std::max(offset, kerfOffsetZ(a, b, kerf, tolerance));
    }
    return offset > tolerance ? offset : 0;
}

}  // namespace tevro
