// The commands on the selection: one undo step each that undoes byte for byte,
// the refusals that open none, and what each command does to the parts.
#include "RecordingScene.h"

#include "core/base/i18n/I18n.h"
#include "core/model/MergedModel.h"
#include "core/records/poseMath.h"
#include "core/records/recordFactories.h"

#include <gtest/gtest.h>

#include <cmath>

namespace tevro {
namespace {

// Runs the selection commands against real stores and a scene that records what it is asked to do,
// then compares records, mesh boxes, toasts and undo steps. A document is loaded first, parts are
// selected by their place in it, a command runs, and the results are read back from the stores and
// the scene. Two tables hold the commands that must change something and those that must refuse;
// the later tests trace positions by hand. Parts made here are 0.1 high with their centre at y
// 0.05, so they rest on the floor, and their centre x is minX plus half the width.
ObjectRecord lumberAt(double minX, double width = 1, int group = 0) {
    return createLumberRecord(Json{{"position", jsonVec3({minX + width / 2, 0.05, 0})},
                                   {"size", jsonVec3({width, 0.1, 0.1})},
                                   {"groupId", group}});
}

// The stores on a recording view, and the toasts and console lines they gave.
struct Document {
    Document() {
        // The language is global state, and the toast texts below are compared in English, so it
        // has to be set before any command runs.
        I18n::getInstance().setLanguage("en");
        stores.objects.onToast = [this](const Toast& t) { toasts.push_back(t); };
        stores.objects.onWarning = [this](const std::string& w) { console.push_back(w); };
    }
    // Puts the shared language back, so English does not leak into tests that run later in the
    // same process.
    ~Document() { I18n::getInstance().setLanguage("ja"); }
    // The callbacks capture this and commands refers into stores, so a copy would go on reporting
    // to and acting on the original.
    Document(const Document&) = delete;
    Document& operator=(const Document&) = delete;

    void load(const std::vector<ObjectRecord>& records) {
        // Loading adds no undo step: the failed merge below still counts 0 steps after it.
        stores.objects.restoreSnapshot(records, {});
    }
    void selectAt(const std::vector<std::size_t>& indexes) {
        std::vector<std::string> ids;
        for (std::size_t i : indexes) {
            ids.push_back(at(i).id);
        }
        stores.editor.selectObjects(ids);
    }
    // The index is a place in the current document and can name another object after a command:
    // once two lumbers ahead of a picture are merged, the picture is at 0 and the merged object at
    // 1.
    const ObjectRecord& at(std::size_t i) const { return stores.objects.objects().at(i)->record(); }
    std::size_t count() const { return stores.objects.objects().size(); }
    std::size_t steps() const { return stores.history.state().undoStack.size(); }
    // Measured on the scene's mesh and not on the record, so a command that updates only the
    // record fails the box checks. The object must have a mesh.
    BoundingBox boxOf(std::size_t i) { return worldBoxOf(*scene.getMesh(at(i).id)); }
    // Silence reads as an empty string, which lets the refusal table use "" for commands that give
    // no toast.
    std::string lastToast() const { return toasts.empty() ? "" : toasts.back().message; }

