// The title and menu bar over store fixtures: the title text, the enable rules,
// key texts that follow a rebinding at once, the View menu's choices, the mode
// switch, and the single menu button of a narrow window.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QMouseEvent>
#include <QStyle>
#include <QToolButton>

#include "app/shell/AppMenuBar.h"
#include "app/shell/InterfaceTheme.h"
#include "app/shell/keymap.h"
#include "app/shell/menuController.h"
#include "app/shell/AppSeams.h"
#include "app/shell/mountMenus.h"
#include "app/shell/projectTitle.h"
#include "core/base/prefs/AnnotationTextSizeStore.h"
#include "core/base/prefs/SettingsStore.h"
#include "config/EmbeddedAssetTable.h"
#include "core/base/prefs/ThemeStore.h"
#include "core/project/RecentFilesStore.h"
#include "host/bridgeTesting.h"
#include "support/qt/imageCompare.h"
#include "support/qt/shownToolTip.h"
#include "support/qt/themedInterface.h"
#include "shellTesting.h"

namespace tevro {
namespace {

// Each row passes a path and a dirty flag to projectTitleFromPath and compares the whole text.
// Both slash kinds separate folders, shelf.large.tevro4 loses only its last suffix, and a name
// that is nothing but the suffix stays .tevro4. A path that ends in a slash has no name left, so
// it reads Untitled just as a missing path does.
TEST(ProjectTitle, FromPath) {
    I18n::getInstance().setLanguage("en");
    struct Case {
        std::optional<std::string> path;
        bool dirty;
        const char* expected;
    };
    const Case cases[] = {
        {std::nullopt, false, "Untitled"},
        {std::nullopt, true, "Untitled *"},
        {"/home/a/shelf.large.tevro4", false, "shelf.large"},
        {"C:\\designs\\shelf.large.tevro4", true, "shelf.large *"},
        {"/home/a/.tevro4", false, ".tevro4"},
        {"/home/a/", false, "Untitled"},
        {"bench", false, "bench"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(projectTitleFromPath(c.path, c.dirty), c.expected) << c.expected;
    }
    // The language belongs to a process-wide singleton, so it goes back to Japanese here as the
    // fixtures do in their destructors; a later test would otherwise inherit English.
    I18n::getInstance().setLanguage("ja");
}

struct BarFixture : StoreFixture {
    // The function handed in answers 1000 at each call, so two files added in one test cannot be
    // told apart by that number. RecentProjectsInTheDesktopHost still expects the later addition
    // first.
    RecentFilesStore recent{storage, [] { return std::int64_t(1000); }};
    SettingsStore settings{storage, {"en", "en-US", 1.0}};
    AnnotationTextSizeStore textSize;
    MenuController menu{stores, dialogs, {}};
    // Shared by the two view callbacks: the bar reads it for the check mark and flips it when the
    // walkthrough item is triggered.
    bool walkthrough = false;
    std::unique_ptr<QWidget> window = std::make_unique<QWidget>();
    // Owned by window through Qt's parent rule, so it dangles once window is reset and must not be
    // deleted by a test.
    AppMenuBar* bar = nullptr;

    // With desktopShell left false the recent files menu stays off even when the list has entries;
    // the test of that menu passes true.
    explicit BarFixture(bool desktopShell = false) {
        I18n::getInstance().setLanguage("en");
        // Without this hook an override would be stored but the keymap would keep the old keys,
        // and the key texts in the menus would not follow.
        settings.onShortcutOverridesChange = [](const ShortcutOverrides& o) { rebuildKeymap(o); };
        MenuTargets& t = menu.targets();
        // A command whose target is an empty function stays disabled, so the targets are filled
        // with functions that do nothing. What the enable tests see then depends on the selection
        // alone. The target for opening a project is left empty, and
        // CommandsWithoutTheirTargetStayDisabled builds on that.
        auto noop = [] {};
        auto noopDone = [](std::function<void()> done) { done(); };
        t.groupSelected = t.ungroupSelected = t.unmergeSelected = t.focusOnSelection = noop;
        t.resetRotationOfSelection = t.copyForPartsFigure = t.performUndo = t.performRedo = noop;
        t.copySelected = t.cutSelected = t.paste = noopDone;
        t.mergeSelected = [](std::string_view, std::function<void()> done) { done(); };
        AppMenuBarViewTargets view;
        view.walkthroughActive = [this] { return walkthrough; };
        view.toggleWalkthrough = [this] { walkthrough = !walkthrough; };
        menu.setDialogMounted(MenuAction::OpenSettings, true);  // as in the program
        // The bar comes last, after the targets are filled. A test that changes a target later has
        // to call refresh() or cause a store change before it looks at the items.
        bar = new AppMenuBar({stores, dialogs, recent, settings, textSize, menu}, view,
                             desktopShell, false, window.get());
        // 1280 lies above the 1100 pixels at which the menus fold into one button, so a test
        // starts with the full menu bar unless it resizes the window.
        window->resize(1280, 200);
        bar->resize(1280, APP_MENU_BAR_HEIGHT);
    }
    // The window goes first and takes the bar with it, so no bar is left to react when the keymap
    // is rebuilt without overrides and the language changes back. Both are shared by the whole
    // process and would leak into the next test.
    ~BarFixture() {
        window.reset();
        rebuildKeymap();
        I18n::getInstance().setLanguage("ja");
    }
    // Reads the live action without a null check, so the key has to name an item that exists.
    bool enabled(const char* key) const { return bar->item(key)->isEnabled(); }
};

// No refresh() is called between the steps: the bar has to follow the editor and dialog stores by
// itself. The star set by the dirty flag must survive the change of path.
TEST(AppMenuBar, TitleFollowsPathAndDirtyFlag) {
    BarFixture f;
    EXPECT_EQ(f.bar->titleText(), "Untitled");
    f.stores.editor.setDirty(true);
    EXPECT_EQ(f.bar->titleText(), "Untitled *");
    f.dialogs.setLastSavedPath("/d/shelf.large.tevro4");
    EXPECT_EQ(f.bar->titleText(), "shelf.large *");
}

TEST(AppMenuBar, ALongTitleEndsBeforeTheModeSwitch) {
    BarFixture f;
    f.window->show();
    // At 120 wide letters the name cannot fit in the 1280 pixel bar, so the label has to shorten
    // it while titleText() still gives it whole.
    const std::string name(120, 'w');
    f.dialogs.setLastSavedPath("/d/" + name + ".tevro4");
    QApplication::processEvents();
    EXPECT_EQ(f.bar->titleText().toStdString(), name);
    QLabel* shown = nullptr;
    // The title is found by its barTitle property among the direct children, so labels nested
    // deeper in the bar cannot be taken for it.
    for (QLabel* label : f.bar->findChildren<QLabel*>(QString(), Qt::FindDirectChildrenOnly)) {
        if (label->property("barTitle").toBool()) {
            shown = label;
        }
    }
    ASSERT_NE(shown, nullptr);
    EXPECT_TRUE(shown->text().endsWith(QChar(0x2026))) << shown->text().toStdString();
    const QWidget* modeSwitch = f.bar->findChild<QWidget*>("modeSwitch");
    // The width of the drawn text is measured, not that of the label, because a label may be wider
    // than the text it shows.
    EXPECT_LE(shown->x() + shown->fontMetrics().horizontalAdvance(shown->text()),
              modeSwitch->x());
}

TEST(AppMenuBar, EnableRulesFollowTheSelection) {
    BarFixture f;
    const auto boards = f.addBoards(2);
    const auto comment = f.add({createCommentRecord("note", Vec3{0, 1, 0})});
    struct Row {
        const char* name;
        std::vector<std::string> selection;
        bool group, copy, merge, unmerge, hide, showAll;
    };
    // Group needs two objects of either kind, copy, cut and hide need one, and merging needs two
    // boards. The last row shows the difference: a board with a comment can be grouped but not
    // merged.
    const Row rows[] = {
        {"nothing", {}, false, false, false, false, false, false},
        {"one board", {boards[0]}, false, true, false, false, true, false},
        {"two boards", {boards[0], boards[1]}, true, true, true, false, true, false},
        {"board and comment", {boards[0], comment[0]}, true, true, false, false, true, false},
    };
    for (const Row& r : rows) {
        f.stores.editor.selectObjects(r.selection);
        EXPECT_EQ(f.enabled("menu.selectMenu.group"), r.group) << r.name;
        EXPECT_EQ(f.enabled("menu.editMenu.copy"), r.copy) << r.name;
        EXPECT_EQ(f.enabled("menu.editMenu.cut"), r.copy) << r.name;
        EXPECT_EQ(f.enabled("menu.selectMenu.mergeUnion"), r.merge) << r.name;
        EXPECT_EQ(f.enabled("menu.selectMenu.mergeIntersection"), r.merge) << r.name;
        EXPECT_EQ(f.enabled("menu.selectMenu.unmerge"), r.unmerge) << r.name;
        EXPECT_EQ(f.enabled("menu.selectMenu.hideSelected"), r.hide) << r.name;
        EXPECT_EQ(f.enabled("menu.selectMenu.showAll"), r.showAll) << r.name;
        // No object carries a groupId yet, so Ungroup is off in every row and needs no column in
        // the table.
        EXPECT_FALSE(f.enabled("menu.selectMenu.ungroup")) << r.name;
    }
    // Hidden objects enable Show all; a grouped selection enables Ungroup.
    f.stores.objects.updateObject(boards[1], Json{{"visible", false}, {"groupId", 3}});
    // One object with a groupId is enough for Ungroup, although Group asks for two. The object is
    // also the hidden one, so a single selection shows both rules.
    f.stores.editor.selectObjects({boards[1]});
    EXPECT_TRUE(f.enabled("menu.selectMenu.showAll"));
    EXPECT_TRUE(f.enabled("menu.selectMenu.ungroup"));
    // Undo follows the history.
    EXPECT_FALSE(f.enabled("menu.editMenu.undo"));
    // The boards added and the update made before this left Undo disabled. The change wrapped in
    // runInHistoryStep is the one that makes a step to undo.
    f.stores.objects.runInHistoryStep([&] { f.stores.objects.updateObject(boards[0], Json{{"name", "x"}}); });
    EXPECT_TRUE(f.enabled("menu.editMenu.undo"));
    EXPECT_FALSE(f.enabled("menu.editMenu.redo"));
}

TEST(AppMenuBar, CommandsWithoutTheirTargetStayDisabled) {
    BarFixture f;
    EXPECT_FALSE(f.enabled("menu.fileMenu.exportStl"));
    EXPECT_FALSE(f.enabled("menu.helpMenu.about"));
    EXPECT_FALSE(f.enabled("menu.fileMenu.open"));
    EXPECT_TRUE(f.enabled("menu.editMenu.selectAll"));
    f.menu.setDialogMounted(MenuAction::About, true);
    // The function never answers. Its presence is what enables the item, and the item is not
    // triggered here.
    f.menu.targets().pickAndLoadProject = [](std::function<void(PickedProject)>) {};
    // Mounting a dialog and assigning a target change no store, so the bar is told to work out its
    // items again.
    f.bar->refresh();
    EXPECT_TRUE(f.enabled("menu.helpMenu.about"));
    EXPECT_TRUE(f.enabled("menu.fileMenu.open"));
    // Outside the desktop host the recent files are off.
    f.recent.addRecentFile("/d/a.tevro4");
    EXPECT_FALSE(f.bar->menu("menu.fileMenu.recent")->menuAction()->isEnabled());
}

TEST(AppMenuBar, SettingsItemAndGearOpenTheSettingsOnceMounted) {
    BarFixture f;
    QToolButton* gear = nullptr;
    for (QToolButton* button : f.bar->findChildren<QToolButton*>()) {
        if (button->property("barButton").toString() == "settings") {
            gear = button;
        }
    }
    ASSERT_NE(gear, nullptr);
    // An empty AppDialogs takes back the mount that the fixture made, so markMountedDialogs also
    // turns items off and does not merely add to what was mounted.
    markMountedDialogs(f.menu, {});
    f.bar->refresh();
    EXPECT_FALSE(f.enabled("menu.editMenu.settings"));
    EXPECT_FALSE(gear->isEnabled());
    AppDialogs dialogs;
    dialogs.settings = [](QWidget* parent) { return new QWidget(parent); };
    markMountedDialogs(f.menu, dialogs);
    f.bar->refresh();
    EXPECT_TRUE(f.enabled("menu.editMenu.settings"));
    ASSERT_TRUE(gear->isEnabled());
    // Opening on a named tab and closing again would expose a leftover: when the menu item then
    // opens the settings, no pending tab may remain from this call.
    f.dialogs.openSettings("grid");
    f.dialogs.closeSettings();
    f.bar->item("menu.editMenu.settings")->trigger();
    EXPECT_TRUE(f.dialogs.state().settingsOpen);
    EXPECT_FALSE(f.dialogs.state().pendingSettingsTab.has_value());
    f.dialogs.closeSettings();
    gear->click();
    EXPECT_TRUE(f.dialogs.state().settingsOpen);
}

// Runs the same two steps as for the settings: no factories, items off; factories set, items on.
// Triggering an item is then judged by the flag in the dialog store, not by a widget on the
// screen.
TEST(AppMenuBar, LaserExportAndDeflectionItemsFollowTheirMountedDialogs) {
    BarFixture f;
    markMountedDialogs(f.menu, {});
    f.bar->refresh();
    EXPECT_FALSE(f.enabled("menu.fileMenu.exportLaser"));
    EXPECT_FALSE(f.enabled("menu.helpMenu.deflection"));
    AppDialogs dialogs;
    dialogs.laserExport = [](QWidget* parent) { return new QWidget(parent); };
    dialogs.deflection = [](QWidget* parent) { return new QWidget(parent); };
    markMountedDialogs(f.menu, dialogs);
    f.bar->refresh();
    EXPECT_TRUE(f.enabled("menu.fileMenu.exportLaser"));
    EXPECT_TRUE(f.enabled("menu.helpMenu.deflection"));
    f.bar->item("menu.fileMenu.exportLaser")->trigger();
    EXPECT_TRUE(f.dialogs.state().laserExportOpen);
    f.bar->item("menu.helpMenu.deflection")->trigger();
    EXPECT_TRUE(f.dialogs.state().deflectionOpen);
}

TEST(AppMenuBar, KeysFollowARebindingAtOnce) {
    BarFixture f;
    // The same QAction is kept through the whole test, so a rebinding has to change its text in
    // place; a rebuilt menu would leave this pointer behind.
    QAction* save = f.bar->item("menu.fileMenu.save");
    // Qt draws the part of the text after a tab in the shortcut column. Writing the key there
    // shows it without registering a shortcut on the action.
    EXPECT_TRUE(save->text().endsWith("\tCtrl+S")) << save->text().toStdString();
    EXPECT_TRUE(save->shortcut().isEmpty());  // shown, never taken
    f.settings.setShortcutOverride("file.save", std::optional<KeyBinding>(KeyBinding{"F8"}));
    EXPECT_TRUE(save->text().endsWith("\tF8")) << save->text().toStdString();
    // The outer optional holds an empty one, which takes the key away. The tab goes with it,
    // leaving the plain label.
    f.settings.setShortcutOverride("file.save", std::optional<KeyBinding>(std::nullopt));
    EXPECT_EQ(save->text(), "Save");
    EXPECT_EQ(f.bar->item("menu.fileMenu.welcome")->text(), "Home...");
}

TEST(AppMenuBar, ViewChoices) {
    BarFixture f;
    QAction* medium = f.bar->item("menu.viewMenu.textSizeMedium");
    EXPECT_TRUE(medium->isChecked());
    EXPECT_FALSE(f.stores.editor.state().isDirty);
    medium->trigger();  // the current size again
    EXPECT_TRUE(f.stores.editor.state().isDirty);

    // The draw modes exclude each other, so choosing one must also clear the check mark of the one
    // before. The outline further down is separate and lives in the settings store, not in the
    // editor store.
    f.bar->item("menu.viewMenu.styleEdgeOnly")->trigger();
    EXPECT_EQ(f.stores.editor.state().drawMode, DrawMode::EdgeOnly);
    EXPECT_TRUE(f.bar->item("menu.viewMenu.styleEdgeOnly")->isChecked());
    EXPECT_FALSE(f.bar->item("menu.viewMenu.styleFaceAndEdge")->isChecked());
    f.bar->item("menu.viewMenu.outline")->trigger();
    EXPECT_TRUE(f.settings.state().outlineEnabled);
    EXPECT_TRUE(f.bar->item("menu.viewMenu.outline")->isChecked());

    QAction* walk = f.bar->item("menu.viewMenu.walkthrough");
    EXPECT_TRUE(walk->isEnabled());
    walk->trigger();
    EXPECT_TRUE(walk->isChecked());
    // The item was enabled in the design mode the fixture starts in; each of the other three modes
    // must turn it off, even while the walkthrough is checked.
    for (AppMode mode : {AppMode::CutList, AppMode::Movable, AppMode::Print}) {
        f.stores.appMode.setAppMode(mode);
        EXPECT_FALSE(walk->isEnabled());
    }
}

TEST(AppMenuBar, ModeSwitchAndNarrowWindow) {
    BarFixture f;
    f.window->show();
    EXPECT_TRUE(f.bar->modeButton(AppMode::Design)->isChecked());
    f.bar->modeButton(AppMode::CutList)->click();
    EXPECT_EQ(f.stores.appMode.state().appMode, AppMode::CutList);
    EXPECT_TRUE(f.bar->modeButton(AppMode::CutList)->isChecked());
    EXPECT_EQ(f.bar->modeButton(AppMode::Movable)->text(), "Motion");

    // The two widths sit on either side of the limit: 1100 still shows the menus, 1099 folds them.
    // The window is already shown, so its resize events arrive at once instead of waiting for the
    // first show.
    f.window->resize(1100, 200);
    QApplication::processEvents();
    EXPECT_FALSE(f.bar->showsSingleMenuButton());
    f.window->resize(1099, 200);
    QApplication::processEvents();
    EXPECT_TRUE(f.bar->showsSingleMenuButton());
}


TEST(AppMenuBar, SubmenusCloseAfterTheirDelay) {
    BarFixture f;
    QMenu* style = f.bar->menu("menu.viewMenu.style");
    ASSERT_NE(style, nullptr);
    // Asks the submenu's own style, because that is the one Qt consults for the closing delay. It
    // proves the number only; the pointer tests cover the behaviour.
    EXPECT_EQ(style->style()->styleHint(QStyle::SH_Menu_SubMenuSloppyCloseTimeout, nullptr, style),
              SUBMENU_CLOSE_DELAY_MS);
}

// The View menu open with the pointer resting on its style row, which opens
// the style submenu beside it.
struct OpenSubmenu {
    // Declared first and so destroyed last: the menus and the action below are borrowed from its
    // bar.
    BarFixture f;
    QMenu* view;
    QMenu* style;
    QAction* below;  // the row under the style row, a plain one

    OpenSubmenu() {
        style = f.bar->menu("menu.viewMenu.style");
        view = qobject_cast<QMenu*>(style->parentWidget());
        const QList<QAction*> rows = view->actions();
        below = rows.at(rows.indexOf(style->menuAction()) + 1);
        // The pointer is parked away from the corner where the menu opens, so the steps that
        // follow enter the menu from outside.
        QCursor::setPos(600, 600);
        QApplication::processEvents();
        view->popup(QPoint(40, 40));
        EXPECT_TRUE(test::waitUntil([&] { return view->isVisible(); }, 1000));
        // A real pointer comes in steps; the menu takes no single jump for a move.
        const QRect row = view->actionGeometry(style->menuAction());
        for (int x = row.left() + 4; x <= row.center().x(); x += 8) {
            move(view, QPoint(x, row.center().y()));
        }
        EXPECT_TRUE(test::waitUntil([&] { return style->isVisible(); }, 1000));
    }
    // An open popup takes the mouse and keyboard, so it is closed here and does not reach into the
    // next test.
    ~OpenSubmenu() { view->close(); }

    // The offscreen platform delivers a cursor move as the window system would:
    // leave, enter and move events to the windows under it.
    static void move(QWidget* over, QPoint at) {
        QCursor::setPos(over->mapToGlobal(at));
        QApplication::processEvents();
    }
};

// Leaving the row for the panel across the row below keeps the submenu open.
TEST(AppMenuBar, SubmenuStaysForThePointerOnItsWay) {
    OpenSubmenu m;
    // The row crossed on the way has to be a plain one; a separator or a row with its own submenu
    // would test something else.
    ASSERT_EQ(m.below->menu(), nullptr);
    ASSERT_FALSE(m.below->isSeparator());
    const QRect row = m.view->actionGeometry(m.below);
    m.move(m.view, QPoint(row.right() - 2, row.top() + 2));
    // A third of the delay passes on the other row, so a close is due but has not happened when
    // the pointer reaches the panel.
    test::spin(SUBMENU_CLOSE_DELAY_MS / 3);
    m.move(m.style, m.style->actionGeometry(m.style->actions().first()).center());
    // Four times the delay is long enough for a close that was not called off to show.
    test::spin(SUBMENU_CLOSE_DELAY_MS * 4);
    EXPECT_TRUE(m.style->isVisible());
    EXPECT_EQ(m.view->activeAction(), m.style->menuAction());
}

TEST(AppMenuBar, RecentProjectsInTheDesktopHost) {
    BarFixture f(true);
    QMenu* recentMenu = f.bar->menu("menu.fileMenu.recent");
    EXPECT_FALSE(recentMenu->menuAction()->isEnabled());
    std::vector<std::string> opened;
    f.menu.targets().openProjectFromPath = [&](const std::string& path, std::function<void()> done) {
        opened.push_back(path);
        done();
    };
    f.recent.addRecentFile("/d/old.tevro4");
    // The name carries an ampersand because Qt reads a single one in an action's text as a
    // mnemonic mark. The text must double it, while the tooltip shows the plain path.
    f.recent.addRecentFile("/d/Tom & Jerry.tevro4");
    EXPECT_TRUE(recentMenu->menuAction()->isEnabled());
    const QList<QAction*> entries = recentMenu->actions();
    // Two files, a separator and the clear entry make four: index 0 is the file added last, 1 the
    // older one, 3 the clear entry.
    ASSERT_EQ(entries.size(), 4);  // newest first, a separator, clear
    EXPECT_EQ(test::shownToolTip(entries[0]->toolTip()), "/d/Tom & Jerry.tevro4");
    EXPECT_EQ(entries[0]->text(), "/d/Tom && Jerry.tevro4");  // shown with its "&"
    entries[1]->trigger();
    EXPECT_EQ(opened, std::vector<std::string>{"/d/old.tevro4"});
    EXPECT_EQ(entries[3]->text(), "Clear history");
    entries[3]->trigger();
    EXPECT_TRUE(f.recent.state().list.empty());
    EXPECT_FALSE(recentMenu->menuAction()->isEnabled());
}

using test::ThemedInterface;

// The bar in each mode, stacked top to bottom, in a window of `width` pixels.
QImage takeBarPictures(Theme theme, int width) {
    // Declared before the fixture, so the theme is in place when the bar is built and outlives it.
    const ThemedInterface themed(theme);
    BarFixture f;
    f.window->setProperty("tevroRole", "root");
    f.window->setAttribute(Qt::WA_StyledBackground);
    f.window->resize(width, APP_MENU_BAR_HEIGHT);
    f.bar->resize(width, APP_MENU_BAR_HEIGHT);
    f.window->show();
    // A new QImage holds undefined pixels; the four rows, one for each mode, are what fills it.
    QImage sheet(width, APP_MENU_BAR_HEIGHT * 4, QImage::Format_RGB32);
    QPainter painter(&sheet);
    int y = 0;
    for (AppMode mode : {AppMode::Design, AppMode::Movable, AppMode::CutList, AppMode::Print}) {
        f.stores.appMode.setAppMode(mode);
        QApplication::processEvents();
        painter.drawImage(0, y, f.window->grab().toImage());
        y += APP_MENU_BAR_HEIGHT;
    }
    // The painter has to let go of the image before it is returned.
    painter.end();
    return sheet;
}

TEST(AppMenuBar, PicturesInEveryModeAtBothWidths) {
    struct Case {
        Theme theme;
        int width;
        const char* golden;
    };
    const Case cases[] = {
        {Theme::Light, 1100, "app/shell/data/menuBarLight1100.png"},
        {Theme::Light, 1099, "app/shell/data/menuBarLight1099.png"},
        {Theme::Dark, 1100, "app/shell/data/menuBarDark1100.png"},
        {Theme::Dark, 1099, "app/shell/data/menuBarDark1099.png"},
    };
    for (const Case& c : cases) {
        EXPECT_TRUE(test::matchesGolden(takeBarPictures(c.theme, c.width), c.golden,
                                        test::WIDGET_PICTURE.withBudget(100)))
            << c.golden;
    }
}

// Between 1100 and 1200 px the centred switch covered the last menu ("ヘルプ"
// read "ヘル") and the file name: menus, title and switch never overlap.
TEST(AppMenuBar, MenusTitleAndSwitchNeverOverlapFrom1100Px) {
    for (const char* language : {"ja", "en"}) {
        // Steps of 10 from 1100 to 1400 give 31 widths in each language. Each width gets a new
        // fixture, so nothing carries over from the width before.
        for (int width = 1100; width <= 1400; width += 10) {
            SCOPED_TRACE(std::string(language) + " " + std::to_string(width));
            BarFixture f;
            // Set after the fixture is built, because its constructor switches to English. The bar
            // therefore also has to take up a language change while it lives.
            I18n::getInstance().setLanguage(language);
            f.dialogs.setLastSavedPath("/d/" + std::string(40, 'w') + ".tevro4");
            f.window->resize(width, APP_MENU_BAR_HEIGHT);
            f.bar->resize(width, APP_MENU_BAR_HEIGHT);
            f.window->show();
            QApplication::processEvents();
            const QWidget* modeSwitch = f.bar->findChild<QWidget*>("modeSwitch");
            const QWidget* menus = f.bar->findChild<QMenuBar*>();
            ASSERT_TRUE(modeSwitch && menus && menus->isVisible());
            const int lastMenuEnd = menus->mapTo(f.bar, QPoint(menus->sizeHint().width(), 0)).x();
            // With the next check this pins the menu bar to its wanted width, give or take one
            // pixel: narrower would cut the last menu, wider would take room from the title.
            EXPECT_LE(menus->width(), menus->sizeHint().width() + 1);
            EXPECT_GE(menus->width(), menus->sizeHint().width()) << "the menus are cut";
            EXPECT_GT(modeSwitch->x(), lastMenuEnd);
            for (QLabel* label :
                 f.bar->findChildren<QLabel*>(QString(), Qt::FindDirectChildrenOnly)) {
                if (!label->property("barTitle").toBool() || label->text().isEmpty()) {
                    continue;
                }
                const int textEnd =
                    label->x() + label->fontMetrics().horizontalAdvance(label->text());
                // The title may stand on either side of the switch, as long as its text lies
                // wholly before the left edge or starts at or after the right one.
                EXPECT_TRUE(textEnd <= modeSwitch->x() ||
                            label->x() >= modeSwitch->x() + modeSwitch->width())
                    << label->text().toStdString();
            }
        }
    }
}

// The bar in the design mode with a file name, in a window of `width` pixels.
QImage takeTitledBar(const char* language, int width) {
    const ThemedInterface themed(Theme::Light);
    BarFixture f;
    I18n::getInstance().setLanguage(language);
    f.dialogs.setLastSavedPath("/d/bookshelf-with-doors.tevro4");
    f.window->setProperty("tevroRole", "root");
    f.window->setAttribute(Qt::WA_StyledBackground);
    f.window->resize(width, APP_MENU_BAR_HEIGHT);
    f.bar->resize(width, APP_MENU_BAR_HEIGHT);
    f.window->show();
    QApplication::processEvents();
    return f.window->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

TEST(AppMenuBar, PicturesBetween1100And1200PxInBothLanguages) {
    for (const char* language : {"ja", "en"}) {
        for (int width : {1100, 1150, 1200}) {
            // The name is put together from the language and the width, for example
            // menuBar_ja_1150.png, so a new width in the loop needs a picture for both languages.
            const QString golden = QString("app/shell/data/menuBar_%1_%2.png")
                                       .arg(QString::fromLatin1(language))
                                       .arg(width);
            EXPECT_TRUE(test::matchesGolden(takeTitledBar(language, width), golden,
                                            test::WIDGET_PICTURE.withBudget(100)))
                << golden.toStdString();
        }
    }
}

}  // namespace
}  // namespace tevro
