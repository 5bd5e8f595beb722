// Arbitrary bytes as an SVG file and as a stored path, sampled with the
// program's 24 points per curve: the import answers with clean outlines or ends
// with its one error, never crashes, hangs or reads outside the text. Clean
// outlines have finite points, outers counter-clockwise with clockwise holes,
// and the counts the result reports; the path an import stores reads back to
// the area of the unsimplified import (nearly: its numbers are rounded and its
// arcs resampled). Not to as many outlines: pieces that touch at a point may
// part or join under a move of 5e-5, and the area stays.
#include "require.h"

#include "core/geometry/svgOutlineImport.h"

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

void requireSameArea(const std::vector<Outline>& stored, const SvgImportResult& result) {
    require(!stored.empty());
    // The stored text keeps four decimals: each point may move by 5e-5 each way.
    const double area = totalArea(result.outlines);
    const double slack = 0.01 * std::fabs(area) + 1e-3 * static_cast<double>(result.vertexCount);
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
        // were simplified to its vertex cap.
        SvgImportOptions whole;
        whole.maxVertices = 0;
        requireSameArea(stored, importSvgPattern(text, whole));
    } else {
        require(!result.diagnostics.empty() && !result.diagnostics.back().autoFixed);
    }
    // The same bytes as the stored path of a freeform part.
    requireClean(parseSvgPathOutlines(text));
    return 0;
}
