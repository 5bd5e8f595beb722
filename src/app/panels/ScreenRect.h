// A rectangle in window pixels, as the placement rules of floating widgets
// (tooltips, menus) compute them without a screen.
#pragma once

namespace tevro {

struct ScreenRect {
    double left = 0;
    double top = 0;
    double width = 0;
    double height = 0;
    double right() const { return left + width; }
    double bottom() const { return top + height; }
    bool operator==(const ScreenRect&) const = default;
};

}  // namespace tevro
