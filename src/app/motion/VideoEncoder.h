// Encodes frames into an MP4 (H.264) or WebM (VP9) file on a worker thread and
// hands the whole file back as bytes. No widgets, no GL: frames are images of
// exactly the encoded size. The caller waits only while ENCODER_QUEUE_MAX
// frames are queued, so memory stays bounded and rendering overlaps encoding.
#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

#include <condition_variable>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

#include "app/motion/videoCodec.h"

namespace tevro {

inline constexpr int ENCODER_QUEUE_MAX = 8;

struct VideoEncoderSettings {
    VideoCodecChoice choice;
    int width = 0;   // even
    int height = 0;  // even
    double fps = 30;
    long bitsPerSec = 8000000;
    QString tempDirectory;  // where the file is built; the system's when empty
    // Called on the worker before each frame is encoded; what it throws
    // stands for an encoder error (tests inject failures here).
    std::function<void(int frameIndex)> beforeEncode;
};

long long videoFrameTimestampUs(int index, double fps);
// A size made even by dropping an odd last pixel.
inline int evenVideoSize(int pixels) { return pixels - pixels % 2; }
// The frame picture with an odd last column and row dropped, never rescaled.
QImage cropToEvenSize(const QImage& picture);
long long videoFrameDurationUs(double fps);

class VideoEncoder {
  public:
    // Throws VideoRecordError when the encoder or the file will not open.
    explicit VideoEncoder(VideoEncoderSettings settings);
    // Without finish: the worker stops and the file is removed.
    ~VideoEncoder();
    VideoEncoder(const VideoEncoder&) = delete;
    VideoEncoder& operator=(const VideoEncoder&) = delete;

    // Queues the next frame; waits while the queue is full. Throws the
    // encoder's kept error, or when the frame is not the encoded size.
    void addFrame(const QImage& frame);
    // Throws the encoder's kept error.
    void throwIfFailed();
    // Flushes, finalizes and returns the file; the temporary is removed.
    QByteArray finish();
    int framesAdded() const { return _framesAdded; }

  private:
    struct Muxer;
    void run();
    void encodeOne(const QImage& frame, int index);
    void stopWorker();
    void fail(std::exception_ptr error);

    VideoEncoderSettings _s;
    std::unique_ptr<Muxer> _muxer;
    std::thread _worker;
    std::mutex _mutex;
    std::condition_variable _changed;
    std::deque<QImage> _queue;
    bool _closing = false;   // no more frames; flush
    bool _stopping = false;  // drop everything
    bool _busy = false;      // the worker holds a frame
    std::exception_ptr _error;
    int _framesAdded = 0;
    int _framesEncoded = 0;
};

}  // namespace tevro