    LocalStorage storage;
    RecordingScene scene;
    // Built from storage and scene, so it must stay declared after them: members are initialised
    // in declaration order and destroyed in reverse.
    DesignStores stores{storage, scene};
    SelectionCommands& commands = stores.commands;
    std::vector<Toast> toasts;
    std::vector<std::string> console;
};

// Tests on this fixture call load, selectAt and at directly; the table tests make a new Document
// for each case instead, so no history passes from one case to the next.
struct Commands : ::testing::Test, Document {};

// Three lumbers at min x 0, 1 and 3 (the first two in group 7, the last one
// raised off the floor), a board with a painted face, and a merged object of
// two boards in a folder of its own.
void loadSampleDocument(Document& c) {
    // This folder has to come out with id 1, the folder the merged record is put in further down.
    c.stores.layers.addLayer("Side");
    ObjectRecord raised = lumberAt(3);
    // With a height of 0.1 the underside is now at 0.45, which gives the floor and drop cases some
    // way to fall.
    raised.position.y = 0.5;
    ObjectRecord board = createBoardRecord(
        Json{{"position", jsonVec3({0, 0.5, 2})}, {"faceOverrides", {{"+X", "paint-red"}}}});
    ObjectRecord a = createBoardRecord(Json{{"position", jsonVec3({0, 0.01, 4})}});
    ObjectRecord b = createBoardRecord(Json{{"position", jsonVec3({0.3, 0.01, 4})}});
    // Merged outside the stores, so the sample holds a merged object without a merge step in its
    // history.
    MergeOutcome merged = MergedModel::tryMergeFromPlains({a, b}, 0, BooleanOperation::Union);
    // A fatal assertion needs a function that returns void, hence the document comes in by
    // reference and is not returned.
    ASSERT_TRUE(merged.model) << merged.failureMessage;
    ObjectRecord mergedRecord = merged.model->toPlain();
    mergedRecord.layerId = 1;
    c.load({lumberAt(0, 1, 7), lumberAt(1, 1, 7), raised, board, mergedRecord});
}

struct StepCase {
    const char* name;
    // Places in the sample document: 0 and 1 are the grouped lumbers, 2 the raised one, 3 the
    // painted board, 4 the merged object.
    std::vector<std::size_t> selection;
    std::function<void(SelectionCommands&, Document&)> run;
};

// Each selection must give its command something to change, or the test fails on the unchanged
// text. Erasing paint relies on the board's painted +X face, for example, and unmerging on object
// 4. Changing the sample document can therefore break cases here.
const std::vector<StepCase> STEP_CASES{
    {"group", {0, 2}, [](SelectionCommands& s, Document&) { s.groupSelected(); }},
    {"ungroup", {0, 2}, [](SelectionCommands& s, Document&) { s.ungroupSelected(); }},
    {"place on floor", {2}, [](SelectionCommands& s, Document&) { s.placeOnFloor(); }},
    {"drop", {2}, [](SelectionCommands& s, Document&) { s.dropOnFloor(); }},
    {"align",
     {0, 2},
     [](SelectionCommands& s, Document&) { s.alignSelected(AlignAxis::X, AlignMode::Max); }},
    {"distribute",
     {0, 2, 3},
     [](SelectionCommands& s, Document&) { s.distributeSelected(AlignAxis::X); }},
    {"equal lengths", {2, 3}, [](SelectionCommands& s, Document&) { s.alignLengthSelected(0.4); }},
    {"merge",
     {2, 3},
     [](SelectionCommands& s, Document&) { s.mergeSelected(BooleanOperation::Union); }},
    {"unmerge", {4}, [](SelectionCommands& s, Document&) { s.unmergeSelected(); }},
    {"paint", {0, 3}, [](SelectionCommands& s, Document&) { s.applyPaintToSelected("paint-oak"); }},
    {"erase paint",
     {3},
     [](SelectionCommands& s, Document&) { s.applyPaintToSelected(std::nullopt); }},
    {"paint a face",
     {},
     [](SelectionCommands& s, Document& c) { s.applyPaintToFace(c.at(3).id, "-Y", "paint-blue"); }},
    {"parts diagram", {0, 1, 3}, [](SelectionCommands& s, Document&) { s.copyForPartsFigure(); }},
};

TEST(SelectionCommandSteps, EachIsOneStepThatUndoesAndRedoesExactly) {
    for (const StepCase& step : STEP_CASES) {
        Document c;
        loadSampleDocument(c);
        c.selectAt(step.selection);
        // Taken after selecting, so the comparison covers what the command does and not the
        // loading or the selection.
        const std::string before = documentText(c.stores);
        const std::size_t stepsBefore = c.steps();
        step.run(c.commands, c);
        const std::string after = documentText(c.stores);
        EXPECT_NE(after, before) << step.name << " changed nothing";
        EXPECT_EQ(c.steps(), stepsBefore + 1) << step.name;
        // A command that animates keeps its snapshot pending until the animation ends. The
        // recording scene ends it at once unless holdAnimations is set, so the floor cases have
        // closed their step by now too.
        EXPECT_FALSE(c.stores.objects.hasPendingSnapshot()) << step.name;
        // An empty string means the scene agrees with the records; it is asked again after redo,
        // because matching text alone would not show a stale mesh.
        EXPECT_EQ(c.scene.mismatchWith(c.stores.objects), "") << step.name;
        c.stores.objects.undo();
        EXPECT_EQ(documentText(c.stores), before) << step.name;
        c.stores.objects.redo();
        EXPECT_EQ(documentText(c.stores), after) << step.name;
        EXPECT_EQ(c.scene.mismatchWith(c.stores.objects), "") << step.name;
    }
}

struct RefusalCase {
    const char* name;
    std::vector<std::size_t> selection;
    std::function<void(SelectionCommands&)> run;
    const char* toast;  // empty: silence
};

TEST(SelectionCommandSteps, RefusalsToastOrStaySilentAndOpenNoStep) {
    // Several silent cases turn on how parts are counted. Objects 0 and 1 share group 7 and align
    // as one unit, so there is nothing to line up with. Two units have no middle one to
    // distribute. Grouped parts keep their length, and the first two lumbers already rest on the
    // floor.
    const std::vector<RefusalCase> cases{
        {"group one",
         {0},
         [](SelectionCommands& s) { s.groupSelected(); },
         "Select 2 or more items"},
        {"ungroup nothing",
         {},
         [](SelectionCommands& s) { s.ungroupSelected(); },
         "Nothing selected"},
        {"ungroup ungrouped",
         {2, 3},
         [](SelectionCommands& s) { s.ungroupSelected(); },
         "Not in any group"},
        {"merge one",
         {3},
         [](SelectionCommands& s) { s.mergeSelected(BooleanOperation::Union); },
         "Select 2 or more materials to merge"},
        {"unmerge parts",
         {0, 3},
         [](SelectionCommands& s) { s.unmergeSelected(); },
         "No merged model selected to unmerge"},
        {"diagram of nothing",
         {},
         [](SelectionCommands& s) { s.copyForPartsFigure(); },
         "No materials available for a parts diagram"},
        {"floor when on it", {0, 1}, [](SelectionCommands& s) { s.placeOnFloor(); }, ""},
        {"drop when resting", {0, 1}, [](SelectionCommands& s) { s.dropOnFloor(); }, ""},
        {"align one bucket",
         {0, 1},
         [](SelectionCommands& s) { s.alignSelected(AlignAxis::X, AlignMode::Min); },
         ""},
        {"distribute two",
         {0, 2},
         [](SelectionCommands& s) { s.distributeSelected(AlignAxis::X); },
         ""},
        {"lengths of a group", {0, 1}, [](SelectionCommands& s) { s.alignLengthSelected(2); }, ""},
        {"length not a number", {2}, [](SelectionCommands& s) { s.alignLengthSelected(NAN); }, ""},
        {"paint nothing", {}, [](SelectionCommands& s) { s.applyPaintToSelected("p"); }, ""},
        {"paint a face of nothing",
         {},
         [](SelectionCommands& s) { s.applyPaintToFace("no such id", "+X", "p"); },
         ""},
    };
    for (const RefusalCase& refusal : cases) {
        Document c;
        loadSampleDocument(c);
        c.selectAt(refusal.selection);
        const std::string before = documentText(c.stores);
        const std::size_t stepsBefore = c.steps();
        refusal.run(c.commands);
        EXPECT_EQ(documentText(c.stores), before) << refusal.name;
        // Compared as well as the text, since an empty step would leave the document equal and
        // still cost the user one undo.
        EXPECT_EQ(c.steps(), stepsBefore) << refusal.name;
        EXPECT_EQ(c.lastToast(), refusal.toast) << refusal.name;
    }
}

TEST_F(Commands, AlignMovesBucketsToTheTarget) {
    load({lumberAt(0), lumberAt(1), lumberAt(3)});
    selectAt({0, 1, 2});
    commands.alignSelected(AlignAxis::X, AlignMode::Min);
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_NEAR(boxOf(i).min.x, 0, 1e-9) << i;
        // Width 1 with its minimum at 0 puts the centre at 0.5, so the record must agree with the
        // mesh box.
        EXPECT_NEAR(at(i).position.x, 0.5, 1e-9) << i;
    }
    // One refresh for the whole command, not one for each part moved.
    EXPECT_EQ(scene.manipulatorRefreshes, 1);

