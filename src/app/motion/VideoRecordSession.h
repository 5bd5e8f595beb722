// One recording's frames: prepares the frame, codec and encoder from the view,
// then per frame reads the abort signal, reports progress, renders the view
// once, copies it into the frame and hands it to the encoder.
#pragma once

#include <QImage>
#include <QSize>

#include <memory>

#include "app/motion/VideoEncoder.h"
#include "app/motion/videoRecorder.h"

namespace tevro {

class VideoRecordSession {
  public:
    // Throws VideoRecordError with the preparation's failure text.
    VideoRecordSession(scene::SceneController& scene, const VideoRecordCommon& options,
                       int totalFrames);

    // Throws Mp4RecordAbortedError or the encoder's error; reports progress.
    void startFrame(int index);
    // Renders, copies and encodes frame `index`, then serves the event loop.
    void makeFrame(int index);
    VideoRecordResult finish();

    QSize encodedSize() const { return _encodedSize; }

  private:
    QImage frameFrom(const QImage& view);

    scene::SceneController& _scene;
    const VideoRecordCommon& _options;
    int _totalFrames;
    QImage _canvas;  // the frame picture, before the odd pixel is dropped
    QSize _encodedSize;
    VideoCodecChoice _choice;
    std::unique_ptr<VideoEncoder> _encoder;
};

}  // namespace tevro
