// Where a tooltip goes: on the asked side of its trigger unless there is no
// room (then the other side, once), kept inside its bounds by a margin, away
// from the window buttons' area, with its arrow pointing at the trigger.
#pragma once

#include "app/panels/ScreenRect.h"

#include <optional>
#include <string>

namespace tevro {

enum class TooltipPlacement { Top, Bottom, Left, Right };

using TooltipRect = ScreenRect;

struct TooltipSize {
    double width = 0;
    double height = 0;
};

struct ScrollBounds {
    double left = 0;
    double top = 0;
    double right = 0;
    double bottom = 0;
};

struct TooltipPosition {
    double top = 0;
    double left = 0;
    TooltipPlacement placement = TooltipPlacement::Top;
    double arrowOffset = 0;
};

inline constexpr double TOOLTIP_MARGIN = 4;
inline constexpr double TOOLTIP_ARROW = 6;
inline constexpr double TOOLTIP_ARROW_END_GAP = 12;
// The window buttons' corner a tooltip keeps clear of where the platform puts them there.
inline constexpr TooltipRect WINDOW_BUTTON_AREA = {0, 0, 72, 48};

TooltipPosition computeTooltipPosition(const TooltipRect& trigger, const TooltipSize& tooltip,
                                       TooltipPlacement placement, double offset,
                                       double viewportWidth, double viewportHeight,
                                       const std::optional<TooltipRect>& avoid,
                                       const std::optional<ScrollBounds>& bounds);

const char* tooltipPlacementName(TooltipPlacement placement);

}  // namespace tevro
