/*
 * Lists the codec choices for a size and frame rate in order of preference and returns the first
 * that is accepted. H.264 levels are filtered by arithmetic, crossed with the profiles, and
 * followed by VP9. The selection walks that list through a replaceable probe, which by default
 * tries to open the real encoder.
 */
#include "app/motion/videoCodec.h"

extern "C" {
#include <libavutil/log.h>
}

#include <cmath>

#include "app/motion/ffmpegVideoContext.h"

namespace tevro {

std::vector<H264Level> fittingH264Levels(int width, int height, double fps) {
    // H.264 counts whole 16×16 blocks, so edges round up: 1920×1080 gives 120 × 68 = 8160, within
    // the 8192 of L4.0. At 30 fps the rate is 244800 and fits 245760; at 60 fps it is 489600 and
    // no level is left.
    const long frameMacroblocks = ((width + 15) / 16) * static_cast<long>((height + 15) / 16);
    const double rate = static_cast<double>(frameMacroblocks) * fps;
    std::vector<H264Level> levels;
    for (const H264Level& level : H264_LEVELS)
        if (level.maxFrameMacroblocks >= frameMacroblocks &&
            static_cast<double>(level.maxMacroblocksPerSecond) >= rate)
            levels.push_back(level);
    return levels;
}

std::vector<VideoCodecChoice> videoCodecCandidates(bool preferMp4, int width, int height,
                                                   double fps) {
    std::vector<VideoCodecChoice> candidates;
    if (preferMp4) {
        const std::vector<H264Level> levels = fittingH264Levels(width, height, fps);
        // Profile is the outer loop: with L4.0 and L4.1 fitting, the order is avc1.640028,
        // avc1.640029, avc1.4D0028.
        for (const H264Profile& profile : H264_PROFILES)
            for (const H264Level& level : levels)
                candidates.push_back({std::string("avc1.") + profile.digits + level.digits, "mp4",
                                      "avc", profile.encoderName, level.idc});
    }
    // Added unconditionally, so the list is never empty.
    candidates.push_back({VP9_CODEC_STRING, "webm", "vp9", "", 0});
    return candidates;
}

bool probeVideoEncoder(const VideoCodecChoice& choice, int width, int height, int bitsPerSec,
                       double fps) {
    if (!findVideoEncoder(choice)) return false;
    // A refusal is an answer here, not a fault worth FFmpeg's log lines.
    const int logLevel = av_log_get_level();
    // The level is process-wide, hence saved before and put back after the attempt.
    av_log_set_level(AV_LOG_FATAL);
    bool opened = true;
    try {
        openVideoEncoder(choice, width, height, bitsPerSec, fps, true);
    } catch (const std::exception&) {
        opened = false;
    }
    av_log_set_level(logLevel);
    return opened;
}

std::optional<VideoCodecChoice> selectVideoCodec(bool preferMp4, int width, int height, double fps,
                                                 const VideoCodecProbe& probe) {
    for (const VideoCodecChoice& candidate : videoCodecCandidates(preferMp4, width, height, fps)) {
        bool supported = false;
        try {
            supported = probe(candidate, width, height, CODEC_PROBE_BITS_PER_SEC, fps);
        } catch (...) {
            supported = false;
        }
        if (supported) return candidate;
    }
    return std::nullopt;
}

bool videoRecordingAvailable() {
    return avcodec_find_encoder_by_name("libx264") || avcodec_find_encoder_by_name("libvpx-vp9");
}

}  // namespace tevro
