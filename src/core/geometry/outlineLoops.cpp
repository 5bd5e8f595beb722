// Outline clean-up on Clipper's integer grid. Coordinates are kept within
// OUTLINE_MAX_GRID so that every cross product of grid differences fits in 64 bits.
#include "core/geometry/outlineLoops.h"

#include <polyclipping/clipper.hpp>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <queue>
#include <utility>
#include <vector>

namespace tevro {

namespace {

using ClipperLib::cInt;
using ClipperLib::IntPoint;
using ClipperLib::Path;
using ClipperLib::Paths;

// 1e6 drawing units: far beyond any drawing, and small enough for exact cross products.
constexpr double OUTLINE_MAX_GRID = 1e9;
constexpr double SLIVER_DOUBLED_AREA = 2000.0;

bool onGrid(const Point2& p) {
    return std::isfinite(p.x) && std::isfinite(p.y) &&
           std::fabs(p.x * OUTLINE_GRID_SCALE) <= OUTLINE_MAX_GRID &&
           std::fabs(p.y * OUTLINE_GRID_SCALE) <= OUTLINE_MAX_GRID;
}

IntPoint toGrid(const Point2& p) {
    return IntPoint(static_cast<cInt>(std::llround(p.x * OUTLINE_GRID_SCALE)),
                    static_cast<cInt>(std::llround(p.y * OUTLINE_GRID_SCALE)));
}

Point2 fromGrid(const IntPoint& p) {
    return {static_cast<double>(p.X) / OUTLINE_GRID_SCALE,
            static_cast<double>(p.Y) / OUTLINE_GRID_SCALE};
}

bool samePoint(const IntPoint& a, const IntPoint& b) {
    return a.X == b.X && a.Y == b.Y;
}

std::int64_t cross(const IntPoint& a, const IntPoint& b, const IntPoint& c) {
    return (b.X - a.X) * (c.Y - a.Y) - (b.Y - a.Y) * (c.X - a.X);
}

// Consecutive repeats and the closing repeat go; a loop off the grid's range
// (or not finite) is left out whole.
Path gridLoop(const Loop2& loop) {
    Path path;
    path.reserve(loop.size());
    for (const Point2& p : loop) {
        if (!onGrid(p)) {
            return {};
        }
        const IntPoint q = toGrid(p);
        if (path.empty() || !samePoint(path.back(), q)) {
            path.push_back(q);
        }
    }
    while (path.size() > 1 && samePoint(path.front(), path.back())) {
        path.pop_back();
    }
    return path;
}

// Drops repeats and every vertex exactly in line with its neighbours, until none is left.
Path withoutCollinear(const Path& in) {
    Path out;
    out.reserve(in.size());
    for (const IntPoint& p : in) {
        while (out.size() >= 2 && cross(out[out.size() - 2], out.back(), p) == 0) {
            out.pop_back();
        }
        if (out.empty() || !samePoint(out.back(), p)) {
            out.push_back(p);
        }
    }
    // The stack pass cannot see across the seam between the last and first points.
    std::size_t head = 0;
    bool changed = true;
    while (changed && out.size() - head >= 3) {
        changed = false;
        const std::size_t n = out.size();
        if (cross(out[n - 2], out[n - 1], out[head]) == 0) {
            out.pop_back();
            changed = true;
        } else if (cross(out[n - 1], out[head], out[head + 1]) == 0) {
            ++head;
            changed = true;
        }
    }
    return Path(out.begin() + static_cast<std::ptrdiff_t>(head), out.end());
}

double doubledArea(const Path& path) {
    double sum = 0;
    for (std::size_t i = 0, n = path.size(); i < n; ++i) {
        const IntPoint& a = path[i];
        const IntPoint& b = path[(i + 1) % n];
        sum += static_cast<double>(a.X) * static_cast<double>(b.Y) -
               static_cast<double>(b.X) * static_cast<double>(a.Y);
    }
    return sum;
}

enum class Where { inside, outside, boundary };

// Midpoints of grid edges fall on half units: they are located at twice the
// scale, where they are whole, and the cross products need 128 bits there.
__extension__ using Wide = __int128;

struct TwicePoint {
    cInt x2, y2;  // twice the coordinates
};

TwicePoint twice(const IntPoint& p) {
    return {2 * p.X, 2 * p.Y};
}

// One edge's part in locating p: true when p lies on it; else flips `inside`
// when the edge crosses the ray from p towards +x.
bool onEdgeOrCrossing(const TwicePoint& p, const TwicePoint& a, const TwicePoint& b,
                      bool& inside) {
    const Wide crossed = static_cast<Wide>(b.x2 - a.x2) * static_cast<Wide>(p.y2 - a.y2) -
                         static_cast<Wide>(b.y2 - a.y2) * static_cast<Wide>(p.x2 - a.x2);
    if (crossed == 0 && p.x2 >= std::min(a.x2, b.x2) && p.x2 <= std::max(a.x2, b.x2) &&
        p.y2 >= std::min(a.y2, b.y2) && p.y2 <= std::max(a.y2, b.y2)) {
        return true;
    }
    if ((a.y2 > p.y2) != (b.y2 > p.y2)) {
        // Where the edge crosses the ray's line, compared without division.
        const double t = static_cast<double>(p.y2 - a.y2) / static_cast<double>(b.y2 - a.y2);
        const double x = static_cast<double>(a.x2) + t * static_cast<double>(b.x2 - a.x2);
        if (x > static_cast<double>(p.x2)) {
            inside = !inside;
        }
    }
    return false;
}

// Locating many points in one big loop (its holes, say) walked the whole loop
// for each point. Here its edges are sorted into horizontal bands once, and a
// point meets only the edges whose height range reaches its band: the only
// ones that can hold it or cross its ray.
class BandedLoop {
  public:
    explicit BandedLoop(const Path& loop) : _loop(loop) {
        if (loop.empty()) {
            return;
        }
        _minY = _maxY = loop[0].Y;
        for (const IntPoint& p : loop) {
            _minY = std::min(_minY, p.Y);
            _maxY = std::max(_maxY, p.Y);
        }
        // One band per edge, fewer where tall edges would fill too many.
        const std::size_t n = loop.size();
        _bands = n;
        std::size_t entries = 0;
        while (true) {
            entries = 0;
            for (std::size_t i = 0; i < n; ++i) {
                entries += bandSpan(i).second - bandSpan(i).first + 1;
            }
            if (entries <= 16 * n || _bands == 1) {
                break;
            }
            _bands = std::max<std::size_t>(1, _bands / 2);
        }
        _start.assign(_bands + 1, 0);
        for (std::size_t i = 0; i < n; ++i) {
            const auto [first, last] = bandSpan(i);
            for (std::size_t band = first; band <= last; ++band) {
                ++_start[band + 1];
            }
        }
        for (std::size_t band = 0; band < _bands; ++band) {
            _start[band + 1] += _start[band];
        }
        _edges.resize(entries);
        std::vector<std::size_t> next(_start.begin(), _start.end() - 1);
        for (std::size_t i = 0; i < n; ++i) {
            const auto [first, last] = bandSpan(i);
            for (std::size_t band = first; band <= last; ++band) {
                _edges[next[band]++] = i;
            }
        }
    }

