// The frame counts of a slide recording: each slide's stay (longer by its
// motion when asked to wait for it) and the transition into every slide,
// the closing flight back to the first slide included.
#pragma once

#include <functional>
#include <vector>

#include "core/records/SlideRecord.h"

namespace tevro {

struct SlideFramePlan {
    int transitionFrames = 1;     // per transition, at least 1 (a cut)
    std::vector<int> stayFrames;  // per slide, at least 1
    int totalFrames = 0;
};

// `motionMs` gives a slide's motion length: 0 without one, infinite when endless.
SlideFramePlan planSlideFrames(const std::vector<SlideRecord>& slides, double staySec,
                               double transitionSec, bool waitForMotion, double fps,
                               const std::function<double(int slideId)>& motionMs);

}  // namespace tevro
