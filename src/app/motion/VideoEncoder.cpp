/*
 * Takes finished frames on the caller's thread and turns them into a complete video file on a
 * worker thread. The constructor opens the codec, writes the file header and only then starts the
 * worker, which has the muxer to itself until finish() has joined it. addFrame() passes images
 * through a bounded queue; run() takes them out in order, has them converted to YUV 4:2:0, encoded
 * and written to a temporary file. One mutex guards the queue, the flags and the first error, and
 * one condition variable wakes both sides. A failure on the worker is kept and rethrown on the
 * caller's thread.
 */
#include "app/motion/VideoEncoder.h"

extern "C" {
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libswscale/swscale.h>
}

#include <QDir>
#include <QFile>
#include <QTemporaryFile>

#include <cmath>

#include "app/motion/ffmpegVideoContext.h"
#include "app/motion/videoRecordErrors.h"

namespace tevro {

// Computed from the index, not by adding durations, so rounding never builds up: at 30 fps frame 3
// is at 100000, while three durations of 33333 would give 99999.
long long videoFrameTimestampUs(int index, double fps) {
    return std::llround(index * 1000000.0 / fps);
}

long long videoFrameDurationUs(double fps) { return std::llround(1000000.0 / fps); }

// 1921 × 1081 becomes 1920 × 1080. A picture that is already even is returned as it is, sharing
// its pixels.
QImage cropToEvenSize(const QImage& picture) {
    const int width = evenVideoSize(picture.width());
    const int height = evenVideoSize(picture.height());
    if (width == picture.width() && height == picture.height()) return picture;
    return picture.copy(0, 0, width, height);
}

namespace {

// FFmpeg reports failure as a negative number, so zero and positive results pass;
// avformat_write_header, for one, may return 1 on success.
void check(int code, const char* what) {
    if (code < 0) throw VideoRecordError(std::string(what) + ": " + ffmpegErrorText(code));
}

// A unique, still empty file name in the directory.
QString reserveTempPath(const QString& directory, const std::string& extension) {
    const QString dir = directory.isEmpty() ? QDir::tempPath() : directory;
    QTemporaryFile file(dir + "/tevro-video-XXXXXX." + QString::fromStdString(extension));
    // The empty file must outlive this object: it keeps the name taken until FFmpeg opens it. From
    // here on removing it is up to the Muxer.
    file.setAutoRemove(false);
    if (!file.open()) throw VideoRecordError("cannot create a temporary file in " + dir.toStdString());
    return file.fileName();
}

}  // namespace

// The FFmpeg side: encoder, colour conversion and the file being written.
struct VideoEncoder::Muxer {
    // Set as soon as the file exists; when not empty, the destructor deletes that file.
    QString path;
    AVFormatContext* format = nullptr;
    AVStream* stream = nullptr;
    CodecContextPtr codec;
    SwsContext* scaler = nullptr;      // from BGRA (RGB32)
    SwsContext* rgbaScaler = nullptr;  // from RGBA, the view's read-back
    AVFrame* frame = nullptr;
    AVFrame* source = nullptr;  // padded: the converter reads past a row's end
    AVPacket* packet = nullptr;
    bool headerWritten = false;
    long long frameDurationUs = 0;

    // Also runs after open() stopped halfway, so any pointer may still be null, which these calls
    // accept. The file is closed before the context that holds its handle is freed, and deleted
    // last, when nothing has it open.
    ~Muxer() {
        sws_freeContext(scaler);
        sws_freeContext(rgbaScaler);
        av_frame_free(&frame);
        av_frame_free(&source);
        av_packet_free(&packet);
        if (format) {
            avio_closep(&format->pb);
            avformat_free_context(format);
        }
        if (!path.isEmpty()) QFile::remove(path);
    }

