// Reads an SVG file into the shapes it draws: every path and basic shape with
// its transforms applied, and whether it is filled. Only the file itself is
// read: references to other files are ignored, entities are never expanded, and
// size, nesting and reuse are capped so that a hostile file ends in a refusal.
#pragma once

#include "core/geometry/svgPathData.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tevro {

struct SvgDrawnPath {
    std::vector<SvgSubpath> subpaths;  // in the root's user units, y down
    bool filled = true;
};

struct SvgReadLimits {
    std::size_t maxBytes = 32u << 20;
    int maxDepth = 128;                 // element nesting, <use> included
    std::size_t maxElements = 100000;   // drawn elements, each <use> copy counted
    std::size_t maxSegments = 2000000;  // path segments of the whole drawing
};

enum class SvgReadError { none, parseFailed, tooLarge };

struct SvgReadResult {
    SvgReadError error = SvgReadError::none;
    std::vector<SvgDrawnPath> paths;
    std::optional<std::string> rootWidth;  // the root's width attribute as written
    std::optional<std::string> rootViewBox;
};

// `dpi` converts lengths written with absolute units (mm, in, ...) to user units.
SvgReadResult readSvgDocument(std::string_view text, double dpi, const SvgReadLimits& limits = {});

}  // namespace tevro
