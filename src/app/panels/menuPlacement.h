// Where a floating menu panel goes: its first position beside its anchor, then
// the correction that keeps it 4 px inside the window. Plain numbers, in window
// pixels, so the rules can be checked without a screen.
#pragma once

#include "app/panels/ScreenRect.h"

namespace tevro {

inline constexpr double MENU_VIEWPORT_MARGIN = 4;

using PanelRect = ScreenRect;

struct PanelViewport {
    double width = 0;
    double height = 0;
};

// The panels of the menu family and their rules; `size` is the measured panel.
enum class FloatingPanelKind { MenuDropdown, SubmenuPanel, ToolbarOverflowMenu, SplitButtonMenu };

double floatingPanelMinWidth(FloatingPanelKind kind);

// The panel's rectangle for an anchor (the button or row it opens from).
PanelRect placeFloatingPanel(FloatingPanelKind kind, const PanelRect& anchor, double width,
                             double height, const PanelViewport& viewport);

// A drop-down list under its trigger, above it when it would pass the bottom and fits there.
PanelRect placeDropdownPanel(const PanelRect& anchor, double width, double height,
                             double minWidth, const PanelViewport& viewport);

// A menu at the pointer, shifted to stay inside the window.
PanelRect placeContextMenu(double x, double y, double width, double height, double minWidth,
                           const PanelViewport& viewport);

}  // namespace tevro
