// Taking slides from the view and playing them back: capture of the camera
// and view options, folder visibility, and `SlideFlights::playSlide`, which
// applies a slide's options and flies the camera to it. A newer flight cancels
// the one still running (it settles as not arrived and its ending step does
// not run), so the camera has one writer.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/motion/SlideView.h"
#include "core/model/EditorStore.h"
#include "core/model/LayerStore.h"
#include "core/model/SlideStore.h"
#include "core/model/WalkthroughStore.h"
#include "core/motion/slideCamera.h"
#include "core/records/SlideRecord.h"

namespace tevro {

// The face an orthographic slide is locked to: its preset view, unless that
// is absent or "perspective".
std::optional<std::string> faceOf(const SlideCamera& camera);

// The current view as a slide camera, fields in their saved order.
SlideCamera captureSlideCamera(const SlideView& view, const EditorState& editor);

// None leaves the folders alone; otherwise exactly the listed folders show
// (an empty list hides all, the root too). Ids naming no folder are dropped,
// and a list naming none of the folders changes nothing. No undo step, not dirty.
void applyVisibleLayerIds(LayerStore& layers, const std::optional<std::vector<int>>& ids);

// Appends a slide of the current view; no sound, no message.
SlideRecord addSlideFromView(SlideStore& slides, const SlideView& view, const EditorState& editor,
                             const LayerStore& layers, const std::string& name);

// The slide's zoom and canvas-fitted extents on the orthographic camera, when
// that is the active one.
void applySlideOrthoFrustum(SlideView& view, const SlideCamera& camera);

void reenterWalkthroughForSlide(WalkthroughStore& walkthrough, const SlideRecord* slide);

// The strength whose field of view is exactly `fov`, if any.
std::optional<PerspectiveStrength> perspectiveStrengthOfFov(double fov);

class SlideFlights {
  public:
    SlideFlights(SlideView& view, EditorStore& editor, LayerStore& layers);
    SlideFlights(const SlideFlights&) = delete;
    SlideFlights& operator=(const SlideFlights&) = delete;
    ~SlideFlights();

    // `settled(true)` once the camera has arrived and the orthographic state is
    // applied; `settled(false)` when a newer flight took over first.
    void playSlide(const SlideRecord& slide, std::function<void(bool arrived)> settled = {},
                   double baseMs = SLIDE_TRANSITION_BASE_MS);
    bool flying() const { return static_cast<bool>(_settle); }

  private:
    void applyViewOptions(const SlideRecord& slide);
    void animateCameraToSlide(const SlideCamera& camera, double baseMs, bool switchingToOrtho,
                              std::function<void()> ended);
    void land(std::uint64_t flight, const SlideCamera& camera);
    void cancelRunning();

    SlideView& _view;
    EditorStore& _editor;
    LayerStore& _layers;
    std::uint64_t _flight = 0;
    std::function<void(bool)> _settle;
};

}  // namespace tevro
