// Recording the slide album: each slide's folders, projection and camera, the
// eased flight into every later slide and back to the first, and the motion
// each slide triggers stepped frame by frame. The view, its folders and the
// motion holds are put back afterwards, whatever ends the recording.
#pragma once

#include <vector>

#include "app/motion/videoRecorder.h"
#include "core/records/SlideRecord.h"

namespace tevro {

class EditorStore;
class LayerStore;

struct SlidesRecordOptions : VideoRecordCommon {
    std::vector<SlideRecord> slides;  // album order
    double staySec = 2;
    double transitionSec = 1;
    bool waitForMotion = false;
};

// The stores whose state the slides change: the orthographic flag and the folders.
struct SlideRecordStores {
    EditorStore& editor;
    LayerStore& layers;
};

// Throws Mp4RecordAbortedError, VideoRecordError with its message, or the
// encoder's error; the view is put back in every case.
VideoRecordResult recordSlidesVideo(scene::SceneController& scene, SlideRecordStores stores,
                                    const SlidesRecordOptions& options);

}  // namespace tevro
