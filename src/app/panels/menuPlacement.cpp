// Floating-menu placement rules.
#include "app/panels/menuPlacement.h"

#include <algorithm>

namespace tevro {
namespace {

constexpr double M = MENU_VIEWPORT_MARGIN;

// Passing the right edge: aligned to the anchor's right edge, never closer than
// the margin to the left edge.
void keepRightEdgeIn(PanelRect& panel, const PanelRect& anchor, const PanelViewport& viewport) {
    // In a window 800 wide, a panel 200 wide at 650 would end at 850, past 796. With the anchor's
    // right edge at 700 it moves to 500.
    if (panel.right() > viewport.width - M) {
        panel.left = std::max(M, anchor.right() - panel.width);
    }
}

}  // namespace

double floatingPanelMinWidth(FloatingPanelKind kind) {
    return kind == FloatingPanelKind::ToolbarOverflowMenu ? 200 : 180;
}

PanelRect placeFloatingPanel(FloatingPanelKind kind, const PanelRect& anchor, double width,
                             double height, const PanelViewport& viewport) {
    // The width is raised to the minimum before any edge test, since the tests must use the width
    // the panel will really have. The height is not corrected for any kind here.
    PanelRect panel{anchor.left, anchor.bottom(), std::max(width, floatingPanelMinWidth(kind)),
                    height};
    switch (kind) {
        case FloatingPanelKind::MenuDropdown: keepRightEdgeIn(panel, anchor, viewport); break;
        case FloatingPanelKind::SubmenuPanel:
            // A submenu starts 4 px above its row and overlaps it by 2 px. Where the right side
            // lacks room it opens on the left with the same overlap: a row starting at 600 and a
            // panel 180 wide give left 422.
            panel.top = anchor.top - 4;
            panel.left = anchor.right() - 2;
            if (anchor.right() + panel.width > viewport.width - M) {
                panel.left = std::max(M, anchor.left - panel.width + 2);
            }
            break;
        case FloatingPanelKind::ToolbarOverflowMenu:
        case FloatingPanelKind::SplitButtonMenu:
            panel.top = anchor.bottom() + 2;
            keepRightEdgeIn(panel, anchor, viewport);
            break;
    }
    return panel;
}

PanelRect placeDropdownPanel(const PanelRect& anchor, double width, double height,
                             double minWidth, const PanelViewport& viewport) {
    PanelRect panel{anchor.left, anchor.bottom() + 2, std::max(width, minWidth), height};
    // Moves above only when the list fits there with the margin; otherwise it stays below, even
    // past the bottom. With a window 600 high, a trigger from 500 to 530 and a list 200 high, 732
    // passes 596, so the top becomes 298.
    if (panel.bottom() > viewport.height - M && anchor.top - height - 2 >= M) {
        panel.top = anchor.top - height - 2;
    }
    keepRightEdgeIn(panel, anchor, viewport);
    return panel;
}

PanelRect placeContextMenu(double x, double y, double width, double height, double minWidth,
                           const PanelViewport& viewport) {
    PanelRect panel{x, y, std::max(width, minWidth), height};
    // At x = 750, a menu 180 wide in a window 800 wide moves to 616. When the menu is larger than
    // the window, the margin at the left or top wins and the far side runs over.
    if (x + panel.width > viewport.width - M) {
        panel.left = std::max(M, viewport.width - panel.width - M);
    }
    if (y + height > viewport.height - M) {
        panel.top = std::max(M, viewport.height - height - M);
    }
    return panel;
}

}  // namespace tevro