    // Loaded afresh because the first alignment has left all three parts at the same x.
    load({lumberAt(0), lumberAt(1), lumberAt(3)});
    selectAt({0, 1, 2});
    commands.alignSelected(AlignAxis::X, AlignMode::Center);
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_NEAR(at(i).position.x, 2, 1e-9) << "(0 + 4) / 2";
    }
}

TEST_F(Commands, AGroupAlignsAsOne) {
    load({lumberAt(0, 1, 2), lumberAt(1, 1, 2), lumberAt(5)});
    selectAt({0, 1, 2});
    // The group spans 0 to 2 and the single lumber 5 to 6. The target is 6, so the group shifts by
    // 6 - 2 = 4 and its members start at 4 and 5.
    commands.alignSelected(AlignAxis::X, AlignMode::Max);
    EXPECT_NEAR(boxOf(2).max.x, 6, 1e-9);
    EXPECT_NEAR(boxOf(0).min.x, 4, 1e-9) << "the group's max went to 6, keeping its shape";
    EXPECT_NEAR(boxOf(1).min.x, 5, 1e-9);
}

TEST_F(Commands, DistributeSpacesEvenlyBetweenTheEnds) {
    // The document order differs from the order along x, which shows that the ends are found by
    // position and not by index: object 1 is the low end and object 0 the high one.
    load({lumberAt(5), lumberAt(0), lumberAt(1)});
    selectAt({0, 1, 2});
    commands.distributeSelected(AlignAxis::X);
    EXPECT_NEAR(boxOf(1).min.x, 0, 1e-9);
    EXPECT_NEAR(boxOf(2).min.x, 2.5, 1e-9) << "gap (6 - 0 - 3) / 2 = 1.5";
    EXPECT_NEAR(boxOf(0).min.x, 5, 1e-9);
}

