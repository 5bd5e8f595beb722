// The menu and toolbar widgets: the split button's current item, density
// reaching labels, the toolbar's overflow, Escape closing a floating panel,
// and the drop-down and context menus' choices.
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>

#include "app/panels/DropdownMenu.h"
#include "app/panels/FloatingPanel.h"
#include "app/panels/MenuEntryRow.h"
#include "app/panels/SegmentedControl.h"
#include "app/panels/SplitButton.h"
#include "app/panels/ToolbarGroup.h"
#include "app/panels/ToolbarSections.h"

namespace tevro {
namespace {

// Drives the menu and toolbar widgets inside real windows through clicks, resizes and key events,
// then reads back their state. Callbacks append to local vectors, so a test sees both which action
// ran and in what order. Density flows from a container's width against its breakpoint down to the
// labels of the controls inside it, while the toolbar also moves low-priority sections into its
// overflow menu. Some changes take effect at once and others need a turn of the event loop, which
// is where the tests call processEvents().
std::vector<SplitButtonItem> items(std::initializer_list<const char*> keys, std::vector<QString>* log) {
    std::vector<SplitButtonItem> list;
    for (const char* key : keys) {
        SplitButtonItem item;
        item.key = key;
        item.label = QString(key).toUpper();
        // The lambda keeps the raw key pointer, which stays valid because the callers pass string
        // literals. The log must outlive the items.
        item.onSelect = [log, key] { log->push_back(key); };
        list.push_back(item);
    }
    return list;
}

TEST(SplitButton, CurrentItemAndFallback) {
    std::vector<QString> log;
    EXPECT_EQ(splitButtonCurrentKey(items({"a", "b"}, &log), "b", "a"), "b");
    EXPECT_EQ(splitButtonCurrentKey(items({"a", "b"}, &log), "gone", "a"), "a");
    // With no items at all the fallback key is returned although nothing carries it.
    EXPECT_EQ(splitButtonCurrentKey({}, "gone", "d"), "d");

    QWidget window;
    window.resize(600, 400);
    // The window owns the button. The log is declared before the window, so it is still alive when
    // the button is destroyed.
    auto* button = new SplitButton(items({"box", "pipe", "text"}, &log), "pipe", &window);
    window.show();
    EXPECT_EQ(button->currentKey(), "pipe");
    button->primary()->click();
    EXPECT_EQ(log, std::vector<QString>{"pipe"});
    // Clicking does not make it look active: only the active key does.
    EXPECT_FALSE(button->primary()->isChecked());
    button->setActiveKey(QString("pipe"));
    EXPECT_TRUE(button->isActive());
    // The items no longer hold the current one: back to the first.
    button->setItems(items({"box", "text"}, &log));
    // The active key is still "pipe", but the current item is now "box", so the button no longer
    // counts as active.
    EXPECT_EQ(button->currentKey(), "box");
    EXPECT_FALSE(button->isActive());
    // Compact density drops the label.
    EXPECT_EQ(button->primary()->text(), "BOX");
    button->setDensity(ToolbarDensity::Compact);
    EXPECT_TRUE(button->primary()->text().isEmpty());
    // Choosing from the menu makes the item current and runs it.
    button->openMenu();
    // Rows come in item order, so rows[1] is "text". The size is asserted first because the index
    // would otherwise run past the list.
    const auto rows = button->menu()->findChildren<MenuEntryRow*>();
    ASSERT_EQ(rows.size(), 2);
    rows[1]->click();
    EXPECT_EQ(button->currentKey(), "text");
    EXPECT_EQ(log.back(), "text");
    EXPECT_FALSE(button->menu()->isVisible());
}

TEST(ToolbarSections, HidesByPriorityAndProvidesDensity) {
    QWidget window;
    const double priorities[] = {100, 95, 90, 80, 60, 55, 50, 30, 20, 15, 10};
    std::vector<ToolbarSection> sections;
    int i = 0;
    for (double p : priorities) {
        auto* content = new QPushButton(QString("s%1").arg(i));
        content->setFixedWidth(75);  // 100 px with its divider
        sections.push_back({QString("s%1").arg(i++), p, content, nullptr, true});
    }
    auto* group = new ToolbarGroup("Label");
    // Priority 200 is above that of the other sections, so the group stays in the bar and its
    // label can show the density.
    sections.push_back({"group", 200, group, nullptr, true});
    auto* toolbar = new ToolbarSections(std::move(sections), nullptr, 1100, &window);
    toolbar->resize(2000, 48);
    window.show();
    // Laying out directly makes the result readable without waiting for the event loop.
    toolbar->relayout();
    EXPECT_TRUE(toolbar->hiddenKeys().empty());
    EXPECT_EQ(toolbar->density(), ToolbarDensity::Normal);
    EXPECT_TRUE(group->labelShown());
    EXPECT_TRUE(toolbar->overflowButton()->isHidden());

    // 1000 px is below the 1100 px breakpoint, and the eleven 100 px sections alone need 1100, so
    // the density turns compact and sections go at the same time.
    toolbar->resize(1000, 48);
    toolbar->relayout();
    EXPECT_EQ(toolbar->density(), ToolbarDensity::Compact);
    EXPECT_FALSE(group->labelShown());
    EXPECT_TRUE(toolbar->hiddenKeys().count("s10"));
    EXPECT_FALSE(toolbar->hiddenKeys().count("s0"));
    EXPECT_FALSE(toolbar->overflowButton()->isHidden());
    toolbar->overflowButton()->click();
    EXPECT_TRUE(toolbar->overflowMenu()->isVisible());
    toolbar->overflowButton()->click();
    EXPECT_FALSE(toolbar->overflowMenu()->isVisible());

    toolbar->resize(2000, 48);
    toolbar->relayout();
    EXPECT_TRUE(toolbar->hiddenKeys().empty());
    EXPECT_TRUE(toolbar->overflowButton()->isHidden());
}

TEST(ToolbarSections, FollowsGrowingSectionsReplacedSectionsAndLateControls) {
    QWidget window;
    auto* wide = new QPushButton("wide");
    wide->setFixedWidth(300);
    auto* grows = new QPushButton("grows");
    grows->setFixedWidth(100);
    // At 500 px both sections fit, yet the 600 px breakpoint already makes the toolbar compact:
    // density and hiding are decided separately.
    auto* toolbar = new ToolbarSections(
        {{"wide", 100, wide, nullptr, true}, {"grows", 10, grows, nullptr, true}}, nullptr, 600,
        &window);
    toolbar->resize(500, 48);
    window.show();
    QApplication::processEvents();
    EXPECT_TRUE(toolbar->hiddenKeys().empty());
    EXPECT_EQ(toolbar->density(), ToolbarDensity::Compact);

    // No resize: the section's own growth asks for the layout again.
    grows->setFixedWidth(260);
    // The two buttons now need 300 + 260 = 560 px of the 500, so the one with priority 10 goes.
    // The new layout is done in the event loop, hence this call.
    QApplication::processEvents();
    EXPECT_EQ(toolbar->hiddenKeys(), std::set<std::string>{"grows"});

    // A control placed into the compact toolbar afterwards is compact too.
    auto* late = new ToolbarGroup("Late");
    // The "wide" widget is handed over again under its old key, while the hidden "grows" key must
    // not linger in the hidden set.
    toolbar->setSections({{"wide", 100, wide, nullptr, true}, {"late", 50, late, nullptr, true}});
    QApplication::processEvents();
    EXPECT_FALSE(late->labelShown());
    EXPECT_TRUE(toolbar->hiddenKeys().empty());
    // The toolbar is still 500 px wide, now above the breakpoint, so the label returns without a
    // resize.
    toolbar->setCompactBreakpoint(400);
    EXPECT_TRUE(late->labelShown());
}

TEST(ToolbarDensityProvider, CompactBelowItsBreakpoint) {
    QWidget window;
    auto* provider = new ToolbarDensityProvider(800, &window);
    // Being a child of the provider is all that connects the group to its density.
    auto* group = new ToolbarGroup("Label", provider);
    provider->resize(900, 40);
    window.show();
    QApplication::processEvents();
    EXPECT_TRUE(group->labelShown());
    provider->resize(799, 40);
    EXPECT_FALSE(group->labelShown());
    // The width stays 799, which is no longer below the breakpoint.
    provider->setBreakpoint(700);
    EXPECT_TRUE(group->labelShown());
}

TEST(SegmentedControl, ReportsEveryClick) {
    QWidget window;
    auto* control = new SegmentedControl({{"a", "A"}, {"b", "B"}, {"c", "C", {}, {}, true}},
                                         "Label", SegmentedControl::Size::Small, &window);
    std::vector<QString> changes;
    control->onChange = [&](const QString& v) { changes.push_back(v); };
    // Setting the value from code reports nothing: the first entry in the list comes from the
    // click on the segment that is already selected.
    control->setValue("a");
    control->optionButton("a")->click();
    control->optionButton("b")->click();
    control->optionButton("c")->click();  // disabled
    EXPECT_EQ(changes, (std::vector<QString>{"a", "b"}));
    // Clicking "b" only reports it. The checked segment moves when the owner calls setValue(), so
    // "a" is still checked here.
    EXPECT_TRUE(control->optionButton("a")->isChecked());
    control->setDensity(ToolbarDensity::Compact);
    EXPECT_FALSE(control->labelShown());
}

TEST(FloatingPanel, EscapeClosesAndGoesNoFurther) {
    QWidget window;
    window.resize(800, 600);
    auto* anchor = new QPushButton("anchor", &window);
    anchor->setGeometry(700, 10, 80, 30);
    window.show();
    // Declared after the window, so it is destroyed while its anchor still exists.
    DropdownMenu dropdown(anchor, {{"x", "Ex"}, {"y", "Why", true}, {"z", "Zed"}});
    QString chosen;
    dropdown.onSelect = [&](const QString& v) { chosen = v; };
    dropdown.open();
    ASSERT_TRUE(dropdown.isOpen());
    // Kept 4 px inside the window: aligned to the anchor's right edge.
    EXPECT_LE(dropdown.panel()->placedRect().right(), 800 - 4);
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(dropdown.panel(), &escape);
    // Qt passes an ignored key event on to the parent widget; accepting it keeps Escape from
    // closing something further out as well.
    EXPECT_TRUE(escape.isAccepted());
    EXPECT_FALSE(dropdown.isOpen());

    dropdown.open();
    auto rows = dropdown.panel()->findChildren<MenuEntryRow*>();
    ASSERT_EQ(rows.size(), 3);
    // A disabled row chooses nothing and leaves the panel open, so the row pointers can be used
    // again below.
    rows[1]->click();  // disabled
    EXPECT_TRUE(chosen.isEmpty());
    rows[2]->click();
    EXPECT_EQ(chosen, "z");
    EXPECT_FALSE(dropdown.isOpen());
}

TEST(ContextMenu, ClosesOnceThenRuns) {
    QWidget window;
    window.resize(800, 600);
    window.show();
    std::vector<std::string> calls;
    auto* menu = new ContextMenu(&window, QPoint(790, 590),
                                 {{"Copy", [&] { calls.push_back("copy"); }},
                                  {{}, {}, false, false, true},
                                  {"Delete", [&] { calls.push_back("delete"); }, false, true}},
                                 [&] { calls.push_back("close"); });
    const PanelRect placed = menu->panel()->placedRect();
    EXPECT_LE(placed.right(), 796);
    EXPECT_LE(placed.bottom(), 596);
    auto rows = menu->panel()->findChildren<MenuEntryRow*>();
    // The separator makes no row, so three entries give two rows and rows[1] is "Delete".
    ASSERT_EQ(rows.size(), 2);
    rows[1]->click();
    // The close callback comes first and only once, so an action runs after its menu has been
    // dismissed.
    EXPECT_EQ(calls, (std::vector<std::string>{"close", "delete"}));
}

}  // namespace
}  // namespace tevro
