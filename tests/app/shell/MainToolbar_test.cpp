// The main toolbar over store fixtures, driven by mouse and key events: the
// enable rules by selection, key texts that follow a rebinding, the add tools
// and the picture flow, the cut-list sections over a recording manager, the
// folding of a narrow window, and pictures of the bar at three widths.
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QToolButton>

#include "app/cutlist/CutListManager.h"
#include "app/panels/FloatingPanel.h"
#include "app/panels/IconButton.h"
#include "app/panels/NumberInput.h"
#include "app/panels/SegmentedControl.h"
#include "app/panels/SplitButton.h"
#include "app/panels/Toggle.h"
#include "app/panels/ToolbarSections.h"
#include "app/panels/layoutProbes.h"
#include "app/panels/uiTheme.h"
#include "app/shell/CaptureModeStore.h"
#include "app/shell/InterfaceTheme.h"
#include "app/shell/MainToolbar.h"
#include "app/shell/keymap.h"
#include "app/shell/menuController.h"
#include "config/EmbeddedAssetTable.h"
#include "core/base/prefs/PanelOpenStore.h"
#include "core/base/prefs/SettingsStore.h"
#include "core/base/prefs/ThemeStore.h"
#include "core/cutlist/CutListSettingsStore.h"
#include "core/records/writeObjectRecord.h"
#include "support/qt/imageCompare.h"
#include "shellTesting.h"
#include "support/qt/themedInterface.h"
#include "support/qt/widgetEvents.h"

namespace tevro {
namespace {

// Records what the toolbar asks of the cut list.
struct RecordingCutList : CutListManager {
    // Each call is kept as one line of text in the order it came, so a test compares a whole
    // sequence at once.
    std::vector<std::string> calls;
    std::vector<SelectedCutListPart> selected;
    std::vector<CutListBaseOverride> overrides;
    std::function<void()> listener;

    void CreateItemList(const std::vector<std::unique_ptr<BaseModel>>& objects,
                        bool keepCamera) override {
        // Keeps the number of objects and whether the camera stays, so rebuilding for one board
        // and fitting the view reads "CreateItemList 1 fit".
        calls.push_back("CreateItemList " + std::to_string(objects.size()) +
                        (keepCamera ? " keep" : " fit"));
    }
    std::vector<SelectedCutListPart> GetSelectedParts() const override { return selected; }
    void ApplyPartsOperation(const std::string& operation) override {
        calls.push_back("ApplyPartsOperation " + operation);
    }
    std::vector<CutListBaseOverride> SerializeBaseOverrides() const override { return overrides; }
    // There is room for one listener; a second subscription would replace the first. Letting go of
    // the returned Subscription empties the slot, which is how a test sees that the toolbar has
    // left the manager.
    Subscription subscribeChange(std::function<void()> l) override {
        listener = std::move(l);
        return Subscription([this] { listener = nullptr; });
    }
    // The selection is stored before the listener runs, because the toolbar asks for it through
    // GetSelectedParts when it is told of a change.
    void select(std::vector<SelectedCutListPart> parts) {
        selected = std::move(parts);
        if (listener) {
            listener();
        }
    }
};


// Sets a real toolbar over real stores and records what its commands ask for. Targets that act on
// objects only note their name, so a click on them changes no record; a test that needs the change
// makes it through the stores' commands.
struct ToolbarFixture : StoreFixture {
    SettingsStore settings{storage, {"en", "en-US", 1.0}};
    PanelOpenStore panels{storage};
    CutListSettingsStore cutList{storage};
    CaptureModeStore capture{stores.editor};
    MenuController menu{stores, dialogs, {}};
    RecordingCutList manager;
    std::vector<std::string> ran;
    int transformUpdates = 0;
    // Holds the toolbar's callback, so a test decides when the picture choice ends and with what:
    // cancelled, unreadable or read.
    PictureAnswer pendingPicture;
    std::string pdfTitle;
    std::function<void()> closePdf;
    std::unique_ptr<QWidget> window = std::make_unique<QWidget>();
    MainToolbar* bar = nullptr;