// Boxes along x as (min, width), in document order; the minima after distributing.
struct DistributeCase {
    const char* name;
    std::vector<std::pair<double, double>> boxes;
    std::vector<double> minima;
};

TEST(SelectionCommandCases, DistributeKeepsTheEndsAndSpacesTheRest) {
    // In the first case the span is 0 to 7 and the widths add up to 3, so each gap is (7 - 3) / 2
    // = 2 and the middle box starts at 0 + 1 + 2 = 3. In the second the middle box starts at 0 + 1
    // - 2 = -1 and ends at 4, and the last one starts at 4 - 2 = 2, where it was.
    const std::vector<DistributeCase> cases{
        {"middle one to the centre gap", {{0, 1}, {1.5, 1}, {6, 1}}, {0, 3, 6}},
        // A unit longer than the whole span: gap (3 - 0 - 7) / 2 = -2, overlaps allowed.
        {"negative gap", {{0, 1}, {0.5, 5}, {2, 1}}, {0, -1, 2}},
    };
    for (const DistributeCase& c : cases) {
        Document d;
        std::vector<ObjectRecord> records;
        for (const auto& [min, width] : c.boxes) {
            records.push_back(lumberAt(min, width));
        }
        d.load(records);
        d.selectAt({0, 1, 2});
        const std::size_t steps = d.steps();
        d.commands.distributeSelected(AlignAxis::X);
        EXPECT_EQ(d.steps(), steps + 1) << c.name;
        for (std::size_t i = 0; i < c.minima.size(); ++i) {
            EXPECT_NEAR(d.boxOf(i).min.x, c.minima[i], 1e-9) << c.name << " box " << i;
        }
    }
}

TEST_F(Commands, EqualLengthsKeepTheMinusZEnd) {
    // Turned a quarter about y, so its length along its own z lies along world x from 0.5 to 1.5.
    ObjectRecord turned =
        createLumberRecord(Json{{"position", jsonVec3({1, 1, 1})},
                                {"size", jsonVec3({0.03, 0.04, 1})},
                                {"quaternion", jsonQuat(axisAngle({0, 1, 0}, M_PI / 2))}});
    ObjectRecord grouped = lumberAt(3, 1, 4);
    load({turned, lumberAt(0), grouped});
    selectAt({0, 1, 2});
    // Length is size.z, not the width that lumberAt takes: the three parts measure 1, 0.1 and 0.1,
    // and 0.1 is listed once.
    EXPECT_EQ(commands.getAlignLengthCandidates(), (std::vector<double>{1, 0.1}));
    commands.alignLengthSelected(1.5);
    EXPECT_DOUBLE_EQ(at(0).size.z, 1.5);
    // The end at 0.5 stays put, so the new centre is 0.5 + 1.5 / 2 = 1.25.
    EXPECT_NEAR(at(0).position.x, 1.25, 1e-9) << "its own +z is world +x";
    EXPECT_NEAR(at(0).position.z, 1, 1e-9);
    EXPECT_DOUBLE_EQ(at(2).size.z, 0.1) << "grouped parts keep their length";
    // Zero is raised to the minimum length, whereas a value that is not a number is refused
    // without a step.
    commands.alignLengthSelected(0);
    EXPECT_DOUBLE_EQ(at(1).size.z, MIN_ALIGN_LENGTH);
    EXPECT_NEAR(boxOf(1).max.z - boxOf(1).min.z, MIN_ALIGN_LENGTH, 1e-6) << "mesh rebuilt";
}