    // As a walk over every edge would find it; p at twice the scale.
    Where locate(const TwicePoint& p) const {
        if (_loop.empty() || p.y2 < 2 * _minY || p.y2 > 2 * _maxY) {
            return Where::outside;
        }
        // A point between two grid rows meets its edges in the lower row's band.
        const std::size_t band = bandOf(p.y2 >= 0 ? p.y2 / 2 : -((1 - p.y2) / 2));
        bool inside = false;
        for (std::size_t k = _start[band]; k < _start[band + 1]; ++k) {
            const std::size_t i = _edges[k];
            if (onEdgeOrCrossing(p, twice(_loop[i]), twice(_loop[(i + 1) % _loop.size()]),
                                 inside)) {
                return Where::boundary;
            }
        }
        return inside ? Where::inside : Where::outside;
    }

  private:
    // Coordinates lie within OUTLINE_MAX_GRID, so the product stays in 64 bits.
    std::size_t bandOf(cInt y) const {
        const auto height = static_cast<std::int64_t>(_maxY - _minY) + 1;
        return static_cast<std::size_t>(static_cast<std::int64_t>(y - _minY) *
                                        static_cast<std::int64_t>(_bands) / height);
    }
    std::pair<std::size_t, std::size_t> bandSpan(std::size_t edge) const {
        const cInt a = _loop[edge].Y;
        const cInt b = _loop[(edge + 1) % _loop.size()].Y;
        return {bandOf(std::min(a, b)), bandOf(std::max(a, b))};
    }

