// Recording the 3D view into a video: the options both recorders share, the
// frame loop (render once, copy into the frame, encode; abort read at the start
// of each frame; the event loop served between frames) and the turntable.
#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace tevro {

namespace scene {
class SceneController;
}


enum class VideoFitMode { Contain, Cover };
enum class RecordingPhase { Recording, Finalizing };

// Set from anywhere (the dialog's Abort); read at the start of each frame.
using VideoAbortSignal = std::shared_ptr<std::atomic<bool>>;

struct VideoRecordCommon {
    double fps = 60;
    long bitsPerSec = 8000000;
    bool preferMp4 = true;
    std::optional<QSize> resolution;  // the view's own size when absent
    VideoFitMode fitMode = VideoFitMode::Contain;
    std::function<void(double)> onProgress;  // 0..1
    std::function<void(RecordingPhase)> onPhase;
    VideoAbortSignal signal;
    QString tempDirectory;  // the encoder's; the system's when empty
    // After each frame is rendered, before it is encoded (observers, tests).
    std::function<void(int frameIndex)> onFrameRendered;
};

struct TurntableRecordOptions : VideoRecordCommon {
    double durationSec = 6;
    bool reverse = false;
};

struct VideoRecordResult {
    QByteArray bytes;
    std::string mimeType;   // "video/mp4;codecs=avc1.640028"
    std::string extension;  // "mp4" or "webm"
    bool isMp4 = false;
    int frameCount = 0;
};

// Fills the frame white, then draws the whole source scaled to fit inside
// (contain) or to fill (cover), centred, with smooth scaling.
void drawFrameToCanvas(QImage& frame, const QImage& source, VideoFitMode fit);

// Throws Mp4RecordAbortedError, VideoRecordError with its message, or the
// encoder's error; the view is put back in every case.
VideoRecordResult recordTurntableVideo(scene::SceneController& scene,
                                       const TurntableRecordOptions& options);

// The turntable's camera offset from the centre for frame n of N.
struct TurntablePose {
    double x = 0, y = 0, z = 0;  // offset from the centre
    double upX = 0, upY = 1, upZ = 0;
};
struct TurntableStart {
    double radius = 0;
    double azimuth = 0;
    double height = 0;
};
TurntableStart turntableStart(double offsetX, double offsetY, double offsetZ);
TurntablePose turntablePose(const TurntableStart& start, int frame, int frames, bool reverse);
int turntableFrameCount(double durationSec, double fps);

}  // namespace tevro
