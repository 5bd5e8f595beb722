// FFmpeg encoder contexts for the video export, shared by the codec probe and
// the encoder so both open the encoder the same way.
#pragma once

extern "C" {
#include <libavcodec/avcodec.h>
}

#include <memory>
#include <string>

#include "app/motion/videoCodec.h"

namespace tevro {

struct CodecContextDeleter {
    void operator()(AVCodecContext* context) const { avcodec_free_context(&context); }
};
using CodecContextPtr = std::unique_ptr<AVCodecContext, CodecContextDeleter>;

// The encoder of the choice: libx264 for H.264, libvpx-vp9 for VP9; null when
// this build has none.
const AVCodec* findVideoEncoder(const VideoCodecChoice& choice);

// An opened encoder in YUV 4:2:0, BT.709, time in microseconds. Throws
// std::runtime_error with FFmpeg's reason when it will not open.
CodecContextPtr openVideoEncoder(const VideoCodecChoice& choice, int width, int height,
                                 long bitsPerSec, double fps, bool globalHeader);

std::string ffmpegErrorText(int code);

}  // namespace tevro