    const Path& _loop;
    cInt _minY = 0, _maxY = 0;
    std::size_t _bands = 1;
    std::vector<std::size_t> _start;  // band b holds _edges[_start[b], _start[b + 1])
    std::vector<std::size_t> _edges;
};

struct Box {
    cInt minX = std::numeric_limits<cInt>::max(), minY = minX;
    cInt maxX = std::numeric_limits<cInt>::min(), maxY = maxX;
    bool holds(const Box& o) const {
        return o.minX >= minX && o.maxX <= maxX && o.minY >= minY && o.maxY <= maxY;
    }
};

Box boxOf(const Path& path) {
    Box box;
    for (const IntPoint& p : path) {
        box.minX = std::min(box.minX, p.X);
        box.maxX = std::max(box.maxX, p.X);
        box.minY = std::min(box.minY, p.Y);
        box.maxY = std::max(box.maxY, p.Y);
    }
    return box;
}

// The first edge midpoint that is not on the outer's boundary decides. The
// midpoint is taken exactly: rounded to the grid, the midpoint of an edge the
// hole shares with its outer could land outside and drop the hole.
bool holeInside(const Path& hole, const BandedLoop& outer) {
    for (std::size_t i = 0, n = hole.size(); i < n; ++i) {
        const IntPoint& a = hole[i];
        const IntPoint& b = hole[(i + 1) % n];
        const Where where = outer.locate({a.X + b.X, a.Y + b.Y});
        if (where != Where::boundary) {
            return where == Where::inside;
        }
    }
    return false;
}

Loop2 loopFromGrid(const Path& path, bool reverse) {
    Loop2 loop;
    loop.reserve(path.size());
    for (const IntPoint& p : path) {
        loop.push_back(fromGrid(p));
    }
    if (reverse) {
        std::reverse(loop.begin(), loop.end());
    }
    return loop;
}

// ---- Crossings ----
// Clipper's union slows with the square of the edge crossings it resolves, and
// random scribbles cross nearly every other edge: the crossings are counted
// first, in cells about twice the typical edge long, and the union refused
// above the limit. The counting work is bounded too: input that would need more
// is counted as over the limit.

struct GridEdge {
    IntPoint a, b;
};

int sign(std::int64_t v) {
    return (v > 0) - (v < 0);
}

bool properlyCross(const GridEdge& p, const GridEdge& q) {
    return sign(cross(q.a, q.b, p.a)) * sign(cross(q.a, q.b, p.b)) < 0 &&
           sign(cross(p.a, p.b, q.a)) * sign(cross(p.a, p.b, q.b)) < 0;
}

std::vector<GridEdge> edgesOf(const Paths& paths) {
    std::vector<GridEdge> edges;
    for (const Path& path : paths) {
        for (std::size_t i = 0, n = path.size(); i < n && n >= 2; ++i) {
            const IntPoint& a = path[i];
            const IntPoint& b = path[(i + 1) % n];
            if (!samePoint(a, b)) {
                edges.push_back({a, b});
            }
        }
    }
    return edges;
}

// Twice the median edge extent: most edges touch a cell or two. Loops of
// repeated points alone have no edges, and no median.
double crossingCellSize(const std::vector<GridEdge>& edges) {
    if (edges.empty()) {
        return 1.0;
    }
    std::vector<double> extents(edges.size());
    for (std::size_t i = 0; i < edges.size(); ++i) {
        extents[i] = static_cast<double>(std::max(std::llabs(edges[i].b.X - edges[i].a.X),
                                                  std::llabs(edges[i].b.Y - edges[i].a.Y)));
    }
    auto middle = extents.begin() + static_cast<std::ptrdiff_t>(extents.size() / 2);
    std::nth_element(extents.begin(), middle, extents.end());
    return std::max(2 * *middle, 1.0);
}

// Cells are at least a grid unit and coordinates within OUTLINE_MAX_GRID: 32 bits hold them.
struct CellEntry {
    std::int32_t cx, cy;
    std::uint32_t edge;
    bool operator<(const CellEntry& o) const {
        return cx != o.cx ? cx < o.cx : cy != o.cy ? cy < o.cy : edge < o.edge;
    }
    bool sameCell(const CellEntry& o) const { return cx == o.cx && cy == o.cy; }
};

class CrossingCounter {
  public:
    CrossingCounter(std::vector<GridEdge> edges, std::size_t limit)
        : _edges(std::move(edges)),
          _limit(limit),
          _cell(crossingCellSize(_edges)),
          _cellsLeft(6 * _edges.size() + (1u << 20)),
          _testsLeft(64 * _edges.size() + (1u << 20)) {}