TEST_F(Commands, FloorPlacingAnimatesAndLandsWithASound) {
    ObjectRecord raised = lumberAt(0);
    // The underside is at 1, so the part falls by exactly 1 and its centre ends at 0.05.
    raised.position.y = 1.05;
    load({raised});
    selectAt({0});
    commands.placeOnFloor();
    EXPECT_NEAR(at(0).position.y, 0.05, 1e-9);
    EXPECT_NEAR(boxOf(0).min.y, 0, 1e-6);
    ASSERT_EQ(scene.animations.size(), 1u);
    EXPECT_EQ(scene.animations[0].first, OBJECT_ANIM_MS);
    EXPECT_EQ(scene.sounds, std::vector<std::string>{"zushin"});
    EXPECT_EQ(scene.shakes, 1);
}

TEST_F(Commands, DroppingLandsOnThePartBelowOrRisesOutOfTheFloor) {
    ObjectRecord above = lumberAt(0);
    above.position.y = 1;
    ObjectRecord sunk = lumberAt(3);
    sunk.position.y = -0.02;
    ObjectRecord hidden = lumberAt(0);
    // Its top would be at 0.55, between the falling lumber and the lower one, so the fall would
    // stop there if hidden parts counted.
    hidden.position.y = 0.5;
    hidden.visible = false;
    load({lumberAt(0), above, sunk, hidden});
    selectAt({1});
    commands.dropOnFloor();
    EXPECT_NEAR(boxOf(1).min.y, 0.1, 1e-5) << "on the lower lumber, not the hidden one";
    EXPECT_EQ(scene.sounds, std::vector<std::string>{"zushin"});

    selectAt({2});
    commands.dropOnFloor();
    // The underside starts at -0.02 - 0.05 = -0.07, so this part has to move up by 0.07.
    EXPECT_NEAR(boxOf(2).min.y, 0, 1e-5);
    // Sounds pile up over the whole test, so a count of 1 is still the first drop's.
    EXPECT_EQ(scene.sounds.size(), 1u) << "rising makes no sound";
}

