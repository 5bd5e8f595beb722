// The facts of the About dialog's system tab and the plain text a support
// request gets from its Copy button.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "core/base/prefs/SettingsStore.h"

namespace tevro {

struct GpuInfo {
    std::optional<std::string> renderer;
    std::optional<std::string> vendor;
    std::optional<std::string> webglVersion;  // the context's version text
    bool isSoftwareRenderer = false;
};

struct SystemInfo {
    std::string appVersion = "unknown";
    std::string osName = "unknown";
    GpuInfo gpu;
    double devicePixelRatio = 1;
    std::optional<double> currentPixelRatio;
    std::string graphicsQuality;
    std::optional<int> fps;
    std::optional<std::string> cpuBrand;
    std::optional<std::int64_t> cpuCores;
    std::optional<std::int64_t> totalMemoryMb;
    std::string screen;    // "1920 x 1080"
    std::string language;  // the system's language tag
};

// True for a renderer text naming a software rasteriser, in any case.
bool isSoftwareRendererText(const std::string& renderer);

// "auto", or "manual (1.25)" with the chosen pixel-ratio step ("?" outside the table).
std::string graphicsQualityLabel(GraphicsQuality quality, int manualPixelRatioStep);

// "16.0 GB (16384 MB)".
std::string memoryText(std::int64_t mebibytes);

// A ratio or a count as the report prints it ("1.25", "2").
std::string plainNumber(double value);

// The Japanese report, whatever the interface language.
std::string formatSystemInfoText(const SystemInfo& info);

}  // namespace tevro
