// The stock panel over the real stores and the built-in sets, with the 3D
// view's side recorded: row texts and prices, the tabs of printer and other
// sets, the stored category, adds, quick adds, replaces and their tooltips,
// and the first-size dialog of printer parts.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QToolButton>

#include "app/catalog/ExtrudeInitDialog.h"
#include "app/catalog/StandardPanel.h"
#include "app/panels/Button.h"
#include "app/panels/IconButton.h"
#include "app/panels/NumberInput.h"
#include "app/panels/Toggle.h"
#include "app/panels/uiText.h"
#include "app/shell/standardSetWiring.h"
#include "core/base/LocalStorage.h"
#include "core/base/prefs/LeftPanelStore.h"
#include "core/catalog/StandardSetStore.h"
#include "core/cutlist/currencyFormat.h"
#include "core/model/DesignStores.h"
#include "core/records/ModelEnvironment.h"
#include "support/core/interfaceLanguage.h"
#include "support/qt/PlaceholderSceneSink.h"
#include "support/qt/shownToolTip.h"

namespace tevro {
namespace {

// Runs a StandardPanel on real design, tab and set stores, while the hooks that would reach the 3D
// view and the set manager only record their calls. StockPanel owns the stores and installs a
// global model environment; show() builds the panel, so a test that needs stored values or another
// active set prepares them first. From there a test opens a group, which picks a size and previews
// it, then adds or replaces, and reads the result from the object store and the recorded calls.
// PrinterPanel starts the same fixture on the printer parts set, where picking a size can open a
// dialog for its first measure.
struct PanelStores {
    PanelStores(LocalStorage& storage, SceneSink& scene)
        : design(storage, scene), leftPanel(storage), sets(&storage) {}
    DesignStores design;
    LeftPanelStore leftPanel;
    StandardSetStore sets;
};

// Fixture for the panel tests. The language has a default because TEST_F creates the fixture
// without arguments.
struct StockPanel : ::testing::Test {
    explicit StockPanel(const char* language = "ja") : language(language) {
        ModelEnvironment environment;
        // The reader refers to stores.sets. That is possible in the constructor body because the
        // members already exist by then.
        environment.activeStandardRegion = activeRegionReader(stores.sets);
        setModelEnvironment(environment);
        stores.leftPanel.activateTab(LeftPanelTab::Standard);
    }
    ~StockPanel() override {
        // The panel goes first, while the stores and the environment it works with are still
        // there. The environment is global and its reader refers to this fixture's stores, so it
        // must be cleared before they are destroyed.
        panel.reset();
        setModelEnvironment({});
    }

    // Creates and shows the panel. It is not part of the constructor, so that a test can first
    // change the storage, the tabs or the active set the panel starts from.
    void show() {
        StandardPanelServices hooks;
        hooks.setStandard = [this](const Standard& s, const std::string& setId) {
            previews.push_back(s);
            previewSets.push_back(setId);
        };
        hooks.setReplaceMode = [this](const std::vector<ObjectRecord>& targets) {
            replacePreviews.push_back(targets.size());
        };
        hooks.clearStandard = [this] { ++clears; };
        // Stands in for the drop animation. Normally the fall ends at once; with holdFall set, its
        // completion is kept in pendingFall until the test calls it, which makes the busy time
        // visible.
        hooks.prepareDrop = [this]() -> std::optional<StandardDropPlan> {
            StandardDropPlan plan;
            plan.fall = [this](std::function<void()> done) {
                ++falls;
                if (holdFall) {
                    pendingFall = std::move(done);
                } else {
                    done();
                }
            };
            return plan;
        };
        // Half the height puts the underside on the floor, and the extra 1 is a mark that shows
        // the hook was used: a piece 0.038 high ends up at y = 1.019.
        hooks.floorOffset = [](const Standard& s) { return s.size.y / 2 + 1; };
        // Three different numbers, so that a mixed-up axis shows in the added object's position.
        hooks.cameraTarget = [] { return Vec3{1, 2, 3}; };
        hooks.setManipulatorVisible = [this](bool on) { gizmo = on; };
        // Returned as a fixed number, which the parts tab shows as its count.
        hooks.partsCount = [] { return 64; };
        hooks.partsList = [](QWidget* parent) { return new QLabel("parts", parent); };
        hooks.openSetManager = [this](QWidget*, std::function<void()> closed) {
            ++managerOpens;
            // Kept so that a test can play the manager's closing by calling it.
            managerClosed = std::move(closed);
        };
        panel = std::make_unique<StandardPanel>(stores.sets, stores.design.objects,
                                                stores.design.editor, stores.leftPanel, &storage,
                                                hooks);
        panel->resize(380, 700);
        panel->show();
        // Lets pending layout and show events run before a test looks at the widgets.
        QApplication::processEvents();
    }

