// Outlines on an integer micrometre grid (Clipper works in integers), the
// sheet layout and its statistics, and the file names.
#include "core/motion/laserExporter.h"

#include "core/base/consoleLog.h"
#include "core/base/i18n/I18n.h"
#include "core/cutlist/CutListBase.h"
#include "core/cutlist/cutListPartMesh.h"
#include "core/cutlist/cutListStandardKey.h"

#include <polyclipping/clipper.hpp>

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>
#include <regex>
#include <stdexcept>

namespace tevro {

namespace {

using ClipperLib::cInt;
using ClipperLib::IntPoint;
using ClipperLib::Path;
using ClipperLib::Paths;

// Turns the stock pieces of a cut list into cutting drawings. laserTargets picks and numbers the
// pieces; for one of them layoutLaserShapes projects each part's mesh to a silhouette, grows it by
// the kerf and moves it to its place, and the SVG and DXF builders write the shapes. Union and
// offset run on integer grid points, and rings return to millimetres in classifyRings. Shapes,
// page size and overflow count share one sheetLayout, so they agree only when called with the same
// target and parameters.
constexpr double MICROMETRES_PER_METRE = 1e6;
// Clipper2's default arc tolerance, in grid units, for a given offset.
double defaultArcTolerance(double delta) {
    // The value caps how far the chords of a rounded corner may stray from the true arc. A kerf of
    // 0.15 mm is 150 grid units and gives 0.25 * log10(152), about 0.55 units.
    return 0.25 * std::log10(2 + std::abs(delta));
}

// Positive when c lies to the left of the line from a to b. Integer arithmetic makes zero an exact
// answer, both for collinear points and when two of the three coincide.
std::int64_t cross(const IntPoint& a, const IntPoint& b, const IntPoint& c) {
    return (b.X - a.X) * (c.Y - a.Y) - (b.Y - a.Y) * (c.X - a.X);
}

bool samePoint(const IntPoint& a, const IntPoint& b) {
    return a.X == b.X && a.Y == b.Y;
}

// Doubled shoelace area; positive for counter-clockwise rings.
double doubledArea(const Path& ring) {
    // Callers need only the sign. The square (0,0), (1,0), (1,1), (0,1) sums to 2, and to -2 when
    // walked the other way; an empty ring gives 0.
    double sum = 0;
    for (std::size_t i = 0; i < ring.size(); ++i) {
        const IntPoint& a = ring[i];
        const IntPoint& b = ring[(i + 1) % ring.size()];
        sum += double(a.X) * double(b.Y) - double(b.X) * double(a.Y);
    }
    return sum;
}

// Repeated points and exactly collinear points go; what stays is a ring of at
// least three points, or nothing.
Path cleanIntegerRing(const Path& ring) {
    Path out;
    for (const IntPoint& p : ring) {
        if (out.empty() || !samePoint(out.back(), p)) {
            out.push_back(p);
        }
    }
    // The ring closes implicitly, so a last point equal to the first would be a zero-length edge.
    if (out.size() > 1 && samePoint(out.front(), out.back())) {
        out.pop_back();
    }
    // Dropping points gives the remaining ones new neighbours, which may now be collinear or
    // equal, so passes repeat until one removes nothing. Each pass judges against the unchanged
    // ring: in (0,0), (5,0), (10,0), (10,10), (0,10) only (5,0) goes, and the second pass ends the
    // loop.
    while (out.size() >= 3) {
        Path kept;
        const std::size_t n = out.size();
        for (std::size_t i = 0; i < n; ++i) {
            if (cross(out[(i + n - 1) % n], out[i], out[(i + 1) % n]) != 0) {
                kept.push_back(out[i]);
            }
        }
        if (kept.size() == n) {
            break;
        }
        out = std::move(kept);
    }
    return out.size() >= 3 ? out : Path{};
}

LaserRing ringToMm(const Path& ring) {
    LaserRing out;
    out.reserve(ring.size());
    for (const IntPoint& p : ring) {
        out.push_back({double(p.X) / OUTLINE_UNITS_PER_MM, double(p.Y) / OUTLINE_UNITS_PER_MM});
    }
    return out;
}

// Positive rings start outlines; every hole goes to the first outline.
std::vector<PartOutline> classifyRings(const Paths& rings) {
    std::vector<PartOutline> outlines;
    std::vector<LaserRing> holes;
    for (const Path& raw : rings) {
        // Cleaning comes before the area test, so a ring that collapses to a line is skipped here
        // and never starts an outline.
        const Path ring = cleanIntegerRing(raw);
        if (ring.empty()) {
            continue;
        }
        // Clipper returns outers and holes in one flat list, and the direction of a ring is what
        // tells them apart.
        const double area = doubledArea(ring);
        if (area > 0) {
            outlines.push_back({ringToMm(ring), {}});
        } else if (area < 0) {
            holes.push_back(ringToMm(ring));
        }
    }
    // Holes wait until all rings are read, because one may come before the first outer ring.
    // Without any outer ring they are dropped.
    if (!outlines.empty()) {
        for (LaserRing& hole : holes) {
            outlines.front().holes.push_back(std::move(hole));
        }
    }
    return outlines;
}

// Appends the part's triangles as seen along the local y axis, all wound the same way, ready for
// the union.
void addTriangles(const MeshData& geometry, Paths& triangles) {
    const std::vector<float>& pos = geometry.positions;
    const auto project = [&pos](std::uint32_t v, IntPoint& out) {
        const double x = pos[3 * v];
        const double z = pos[3 * v + 2];
        // The height is not projected but is still checked, so a vertex with any broken coordinate
        // discards its whole triangle. llround has no meaningful result for infinity or NaN.
        if (!std::isfinite(x) || !std::isfinite(z) || !std::isfinite(double(pos[3 * v + 1]))) {
            return false;
        }
        // Page x is the negated local z and page y is local x, in micrometres: x = 0.3 m, z = 0.1
        // m becomes (-100000, 300000).
        out = IntPoint(cInt(std::llround(-z * MICROMETRES_PER_METRE)),
                       cInt(std::llround(x * MICROMETRES_PER_METRE)));
        return true;
    };
    for (std::size_t t = 0; t < geometry.triangleCount(); ++t) {
        std::array<std::uint32_t, 3> v{};
        if (!triangleAt(geometry, t, v)) {
            continue;
        }
        Path tri(3);
        if (!project(v[0], tri[0]) || !project(v[1], tri[1]) || !project(v[2], tri[2])) {
            continue;
        }
        const std::int64_t c = cross(tri[0], tri[1], tri[2]);
        // The cross product is an integer, so with a limit of 1 this drops just the triangles of
        // zero area, such as side faces seen edge-on.
        if (std::abs(double(c)) < MIN_TRIANGLE_CROSS) {
            continue;
        }
        // Upper and lower faces project with opposite windings. Left alone, +1 and -1 would cancel
        // under the non-zero fill rule and leave a gap where material is.
        if (c < 0) {
            std::swap(tri[1], tri[2]);
        }
        triangles.push_back(std::move(tri));
    }
}

}  // namespace

std::vector<PartOutline> extractPartOutlines(const BaseModel& part) {
    Paths triangles;
    {
        const std::unique_ptr<BaseModel> atOrigin = cutListModelAtOrigin(part);
        if (!atOrigin) {
            // layoutLaserShapes catches this and goes on with the other parts.
            throw std::runtime_error("the part's model cannot be built");
        }
        // The mesh is dropped at the end of this scope, whatever happens.
        const SceneObject mesh = cutListPartMesh(*atOrigin);
        addTriangles(mesh.geometry, triangles);
    }
    if (triangles.empty()) {
        return {};
    }
    Paths united;
    ClipperLib::Clipper clipper;
    clipper.AddPaths(triangles, ClipperLib::ptSubject, true);
    clipper.Execute(ClipperLib::ctUnion, united, ClipperLib::pftNonZero, ClipperLib::pftNonZero);
    return classifyRings(united);
}

namespace {

// Points that round to the same grid point as their predecessor are merged. The direction is then
// forced, because the offset grows positive rings and shrinks negative ones.
Path ringToGrid(const LaserRing& ring, bool wantPositive) {
    Path out;
    for (const LaserPoint& p : ring) {
        const IntPoint q(cInt(std::llround(p[0] * OUTLINE_UNITS_PER_MM)),
                         cInt(std::llround(p[1] * OUTLINE_UNITS_PER_MM)));
        if (out.empty() || !samePoint(out.back(), q)) {
            out.push_back(q);
        }
    }
    if ((doubledArea(out) > 0) != wantPositive) {
        std::reverse(out.begin(), out.end());
    }
    return out;
}

}  // namespace

std::vector<PartOutline> offsetOutlines(const std::vector<PartOutline>& outlines, double kerfMm) {
    // Without a kerf the outlines skip the trip through the grid and come back unchanged.
    if (kerfMm == 0) {
        return outlines;
    }
    Paths rings;
    for (const PartOutline& outline : outlines) {
        rings.push_back(ringToGrid(outline.outer, true));
        for (const LaserRing& hole : outline.holes) {
            rings.push_back(ringToGrid(hole, false));
        }
    }
    // A kerf of 0.15 mm becomes 150 units on every side, so an outline 100 mm wide ends up 100.3
    // mm wide.
    const double delta = kerfMm * OUTLINE_UNITS_PER_MM;
    ClipperLib::ClipperOffset offset(2.0, defaultArcTolerance(delta));
    offset.AddPaths(rings, ClipperLib::jtRound, ClipperLib::etClosedPolygon);
    Paths grown;
    offset.Execute(grown, delta);
    // Growing can close a small hole or join neighbouring outlines, so the rings are sorted into
    // outers and holes afresh.
    return classifyRings(grown);
}

std::vector<LaserTarget> laserTargets(const CutListDiagram::Items& items) {
    std::vector<LaserTarget> targets;
    for (const auto& item : items) {
        const auto* base = dynamic_cast<const CutListBase*>(item.get());
        if (!base || !base->HasParts() || !base->HasBaseObject()) {
            continue;
        }
        const ObjectRecord& record = base->BaseObject().record();
        if (isOneDimensionalStock(record)) {
            continue;
        }
        LaserTarget target;
        target.rawName = cutListDisplayName(record);
        // Metres become whole millimetres: 2.44 m gives 2440.
        target.svgWidthMm = int(std::lround(base->BaseLength() * 1000));
        target.svgHeightMm = int(std::lround(base->BaseWidth() * 1000));
        // The pointer is borrowed from the item, so the target is usable only while that object
        // lives.
        target.base = base;
        targets.push_back(std::move(target));
    }
    // Names are counted before any is numbered, since the first of a name must know whether
    // another follows. "Birch", "Oak", "Birch" become "Birch (1)", "Oak", "Birch (2)".
    std::map<std::string, int> totals;
    for (const LaserTarget& t : targets) {
        ++totals[t.rawName];
    }
    std::map<std::string, int> running;
    for (LaserTarget& t : targets) {
        t.serial = ++running[t.rawName];
        t.displayName = totals[t.rawName] >= 2
                            ? t.rawName + " (" + std::to_string(t.serial) + ")"
                            : t.rawName;
    }
    return targets;
}

namespace {

struct Box {
    double minX = 0, minY = 0, maxX = 0, maxY = 0;
};

// The part's z runs along page x and its x along page y, in line with the stock's length and
// width. A location z of 0.1 m and a size z of 0.4 m cover page x from 100 to 500 mm.
Box footprintOf(const CutListParts& part) {
    const Vec3& at = part.RelativeLocation();
    const Vec3 size = part.Size();
    return {at.z * 1000, at.x * 1000, (at.z + size.z) * 1000, (at.x + size.x) * 1000};
}

struct Shift {
    double x = 0, y = 0;
};

struct AxisLayout {
    double shift = 0;
    double extent = 0;
};

// Footprints that fit the usable extent start at the margin; the outline grows
// by the kerf past its footprint, so where the margin is narrower than the kerf
// they start at the kerf instead and the page widens to hold the far edge too.
// Footprints that do not fit are centred on the stock piece as they are.
AxisLayout axisLayout(double lo, double hi, double margin, double extent, double kerf) {
    if (hi - lo <= extent - 2 * margin) {
        const double edge = std::max(margin, kerf);
        // For lo 100, hi 400, margin 5 and extent 600 the shift is -95 and the page stays 600.
        // With margin 0, kerf 0.15 and a span of 600 the edge is 0.15 and the page becomes 600.3.
        return {edge - lo, std::max(extent, hi - lo + 2 * edge)};
    }
    // The first term comes to extent / 2. A span from 0 to 596 on a 600 sheet with margin 5
    // exceeds 590, so it shifts by 300 - 298 = 2 and starts inside the margin.
    return {(margin + (extent - margin)) / 2 - (lo + hi) / 2, extent};
}

struct SheetLayout {
    Shift shift;
    LaserSheetSize page;
};

// Nothing without parts.
std::optional<SheetLayout> sheetLayout(const LaserTarget& target,
                                       const LaserExportParams& params) {
    const auto& parts = target.base->PartsList();
    if (parts.empty()) {
        return std::nullopt;
    }
    // The bounds start from a real part, because a default box would pull them towards the origin.
    Box all = footprintOf(*parts.front());
    for (const auto& part : parts) {
        const Box b = footprintOf(*part);
        all = {std::min(all.minX, b.minX), std::min(all.minY, b.minY), std::max(all.maxX, b.maxX),
               std::max(all.maxY, b.maxY)};
    }
    const AxisLayout x =
        axisLayout(all.minX, all.maxX, params.marginMm, target.svgWidthMm, params.kerfMm);
    const AxisLayout y =
        axisLayout(all.minY, all.maxY, params.marginMm, target.svgHeightMm, params.kerfMm);
    // One shift serves the whole sheet, so the spacing between parts stays as it is in the cut
    // list.
    return SheetLayout{{x.shift, y.shift}, {x.extent, y.extent}};
}

LaserShape closedPolyline(const LaserRing& ring, double dx, double dy) {
    LaserShape shape;
    shape.closed = true;
    shape.points.reserve(ring.size());
    for (const LaserPoint& p : ring) {
        shape.points.push_back({p[0] + dx, p[1] + dy});
    }
    return shape;
}

}  // namespace

std::vector<LaserShape> layoutLaserShapes(const LaserTarget& target,
                                          const LaserExportParams& params) {
    if (!target.base) {
        return {};
    }
    const std::optional<SheetLayout> layout = sheetLayout(target, params);
    if (!layout) {
        return {};
    }
    const Shift* shift = &layout->shift;
    std::vector<LaserShape> shapes;
    for (const auto& part : target.base->PartsList()) {
        std::vector<PartOutline> outlines;
        try {
            // A part that fails is logged and left out while the rest are still drawn. Its
            // footprint has already counted in the layout, so the others do not move.
            outlines = extractPartOutlines(part->PartsObject());
        } catch (const std::exception& error) {
            consoleWarn("[laserExporter] extractPartOutlines failed for " + part->ID() + " " +
                        error.what());
            continue;
        }
        if (outlines.empty()) {
            continue;
        }
        const Vec3& at = part->RelativeLocation();
        const Vec3 size = part->Size();
        // The outline's own origin lands on the centre of the footprint: z 0.1 m, size 0.4 m and
        // shift -95 give 300 - 95 = 205 mm.
        const double cx = (at.z + size.z / 2) * 1000 + shift->x;
        const double cy = (at.x + size.x / 2) * 1000 + shift->y;
        for (const PartOutline& outline : offsetOutlines(outlines, params.kerfMm)) {
            shapes.push_back(closedPolyline(outline.outer, cx, cy));
            for (const LaserRing& hole : outline.holes) {
                shapes.push_back(closedPolyline(hole, cx, cy));
            }
        }
    }
    return shapes;
}

double laserCutLength(const std::vector<LaserShape>& shapes) {
    const auto dist = [](const LaserPoint& a, const LaserPoint& b) {
        return std::hypot(b[0] - a[0], b[1] - a[1]);
    };
    double total = 0;
    for (const LaserShape& s : shapes) {
        if (s.type == LaserShapeType::Line) {
            total += std::hypot(s.x2 - s.x1, s.y2 - s.y1);
            continue;
        }
        for (std::size_t i = 1; i < s.points.size(); ++i) {
            total += dist(s.points[i - 1], s.points[i]);
        }
        // The closing edge is not stored as a point and is added here: a 10 mm square sums to 30
        // in the loop and 40 with this edge.
        if (s.closed && s.points.size() >= 2) {
            total += dist(s.points.back(), s.points.front());
        }
    }
    return total;
}

LaserSheetStats laserSheetStats(const LaserTarget& target, const LaserExportParams& params) {
    LaserSheetStats stats;
    if (!target.base) {
        return stats;
    }
    stats.partCount = int(target.base->PartsList().size());
    // The length is measured on the kerf-grown outlines, while partCount also includes parts that
    // gave no outline.
    stats.totalCutLengthMm = std::llround(laserCutLength(layoutLaserShapes(target, params)));
    const std::optional<SheetLayout> layout = sheetLayout(target, params);
    if (!layout) {
        return stats;
    }
    const Shift* shift = &layout->shift;
    // The tolerance absorbs rounding in the shift, so a part placed exactly on the margin does not
    // count as overflowing.
    const double lo = params.marginMm - LASER_OVERFLOW_TOLERANCE_MM;
    const double hiX = layout->page.widthMm - params.marginMm + LASER_OVERFLOW_TOLERANCE_MM;
    const double hiY = layout->page.heightMm - params.marginMm + LASER_OVERFLOW_TOLERANCE_MM;
    for (const auto& part : target.base->PartsList()) {
        // The ungrown footprint is tested, each part on its own. One spanning 2 to 598 on a 600
        // page with margin 5 counts, since 2 is below 5.
        const Box b = footprintOf(*part);
        if (b.minX + shift->x < lo || b.minY + shift->y < lo || b.maxX + shift->x > hiX ||
            b.maxY + shift->y > hiY) {
            ++stats.overflowCount;
        }
    }
    stats.hasOverflow = stats.overflowCount > 0;
    return stats;
}

LaserSheetSize laserPageSize(const LaserTarget& target, const LaserExportParams& params) {
    const LaserSheetSize sheet{double(target.svgWidthMm), double(target.svgHeightMm)};
    if (!target.base) {
        return sheet;
    }
    const std::optional<SheetLayout> layout = sheetLayout(target, params);
    // A piece without parts has no layout and falls back to the plain stock size.
    return layout ? layout->page : sheet;
}

std::string buildSheetSvg(const LaserTarget& target, const LaserExportParams& params,
                          LaserSvgMode mode) {
    const bool preview = mode == LaserSvgMode::Preview;
    return buildLaserSvg(layoutLaserShapes(target, params), laserPageSize(target, params),
                         {preview ? LASER_PREVIEW_STROKE_WIDTH : LASER_FILE_STROKE_WIDTH, preview});
}

std::string buildSheetDxf(const LaserTarget& target, const LaserExportParams& params) {
    return buildLaserDxf(layoutLaserShapes(target, params));
}

std::string sanitizeLaserName(const std::string& name) {
    std::string out = name;
    for (char& c : out) {
        if (std::string_view("\\/:*?\"<>|").find(c) != std::string_view::npos) {
            c = '_';
        }
    }
    // Trimming follows the replacement and affects the ends only: " a/b " becomes "a_b". A name of
    // blanks ends up empty, which laserFileBaseName relies on for its fallbacks.
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
    while (!out.empty() && blank(out.back())) {
        out.pop_back();
    }
    std::size_t start = 0;
    while (start < out.size() && blank(out[start])) {
        ++start;
    }
    return out.substr(start);
}

std::string laserFileBaseName(const std::string& drawingTitle, const LaserTarget& target) {
    std::string title = sanitizeLaserName(drawingTitle);
    if (title.empty()) {
        title = t("common.untitled");
    }
    const std::string fallback = t("objects.defaultMaterial");
    std::string materialPart = sanitizeLaserName(target.rawName.empty() ? fallback : target.rawName);
    // A raw name of blanks passes the empty test above and is empty only once sanitized, hence the
    // second check.
    if (materialPart.empty()) {
        materialPart = fallback;
    }
    static const std::regex serialAtEnd(R"(\(\d+\)$)");
    std::string out = title + "_" + materialPart;
    // A display name of "Birch (2)" under the title "Desk" gives "Desk_Birch_2", built from the
    // raw name and the serial.
    if (std::regex_search(target.displayName, serialAtEnd)) {
        out += "_" + std::to_string(target.serial);
    }
    return out;
}

}  // namespace tevro
