// Walking through the design at eye height: on or off, the eye height and
// whether the eye follows the surfaces below it. Not saved with anything.
#pragma once

#include <algorithm>

#include "core/base/Store.h"

namespace tevro {

inline constexpr double MIN_EYE_HEIGHT = 0.3;
inline constexpr double MAX_EYE_HEIGHT = 3;

struct WalkthroughEyeHeights {
    double child = 0.95;
    double kid = 1.25;
    double adult = 1.65;
};
inline constexpr WalkthroughEyeHeights WALKTHROUGH_EYE_HEIGHTS{};

struct WalkthroughState {
    bool active = false;
    double eyeHeight = WALKTHROUGH_EYE_HEIGHTS.adult;
    bool groundDetection = true;
};

class WalkthroughStore : public Store<WalkthroughState> {
  public:
    void enter() { setField(&WalkthroughState::active, true); }
    void exit() { setField(&WalkthroughState::active, false); }
    void toggle() { setField(&WalkthroughState::active, !state().active); }
    void setEyeHeight(double metres) {
        // A value that is no number keeps the height there was.
        if (!(metres == metres)) {
            return;
        }
        setField(&WalkthroughState::eyeHeight, std::clamp(metres, MIN_EYE_HEIGHT, MAX_EYE_HEIGHT));
    }
    void setGroundDetection(bool on) { setField(&WalkthroughState::groundDetection, on); }
};

}  // namespace tevro
