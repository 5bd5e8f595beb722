// Flip once, place, clamp, step out of the avoid area, then aim the arrow.
#include "app/panels/computeTooltipPosition.h"

#include <algorithm>

namespace tevro {
namespace {

struct Placed {
    double left;
    double top;
};

// Gives the tooltip's top left corner on side p, centred on the trigger along the other axis, then
// pulled inside the bounds. The pull can move it off centre or over the trigger; the arrow is
// worked out later from the final corner.
Placed place(const TooltipRect& t, const TooltipSize& s, TooltipPlacement p, double offset,
             const ScrollBounds& b) {
    const double m = TOOLTIP_MARGIN;
    double left = 0, top = 0;
    switch (p) {
        case TooltipPlacement::Top:
            top = t.top - offset - s.height;
            left = t.left + t.width / 2 - s.width / 2;
            break;
        case TooltipPlacement::Bottom:
            top = t.bottom() + offset;
            left = t.left + t.width / 2 - s.width / 2;
            break;
        case TooltipPlacement::Left:
            left = t.left - offset - s.width;
            top = t.top + t.height / 2 - s.height / 2;
            break;
        case TooltipPlacement::Right:
            left = t.right() + offset;
            top = t.top + t.height / 2 - s.height / 2;
            break;
    }
    // The outer max wins when the tooltip is larger than the bounds, so its left and top edges
    // stay visible. With bounds 0..100 and width 120, the inner limit is -24 and the result is 4.
    left = std::max(b.left + m, std::min(left, b.right - s.width - m));
    top = std::max(b.top + m, std::min(top, b.bottom - s.height - m));
    return {left, top};
}

// The comparisons are strict, so rectangles that only share an edge do not overlap.
bool overlaps(const Placed& p, const TooltipSize& s, const TooltipRect& a) {
    return p.left < a.right() && a.left < p.left + s.width && p.top < a.bottom() &&
           a.top < p.top + s.height;
}

}  // namespace

TooltipPosition computeTooltipPosition(const TooltipRect& trigger, const TooltipSize& tooltip,
                                       TooltipPlacement placement, double offset,
                                       double viewportWidth, double viewportHeight,
                                       const std::optional<TooltipRect>& avoid,
                                       const std::optional<ScrollBounds>& bounds) {
    const ScrollBounds b = bounds.value_or(ScrollBounds{0, 0, viewportWidth, viewportHeight});
    const double m = TOOLTIP_MARGIN;
    TooltipPlacement side = placement;
    // Only the asked side is measured; the opposite one is taken without a check and left to the
    // clamp in place. A trigger at top 30 with offset 8 and height 28 gives -6, which is below the
    // margin of 4, so Top becomes Bottom.
    switch (placement) {
        case TooltipPlacement::Top:
            if (trigger.top - offset - tooltip.height < b.top + m)
                side = TooltipPlacement::Bottom;
            break;
        case TooltipPlacement::Bottom:
            if (trigger.bottom() + offset + tooltip.height > b.bottom - m)
                side = TooltipPlacement::Top;
            break;
        case TooltipPlacement::Left:
            if (trigger.left - offset - tooltip.width < b.left + m)
                side = TooltipPlacement::Right;
            break;
        case TooltipPlacement::Right:
            if (trigger.right() + offset + tooltip.width > b.right - m)
                side = TooltipPlacement::Left;
            break;
    }
    Placed at = place(trigger, tooltip, side, offset, b);

    // Tested after the clamp, because the clamp itself can push the tooltip into the avoid area.
    if (avoid && overlaps(at, tooltip, *avoid)) {
        bool moved = false;
        // Only Top and Left try their opposite side here; Bottom and Right go straight to the
        // shift below.
        if (side == TooltipPlacement::Top || side == TooltipPlacement::Left) {
            const TooltipPlacement other =
                side == TooltipPlacement::Top ? TooltipPlacement::Bottom : TooltipPlacement::Right;
            const Placed alt = place(trigger, tooltip, other, offset, b);
            if (!overlaps(alt, tooltip, *avoid)) {
                at = alt;
                side = other;
                moved = true;
            }
        }
        if (!moved) {
            // Takes the shorter way out, down or to the right, with down winning a tie. If the
            // area ends at right 72 and bottom 48, a tooltip at left 40, top 10 needs 42 down or
            // 36 right, so it moves to left 76. The far bound still limits the shift, and side
            // stays as it was.
            if (avoid->bottom() + m - at.top <= avoid->right() + m - at.left) {
                at.top = std::min(avoid->bottom() + m, b.bottom - tooltip.height - m);
            } else {
                at.left = std::min(avoid->right() + m, b.right - tooltip.width - m);
            }
        }
    }

    // TooltipPosition lists top before left, the reverse of Placed.
    TooltipPosition out{at.top, at.left, side, 0};
    const bool horizontal = side == TooltipPlacement::Top || side == TooltipPlacement::Bottom;
    const double along = horizontal ? tooltip.width : tooltip.height;
    // Measured from the tooltip's own edge, so the arrow still aims at the trigger's centre after
    // a clamp or a shift.
    const double aim = horizontal ? trigger.left + trigger.width / 2 - at.left
                                  : trigger.top + trigger.height / 2 - at.top;
    // Keeps the arrow off the corners: a width of 100 allows 12 to 88. Below a length of 24 the
    // outer max wins and the result is 12.
    out.arrowOffset = std::max(TOOLTIP_ARROW_END_GAP, std::min(aim, along - TOOLTIP_ARROW_END_GAP));
    return out;
}

const char* tooltipPlacementName(TooltipPlacement placement) {
    switch (placement) {
        case TooltipPlacement::Bottom:
            return "bottom";
        case TooltipPlacement::Left:
            return "left";
        case TooltipPlacement::Right:
            return "right";
        // Top leaves the switch to share the final return, which also covers a value outside the
        // enum.
        case TooltipPlacement::Top:
            break;
    }
    return "top";
}

}  // namespace tevro
