// Undo steps over objects, folders and the selection: what each step records,
// what the 3D view is asked to rebuild, the limit, and a long random session.
#include "RecordingScene.h"

#include "core/model/slideDeletion.h"
#include "core/records/MovableGroupRecord.h"
#include "core/records/SlideRecord.h"

#include <gtest/gtest.h>

#include <random>

namespace tevro {
namespace {

// The stores are built from references to storage and scene, so those two must stay declared
// before them.
struct Session {
    LocalStorage storage;
    RecordingScene scene;
    DesignStores stores{storage, scene};

    std::string text() const { return documentText(stores); }
    // at() throws when the index is past the end. Deleting a part moves later ones down, so a test
    // that follows one part through a delete has to take its id first.
    std::string idAt(std::size_t i) const { return stores.objects.objects().at(i)->id(); }
    // The save and commit pair turns the update into one undo step. Only x varies between calls,
    // so two states made this way differ by the x they were given.
    void move(const std::string& id, double x) {
        stores.objects.saveSnapshot();
        stores.objects.updateObject(id, Json{{"position", {{"x", x}, {"y", 0.5}, {"z", 0}}}});
        stores.objects.commitPendingSnapshot();
    }
};

TEST(UndoHistory, ScriptedSessionRestoresEachStateAndRebuildsOnlyPatchedMeshes) {
    Session s;
    // states[n] is the document after n adds, with states[0] empty of parts, so states[4] is the
    // document with all four.
    std::vector<std::string> states{s.text()};
    for (int i = 0; i < 4; ++i) {
        s.stores.objects.addLumber();
        states.push_back(s.text());
    }
    // The ids are read before the delete, because afterwards index 1 would name what is now c.
    const std::string a = s.idAt(0), b = s.idAt(1), c = s.idAt(2), d = s.idAt(3);
    // Taking the calls also empties the list, so each later check sees only what its own action
    // caused.
    EXPECT_EQ(s.scene.takeCalls(),
              (std::vector<std::string>{"add " + a, "add " + b, "add " + c, "add " + d}));

    s.stores.objects.removeObject(b);
    EXPECT_EQ(s.scene.takeCalls(), std::vector<std::string>{"remove " + b});
    const std::string afterDelete = s.text();

    s.stores.objects.undo();
    EXPECT_EQ(s.text(), states[4]);
    // Index patches: B comes back at 1, C and D are rebuilt at their old places.
    EXPECT_EQ(s.scene.takeCalls(), (std::vector<std::string>{"add " + b, "remove " + c, "add " + c,
                                                             "remove " + d, "add " + d}));

    s.stores.objects.redo();
    EXPECT_EQ(s.text(), afterDelete);
    // Redo repeats the delete through index patches, so c and d shift down by one and are rebuilt
    // as well. The direct delete above asked only for the removal of b.
    EXPECT_EQ(s.scene.takeCalls(),
              (std::vector<std::string>{"remove " + b, "remove " + c, "add " + c, "remove " + d,
                                        "add " + d}));

    s.move(a, 2.0);
    EXPECT_TRUE(s.scene.takeCalls().empty()) << "a move never rebuilds a mesh";

    // Undo puts a record back instead of editing the live object, so here the mesh of a is removed
    // and added, although the move itself left it alone.
    s.stores.objects.undo();
    EXPECT_EQ(s.text(), afterDelete);
    EXPECT_EQ(s.scene.takeCalls(), (std::vector<std::string>{"remove " + a, "add " + a}));
    // The move was recorded after the redone delete, so this second undo reverses the delete and
    // brings back all four parts.
    s.stores.objects.undo();
    EXPECT_EQ(s.text(), states[4]);
    EXPECT_EQ(s.scene.mismatchWith(s.stores.objects), "");
}

TEST(UndoHistory, KeepsOnlyTheNewestHundredSteps) {
    Session s;
    s.stores.objects.addLumber();
    const std::string id = s.idAt(0);
    // With the add before it, the loop makes 102 steps. The limit of 100 pushes out the two
    // oldest: the add and the move to x = 1.
    for (int i = 1; i <= 101; ++i) {
        s.move(id, i);
    }
    EXPECT_EQ(s.stores.history.state().undoStack.size(), HISTORY_LIMIT);
    for (int i = 0; i < 100; ++i) {
        ASSERT_TRUE(s.stores.history.canUndo());
        s.stores.objects.undo();
    }
    EXPECT_FALSE(s.stores.history.canUndo());
    const std::string oldest = s.text();
    // With an empty stack, undo must leave the document as it is.
    s.stores.objects.undo();
    EXPECT_EQ(s.text(), oldest);
    // The move to x = 1 can no longer be undone, so its result is the oldest state that can be
    // reached: the part is still there and stands at 1, not at its starting place.
    EXPECT_DOUBLE_EQ(s.stores.objects.objects()[0]->record().position.x, 1.0);
}

TEST(UndoHistory, NewEditClearsRedo) {
    Session s;
    s.stores.objects.addLumber();
    s.stores.objects.addLumber();
    // One step is taken back so that there is something to redo, which the next add must then
    // discard.
    s.stores.objects.undo();
    EXPECT_TRUE(s.stores.history.canRedo());
    s.stores.objects.addLumber();
    EXPECT_FALSE(s.stores.history.canRedo());
}

TEST(UndoHistory, EmptyStepAndUndefinedKeyRecordNothing) {
    Session s;
    s.stores.objects.addLumber();
    // Depth is compared before and after, so the step of the add itself does not matter. Three
    // things must leave it unchanged: a step with nothing in it, an update whose only value is
    // undefined, and the removal of an unknown id.
    const std::size_t depth = s.stores.history.state().undoStack.size();
    s.stores.objects.saveSnapshot();
    s.stores.objects.commitPendingSnapshot();
    s.stores.objects.saveSnapshot();
    // A discarded JSON value plays the part of a key that is present but undefined. If the update
    // counted it as a change, the commit below would record a step.
    s.stores.objects.updateObject(s.idAt(0),
                                  Json{{"defaultPaintId", Json(Json::value_t::discarded)}});
    s.stores.objects.commitPendingSnapshot();
    s.stores.objects.removeObject("no such id");
    EXPECT_EQ(s.stores.history.state().undoStack.size(), depth);
}

TEST(UndoHistory, SelectionOnlyStepIsRecordedWithoutMarkingDirty) {
    Session s;
    s.stores.objects.addLumber();
    // The flag is cleared after the add, so what is checked below comes from the selection step
    // and its undo alone.
    s.stores.editor.setDirty(false);
    s.stores.objects.saveSnapshot();
    s.stores.editor.selectObject(s.idAt(0));
    s.stores.objects.commitPendingSnapshot();
    EXPECT_FALSE(s.stores.editor.state().isDirty);
    s.stores.objects.undo();
    EXPECT_TRUE(s.stores.editor.state().selectedObjectIds.empty());
    EXPECT_FALSE(s.stores.editor.state().isDirty);
}

TEST(UndoHistory, DeletingAFolderWithObjectsUndoesInOneStep) {
    Session s;
    // A new folder becomes the active one, so the next two parts land in it, as the layerId check
    // at the end confirms. The child is activated explicitly before the third part is added.
    const int folder = s.stores.layers.addLayer().id;
    s.stores.objects.addLumber();
    s.stores.objects.addLumber();
    const int child = s.stores.layers.addLayer(std::nullopt, std::optional<int>(folder)).id;
    s.stores.layers.setActiveLayer(child);
    s.stores.objects.addLumber();
    s.stores.objects.saveSnapshot();
    // The selection spans both folders, so undoing the delete has to restore selected ids as well
    // as parts and folders.
    s.stores.editor.selectObjects({s.idAt(0), s.idAt(2)});
    s.stores.objects.commitPendingSnapshot();
    const std::string before = s.text();

    s.stores.layers.removeLayerWithDescendants(folder);
    EXPECT_TRUE(s.stores.objects.objects().empty());
    // The one layer left is the one the session started with.
    EXPECT_EQ(s.stores.layers.state().layers.size(), 1u);
    EXPECT_TRUE(s.stores.editor.state().selectedObjectIds.empty());
    s.stores.objects.undo();
    EXPECT_EQ(s.text(), before);

    // This call removes the folder but not by deleting through its descendants: the parts are only
    // required to stop pointing at it. The undo must then give each part its old folder again,
    // which is why the layerId of a part from each folder is checked.
    s.stores.layers.removeLayer(folder);
    for (const auto& model : s.stores.objects.objects()) {
        EXPECT_NE(model->record().layerId, folder);
    }
    s.stores.objects.undo();
    EXPECT_EQ(s.text(), before);
    EXPECT_EQ(s.stores.objects.objects()[0]->record().layerId, folder);
    EXPECT_EQ(s.stores.objects.objects()[2]->record().layerId, child);
    EXPECT_EQ(s.scene.mismatchWith(s.stores.objects), "");
}

TEST(UndoHistory, StepOpenedDuringAnAnimationFinishesItFirst) {
    Session s;
    s.stores.objects.addLumber();
    const std::string id = s.idAt(0);
    // Taken after the add, so the two undos at the end must take back exactly the animated move
    // and the second add, not the first one.
    const std::string start = s.text();
    bool finished = false;
    // An animation that would move the part to x = 1 over several frames.
    s.stores.objects.saveSnapshot([&] {
        s.stores.objects.updateObject(id, Json{{"position", {{"x", 1}, {"y", 0.5}, {"z", 0}}}});
        finished = true;
    });
    // This is a middle frame, written while the step is still open. When addLumber opens its own
    // step, the callback runs first and writes x = 1 into the old step. That gives two steps, move
    // and add; without the callback the move would be recorded half done at x = 0.3.
    s.stores.objects.updateObject(id, Json{{"position", {{"x", 0.3}, {"y", 0.5}, {"z", 0}}}});
    s.stores.objects.addLumber();  // opens its own step meanwhile
    EXPECT_TRUE(finished);
    s.stores.objects.undo();
    s.stores.objects.undo();
    EXPECT_EQ(s.text(), start);
}

TEST(UndoHistory, ChangesOutsideAnyStepBecomeTheirOwnStep) {
    Session s;
    s.stores.objects.addLumber();
    s.stores.objects.addLumber();
    const std::string two = s.text();
    // Written without a step, as a late animation frame would.
    s.stores.objects.removeObjectsByIdsNoHistory({s.idAt(0)});
    const std::string one = s.text();
    // Opening this step finds a document that differs from the last recorded one, and the
    // difference is stored as a step of its own. One edit therefore needs two undos: the first
    // takes back the add, the second the removal.
    s.stores.objects.addLumber();
    s.stores.objects.undo();
    EXPECT_EQ(s.text(), one);
    s.stores.objects.undo();
    EXPECT_EQ(s.text(), two);
    EXPECT_EQ(s.scene.mismatchWith(s.stores.objects), "");
}

// The session with slides and their motions, which deleting a slide takes
// into the history.
struct SlideSession : Session {
    // The slide store is built on the group store, so groups must be declared first. The callback
    // below captures this, so a session must not be copied or moved.
    MovableGroupStore groups;
    SlideStore slides{groups, [this] { stores.editor.setDirty(true); }};

