// The import-part panel: its width, the file tab's reading, units and
// import, Escape and the closing rules, and the catalogue tab against a
// loopback feed.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QThread>

#include <atomic>
#include <memory>

#include "app/catalog/ImportFileTab.h"
#include "app/catalog/ImportPanelStore.h"
#include "app/catalog/ImportPartDialog.h"
#include "app/catalog/PartsCatalogTab.h"
#include "app/panels/Button.h"
#include "app/panels/ColorField.h"
#include "app/panels/LoadingButton.h"
#include "catalogTesting.h"
#include "core/base/LocalStorage.h"
#include "core/base/prefs/LeftPanelStore.h"
#include "core/catalog/UserPartStore.h"
#include "core/model/DesignStores.h"
#include "partsCatalogTesting.h"
#include "support/core/interfaceLanguage.h"
#include "support/qt/PlaceholderSceneSink.h"
#include "support/qt/shownToolTip.h"

namespace tevro {
namespace importpanel {

using test::FakeAnswer;
using test::LoopbackHttpsServer;

// STL vertices in file units: a box of the extents with a corner at the origin.
QByteArray stlBox(double x, double y, double z) {
    // Starts from a cube of side 1, so multiplying a coordinate by an extent gives the box's size
    // directly: stlBox(1000, 500, 20) measures 1000 by 500 by 20.
    std::vector<std::array<Vec3, 3>> facets = test::cubeFacets(1);
    for (auto& facet : facets) {
        for (Vec3& v : facet) {
            v = {v.x * x, v.y * y, v.z * z};
        }
    }
    return test::qbytes(test::binaryStl(facets));
}

// A dialogue with its stores and with hooks that count or record what it asks for. The file
// chooser, the thumbnail renderer and the part writer are replaced, while mesh reading still runs
// the real extractMeshData. The dialogue is declared last, so it is destroyed before the stores it
// was given.
struct Panel {
    explicit Panel(std::optional<std::string> storedWidth = std::nullopt) {
        // Has to be in storage before the dialogue is built, as the width is checked straight
        // after construction.
        if (storedWidth) {
            storage.setItem(IMPORT_PANEL_WIDTH_KEY, *storedWidth);
        }
        leftPanel.activateTab(LeftPanelTab::Standard);
        // Runs on the thread that does the reading, which is why the two members it writes are
        // atomic.
        hooks.extractMesh = [this](const MeshBytes& bytes, MeshFormat format, const MeshSidecars* sidecars) {
            ++reads;
            // The application object lives on the interface thread, so its thread is the one to
            // compare with.
            readOnInterfaceThread = QThread::currentThread() == QCoreApplication::instance()->thread();
            return extractMeshData(bytes, format, sidecars);
        };
        // A null node is not counted, so previews grows with real meshes alone.
        hooks.setPreview = [this](std::shared_ptr<render::Node> node) { previews += node ? 1 : 0; };
        hooks.clearPreview = [this] { ++clears; };
        hooks.renderThumbnail = [](const DmeshData&, const ColorRgb&) { return std::string("data:image/png;base64,x"); };
        // Records the part and answers within the call, so a test can look at the result right
        // after clicking import. A non-empty writeError plays a failed write.
        hooks.saveUserPart = [this](const UserPart& part, std::function<void(std::string)> done) {
            saved.push_back(part);
            done(writeError);
        };
        // Hands over whatever nextFile holds at the time of the call, so a test can choose several
        // files in turn.
        hooks.chooseMeshFile = [this](auto done) {
            done(nextFile, std::string());
        };
        dialog = std::make_unique<ImportPartDialog>(panel, design.appMode, leftPanel, parts, &storage, hooks);
        dialog->resize(dialog->panelWidth(), 800);
    }

    // Opens the panel first, then brings the file tab to the front and lets the pending show and
    // layout events run.
    void open() {
        panel.openPanel();
        dialog->showTab(ImportPartDialog::Tab::File);
        QApplication::processEvents();
    }

    ImportFileTab& file() { return *dialog->fileTab(); }

