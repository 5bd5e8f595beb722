// The video codec of a recording: H.264 in MP4 at the first profile and level
// that hold the size and frame rate and whose encoder opens, else VP9 in WebM.
#pragma once

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace tevro {

struct H264Profile {
    const char* name;
    const char* digits;  // the first four hexadecimal digits after "avc1."
    const char* encoderName;  // the encoder's own profile name
};

inline constexpr std::array<H264Profile, 3> H264_PROFILES{{
    {"High", "6400", "high"},
    {"Main", "4D00", "main"},
    {"Baseline", "4200", "baseline"},
}};

struct H264Level {
    const char* name;
    const char* digits;
    int idc;  // level × 10, as the encoder takes it
    long maxMacroblocksPerSecond;
    long maxFrameMacroblocks;
};

// No level above 4.1 is tried.
inline constexpr std::array<H264Level, 4> H264_LEVELS{{
    {"L3.0", "1E", 30, 40500, 1620},
    {"L3.1", "1F", 31, 108000, 3600},
    {"L4.0", "28", 40, 245760, 8192},
    {"L4.1", "29", 41, 245760, 8192},
}};

inline constexpr const char* VP9_CODEC_STRING = "vp09.00.10.08";
inline constexpr int CODEC_PROBE_BITS_PER_SEC = 4000000;

struct VideoCodecChoice {
    std::string codec;      // "avc1.640028", "vp09.00.10.08"
    std::string container;  // "mp4" or "webm"
    std::string muxerCodec; // "avc" or "vp9"
    std::string h264Profile;  // the encoder's profile name; empty for VP9
    int h264Level = 0;        // level × 10; 0 for VP9

    bool isMp4() const { return container == "mp4"; }
    bool operator==(const VideoCodecChoice&) const = default;
};

std::vector<H264Level> fittingH264Levels(int width, int height, double fps);
std::vector<VideoCodecChoice> videoCodecCandidates(bool preferMp4, int width, int height,
                                                   double fps);

// Whether the candidate's encoder opens at this size, rate and bit rate.
using VideoCodecProbe = std::function<bool(const VideoCodecChoice&, int width, int height,
                                           int bitsPerSec, double fps)>;
bool probeVideoEncoder(const VideoCodecChoice& choice, int width, int height, int bitsPerSec,
                       double fps);

// The first candidate the probe accepts; none without one. A probe that
// throws counts as refusing.
std::optional<VideoCodecChoice> selectVideoCodec(bool preferMp4, int width, int height, double fps,
                                                 const VideoCodecProbe& probe = probeVideoEncoder);

// Recording is offered when this FFmpeg build has an H.264 or a VP9 encoder.
bool videoRecordingAvailable();

}  // namespace tevro
