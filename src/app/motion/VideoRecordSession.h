// One recording's frames: prepares the frame, codec and encoder from the view,
// then per frame reads the abort signal, reports progress, renders the view
// once, copies it into the frame and hands it to the encoder. The view is
// drawn into targets of its size in turn and each is read back two frames
// later, so the read-back does not wait for the drawing just sent.
#pragma once

#include <QImage>
#include <QSize>

#include <array>
#include <deque>
#include <memory>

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
    render::RenderTarget& targetOf(int index, const render::Renderer& renderer);
    void encodeDrawnFrame();

    scene::SceneController& _scene;
    const VideoRecordCommon& _options;
    int _totalFrames;
    QImage _canvas;  // the frame picture, before the odd pixel is dropped
    QSize _encodedSize;
    VideoCodecChoice _choice;
    std::unique_ptr<VideoEncoder> _encoder;
    // Frames are drawn into these in turn; each is read back once the next
    // is drawn, so reading waits for no frame drawn after it.
    static constexpr int FRAMES_DRAWN_AHEAD = 2;
    std::array<std::unique_ptr<render::RenderTarget>, FRAMES_DRAWN_AHEAD + 1> _targets;
    std::deque<int> _drawnFrames;  // drawn, not yet read back, oldest first
};

}  // namespace tevro
