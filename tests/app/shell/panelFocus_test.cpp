// Clicks and keys between the folder tree, the property panel and the window's
// shortcuts, as the window system delivers them: the panel follows the
// selection whatever holds the focus, a click in the tree takes the keys from
// a field, and one click always opens a field after a rename.
#include <gtest/gtest.h>

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QWindow>

#include "app/panels/ConfirmDialogHost.h"
#include "app/panels/LayerPanel.h"
#include "app/panels/LayerTreeView.h"
#include "app/panels/Modal.h"
#include "app/panels/NumberInput.h"
#include "app/panels/PropertyEditor.h"
#include "app/panels/PropertyPanel.h"
#include "app/panels/PropertySection.h"
#include "app/panels/TexturePicker.h"
#include "app/shell/ShortcutKeyFilter.h"
#include "app/shell/menuController.h"
#include "app/shell/physicalKeyCode.h"
#include "app/shell/storeActionTargets.h"
#include "core/base/prefs/LeftPanelStore.h"
#include "core/base/prefs/SettingsStore.h"
#include "core/records/readObjectRecord.h"
#include "shellTesting.h"
#include "support/core/interfaceLanguage.h"

namespace tevro {
namespace {

constexpr quint32 x11Scan(quint32 evdev) {
    return evdev + 8;
}

struct PanelWindow : StoreFixture {
    test::InterfaceLanguage language{"en"};
    ToastRecorder toasts;
    QuestionRecorder questions;
    MenuController menu{stores, dialogs, {}};
    LeftPanelStore leftPanel{storage};
    SettingsStore settings{storage, SettingsEnvironment{"en", "en", 1.0}};
    QWidget window;
    LayerPanel* tree = nullptr;
    PropertyPanel* panel = nullptr;
    ShortcutKeyFilter filter{[this] { return stores.appMode.state().appMode; },
                             [this] { return selectionFacts(stores.editor, stores.objects); },
                             storeActionTargets(stores, menu)};
    std::vector<std::string> ran;

    PanelWindow() {
        std::vector<ObjectRecord> parts;
        for (int i = 0; i < 8; ++i) {
            const std::string id = "p" + std::to_string(i);
            parts.push_back(readObjectRecord(Json{{"id", id},
                                                  {"type", "board"},
                                                  {"name", "Board"},
                                                  {"partName", "Part " + std::to_string(i)},
                                                  {"layerId", 0}})
                                .record.value());
        }
        stores.objects.restoreSnapshot(parts, {});
        stores.history.clearHistory();

        auto* row = new QHBoxLayout(&window);
        tree = new LayerPanel(stores);
        panel = new PropertyPanel(stores, scene, leftPanel, settings);
        row->addWidget(tree);
        row->addWidget(panel);
        MenuTargets& t = menu.targets();
        t.copySelected = [this](std::function<void()> done) {
            ran.push_back("copy");
            done();
        };
        t.paste = [this](std::function<void()> done) {
            ran.push_back("paste");
            done();
        };
        filter.install(&window);
        window.resize(900, 700);
        window.show();
        QApplication::setActiveWindow(&window);
        settle();
    }

