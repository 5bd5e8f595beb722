// Floating-menu placement corrections and the toolbar's overflow by priority.
#include <gtest/gtest.h>

#include "app/panels/menuPlacement.h"
#include "app/panels/toolbarOverflow.h"

namespace tevro {
namespace {

// Checks menu placement and toolbar overflow arithmetic on plain numbers, with no widget involved.
// Placement turns an anchor, a wanted size and a viewport into a rectangle. The overflow test
// measures its sections once and feeds each returned hidden set into the next call, so the rows of
// its table depend on their order.
TEST(MenuPlacement, Corrections) {
    const PanelViewport vp{1000, 700};
    using K = FloatingPanelKind;
    struct Case {
        const char* name;
        K kind;
        PanelRect anchor;
        double width;
        PanelRect expected;
    };
    // A panel may reach x = 996, 4 px inside the viewport. From x = 796 a 200 px drop-down ends
    // exactly there and stays; from 797 it would end at 997, so it aligns to the anchor's right
    // edge: 797 + 60 - 200 = 657. A submenu overlaps its anchor by 2 px: 100 + 200 - 2 = 298, or
    // 700 - 180 + 2 = 522 when flipped.
    const Case cases[] = {
        {"dropdown fits", K::MenuDropdown, {100, 0, 60, 48}, 200, {100, 48, 200, 300}},
        {"dropdown min width", K::MenuDropdown, {100, 0, 60, 48}, 50, {100, 48, 180, 300}},
        {"dropdown to anchor right", K::MenuDropdown, {900, 0, 60, 48}, 200, {760, 48, 200, 300}},
        {"dropdown never past left margin", K::MenuDropdown, {900, 0, 60, 48}, 990,
         {4, 48, 990, 300}},
        {"dropdown at the margin stays", K::MenuDropdown, {796, 0, 60, 48}, 200,
         {796, 48, 200, 300}},
        {"dropdown 1 px past", K::MenuDropdown, {797, 0, 60, 48}, 200, {657, 48, 200, 300}},
        {"submenu beside", K::SubmenuPanel, {100, 80, 200, 32}, 180, {298, 76, 180, 300}},
        {"submenu flips left", K::SubmenuPanel, {700, 80, 200, 32}, 180, {522, 76, 180, 300}},
        {"overflow below + 2", K::ToolbarOverflowMenu, {10, 48, 32, 32}, 100, {10, 82, 200, 300}},
        {"split button menu", K::SplitButtonMenu, {950, 48, 40, 32}, 180, {810, 82, 180, 300}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(placeFloatingPanel(c.kind, c.anchor, c.width, 300, vp), c.expected) << c.name;
    }
}

TEST(MenuPlacement, DropdownAndContextMenu) {
    const PanelViewport vp{1000, 700};
    // Below when it fits; above near the bottom when there is room; else below.
    EXPECT_EQ(placeDropdownPanel({100, 100, 80, 30}, 120, 200, 160, vp),
              (PanelRect{100, 132, 160, 200}));
    EXPECT_EQ(placeDropdownPanel({100, 600, 80, 30}, 200, 200, 160, vp),
              (PanelRect{100, 398, 200, 200}));
    // Neither side has room: below would end at 782 and above would start at -452, so below wins.
    EXPECT_EQ(placeDropdownPanel({100, 150, 80, 30}, 200, 600, 160, vp),
              (PanelRect{100, 182, 200, 600}));
    // At the bottom-right corner: left and up, 4 px inside.
    EXPECT_EQ(placeContextMenu(990, 690, 150, 120, 180, vp), (PanelRect{816, 576, 180, 120}));
    EXPECT_EQ(placeContextMenu(10, 20, 150, 120, 180, vp), (PanelRect{10, 20, 180, 120}));
    // A menu larger than the viewport is pinned to the 4 px margin and keeps its size.
    EXPECT_EQ(placeContextMenu(10, 20, 1200, 900, 180, vp), (PanelRect{4, 4, 1200, 900}));
}

TEST(ToolbarOverflow, HidesLowestPriorityFirstAndReturnsInReverse) {
    const double priorities[] = {100, 95, 90, 80, 60, 55, 50, 30, 20, 15, 10};
    std::vector<MeasuredSection> sections;
    int i = 0;
    for (double p : priorities) {
        sections.push_back({"s" + std::to_string(i++), p, 100});
    }
    // 11 sections of 100 px, a 50 px tail and a 32 px overflow button.
    struct Case {
        double width;
        std::set<std::string> hidden;
    };
    // All 1100 px plus the tail just fit at 1150 without the button. Below that the button takes
    // its 32 px too: 1082 - 82 leaves exactly 1000 for ten sections, while 1081 leaves 999 and
    // hides another.
    const Case narrowing[] = {
        {1150, {}},
        {1149, {"s10"}},  // hiding one leaves 1000 <= 1149 - 50 - 32
        {1082, {"s10"}},
        {1081, {"s10", "s9"}},
        {982, {"s10", "s9"}},
        {981, {"s10", "s9", "s8"}},
        {481, {"s10", "s9", "s8", "s7", "s6", "s5", "s4", "s3"}},
    };
    std::set<std::string> hidden;
    for (const Case& c : narrowing) {
        hidden = settleHiddenSections(sections, c.width, 50, 32, hidden);
        EXPECT_EQ(hidden, c.hidden) << c.width;
    }
    // Widening brings them back in reverse; the overflow button goes when all fit.
    for (auto it = std::rbegin(narrowing); it != std::rend(narrowing); ++it) {
        hidden = settleHiddenSections(sections, it->width, 50, 32, hidden);
        EXPECT_EQ(hidden, it->hidden) << it->width;
    }
    // A width of zero yields no answer at all, which is not the same as an empty hidden set.
    EXPECT_EQ(hiddenToolbarSections(sections, 0, 50, 32), std::nullopt);
}

}  // namespace
}  // namespace tevro
