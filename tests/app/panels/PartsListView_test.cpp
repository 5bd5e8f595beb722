// The part-model list over a small fixture catalogue: the empty text, one open
// category, the selection following the open category, delete buttons only on
// user parts, the Add tooltip, adds by button and double-click, the delete
// of a user part; and the program's own hinge with its sub-part.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollArea>

#include "app/catalog/catalogTesting.h"
#include "app/panels/FadingScrollBar.h"
#include "app/panels/PartsListView.h"
#include "app/panels/confirmDialog.h"
#include "app/scene/EmbeddedAssetSource.h"
#include "recordedQuestions.h"
#include "core/base/LocalStorage.h"
#include "core/base/prefs/LeftPanelStore.h"
#include "core/catalog/UserPartStore.h"
#include "core/catalog/dmeshResolver.h"
#include "core/model/DesignStores.h"
#include "core/records/ModelEnvironment.h"
#include "support/core/interfaceLanguage.h"
#include "support/qt/PlaceholderSceneSink.h"
#include "support/qt/shownToolTip.h"

namespace tevro {
namespace {

// These names are the keys used throughout: the catalogue entries carry them, the list selects and
// previews by them, and the environment resolves them to models. SHELF_PIN is the name expected
// for the user part with the id "up_pin".
const std::string BRICK = "Brick/Red brick.dmesh";
const std::string BLOCK = "Brick/Block.dmesh";
const std::string HINGE = "Hinge/Hinge 25mm.dmesh";
const std::string SHELF_PIN = "User/up_pin.dmesh";

// Built anew from the store on each call, so a part removed from the store is missing from the
// next catalogue the list asks for.
DmeshCatalog fixtureCatalog(const UserPartStore& parts) {
    DmeshCatalog catalog;
    catalog.categories = {
        {"brick", "Bricks", {{BRICK, "Red brick"}, {BLOCK, "Block"}}},
        {"hinge", "Hinges", {{HINGE, "Hinge 25mm with a rather long label"}}},
    };
    DmeshCatalogCategory user{"user:", "User Added", {}};
    for (const UserPart& part : parts.state().parts) {
        user.entries.push_back({userPartModelName(part.id), part.label});
    }
    // An empty user category is left out altogether, which is why the tests expect its header to
    // be gone after the only user part is deleted.
    if (!user.entries.empty()) {
        catalog.categories.push_back(user);
    }
    return catalog;
}

// Two triangles that share the edge from vertex 0 to vertex 1: enough geometry for an add to work
// with, without reading a model file.
PartModel fixtureModel() {
    PartModel model;
    model.vertices = {{0, 0, 0}, {10, 0, 0}, {0, 10, 0}, {0, 0, 10}};
    for (const std::vector<double>& corners : {std::vector<double>{0, 1, 2}, {0, 1, 3}}) {
        PolygonFace face;
        face.indices = corners;
        model.faces.push_back(face);
    }
    return model;
}

// The constructor sets the environment and one user part but does not build the list. Each test
// calls show() itself, so it can first choose the tab, the environment or the failure flags.
struct PartsList : ::testing::Test {
    PartsList() : language("en") {
        ModelEnvironment environment;
        environment.resolvePartModel = [](const std::string& name) -> std::optional<PartModel> {
            // Any other name resolves to nothing.
            if (name == BRICK || name == BLOCK || name == HINGE || name == SHELF_PIN) {
                return fixtureModel();
            }
            return std::nullopt;
        };
        setModelEnvironment(environment);
        UserPart pin;
        pin.id = "up_pin";
        pin.label = "Shelf pin";
        pin.createdAt = "2026-01-01T00:00:00.000Z";
        userParts.restoreParts({pin});
    }
    // The environment is global, so it is reset for the next test. This body runs before the
    // members are destroyed, so a resolver made from userParts is dropped while userParts still
    // exists.
    ~PartsList() override { setModelEnvironment({}); }