TEST_F(Commands, DropDistanceTable) {
    // A board whose top is at 0.1 under x 0..1, z -0.5..0.5.
    const ObjectRecord board = createBoardRecord(
        Json{{"position", jsonVec3({0.5, 0.05, 0})}, {"size", jsonVec3({1, 0.1, 1})}});
    ObjectRecord hiddenRaised = lumberAt(3);
    hiddenRaised.position.y = 1;
    hiddenRaised.visible = false;
    ObjectRecord raised = lumberAt(3);
    raised.position.y = 1;
    struct Case {
        const char* name;
        std::vector<ObjectRecord> records;
        std::vector<std::size_t> selection;
        double distance;
    };
    // The distance runs from the underside to the nearest support: the dimension over the board
    // gives 0.5 - 0.1 = 0.4, and the lumber centred at 1 gives 1 - 0.05 = 0.95. A selection that
    // is hidden or empty gives 0.
    const Case cases[] = {
        {"a dimension above the floor",
         {createDimensionRecord({3, 0.4, 0}, {4, 0.4, 0})}, {0}, 0.4},
        {"a dimension above a board",
         {board, createDimensionRecord({0.2, 0.5, 0}, {0.8, 0.5, 0})}, {1}, 0.4},
        {"a raised lumber", {raised}, {0}, 0.95},
        {"an entirely hidden selection", {hiddenRaised}, {0}, 0},
        {"nothing selected", {raised}, {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        load(c.records);
        std::vector<std::string> ids;
        for (std::size_t i : c.selection) {
            ids.push_back(at(i).id);
        }
        // The ids are passed in directly, so the editor's selection plays no part here.
        EXPECT_NEAR(commands.dropDistanceFor(ids), c.distance, 1e-6);
    }
}

TEST_F(Commands, AStepOpenedMidAnimationFinishesItInsideItsOwnStep) {
    ObjectRecord raised = lumberAt(0);
    raised.position.y = 1.05;
    load({raised});
    selectAt({0});
    const std::string before = documentText(stores);
    scene.holdAnimations = true;
    commands.placeOnFloor();
    // The step stays open while the part is falling, which is the state the next command has to
    // cope with.
    EXPECT_TRUE(stores.objects.hasPendingSnapshot());
    // Adding a lumber needs a step of its own, so the fall is first brought to its end and its
    // step closed. That gives two steps, and two undos lead back to the start.
    stores.objects.addLumber();
    EXPECT_NEAR(at(0).position.y, 0.05, 1e-9) << "the fall reached its end";
    scene.finishHeld();
    EXPECT_TRUE(scene.sounds.empty()) << "the late end does nothing";
    EXPECT_EQ(steps(), 2u);
    stores.objects.undo();
    stores.objects.undo();
    EXPECT_EQ(documentText(stores), before);
}

TEST_F(Commands, OpeningAProjectMidDropLeavesTheNewObjectsOfTheSameIdAsTheirFile) {
    ObjectRecord raised = lumberAt(0);
    raised.position.y = 1.05;
    load({raised});
    selectAt({0});
    scene.holdAnimations = true;
    commands.placeOnFloor();
    // A copy of the raised record, id included, so a late write that looks the object up by id
    // would hit the newly opened one.
    ObjectRecord inFile = raised;
    inFile.position.y = 2;
    stores.objects.restoreSnapshot({inFile}, {});
    EXPECT_DOUBLE_EQ(at(0).position.y, 2);
    scene.finishHeld();
    EXPECT_DOUBLE_EQ(at(0).position.y, 2) << "the late end writes nothing";
    // Opening a project also drops the fall's pending step, so it cannot be committed into the new
    // document's history.
    EXPECT_FALSE(stores.objects.hasPendingSnapshot());
}

TEST_F(Commands, GroupingAsksBeforeMovingPartsToTheActiveFolder) {
    load({lumberAt(0), lumberAt(1, 1, 3)});
    const int folder = stores.layers.addLayer("Legs").id;
    selectAt({0, 1});
    stores.layers.setActiveLayer(folder);  // selecting made their folder active
    std::vector<Question> asked;
    bool answer = false;
    // The reply comes at once and inside the call, so groupSelected has finished when it returns.
    // The lambda reads answer by reference, which lets the second attempt accept.
    commands.onConfirm = [&](const Question& q, std::function<void(bool)> reply) {
        asked.push_back(q);
        reply(answer);
    };
    const std::string before = documentText(stores);
    commands.groupSelected();
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].title, "Group");
    EXPECT_EQ(asked[0].message, "The grouped items will be moved to \"Legs\".\nProceed?");
    EXPECT_EQ(documentText(stores), before) << "refused";

    answer = true;
    commands.groupSelected();
    // The highest group id in the document is 3, so the new group takes 4, and the part that was
    // in group 3 leaves it.
    EXPECT_EQ(at(0).groupId, 4);
    EXPECT_EQ(at(1).groupId, 4);
    EXPECT_EQ(at(0).layerId, folder);
    EXPECT_EQ(lastToast(), "Grouped 2");
    commands.groupSelected();
    EXPECT_EQ(asked.size(), 2u) << "no question once they are in the folder";
    // The new id shows that the command ran again and was not skipped along with the question.
    EXPECT_EQ(at(0).groupId, 5);
}

TEST_F(Commands, UngroupingOneMemberLeavesTheOthersGrouped) {
    load({lumberAt(0, 1, 2), lumberAt(1, 1, 2), lumberAt(3, 1, 2)});
    selectAt({1});
    // Selecting by id does not widen to the whole group, so only this part goes to 0, the value
    // for no group.
    commands.ungroupSelected();
    EXPECT_EQ(at(0).groupId, 2);
    EXPECT_EQ(at(1).groupId, 0);
    EXPECT_EQ(at(2).groupId, 2);
    EXPECT_EQ(lastToast(), "Ungrouped 1");
}

TEST_F(Commands, MergingReplacesTheSolidsByOneSelectedObjectNamedAfterThePrimary) {
    ObjectRecord left = lumberAt(0);
    left.name = "Rail";
    ObjectRecord right = lumberAt(1);  // touches face to face
    ObjectRecord picture = createPictureRecord("eJw=", "image/png", 1);
    load({left, right, picture});
    // The right lumber is selected first and the left one then made primary, so the checks can
    // tell the primary from the first selected.
    selectAt({1, 0, 2});
    stores.editor.setPrimarySelection(at(0).id);
    commands.mergeSelected(BooleanOperation::Union);
    // The picture is no solid: it stays as it was, and the toast counts 2 items although 3 were
    // selected.
    ASSERT_EQ(count(), 2u) << lastToast();
    const ObjectRecord& merged = at(1);
    ASSERT_EQ(merged.type(), ObjectType::Merged);
    EXPECT_EQ(merged.as<MergedRecord>().originalModels[0].name, "Rail")
        << "the primary is the base";
    EXPECT_EQ(merged.name, "Rail (Union)");
    EXPECT_NEAR(merged.size.x, 2, 1e-6);
    EXPECT_EQ(stores.editor.state().selectedObjectIds, std::vector<std::string>{merged.id});
    EXPECT_EQ(lastToast(), "Union 2 items including Rail (and 1 more)");
    EXPECT_EQ(toasts.back().durationMs, 2500);
}

