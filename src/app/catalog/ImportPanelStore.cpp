// The import panel's stored width and the form's derived texts.
#include "app/catalog/ImportPanelStore.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>

#include "core/base/LocalStorage.h"
#include "core/catalog/meshImporter.h"

namespace tevro {

namespace importpanel {

// Turns stored or typed text into values the import panel can use, and mesh data into short texts
// for its form. Unusable input gives a fallback instead of an error: the default width or a grey.
// Stored and dragged widths pass through the same clamp, so both obey the same limits. The
// trimming helper returns a view into its argument, so the caller's text must outlive the result.
std::string_view trimmed(std::string_view text) {
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) {
        text.remove_prefix(1);
    }
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) {
        text.remove_suffix(1);
    }
    return text;
}

std::string oneDecimal(double value) {
    char text[64];
    std::snprintf(text, sizeof text, "%.1f", value);
    return text;
}

}  // namespace importpanel

// The finite check comes first because neither the clamp nor the rounding gives a usable result
// for NaN. 900 becomes 720, and 400.6 becomes 401.
int clampImportPanelWidth(double width) {
    if (!std::isfinite(width)) {
        return IMPORT_PANEL_DEFAULT_WIDTH;
    }
    return static_cast<int>(std::lround(
        std::clamp(width, double(IMPORT_PANEL_MIN_WIDTH), double(IMPORT_PANEL_MAX_WIDTH))));
}

int readImportPanelWidth(const LocalStorage* storage) {
    if (!storage) {
        return IMPORT_PANEL_DEFAULT_WIDTH;
    }
    const std::optional<std::string> stored = storage->getItem(IMPORT_PANEL_WIDTH_KEY);
    const std::string_view text = stored ? importpanel::trimmed(*stored) : std::string_view();
    double width = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), width);
    // from_chars stops at the first character it cannot use, so the end is compared as well:
    // "480px" is refused rather than read as 480.
    if (text.empty() || error != std::errc{} || end != text.data() + text.size() ||
        !std::isfinite(width)) {
        return IMPORT_PANEL_DEFAULT_WIDTH;
    }
    return clampImportPanelWidth(width);
}

ColorRgb hexToColorRgb(std::string_view text) {
    text = importpanel::trimmed(text);
    const ColorRgb grey{0.7, 0.7, 0.7};
    if (text.size() != 7 || text[0] != '#' ||
        !std::all_of(text.begin() + 1, text.end(),
                     [](char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; })) {
        return grey;
    }
    // The digits were checked above, so parsing cannot fail. "#ff8000" gives 1.0, 128 / 255 ≈
    // 0.502 and 0.
    const auto channel = [text](int at) {
        int value = 0;
        std::from_chars(text.data() + at, text.data() + at + 2, value, 16);
        return value / 255.0;
    };
    return {channel(1), channel(3), channel(5)};
}

// Steps by 1024: 1023 gives "1023 B" and 1536 gives "1.5 KB".
std::string formatByteSize(double bytes) {
    if (bytes < 1024) {
        return std::to_string(static_cast<long long>(bytes)) + " B";
    }
    if (bytes < 1024.0 * 1024.0) {
        return importpanel::oneDecimal(bytes / 1024) + " KB";
    }
    return importpanel::oneDecimal(bytes / 1048576) + " MB";
}

TextureSummary textureSummaryOf(const DmeshData& mesh) {
    TextureSummary summary;
    if (!mesh.materials) {
        return summary;
    }
    summary.materialCount = static_cast<int>(mesh.materials->size());
    for (const PolygonMaterial& m : *mesh.materials) {
        // Counts uses, not distinct images: a texture shared by two materials adds twice to the
        // count and to the total. A map that is not a data URL adds nothing.
        for (const auto* map : {&m.baseColorTextureDataUrl, &m.normalMapDataUrl,
                                &m.metallicRoughnessMapDataUrl}) {
            if (*map && map->value().starts_with("data:")) {
                ++summary.textureCount;
                summary.totalBytes += static_cast<double>(map->value().size());
            }
        }
    }
    return summary;
}

// Only labels the numbers and converts nothing, so the mesh must already be in centimetres.
std::string meshSizeText(const DmeshData& mesh) {
    const Vec3 size = dmeshBoundsSize(mesh);
    return importpanel::oneDecimal(size.x) + " × " + importpanel::oneDecimal(size.y) + " × " +
           importpanel::oneDecimal(size.z) + " cm";
}

}  // namespace tevro
