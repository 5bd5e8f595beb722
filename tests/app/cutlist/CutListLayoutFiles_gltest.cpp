// The cut list's saved state through real project files: a document saved
// before its list was built keeps what its file brought, whatever list another
// document left built, and a legacy design's stock lengths reach the new file.
#include "app/cutlist/CutListView.h"
#include "app/cutlist/CutListViewManager.h"
#include "app/shell/ProjectFlowsBridge.h"

#include <gtest/gtest.h>

#include "../../core/cutlist/cutListFixtures.h"
#include "../project/projectTesting.h"
#include "core/base/prefs/LengthPresetStore.h"
#include "core/cutlist/cutListStandardKey.h"
#include "core/model/layerList.h"
#include "core/project/parseProjectJson.h"
#include "core/project/stringifyProject.h"
#include "support/core/testPaths.h"

namespace tevro {
namespace {

using namespace cutlistTest;

// The scene's hooks without a 3D view behind them.
struct ViewlessSceneHooks : SceneProjectHooks {
    ProjectCamera captureCamera() override { return {}; }
    void restoreCamera(const ProjectCamera&) override {}
    void goHome() override {}
    void exitWalkthrough() override {}
    std::string renderThumbnail() override { return {}; }
};

// One manager and one set of stores serve a whole test, while views come and go through mount().
// What the manager holds after a second file is opened is therefore what these tests are about.
// Files are written to disk and read back, so the real parser and writer take part.
class CutListLayoutFiles : public ::testing::Test {
  protected:
    // The project world was given these same hooks, so attaching the manager here is what connects
    // opening and saving to the cut list under test.
    void SetUp() override {
        world.design.appMode.setAppMode(AppMode::CutList);
        hooks.attachCutList(attached);
    }

    // Waits until the view has stopped building, since Diagram() read earlier could show an
    // unfinished list. If the wait gives up, the expectation fails but the view is still returned.
    std::unique_ptr<CutListView> mount() {
        auto view = std::make_unique<CutListView>(manager, world.design.objects, presets,
                                                  world.design.appMode);
        view->resize(900, 600);
        view->show();
        EXPECT_TRUE(test::waitUntil([&view] { return !view->building(); }, 10000));
        return view;
    }

    // The flow answers through a callback, so the result is waited for before it is read. A failed
    // ASSERT leaves only this helper; the calling test goes on with its next line.
    void open(const std::string& path) {
        test::ProjectWorld::Awaited<OpenResult> result;
        world.flows.openProjectFromPath(path, result.callback());
        ASSERT_TRUE(result.wait());
        ASSERT_EQ(*result.value, OpenResult::Opened);
    }
    void saveBound() {
        // The tests save straight after opening, when nothing has been edited, so the flag is set
        // by hand to make the document count as changed.
        world.design.editor.setDirty(true);
        test::ProjectWorld::Awaited<SaveResult> result;
        world.flows.saveProject(false, result.callback());
        ASSERT_TRUE(result.wait());
        ASSERT_EQ(*result.value, SaveResult::Saved);
    }
    void saveAs(const std::string& path) {
        test::ProjectWorld::Awaited<SaveResult> result;
        world.flows.saveProject(true, result.callback());
        // The save cannot finish before the file dialog has its answer, so the answer comes before
        // the wait.
        ASSERT_TRUE(test::answerFileDialog(path));
        ASSERT_TRUE(result.wait());
        ASSERT_EQ(*result.value, SaveResult::Saved);
    }
    // The file's cut-list record as its text.
    static std::string cutListRecord(const std::string& path) {
        // Taking out one member keeps the rest of the file out of the comparison. A file without
        // that member gives an empty text instead of failing on the lookup.
        const Json file = Json::parse(test::readFile(path));
        return file.contains("cutList") ? file["cutList"].dump() : std::string();
    }

    // A design with a hand layout (the short part first, then a piece of its
    // own), a custom length on the second piece and a typed cut count.
    std::string writeHandLaidOut(const std::string& name, const std::string& prefix) {
        // The prefix keeps the ids of two files apart: "b" gives b1 and b2, "c" gives c1 and c2. A
        // layout carried over from the other document would name parts this one does not have.
        ProjectFile project;
        project.objects = {lumber(prefix + "1", 0.9), lumber(prefix + "2", 0.5)};
        project.layers = std::vector<LayerRecord>{createDefaultLayer()};
        const std::string key = cutListStandardKey(project.objects[0]);
        ProjectCutList cut;
        cut.packingMode = "guillotine";
        // Piece 0 gets the 0.5 part and piece 1 the 0.9 part, the reverse of the object order. The
        // last flag of the first entry is what a test reads back as ReverseLR().
        cut.layouts = {{0, prefix + "2", 0, 0, false, true}, {1, prefix + "1", 0, 0, false, false}};
        // The 1 counts the pieces of this key from 0, so 2400 belongs to the second piece, which
        // is read at Bases()[1].
        cut.baseOverrides = std::vector<CutListBaseOverride>{{key, 1, 2400}};
        cut.cutCountOverride = 3;
        project.cutList = cut;
        const std::string file = world.path(name);
        test::writeFile(file, stringifyProject(project));
        return file;
    }

