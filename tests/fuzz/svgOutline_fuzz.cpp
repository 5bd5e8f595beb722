// Arbitrary bytes as an SVG file and as a stored path: the import must answer
// with outlines or a diagnostic, never crash, hang or read outside the text.
#include "core/geometry/svgOutlineImport.h"
#include "core/geometry/svgPathData.h"

#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const tevro::SvgImportResult result = tevro::importSvgPattern(text);
    if (result.ok && result.svgPath) {
        (void)tevro::parseSvgPathOutlines(*result.svgPath, 8);
    }
    (void)tevro::parseSvgPathOutlines(text, 4);
    return 0;
}