    void open(const VideoEncoderSettings& s) {
        path = reserveTempPath(s.tempDirectory, s.choice.container);
        // The explicit protocol keeps FFmpeg from reading a colon in the path, such as the one
        // after a drive letter, as the end of a protocol name.
        const QByteArray url = ("file:" + path).toUtf8();
        check(avformat_alloc_output_context2(&format, nullptr, s.choice.container.c_str(),
                                             url.constData()),
              "cannot create the muxer");
        // Some containers keep the codec's headers once for the whole stream, not in the packets.
        // The encoder has to know this when it is opened, so the muxer is created first.
        const bool globalHeader = format->oformat->flags & AVFMT_GLOBALHEADER;
        try {
            codec = openVideoEncoder(s.choice, s.width, s.height, s.bitsPerSec, s.fps, globalHeader);
        } catch (const std::exception& error) {
            throw VideoRecordError(error.what());
        }
        stream = avformat_new_stream(format, nullptr);
        if (!stream) throw VideoRecordError("cannot create the video track");
        // Only a wish: writing the header may replace the stream's time base, which is why send()
        // rescales every packet.
        stream->time_base = codec->time_base;
        stream->avg_frame_rate = codec->framerate;
        check(avcodec_parameters_from_context(stream->codecpar, codec.get()), "video track");
        check(avio_open(&format->pb, url.constData(), AVIO_FLAG_WRITE), "cannot open the file");
        AVDictionary* options = nullptr;
        // The movie box ahead of the media data.
        if (s.choice.isMp4()) av_dict_set(&options, "movflags", "+faststart", 0);
        const int written = avformat_write_header(format, &options);
        // Freed before the result is checked, since check() may throw.
        av_dict_free(&options);
        check(written, "cannot write the file header");
        headerWritten = true;

        scaler = openScaler(s, AV_PIX_FMT_BGRA);
        rgbaScaler = openScaler(s, AV_PIX_FMT_RGBA);
        frame = av_frame_alloc();
        source = av_frame_alloc();
        packet = av_packet_alloc();
        if (!frame || !source || !packet) throw VideoRecordError("out of memory");
        frame->format = AV_PIX_FMT_YUV420P;
        source->format = AV_PIX_FMT_BGRA;
        // The size and format must be set before the buffers are requested. The source buffer also
        // takes RGBA pixels, which need the same four bytes each.
        for (AVFrame* f : {frame, source}) {
            f->width = s.width;
            f->height = s.height;
            check(av_frame_get_buffer(f, 0), "frame buffer");
        }
        frameDurationUs = videoFrameDurationUs(s.fps);
    }

    // Both sizes are equal, so only the pixel format changes and nothing is stretched.
    static SwsContext* openScaler(const VideoEncoderSettings& s, AVPixelFormat from) {
        SwsContext* context = sws_getContext(s.width, s.height, from, s.width, s.height,
                                             AV_PIX_FMT_YUV420P, SWS_BILINEAR, nullptr, nullptr, nullptr);
        if (!context) throw VideoRecordError("cannot convert the frames to YUV");
        // Full-range RGB in, limited-range BT.709 out, as the stream is tagged.
        sws_setColorspaceDetails(context, sws_getCoefficients(SWS_CS_DEFAULT), 1,
                                 sws_getCoefficients(SWS_CS_ITU709), 0, 0, 1 << 16, 1 << 16);
        return context;
    }

    // One frame may yield no packet or several, so the encoder is drained until it asks for more
    // input (EAGAIN) or has been flushed (EOF). Draining fully also ensures that it accepts the
    // next frame. A null input starts the flush.
    void send(const AVFrame* input) {
        check(avcodec_send_frame(codec.get(), input), "encoding failed");
        for (;;) {
            const int received = avcodec_receive_packet(codec.get(), packet);
            if (received == AVERROR(EAGAIN) || received == AVERROR_EOF) return;
            check(received, "encoding failed");
            // Filled in before the rescale, which converts the duration together with the
            // timestamps.
            if (packet->duration == 0) packet->duration = frameDurationUs;
            packet->stream_index = stream->index;
            av_packet_rescale_ts(packet, codec->time_base, stream->time_base);
            const int written = av_interleaved_write_frame(format, packet);
            av_packet_unref(packet);
            check(written, "writing the video failed");
        }
    }

    // The image is 32-bit BGRA in memory (RGB32, ARGB32) or RGBA (RGBA8888, RGBX8888).
    void encode(const QImage& image, bool rgba, int index, double fps) {
        // The encoder may still hold the previous frame's buffer; this swaps in a fresh one in
        // that case, so the conversion below cannot overwrite a picture waiting to be encoded.
        check(av_frame_make_writable(frame), "frame buffer");
        // Copied row by row because the two row lengths in memory may differ; a row 1920 pixels
        // wide carries 7680 bytes of picture.
        av_image_copy_plane(source->data[0], source->linesize[0], image.constBits(),
                            static_cast<int>(image.bytesPerLine()), image.width() * 4,
                            image.height());
        sws_scale(rgba ? rgbaScaler : scaler, source->data, source->linesize, 0, image.height(), frame->data,
                  frame->linesize);
        frame->pts = videoFrameTimestampUs(index, fps);
        frame->pkt_duration = frameDurationUs;
        // A key frame is asked for the first frame only.
        frame->pict_type = index == 0 ? AV_PICTURE_TYPE_I : AV_PICTURE_TYPE_NONE;
        frame->key_frame = index == 0 ? 1 : 0;
        send(frame);
    }

    // The order matters: the flush still writes packets, the trailer completes the file, and
    // closing pushes out buffered bytes before the file is read. Deleting the file is left to the
    // destructor.
    QByteArray close() {
        send(nullptr);
        check(av_write_trailer(format), "cannot finish the file");
        avio_closep(&format->pb);
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) throw VideoRecordError("cannot read the finished file");
        QByteArray bytes = file.readAll();
        file.close();
        return bytes;
    }
};