    void show(bool withCatalog = true) {
        PartsListServices hooks;
        if (withCatalog) {
            // Without a catalogue the hook stays an empty function, which the list has to treat as
            // having no parts.
            hooks.catalog = [this] { return fixtureCatalog(userParts); };
        }
        // Previews and clearings go into one log, "(none)" standing for a clearing, so a test can
        // check their order and that no preview was repeated.
        hooks.setPolygon = [this](const std::string& name) { previews.push_back(name); };
        hooks.clearPreview = [this] { previews.push_back("(none)"); };
        hooks.prepareDrop = [this]() -> std::optional<PartDropPlan> {
            PartDropPlan plan;
            plan.floorY = 0.05;
            // Read when a drop is prepared and not when the list is built, so a test may set
            // holdFall after show(). With it the end of the fall is kept in pendingFall until the
            // test calls it; otherwise the plan has no fall and add() finishes at once.
            if (holdFall) {
                plan.fall = [this](std::function<void()> done) { pendingFall = std::move(done); };
            }
            return plan;
        };
        hooks.cameraTarget = [] { return Vec3{1, 2, 3}; };
        hooks.setManipulatorVisible = [this](bool on) { gizmo = on; };
        // An empty string means success and any other text is the error. The id is logged in both
        // cases, so deletedFiles lists attempts and not successes.
        hooks.deleteUserPartFile = [this](const std::string& id) {
            deletedFiles.push_back(id);
            return failDelete ? std::string("disk full") : std::string();
        };
        list = std::make_unique<PartsListView>(stores.objects, stores.editor, stores.leftPanelStore,
                                               userParts, hooks);
        list->resize(380, 600);
        list->show();
        QApplication::processEvents();
    }
    // Sends only the double-click event, without the press and release that come before it with a
    // real mouse. What follows is thus the work of the double-click handler and not of a selection
    // made by a first click.
    void doubleClick(QWidget* widget) {
        const QPoint at = widget->rect().center();
        QMouseEvent press(QEvent::MouseButtonDblClick, at, widget->mapToGlobal(at), Qt::LeftButton,
                          Qt::LeftButton, {});
        QApplication::sendEvent(widget, &press);
    }

    // The references give the tests short names for stores that live inside design. They are
    // declared after it because members are initialised in declaration order.
    struct Stores {
        Stores(LocalStorage& storage, SceneSink& scene) : design(storage, scene), leftPanelStore(storage) {}
        DesignStores design;
        LeftPanelStore leftPanelStore;
        ObjectStore& objects = design.objects;
        EditorStore& editor = design.editor;
    };

