// Reads a finished video back with FFmpeg's demuxer and decoder, as a player
// would: the stream, codec, size, frame count, key frames and durations.
#pragma once

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libswscale/swscale.h>
}

#include <QByteArray>
#include <QFile>
#include <QImage>
#include <QString>

#include <string>
#include <vector>

namespace tevro::test {

// What readVideo found. If the file does not open or has no video stream, everything keeps its
// default and opened stays false. dtsSec gets one entry for each packet and cornerLuma one for
// each decoded frame, so their lengths can differ when decoding fails.
struct VideoFacts {
    bool opened = false;
    std::string codecName;
    int profile = FF_PROFILE_UNKNOWN;
    int width = 0;
    int height = 0;
    int packets = 0;
    int decodedFrames = 0;
    bool firstIsKey = false;
    // Key packets after the first one, which is reported by firstIsKey and not counted here.
    int laterKeys = 0;
    std::vector<double> dtsSec;  // decode order
    double frameRate = 0;
    AVColorSpace colorSpace = AVCOL_SPC_UNSPECIFIED;
    QImage firstFrame;  // RGB32
    std::vector<int> cornerLuma;  // of each decoded frame at (4, 4), in display order
};

// Converts a decoded frame to RGB at its own size. AV_PIX_FMT_BGRA is the byte order that
// Format_RGB32 has in memory on a little-endian machine.
inline QImage toImage(const AVFrame* frame) {
    // Rows padded: the converter writes past a row's end.
    QImage image((frame->width + 63) / 64 * 64, frame->height, QImage::Format_RGB32);
    SwsContext* scaler = sws_getContext(frame->width, frame->height,
                                        static_cast<AVPixelFormat>(frame->format), frame->width,
                                        frame->height, AV_PIX_FMT_BGRA, SWS_POINT, nullptr,
                                        nullptr, nullptr);
    uint8_t* target[1] = {image.bits()};
    const int stride[1] = {static_cast<int>(image.bytesPerLine())};
    sws_scale(scaler, frame->data, frame->linesize, 0, frame->height, target, stride);
    sws_freeContext(scaler);
    // Cuts the padding off again: a frame 1000 wide was converted in rows of 1024.
    return image.copy(0, 0, frame->width, frame->height);
}

// Takes the stream's facts from the container, then sends each video packet to the decoder and
// collects the frames that come out, and flushes at the end. The caller gets plain copies; all
// FFmpeg objects are freed here.
inline VideoFacts readVideo(const QString& path) {
    VideoFacts facts;
    AVFormatContext* format = nullptr;
    // On failure avformat_open_input frees the context itself, so there is nothing to close.
    if (avformat_open_input(&format, path.toUtf8().constData(), nullptr, nullptr) < 0) return facts;
    avformat_find_stream_info(format, nullptr);
    const int index = av_find_best_stream(format, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    if (index < 0) {
        avformat_close_input(&format);
        return facts;
    }
    facts.opened = true;
    AVStream* stream = format->streams[index];
    const AVCodecParameters* parameters = stream->codecpar;
    facts.codecName = avcodec_get_name(parameters->codec_id);
    facts.profile = parameters->profile;
    facts.width = parameters->width;
    facts.height = parameters->height;
    facts.colorSpace = parameters->color_space;
    facts.frameRate = av_q2d(stream->r_frame_rate);
    const AVCodec* decoderCodec = avcodec_find_decoder(parameters->codec_id);
    AVCodecContext* decoder = avcodec_alloc_context3(decoderCodec);
    avcodec_parameters_to_context(decoder, parameters);
    avcodec_open2(decoder, decoderCodec, nullptr);
    AVPacket* packet = av_packet_alloc();
    AVFrame* frame = av_frame_alloc();
    // One packet can yield no frame or several, so frames are taken until the decoder has none
    // ready.
    auto drain = [&] {
        while (avcodec_receive_frame(decoder, frame) == 0) {
            if (facts.decodedFrames++ == 0) facts.firstFrame = toImage(frame);
            // Plane 0 holds the luma. The row offset uses linesize, which can be larger than the
            // width. This reads one byte a sample, so it expects 8-bit planar video of at least 5
            // × 5.
            facts.cornerLuma.push_back(frame->data[0][4 * frame->linesize[0] + 4]);
            av_frame_unref(frame);
        }
    };
    while (av_read_frame(format, packet) >= 0) {
        if (packet->stream_index == index) {
            const bool key = packet->flags & AV_PKT_FLAG_KEY;
            if (facts.packets == 0) facts.firstIsKey = key;
            else if (key) ++facts.laterKeys;
            ++facts.packets;
            // Timestamps count in units of the stream's time base; the product is in seconds.
            facts.dtsSec.push_back(static_cast<double>(packet->dts) * av_q2d(stream->time_base));
            avcodec_send_packet(decoder, packet);
            drain();
        }
        av_packet_unref(packet);
    }
    // A null packet tells the decoder that the input is over. Frames held back for reordering come
    // out only now, and without this step the last ones would be missing from the count.
    avcodec_send_packet(decoder, nullptr);
    drain();
    av_frame_free(&frame);
    av_packet_free(&packet);
    avcodec_free_context(&decoder);
    avformat_close_input(&format);
    return facts;
}

// An existing file of that name is replaced. QFile closes when the function returns, so the bytes
// are on disk before the caller opens the path.
inline QString writeVideo(const QString& dir, const QByteArray& bytes, const QString& name) {
    const QString path = dir + "/" + name;
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(bytes);
    return path;
}

// The top-level ISO boxes of an MP4 file, in order.
inline std::vector<std::string> topLevelBoxes(const QByteArray& bytes) {
    std::vector<std::string> boxes;
    qsizetype at = 0;
    // A box header takes 8 bytes, a big-endian size and a four-letter type; a shorter rest ends
    // the walk.
    while (at + 8 <= bytes.size()) {
        const auto* p = reinterpret_cast<const unsigned char*>(bytes.constData() + at);
        quint64 size = (quint64(p[0]) << 24) | (quint64(p[1]) << 16) | (quint64(p[2]) << 8) | p[3];
        boxes.emplace_back(bytes.constData() + at + 4, 4);
        // A size of 1 says that the real size follows the type as a 64-bit number.
        if (size == 1 && at + 16 <= bytes.size()) {
            size = 0;
            for (int i = 8; i < 16; ++i) size = (size << 8) | p[i];
        }
        // Sizes under 8 cannot cover the header. Among them is 0, a box that runs to the end of
        // the file; going on would never move forward. The box's name is already in the list.
        if (size < 8) break;
        at += static_cast<qsizetype>(size);
    }
    return boxes;
}

}  // namespace tevro::test
