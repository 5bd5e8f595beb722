// The shortcuts dialog: rows and search, key capture with its refusals and
// conflict question, reset one and reset all, and stamp-menu positions.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>

#include "app/panels/ConfirmDialogHost.h"
#include "app/panels/Modal.h"
#include "app/shell/ShortcutKeyFilter.h"
#include "app/shell/ShortcutsDialog.h"
#include "app/shell/assignShortcut.h"
#include "app/shell/keymap.h"
#include "app/shell/shortcutRows.h"
#include "core/base/prefs/SettingsStore.h"
#include "shellTesting.h"

namespace tevro {
namespace {

struct DialogFixture {
    LocalStorage storage;
    AppDialogStore dialogs{storage};
    SettingsStore settings{storage, {"en", "en-US", 1.0}};
    QuestionRecorder questions;

    DialogFixture() {
        I18n::getInstance().setLanguage("en");
        settings.onShortcutOverridesChange = [](const ShortcutOverrides& o) { rebuildKeymap(o); };
    }
    ~DialogFixture() {
        rebuildKeymap();
        I18n::getInstance().setLanguage("ja");
    }
    const ShortcutOverrides& overrides() const { return settings.state().shortcutOverrides; }
};

std::vector<std::string> rowIds(const std::vector<ShortcutSection>& sections) {
    std::vector<std::string> ids;
    for (const ShortcutSection& s : sections) {
        for (const ShortcutRow& r : s.rows) {
            ids.push_back(r.actionId.empty() ? "(" + r.label + ")" : r.actionId);
        }
    }
    return ids;
}

TEST(ShortcutRows, SectionsAndSearch) {
    DialogFixture f;
    const auto all = buildShortcutSections("", {});
    ASSERT_EQ(all.size(), 10u);  // 8 categories, then the two mouse sections
    EXPECT_EQ(all[0].titleKey, "shortcuts.category.file");
    EXPECT_EQ(all[2].rows.back().label, "Cancel mode / placement / selection");
    EXPECT_EQ(all[1].rows[1].keyTexts, (std::vector<std::string>{"Ctrl+Y", "Ctrl+Shift+Z"}));
    // Key texts holding the search: Ctrl+Shift+Z and Ctrl+Shift+H too.
    EXPECT_EQ(rowIds(buildShortcutSections("  CTRL+S ", {})),
              (std::vector<std::string>{"file.save", "file.saveAs", "edit.redo", "view.showAll"}));
    // The mouse rows through their key texts, and one through its label ("While dragging").
    const auto drag = buildShortcutSections("drag", {});
    ASSERT_EQ(drag.size(), 2u);
    EXPECT_EQ(drag[0].titleKey, "shortcuts.category.moveSelect");
    EXPECT_EQ(drag[0].rows.size(), 1u);
    EXPECT_EQ(drag[1].titleKey, "shortcuts.category.camera");
    EXPECT_EQ(drag[1].rows.size(), 5u);
    EXPECT_TRUE(buildShortcutSections("no such command", {}).empty());
    EXPECT_EQ(mouseKeyCaps("Space+RightDrag"), (std::vector<std::string>{"Space", "Right drag"}));

    // The override null: no key, and a reset is offered.
    const auto removed = buildShortcutSections("save", {{"file.save", std::nullopt}});
    ASSERT_FALSE(removed.empty());
    EXPECT_TRUE(removed[0].rows[0].keyTexts.empty());
    EXPECT_TRUE(removed[0].rows[0].canReset);
    // Two design actions on one key both carry the warning.
    const auto dup = buildShortcutSections("", {{"tool.rotate", KeyBinding{"KeyV"}}});
    for (const ShortcutRow& row : dup[2].rows) {
        if (row.actionId == "tool.move" || row.actionId == "tool.rotate") {
            EXPECT_EQ(row.sameKeyLines.size(), 1u) << row.actionId;
        }
    }
}

TEST(AssignShortcut, ConflictsRefusalsAndResets) {
    DialogFixture f;
    // Ctrl+C for the move tool: asked, and on confirming copy loses its key.
    bool stored = false;
    assignCapturedShortcut(f.settings, "tool.move", KeyBinding{"KeyC", true}, [&](bool s) { stored = s; });
    ASSERT_EQ(f.questions.shown.size(), 1u);
    EXPECT_EQ(f.questions.shown[0].title, "Shortcut already in use");
    EXPECT_EQ(f.questions.shown[0].boldLead, "Ctrl+C");
    EXPECT_EQ(f.questions.shown[0].message.find(" is assigned to \"Copy\""), 0u);
    answerPendingQuestion(true);
    EXPECT_TRUE(stored);
    EXPECT_EQ(f.overrides().at("edit.copy"), std::nullopt);
    EXPECT_EQ(f.overrides().at("tool.move"), (KeyBinding{"KeyC", true}));
    EXPECT_EQ(shortcutTextFor("tool.move"), "Ctrl+C");
    EXPECT_EQ(readShortcutOverrides(f.storage.getItem("tevro4.shortcutOverrides")), f.overrides());

    // Ctrl+N on a design action: the global "file.new" conflicts; cancel changes nothing.
    assignCapturedShortcut(f.settings, "tool.rotate", KeyBinding{"KeyN", true});
    ASSERT_EQ(f.questions.shown.size(), 2u);
    answerPendingQuestion(false);
    EXPECT_EQ(f.overrides().count("tool.rotate"), 0u);

    // Refused keys: the OK-only dialog, nothing stored.
    for (const KeyBinding& key : {KeyBinding{"KeyR", true}, KeyBinding{"KeyZ"}, KeyBinding{"F12"}}) {
        assignCapturedShortcut(f.settings, "tool.rotate", key);
        EXPECT_EQ(f.questions.shown.back().title, "This key cannot be used");
        ASSERT_TRUE(f.questions.shown.back().cancelLabel.has_value());
        EXPECT_FALSE(f.questions.shown.back().cancelLabel->has_value());
        answerPendingQuestion(true);
    }
    EXPECT_NE(f.questions.shown.back().message.find("F12 is reserved"), std::string::npos);
    EXPECT_EQ(f.overrides().count("tool.rotate"), 0u);

    // A free key is stored at once.
    assignCapturedShortcut(f.settings, "tool.rotate", KeyBinding{"KeyZ", false, true});
    EXPECT_EQ(f.overrides().at("tool.rotate"), (KeyBinding{"KeyZ", false, true}));

    resetAllShortcuts(f.settings);
    answerPendingQuestion(true);
    EXPECT_TRUE(f.overrides().empty());
}

TEST(ShortcutsDialog, CaptureResetAndStampPicker) {
    DialogFixture f;
    QWidget window;
    window.resize(1400, 900);
    window.show();
    ShortcutsDialog dialog(f.settings, f.dialogs, &window);
    f.dialogs.openShortcuts();
    EXPECT_TRUE(dialog.isVisible());

    // Each row names its scope, so keys of every mode stand apart from one mode's keys.
    for (const char* id : {"tool.move", "file.save"}) {
        const auto* scope = dialog.modal()->findChild<QLabel*>(QString("scope:") + id);
        ASSERT_NE(scope, nullptr) << id;
        EXPECT_EQ(scope->text().toStdString(),
                  t(scopeLabelKey(shortcutActionById(id)->scope))) << id;
    }
    EXPECT_NE(dialog.modal()->findChild<QLabel*>("scope:tool.move")->text(),
              dialog.modal()->findChild<QLabel*>("scope:file.save")->text());

    dialog.keyButton("tool.move")->click();
    EXPECT_EQ(dialog.capturingId(), "tool.move");
    EXPECT_EQ(dialog.keyButton("tool.move")->text(), "Press a key");
    // A modifier alone goes on capturing; Escape stops without a change and keeps the dialog.
    QKeyEvent shift(QEvent::KeyPress, Qt::Key_Shift, Qt::ShiftModifier);
    QApplication::sendEvent(&dialog, &shift);
    EXPECT_EQ(dialog.capturingId(), "tool.move");
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(&dialog, &escape);
    EXPECT_TRUE(dialog.capturingId().empty());
    EXPECT_TRUE(dialog.isVisible());

    // Capture Ctrl+C (the physical C key) for the move tool and confirm the question.
    dialog.startCapture("tool.move");
    QKeyEvent ctrlC(QEvent::KeyPress, Qt::Key_C, Qt::ControlModifier, 46 + 8, 0, 0);
    QApplication::sendEvent(&dialog, &ctrlC);
    ASSERT_EQ(f.questions.shown.size(), 1u);
    answerPendingQuestion(true);
    EXPECT_EQ(f.overrides().at("edit.copy"), std::nullopt);
    EXPECT_EQ(dialog.keyButton("edit.copy")->text(), "Not assigned");
    EXPECT_EQ(dialog.keyButton("tool.move")->text(), "Ctrl+C");

    // Reset one, then reset all.
    ASSERT_NE(dialog.resetButton("edit.copy"), nullptr);
    dialog.resetButton("edit.copy")->click();
    QApplication::processEvents();
    EXPECT_EQ(f.overrides().count("edit.copy"), 0u);
    EXPECT_EQ(dialog.keyButton("edit.copy")->text(), "Ctrl+C");
    dialog.resetAllButton()->click();
    answerPendingQuestion(true);
    EXPECT_TRUE(f.overrides().empty());
    EXPECT_EQ(dialog.resetButton("tool.move"), nullptr);

    // Fixed actions cannot be captured.
    EXPECT_FALSE(dialog.keyButton("edit.delete")->isEnabled());

    // Placing "view.top" at position 4 takes it from "edit.delete".
    QComboBox* picker = dialog.stampPicker("view.top");
    ASSERT_NE(picker, nullptr);
    EXPECT_EQ(picker->currentIndex(), 0);
    EXPECT_EQ(picker->itemText(5).toStdString(), "No. 4 (now: Delete selection)");
    picker->activated(5);
    QApplication::processEvents();
    EXPECT_EQ(radialSlotIndexOf(f.settings.state().radialMenuSlots, "view.top"), 4);
    EXPECT_EQ(radialSlotIndexOf(f.settings.state().radialMenuSlots, "edit.delete"), std::nullopt);
    EXPECT_EQ(dialog.stampPicker("view.top")->currentIndex(), 5);

    // Search.
    dialog.setSearchText("ctrl+s");
    EXPECT_EQ(dialog.shownRows(),
              (std::vector<std::string>{"file.save", "file.saveAs", "edit.redo", "view.showAll"}));

    dialog.reject();
    EXPECT_FALSE(f.dialogs.state().shortcutsOpen);
}

// Its questions (a conflict, reset all) must be drawn over it, where they can
// be answered, not behind it.
TEST(ShortcutsDialog, ItsQuestionsAreDrawnOverIt) {
    DialogFixture f;
    QWidget mainWindow;
    mainWindow.resize(800, 600);
    mainWindow.show();
    ConfirmDialogHost host(&mainWindow);
    ShortcutsDialog dialog(f.settings, f.dialogs, &mainWindow);
    f.dialogs.openShortcuts();
    ASSERT_TRUE(dialog.isVisible());
    dialog.resetAllButton()->click();
    ASSERT_NE(host.dialog(), nullptr);
    const QObjectList& layers = mainWindow.children();
    EXPECT_GT(layers.indexOf(host.dialog()), layers.indexOf(dialog.modal()));
    // Escape answers the question and leaves the dialog open.
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(host.dialog(), &escape);
    EXPECT_FALSE(hasPendingQuestion());
    EXPECT_TRUE(dialog.isVisible());
    f.dialogs.closeShortcuts();
    // With no dialog up, questions are drawn over the main window again.
    confirmDialog({.message = "m"}, [](bool) {});
    ASSERT_NE(host.dialog(), nullptr);
    EXPECT_EQ(host.dialog()->window(), &mainWindow);
    answerPendingQuestion(false);
}

// Its right column sat behind a horizontal scroll bar, and without a window
// manager nothing closed it.
TEST(ShortcutsDialog, FitsItsWidthAndShowsItsCloseButton) {
    for (const char* language : {"ja", "en"}) {
        SCOPED_TRACE(language);
        DialogFixture f;
        I18n::getInstance().setLanguage(language);
        QWidget window;
        window.resize(1400, 900);
        window.show();
        ShortcutsDialog dialog(f.settings, f.dialogs, &window);
        f.dialogs.openShortcuts();
        QApplication::processEvents();
        auto* scroll = dialog.modal()->findChild<QScrollArea*>("shortcutsList");
        ASSERT_NE(scroll, nullptr);
        EXPECT_FALSE(scroll->horizontalScrollBar()->isVisible());
        EXPECT_LE(scroll->widget()->width(), scroll->viewport()->width());
        EXPECT_LE(scroll->widget()->minimumSizeHint().width(), scroll->viewport()->width());
        // The stamp pickers stand wholly inside the list's width.
        QComboBox* picker = dialog.stampPicker("file.new");
        ASSERT_NE(picker, nullptr);
        const QPoint right = picker->mapTo(scroll->viewport(), QPoint(picker->width(), 0));
        EXPECT_LE(right.x(), scroll->viewport()->width());

        auto* close = dialog.modal()->findChild<QPushButton*>("shortcutsClose");
        ASSERT_NE(close, nullptr);
        EXPECT_TRUE(close->isVisible());
        QWidget* box = dialog.modal()->box();
        EXPECT_TRUE(box->rect().contains(close->mapTo(box, close->rect().bottomRight())));
        EXPECT_EQ(close->accessibleName().toStdString(), t("common.close"));
        close->click();
        EXPECT_FALSE(f.dialogs.state().shortcutsOpen);
        EXPECT_FALSE(dialog.isVisible());
    }
}

// Closed with Escape from its search field, the dialog leaves no text field
// with the focus: the window's keys (Ctrl+Z, say) act at once.
TEST(ShortcutsDialog, ClosedFromItsSearchFieldLeavesTheKeysToTheWindow) {
    DialogFixture f;
    QWidget window;
    window.resize(1400, 900);
    auto* name = new QLineEdit(&window);  // a field of the window, as the part name is
    window.show();
    QApplication::setActiveWindow(&window);
    ShortcutsDialog dialog(f.settings, f.dialogs, &window);
    f.dialogs.openShortcuts();
    QLineEdit* search = dialog.modal()->findChild<QLineEdit*>();
    ASSERT_NE(search, nullptr);
    search->setFocus();
    QApplication::processEvents();
    ASSERT_EQ(QApplication::focusWidget(), search);
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(search, &escape);
    QApplication::processEvents();
    EXPECT_FALSE(f.dialogs.state().shortcutsOpen);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_FALSE(isTextInput(QApplication::focusWidget()));
    EXPECT_NE(QApplication::focusWidget(), name);
}

}  // namespace
}  // namespace tevro
