// What the simulation panel asks of the 3D view: the point looked at, the
// selection, the playback of group motions and slides, sounds, and the view
// slides are taken from. The live one drives the scene controller; tests record.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/records/MovableGroupRecord.h"
#include "core/records/SlideRecord.h"

namespace tevro {

class SlideView;

class SimulationScene {
  public:
    virtual ~SimulationScene() = default;
    // The orbit target in metres.
    virtual Vec3 getCameraTarget() const = 0;
    // One object becomes the selection (none clears it); in movable mode the
    // group selection goes with it.
    virtual void selectObject(const std::optional<std::string>& id) = 0;
    virtual void playSfx(const std::string& name) = 0;
    virtual void startMovablePlay(const std::vector<MovableGroupRecord>& groups) = 0;
    virtual void startMovablePlayBySlide(int slideId) = 0;
    virtual void stopMovablePlay() = 0;
    virtual void pauseMovablePlay() = 0;
    virtual void resumeMovablePlay() = 0;
    virtual void clearMovablePlayHoldForSlide(int slideId) = 0;
    virtual void markMovableSlideManualEdit() = 0;
    // Flies the camera to the slide; `settled` once it has arrived (not when
    // a newer flight took over).
    virtual void playSlide(const SlideRecord& slide, std::function<void()> settled) = 0;
    // The view a new slide is taken from; none without a view.
    virtual const SlideView* slideView() const = 0;
};

}  // namespace tevro
