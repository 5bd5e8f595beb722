// The tool-mode bar and the home button on a stage, driven by mouse events:
// the tools the primary selection rules out, the faint bar over the paint and
// stock tabs, the movable mode's two tools, and their places on the stage.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>
#include <QToolButton>

#include "app/shell/NavCubeHomeButton.h"
#include "app/shell/ToolModeBar.h"
#include "core/base/prefs/LeftPanelStore.h"
#include "shellTesting.h"
#include "support/qt/widgetEvents.h"

namespace tevro {
namespace {


// Puts one bar on an 800 by 600 stage over the stores of StoreFixture. The tests change a store or
// send a mouse click, then read the result from usable(), isDimmed() or the editor state. The
// language is global, so it is set to English for the tooltip text compared below and put back to
// "ja" at the end.
struct BarFixture : StoreFixture {
    LeftPanelStore leftPanel{storage};
    int transformUpdates = 0;
    std::unique_ptr<QWidget> stage = std::make_unique<QWidget>();
    ToolModeBar* bar = nullptr;

    BarFixture() {
        I18n::getInstance().setLanguage("en");
        stage->resize(800, 600);
        bar = new ToolModeBar(stores, leftPanel, [this] { ++transformUpdates; }, stage.get());
    }
    ~BarFixture() {
        // The stage is the bar's parent, so this deletes the bar while the stores and the counter
        // its callback uses still exist. The language change that follows then finds no bar to
        // reach.
        stage.reset();
        I18n::getInstance().setLanguage("ja");
    }
    // Which of move, rotate, scale, edge can be clicked.
    std::vector<bool> usable() const {
        std::vector<bool> result;
        for (ToolMode tool : {ToolMode::Move, ToolMode::Rotate, ToolMode::Scale, ToolMode::Edge}) {
            QToolButton* button = bar->toolButton(tool);
            // A tool with no button at all counts the same as a disabled one. In the movable mode,
            // scale therefore reads as false although there is nothing to click.
            result.push_back(button && button->isEnabled());
        }
        return result;
    }
};

TEST(ToolModeBar, ThePrimarySelectionRulesToolsOut) {
    BarFixture f;
    const auto comment = f.add({createCommentRecord("note", Vec3{0, 1, 0})});
    const auto boards = f.addBoards(2);
    const auto extrude = f.add({createExtrudeRecord()});
    struct Case {
        const char* name;
        std::vector<std::string> selected;
        std::vector<bool> usable;
    };
    // Edge goes as soon as the selection is anything but one board. Scale goes only for the
    // comment.
    const Case cases[] = {
        {"nothing", {}, {true, true, true, true}},
        {"comment primary", comment, {true, true, false, false}},
        {"one board", {boards[0]}, {true, true, true, true}},
        {"two boards", boards, {true, true, true, false}},
        {"extrude", extrude, {true, true, true, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        f.stores.editor.selectObjects(c.selected);
        EXPECT_EQ(f.usable(), c.usable);
    }
    // Once the objects are gone, both checks pass.
    f.stores.editor.selectObjects(comment);
    // Empties the object store without a new selectObjects call, so the comment's id was the last
    // selection made when its record goes.
    f.stores.objects.restoreSnapshot({}, {});
    EXPECT_EQ(f.usable(), (std::vector<bool>{true, true, true, true}));
}

TEST(ToolModeBar, AClickSetsTheToolAndTheGizmoFollows) {
    BarFixture f;
    test::mouseClick(f.bar->toolButton(ToolMode::Rotate));
    EXPECT_EQ(f.stores.editor.state().toolMode, ToolMode::Rotate);
    EXPECT_EQ(f.transformUpdates, 1);
    EXPECT_TRUE(f.bar->toolButton(ToolMode::Rotate)->isChecked());
    EXPECT_FALSE(f.bar->toolButton(ToolMode::Move)->isChecked());
    // A disabled tool takes no click and no focus.
    f.stores.editor.selectObjects(f.addBoards(2));
    // Two boards rule out edge but not scale, so one selection gives both focus policies to
    // compare.
    QToolButton* edge = f.bar->toolButton(ToolMode::Edge);
    test::mouseClick(edge);
    EXPECT_EQ(f.stores.editor.state().toolMode, ToolMode::Rotate);
    EXPECT_EQ(edge->focusPolicy(), Qt::NoFocus);
    EXPECT_EQ(f.bar->toolButton(ToolMode::Scale)->focusPolicy(), Qt::StrongFocus);
}

TEST(ToolModeBar, FaintAndInertOverThePaintAndStockTabs) {
    BarFixture f;
    const std::vector<bool> none{false, false, false, false};
    const std::vector<bool> all{true, true, true, true};
    struct Case {
        LeftPanelTab tab;
        LeftPanelMode mode;
        bool dimmed;
    };
    // Dimming needs both halves: the paint or stock tab, and the expanded panel. The last case
    // keeps the paint tab but is compact, and the bar stays usable.
    const Case cases[] = {
        {LeftPanelTab::Paint, LeftPanelMode::Expanded, true},
        {LeftPanelTab::Standard, LeftPanelMode::Expanded, true},
        {LeftPanelTab::Scene, LeftPanelMode::Expanded, false},
        {LeftPanelTab::Paint, LeftPanelMode::Compact, false},
    };
    for (const Case& c : cases) {
        f.leftPanel.activateTab(c.tab);
        f.leftPanel.setMode(c.mode);
        EXPECT_EQ(f.bar->isDimmed(), c.dimmed);
        EXPECT_EQ(f.usable(), c.dimmed ? none : all);
        EXPECT_EQ(f.bar->testAttribute(Qt::WA_TransparentForMouseEvents), c.dimmed);
    }
    // The last case left the panel compact, so the dimmed state is set up again. The click must
    // then leave the tool at Move.
    f.leftPanel.activateTab(LeftPanelTab::Paint);
    f.leftPanel.setMode(LeftPanelMode::Expanded);
    test::mouseClick(f.bar->toolButton(ToolMode::Rotate));
    EXPECT_EQ(f.stores.editor.state().toolMode, ToolMode::Move);

    // The movable mode lists move and rotate, never faint.
    f.stores.appMode.setAppMode(AppMode::Movable);
    // The panel is still expanded on the paint tab, so only the mode can have ended the dimming.
    EXPECT_FALSE(f.bar->isDimmed());
    EXPECT_EQ(f.usable(), (std::vector<bool>{true, true, false, false}));
    EXPECT_EQ(f.bar->toolButton(ToolMode::Scale), nullptr);
}

TEST(ToolModeBar, ButtonsSitTopCentreAndTopRight) {
    BarFixture f;
    int homes = 0;
    auto* home = new NavCubeHomeButton([&homes] { ++homes; }, f.stage.get());
    f.stage->show();
    // The resize comes after both widgets were placed, so they have to follow the stage. At 1000
    // wide the bar's centre is 500, and the button's left edge is 1000 - 8 - 32 = 960.
    f.stage->resize(1000, 700);
    QApplication::processEvents();
    EXPECT_EQ(f.bar->y(), 12);
    EXPECT_NEAR(f.bar->x() + f.bar->width() / 2.0, 500, 1);
    EXPECT_EQ(home->geometry(), QRect(1000 - 8 - 32, 8, 32, 32));
    EXPECT_EQ(home->toolTip(), "Return to home view");
    test::mouseClick(home);
    EXPECT_EQ(homes, 1);
}

}  // namespace
}  // namespace tevro