    // Sets the file for the hook, starts the read and waits for it to end. A file refused by its
    // extension starts no read, so the wait ends at once. The result of the wait is not checked
    // here; callers assert on the mesh, the labels or the toasts.
    void choose(const std::string& name, QByteArray bytes) {
        nextFile = ChosenMeshFile{std::move(bytes), name, {}};
        file().chooseFile();
        test::waitFor([this] { return !file().isReading(); });
    }

    test::InterfaceLanguage language{"en"};
    test::RecordedToasts toasts;
    LocalStorage storage;
    PlaceholderSceneSink sink;
    DesignStores design{storage, sink};
    LeftPanelStore leftPanel{storage};
    ImportPanelStore panel;
    UserPartStore parts;
    ImportPanelServices hooks;
    std::optional<ChosenMeshFile> nextFile;
    std::vector<UserPart> saved;
    // Read when the hook is called, so it can be set after construction as long as it is before
    // the import.
    std::string writeError;
    std::atomic<int> reads = 0;  // counted on the reading thread
    std::atomic<bool> readOnInterfaceThread = false;
    int previews = 0;
    int clears = 0;
    std::unique_ptr<ImportPartDialog> dialog;
};

// Sends press, move and release straight to the handle. The local point stays at (3, 10) and the
// global x alone carries the movement, as it would for a handle that travels with the pointer.
void drag(QWidget* handle, int fromX, int toX) {
    const QPoint at(3, 10);
    const auto send = [handle, at](QEvent::Type type, int x, Qt::MouseButtons buttons) {
        QMouseEvent event(type, at, QPointF(x, 100), Qt::LeftButton, buttons, {});
        QApplication::sendEvent(handle, &event);
    };
    send(QEvent::MouseButtonPress, fromX, Qt::LeftButton);
    send(QEvent::MouseMove, toX, Qt::LeftButton);
    // In a release event the set of held buttons no longer has the one that was let go.
    send(QEvent::MouseButtonRelease, toX, Qt::NoButton);
}

TEST(ImportPartDialog, TheStoredWidthIsClampedAndDraggingLeftWidens) {
    // Numbers are clamped to 360 to 720, so "900" gives 720 and "200" gives 360. Text that is no
    // finite number, an empty value and a missing one give the default of 480, and spaces around a
    // number are ignored.
    const std::vector<std::pair<std::optional<std::string>, int>> cases{
        {"900", 720}, {"abc", 480}, {std::nullopt, 480}, {"", 480}, {"200", 360}, {" 555 ", 555}, {"inf", 480}};
    for (const auto& [stored, width] : cases) {
        SCOPED_TRACE(stored.value_or("(none)"));
        Panel p(stored);
        EXPECT_EQ(p.dialog->panelWidth(), width);
    }
    Panel p;
    {
        // The row owns the dialogue, and the inner scope destroys both while the stores of p are
        // still there.
        QWidget row;
        auto* inRow = new ImportPartDialog(p.panel, p.design.appMode, p.leftPanel, p.parts, &p.storage,
                                           p.hooks, &row);
        row.show();
        EXPECT_TRUE(inRow->isHidden()) << "a closed panel stays out when its row is shown";
    }
    p.open();
    EXPECT_TRUE(p.dialog->isVisible());
    // The panel's left edge is dragged: 100 pixels to the left turns 480 into 580, and the new
    // width is stored too.
    drag(p.dialog->resizeHandle(), 1000, 900);
    EXPECT_EQ(p.dialog->panelWidth(), 580);
    EXPECT_EQ(p.dialog->width(), 580);
    EXPECT_EQ(p.storage.getItem(IMPORT_PANEL_WIDTH_KEY), "580");
    // 1000 pixels to the left would give 1580; the stored value is the clamped 720, not the raw
    // one.
    drag(p.dialog->resizeHandle(), 1000, 0);
    EXPECT_EQ(p.storage.getItem(IMPORT_PANEL_WIDTH_KEY), "720");
}

TEST(ImportPartDialog, AFileIsReadOnceAndUnitsAndAxisOnlyRederive) {
    Panel p;
    p.open();
    // STL numbers start out as millimetres, so 1000 by 500 by 20 shows as 100.0 × 50.0 × 2.0 cm.
    p.choose("plank.stl", stlBox(1000, 500, 20));
    ASSERT_TRUE(p.file().convertedMesh());
    EXPECT_EQ(p.file().sizeLabel()->text().toStdString(), "100.0 × 50.0 × 2.0 cm");
    EXPECT_EQ(p.file().nameField()->text(), "plank");
    // The same numbers taken as inches: 1000 × 2.54 = 2540 cm and 20 × 2.54 = 50.8 cm.
    p.file().unitList()->setCurrentIndex(p.file().unitList()->findData("inch"));
    EXPECT_EQ(p.file().sizeLabel()->text().toStdString(), "2540.0 × 1270.0 × 50.8 cm");
    // With z as the up axis the second and third extents change places, 1270.0 and 50.8 becoming
    // 50.8 and 1270.0.
    p.file().axisList()->setCurrentIndex(p.file().axisList()->findData("z"));
    EXPECT_EQ(p.file().sizeLabel()->text().toStdString(), "2540.0 × 50.8 × 1270.0 cm");
    EXPECT_EQ(p.reads, 1) << "unit and axis changes never read the file again";
    // One preview for the read, one for the unit and one for the axis; more than three is
    // accepted.
    EXPECT_GE(p.previews, 3) << "each change shows in the view";

    // The extension is checked before the read starts, so the count of reads stays at 1 although
    // the bytes are a valid STL.
    p.choose("model.3ds", stlBox(1, 1, 1));
    EXPECT_EQ(p.toasts.messages().back(), "Unsupported extension: model.3ds");
    EXPECT_EQ(p.file().fileLabel()->text(), "plank.stl") << "the previous file stays";
    EXPECT_EQ(p.reads, 1);

    p.file().nameField()->setText("My shelf");
    // A literal OBJ with one face. Without the typed name the field would change to "chair", as
    // the next test but one shows.
    p.choose("chair.obj", "v 0 0 0\nv 10 0 0\nv 0 10 0\nf 1 2 3\n");
    EXPECT_EQ(p.file().nameField()->text(), "My shelf") << "a typed name is kept";
    // An ASCII STL cut off in its first facet: the extension passes and the reader fails. The
    // message is matched by its beginning, since the reader's own text follows it.
    p.choose("broken.stl", "solid x\nfacet");
    EXPECT_NE(p.toasts.messages().back().find("Failed to read file: "), std::string::npos);
    EXPECT_EQ(p.file().fileLabel()->text(), "chair.obj");
}

// A model of some megabytes takes seconds to read; the window must not stand still.
TEST(ImportPartDialog, TheFileIsReadOffTheInterfaceThread) {
    Panel p;
    p.open();
    p.choose("plank.stl", stlBox(1000, 500, 20));
    ASSERT_TRUE(p.file().convertedMesh());
    // Needed for the next check to mean something: the flag starts as false and would stay so if
    // the hook had never run.
    EXPECT_EQ(p.reads, 1);
    EXPECT_FALSE(p.readOnInterfaceThread);
}

TEST(ImportPartDialog, AnEmptyNameTakesTheFileNameAndImportMakesAPart) {
    Panel p;
    p.open();
    // Extents of 100, 50 and 20 millimetres, which the toast below reports as 10.0 × 5.0 × 2.0 cm.
    p.choose("chair.obj", "v 0 0 0\nv 100 0 0\nv 0 50 20\nf 1 2 3\n");
    EXPECT_EQ(p.file().nameField()->text(), "chair");
    p.file().importButton()->click();
    // No wait is needed after the click, because the save hook answers within the call.
    ASSERT_EQ(p.parts.state().parts.size(), 1u);
    const UserPart& part = p.parts.state().parts[0];
    EXPECT_EQ(part.label, "chair");
    EXPECT_EQ(part.sourceFormat, "obj");
    EXPECT_EQ(part.category, "User added");
    // The OBJ brings no colour, so the part takes the one from the form.
    EXPECT_EQ(part.mesh.color, hexToColorRgb("#b5b5bb"));
    EXPECT_EQ(p.toasts.messages().back(), "Imported part \"chair\" (10.0 × 5.0 × 2.0 cm)");
    EXPECT_FALSE(p.panel.state().open) << "a successful import closes the panel";
}

TEST(ImportPartDialog, AFailedPartFileWriteWarnsAndKeepsThePartForTheRun) {
    Panel p;
    p.writeError = "disk full";
    p.open();
    p.choose("chair.obj", "v 0 0 0\nv 10 0 0\nv 0 10 0\nf 1 2 3\n");
    p.file().importButton()->click();
    EXPECT_EQ(p.parts.state().parts.size(), 1u);
    ASSERT_GE(p.toasts.toasts.size(), 2u);
    // The warning is the last toast but one, as another message follows it when the import ends.
    const auto& warning = p.toasts.toasts[p.toasts.toasts.size() - 2];
    EXPECT_EQ(warning.message, "Failed to save part (it may disappear after a restart)");
    EXPECT_EQ(warning.severity, ToastSeverity::Warning);
    EXPECT_EQ(warning.duration, 6000);
}

TEST(ImportPartDialog, AGltfColourAndTransparencyDriveTheForm) {
    Panel p;
    p.open();
    test::GltfScene scene;
    // One material drives two controls: its base colour factor takes over from the colour field,
    // and the MASK alpha mode sets the no-outline box.
    scene.addMesh(test::triangles(1), {},
                  scene.addMaterial({{"alphaMode", "MASK"},
                                     {"pbrMetallicRoughness", {{"baseColorFactor", {0.2, 0.4, 0.6, 1}}}}}));
    p.choose("leaf.glb", test::qbytes(scene.glb()));
    ASSERT_TRUE(p.file().convertedMesh());
    EXPECT_FALSE(p.file().colorField()->isEnabled()) << "the file's colour wins";
    EXPECT_TRUE(p.file().noOutlineBox()->isChecked()) << "a masked material checks no-outline";
    // The check mark is a starting value from the file; the user can still take it away.
    p.file().noOutlineBox()->setChecked(false);
    EXPECT_FALSE(p.file().noOutlineBox()->isChecked());
}

// Each way of closing gets a fresh Panel, so a panel already closed by one cannot hide a failure
// of the next.
TEST(ImportPartDialog, EscapeAndLeavingDesignModeOrTheStandardTabClose) {
    {
        Panel p;
        p.open();
        p.file().nameField()->setFocus();
        QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        // Sent to the name field and not to the dialogue, so the key is tested where a user typing
        // a name would press it.
        QApplication::sendEvent(p.file().nameField(), &escape);
        EXPECT_FALSE(p.panel.state().open);
        EXPECT_TRUE(p.dialog->isHidden());
        EXPECT_GT(p.clears, 0) << "the preview goes with the panel";
    }
    {
        Panel p;
        p.open();
        p.design.appMode.setAppMode(AppMode::CutList);
        EXPECT_FALSE(p.panel.state().open);
        // The mode change closed the panel for good; returning to design mode does not open it
        // again.
        p.design.appMode.setAppMode(AppMode::Design);
        EXPECT_FALSE(p.panel.state().open) << "coming back shows it closed";
    }
    {
        Panel p;
        p.open();
        p.leftPanel.activateTab(LeftPanelTab::Scene);
        EXPECT_FALSE(p.panel.state().open);
    }
}

// The catalogue tab against a loopback feed of two entries.
struct CatalogPanel : Panel {
    // The base class has already built the dialogue with hooks that had no client. Setting the
    // client in the test's hooks alone would not reach the dialogue, so its own hooks are set as
    // well, before the panel opens.
    CatalogPanel() : online(server) {
        hooks.client = &online.client;
        dialog->hooks().client = &online.client;
        const std::string base = server.baseText();
        // Three entries for three paths: "hinge" can be loaded, "gone" is missing from the
        // category file below, and "set" has three files and so a badge.
        server.answer("/assets/data/parts/index.json",
                      {200, QByteArray::fromStdString(
                                R"({"categories":[{"id":"hw","name":{"ja":"金具","en":"Hardware"},"order":1}],
                                    "items":[{"id":"hinge","categoryId":"hw","name":{"ja":"蝶番","en":"Hinge"},"fileCount":1},
                                             {"id":"gone","categoryId":"hw","name":{"ja":"無い"},"fileCount":1},
                                             {"id":"set","categoryId":"hw","kind":"variant","name":{"ja":"棚"},"fileCount":3}]})")});
        // Lists "hinge" alone. Its file address points back to the loopback server.
        server.answer("/assets/data/parts/by-category/hw.json",
                      {200, QByteArray::fromStdString(
                                R"({"items":[{"id":"hinge","name":{"ja":"蝶番"},"files":[{"fileUrl":")" + base +
                                R"(/m/slow.stl"}]}]})")});
        // Sent in chunks of 100 bytes with a pause between them, so that a test can click, read
        // the progress or close the panel while the load is still running.
        FakeAnswer slow{200, test::stlCube(50)};
        slow.chunkBytes = 100;
        slow.chunkDelayMs = 30;
        server.answer("/m/slow.stl", slow);
    }

    // Valid while the panel is open; closing it drops the tab, so a reference from here must not
    // be used after that.
    PartsCatalogTab& tab() {
        dialog->showTab(ImportPartDialog::Tab::Catalog);
        return *dialog->catalogTab();
    }

    // Declared before online, whose construction takes the server.
    LoopbackHttpsServer server;
    test::CatalogClient online;
};