TEST_F(Commands, AFailedMergeChangesNothingAndSaysWhy) {
    ObjectRecord flat = lumberAt(0);
    // A part without volume gives the merge no solid to work on, which forces the failure.
    flat.size = {0, 0, 0};
    load({flat, lumberAt(1)});
    selectAt({0, 1});
    const std::string before = documentText(stores);
    commands.mergeSelected(BooleanOperation::Difference);
    EXPECT_EQ(documentText(stores), before);
    EXPECT_EQ(steps(), 0u);
    ASSERT_FALSE(toasts.empty());
    EXPECT_EQ(toasts.back().severity, ToastSeverity::Error);
    EXPECT_EQ(toasts.back().durationMs, 4000);
    // rfind with position 0 tests for a prefix. The reason after it comes from the merge, so only
    // its presence is checked.
    EXPECT_EQ(lastToast().rfind("Merge failed: ", 0), 0u) << lastToast();
    EXPECT_GT(lastToast().size(), std::string("Merge failed: ").size());
    EXPECT_EQ(console.back(), "mergeSelected: CSG failed");
}

TEST_F(Commands, UnmergingRestoresThePartsWhereTheMergeNowStands) {
    load({lumberAt(0), lumberAt(1)});
    const std::string firstId = at(0).id;
    selectAt({0, 1});
    commands.mergeSelected(BooleanOperation::Union);
    ASSERT_EQ(count(), 1u);
    const int folder = stores.layers.addLayer("Moved").id;
    // Moves the merged object by 1 along x and into another folder, so that restoring the parts at
    // their old places would show.
    stores.objects.updateObject(
        at(0).id,
        Json{{"layerId", folder}, {"position", jsonVec3(at(0).position + Vec3{1, 0, 0})}});
    selectAt({0});
    commands.unmergeSelected();
    ASSERT_EQ(count(), 2u);
    EXPECT_NE(at(0).id, firstId) << "restored parts get new ids";
    // The parts stood at 0.5 and 1.5 before merging; the shift of 1 is carried over to both.
    EXPECT_NEAR(at(0).position.x, 1.5, 1e-9);
    EXPECT_NEAR(at(1).position.x, 2.5, 1e-9);
    EXPECT_EQ(at(0).layerId, folder);
    EXPECT_EQ(stores.editor.state().selectedObjectIds.size(), 2u);
    EXPECT_EQ(lastToast(), "Unmerged 1 models (restored 2 items)");
}

TEST_F(Commands, PaintingWholeClearsFacePaintsAndOtherPartsTakeAFacePaintWhole) {
    ObjectRecord board =
        createBoardRecord(Json{{"faceOverrides", {{"+X", "red"}, {"-Z", "blue"}}}});
    ObjectRecord cylinder = createCylinderRecord();
    load({board, cylinder});
    commands.applyPaintToFace(at(0).id, "+Y", "green");
    EXPECT_EQ(at(0).faceOverrides, (FaceOverrides{{"+X", "red"}, {"-Z", "blue"}, {"+Y", "green"}}));
    // Without a paint id the call removes this one face's entry and leaves the others.
    commands.applyPaintToFace(at(0).id, "+X", std::nullopt);
    EXPECT_EQ(at(0).faceOverrides, (FaceOverrides{{"-Z", "blue"}, {"+Y", "green"}}));
    commands.applyPaintToFace(at(0).id, "+W", "green");
    EXPECT_EQ(steps(), 2u) << "no such face";
    // A cylinder has no +X face to paint, so the colour becomes its default paint.
    commands.applyPaintToFace(at(1).id, "+X", "green");
    EXPECT_EQ(at(1).defaultPaintId, "green");
    EXPECT_EQ(at(1).faceOverrides, std::nullopt);
    commands.applyPaintToObject(at(0).id, "oak");
    EXPECT_EQ(at(0).defaultPaintId, "oak");
    EXPECT_EQ(at(0).faceOverrides, std::nullopt);
    // The two face edits, the cylinder and the whole board make four; the unknown face added none.
    EXPECT_EQ(steps(), 4u);

    // A dragged stroke is the caller's one step.
    stores.objects.saveSnapshot();
    // With the flag set, the call writes into the snapshot that is already open. Both strokes
    // together raise the count from 4 to 5, where two plain calls would raise it to 6.
    commands.applyPaintToObject(at(0).id, "ash", {true});
    commands.applyPaintToFace(at(0).id, "-X", "ash", {true});
    stores.objects.commitPendingSnapshot();
    EXPECT_EQ(steps(), 5u);
}

