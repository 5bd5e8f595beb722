// Arbitrary bytes as an SVG file and as a stored path, sampled with the
// program's 24 points per curve: the import answers with clean outlines or ends
// with its one error, never crashes, hangs or reads outside the text. Clean
// outlines have finite points, outers counter-clockwise with clockwise holes,
// and the counts the result reports; the path an import stores reads back to
// the area of the unsimplified import, within what rounding its numbers and
// resampling its arcs can move. Not to as many outlines: pieces that touch at
// a point may part or join under a move of 5e-5, and the area stays.
#include "require.h"

#include "core/geometry/svgDocument.h"
#include "core/geometry/svgOutlineImport.h"
#include "core/geometry/svgPathData.h"

#include <algorithm>
#include <cmath>
#include <string_view>

namespace {

using namespace tevro;
using fuzz::require;

void requireClean(const std::vector<Outline>& outlines) {
    auto finite = [](const Loop2& loop) {
        require(loop.size() >= 3);
        for (const Point2& p : loop) {
            require(std::isfinite(p.x) && std::isfinite(p.y));
        }
    };
    for (const Outline& o : outlines) {
        finite(o.outer);
        require(doubledSignedArea(o.outer) > 0);
        for (const Loop2& hole : o.holes) {
            finite(hole);
            require(doubledSignedArea(hole) < 0);
        }
    }
}

double totalArea(const std::vector<Outline>& outlines) {
    double doubled = 0;
    for (const Outline& o : outlines) {
        doubled += doubledSignedArea(o.outer);
        for (const Loop2& hole : o.holes) {
            doubled += doubledSignedArea(hole);
        }
    }
    return doubled / 2;
}

double perimeter(const std::vector<Outline>& outlines) {
    double length = 0;
    auto add = [&](const Loop2& loop) {
        for (std::size_t i = 0; i < loop.size(); ++i) {
            const Point2& a = loop[i];
            const Point2& b = loop[(i + 1) % loop.size()];
            length += std::hypot(b.x - a.x, b.y - a.y);
        }
    };
    for (const Outline& o : outlines) {
        add(o.outer);
        for (const Loop2& hole : o.holes) {
            add(hole);
        }
    }
    return length;
}

// The area between an arc and its chords at `steps` points: an arc is convex,
// so the chords at 24 x 32 points hold both samplings' points and bound each.
double chordGap(const SvgSegment& arc, const Point2& from, int steps) {
    constexpr int FINE = 24 * 32;
    double doubled = 0;
    auto add = [&](const Point2& a, const Point2& b) { doubled += a.x * b.y - b.x * a.y; };
    Point2 previous = from;
    for (int i = 1; i <= FINE; ++i) {
        const Point2 p = segmentPoint(arc, from, static_cast<double>(i) / FINE);
        add(previous, p);
        previous = p;
    }
    for (int i = steps - 1; i >= 0; --i) {
        const Point2 p = segmentPoint(arc, from, static_cast<double>(i) / steps);
        add(previous, p);
        previous = p;
    }
    return std::fabs(doubled) / 2;
}

// How far the stored path's arcs, at 32 points, may sit from the import's at 24.
double arcResampling(std::string_view text) {
    double gap = 0;
    for (const SvgDrawnPath& path : readSvgDocument(text, 96).paths) {
        for (const SvgSubpath& subpath : path.subpaths) {
            Point2 from = subpath.start;
            for (const SvgSegment& s : subpath.segments) {
                if (s.kind == SvgSegmentKind::arc) {
                    gap += chordGap(s, from, 24) + chordGap(s, from, 32);
                }
                from = s.end;
            }
        }
    }
    return gap;
}

void requireSameArea(const std::vector<Outline>& stored, const SvgImportResult& result,
                     std::string_view text) {
    require(!stored.empty());
    // Points move by the stored text's four decimals and the union's grid of
    // 0.001; slivers under 0.001 square units are dropped.
    const double area = totalArea(result.outlines);
    const double slack = 0.01 * std::fabs(area) + 1e-3 * static_cast<double>(result.vertexCount) +
                         1e-3 * (perimeter(result.outlines) + perimeter(stored)) +
                         arcResampling(text);
    require(std::fabs(totalArea(stored) - area) <= slack);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const SvgImportResult result = importSvgPattern(text);
    if (result.ok) {
        require(!result.outlines.empty());
        requireClean(result.outlines);
        require(result.vertexCount == outlineVertexCount(result.outlines));
        require(!hasUnfixedDiagnostics(result.diagnostics));
        require(result.svgPath.has_value());
        const std::vector<Outline> stored = parseSvgPathOutlines(*result.svgPath);
        requireClean(stored);
        // The stored path keeps every point; only the import's own outlines
        // may have been simplified to its vertex cap.
        const bool simplified =
            std::any_of(result.diagnostics.begin(), result.diagnostics.end(),
                        [](const SvgImportDiagnostic& d) { return d.kind == "tooManyVertices"; });
        if (simplified) {
            SvgImportOptions whole;
            whole.maxVertices = 0;
            requireSameArea(stored, importSvgPattern(text, whole), text);
        } else {
            requireSameArea(stored, result, text);
        }
    } else {
        require(!result.diagnostics.empty() && !result.diagnostics.back().autoFixed);
    }
    // The same bytes as the stored path of a freeform part.
    requireClean(parseSvgPathOutlines(text));
    return 0;
}