TEST(PartsCatalogTab, TilesLoadPreviewDeselectAndDimTheOthers) {
    CatalogPanel p;
    p.panel.openPanel();
    PartsCatalogTab& tab = p.tab();
    ASSERT_TRUE(test::waitFor([&] { return tab.feedState() == PartsCatalogTab::FeedState::Success; }));
    ASSERT_TRUE(tab.tile("hinge") && tab.tile("set"));
    EXPECT_EQ(tab.tile("set")->badgeText(), "3 items");
    EXPECT_TRUE(tab.tile("hinge")->badgeText().isEmpty());
    EXPECT_TRUE(tab.autoFolderLine()->isVisibleTo(&tab));

    tab.clickTile("hinge");
    // The loading id is set within the click, so no wait stands between the two.
    EXPECT_EQ(tab.loadingId(), "hinge");
    tab.clickTile("set");
    EXPECT_EQ(tab.loadingId(), "hinge") << "a click while one loads does nothing";
    EXPECT_FALSE(tab.tile("set")->isEnabled());
    // Progress is checked before the end of the load, since the slow answer gives time for it to
    // show.
    ASSERT_TRUE(test::waitFor([&] { return !tab.tile("hinge")->progressText().isEmpty(); }));
    ASSERT_TRUE(test::waitFor([&] { return tab.currentLoad().has_value(); }));
    EXPECT_TRUE(tab.tile("set")->isEnabled());
    const int previews = p.previews;
    EXPECT_GT(previews, 0);
    EXPECT_TRUE(tab.commitButton()->isEnabled());

    // Clears may have happened earlier, so the growth of the count is checked and not its value.
    const int clears = p.clears;
    // A second click on the loaded tile takes the selection back; it does not load again.
    tab.clickTile("hinge");
    EXPECT_FALSE(tab.currentLoad());
    EXPECT_GT(p.clears, clears) << "deselecting clears the preview";

    // The index has this entry but the category file does not, so the load fails. The message
    // names its id, not its Japanese name.
    tab.clickTile("gone");
    ASSERT_TRUE(test::waitFor([&] { return !tab.loadingId(); }));
    EXPECT_EQ(p.toasts.messages().back(), "Import failed: gone");
    EXPECT_TRUE(p.parts.state().parts.empty());
}

