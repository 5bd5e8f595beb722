// Object actions: default placement, refusals, pictures, folders, replacing
// models, the display numbers and the toasts.
#include "RecordingScene.h"

#include <cmath>

#include "core/base/i18n/I18n.h"
#include "core/geometry/dimensionGeometry.h"
#include "core/records/poseMath.h"
#include "core/model/MergedModel.h"
#include "core/model/MovableGroupStore.h"
#include "core/model/movableGroupTree.h"
#include "core/records/recordFactories.h"

#include <gtest/gtest.h>

namespace tevro {
namespace {

// These tests run object actions on real stores with a recording scene, then compare records,
// history depth, toasts, warnings and scene calls. An action goes from the object store to the
// record and on to the scene, and many tests end with mismatchWith, which must return an empty
// string when store and scene agree. Updates and typed edits put a new model in the list, so tests
// copy ids and records before changing anything. The group tests connect the history to movable
// groups through hooks, since the object store does not hold those groups itself.
struct Objects : ::testing::Test {
    Objects() {
        stores.objects.onToast = [this](const Toast& t) { toasts.push_back(t); };
        stores.objects.onWarning = [this](const std::string& w) { warnings.push_back(w); };
    }
    // The reference belongs to the model now at that index. An edit replaces the model and a
    // removal shifts the indices, so call this again after a change instead of keeping the result.
    const ObjectRecord& at(std::size_t i) const { return stores.objects.objects().at(i)->record(); }