    static void settle() {
        for (int i = 0; i < 3; ++i) {
            QApplication::processEvents();
        }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // A press and a release of the left button at `at` in `widget`, handed to
    // the window as the window system does: it finds the widget under the
    // pointer and gives the focus on the press.
    void click(QWidget* widget, QPoint at, Qt::KeyboardModifiers mods = Qt::NoModifier) {
        QWindow* handle = window.windowHandle();
        const QPointF local = widget->mapTo(&window, QPointF(at));
        const QPointF global = widget->mapToGlobal(QPointF(at));
        QMouseEvent press(QEvent::MouseButtonPress, local, local, global, Qt::LeftButton,
                          Qt::LeftButton, mods);
        QApplication::sendEvent(handle, &press);
        settle();
        QMouseEvent release(QEvent::MouseButtonRelease, local, local, global, Qt::LeftButton,
                            Qt::NoButton, mods);
        QApplication::sendEvent(handle, &release);
        settle();
    }
    void click(QWidget* widget) { click(widget, widget->rect().center()); }
    void clickPart(int index, Qt::KeyboardModifiers mods = Qt::NoModifier) {
        const int row = tree->treeModel()->rowOfObject("p" + std::to_string(index));
        LayerTreeView* view = tree->viewShowing(row);
        const QModelIndex item = tree->treeModel()->index(row);
        const TreeRowZones zones = treeRowZones(
            view->visualRect(item), tree->treeModel()->row(row), item.data().toString(),
            item.data(LayerTreeModel::TypeLabelRole).toString(), false);
        click(view->viewport(), zones.name.center(), mods);
    }
    // A key typed as the window system delivers it: to the focused widget,
    // from where it travels up to the window.
    void type(int qtKey, quint32 scan, Qt::KeyboardModifiers mods = Qt::NoModifier,
              const QString& text = {}) {
        QKeyEvent press(QEvent::KeyPress, qtKey, mods, scan, 0, 0, text);
        QApplication::sendEvent(window.windowHandle(), &press);
        QKeyEvent release(QEvent::KeyRelease, qtKey, mods, scan, 0, 0, text);
        QApplication::sendEvent(window.windowHandle(), &release);
        settle();
    }
    void typeText(const QString& text) {
        for (const QChar c : text) {
            type(0, 0, Qt::NoModifier, QString(c));
        }
    }
    void pressReturn() { type(Qt::Key_Return, x11Scan(28)); }

    QLineEdit* nameField() const { return panel->findChild<QLineEdit*>("partNameField"); }
    NumberInput* numberField(const QString& label) const {
        for (NumberInput* field : panel->findChildren<NumberInput*>()) {
            if (field->accessibleName() == label) {
                return field;
            }
        }
        return nullptr;
    }
    std::string partName(int index) const {
        return stores.objects.findObject("p" + std::to_string(index))->record().partName.value_or("");
    }
    std::size_t undoSteps() const { return stores.history.state().undoStack.size(); }
};

// Renaming one part, then selecting seven while the name field kept its focus,
// left the panel showing the one part; the next rename went to all seven, and
// one undo took back both renames.
TEST(PanelFocus, AStalePanelNeverRenamesTheSelectionItDoesNotShow) {
    PanelWindow w;
    w.clickPart(0);
    ASSERT_NE(w.nameField(), nullptr);
    w.click(w.nameField());
    w.typeText("A");
    w.pressReturn();
    EXPECT_EQ(w.partName(0), "Part 0A");
    const std::size_t afterFirst = w.undoSteps();

    // The field keeps the focus over Enter; the selection changes under it.
    ASSERT_EQ(QApplication::focusWidget(), w.nameField());
    w.stores.editor.selectObjects({"p1", "p2", "p3", "p4", "p5", "p6", "p7"});
    w.settle();
    const std::string primary = *primaryOrLastSelectedId(w.stores.editor.state());
    EXPECT_EQ(w.nameField()->text().toStdString(),
              w.stores.objects.findObject(primary)->record().partName.value_or(""))
        << "the panel still shows the part renamed before";

    w.click(w.nameField());
    w.typeText("X");
    w.pressReturn();
    const std::string typed = w.nameField()->text().toStdString();
    EXPECT_EQ(w.partName(0), "Part 0A") << "the part no longer selected was renamed";
    for (int i = 1; i < 8; ++i) {
        EXPECT_EQ(w.partName(i), typed) << i;
    }
    EXPECT_EQ(w.undoSteps(), afterFirst + 1);
    w.stores.objects.undo();
    EXPECT_EQ(w.partName(0), "Part 0A") << "one undo took back both renames";
    EXPECT_EQ(w.partName(1), "Part 1");
}

// Between a change of the selection and the panel's next showing, a key typed
// into the panel's field still goes to the object the field shows.
TEST(PanelFocus, AnEditGoesToWhatThePanelShows) {
    PanelWindow w;
    w.clickPart(0);
    w.click(w.nameField());
    w.stores.editor.selectObjects({"p1", "p2"});  // not shown yet: no turn of the event loop
    QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString("Z"));
    QApplication::sendEvent(w.window.windowHandle(), &press);
    EXPECT_EQ(w.partName(0), "Part 0Z");
    EXPECT_EQ(w.partName(1), "Part 1");
    EXPECT_EQ(w.partName(2), "Part 2");
}

// An undo from the menu while the name field keeps the focus shows the name
// undone, and the field keeps the focus: a rebuild never leaves a stale text
// for the next keystroke to spread.
TEST(PanelFocus, ARebuildKeepsTheFocusedFieldAndShowsTheRecordAgain) {
    PanelWindow w;
    w.clickPart(0);
    w.click(w.nameField());
    w.typeText("A");
    w.pressReturn();
    w.stores.objects.undo();
    w.settle();
    EXPECT_EQ(w.partName(0), "Part 0");
    EXPECT_EQ(w.nameField()->text(), "Part 0");
    EXPECT_EQ(QApplication::focusWidget(), w.nameField());
}

// The same through the tree: a click and a shift-click select seven parts
// while a rename had just been typed.
TEST(PanelFocus, TheTreesSelectionReachesThePanelAfterARename) {
    PanelWindow w;
    w.clickPart(0);
    w.click(w.nameField());
    w.typeText("A");
    w.pressReturn();
    w.clickPart(1);
    w.clickPart(7, Qt::ShiftModifier);
    ASSERT_EQ(w.stores.editor.state().selectedObjectIds.size(), 7u);
    EXPECT_EQ(w.panel->editor().selection().size(), 7u);
    EXPECT_EQ(w.nameField()->text(), "Part 1");
}

// A click on a tree row left the keys with the name field: Ctrl+C and Ctrl+V
// went to its text and nothing was copied.
TEST(PanelFocus, AClickInTheTreeTakesTheKeysFromTheNameField) {
    if (nativeScanCodeScheme() != ScanCodeScheme::Evdev) {
        GTEST_SKIP() << "scan codes of another platform";
    }
    PanelWindow w;
    w.clickPart(0);
    w.click(w.nameField());
    w.typeText("A");
    w.pressReturn();
    w.clickPart(3);
    EXPECT_FALSE(isTextInput(QApplication::focusWidget()));
    w.type(Qt::Key_C, x11Scan(46), Qt::ControlModifier);
    w.type(Qt::Key_V, x11Scan(47), Qt::ControlModifier);
    EXPECT_EQ(w.ran, (std::vector<std::string>{"copy", "paste"}));
    // The letters are the design's too: R picks the rotate tool.
    w.type(Qt::Key_R, x11Scan(19), Qt::NoModifier, "r");
    EXPECT_EQ(w.stores.editor.state().toolMode, ToolMode::Rotate);
}

// After a rename, the first click on a number field was lost: the name's
// commit rebuilt the panel under it, and Ctrl+A and the digits went to the
// design instead.
TEST(PanelFocus, OneClickOpensANumberFieldAfterARename) {
    PanelWindow w;
    w.clickPart(0);
    const auto openGroup = [&](const char* key) {
        for (PropertySection* section : w.panel->findChildren<PropertySection*>()) {
            if (section->title() == QString::fromStdString(t(key)) && !section->isOpen()) {
                section->setOpen(true);  // as a click on its summary line does
                section->onToggle(true);
            }
        }
    };
    openGroup("panel.property.position");
    w.settle();
    const QString label = QString::fromStdString(t("panel.property.position")) + " Y";
    ASSERT_NE(w.numberField(label), nullptr);

    w.click(w.nameField());
    w.typeText("A");
    w.pressReturn();
    w.click(w.numberField(label)->displayButton());
    NumberInput* field = w.numberField(label);
    ASSERT_NE(field, nullptr);
    EXPECT_TRUE(field->isEditing()) << "the click was lost";
    EXPECT_EQ(QApplication::focusWidget(), field->lineEdit());

    w.type(Qt::Key_A, x11Scan(30), Qt::ControlModifier);
    EXPECT_EQ(w.stores.editor.state().selectedObjectIds.size(), 1u) << "Ctrl+A selected every part";
    w.typeText("35.64");
    w.pressReturn();
    EXPECT_NEAR(w.stores.objects.findObject("p0")->record().position.y, 0.03564, 1e-9);
}

// Ctrl+Z did nothing after the overlap notice was closed with Escape: the
// notice came while a button of the panel held the focus, the panel was built
// anew for the parts it selected, and the focus passed from the hidden button
// to the notice's frame and, when the notice closed, on to the name field.
TEST(PanelFocus, KeysActAtOnceAfterANoticeClosedWithEscape) {
    if (nativeScanCodeScheme() != ScanCodeScheme::Evdev) {
        GTEST_SKIP() << "scan codes of another platform";
    }
    PanelWindow w;
    ConfirmDialogHost dialogs(&w.window);
    w.clickPart(0);
    w.stores.objects.runInHistoryStep(
        [&] { w.stores.objects.updateObject("p5", Json{{"partName", "Renamed"}}); });
    auto* texture = w.panel->findChild<TexturePicker*>();
    ASSERT_NE(texture, nullptr);
    w.click(texture);  // its list opens; Escape closes it and the button keeps the focus
    w.type(Qt::Key_Escape, x11Scan(1));
    ASSERT_NE(qobject_cast<TexturePicker*>(QApplication::focusWidget()), nullptr);

    // What the overlap check does: it selects the overlapping parts and says so.
    w.stores.editor.selectObjects({"p0", "p1", "p2"});
    ConfirmOptions notice{.message = "3 overlaps"};
    notice.cancelLabel.emplace(std::nullopt);
    bool answered = false;
    confirmDialog(notice, [&](bool) { answered = true; });
    w.settle();
    EXPECT_EQ(QApplication::focusWidget(), nullptr) << "the notice took the focus";

    w.type(Qt::Key_Escape, x11Scan(1));
    ASSERT_TRUE(answered);
    EXPECT_FALSE(isTextInput(QApplication::focusWidget()));
    w.type(Qt::Key_Z, x11Scan(44), Qt::ControlModifier);
    EXPECT_EQ(w.partName(5), "Part 5") << "Ctrl+Z did not reach the design";
}

// A dialog closed with the focus in one of its fields leaves it to the window.
TEST(PanelFocus, ADialogClosedFromItsFieldLeavesTheKeysToTheDesign) {
    if (nativeScanCodeScheme() != ScanCodeScheme::Evdev) {
        GTEST_SKIP() << "scan codes of another platform";
    }
    PanelWindow w;
    w.clickPart(0);
    w.stores.objects.runInHistoryStep(
        [&] { w.stores.objects.updateObject("p5", Json{{"partName", "Renamed"}}); });
    Modal dialog(&w.window, {.title = QString("Export")});
    dialog.onClose = [&] { dialog.setOpen(false); };
    auto* field = new QLineEdit(dialog.body());
    dialog.bodyLayout()->addWidget(field);
    dialog.setOpen(true);
    w.settle();
    w.click(field);
    ASSERT_EQ(QApplication::focusWidget(), field);
    w.type(Qt::Key_Escape, x11Scan(1));
    ASSERT_FALSE(dialog.isOpen());
    EXPECT_FALSE(isTextInput(QApplication::focusWidget()));
    w.type(Qt::Key_Z, x11Scan(44), Qt::ControlModifier);
    EXPECT_EQ(w.partName(5), "Part 5");
}

}  // namespace
}  // namespace tevro