TEST(PartsCatalogTab, CommittingSavesTheEntryAndClosingWhileLoadingSavesNothing) {
    CatalogPanel p;
    p.panel.openPanel();
    // A pointer into the dialogue that ends with the panel. The last line of this test therefore
    // asks the dialogue again and does not touch this one.
    PartsCatalogTab* tab = &p.tab();
    ASSERT_TRUE(test::waitFor([&] { return tab->feedState() == PartsCatalogTab::FeedState::Success; }));
    tab->clickTile("hinge");
    ASSERT_TRUE(test::waitFor([&] { return tab->currentLoad().has_value(); }));
    tab->commit();
    ASSERT_TRUE(test::waitFor([&] { return !tab->isCommitting(); }));
    ASSERT_EQ(p.parts.state().parts.size(), 1u);
    // The Japanese name is used although the interface is English and the index also offers
    // "Hinge".
    EXPECT_EQ(p.parts.state().parts[0].label, "蝶番");
    EXPECT_EQ(p.toasts.messages().back(), "Imported \"蝶番\"");
    EXPECT_TRUE(p.panel.state().open) << "the panel stays for the next entry";

    // Counts the requests for the model. The first load has already made one, so the wait below
    // compares with a count taken before the second click.
    const auto modelRequests = [&] { return p.server.requests().count("/m/slow.stl"); };
    const qsizetype loadsBefore = modelRequests();
    // Starts a new load and not a deselection, as the loading id on the next line shows: the
    // commit left nothing selected.
    tab->clickTile("hinge");
    EXPECT_TRUE(tab->loadingId());
    // Closing before the request has reached the server could leave no connection to drop, and the
    // wait below would then fail.
    ASSERT_TRUE(test::waitFor([&] { return modelRequests() > loadsBefore; })) << "the model is on its way";
    p.panel.closePanel();
    ASSERT_TRUE(test::waitFor([&] { return p.server.droppedByClient() == 1; })) << "the load is aborted";
    EXPECT_EQ(p.parts.state().parts.size(), 1u);
    EXPECT_FALSE(p.dialog->catalogTab()) << "closing drops the tab and its load";
}

