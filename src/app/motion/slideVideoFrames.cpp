/*
 * Converts the stays and the transition from seconds to whole frames and adds them up, one
 * transition per slide. At 30 fps, a 2 s stay waiting for a 1500 ms motion takes 60 + 45 = 105
 * frames; with a 1 s transition the slide adds 135 to the total.
 */
#include "app/motion/slideVideoFrames.h"

#include <algorithm>
#include <cmath>

namespace tevro {

SlideFramePlan planSlideFrames(const std::vector<SlideRecord>& slides, double staySec,
                               double transitionSec, bool waitForMotion, double fps,
                               const std::function<double(int slideId)>& motionMs) {
    SlideFramePlan plan;
    plan.transitionFrames = std::max(1, static_cast<int>(std::lround(transitionSec * fps)));
    for (const SlideRecord& slide : slides) {
        const double stay = slide.staySec.value_or(staySec);
        int frames = static_cast<int>(std::lround(stay * fps));
        if (waitForMotion && motionMs) {
            const double ms = motionMs(slide.id);
            // The stay starts when the motion has ended; endless motion keeps the plain stay.
            if (std::isfinite(ms) && ms > 0)
                frames += static_cast<int>(std::ceil(ms / 1000 * fps));
        }
        // A stay that rounds to 0 still gets one frame, so no slide drops out of the recording.
        plan.stayFrames.push_back(std::max(1, frames));
        plan.totalFrames += plan.stayFrames.back() + plan.transitionFrames;
    }
    return plan;
}

}  // namespace tevro
