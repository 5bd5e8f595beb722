// The video export dialog's settings without the widgets: the presets, the
// values set at each opening, the size in use, the format prediction and the
// slide length estimate.
#pragma once

#include <array>
#include <optional>
#include <string>

#include "app/motion/videoCodec.h"
#include "app/motion/videoRecorder.h"

namespace tevro {

inline constexpr std::array<int, 3> VIDEO_DURATION_PRESETS_S{3, 6, 10};
inline constexpr std::array<int, 2> VIDEO_FPS_OPTIONS{30, 60};
inline constexpr int VIDEO_CUSTOM_SIZE_MIN = 64;
inline constexpr int VIDEO_CUSTOM_SIZE_MAX = 1920;
inline constexpr int VIDEO_CUSTOM_DURATION_MIN = 1;
inline constexpr int VIDEO_CUSTOM_DURATION_MAX = 60;

struct VideoBitratePreset {
    const char* labelKey;
    int mbitPerSec;
};
inline constexpr std::array<VideoBitratePreset, 3> VIDEO_BITRATE_PRESETS{{
    {"export.mp4.bitrateLight", 4},
    {"export.mp4.bitrateNormal", 8},
    {"export.mp4.bitrateHigh", 16},
}};

struct VideoSizePreset {
    const char* id;
    const char* labelKey;
    int width;
    int height;
};
inline constexpr std::array<VideoSizePreset, 5> VIDEO_SIZE_PRESETS{{
    {"large", "export.mp4.sizeLarge", 1920, 1080},
    {"medium", "export.mp4.sizeMedium", 1280, 720},
    {"small", "export.mp4.sizeSmall", 640, 360},
    {"square", "export.mp4.sizeSquare", 720, 720},
    {"reels", "export.mp4.sizeReels", 720, 1280},
}};

enum class VideoSource { Turntable, Slides };
enum class PredictedVideoFormat { Unknown, Mp4, Webm };

struct Mp4ExportSettings {
    VideoSource source = VideoSource::Turntable;
    int staySec = 2;
    double transitionSec = 1;
    std::optional<bool> waitForMotionChoice;  // none until the user flips it
    bool customDuration = false;
    int presetDurationSec = 6;
    int customDurationSec = 15;
    int fps = 60;
    int mbitPerSec = 8;
    bool counterclockwise = false;
    std::string sizeId = "medium";  // "custom" for the custom size
    int customWidth = 1280;
    int customHeight = 720;
    VideoFitMode fit = VideoFitMode::Contain;

    int durationSec() const { return customDuration ? customDurationSec : presetDurationSec; }
    // The custom size in custom mode, else the preset's (1280 × 720 when unknown).
    std::pair<int, int> sizeInUse() const;
};

// The values set each time the dialog opens.
Mp4ExportSettings mp4ExportSettingsOnOpening(int slideCount);
// Typed values clamp to their range.
int clampCustomDuration(double typed);
int clampCustomSize(double typed);

// MP4 when the codec choice for the even size and rate is MP4, WebM for any
// other choice, unknown without one or below 2 pixels.
PredictedVideoFormat predictVideoFormat(int width, int height, double fps,
                                        const VideoCodecProbe& probe = probeVideoEncoder);

// "3 slides × 2s + 4.5s transitions ≈ 10.5s", or the motion text when waiting for motion.
std::string slideLengthEstimate(int slideCount, double staySec, double transitionSec,
                                bool waitForMotion);

}  // namespace tevro
