// Turns an SVG drawing into the clean outlines of an extruded "freeform" part:
// the filled shapes, repaired and reported on, their physical width when the
// file gives one, and the compact path text the part stores.
#pragma once

#include "core/geometry/outlineLoops.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tevro {

struct SvgImportDiagnostic {
    std::string kind;        // "emptyResult", "strokeOnly", "openPath", ...
    std::string messageKey;  // under "pattern.import."
    std::vector<std::pair<std::string, std::size_t>> params;  // the simplification counts
    bool autoFixed = false;                                   // warnings are fixed; errors are not

    // The message in the current interface language.
    std::string message() const;
};

struct SvgImportOptions {
    int curveSegments = 24;
    std::size_t maxVertices = 8000;  // 0: no limit
    double dpi = 96;
    std::optional<double> simplifyEpsilon;  // default 0.0005 x the bounds' diagonal
};

struct SvgImportResult {
    std::vector<Outline> outlines;  // y up
    ShapesBounds bounds;
    double aspectRatio = 1;
    std::vector<SvgImportDiagnostic> diagnostics;
    std::size_t vertexCount = 0;
    bool ok = false;
    std::optional<std::string> svgPath;
    std::optional<double> estimatedWidthMm;
};

// Sampled points the import accepts before it refuses a file as too large.
inline constexpr std::size_t SVG_IMPORT_MAX_POINTS = 4000000;
// Drawing units beyond which a coordinate counts as hostile rather than large.
inline constexpr double SVG_IMPORT_MAX_COORDINATE = 1e6;

SvgImportResult importSvgPattern(std::string_view svgText, const SvgImportOptions& options = {});

// True when any diagnostic is an error: the import cannot be confirmed.
bool hasUnfixedDiagnostics(const std::vector<SvgImportDiagnostic>& diagnostics);

// Millimetres per user unit from the root's width and viewBox; nullopt when the
// file gives no physical width.
std::optional<double> millimetresPerUserUnit(const std::optional<std::string>& width,
                                             const std::optional<std::string>& viewBox);

// The outlines of a stored path text (y up), as a fresh import finds them.
std::vector<Outline> parseSvgPathOutlines(std::string_view pathText, int curveSegments = 24);

}  // namespace tevro