    bool exceeds() {
        if (_edges.size() < 4) {
            return false;
        }
        std::vector<CellEntry> entries;
        for (std::size_t i = 0; i < _edges.size(); ++i) {
            if (!addCells(static_cast<std::uint32_t>(i), entries)) {
                return true;
            }
        }
        std::sort(entries.begin(), entries.end());
        std::size_t crossings = 0;
        for (std::size_t from = 0; from < entries.size();) {
            std::size_t to = from + 1;
            while (to < entries.size() && entries[to].sameCell(entries[from])) {
                ++to;
            }
            for (std::size_t i = from; i < to; ++i) {
                for (std::size_t j = i + 1; j < to; ++j) {
                    if (_testsLeft-- == 0) {
                        return true;
                    }
                    if (crossHere(entries[i].edge, entries[j].edge, entries[from]) &&
                        ++crossings > _limit) {
                        return true;
                    }
                }
            }
            from = to;
        }
        return false;
    }

  private:
    std::int32_t cellOf(double v) const { return static_cast<std::int32_t>(std::floor(v / _cell)); }

    // Every cell the edge passes, column by column (a grid unit of slack each way).
    bool addCells(std::uint32_t index, std::vector<CellEntry>& entries) {
        const GridEdge& e = _edges[index];
        const double ax = static_cast<double>(e.a.X), ay = static_cast<double>(e.a.Y);
        const double bx = static_cast<double>(e.b.X), by = static_cast<double>(e.b.Y);
        const double x0 = std::min(ax, bx), x1 = std::max(ax, bx);
        for (std::int32_t cx = cellOf(x0 - 1), last = cellOf(x1 + 1); cx <= last; ++cx) {
            const double from = std::max(x0, static_cast<double>(cx) * _cell);
            const double to = std::min(x1, static_cast<double>(cx + 1) * _cell);
            auto yAt = [&](double x) {
                return ax == bx ? ay : ay + (by - ay) * (x - ax) / (bx - ax);
            };
            const double ya = ax == bx ? std::min(ay, by) : std::min(yAt(from), yAt(to));
            const double yb = ax == bx ? std::max(ay, by) : std::max(yAt(from), yAt(to));
            const std::int32_t first = cellOf(ya - 1), end = cellOf(yb + 1);
            const auto count = static_cast<std::size_t>(end - first + 1);
            if (count > _cellsLeft) {
                return false;
            }
            _cellsLeft -= count;
            for (std::int32_t cy = first; cy <= end; ++cy) {
                entries.push_back({cx, cy, index});
            }
        }
        return true;
    }

    // A crossing is counted in the one cell that holds it.
    bool crossHere(std::uint32_t i, std::uint32_t j, const CellEntry& cell) const {
        const GridEdge& p = _edges[i];
        const GridEdge& q = _edges[j];
        if (!properlyCross(p, q)) {
            return false;
        }
        const double d1 = static_cast<double>(cross(q.a, q.b, p.a));
        const double d2 = static_cast<double>(cross(q.a, q.b, p.b));
        const double t = d1 / (d1 - d2);
        const double x = static_cast<double>(p.a.X) + t * static_cast<double>(p.b.X - p.a.X);
        const double y = static_cast<double>(p.a.Y) + t * static_cast<double>(p.b.Y - p.a.Y);
        return cellOf(x) == cell.cx && cellOf(y) == cell.cy;
    }

