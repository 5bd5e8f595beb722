// The report's lines, with "不明" for what is not known.
#include "app/online/systemInfo.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <vector>

#include "core/base/numberFormat.h"

namespace tevro {
namespace {

constexpr const char* UNKNOWN = "不明";

// Missing and empty texts both count as not known. The "unknown" that SystemInfo starts with is
// ordinary text here and is printed as it stands.
std::string orUnknown(const std::optional<std::string>& value) {
    return value && !value->empty() ? *value : UNKNOWN;
}

// Only a missing number is reported as not known; a measured 0 is printed as a number.
template <typename Number>
std::string numberOrUnknown(const std::optional<Number>& value) {
    return value ? plainNumber(static_cast<double>(*value)) : UNKNOWN;
}

}  // namespace

// Compares a lower-case copy, so "LLVMpipe (LLVM)" matches "llvmpipe" anywhere in the text. An
// empty text is not taken for a software renderer.
bool isSoftwareRendererText(const std::string& renderer) {
    std::string lower = renderer;
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    constexpr std::array<const char*, 4> markers = {"swiftshader", "software", "llvmpipe", "basic render"};
    return !lower.empty() && std::any_of(markers.begin(), markers.end(), [&](const char* marker) {
        return lower.find(marker) != std::string::npos;
    });
}

std::string graphicsQualityLabel(GraphicsQuality quality, int manualPixelRatioStep) {
    if (quality == GraphicsQuality::Auto) {
        return "auto";
    }
    // The sign is tested before the cast to std::size_t below, where -1 would become a huge index.
    // A step of -1 gives "manual (?)".
    const bool known = manualPixelRatioStep >= 0 &&
                       manualPixelRatioStep < static_cast<int>(PIXEL_RATIO_STEPS.size());
    return "manual (" +
           (known ? plainNumber(PIXEL_RATIO_STEPS[static_cast<std::size_t>(manualPixelRatioStep)]) : "?") + ")";
}

// 1536 gives 1536 / 1024 = 1.5, so "1.5 GB (1536 MB)".
std::string memoryText(std::int64_t mebibytes) {
    return formatFixed(static_cast<double>(mebibytes) / 1024.0, 1) + " GB (" + std::to_string(mebibytes) +
           " MB)";
}

std::string plainNumber(double value) {
    return formatGeneral(value, 6);
}

std::string formatSystemInfoText(const SystemInfo& info) {
    std::vector<std::string> lines = {
        "--- Tevrona V4 システム情報 ---",
        "アプリバージョン: " + orUnknown(info.appVersion),
        "OS: " + orUnknown(info.osName),
        "GPU: " + orUnknown(info.gpu.renderer),
        "GPU ベンダー: " + orUnknown(info.gpu.vendor),
        "WebGL: " + orUnknown(info.gpu.webglVersion),
    };
    // This line belongs directly under the GPU lines, which is why the list is built in two parts.
    if (info.gpu.isSoftwareRenderer) {
        lines.push_back("※ GPU が使われていません (ソフトウェア描画)");
    }
    lines.insert(lines.end(), {
        "描画品質: " + orUnknown(info.graphicsQuality),
        "描画解像度: " + numberOrUnknown(info.currentPixelRatio),
        "画面の拡大率: " + plainNumber(info.devicePixelRatio),
        "画面解像度: " + info.screen,
        "FPS: " + numberOrUnknown(info.fps),
        "CPU: " + orUnknown(info.cpuBrand),
        "CPU コア数: " + numberOrUnknown(info.cpuCores),
        "メモリ: " + (info.totalMemoryMb ? memoryText(*info.totalMemoryMb) : std::string(UNKNOWN)),
        "言語: " + info.language,
        std::string(30, '-'),
    });
    std::string text;
    for (const std::string& line : lines) {
        // The line break goes before every line but the first, so the text has no trailing break.
        // This relies on the first line not being empty.
        text += (text.empty() ? "" : "\n") + line;
    }
    return text;
}

}  // namespace tevro