    // The order of these members matters, as they are destroyed in reverse. The world takes the
    // address of the hooks, the presets use the world's storage and the manager uses its design.
    // The shared pointer at the end deletes nothing and goes first, so the hooks' weak reference
    // has expired before the manager is destroyed.
    ViewlessSceneHooks hooks;
    test::ProjectWorld world{&hooks};
    LengthPresetStore presets{world.storage};
    CutListViewManager manager{world.design, world.cutList};
    // The hooks hold the cut list weakly; the fixture owns the manager.
    std::shared_ptr<CutListViewManager> attached{&manager, [](CutListViewManager*) {}};
};

TEST_F(CutListLayoutFiles, OpeningBWhileAsListIsBuiltAndSavingAtOnceKeepsBsRecord) {
    world.design.objects.appendRecordsNoHistory({lumber("a1", 1.2), lumber("a2", 1.2)});
    auto view = mount();  // A's list, never saved
    ASSERT_EQ(manager.Diagram().Bases().size(), 2u);
    const std::string b = writeHandLaidOut("b.tevro4", "b");
    // Read before the open, so the later save is compared with the file as it was written here.
    const std::string before = cutListRecord(b);
    open(b);
    // Nothing waits for the view between the open and the save, so the diagram may still be that
    // of the first design. The record has to come from the file just opened.
    saveBound();
    EXPECT_EQ(cutListRecord(b), before);
}

TEST_F(CutListLayoutFiles, BShownAndClosedThenCOpenedSavesCsOwnRecord) {
    const std::string b = writeHandLaidOut("b.tevro4", "b");
    const std::string c = writeHandLaidOut("c.tevro4", "c");
    open(b);
    // No view has been mounted yet, so these two entries come from the file and not from a built
    // list.
    ASSERT_EQ(manager.LayoutsToSave().size(), 2u);
    ASSERT_EQ(manager.LayoutsToSave()[0].baseId, 0);
    ASSERT_EQ(manager.LayoutsToSave()[1].baseId, 1);
    {
        // The inner block ends the view before the next file is opened, while the manager lives on
        // with the list it built for b.
        auto view = mount();
        ASSERT_EQ(manager.Diagram().Bases().size(), 2u)
            << world.design.objects.objects().size() << " objects, layouts "
            << hooks.serializeLayouts().size();
        EXPECT_EQ(manager.Diagram().Bases()[1]->CustomBaseLengthMm(), 2400);
        EXPECT_TRUE(manager.Diagram().Bases()[0]->PartsList()[0]->ReverseLR());
    }
    const std::string cBefore = cutListRecord(c);
    open(c);
    saveBound();
    EXPECT_EQ(cutListRecord(c), cBefore);
}

TEST_F(CutListLayoutFiles, AHandMoveMarksTheDocumentChanged) {
    const std::string b = writeHandLaidOut("b.tevro4", "b");
    open(b);
    ASSERT_FALSE(world.dirty());
    auto view = mount();
    EXPECT_FALSE(world.dirty()) << "restoring the layout changes nothing";
    // The operation works on the selection, so the part is selected first. The document was still
    // clean after mounting, which leaves this step as the cause of the change.
    manager.Diagram().SelectParts({manager.Diagram().Bases()[0]->PartsList()[0].get()});
    manager.ApplyPartsOperation("reverseTB");
    EXPECT_TRUE(world.dirty());
}

TEST_F(CutListLayoutFiles, ALegacyStockLengthSavedWithoutTheViewReopensWithIt) {
    // The legacy design's cut parts named by their objects' ids.
    std::string xml = test::readFile(std::string(TEVRO_TEST_ROOT) +
                                     "/app/project/data/legacyStockLengths.tevro");
    for (const char* n : {"1", "2", "3"}) {
        const std::string from = std::string("A") + n;
        const std::string to = std::string("L") + n;
        // The search goes on from the place just replaced. The new text starts with "L" and so
        // cannot match again, which lets the loop end: "A1" becomes "L1", and the next hit lies
        // further on.
        for (std::size_t at = xml.find(from); at != std::string::npos; at = xml.find(from, at)) {
            xml.replace(at, from.size(), to);
        }
    }
    const std::string legacy = world.path("stock.tevro");
    test::writeFile(legacy, xml);
    open(legacy);
    const std::string saved = world.path("stock.tevro4");
    // No view is mounted between the open and this save, so the lengths must pass into the new
    // file without a built list.
    saveAs(saved);
    const auto file = parseProjectJson(test::readFile(saved));
    ASSERT_TRUE(file && file.project->cutList);
    // The key is written out as text, so the test also pins the form that saved files are matched
    // by. Number 0 has no entry here, which is why the first piece below has no custom length.
    const std::string key = "2x4材,Lumber,0.089000,0.089000,1.820000";
    const std::vector<CutListBaseOverride> lengths{{key, 1, 1200}, {key, 2, 900}};
    EXPECT_EQ(file.project->cutList->baseOverrides, lengths);

    open(saved);
    auto view = mount();
    ASSERT_EQ(manager.Diagram().Bases().size(), 3u);
    EXPECT_FALSE(manager.Diagram().Bases()[0]->CustomBaseLengthMm());
    EXPECT_EQ(manager.Diagram().Bases()[1]->CustomBaseLengthMm(), 1200);
    EXPECT_EQ(manager.Diagram().Bases()[2]->CustomBaseLengthMm(), 900);
}

}  // namespace
}  // namespace tevro
