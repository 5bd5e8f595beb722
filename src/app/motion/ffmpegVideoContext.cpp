#include "app/motion/ffmpegVideoContext.h"

extern "C" {
#include <libavutil/log.h>
#include <libavutil/opt.h>
}

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <thread>

namespace tevro {

std::string ffmpegErrorText(int code) {
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof text);
    return text;
}

const AVCodec* findVideoEncoder(const VideoCodecChoice& choice) {
    // The encoders' statistics are no news worth the console.
    static const bool quiet = [] {
        if (av_log_get_level() > AV_LOG_ERROR) av_log_set_level(AV_LOG_ERROR);
        return true;
    }();
    (void)quiet;
    if (choice.muxerCodec == "avc") return avcodec_find_encoder_by_name("libx264");
    if (choice.muxerCodec == "vp9") return avcodec_find_encoder_by_name("libvpx-vp9");
    return nullptr;
}

namespace {

// Speed settings that keep encoding ahead of software rendering.
void setSpeedOptions(AVCodecContext* context, const VideoCodecChoice& choice) {
    if (choice.muxerCodec == "avc") {
        av_opt_set(context->priv_data, "preset", "veryfast", 0);
        // Each frame is encoded as it arrives, while the next renders: no
        // look-ahead backlog is left to encode after the last frame.
        av_opt_set(context->priv_data, "tune", "zerolatency", 0);
        av_opt_set(context->priv_data, "profile", choice.h264Profile.c_str(), 0);
        context->level = choice.h264Level;
    } else {
        av_opt_set(context->priv_data, "deadline", "realtime", 0);
        av_opt_set_int(context->priv_data, "cpu-used", 8, 0);
        av_opt_set_int(context->priv_data, "row-mt", 1, 0);
    }
}

}  // namespace

CodecContextPtr openVideoEncoder(const VideoCodecChoice& choice, int width, int height,
                                 long bitsPerSec, double fps, bool globalHeader) {
    const AVCodec* codec = findVideoEncoder(choice);
    if (!codec) throw std::runtime_error("no encoder for " + choice.codec);
    CodecContextPtr context(avcodec_alloc_context3(codec));
    if (!context) throw std::runtime_error("out of memory");
    AVCodecContext* c = context.get();
    c->width = width;
    c->height = height;
    c->pix_fmt = AV_PIX_FMT_YUV420P;
    c->time_base = AVRational{1, 1000000};
    c->framerate = av_d2q(fps, 1000);
    c->bit_rate = bitsPerSec;
    c->gop_size = std::max(1, static_cast<int>(std::lround(fps * 2)));
    c->color_primaries = AVCOL_PRI_BT709;
    c->color_trc = AVCOL_TRC_BT709;
    c->colorspace = AVCOL_SPC_BT709;
    c->color_range = AVCOL_RANGE_MPEG;
    // The machine is shared; a few threads keep up with the renderer.
    c->thread_count = static_cast<int>(std::clamp(std::thread::hardware_concurrency(), 1u, 4u));
    if (globalHeader) c->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    setSpeedOptions(c, choice);
    const int opened = avcodec_open2(c, codec, nullptr);
    if (opened < 0)
        throw std::runtime_error("cannot open " + choice.codec + ": " + ffmpegErrorText(opened));
    return context;
}

}  // namespace tevro