TEST_F(Commands, PartsDiagramCopiesIntoANewFolderInARowOnTheFloor) {
    // Tilted, raised and half as wide, so its copy must be turned upright and set down before it
    // can stand in the row.
    ObjectRecord turned = lumberAt(0, 0.5);
    turned.quaternion = axisAngle({0, 0, 1}, 0.3);
    turned.position.y = 2;
    ObjectRecord screw = createScrewRecord();
    load({lumberAt(0, 1, 6), lumberAt(2, 1, 6), turned, screw});
    stores.layers.addLayer("Parts diagram 1");
    selectAt({0, 1, 2, 3});
    const std::string before = documentText(stores);
    commands.copyForPartsFigure();
    // Four originals and three copies; the copies follow at 4 to 6, in the order of their
    // originals.
    ASSERT_EQ(count(), 7u) << "the screw is no material";
    const LayerRecord& folder = stores.layers.state().layers.back();
    EXPECT_EQ(folder.name, "Parts diagram 2");
    EXPECT_EQ(folder.parentId, ROOT_LAYER_ID);
    EXPECT_EQ(stores.layers.state().activeLayerId, folder.id);
    for (std::size_t i = 4; i < 7; ++i) {
        EXPECT_TRUE(at(i).noAggregated);
        EXPECT_EQ(at(i).layerId, folder.id);
        EXPECT_NEAR(boxOf(i).min.y, 0, 1e-6) << "on the floor";
    }
    // The copies share a fresh group, as 6 belongs to the originals and reusing it would tie them
    // together.
    EXPECT_EQ(at(4).groupId, 7);
    EXPECT_EQ(at(5).groupId, 7);
    EXPECT_EQ(at(6).groupId, 0);
    EXPECT_EQ(at(6).quaternion, IDENTITY_QUATERNION);
    EXPECT_NEAR(boxOf(6).min.z, boxOf(4).min.z, 1e-6) << "front edges on one line";
    EXPECT_NEAR(boxOf(6).max.x + PARTS_FIGURE_GAP, boxOf(4).min.x, 1e-6)
        << "the single part first, then the group";
    EXPECT_EQ(scene.animations.size(), 3u);
    EXPECT_EQ(scene.sounds, (std::vector<std::string>{"zushin", "hyuin", "pop"}));
    EXPECT_EQ(lastToast(), "Copied 3 for parts diagram");
    // Adding the folder was the first step and the copy, new folder included, is the second, so
    // one undo returns to the text taken before it.
    EXPECT_EQ(steps(), 2u);
    stores.objects.undo();
    EXPECT_EQ(documentText(stores), before);
}

TEST(PartsFigureRow, LargestUngroupedFirstThenGroupsCentred) {
    // Each box starts at y 1 and z 2, so the offsets also have to bring it down to the floor and
    // to the row's line.
    const auto box = [](double minX, double sx, double sy, double sz) {
        BoundingBox b;
        b.expandByPoint({minX, 1, 2});
        b.expandByPoint({minX + sx, 1 + sy, 2 + sz});
        return b;
    };
    const std::vector<PartsFigureItem> items{
        {box(0, 1, 1, 1), true}, {box(5, 0.5, 0.5, 1), false}, {box(9, 2, 1, 1), false}};
    // Offsets come back in the order of the items, not of the row: the widest loose part leads the
    // row but is read from offsets[2]. Centring on x 10 gives the start 10 - 4.5 / 2 = 7.75, the
    // next part is at 7.75 + 2 + 0.5 = 10.25 and the group at 10.25 + 0.5 + 0.5 = 11.25.
    const std::vector<Vec3> offsets = layoutPartsFigureRow(items, 0.5, {10, 0});
    // total 3.5 + 1 = 4.5, from 7.75: the 2-wide part, the 0.5-wide one, then the group.
    EXPECT_NEAR(9 + offsets[2].x, 7.75, 1e-9);
    EXPECT_NEAR(5 + offsets[1].x, 10.25, 1e-9);
    EXPECT_NEAR(0 + offsets[0].x, 11.25, 1e-9);
    EXPECT_DOUBLE_EQ(offsets[0].y, -1);
    EXPECT_DOUBLE_EQ(offsets[0].z, -2);
}

}  // namespace
}  // namespace tevro