    explicit ToolbarFixture(int width = 1600) {
        I18n::getInstance().setLanguage("en");
        settings.onShortcutOverridesChange = [](const ShortcutOverrides& o) { rebuildKeymap(o); };
        MenuTargets& t = menu.targets();
        const auto record = [this](const char* name) { return [this, name] { ran.push_back(name); }; };
        // For commands that report their end. done() is called at once, so the command counts as
        // finished before the click returns.
        const auto recordDone = [this](const char* name) {
            return [this, name](std::function<void()> done) {
                ran.push_back(name);
                done();
            };
        };
        t.saveProject = [this](bool, std::function<void()> done) {
            ran.push_back("save");
            done();
        };
        t.performUndo = record("undo");
        t.performRedo = record("redo");
        t.groupSelected = record("group");
        t.ungroupSelected = record("ungroup");
        t.unmergeSelected = record("unmerge");
        t.focusOnSelection = record("focus");
        t.resetRotationOfSelection = record("resetRotation");
        t.copySelected = recordDone("copy");
        t.cutSelected = recordDone("cut");
        t.paste = recordDone("paste");
        t.mergeSelected = [this](std::string_view operation, std::function<void()> done) {
            ran.push_back("merge " + std::string(operation));
            done();
        };
        MainToolbarServices services{stores, panels, cutList, menu, manager, &capture};
        services.pickImage = [this](PictureAnswer done) { pendingPicture = std::move(done); };
        services.updateTransformMode = [this] { ++transformUpdates; };
        // Stands in for the dialog: it keeps the title and the closing callback and returns a bare
        // widget under the parent it was given. A test plays the user closing the dialog by
        // calling closePdf.
        services.pdfDialog = [this](QWidget* parent, const std::string& title,
                                    std::function<void()> onClose) {
            pdfTitle = title;
            closePdf = std::move(onClose);
            return new QWidget(parent);
        };
        window->resize(width, MAIN_TOOLBAR_HEIGHT);
        bar = new MainToolbar(std::move(services), window.get());
        bar->resize(width, MAIN_TOOLBAR_HEIGHT);
    }
    // The toolbar goes first, while the manager it may be subscribed to and the stores are still
    // there. The keymap and the language are shared by the process and are put back only after
    // that.
    ~ToolbarFixture() {
        window.reset();
        rebuildKeymap();
        I18n::getInstance().setLanguage("ja");
    }
    // A wrong name is reported with its text and null is returned. The sections change with the
    // mode, so a name has to belong to the current one.
    QWidget* control(const char* name) const {
        QWidget* found = bar->findChild<QWidget*>(name);
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    bool enabled(const char* name) const { return control(name)->isEnabled(); }
};

TEST(MainToolbar, EnableRulesFollowTheSelection) {
    ToolbarFixture f;
    const auto boards = f.addBoards(2);
    const auto screw = f.add({createScrewRecord()});
    struct Case {
        const char* name;
        std::vector<std::string> selected;
        std::map<std::string, bool> enabled;
    };
    // A row lists only the controls that matter to it, and the others go unchecked. Board and
    // screw can be grouped, for example, but not merged, since merging wants boards alone.
    const Case cases[] = {
        {"nothing", {}, {{"cut", false}, {"copy", false}, {"paste", true}, {"hide", false},
                         {"group", false}, {"union", false}, {"placeOnFloor", false},
                         {"save", true}, {"showAll", false}}},
        {"one board", {boards[0]}, {{"cut", true}, {"hide", true}, {"group", false},
                                    {"ungroup", false}, {"union", false}, {"difference", false},
                                    {"intersection", false}, {"unmerge", false},
                                    {"placeOnFloor", true}, {"focusSelection", true},
                                    {"showAll", false}}},
        {"two boards", boards, {{"group", true}, {"union", true}, {"difference", true},
                                {"intersection", true}, {"unmerge", false}}},
        {"board and screw", {boards[0], screw[0]},
         {{"group", true}, {"union", false}, {"difference", false}, {"intersection", false}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        f.stores.editor.selectObjects(c.selected);
        for (const auto& [name, on] : c.enabled) {
            EXPECT_EQ(f.enabled(name.c_str()), on) << name;
        }
    }

    // Grouped, merged, hidden.
    f.stores.editor.selectObjects(boards);
    test::mouseClick(f.control("group"));
    EXPECT_EQ(f.ran.back(), "group");
    // The click above only noted its name, because the target is a recorder. The grouping itself
    // is done here, so that there is a group for Ungroup to find.
    f.stores.commands.groupSelected();
    EXPECT_TRUE(f.enabled("ungroup"));
    f.stores.commands.mergeSelected(BooleanOperation::Union);
    // Merging leaves one selected object in place of the two boards. That is why Union turns off,
    // having too few operands, while Unmerge turns on.
    ASSERT_EQ(f.stores.editor.state().selectedObjectIds.size(), 1u);
    EXPECT_TRUE(f.enabled("unmerge"));
    EXPECT_FALSE(f.enabled("union"));
    EXPECT_FALSE(f.enabled("showAll"));
    // The screw is not selected, so Show all has to look at every object and not just at the
    // selection.
    f.stores.objects.updateObject(screw[0], Json{{"visible", false}});
    EXPECT_TRUE(f.enabled("showAll"));
    // Undo comes with the history; redo with an undone step.
    EXPECT_TRUE(f.enabled("undo"));
    EXPECT_FALSE(f.enabled("redo"));
}

TEST(MainToolbar, ButtonsRunTheirCommands) {
    ToolbarFixture f;
    const auto boards = f.addBoards(2);
    f.stores.editor.selectObjects(boards);
    // Each click must add exactly one entry, in this order. The merge buttons share one target and
    // differ in the operation they pass to it.
    for (const char* name : {"save", "cut", "copy", "paste", "union", "difference",
                             "intersection", "focusSelection", "resetRotation"}) {
        test::mouseClick(f.control(name));
    }
    const std::vector<std::string> expected = {
        "save", "cut", "copy", "paste", "merge union", "merge difference",
        "merge intersection", "focus", "resetRotation"};
    EXPECT_EQ(f.ran, expected);

    // Hide and Show all have no recording target here; they act on the records directly, so the
    // visible flag of the first board is checked instead.
    test::mouseClick(f.control("hide"));
    EXPECT_FALSE(f.plain()[0].visible);
    test::mouseClick(f.control("showAll"));
    EXPECT_TRUE(f.plain()[0].visible);

    test::mouseClick(f.control("measure"));
    EXPECT_EQ(f.stores.editor.state().toolMode, ToolMode::MeasureDistance);
    EXPECT_EQ(f.transformUpdates, 1);
    EXPECT_TRUE(static_cast<IconButton*>(f.control("measure"))->isActive());

    test::mouseClick(f.control("capture"));
    EXPECT_TRUE(f.capture.state().active);
    EXPECT_TRUE(static_cast<IconButton*>(f.control("capture"))->isActive());
    // The button works both ways: a second press leaves the mode that the first one started.
    test::mouseClick(f.control("capture"));
    EXPECT_FALSE(f.capture.state().active);

    // The starting state is read, not assumed. If the row was open, the click closes it and the
    // tooltip must now offer to show it.
    const bool viewOpen = f.panels.state().viewToolbarOpen;
    test::mouseClick(f.control("viewToolbarToggle"));
    EXPECT_NE(f.panels.state().viewToolbarOpen, viewOpen);
    EXPECT_EQ(f.control("viewToolbarToggle")->toolTip(),
              viewOpen ? "Show the display row" : "Hide the display row");
    test::mouseClick(f.control("alignToggle"));
    EXPECT_TRUE(f.panels.state().alignOpen);
    EXPECT_EQ(f.control("alignToggle")->toolTip(), "Hide the align row");

    // The fixed tail.
    ASSERT_TRUE(f.panels.state().rightPanelOpen);
    EXPECT_EQ(f.control("rightPanelToggle")->toolTip(), "Hide the side panel");
    test::mouseClick(f.control("rightPanelToggle"));
    EXPECT_FALSE(f.panels.state().rightPanelOpen);
    EXPECT_EQ(f.control("rightPanelToggle")->toolTip(), "Show the side panel");
}

TEST(MainToolbar, CommandsWithoutTargetStayDisabled) {
    ToolbarFixture f;
    f.stores.editor.selectObjects(f.addBoards(1));
    f.menu.targets().focusOnSelection = nullptr;
    // Clearing a target notifies no one. Selecting the same objects again makes the toolbar work
    // out its rules once more, and only the command without a target may turn off.
    f.stores.editor.selectObjects(f.stores.editor.state().selectedObjectIds);
    EXPECT_FALSE(f.enabled("focusSelection"));
    EXPECT_TRUE(f.enabled("resetRotation"));
}

TEST(MainToolbar, TooltipsShowTheKeyOfNow) {
    ToolbarFixture f;
    QWidget* save = f.control("save");
    EXPECT_EQ(save->toolTip(), "Save the project (Ctrl+S)");
    EXPECT_EQ(save->accessibleName(), "Save");
    // The two flags after the key name show up as Ctrl and Shift in the tooltip, which must change
    // without the toolbar being rebuilt.
    f.settings.setShortcutOverride("file.save",
                                   std::optional<KeyBinding>(KeyBinding{"KeyS", true, true}));
    EXPECT_EQ(save->toolTip(), "Save the project (Ctrl+Shift+S)");
    // An empty binding takes the key away, and the brackets must vanish with it.
    f.settings.setShortcutOverride("file.save", std::optional<KeyBinding>(std::nullopt));
    EXPECT_EQ(save->toolTip(), "Save the project");

    // The override holds for the whole process, so it is lifted again right after the check; later
    // tests would otherwise see Mac key signs.
    setMacPlatformOverride(true);
    EXPECT_EQ(tooltipWithKey("Undo", "edit.undo").toStdString(), "Undo (⌘Z)");
    setMacPlatformOverride(std::nullopt);
}

TEST(MainToolbar, AddToolsRunAndShowTheActiveTool) {
    ToolbarFixture f;
    f.stores.editor.selectObjects(f.addBoards(1));
    SplitButton* add = f.bar->addButton();
    ASSERT_NE(add, nullptr);
    EXPECT_EQ(add->currentKey(), "addDimension");
    EXPECT_FALSE(add->isActive());
    // Starting an add tool drops the selection and asks once for the transform mode to be updated,
    // since the tool is no longer the move tool.
    test::mouseClick(add->primary());
    EXPECT_EQ(f.stores.editor.state().toolMode, ToolMode::AddDimension);
    EXPECT_TRUE(f.stores.editor.state().selectedObjectIds.empty());
    EXPECT_EQ(f.transformUpdates, 1);
    EXPECT_TRUE(add->isActive());

    add->openMenu();
    const auto rows = add->menu()->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
    std::vector<QWidget*> entries;
    for (QWidget* row : rows) {
        // Rows are told apart by their class name, so other direct children of the menu are not
        // counted. One side is a std::string to compare the letters and not two pointers.
        if (row->metaObject()->className() == std::string("tevro::MenuEntryRow")) {
            entries.push_back(row);
        }
    }
    ASSERT_EQ(entries.size(), 7u);
    // The fifth of seven entries. Choosing it starts the tool and also makes it the item that the
    // main part of the button runs from now on.
    test::mouseClick(entries[4]);  // comment
    EXPECT_EQ(add->currentKey(), "addComment");
    EXPECT_EQ(f.stores.editor.state().toolMode, ToolMode::AddComment);
    // The tool is changed in the store, not by the button, so the button has to follow the store
    // to lose its active look.
    f.stores.editor.setToolMode(ToolMode::Move);
    EXPECT_FALSE(add->isActive());
}

TEST(MainToolbar, PictureFlow) {
    ToolbarFixture f;
    ToastRecorder toasts;
    LogRecorder log;
    SplitButton* add = f.bar->addButton();
    // Finds the row by its tooltip and returns straight after the click, so the loop does not go
    // on over a menu that the click may have changed.
    const auto choosePicture = [&] {
        add->openMenu();
        for (QWidget* row : add->menu()->findChildren<QWidget*>()) {
            if (row->toolTip() == "Place a picture on a face") {
                test::mouseClick(row);
                return;
            }
        }
        ADD_FAILURE() << "no picture row";
    };

    // Cancelled: nothing changes, nothing is said.
    choosePicture();
    ASSERT_TRUE(f.pendingPicture);
    // No picture and no reason means the user cancelled, which must stay silent. The same empty
    // result with a reason is a failure and gets a toast and a log entry.
    f.pendingPicture(std::nullopt, {});
    EXPECT_EQ(f.stores.editor.state().toolMode, ToolMode::Move);
    EXPECT_TRUE(toasts.toasts.empty());
    EXPECT_TRUE(log.errors.empty());

    // Unreadable: the reason on a second line, for 6 s; nothing changes.
    f.pendingPicture = nullptr;
    test::mouseClick(add->primary());  // the picture is the current item now
    // The stored callback was cleared before the press, so having one here proves that the main
    // part of the button asked for a picture again.
    ASSERT_TRUE(f.pendingPicture);
    f.pendingPicture(std::nullopt, "画像のデコードに失敗しました");
    EXPECT_EQ(f.stores.editor.state().toolMode, ToolMode::Move);
    ASSERT_EQ(toasts.toasts.size(), 1u);
    EXPECT_EQ(toasts.toasts[0].message, "Failed to load picture\n画像のデコードに失敗しました");
    EXPECT_EQ(toasts.toasts[0].severity, "error");
    EXPECT_EQ(toasts.toasts[0].duration, 6000);
    ASSERT_EQ(log.errors.size(), 1u);
    // Searching backwards from position 0 can only match at the start, so the result is 0 just
    // when the entry begins with this text.
    EXPECT_EQ(log.errors[0].rfind("Picture load failed:", 0), 0u) << log.errors[0];

    // Read: placing it starts.
    PictureData picture;
    picture.imageBase64 = "eJw=";
    picture.imageMimeType = "image/png";
    picture.aspectRatio = 2;
    // The callback of the failed try is answered a second time, now with a picture. The data has
    // to reach the editor store together with the tool, as placing needs both.
    f.pendingPicture(picture, {});
    EXPECT_EQ(f.stores.editor.state().toolMode, ToolMode::AddPicture);
    EXPECT_EQ(f.stores.editor.state().pendingPictureData, picture);
    EXPECT_TRUE(add->isActive());
}

// Cut-list mode.

TEST(MainToolbar, CutListSectionsOverTheManager) {
    ToolbarFixture f;
    f.addBoards(2);
    f.stores.appMode.setAppMode(AppMode::CutList);
    // Widgets given to deleteLater live until their event is handled. Running those events now
    // makes the old sections really go; otherwise findChild could still find the save button.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(f.bar->findChild<QWidget*>("save"), nullptr);
    // The side panel button is part of the fixed tail, so it stays when the sections of the mode
    // are exchanged.
    EXPECT_NE(f.bar->findChild<QWidget*>("rightPanelToggle"), nullptr);

    // Mirror and turn follow the parts selected in the cut-list view.
    EXPECT_FALSE(f.enabled("reverseTB"));
    EXPECT_FALSE(f.enabled("rotate90"));
    // One selected lumber part allows mirroring but not turning. Adding a board to the selection
    // below allows turning too, so one part of a kind that can turn is enough.
    f.manager.select({{"a", ObjectType::Lumber}});
    EXPECT_TRUE(f.enabled("reverseTB"));
    EXPECT_TRUE(f.enabled("reverseLR"));
    EXPECT_FALSE(f.enabled("rotate90"));
    f.manager.select({{"a", ObjectType::Lumber}, {"b", ObjectType::Board}});
    EXPECT_TRUE(f.enabled("rotate90"));
    test::mouseClick(f.control("reverseTB"));
    test::mouseClick(f.control("reverseLR"));
    test::mouseClick(f.control("rotate90"));
    const std::vector<std::string> operations = {"ApplyPartsOperation reverseTB",
                                                 "ApplyPartsOperation reverseLR",
                                                 "ApplyPartsOperation rotate90"};
    EXPECT_EQ(f.manager.calls, operations);
    f.manager.calls.clear();

    // The packing mode is stored; the manager follows the store, so the
    // toolbar does not rebuild the list a second time.
    auto* packing = static_cast<SegmentedControl*>(f.control("packingMode"));
    EXPECT_EQ(packing->value(), "guillotine");
    // The click must reach the store and nothing else: a call noted by the manager here would mean
    // that the list is built twice for one change.
    test::mouseClick(packing->optionButton("shelf"));
    EXPECT_EQ(f.cutList.state().packingMode, PackingMode::Shelf);
    EXPECT_TRUE(f.manager.calls.empty());
    EXPECT_EQ(packing->value(), "shelf");

    // Folder colours.
    auto* colors = static_cast<Toggle*>(f.control("folderColor"));
    EXPECT_FALSE(colors->isChecked());
    EXPECT_EQ(colors->toolTip(), "Show parts in their folder colors");
    test::mouseClick(colors);
    // The choice is kept in the layers, not in the button, so the check reads them and then
    // expects the button to agree.
    EXPECT_TRUE(anyFolderColorMode(f.stores.layers.state().layers));
    EXPECT_TRUE(colors->isChecked());
    EXPECT_EQ(colors->toolTip(), "Restore the original part colors");

    // Leaving the mode lets go of the manager.
    f.stores.appMode.setAppMode(AppMode::Design);
    // The subscription has to end during the mode change itself; no events are run before this
    // check.
    EXPECT_FALSE(f.manager.listener);
    EXPECT_NE(f.bar->findChild<QWidget*>("save"), nullptr);
}

TEST(MainToolbar, TheKerfIsWholeMillimetresUpTo20) {
    ToolbarFixture f;
    f.addBoards(1);
    f.stores.appMode.setAppMode(AppMode::CutList);
    auto* kerf = static_cast<NumberInput*>(f.control("cutWidth"));
    EXPECT_EQ(kerf->displayText(), "3 mm");
    EXPECT_EQ(kerf->toolTip(), "Kerf (0-20 mm)");
    // Types as a user would: a click opens the editor, selecting all lets the first character
    // replace the old value, and Return commits it. The key code can be 0 because a line edit
    // inserts the text the event carries.
    const auto type = [&](const QString& text) {
        test::mouseClick(kerf->displayButton());
        EXPECT_TRUE(kerf->isEditing());
        kerf->lineEdit()->selectAll();
        for (const QChar c : text) {
            QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
            QApplication::sendEvent(kerf->lineEdit(), &press);
        }
        test::sendKey(kerf->lineEdit(), Qt::Key_Return);
    };
    // The three entries cover the limit and the rounding: 25 is cut to 20, 2.6 is rounded up to 3,
    // and 0.4 is rounded down to 0, which is a valid kerf.
    type("25");
    EXPECT_EQ(f.cutList.state().cutWidthMm, 20);
    EXPECT_EQ(kerf->displayText(), "20 mm");
    EXPECT_TRUE(f.manager.calls.empty());  // the manager follows the store itself
    type("2.6");
    EXPECT_EQ(f.cutList.state().cutWidthMm, 3);
    type("0.4");
    EXPECT_EQ(f.cutList.state().cutWidthMm, 0);
    EXPECT_EQ(kerf->displayText(), "0 mm");
}

TEST(MainToolbar, RearrangeAsksOnlyWithCustomLengths) {
    ToolbarFixture f;
    QuestionRecorder questions;
    f.addBoards(1);
    f.stores.appMode.setAppMode(AppMode::CutList);
    test::mouseClick(f.control("regenerate"));
    EXPECT_TRUE(questions.shown.empty());
    EXPECT_EQ(f.manager.calls, std::vector<std::string>{"CreateItemList 1 fit"});
    f.manager.calls.clear();

    // One custom length is enough to make the button ask first, since rebuilding the list would
    // lose it.
    f.manager.overrides = {{"key", 1, 1200}};
    test::mouseClick(f.control("regenerate"));
    ASSERT_EQ(questions.shown.size(), 1u);
    EXPECT_EQ(questions.shown[0].title, "Confirm rearrange");
    EXPECT_EQ(questions.shown[0].confirmLabel, "Rearrange");
    EXPECT_TRUE(f.manager.calls.empty());
    // After a refusal nothing may have been rebuilt, and the question must come again on the next
    // press; only the confirmed one leads to the call.
    answerPendingQuestion(false);
    EXPECT_TRUE(f.manager.calls.empty());
    test::mouseClick(f.control("regenerate"));
    answerPendingQuestion(true);
    EXPECT_EQ(f.manager.calls, std::vector<std::string>{"CreateItemList 1 fit"});
}

TEST(MainToolbar, PdfDialogTakesTheDrawingTitleAndIsOwnedByTheBar) {
    ToolbarFixture f;
    f.stores.appMode.setAppMode(AppMode::CutList);
    // The patch carries just the name, and the root layer's name is what the dialog receives as
    // the drawing title.
    LayerPatch rename;
    rename.name = "Bench";
    f.stores.layers.updateLayer(ROOT_LAYER_ID, rename);
    test::mouseClick(f.control("exportPdf"));
    ASSERT_NE(f.bar->pdfDialog(), nullptr);
    EXPECT_EQ(f.pdfTitle, "Bench");
    // A second press while it is open makes no second dialog.
    f.pdfTitle.clear();
    // The title was emptied before this press. It would be filled again if the toolbar called the
    // factory a second time.
    test::mouseClick(f.control("exportPdf"));
    EXPECT_TRUE(f.pdfTitle.empty());
    // Plays the dialog reporting that it was closed. Events are run before the check, so the
    // toolbar may drop the dialog a little later than the call.
    f.closePdf();
    QApplication::processEvents();
    EXPECT_EQ(f.bar->pdfDialog(), nullptr);
}

// Narrow windows.

TEST(MainToolbar, ANarrowWindowFoldsTheLeastImportantSectionsFirst) {
    ToolbarFixture f(900);
    f.window->show();
    QApplication::processEvents();
    const std::set<std::string>& hidden = f.bar->sections()->hiddenKeys();
    ASSERT_FALSE(hidden.empty());
    // Whatever is hidden is a run of the lowest priorities, save and history stay.
    const std::vector<std::string> byPriority = {"measure", "capture", "viewToggles",
                                                 "specialMove", "boolean", "visibility",
                                                 "group", "add", "clipboard"};
    // Hidden sections must be the first ones of the list without a gap. With four hidden, for
    // instance, they have to be measure, capture, viewToggles and specialMove.
    for (std::size_t i = 0; i < hidden.size(); ++i) {
        EXPECT_TRUE(hidden.count(byPriority[i])) << byPriority[i];
    }
    EXPECT_FALSE(hidden.count("save"));
    EXPECT_FALSE(hidden.count("history"));
    EXPECT_TRUE(hidden.count("measure") && hidden.count("capture") && hidden.count("viewToggles"));
    EXPECT_TRUE(f.control("rightPanelToggle")->isVisible());
    EXPECT_TRUE(f.bar->sections()->overflowButton()->isVisible());
    EXPECT_EQ(f.bar->sections()->density(), ToolbarDensity::Compact);
}

TEST(MainToolbar, AZoomedWindowCountsAsCompactInInterfacePixels) {
    const auto densityAt = [](double zoom, int width) {
        // The zoom is set before the toolbar is built, so that it is laid out with it, and goes
        // back to 1 before the lambda returns because it holds for the whole process.
        setUiTheme(resolveThemeTokens(Theme::Light, "sky", "orange"), zoom);
        ToolbarFixture f(width);
        f.window->show();
        QApplication::processEvents();
        const ToolbarDensity density = f.bar->sections()->density();
        // The probe is a child of the window and goes with it, so its value is copied into a bool
        // that can leave the lambda.
        WidthProbe* probe = compactLayoutProbe(f.window.get(), f.window.get());
        const bool compact = probe->value();
        setUiTheme(resolveThemeTokens(Theme::Light, "sky", "orange"), 1);
        return std::make_pair(density, compact);
    };
    // Both windows are 1300 pixels wide. At a zoom of 1.25 that is 1300 / 1.25 = 1040 interface
    // pixels, few enough to count as compact, so the limits have to be compared after dividing by
    // the zoom.
    EXPECT_EQ(densityAt(1, 1300), std::make_pair(ToolbarDensity::Normal, false));
    EXPECT_EQ(densityAt(1.25, 1300), std::make_pair(ToolbarDensity::Compact, true));
}

// The bar in the design mode with two boards selected, then in the cut-list mode.
QImage takeBarPictures(int width) {
    const test::ThemedInterface themed(Theme::Light);
    ToolbarFixture f(width);
    f.window->setProperty("tevroRole", "root");
    f.window->setAttribute(Qt::WA_StyledBackground);
    // Two selected boards enable the group and merge buttons, so the picture shows them in their
    // enabled look.
    f.stores.editor.selectObjects(f.addBoards(2));
    f.window->show();
    // One row for each of the two modes. The same toolbar is grabbed twice, so the second row also
    // shows whether anything of the design mode was left behind.
    QImage sheet(width, MAIN_TOOLBAR_HEIGHT * 2, QImage::Format_RGB32);
    QPainter painter(&sheet);
    int y = 0;
    for (AppMode mode : {AppMode::Design, AppMode::CutList}) {
        f.stores.appMode.setAppMode(mode);
        QApplication::processEvents();
        painter.drawImage(0, y, f.window->grab().toImage());
        y += MAIN_TOOLBAR_HEIGHT;
    }
    painter.end();
    return sheet;
}

TEST(MainToolbar, PicturesAtThreeWidths) {
    for (int width : {900, 1479, 1480}) {
        const QString golden = QString("app/shell/data/mainToolbar%1.png").arg(width);
        EXPECT_TRUE(test::matchesGolden(takeBarPictures(width), golden,
                                        test::WIDGET_PICTURE.withBudget(100)))
            << golden.toStdString();
    }
}

}  // namespace
}  // namespace tevro