    test::InterfaceLanguage language;
    LocalStorage storage;
    PlaceholderSceneSink scene;
    // storage and scene stand above this because the stores are constructed from them.
    Stores stores{storage, scene};
    UserPartStore userParts;
    std::unique_ptr<PartsListView> list;
    std::vector<std::string> previews;
    std::vector<std::string> deletedFiles;
    // Has no value until the list first sets the manipulator's visibility, so "never told" differs
    // from "hidden".
    std::optional<bool> gizmo;
    bool holdFall = false;
    bool failDelete = false;
    std::function<void()> pendingFall;
};

TEST_F(PartsList, WithoutACatalogueOnlyTheEmptyTextAndTheFooterShow) {
    show(false);
    auto* empty = list->findChild<QLabel*>("partsEmpty");
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->text(), "No parts available");
    EXPECT_FALSE(list->addButton()->isEnabled());
    EXPECT_EQ(test::shownToolTip(list->addButton()->toolTip()), "Select a part first");
    // Importing needs no selected part, so it stays available when there is nothing to add.
    EXPECT_TRUE(list->importButton()->isEnabled());
}

TEST_F(PartsList, OneCategoryIsOpenAndTheSelectionFollowsIt) {
    show();
    list->toggleCategory("brick");
    EXPECT_EQ(list->selected(), BRICK) << "opening selects the first entry";
    EXPECT_EQ(previews, std::vector<std::string>{BRICK});
    list->select(BLOCK);
    list->toggleCategory("hinge");
    EXPECT_EQ(list->openCategory(), "hinge");
    EXPECT_EQ(list->entryRow(BRICK), nullptr) << "the other category closed";
    EXPECT_EQ(list->selected(), HINGE);
    list->toggleCategory("hinge");
    EXPECT_EQ(list->openCategory(), std::nullopt);
    EXPECT_EQ(list->selected(), HINGE) << "closing keeps the selection";
    list->toggleCategory("hinge");
    EXPECT_EQ(list->selected(), HINGE) << "reopening the category that holds it keeps it";
    // Three previews for four openings and one select: reopening "hinge" left the selection as it
    // was, so it did not preview the part again.
    EXPECT_EQ(previews, (std::vector<std::string>{BRICK, BLOCK, HINGE}));
}

TEST_F(PartsList, TheScrollBarShowsOnlyWhileThePointerIsOverTheList) {
    show();
    auto* scroll = list->findChild<QScrollArea*>();
    ASSERT_NE(scroll, nullptr);
    auto* bar = qobject_cast<FadingScrollBar*>(scroll->verticalScrollBar());
    ASSERT_NE(bar, nullptr);
    // Runs the event loop until the fade reaches the wanted value. It gives up after 200 rounds,
    // so a fade that gets stuck fails the check and does not hang the test.
    const auto settle = [bar](double wanted) {
        for (int i = 0; i < 200 && bar->shownMix() != wanted; ++i) {
            QApplication::processEvents(QEventLoop::AllEvents, 5);
        }
        return bar->shownMix();
    };
    // The state after show() may depend on where the pointer happens to be, so a Leave event first
    // brings the bar to a known start.
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(scroll, &leave);
    EXPECT_EQ(settle(0), 0.0);
    QEnterEvent enter(QPointF(10, 10), QPointF(10, 10), scroll->mapToGlobal(QPointF(10, 10)));
    QApplication::sendEvent(scroll, &enter);
    EXPECT_EQ(settle(1), 1.0);
    QApplication::sendEvent(scroll, &leave);
    EXPECT_EQ(settle(0), 0.0);
}

// Assistive tools hear each header as a button that says whether its category
// is open, and can open it.
TEST_F(PartsList, CategoryHeadersTellAssistiveToolsWhetherTheyAreOpen) {
    show();
    // Asks for the interface anew each time, so every check reads the header as it is after the
    // last toggle.
    const auto header = [this](const char* id) {
        return QAccessible::queryAccessibleInterface(list->categoryHeader(id));
    };
    ASSERT_NE(header("brick"), nullptr);
    EXPECT_EQ(header("brick")->role(), QAccessible::Button);
    // The name carries the number of entries after two spaces: the fixture has two bricks.
    EXPECT_EQ(header("brick")->text(QAccessible::Name), "Bricks  (2)");
    EXPECT_TRUE(header("brick")->state().expandable);
    EXPECT_TRUE(header("brick")->state().collapsed);
    EXPECT_FALSE(header("brick")->state().expanded);
    EXPECT_FALSE(header("brick")->state().hasPopup) << "it opens rows in place, not a popup";
    // The press action has to open the category just as toggleCategory does, since it is the way
    // in for users without a pointer.
    header("brick")->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(list->openCategory(), "brick");
    EXPECT_TRUE(header("brick")->state().expanded);
    EXPECT_FALSE(header("brick")->state().collapsed);
    EXPECT_TRUE(header("hinge")->state().collapsed);
    list->toggleCategory("hinge");
    EXPECT_TRUE(header("brick")->state().collapsed);
    EXPECT_TRUE(header("hinge")->state().expanded);
}

TEST_F(PartsList, OnlyUserPartsHaveADeleteButtonShownOnTheSelectedOne) {
    show();
    list->toggleCategory("brick");
    EXPECT_EQ(list->deleteButton(BRICK), nullptr);
    list->toggleCategory("user:");
    // isVisible also depends on the parents being shown, so pending events are handled before the
    // button of the new row is checked.
    QApplication::processEvents();
    QWidget* remove = list->deleteButton(SHELF_PIN);
    ASSERT_NE(remove, nullptr);
    EXPECT_TRUE(remove->isVisible()) << "the opened category selected it";
    EXPECT_EQ(remove->toolTip(), "Delete this part");
    // The tooltip is the same for every part, but a screen reader needs the label to tell one
    // delete button from another.
    EXPECT_EQ(remove->accessibleName(), "Delete Shelf pin");
}

TEST_F(PartsList, TheAddTooltipNamesTheSelectedEntry) {
    show();
    list->toggleCategory("hinge");
    EXPECT_TRUE(list->addButton()->isEnabled());
    EXPECT_EQ(test::shownToolTip(list->addButton()->toolTip()), "Add Hinge 25mm with a rather long label");
    EXPECT_EQ(test::shownToolTip(list->entryRow(HINGE)->toolTip()), "Hinge 25mm with a rather long label");
}

TEST_F(PartsList, AddSelectsTheNewObjectsAndReturnsTheLeftPanel) {
    // Paint is opened before Standard so that there is a tab to go back to; the add must return
    // there and not to a fixed tab.
    stores.leftPanelStore.activateTab(LeftPanelTab::Paint);
    stores.leftPanelStore.activateTab(LeftPanelTab::Standard);
    show();
    EXPECT_EQ(gizmo, false) << "the gizmo is off while the stock tab is open";
    list->toggleCategory("brick");
    list->add();
    ASSERT_EQ(stores.objects.objects().size(), 1u);
    const ObjectRecord& added = stores.objects.objects()[0]->record();
    // x and z come from the camera target {1, 2, 3}, but its height of 2 is not used: y is the
    // floorY of the drop plan.
    EXPECT_EQ(added.position.x, 1);
    EXPECT_EQ(added.position.y, 0.05) << "on the preview's floor height";
    EXPECT_EQ(added.position.z, 3);
    EXPECT_EQ(stores.editor.state().selectedObjectIds, std::vector<std::string>{added.id});
    EXPECT_EQ(list->selected(), std::nullopt);
    EXPECT_EQ(previews.back(), "(none)");
    EXPECT_EQ(stores.leftPanelStore.state().activeTab, LeftPanelTab::Paint);
    EXPECT_EQ(gizmo, true);
    // Selecting the object and changing the tab must not add undo steps of their own.
    EXPECT_EQ(stores.design.history.state().undoStack.size(), 1u);
}

TEST_F(PartsList, ADoubleClickAddsThatEntryEvenWithAnotherSelected) {
    show();
    list->toggleCategory("brick");
    ASSERT_EQ(list->selected(), BRICK);
    // Holding the fall keeps the list busy, so the state between the double-click and the placing
    // can be checked.
    holdFall = true;
    doubleClick(list->entryRow(BLOCK));
    EXPECT_TRUE(list->isBusy());
    EXPECT_EQ(previews.back(), BLOCK) << "previewed at once";
    EXPECT_FALSE(list->addButton()->isEnabled());
    EXPECT_FALSE(list->importButton()->isEnabled());
    QApplication::processEvents();
    doubleClick(list->entryRow(BRICK));  // busy: nothing at all
    EXPECT_EQ(previews.back(), BLOCK);
    // Calling an empty std::function throws, so the test stops here if no fall was started.
    ASSERT_TRUE(pendingFall);
    EXPECT_TRUE(stores.objects.objects().empty()) << "added once the fall has ended";
    pendingFall();
    ASSERT_EQ(stores.objects.objects().size(), 1u);
    // The name comes from the label of the entry that was double-clicked, although the brick was
    // the one selected before.
    EXPECT_EQ(stores.objects.objects()[0]->record().name, "Block");
    EXPECT_FALSE(list->isBusy());
}

TEST_F(PartsList, AModelThatDoesNotResolveAddsNothingAndStillReturnsThePanel) {
    // Replaces the fixture's environment with one that has no resolver, so even the listed names
    // give no model.
    setModelEnvironment({});
    stores.leftPanelStore.activateTab(LeftPanelTab::Standard);
    show();
    list->toggleCategory("brick");
    list->add();
    EXPECT_TRUE(stores.objects.objects().empty());
    EXPECT_FALSE(list->isBusy());
    // Unlike the add test, no other tab was opened before Standard here, and the list returns to
    // Scene.
    EXPECT_EQ(stores.leftPanelStore.state().activeTab, LeftPanelTab::Scene);
}

TEST_F(PartsList, DeletingTheSelectedUserPartClearsThePreview) {
    // Stands in for the dialog and records the question. The deletion waits until
    // answerPendingQuestion passes an answer on, so nothing is removed by deleteUserPart alone.
    test::RecordedQuestionHost host;
    show();
    list->toggleCategory("user:");
    ASSERT_EQ(list->selected(), SHELF_PIN);
    list->deleteUserPart(SHELF_PIN);
    ASSERT_EQ(host.shown.size(), 1u);
    EXPECT_NE(host.shown[0].message.find("Shelf pin"), std::string::npos);
    answerPendingQuestion(true);
    // The file hook gets the bare part id, not the model name with its folder and extension.
    EXPECT_EQ(deletedFiles, std::vector<std::string>{"up_pin"});
    EXPECT_TRUE(userParts.state().parts.empty());
    EXPECT_EQ(list->selected(), std::nullopt);
    EXPECT_EQ(previews.back(), "(none)");
    EXPECT_EQ(list->categoryHeader("user:"), nullptr);
}

TEST_F(PartsList, CancellingTheDeleteKeepsThePart) {
    test::RecordedQuestionHost host;
    show();
    // The part's category is still closed here: deleting goes by model name and needs no open row.
    list->deleteUserPart(SHELF_PIN);
    answerPendingQuestion(false);
    EXPECT_TRUE(deletedFiles.empty());
    EXPECT_EQ(userParts.state().parts.size(), 1u);
}

TEST_F(PartsList, LeavingTheStockTabClearsTheSelectionAndBringsTheGizmoBack) {
    stores.leftPanelStore.activateTab(LeftPanelTab::Standard);
    show();
    list->toggleCategory("brick");
    // The tab is changed through the store and not through the list, so the list must react to the
    // store's change by itself.
    stores.leftPanelStore.activateTab(LeftPanelTab::Scene);
    EXPECT_EQ(list->selected(), std::nullopt);
    EXPECT_EQ(gizmo, true);
}

// The program's own hinge model with its sub-part, through the list: one fall,
// then both leaves placed, both selected with the main leaf primary, and one
// undo takes both back.
TEST_F(PartsList, TheHingeFallsOnceThenBothLeavesAreSelectedAndUndoneInOneStep) {
    // The asset source is global. Resetting it in a destructor also covers the early return of a
    // failed ASSERT.
    struct ProgramModels {
        ProgramModels() { setDmeshAssetSource(&scene::programAssets()); }
        ~ProgramModels() { setDmeshAssetSource(nullptr); }
    } models;
    ModelEnvironment environment;
    // Uses the program's own resolver in place of the fixture's triangles, because only the real
    // hinge model brings a sub-part with it.
    environment.resolvePartModel = createPartModelResolver(userParts);
    setModelEnvironment(environment);
    holdFall = true;
    show();
    list->toggleCategory("hinge");
    ASSERT_EQ(list->selected(), HINGE);
    list->add();
    ASSERT_TRUE(pendingFall);
    EXPECT_TRUE(stores.objects.objects().empty()) << "nothing is placed before the fall ends";
    // One call completes the whole add: both leaves hang on the same fall and must appear
    // together.
    pendingFall();
    ASSERT_EQ(stores.objects.objects().size(), 2u);
    const ObjectRecord& main = stores.objects.objects()[0]->record();
    const ObjectRecord& sub = stores.objects.objects()[1]->record();
    EXPECT_EQ(main.as<PolygonRecord>().modelName, HINGE);
    EXPECT_EQ(main.name, sub.name);
    // The two leaves share one name and differ in partName, by the suffix A for the main leaf and
    // B for the sub-part.
    EXPECT_EQ(main.partName, main.name + " A");
    EXPECT_EQ(sub.partName, main.name + " B");
    EXPECT_EQ(stores.editor.state().selectedObjectIds, (std::vector<std::string>{main.id, sub.id}));
    EXPECT_EQ(stores.editor.state().primarySelectionId, main.id);
    EXPECT_EQ(stores.design.history.state().undoStack.size(), 1u);
    stores.objects.undo();
    EXPECT_TRUE(stores.objects.objects().empty());
}

// Deleting a user part removes its row and file, says so, and leaves a copy
// already placed in the design alone.
TEST_F(PartsList, DeletingAUserPartKeepsAPlacedCopyAndSaysItWasDeleted) {
    test::RecordedQuestionHost host;
    test::RecordedToasts toasts;
    show();
    list->toggleCategory("user:");
    // holdFall is false, so the copy is placed by the time add() returns and is in the design
    // before its part is deleted.
    list->add();
    ASSERT_EQ(stores.objects.objects().size(), 1u);
    list->deleteUserPart(SHELF_PIN);
    answerPendingQuestion(true);
    EXPECT_EQ(deletedFiles, std::vector<std::string>{"up_pin"});
    EXPECT_EQ(list->categoryHeader("user:"), nullptr);
    ASSERT_FALSE(toasts.toasts.empty());
    EXPECT_EQ(toasts.toasts.back().message, "Deleted part \"Shelf pin\"");
    EXPECT_EQ(toasts.toasts.back().severity, ToastSeverity::Success);
    ASSERT_EQ(stores.objects.objects().size(), 1u) << "the placed copy stays";
    // The record still names the deleted model, so deleting a part must not rewrite the objects
    // made from it.
    EXPECT_EQ(stores.objects.objects()[0]->record().as<PolygonRecord>().modelName, SHELF_PIN);
}

// Regression: a part file that could not be deleted was warned about and then
// announced as deleted as well.
TEST_F(PartsList, AFileThatCannotBeDeletedIsWarnedAboutAndNotAnnouncedAsDeleted) {
    test::RecordedQuestionHost host;
    test::RecordedToasts toasts;
    // Makes the file hook return an error text. The id is still logged, which shows that the
    // deletion was tried.
    failDelete = true;
    show();
    list->toggleCategory("user:");
    list->deleteUserPart(SHELF_PIN);
    answerPendingQuestion(true);
    EXPECT_EQ(deletedFiles, std::vector<std::string>{"up_pin"});
    // Exactly one toast: a success message after the warning would make it two.
    ASSERT_EQ(toasts.toasts.size(), 1u);
    EXPECT_EQ(toasts.toasts[0].message, "Failed to delete part file");
    EXPECT_EQ(toasts.toasts[0].severity, ToastSeverity::Warning);
    EXPECT_EQ(list->categoryHeader("user:"), nullptr) << "the part still leaves the list for the run";
}

// The real catalogue with a user part: a change of language relabels the
// built-in categories and keeps the user's as written.
TEST_F(PartsList, SwitchingTheLanguageRelabelsTheBuiltInEntriesAndKeepsTheUsers) {
    test::InterfaceLanguage japanese{"ja"};
    ModelEnvironment environment;
    // Ties the language the environment reports to I18n, so the setLanguage call below also
    // changes what the catalogue returns.
    environment.interfaceLanguage = [] { return I18n::getInstance().language(); };
    setModelEnvironment(environment);
    UserPart bracket;
    bracket.id = "up_bracket";
    bracket.label = "Corner bracket";
    bracket.category = "My hardware";
    bracket.createdAt = "2026-01-02T00:00:00.000Z";
    userParts.addPart(bracket);
    PartsListServices hooks;
    hooks.catalog = [this] { return dmeshCatalogWithUserParts(userParts); };
    // Built while the language is still Japanese, so the checks below cover a list that already
    // exists when the language changes. It is made here and not by show() because it needs the
    // real catalogue.
    PartsListView view(stores.objects, stores.editor, stores.leftPanelStore, userParts, hooks);
    const DmeshCatalog ja = dmeshCatalogWithUserParts(userParts);
    I18n::getInstance().setLanguage("en");
    const DmeshCatalog en = dmeshCatalogWithUserParts(userParts);
    // An entry the English catalogue names differently.
    std::optional<std::pair<std::string, DmeshCatalogEntry>> renamed;
    // Compares the two catalogues index by index, which relies on both languages listing the same
    // categories and entries in the same order. The break leaves only the inner loop; the !renamed
    // condition ends the outer one.
    for (std::size_t c = 0; c < ja.categories.size() && !renamed; ++c) {
        for (std::size_t e = 0; e < ja.categories[c].entries.size(); ++e) {
            if (ja.categories[c].entries[e].label != en.categories[c].entries[e].label) {
                renamed = {en.categories[c].id, en.categories[c].entries[e]};
                break;
            }
        }
    }
    // Without an entry whose label differs, the check on relabelling would pass even if nothing
    // had been relabelled.
    ASSERT_TRUE(renamed);
    view.toggleCategory(renamed->first);
    ASSERT_TRUE(view.entryRow(renamed->second.modelName));
    EXPECT_EQ(test::shownToolTip(view.entryRow(renamed->second.modelName)->toolTip()).toStdString(), renamed->second.label);
    // The id of a named user category is "user:" followed by the name the user gave it, so it does
    // not change with the language.
    view.toggleCategory("user:My hardware");
    ASSERT_TRUE(view.entryRow("User/up_bracket.dmesh"));
    EXPECT_EQ(test::shownToolTip(view.entryRow("User/up_bracket.dmesh")->toolTip()), "Corner bracket")
        << "the user's parts keep their names";
    EXPECT_EQ(view.importButton()->text().toStdString(), "Import");
}

}  // namespace
}  // namespace tevro