VideoEncoder::VideoEncoder(VideoEncoderSettings settings) : _s(std::move(settings)) {
    // 4:2:0 stores one colour sample for each 2 × 2 block of pixels, hence the even sides.
    if (_s.width < 2 || _s.height < 2 || _s.width % 2 || _s.height % 2)
        throw VideoRecordError("the encoded size must be even and at least 2");
    // Owned by the member before open() is called, so if that throws, the Muxer's destructor still
    // cleans up. The thread starts last and there is none to join on failure.
    _muxer = std::make_unique<Muxer>();
    _muxer->open(_s);
    _worker = std::thread([this] { run(); });
}

VideoEncoder::~VideoEncoder() { stopWorker(); }

// Drops the queued frames, but waits for the one being encoded. After finish() the thread is
// already joined and this does no harm.
void VideoEncoder::stopWorker() {
    {
        std::lock_guard lock(_mutex);
        _stopping = true;
        _queue.clear();
    }
    _changed.notify_all();
    if (_worker.joinable()) _worker.join();
}

// The error is not cleared, so later calls throw it again.
void VideoEncoder::throwIfFailed() {
    std::lock_guard lock(_mutex);
    if (_error) std::rethrow_exception(_error);
}

void VideoEncoder::addFrame(const QImage& frame) {
    if (frame.width() != _s.width || frame.height() != _s.height)
        throw VideoRecordError("a frame of " + std::to_string(frame.width()) + " × " +
                               std::to_string(frame.height()) + " for a video of " +
                               std::to_string(_s.width) + " × " + std::to_string(_s.height));
    QImage converted = frame;  // to the converter's layout on the worker, off this thread
    std::unique_lock lock(_mutex);
    // With ENCODER_QUEUE_MAX frames waiting, the call sleeps until the worker takes one. An error
    // also ends the wait, because a failed worker will never make room.
    _changed.wait(lock, [this] {
        return _error || _stopping || static_cast<int>(_queue.size()) < ENCODER_QUEUE_MAX;
    });
    if (_error) std::rethrow_exception(_error);
    _queue.push_back(std::move(converted));
    ++_framesAdded;
    lock.unlock();
    _changed.notify_all();
}

// To be called once, after the last addFrame(): the muxer is gone afterwards. The worker first
// encodes what is queued, and the join makes it certain that nobody else uses the muxer when it is
// closed here.
QByteArray VideoEncoder::finish() {
    {
        std::lock_guard lock(_mutex);
        _closing = true;
    }
    _changed.notify_all();
    if (_worker.joinable()) _worker.join();
    throwIfFailed();
    QByteArray bytes;
    try {
        bytes = _muxer->close();
    } catch (...) {
        _muxer.reset();
        throw;
    }
    _muxer.reset();  // removes the temporary
    return bytes;
}

void VideoEncoder::fail(std::exception_ptr error) {
    {
        std::lock_guard lock(_mutex);
        // The first error wins. The caller may be asleep in addFrame(), so it is woken to rethrow
        // it.
        if (!_error) _error = error;
        _queue.clear();
    }
    _changed.notify_all();
}

void VideoEncoder::run() {
    for (;;) {
        QImage frame;
        {
            std::unique_lock lock(_mutex);
            _changed.wait(lock, [this] { return _stopping || _closing || !_queue.empty(); });
            // Closing alone does not end the loop: with three frames left, all three are encoded,
            // and the worker returns once the queue is empty.
            if (_stopping || _error || _queue.empty()) return;
            frame = std::move(_queue.front());
            _queue.pop_front();
        }
        // A place in the queue is free. Encoding runs without the lock, so the caller can fill it
        // meanwhile.
        _changed.notify_all();
        try {
            encodeOne(frame, _framesEncoded++);
        } catch (...) {
            fail(std::current_exception());
            return;
        }
    }
}

void VideoEncoder::encodeOne(const QImage& frame, int index) {
    if (_s.beforeEncode) _s.beforeEncode(index);
    const QImage::Format format = frame.format();
    // On little-endian machines these two formats lie in memory as B, G, R, A, which the BGRA
    // converter reads directly. Formats outside both groups cost an extra conversion to RGB32.
    const bool bgra = format == QImage::Format_RGB32 || format == QImage::Format_ARGB32;
    const bool rgba = format == QImage::Format_RGBA8888 || format == QImage::Format_RGBX8888;
    if (bgra || rgba) {
        _muxer->encode(frame, rgba, index, _s.fps);
    } else {
        _muxer->encode(frame.convertToFormat(QImage::Format_RGB32), false, index, _s.fps);
    }
}

}  // namespace tevro