    // Text of a listed size. The row exists only while its group is shown open, and the size text
    // is its second label, so a change in the order of the row's labels breaks this.
    QString rowText(const std::string& id) const {
        QWidget* row = panel->sizeRow(id);
        EXPECT_NE(row, nullptr) << id;
        if (!row) {
            return {};
        }
        return row->findChildren<QLabel*>().at(1)->text();
    }
    // The price is the third label of the row. The row is not checked for null here, so the group
    // has to be open.
    QString rowPrice(const std::string& id) const {
        return panel->sizeRow(id)->findChildren<QLabel*>().at(2)->text();
    }
    // Sends just the double-click event, without the presses and releases of a real mouse.
    // sendEvent delivers it before returning, so the result can be checked right after.
    void doubleClick(QWidget* widget) {
        const QPoint at = widget->rect().center();
        QMouseEvent press(QEvent::MouseButtonDblClick, at, widget->mapToGlobal(at), Qt::LeftButton,
                          Qt::LeftButton, {});
        QApplication::sendEvent(widget, &press);
    }
    std::string addLumberNamed(const std::string& name) {
        stores.design.objects.addLumber();
        // A new object is appended, so the last one is the piece just added.
        const std::string id = stores.design.objects.objects().back()->record().id;
        stores.design.objects.updateObject(id, {{"name", name}});
        return id;
    }
    // Closes the open step first, so the count holds every finished change.
    std::size_t undoSteps() {
        stores.design.objects.commitPendingSnapshot();
        return stores.design.history.state().undoStack.size();
    }