    explicit SlideSession(int slideCount) {
        connectSlideRemovalHistory(stores.objects, slides);
        groups.ensureRoot();
        for (int i = 0; i < slideCount; ++i) {
            SlideRecord slide;
            slide.name = "S" + std::to_string(i);
            const int id = slides.addSlide(slide).id;
            // Slides 0 to 5 get 0, 1, 2, 0, 1 and 2 triggered groups, each with a child group.
            // Deleting a slide thus covers the cases of no motion, one motion and several.
            for (int g = 0; g < i % 3; ++g) {
                const std::string top = groups.addGroup("rotate", slide.name + "g");
                // The id is captured by value because the slide's id, not the loop's record, ties
                // the group to its trigger.
                groups.updateGroup(top, [id](MovableGroupRecord& r) { r.triggerSlideId = id; });
                groups.addGroup("move", slide.name + "c", top);
            }
        }
    }
    // Hides the base class's text() without being virtual, so the object must be used as a
    // SlideSession for slides and groups to be compared. Appending to a missing key creates the
    // array.
    std::string text() const {
        Json doc = Json::parse(documentText(stores));
        for (const auto& slide : slides.state().slides) {
            doc["slides"].push_back(writeSlideRecord(slide));
        }
        for (const auto& group : groups.state().groups) {
            doc["groups"].push_back(writeMovableGroupRecord(group));
        }
        return doc.dump();
    }
};

// A long random session: after every action the history holds exactly the
// states the session went through (objects, folders, selection, slides and
// their groups), and undo all the way, then redo all the way, walks through
// them byte for byte.
TEST(UndoHistory, RandomSessionUndoesAndRedoesThroughEveryState) {
    SlideSession s(6);
    // The fixed seed repeats the same actions on each run, so the step number in a failure message
    // can be reached again.
    std::mt19937 rng(20261216);
    // n must not be 0. Callers test for an empty list first, or rely on a layer being left.
    const auto pick = [&](std::size_t n) { return static_cast<std::size_t>(rng() % n); };
    const std::array<ObjectType, 7> types{
        ObjectType::Lumber,  ObjectType::Board,     ObjectType::Cylinder, ObjectType::Dimension,
        ObjectType::Comment, ObjectType::TextBoard, ObjectType::Screw};
    auto& objects = s.stores.objects;
    auto& layers = s.stores.layers;
    const auto anyId = [&]() -> std::string {
        // With no parts left, the edits are called with an id that does not exist, which must
        // record nothing.
        return objects.objects().empty() ? "missing" : s.idAt(pick(objects.objects().size()));
    };
    const auto anyLayer = [&] {
        const auto& list = layers.state().layers;
        // One pick in eight gives 99 without looking at the list, so the layer calls also meet ids
        // that may not exist.
        return pick(8) == 0 ? 99 : list[pick(list.size())].id;
    };

    // The timeline is the test's own model of the history and at is the current state in it. There
    // are at steps to undo and timeline.size() - 1 - at to redo.
    std::vector<std::string> timeline{s.text()};
    std::size_t at = 0;
    for (int step = 0; step < 2500; ++step) {
        const std::size_t action = pick(17);
        bool historyMove = false;
        switch (action) {
            case 0:
            case 1:
                if (objects.objects().size() < 14) {
                    objects.addObject(types[pick(types.size())]);
                }
                break;
            case 2:
                objects.removeObject(anyId());
                break;
            case 3:
            case 4:
                objects.saveSnapshot();
                // Eighths and quarters are exact in binary, so the coordinates come back from the
                // text unchanged.
                objects.updateObject(anyId(), Json{{"position",
                                                    {{"x", double(pick(100)) / 8},
                                                     {"y", 0.25},
                                                     {"z", -double(pick(10)) / 4}}}});
                objects.commitPendingSnapshot();
                break;
            case 5: {
                objects.saveSnapshot();
                std::vector<std::string> ids;
                for (std::size_t n = pick(4); n > 0; --n) {
                    ids.push_back(anyId());
                }
                // anyId can return the same id twice. Sorting brings equal ids together, as unique
                // drops only neighbours. When pick(4) gives 0 the list is empty and the step
                // clears the selection.
                std::sort(ids.begin(), ids.end());
                ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
                s.stores.editor.selectObjects(ids);
                objects.commitPendingSnapshot();
                break;
            }
            case 6:
                objects.removeSelectedObjects();
                break;
            case 7:
                if (layers.state().layers.size() < 8) {
                    layers.addLayer(std::nullopt, std::optional<int>(anyLayer()));
                }
                break;
            case 8:
                layers.removeLayer(anyLayer());
                break;
            case 9:
                if (pick(3) == 0) {
                    layers.removeLayerWithDescendants(anyLayer());
                } else {
                    layers.reorderLayer(anyLayer(), anyLayer(),
                                        pick(2) ? std::optional<int>(anyLayer()) : std::nullopt);
                }
                break;
            case 10:
                objects.moveObjectToLayer(
                    anyId(), anyLayer(),
                    pick(2) ? std::optional<std::string>(anyId()) : std::nullopt);
                break;
            case 11:
                // The timeline grows by at most one state per action, so these two calls together
                // may add no more than one undo step.
                layers.toggleLayerVisible(anyLayer());
                layers.setActiveLayer(anyLayer());
                break;
            case 12:
                objects.saveSnapshot();
                objects.updateObject(
                    anyId(), Json{{"color", {{"r", double(pick(5)) / 4}, {"g", 0.5}, {"b", 0}}}});
                // The two updates may hit different parts, yet they share one step, so a single
                // undo has to reverse both.
                objects.updateObject(anyId(), Json{{"partName", "P" + std::to_string(pick(3))}});
                objects.commitPendingSnapshot();
                break;
            case 13:
            case 14:
                // Set even when there is nothing to undo, since the document must then still equal
                // timeline[at].
                historyMove = true;
                if (s.stores.history.canUndo()) {
                    objects.undo();
                    --at;
                }
                break;
            case 15:
                historyMove = true;
                if (s.stores.history.canRedo()) {
                    objects.redo();
                    ++at;
                }
                break;
            case 16:
                // No action adds slides, so once deleted they return only through undo.
                if (!s.slides.state().slides.empty()) {
                    const auto& list = s.slides.state().slides;
                    deleteSlide(s.slides, objects, list[pick(list.size())].id);
                }
                break;
        }
        const std::string now = s.text();
        if (historyMove) {
            ASSERT_EQ(now, timeline[at]) << "step " << step;
        } else if (now != timeline[at]) {
            // An edit after some undos drops the states ahead of at, just as the history drops its
            // redo steps.
            timeline.resize(at + 1);
            timeline.push_back(now);
            // 100 steps join 101 states. When a push makes 102, the oldest state goes and at stays
            // at 100, matching a history that forgets its oldest step.
            if (timeline.size() > HISTORY_LIMIT + 1) {
                timeline.erase(timeline.begin());
            }
            at = timeline.size() - 1;
        }
        // Catches a step recorded without a visible change, and a change that recorded no step.
        ASSERT_EQ(s.stores.history.state().undoStack.size(), at) << "step " << step;
        ASSERT_EQ(s.stores.history.state().redoStack.size(), timeline.size() - 1 - at);
        ASSERT_EQ(s.scene.mismatchWith(objects), "") << "step " << step;

        if (step % 5 == 0) {
            // Counting down to 1 keeps the unsigned index from wrapping, and timeline[i - 1] is
            // the state this undo must reach.
            for (std::size_t i = at; i > 0; --i) {
                objects.undo();
                ASSERT_EQ(s.text(), timeline[i - 1]) << "step " << step << " undo to " << i - 1;
            }
            // Exactly as many redos as undos, so the session returns to at with any further redo
            // steps still waiting. Only the end of the way forward is compared.
            for (std::size_t i = 0; i < at; ++i) {
                objects.redo();
            }
            ASSERT_EQ(s.text(), timeline[at]) << "step " << step;
            ASSERT_EQ(s.scene.mismatchWith(objects), "") << "step " << step;
        }
    }
}

}  // namespace
}  // namespace tevro
