/*
 * Turns the dialog's raw choices into usable values: a frame size, whole numbers within limits,
 * the expected container and a text for the total length. The functions keep no state between
 * calls. The format prediction goes through the same codec selection type the recorder's header
 * uses, with the sides made even first.
 */
#include "app/motion/mp4ExportSettings.h"

#include <algorithm>
#include <cmath>

#include "app/motion/VideoEncoder.h"
#include "core/base/i18n/I18n.h"

namespace tevro {

std::pair<int, int> Mp4ExportSettings::sizeInUse() const {
    // The custom pair is returned as stored; its limits are applied by clampCustomSize, not here.
    if (sizeId == "custom") return {customWidth, customHeight};
    for (const VideoSizePreset& preset : VIDEO_SIZE_PRESETS)
        if (sizeId == preset.id) return {preset.width, preset.height};
    return {1280, 720};
}

Mp4ExportSettings mp4ExportSettingsOnOpening(int slideCount) {
    Mp4ExportSettings settings;
    settings.source = slideCount > 0 ? VideoSource::Slides : VideoSource::Turntable;
    return settings;
}

namespace {
int clampWhole(double typed, int low, int high) {
    // Rounding NaN or infinity has no defined result, so both become the lower limit, positive
    // infinity included.
    if (!std::isfinite(typed)) return low;
    // Rounds before clamping: with the duration limits 1 to 60, 0.4 becomes 0 and then 1, and 7.5
    // becomes 8.
    return std::clamp(static_cast<int>(std::lround(typed)), low, high);
}
}  // namespace

int clampCustomDuration(double typed) {
    return clampWhole(typed, VIDEO_CUSTOM_DURATION_MIN, VIDEO_CUSTOM_DURATION_MAX);
}

int clampCustomSize(double typed) {
    return clampWhole(typed, VIDEO_CUSTOM_SIZE_MIN, VIDEO_CUSTOM_SIZE_MAX);
}

PredictedVideoFormat predictVideoFormat(int width, int height, double fps,
                                        const VideoCodecProbe& probe) {
    const int w = evenVideoSize(width);
    const int h = evenVideoSize(height);
    // A side below 2 has no even size to encode, so the probe is not asked.
    if (w < 2 || h < 2) return PredictedVideoFormat::Unknown;
    const auto choice = selectVideoCodec(true, w, h, fps, probe);
    if (!choice) return PredictedVideoFormat::Unknown;
    return choice->isMp4() ? PredictedVideoFormat::Mp4 : PredictedVideoFormat::Webm;
}

std::string slideLengthEstimate(int slideCount, double staySec, double transitionSec,
                                bool waitForMotion) {
    if (waitForMotion) return t("export.mp4.slideTotalWaitMotion");
    // One transition is counted per slide, the first included: 4 slides with 2 s stay and 1 s
    // transition give 4 + 8 = 12 s.
    const double transitions = slideCount * transitionSec;
    return t("export.mp4.slideTotalValue", {{"slideCount", slideCount},
                                            {"stay", staySec},
                                            {"transitionTotal", transitions},
                                            {"total", slideCount * staySec + transitions}});
}

}  // namespace tevro