// A part's name from the online feed went into its tile's hover title as rich text.
TEST(PartsCatalogTab, ANameFromTheFeedThatLooksLikeMarkupShowsAsItIs) {
    CatalogPanel p;
    nlohmann::json index = nlohmann::json::parse(R"({"categories":[{"id":"hw","name":{"ja":"金具"},"order":1}],
                                 "items":[{"id":"odd","categoryId":"hw","fileCount":1}]})");
    // Set on the parsed object, so that dump() escapes any characters of the name that are special
    // in JSON.
    index["items"][0]["name"] = {{"ja", test::MARKUP_NAME}, {"en", test::MARKUP_NAME}};
    // Replaces the fixture's index before the panel opens and the feed is fetched.
    p.server.answer("/assets/data/parts/index.json", {200, QByteArray::fromStdString(index.dump())});
    p.panel.openPanel();
    PartsCatalogTab& tab = p.tab();
    ASSERT_TRUE(test::waitFor([&] { return tab.feedState() == PartsCatalogTab::FeedState::Success; }));
    ASSERT_TRUE(tab.tile("odd"));
    // Compares the text a reader would see with the plain name: markup that took effect would not
    // appear in it.
    EXPECT_EQ(test::shownToolTip(tab.tile("odd")->toolTip()), QString(test::MARKUP_NAME));
}

TEST(PartsCatalogTab, AFailedIndexShowsTheErrorAndRetryFetchesAgain) {
    CatalogPanel p;
    p.server.answer("/assets/data/parts/index.json", {500, "{}"});
    p.panel.openPanel();
    PartsCatalogTab& tab = p.tab();
    ASSERT_TRUE(test::waitFor([&] { return tab.feedState() == PartsCatalogTab::FeedState::Error; }));
    // The new answer has to be in place before the retry sends its request. Empty lists still
    // count as a success.
    p.server.answer("/assets/data/parts/index.json", {200, R"({"categories":[],"items":[]})"});
    tab.retry();
    // The retry leaves the error state within the call, before any answer can have come.
    EXPECT_EQ(tab.feedState(), PartsCatalogTab::FeedState::Loading);
    ASSERT_TRUE(test::waitFor([&] { return tab.feedState() == PartsCatalogTab::FeedState::Success; }));
}

}  // namespace importpanel
}  // namespace tevro
