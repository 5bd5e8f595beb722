// One recording's frames: prepares the frame, codec and encoder from the view,
// then per frame reads the abort signal, reports progress, renders the view
// once, copies it into the frame and hands it to the encoder. The view is
// drawn into targets of its size in turn; each is read back, copied and
// handed on by the renderer's reader thread while the next ones are drawn.
#pragma once

#include <QImage>
#include <QSize>

#include <array>
#include <condition_variable>
#include <exception>
#include <memory>
#include <mutex>

#include "app/motion/VideoEncoder.h"
#include "app/motion/videoRecorder.h"
#include "app/render/RenderTarget.h"

namespace tevro {

namespace render {
class Renderer;
}

class VideoRecordSession {
  public:
    // Throws VideoRecordError with the preparation's failure text.
    VideoRecordSession(scene::SceneController& scene, const VideoRecordCommon& options,
                       int totalFrames);
    ~VideoRecordSession();
    VideoRecordSession(const VideoRecordSession&) = delete;
    VideoRecordSession& operator=(const VideoRecordSession&) = delete;

    // Throws Mp4RecordAbortedError or the encoder's error; reports progress.
    void startFrame(int index);
    // Renders, copies and encodes frame `index`, then serves the event loop.
    void makeFrame(int index);
    VideoRecordResult finish();

    QSize encodedSize() const { return _encodedSize; }

  private:
    QImage frameFrom(const QImage& view);
    render::Renderer* currentRenderer();
    render::RenderTarget& targetOf(std::size_t slot, const render::Renderer& renderer);
    void encodeRead(std::size_t target, const QImage& view);
    void waitForTarget(std::size_t target);
    void waitForReads();
    void throwIfReadFailed();

    scene::SceneController& _scene;
    const VideoRecordCommon& _options;
    int _totalFrames;
    QImage _canvas;  // the frame picture, before the odd pixel is dropped
    QSize _encodedSize;
    VideoCodecChoice _choice;
    std::unique_ptr<VideoEncoder> _encoder;
    // Frames are drawn into these in turn; one is drawn into again once its
    // read is done. The reads run on another thread, in order.
    static constexpr std::size_t TARGETS = 5;
    std::array<std::unique_ptr<render::RenderTarget>, TARGETS> _targets;
    std::mutex _readMutex;
    std::condition_variable _readDone;
    std::array<bool, TARGETS> _reading{};
    std::exception_ptr _readError;  // the first failure of a read or of handing it on
};

}  // namespace tevro