    std::vector<GridEdge> _edges;
    std::size_t _limit;
    double _cell;
    std::size_t _cellsLeft;
    std::size_t _testsLeft;
};

bool crossingsExceed(const Paths& paths, std::size_t limit) {
    return CrossingCounter(edgesOf(paths), limit).exceeds();
}

std::vector<Outline> normalizeGridPaths(const Paths& subjects, FillRule rule) {
    if (subjects.empty() || crossingsExceed(subjects, OUTLINE_MAX_CROSSINGS)) {
        return {};
    }
    Paths united;
    try {
        ClipperLib::Clipper clipper;
        clipper.AddPaths(subjects, ClipperLib::ptSubject, true);
        const ClipperLib::PolyFillType fill =
            rule == FillRule::evenOdd ? ClipperLib::pftEvenOdd : ClipperLib::pftNonZero;
        clipper.Execute(ClipperLib::ctUnion, united, fill, fill);
    } catch (const ClipperLib::clipperException&) {
        return {};
    }
    struct Piece {
        Path path;
        double area;
        Box box;
    };
    std::vector<Piece> outers;
    std::vector<Piece> holes;
    for (const Path& raw : united) {
        Path path = withoutCollinear(raw);
        if (path.size() < 3) {
            continue;
        }
        const double area = doubledArea(path);
        if (std::fabs(area) < SLIVER_DOUBLED_AREA) {
            continue;
        }
        Box box = boxOf(path);
        (area > 0 ? outers : holes).push_back({std::move(path), area, box});
    }
    if (outers.empty()) {
        return {};
    }
    std::vector<Outline> result(outers.size());
    for (std::size_t i = 0; i < outers.size(); ++i) {
        result[i].outer = loopFromGrid(outers[i].path, false);
    }
    // Built for an outer when a hole is first located in it.
    std::vector<std::unique_ptr<BandedLoop>> banded(outers.size());
    auto bandedOuter = [&](std::size_t i) -> const BandedLoop& {
        if (!banded[i]) {
            banded[i] = std::make_unique<BandedLoop>(outers[i].path);
        }
        return *banded[i];
    };
    for (const Piece& hole : holes) {
        std::size_t best = outers.size();
        for (std::size_t i = 0; i < outers.size(); ++i) {
            if (outers[i].box.holds(hole.box) &&
                (best == outers.size() || outers[i].area < outers[best].area) &&
                holeInside(hole.path, bandedOuter(i))) {
                best = i;
            }
        }
        if (best < outers.size()) {
            result[best].holes.push_back(loopFromGrid(hole.path, false));
        }
    }
    return result;
}

double distanceSquaredToLine(const IntPoint& p, const IntPoint& a, const IntPoint& b) {
    const double dx = static_cast<double>(b.X - a.X);
    const double dy = static_cast<double>(b.Y - a.Y);
    const double px = static_cast<double>(p.X - a.X);
    const double py = static_cast<double>(p.Y - a.Y);
    const double length2 = dx * dx + dy * dy;
    if (length2 == 0) {
        return px * px + py * py;
    }
    const double c = dx * py - dy * px;
    return c * c / length2;
}

// Removes, smallest first, every vertex nearer than epsilon to the line through
// its current neighbours; a closed path keeps at least 3 points.
Path simplifyClosed(const Path& path, double epsilon) {
    const std::size_t n = path.size();
    if (n <= 3) {
        return path;
    }
    std::vector<std::size_t> prev(n), next(n);
    std::vector<bool> removed(n, false);
    std::vector<unsigned> version(n, 0);
    for (std::size_t i = 0; i < n; ++i) {
        prev[i] = (i + n - 1) % n;
        next[i] = (i + 1) % n;
    }
    struct Entry {
        double distance2;
        std::size_t index;
        unsigned version;
        bool operator>(const Entry& o) const { return distance2 > o.distance2; }
    };
    std::priority_queue<Entry, std::vector<Entry>, std::greater<Entry>> queue;
    auto push = [&](std::size_t i) {
        queue.push({distanceSquaredToLine(path[i], path[prev[i]], path[next[i]]), i, version[i]});
    };
    for (std::size_t i = 0; i < n; ++i) {
        push(i);
    }
    const double limit = epsilon * epsilon;
    std::size_t left = n;
    while (!queue.empty() && left > 3) {
        const Entry top = queue.top();
        queue.pop();
        if (removed[top.index] || top.version != version[top.index]) {
            continue;
        }
        if (top.distance2 >= limit) {
            break;
        }
        removed[top.index] = true;
        --left;
        const std::size_t p = prev[top.index];
        const std::size_t q = next[top.index];
        next[p] = q;
        prev[q] = p;
        ++version[p];
        ++version[q];
        push(p);
        push(q);
    }
    Path out;
    out.reserve(left);
    for (std::size_t i = 0; i < n; ++i) {
        if (!removed[i]) {
            out.push_back(path[i]);
        }
    }
    return out;
}

}  // namespace

ShapesBounds computeShapesBounds(const std::vector<Outline>& outlines) {
    ShapesBounds b;
    bool any = false;
    auto take = [&](const Loop2& loop) {
        for (const Point2& p : loop) {
            if (!any) {
                b.minX = b.maxX = p.x;
                b.minY = b.maxY = p.y;
                any = true;
            }
            b.minX = std::min(b.minX, p.x);
            b.maxX = std::max(b.maxX, p.x);
            b.minY = std::min(b.minY, p.y);
            b.maxY = std::max(b.maxY, p.y);
        }
    };
    for (const Outline& o : outlines) {
        take(o.outer);
        for (const Loop2& h : o.holes) {
            take(h);
        }
    }
    b.width = b.maxX - b.minX;
    b.height = b.maxY - b.minY;
    return b;
}

std::size_t outlineVertexCount(const std::vector<Outline>& outlines) {
    std::size_t count = 0;
    for (const Outline& o : outlines) {
        count += o.outer.size();
        for (const Loop2& h : o.holes) {
            count += h.size();
        }
    }
    return count;
}

std::vector<Outline> normalizeOutlineLoops(const std::vector<Loop2>& loops, FillRule rule) {
    Paths subjects;
    for (const Loop2& loop : loops) {
        if (loop.size() < 3) {
            continue;
        }
        Path path = gridLoop(loop);
        if (path.size() >= 3) {
            subjects.push_back(std::move(path));
        }
    }
    return normalizeGridPaths(subjects, rule);
}

namespace {

// Outers counter-clockwise and holes clockwise, each simplified on its own.
Paths simplifiedPaths(const std::vector<Outline>& outlines, double epsilon) {
    Paths simplified;
    auto add = [&](const Loop2& loop, bool wantPositive) {
        Path path = gridLoop(loop);
        if (path.size() < 3) {
            return;
        }
        if ((doubledArea(path) > 0) != wantPositive) {
            std::reverse(path.begin(), path.end());
        }
        Path result = simplifyClosed(path, epsilon * OUTLINE_GRID_SCALE);
        if (result.size() >= 3) {
            simplified.push_back(std::move(result));
        }
    };
    for (const Outline& o : outlines) {
        add(o.outer, true);
        for (const Loop2& h : o.holes) {
            add(h, false);
        }
    }
    return simplified;
}

}  // namespace

bool outlineLoopsTooTangled(const std::vector<Loop2>& loops) {
    Paths paths;
    for (const Loop2& loop : loops) {
        paths.push_back(gridLoop(loop));
    }
    return crossingsExceed(paths, OUTLINE_MAX_CROSSINGS);
}

std::vector<Outline> simplifyOutlines(const std::vector<Outline>& outlines, double epsilon) {
    if (!(epsilon > 0)) {
        return outlines;
    }
    return normalizeGridPaths(simplifiedPaths(outlines, epsilon), FillRule::nonZero);
}

std::size_t simplifiedVertexCount(const std::vector<Outline>& outlines, double epsilon) {
    if (!(epsilon > 0)) {
        return outlineVertexCount(outlines);
    }
    std::size_t count = 0;
    for (const Path& path : simplifiedPaths(outlines, epsilon)) {
        count += path.size();
    }
    return count;
}

}  // namespace tevro