    LocalStorage storage;
    RecordingScene scene;
    DesignStores stores{storage, scene};
    std::vector<Toast> toasts;
    std::vector<std::string> warnings;
};

TEST_F(Objects, DefaultObjectsStandInARowOnTheFloor) {
    for (int i = 0; i < 4; ++i) {
        stores.objects.addLumber();
    }
    EXPECT_DOUBLE_EQ(at(0).position.x, 0);
    // The position is the object's centre, so half the height puts its underside on the floor.
    EXPECT_DOUBLE_EQ(at(0).position.y, at(0).size.y / 2);
    // The row advances by 0.15 for each object: the fourth stands at 3 * 0.15 = 0.45.
    EXPECT_DOUBLE_EQ(at(3).position.x, 0.45);
    stores.objects.addObject(ObjectType::TextBoard);
    EXPECT_DOUBLE_EQ(at(4).position.y, 0.15);
    EXPECT_TRUE(stores.editor.state().selectedObjectIds.empty());
    // Display numbers start at 1 and run through all types together, so the text board after four
    // lumbers gets 5.
    EXPECT_EQ(at(0).displayId, 1);
    EXPECT_EQ(at(4).displayId, 5);
}

TEST_F(Objects, RefusedTypesChangeNothing) {
    stores.objects.addObject(ObjectType::Tube);
    EXPECT_TRUE(stores.objects.objects().empty());
    // A refused type must not leave an undo step behind, or the user would undo something that
    // never happened.
    EXPECT_FALSE(stores.history.canUndo());
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find("DIY material objects are added via StandardPanel."),
              std::string::npos);
}

TEST_F(Objects, PictureWithoutPoseLiesFlatAtTheOrbitTarget) {
    // The height of 1 is there to be dropped: the picture takes x and z from the target and lies
    // at y = 0.
    scene.target = {0.4, 1, -0.2};
    // The 2 is the ratio of width to depth, so a width of 0.3 gives a depth of 0.3 / 2 = 0.15.
    // Only the last extension is cut from the file name, which keeps the "photo.final" part.
    stores.objects.addPicture({"eJw=", "image/png", 2, "photo.final.png"});
    EXPECT_DOUBLE_EQ(at(0).size.x, 0.3);
    EXPECT_DOUBLE_EQ(at(0).size.z, 0.15);
    EXPECT_EQ(at(0).position, (Vec3{0.4, 0, -0.2}));
    EXPECT_EQ(at(0).partName, "photo.final");
}

// Between two top corners seen from the front: the dimension stands up, its
// extension lines pointing up (local +x onto +y), instead of lying flat in the
// top plane, edge-on to the view it was drawn in.
TEST_F(Objects, ADimensionByPointsTakesTheDimensionOrientation) {
    // The points differ only in x, so the length is 0.6 and the midpoint, which becomes the
    // position, is (0, 0.5, 0.1).
    const Vec3 a{-0.3, 0.5, 0.1}, b{0.3, 0.5, 0.1};
    stores.objects.addDimensionByPoints(a, b);
    const Quat q = at(0).quaternion;
    EXPECT_EQ(q, quaternionForDimension(a, b));
    // Turning the local axes shows where they end up: local +z must run from a to b, and local +x
    // must point up.
    const Vec3 length = rotate(q, {0, 0, 1}), side = rotate(q, {1, 0, 0});
    EXPECT_NEAR(length.x, 1, 1e-9);
    EXPECT_NEAR(side.y, 1, 1e-9);
    EXPECT_EQ(at(0).position, (Vec3{0, 0.5, 0.1}));
    EXPECT_NEAR(at(0).size.z, 0.6, 1e-12);

    // An orientation passed in the options wins over the one worked out from the points.
    const Quat given = axisAngle({0, 0, 1}, 0.5);
    DimensionOptions options;
    options.quaternion = given;
    stores.objects.addDimensionByPoints(a, b, options);
    EXPECT_EQ(at(1).quaternion, given);
}

TEST_F(Objects, NewObjectsGoToTheActiveFolderAndOpenIt) {
    const int folder = stores.layers.addLayer().id;
    // Clears any request left by adding the folder, so the one checked below must come from adding
    // the lumber.
    stores.layers.clearExpandRequest();
    stores.objects.addLumber();
    EXPECT_EQ(at(0).layerId, folder);
    EXPECT_EQ(stores.layers.state().requestExpandLayerId, folder);
}

TEST_F(Objects, MoveToAnEmptyFolderGoesToTheEnd) {
    stores.objects.addLumber();
    stores.objects.addLumber();
    const std::string first = stores.objects.objects()[0]->id();
    // Without an object to go before, the moved one goes to the end of the list. The folder number
    // is written to the record even though this test adds no folder 5.
    stores.objects.moveObjectToLayer(first, 5, std::nullopt);
    EXPECT_EQ(stores.objects.objects()[1]->id(), first);
    EXPECT_EQ(at(1).layerId, 5);
    // With an id given, the object is placed directly before that one. At this point at(0) is the
    // second lumber, so the first returns to index 0.
    stores.objects.moveObjectToLayer(first, 0, std::optional<std::string>(at(0).id));
    EXPECT_EQ(stores.objects.objects()[0]->id(), first);
}

TEST_F(Objects, UpdateKeepsTheMeshAndTheAppearance) {
    stores.objects.addLumber();
    const std::string id = at(0).id;
    // Kept for comparing addresses only; the update replaces this model, so it must not be
    // dereferenced afterwards.
    BaseModel* before = scene.meshes[id].model;
    stores.objects.objects()[0]->setSelected(true);
    // Empties the call log, so the check after the update sees only what the update itself asked
    // of the scene.
    scene.takeCalls();
    stores.objects.updateObject(id, Json{{"name", "Leg"}, {"partName", "L1"}});
    EXPECT_TRUE(scene.takeCalls().empty());
    // The mesh stays and is handed to the new model without a scene call. The selected look has to
    // be carried over as well, since it is not part of the record.
    EXPECT_NE(scene.meshes[id].model, before);
    EXPECT_EQ(scene.mismatchWith(stores.objects), "");
    EXPECT_TRUE(stores.objects.objects()[0]->isSelected());
    // A discarded JSON value clears an optional field, whereas a key left out of the patch leaves
    // its field as it was.
    stores.objects.updateObject(id, Json{{"partName", Json(Json::value_t::discarded)}});
    EXPECT_EQ(at(0).partName, std::nullopt);
    stores.objects.updateObject(id, Json{{"size", "wide"}});
    EXPECT_EQ(at(0).name, "Leg") << "a patch of the wrong kind changes nothing";
    EXPECT_FALSE(warnings.empty());
}

TEST_F(Objects, TypedEditsChangeTheRecordAndKeepTheMeshAndTheAppearance) {
    stores.objects.addObject(ObjectType::Board);
    stores.objects.addObject(ObjectType::Protractor);
    const std::string board = at(0).id;
    const std::string protractor = at(1).id;
    stores.objects.objects()[0]->setSelected(true);
    scene.takeCalls();
    // An edit returns an error text when it is refused and nothing when it succeeds, so false here
    // means success.
    EXPECT_FALSE(stores.objects.edit(board, [](ObjectRecord& r) { r.name = "Shelf"; }));
    // A board has the lumber fields too, so the same edit serves both types. The reverse does not
    // hold: board fields are refused on a lumber.
    const EditError asLumber = stores.objects.edit<LumberRecord>(board, [](LumberRecord& f) {
        f.edgeCuts = {{3, "round", 0.002, 0.002}};
    });
    EXPECT_FALSE(asLumber) << "a board is edited as lumber";
    // With several record types listed, the one that fits the object is passed as the second
    // argument. The lambda takes it as auto because it must compile for each listed type.
    const EditError annotation = stores.objects.edit<DimensionRecord, ProtractorRecord>(
        protractor, [](ObjectRecord& r, auto& f) {
            r.partName = "P";
            f.lineWidth = 3;
        });
    EXPECT_FALSE(annotation);
    EXPECT_TRUE(scene.takeCalls().empty());
    EXPECT_EQ(scene.mismatchWith(stores.objects), "");
    EXPECT_TRUE(stores.objects.objects()[0]->isSelected());
    EXPECT_EQ(at(0).name, "Shelf");
    EXPECT_EQ(at(0).as<BoardRecord>().edgeCuts.size(), 1u);
    EXPECT_EQ(at(1).partName, "P");
    EXPECT_EQ(at(1).as<ProtractorRecord>().lineWidth, 3);
    EXPECT_TRUE(warnings.empty());
}

// An edit that names no object or fields its record does not have is refused
// with a message, and the record stays as it was.
TEST_F(Objects, TypedEditsReportAnUnknownIdAndFieldsOfAnotherType) {
    stores.objects.addLumber();
    const std::string lumber = at(0).id;
    // A copy of the whole record, not a reference, so that it can still be compared after the
    // edits below.
    const ObjectRecord before = at(0);
    const BaseModel* model = stores.objects.objects()[0].get();
    // The edit is wrapped in a function so that it runs inside the loop, after the warnings of the
    // previous case are cleared.
    struct Case {
        const char* what;
        std::function<EditError()> edit;
        const char* message;
    };
    const std::vector<Case> cases{
        {"unknown id",
         [&] { return stores.objects.edit("nope", [](ObjectRecord& r) { r.name = "x"; }); },
         "no object \"nope\""},
        {"tube fields on lumber",
         [&] {
             return stores.objects.edit<TubeRecord>(lumber, [](TubeRecord& f) { f.thickness = 1; });
         },
         "is a lumber, which has no tube fields"},
        {"board fields on lumber",
         [&] {
             return stores.objects.edit<BoardRecord>(lumber,
                                                     [](BoardRecord& f) { f.cutAngles[0] = 5; });
         },
         "is a lumber, which has no board fields"},
        {"unknown id in a multi-edit",
         [&] {
             // One unknown id does not stop the others: the lumber is still edited. Its locked
             // flag is false already, so the record stays equal to the copy and only the new model
             // address shows that the edit ran.
             return stores.objects.editEach({lumber, "gone"},
                                            [](ObjectRecord& r) { r.locked = false; });
         },
         "no object \"gone\""},
    };
    for (const Case& c : cases) {
        // Each refusal must give exactly one warning, containing the same text that is returned to
        // the caller.
        warnings.clear();
        const EditError error = c.edit();
        ASSERT_TRUE(error) << c.what;
        EXPECT_NE(error->find(c.message), std::string::npos) << c.what << ": " << *error;
        ASSERT_EQ(warnings.size(), 1u) << c.what;
        EXPECT_NE(warnings[0].find(*error), std::string::npos) << c.what;
    }
    EXPECT_EQ(at(0), before);
    EXPECT_NE(stores.objects.objects()[0].get(), model)
        << "only the multi-edit's known id was edited";
}

TEST_F(Objects, TypedMovesAndTurnsOfAMergedSolidCarryItsOriginals) {
    ObjectRecord merged = newObjectRecord(ObjectType::Merged);
    // The id is set by hand because records appended this way keep the id they bring, and the
    // edits below look it up.
    merged.id = "m";
    ObjectRecord part = createLumberRecord();
    part.position = {1, 0, 0};
    merged.as<MergedRecord>().originalModels = {part};
    stores.objects.appendRecordsNoHistory({merged});
    const Quat quarter{0, 0.7071067811865476, 0, 0.7071067811865476};  // +90 degrees about y
    // The originals are shifted by the change in position, not set to it: the solid moves by (0,
    // 2, 0), which takes the part from (1, 0, 0) to (1, 2, 0).
    stores.objects.edit("m", [](ObjectRecord& r) { r.position = {0, 2, 0}; });
    EXPECT_EQ(at(0).as<MergedRecord>().originalModels[0].position, (Vec3{1, 2, 0}));
    stores.objects.edit("m", [&](ObjectRecord& r) { r.quaternion = quarter; });
    // (1, 2, 0) turned a quarter about y through the solid's centre (0, 2, 0): (0, 2, -1).
    const Vec3 turned = at(0).as<MergedRecord>().originalModels[0].position;
    EXPECT_NEAR(turned.x, 0, 1e-12);
    EXPECT_NEAR(turned.y, 2, 1e-12);
    EXPECT_NEAR(turned.z, -1, 1e-12);
    // The originals follow only a difference between the old and the new pose. If the turn were
    // applied again on each edit, a rename would move the part away from z = -1.
    stores.objects.edit("m", [](ObjectRecord& r) { r.name = "Box"; });
    EXPECT_NEAR(at(0).as<MergedRecord>().originalModels[0].position.z, -1, 1e-12)
        << "an edit that leaves the pose alone leaves the originals";
}

// A typed edit inside a step is undone and redone as a patch was.
TEST_F(Objects, TypedEditsUndoAndRedoInTheirStep) {
    stores.objects.addLumber();
    stores.objects.addLumber();
    const std::string a = at(0).id;
    const std::string b = at(1).id;
    const std::size_t depth = stores.history.state().undoStack.size();
    // All edits made inside the callback share one step, so the depth grows by 1. Object a is
    // edited twice in it, and undo must return it to its state before the first edit.
    stores.objects.runInHistoryStep([&] {
        stores.objects.editEach({a, b}, [](ObjectRecord& r) { r.visible = false; });
        stores.objects.edit<LumberRecord>(a, [](LumberRecord& f) { f.cutAngles[0] = 30; });
    });
    EXPECT_EQ(stores.history.state().undoStack.size(), depth + 1);
    stores.objects.undo();
    EXPECT_TRUE(at(0).visible);
    EXPECT_TRUE(at(1).visible);
    EXPECT_EQ(at(0).as<LumberRecord>().cutAngles[0], 0);
    stores.objects.redo();
    EXPECT_FALSE(at(0).visible);
    EXPECT_FALSE(at(1).visible);
    EXPECT_EQ(at(0).as<LumberRecord>().cutAngles[0], 30);
    EXPECT_EQ(scene.mismatchWith(stores.objects), "");
}

TEST_F(Objects, DeletingTheSelectionClearsItPlaysAndToasts) {
    // The toast text is formed during the removal, so English is needed only around that call. The
    // language is put back before the checks, because a failing ASSERT leaves the test at once.
    I18n::getInstance().setLanguage("en");
    stores.objects.addLumber();
    stores.objects.addLumber();
    stores.objects.addLumber();
    stores.editor.selectObjects({at(0).id, at(2).id});
    stores.objects.removeSelectedObjects();
    I18n::getInstance().setLanguage("ja");
    EXPECT_EQ(stores.objects.objects().size(), 1u);
    EXPECT_TRUE(stores.editor.state().selectedObjectIds.empty());
    EXPECT_EQ(scene.sounds, std::vector<std::string>{"poi"});
    ASSERT_EQ(toasts.size(), 1u);
    EXPECT_EQ(toasts[0].message, "Deleted 2");
    EXPECT_EQ(toasts[0].durationMs, 1500);
}

TEST_F(Objects, SelectAllSkipsHiddenAndLockedAndMakesNoStep) {
    stores.objects.addLumber();
    // A new folder becomes the active one, so the second lumber lands in it and is hidden along
    // with it. Folder 0 is then made active again, so the third lumber stays visible and can be
    // excluded by its lock alone.
    const int hidden = stores.layers.addLayer().id;
    stores.objects.addLumber();
    stores.layers.toggleLayerVisible(hidden);
    stores.layers.setActiveLayer(0);
    stores.objects.addLumber();
    // Saving before the update and committing after it makes the lock a step of its own, finished
    // before the depth is measured.
    stores.objects.saveSnapshot();
    stores.objects.updateObject(at(2).id, Json{{"locked", true}});
    stores.objects.commitPendingSnapshot();
    const std::size_t depth = stores.history.state().undoStack.size();
    stores.objects.selectAll();
    EXPECT_EQ(stores.editor.state().selectedObjectIds, std::vector<std::string>{at(0).id});
    EXPECT_EQ(stores.history.state().undoStack.size(), depth);
    // With the only free object gone, just the hidden and the locked one remain, and selecting all
    // must warn instead of selecting nothing in silence.
    stores.objects.removeObject(at(0).id);
    toasts.clear();
    stores.objects.selectAll();
    ASSERT_EQ(toasts.size(), 1u);
    EXPECT_EQ(toasts[0].severity, ToastSeverity::Warning);
}

TEST_F(Objects, RestoringRenumbersFromTheLargestDisplayId) {
    ObjectRecord three = createLumberRecord();
    three.displayId = 3;
    // The board comes without a display number and is given 1. New objects count on from the
    // largest number restored, so the next lumber gets 7 + 1 = 8.
    ObjectRecord none = createBoardRecord();
    ObjectRecord seven = createLumberRecord();
    seven.displayId = 7;
    stores.objects.restoreSnapshot({three, none, seven}, {seven.id});
    EXPECT_EQ(at(1).displayId, 1);
    EXPECT_EQ(stores.editor.state().selectedObjectIds, std::vector<std::string>{seven.id});
    stores.objects.addLumber();
    EXPECT_EQ(at(3).displayId, 8);
    EXPECT_EQ(scene.mismatchWith(stores.objects), "");
    // Clearing empties the history as well, so no undo can bring back objects from before it.
    stores.objects.clearAll();
    EXPECT_TRUE(scene.meshes.empty());
    EXPECT_FALSE(stores.history.canUndo());
}

TEST_F(Objects, ReplacingByAStandardOfAnotherTypeKeepsPoseAndPlace) {
    stores.objects.addObject(ObjectType::Board);
    stores.objects.addLumber();
    // Copied by value, because the replacement takes over the board's place in the list.
    const ObjectRecord board = at(0);
    Standard standard;
    standard.targetType = "lumber";
    standard.id = "2x4";
    standard.name = "2x4";
    standard.size = {0.089, 0.038, 1.82};
    stores.objects.replaceWithStandard(board.id, standard, "set");
    EXPECT_EQ(at(0).type(), ObjectType::Lumber);
    EXPECT_EQ(at(0).id, board.id);
    EXPECT_EQ(at(0).position, board.position);
    EXPECT_EQ(at(0).layerId, board.layerId);
    // The id is kept, but the display number is not: board and lumber hold 1 and 2, so the
    // replacement takes the next one, 3.
    EXPECT_EQ(at(0).displayId, 3);
    EXPECT_EQ(scene.mismatchWith(stores.objects), "");
}

TEST(MergedOriginals, FollowMovesAndTurnsOfTheirSolid) {
    ObjectRecord part = createLumberRecord();
    part.position = {1, 0, 0};
    const std::vector<ObjectRecord> list{part};
    // Equal old and new positions mean no movement, and the list must come back unchanged.
    EXPECT_EQ(MergedModel::applyMoveToOriginalModels(list, {0, 0, 0}, {0, 0, 0}), list);
    EXPECT_EQ(MergedModel::applyMoveToOriginalModels(list, {0, 0, 0}, {0, 2, 0})[0].position,
              (Vec3{1, 2, 0}));
    const Quat quarter{0, 0.7071067811865476, 0, 0.7071067811865476};  // +90 degrees about y
    // The turn applied is the one leading from the first rotation to the second, about the given
    // centre. Here that is a quarter turn about the origin, which takes (1, 0, 0) to (0, 0, -1).
    const auto turned =
        MergedModel::applyRotationToOriginalModels(list, {0, 0, 0}, IDENTITY_QUATERNION, quarter);
    EXPECT_NEAR(turned[0].position.x, 0, 1e-12);
    EXPECT_NEAR(turned[0].position.z, -1, 1e-12);
}

// Axis edits of a movable group made in the view: one step of their own that
// undo and redo hand back through the hook, the document dirty.
TEST_F(Objects, GroupChangeIsOneStepThatUndoAndRedoHandBack) {
    std::vector<MovableGroupRecord> restored;
    stores.objects.onRestoreGroup = [&](const MovableGroupRecord& g) { restored.push_back(g); };
    stores.objects.addLumber();
    const std::size_t before = stores.history.state().undoStack.size();
    // Reset after adding the lumber, so the dirty flag checked below can only come from recording
    // the group change.
    stores.editor.setDirty(false);
    MovableGroupRecord was;
    was.id = "door";
    MovableGroupRecord now = was;
    // A unit quaternion, as 0.25 + 0.75 = 1: a turn of 60 degrees about y, with the sine and
    // cosine of half that angle.
    now.axisQuaternion = {0, 0.5, 0, std::sqrt(0.75)};
    // Recording does not call the hook, since the view already shows the change. The first call
    // comes from undo with the old state, the second from redo with the new one.
    stores.objects.recordGroupChange(was, now);
    EXPECT_EQ(stores.history.state().undoStack.size(), before + 1);
    EXPECT_TRUE(stores.editor.state().isDirty);
    stores.objects.undo();
    ASSERT_EQ(restored.size(), 1u);
    EXPECT_EQ(restored[0], was);
    EXPECT_EQ(stores.objects.objects().size(), 1u) << "the objects stay as they were";
    stores.objects.redo();
    ASSERT_EQ(restored.size(), 2u);
    EXPECT_EQ(restored[1], now);
}

// A group removed with its subtree comes back in one undo step with its ids,
// order, settings and targets, and redo takes it away again; edits of other
// groups made after the removal survive the undo.
TEST_F(Objects, GroupRemovalIsOneStepThatPutsTheSubtreeBack) {
    MovableGroupStore groups;
    // Undo and redo reach the groups only through these two hooks: undo hands back each removed
    // record, and redo names what to take away.
    stores.objects.onRestoreGroup = [&](const MovableGroupRecord& g) { groups.restoreGroup(g); };
    stores.objects.onRemoveGroup = [&](const std::string& id) { groups.removeGroup(id); };
    groups.ensureRoot();
    const std::string door = groups.addGroup("rotate", "Door");
    const std::string knob = groups.addGroup("rotate", "Knob", door);
    const std::string latch = groups.addGroup("move", "Latch", door);
    const std::string drawer = groups.addGroup("move", "Drawer");
    groups.updateGroup(door, [](MovableGroupRecord& g) {
        g.targetObjectIds = {"a", "b"};
        g.playDurationSec = 3;
        g.triggerSlideId = 4;
    });
    // A copy of the full list with its settings and targets, against which every group is compared
    // after the undo.
    const std::vector<MovableGroupRecord> before = groups.state().groups;
    std::vector<MovableGroupRecord> removed;
    // The records are copied before the removal, because afterwards the store can no longer find
    // them. The subtree includes the door itself, so three records are collected.
    for (const std::string& id : groupSubtree(groups.state().groups, door)) {
        removed.push_back(*findGroup(groups.state().groups, id));
    }
    const std::size_t steps = stores.history.state().undoStack.size();
    // The caller removes the group first; recordGroupRemoval then only adds the step to the
    // history.
    groups.removeGroup(door);
    stores.objects.recordGroupRemoval(removed);
    EXPECT_EQ(stores.history.state().undoStack.size(), steps + 1);
    // Changes a group outside the removed subtree. Undo must put back just the removed records,
    // since restoring the whole earlier list would lose the new name.
    groups.updateGroup(drawer, [](MovableGroupRecord& g) { g.name = "Renamed later"; });

    stores.objects.undo();
    for (const MovableGroupRecord& was : before) {
        const MovableGroupRecord* now = findGroup(groups.state().groups, was.id);
        ASSERT_NE(now, nullptr) << was.id;
        if (was.id == drawer) {
            EXPECT_EQ(now->name, "Renamed later") << "a later edit is not rolled back";
        } else {
            EXPECT_EQ(*now, was);
        }
    }
    EXPECT_EQ(groupSubtree(groups.state().groups, door).size(), 3u);
    // Knob was added before Latch, so finding it first shows that the order among the children has
    // survived as well.
    EXPECT_EQ(childGroupsOf(groups.state().groups, door).front()->id, knob);

    // Redo must take the children away together with the door, and leave the drawer, which was not
    // part of the step.
    stores.objects.redo();
    EXPECT_EQ(findGroup(groups.state().groups, door), nullptr);
    EXPECT_EQ(findGroup(groups.state().groups, latch), nullptr);
    EXPECT_NE(findGroup(groups.state().groups, drawer), nullptr);
}

}  // namespace
}  // namespace tevro
