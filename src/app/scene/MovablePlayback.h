// Playing the motions of movable groups in the 3D view: start the groups'
// schedules, stop and reset them, pause and resume. The player keeps
// `isPlaying` and `isPaused` of the movable-group store current, and each call
// does nothing when there is nothing to stop, pause or resume.
#pragma once

#include <vector>

#include "core/records/MovableGroupRecord.h"

namespace tevro::scene {

class MovablePlayback {
  public:
    virtual ~MovablePlayback() = default;
    virtual void startMovablePlay(const std::vector<MovableGroupRecord>& groups) = 0;
    virtual void stopMovablePlay() = 0;
    virtual void pauseMovablePlay() = 0;
    virtual void resumeMovablePlay() = 0;
};

}  // namespace tevro::scene