    // storage and scene come before stores, whose initializer takes both by reference.
    test::InterfaceLanguage language;
    LocalStorage storage;
    PlaceholderSceneSink scene;
    PanelStores stores{storage, scene};
    std::unique_ptr<StandardPanel> panel;
    std::vector<Standard> previews;
    std::vector<std::string> previewSets;
    std::vector<std::size_t> replacePreviews;
    int clears = 0;
    int falls = 0;
    bool holdFall = false;
    std::function<void()> pendingFall;
    // Empty until the panel calls the hook, so a check against false also fails when the call
    // never came.
    std::optional<bool> gizmo;
    int managerOpens = 0;
    std::function<void()> managerClosed;
};

TEST_F(StockPanel, RowsOfTheJapaneseBasicSetReadAsTheShopsListThem) {
    show();
    EXPECT_EQ(panel->category(), "lumber");
    panel->toggleStandardGroup("SPF 2x4材");
    // The size behind this row has x = 89 and y = 38 mm. Lumber is listed with the thickness
    // first, while the board below keeps its 18 mm in the middle.
    EXPECT_EQ(rowText("lumber.spf.2x4.6f"), QString::fromUtf8("38 × 89 × 1820 mm"));
    EXPECT_EQ(rowPrice("lumber.spf.2x4.6f"), QString::fromStdString(formatCurrency(600)));
    // The line above follows the formatter; this one fixes the actual text, so a change in the
    // formatter is noticed too.
    EXPECT_EQ(rowPrice("lumber.spf.2x4.6f"), QString::fromUtf8("¥600"));
    EXPECT_EQ(panel->tab("lumber")->text().endsWith(")"), true);

    panel->chooseCategory("board");
    panel->toggleStandardGroup("メルクシパイン集成材 18mm");
    EXPECT_EQ(rowText("board.merkusi.18.910x1820"), QString::fromUtf8("910 × 18 × 1820 mm"));
}

TEST_F(StockPanel, APrinterSetShowsOnlyItsTabAndTheBackSwitchLandsOnLumber) {
    show();
    stores.sets.setActiveSet("preset.printerParts");
    QApplication::processEvents();
    EXPECT_EQ(panel->category(), "printerParts");
    for (const StandardPanelCategory& c : STANDARD_PANEL_CATEGORIES) {
        // isVisible is true only when the parents are visible as well, so this check needs the
        // panel to be shown.
        EXPECT_EQ(panel->tab(std::string(c.id))->isVisible(), c.id == "printerParts") << c.id;
    }
    EXPECT_FALSE(panel->replaceToggle()->isEnabled());
    EXPECT_EQ(panel->replaceToggle()->toolTip().toStdString(), t("catalog.replaceModePrinterPartsTip"));

    stores.sets.setActiveSet("preset.basic");
    // Read with no event processing in between: the panel has to follow the change of set within
    // the call.
    EXPECT_EQ(panel->category(), "lumber");
    EXPECT_EQ(storage.getItem(STANDARD_PANEL_CATEGORY_KEY), "lumber");
    EXPECT_TRUE(panel->replaceToggle()->isEnabled());
}

TEST_F(StockPanel, AStoredPrinterCategoryFallsBackAtOnce) {
    // Stored before show(), since the panel takes its starting category from the storage. The
    // active set is not a printer set, so that category has no tab to show, and the corrected one
    // is written back.
    storage.setItem(STANDARD_PANEL_CATEGORY_KEY, "printerParts");
    show();
    EXPECT_EQ(panel->category(), "lumber");
    EXPECT_EQ(storage.getItem(STANDARD_PANEL_CATEGORY_KEY), "lumber");
}

TEST_F(StockPanel, ACategoryWithoutStandardsSaysSoAndItsTabHasNoCount) {
    StandardSet own;
    own.id = "user.lumberonly";
    own.name = "Only lumber";
    own.version = "4.0";
    own.region = "ja-JP";
    Standard stick = stores.sets.getStandard("preset.basic", "lumber.spf.2x4.6f").value();
    own.standards = {stick};
    stores.sets.addSet(own);
    // The set holds a single lumber size, which leaves the board category empty.
    stores.sets.setActiveSet(own.id);
    show();
    panel->chooseCategory("board");
    ASSERT_NE(panel->emptyText(), nullptr);
    EXPECT_EQ(panel->emptyText()->text().toStdString(), t("catalog.panelEmpty"));
    // A count of zero is left out altogether; the text is not "(0)".
    EXPECT_EQ(panel->tab("board")->text().toStdString(), t("catalog.category.board"));
    panel->chooseCategory("lumber");
    EXPECT_EQ(panel->tab("lumber")->text().toStdString(), t("catalog.category.lumber") + " (1)");
    panel->chooseCategory("parts");
    // This 64 comes from the partsCount hook, as the set itself holds no such parts.
    EXPECT_EQ(panel->tab("parts")->text().toStdString(), t("catalog.category.parts") + " (64)");
    EXPECT_NE(panel->partsList(), nullptr);
}

TEST_F(StockPanel, OpeningAGroupPicksItsFirstSizeOrKeepsAPickItHolds) {
    show();
    panel->toggleStandardGroup("SPF 2x4材");
    // Opening a group with nothing picked takes its first size.
    EXPECT_EQ(panel->pickedId(), "lumber.spf.2x4.3f");
    panel->pickRow("lumber.spf.2x4.8f");
    panel->toggleStandardGroup("SPF 2x4材");  // closes, keeps the pick
    EXPECT_EQ(panel->openGroup(), std::nullopt);
    EXPECT_EQ(panel->pickedId(), "lumber.spf.2x4.8f");
    panel->toggleStandardGroup("SPF 2x4材");
    // The pick belongs to this group, so opening it again keeps the 8-foot size instead of going
    // back to the first.
    EXPECT_EQ(panel->pickedId(), "lumber.spf.2x4.8f");
    panel->toggleStandardGroup("SPF 2x2材");
    // The earlier pick is not in this group, so its first size replaces it.
    EXPECT_EQ(panel->pickedId(), "lumber.spf.2x2.6f");
    ASSERT_FALSE(previews.empty());
    EXPECT_EQ(previews.back().id, "lumber.spf.2x2.6f");
    EXPECT_EQ(previewSets.back(), "preset.basic");
}

TEST_F(StockPanel, GroupHeadersTellAssistiveToolsWhetherTheyAreOpen) {
    show();
    // Asks for the interface anew on each call, so the states read after a toggle are current.
    const auto header = [this](const char* name) {
        return QAccessible::queryAccessibleInterface(panel->groupHeader(name));
    };
    ASSERT_NE(header("SPF 2x4材"), nullptr);
    EXPECT_EQ(header("SPF 2x4材")->text(QAccessible::Name), QString::fromUtf8("SPF 2x4材"));
    EXPECT_TRUE(header("SPF 2x4材")->state().expandable);
    EXPECT_TRUE(header("SPF 2x4材")->state().collapsed);
    panel->toggleStandardGroup("SPF 2x4材");
    EXPECT_TRUE(header("SPF 2x4材")->state().expanded);
    EXPECT_FALSE(header("SPF 2x4材")->state().collapsed);
    EXPECT_TRUE(header("SPF 2x2材")->state().collapsed);
}

TEST_F(StockPanel, AddIsOneStepOnTheFloorUnderTheViewAndGoesBackToTheFolderTab) {
    // Visiting Scene and then Standard makes Scene the tab to return to after the add.
    stores.leftPanel.activateTab(LeftPanelTab::Scene);
    stores.leftPanel.activateTab(LeftPanelTab::Standard);
    show();
    // The manipulator is hidden as soon as the panel is up, and comes back once the add is done.
    EXPECT_EQ(gizmo, false);
    panel->toggleStandardGroup("SPF 2x4材");
    panel->pickRow("lumber.spf.2x4.6f");
    // Taken after the pick, so that the difference counts the add alone.
    const std::size_t before = undoSteps();
    holdFall = true;
    panel->addPickedStandard();
    EXPECT_TRUE(panel->isBusy());
    EXPECT_FALSE(panel->addButton()->isEnabled());
    panel->addPickedStandard();  // refused while the first one falls
    EXPECT_EQ(falls, 1);
    // Ends the held fall. The checks below on the object, the selection and the tab are made only
    // after this.
    pendingFall();

    // Creating the piece, placing it and linking it to its standard must be undone together, in
    // one step.
    ASSERT_EQ(undoSteps(), before + 1);
    ASSERT_EQ(stores.design.objects.objects().size(), 1u);
    ObjectRecord added = stores.design.objects.objects().front()->record();
    EXPECT_EQ(added.position.x, 1);
    // x and z come from the camera target (1, 2, 3). Its y of 2 is ignored in favour of the floor
    // offset, 0.019 + 1.
    EXPECT_NEAR(added.position.y, 0.038 / 2 + 1, 1e-9);
    EXPECT_EQ(added.position.z, 3);
    const std::optional<StandardRef>* ref = standardRefOf(added);
    // Two things can be missing, the pointer and the value of the optional it points to, so both
    // are tested before use.
    ASSERT_TRUE(ref && *ref);
    EXPECT_EQ((*ref)->standardId, "lumber.spf.2x4.6f");
    EXPECT_EQ((*ref)->setId, "preset.basic");
    EXPECT_EQ(stores.design.editor.state().selectedObjectIds, std::vector<std::string>{added.id});
    EXPECT_EQ(stores.leftPanel.state().activeTab, LeftPanelTab::Scene);
    EXPECT_FALSE(panel->isBusy());
    EXPECT_EQ(panel->pickedId(), std::nullopt);
    EXPECT_EQ(gizmo, true);
}

TEST_F(StockPanel, ReplaceReachesEveryLumberPieceAndCountsThemOnApply) {
    std::vector<std::string> ids;
    for (int i = 0; i < 3; ++i) {
        stores.design.objects.addLumber();
        ids.push_back(stores.design.objects.objects().back()->record().id);
    }
    const std::string &a = ids[0], &b = ids[1], &c = ids[2];
    // Selected in another order than they were created, so the result cannot depend on the two
    // matching.
    stores.design.editor.selectObjects({b, a, c});
    show();
    panel->setReplaceMode(true);
    // Replace mode is on but no size is picked yet, and the tooltip gives that as the reason.
    EXPECT_EQ(test::shownToolTip(panel->applyButton()->toolTip()).toStdString(), t("catalog.replaceTipNoStandard"));
    panel->toggleStandardGroup("SPF 2x4材");
    // The count stands in full-width brackets, as the Japanese text has it.
    EXPECT_EQ(panel->applyButton()->text(), uiText("catalog.replaceSelection") + QString::fromUtf8("（3）"));
    EXPECT_TRUE(panel->applyButton()->isEnabled());
    EXPECT_EQ(replacePreviews.back(), 3u);
    const std::size_t before = undoSteps();
    panel->applyStandardReplace();
    // Each replaced piece is an undo step of its own, so three pieces add three.
    EXPECT_EQ(undoSteps(), before + 3);
    for (const auto& model : stores.design.objects.objects()) {
        EXPECT_EQ(model->record().name, "SPF 2x4材");
    }
}

TEST_F(StockPanel, ApplyTooltipsNameTheOneTargetOrSayWhyThereIsNone) {
    const std::string leg = addLumberNamed("Leg");
    stores.design.editor.selectObjects({leg});
    show();
    panel->setReplaceMode(true);
    panel->toggleStandardGroup("SPF 2x4材");
    EXPECT_EQ(test::shownToolTip(panel->applyButton()->toolTip()).toStdString(),
              t("catalog.replaceTipSingleTpl", {{"from", "Leg"}, {"to", "SPF 2x4材"}}));
    panel->chooseCategory("board");
    // Set again after the change of category, so the tooltip check does not depend on whether that
    // change keeps the mode.
    panel->setReplaceMode(true);
    panel->toggleStandardGroup("メルクシパイン集成材 18mm");
    EXPECT_EQ(test::shownToolTip(panel->applyButton()->toolTip()).toStdString(),
              t("catalog.replaceTipSingleConvertTpl", {{"from", "Leg"}, {"to", "メルクシパイン集成材 18mm"}}));

    const std::string screw = stores.design.objects.addScrewAt({}, IDENTITY_QUATERNION, {0.004, 0.004, 0.03}, 0.03);
    // Only the selection changes here. The tooltip and the button must follow it without another
    // call to the panel, and a screw is no target for a board.
    stores.design.editor.selectObjects({screw});
    EXPECT_EQ(test::shownToolTip(panel->applyButton()->toolTip()).toStdString(), t("catalog.replaceTipNoTargets"));
    EXPECT_FALSE(panel->applyButton()->isEnabled());
}

TEST_F(StockPanel, TheSetManagerButtonOpensOneManagerUntilItCloses) {
    show();
    EXPECT_EQ(panel->setManagerButton()->toolTip().toStdString(), t("catalog.setManager"));
    panel->setManagerButton()->click();
    // The first manager has not reported its closing, so the second click must not open another.
    panel->setManagerButton()->click();
    EXPECT_EQ(managerOpens, 1);
    EXPECT_TRUE(panel->isSetManagerOpen());
    managerClosed();
    EXPECT_FALSE(panel->isSetManagerOpen());
    panel->setManagerButton()->click();
    EXPECT_EQ(managerOpens, 2);
}

// SetUp runs after the fixture's constructor and before the test body, so the printer set is
// already active when the panel is built.
struct PrinterPanel : StockPanel {
    void SetUp() override {
        stores.sets.setActiveSet("preset.printerParts");
        show();
    }
    ExtrudeInitDialog& dialog() { return *panel->extrudeInitDialog(); }
};

TEST_F(PrinterPanel, APanelPartEnteredAsFiveMillimetresIsPreviewedListedAndAdded) {
    // Groups are opened by name, so the name is looked up through the standard's id instead of
    // being written out.
    const std::string group = stores.sets.getStandard("preset.printerParts", "printerParts.panel")->name;
    panel->toggleStandardGroup(group);
    ASSERT_EQ(panel->pickedId(), "printerParts.panel");
    ASSERT_TRUE(dialog().isOpen());
    EXPECT_EQ(dialog().modal()->findChildren<QLabel*>().size() > 0, true);
    EXPECT_DOUBLE_EQ(dialog().numberField()->value().value(), 0.001);  // the standard's size.y
    dialog().numberField()->onChange(0.005);
    // The preview follows the entry while the dialog is still open, before OK.
    EXPECT_DOUBLE_EQ(previews.back().size.y, 0.005);
    dialog().okButton()->click();
    EXPECT_FALSE(dialog().isOpen());
    // After OK the row shows the entered 0.005 m as 5 mm, and the add below uses the same value.
    EXPECT_TRUE(rowText("printerParts.panel").startsWith(QString::fromUtf8("100 × 5 × ")));
    panel->addPickedStandard();
    ASSERT_EQ(stores.design.objects.objects().size(), 1u);
    EXPECT_DOUBLE_EQ(stores.design.objects.objects().front()->record().size.y, 0.005);
}

TEST_F(PrinterPanel, CancelAfterLiveChangesRestoresTheEarlierValue) {
    const std::string group = stores.sets.getStandard("preset.printerParts", "printerParts.roundHole")->name;
    panel->toggleStandardGroup(group);
    ASSERT_TRUE(dialog().isOpen());
    dialog().numberField()->onChange(0.012);
    // The live value already counts as the effective one, which is what Cancel has to take back.
    EXPECT_EQ(panel->effective()->extrudeHoleDiameter, 0.012);
    dialog().cancelButton()->click();
    EXPECT_FALSE(dialog().isOpen());
    EXPECT_EQ(panel->effective()->extrudeHoleDiameter, 0.02);
    // Cancel leaves no entry behind. The 0.02 above is read from the standard itself, not from a
    // stored copy of it.
    EXPECT_TRUE(panel->initValues().empty());
}

TEST_F(PrinterPanel, AnEmptyTextPartAddsText) {
    const std::string group = stores.sets.getStandard("preset.printerParts", "printerParts.text")->name;
    panel->toggleStandardGroup(group);
    ASSERT_TRUE(dialog().isOpen());
    dialog().textField()->clear();
    // The dialog's own add button places the part directly, without addPickedStandard.
    dialog().addButton()->click();
    ASSERT_EQ(stores.design.objects.objects().size(), 1u);
    const ExtrudeRecord* part = stores.design.objects.objects().front()->record().tryAs<ExtrudeRecord>();
    ASSERT_NE(part, nullptr);
    // An empty field falls back to the word "Text", so the part is never added without letters.
    EXPECT_EQ(part->text, std::optional<std::string>("Text"));
}

TEST_F(PrinterPanel, ADoubleClickAddsTheRowAsListedIgnoringTheEnteredSize) {
    const std::string group = stores.sets.getStandard("preset.printerParts", "printerParts.panel")->name;
    panel->toggleStandardGroup(group);
    dialog().numberField()->onChange(0.005);
    dialog().okButton()->click();
    doubleClick(panel->sizeRow("printerParts.panel"));
    ASSERT_EQ(stores.design.objects.objects().size(), 1u);
    // The double click takes the standard's own 0.001 m, although 0.005 was confirmed in the
    // dialog just before, and it does not open the dialog again.
    EXPECT_DOUBLE_EQ(stores.design.objects.objects().front()->record().size.y, 0.001);
    EXPECT_FALSE(dialog().isOpen());
}

}  // namespace
}  // namespace tevro
