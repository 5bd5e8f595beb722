// How the property panel's edits reach the document: one undo step per edit,
// the copy of shared fields over a multiple selection, and which mesh refresh
// each kind of edit asks of the 3D view.
#include <gtest/gtest.h>

#include "core/records/writeObjectRecord.h"
#include "propertyFixture.h"

namespace tevro {
namespace {

using test::part;

// A discarded value is distinct from JSON null. In a patch it asks for the field to be removed:
// the ordinate test ends with ordinateGroupId holding no value at all.
const Json NOTHING = Json(Json::value_t::discarded);

// For tests that load their own records; MultiEdit starts from one shared selection instead.
struct Edits : test::PropertyFixture {};

// "a" comes first in the selection and is the primary. "b" shares its type, "c" is another type
// that still has an opacity, and "s" is a type without one, so each copying rule has a part it
// reaches and a part it must skip.
struct MultiEdit : test::PropertyFixture {
    void SetUp() override {
        load({part("a", "lumber"), part("b", "lumber"), part("c", "board"), part("s", "screw")},
             {"a", "b", "c", "s"});
    }
};

TEST_F(MultiEdit, AColourReachesEveryPartATextureOnlyThePrimarysTypeASizeOnlyThePrimary) {
    editor().applyEdit(Json{{"color", jsonRgb({1, 0, 0})}});
    for (const char* id : {"a", "b", "c", "s"}) {
        EXPECT_EQ(record(id).color, (ColorRgb{1, 0, 0})) << id;
    }
    // Read after the colour edit and before the texture edit, so that the comparison shows what
    // the texture edit alone did to the board.
    const int boardTexture = record("c").textureId;
    editor().applyEdit(Json{{"textureId", 3}});
    EXPECT_EQ(record("a").textureId, 3);
    EXPECT_EQ(record("b").textureId, 3);
    EXPECT_EQ(record("c").textureId, boardTexture);
    // Size is not shared even with a part of the same type: "b" is lumber like "a" and keeps its
    // width of 0.1.
    editor().applyEdit(Json{{"size", jsonVec3({0.2, 0.05, 1})}});
    EXPECT_EQ(record("a").size.x, 0.2);
    EXPECT_EQ(record("b").size.x, 0.1);
}

TEST_F(MultiEdit, OpacityReachesOnlyTheTypesThatHaveIt) {
    editor().applyEdit(Json{{"opacity", 0.4}});
    ObjectRecord board = record("c");
    EXPECT_EQ(commercialOf(board)->opacity, 0.4);
    // The list is searched rather than compared as a whole, so the order of the calls and the
    // calls for the other parts stay open here.
    EXPECT_NE(std::find(scene.calls.begin(), scene.calls.end(), "rebuild c"), scene.calls.end());
    // A screw has no opacity: nothing reaches it, its mesh stays.
    EXPECT_EQ(std::find(scene.calls.begin(), scene.calls.end(), "rebuild s"), scene.calls.end());
}

TEST_F(MultiEdit, ANameReachesEveryPartAndAnEmptiedNameRemovesItFromAll) {
    editor().setPartName("Shelf");
    for (const char* id : {"a", "b", "c", "s"}) {
        EXPECT_EQ(record(id).partName, "Shelf") << id;
    }
    // An empty text is not stored as a name: the optional itself must end up without a value.
    editor().setPartName("");
    for (const char* id : {"a", "b", "c", "s"}) {
        EXPECT_FALSE(record(id).partName.has_value()) << id;
    }
    // Eight records were written, but the count follows the edits: one step for setting the name,
    // one for removing it.
    EXPECT_EQ(undoSteps(), 2);
}

TEST_F(Edits, TheOrdinateSwitchGivesEverySelectedDimensionOneNewGroup) {
    load({part("d1", "dimension"), part("d2", "dimension"), part("d3", "dimension")},
         {"d1", "d2", "d3"});
    // The three fields travel in one patch, and the group id is passed in ready-made, which is how
    // the three dimensions end up in the same group.
    editor().applyEdit(
        Json{{"ordinateGroupId", "g-1"}, {"ordinateIsOrigin", true}, {"ordinateTextLevel", 0}});
    for (const char* id : {"d1", "d2", "d3"}) {
        const auto& d = record(id).as<DimensionRecord>();
        EXPECT_EQ(d.ordinateGroupId, "g-1") << id;
        EXPECT_EQ(d.ordinateIsOrigin, true) << id;
        EXPECT_EQ(d.ordinateTextLevel, 0) << id;
    }
    editor().applyEdit(Json{{"ordinateGroupId", NOTHING},
                            {"ordinateIsOrigin", NOTHING},
                            {"ordinateTextLevel", NOTHING}});
    for (const char* id : {"d1", "d2", "d3"}) {
        EXPECT_FALSE(record(id).as<DimensionRecord>().ordinateGroupId.has_value()) << id;
    }
}

TEST_F(MultiEdit, AChangingEditIsOneStepAndMarksTheDocumentDirtyAnEditThatChangesNothingNone) {
    editor().applyEdit(Json{{"color", jsonRgb({0, 1, 0})}});
    EXPECT_EQ(undoSteps(), 1);
    EXPECT_TRUE(stores.editor.state().isDirty);
    // The first edit left the flag set. It is cleared by hand so that the repeated colour would
    // show up if it marked the document again.
    stores.editor.setDirty(false);
    editor().applyEdit(Json{{"color", jsonRgb({0, 1, 0})}});
    EXPECT_EQ(undoSteps(), 1);
    EXPECT_FALSE(stores.editor.state().isDirty);
    // One undo has to take back the copies too, so the check looks at "c", which is not the
    // primary, against a freshly made board.
    stores.objects.undo();
    EXPECT_EQ(record("c").color, part("c", "board").color);
}

TEST_F(MultiEdit, KeystrokesWhileOneFieldKeepsTheFocusAreOneStep) {
    // Between beginTyping and endTyping the edits gather into one history step. The loop makes 11
    // edits, "S", "Sh" and so on up to "Shelf board", and each of them changes the records.
    editor().beginTyping();
    std::string typed;
    for (char c : std::string("Shelf board")) {
        typed += c;
        editor().setPartName(typed);
    }
    editor().endTyping();
    // Counted after endTyping, when the run of edits is closed.
    EXPECT_EQ(undoSteps(), 1);
    EXPECT_EQ(record("b").partName, "Shelf board");
}

// One row per refresh rule: the primary's type, the edit, and what the view is asked.
struct RefreshCase {
    // Used only in failure messages. Rows with the same number are variants of one rule.
    const char* rule;
    const char* type;
    Json patch;
    // The complete list in order; an empty one means that the view must not be asked for anything.
    std::vector<std::string> calls;
};

// The "p" is the id under which each row loads its part.
const std::vector<std::string> REBUILD{"rebuild p"};
// The order counts, since the vectors are compared element by element: first the outline, then the
// gizmo.
const std::vector<std::string> IN_PLACE{"outline p", "gizmo"};
const Json SIZE = jsonVec3({0.3, 0.02, 0.2});
const Json MOVE = jsonVec3({1, 2, 3});

TEST_F(Edits, EachRefreshRuleAsksTheViewForExactlyItsRefresh) {
    // The nested braces become JSON objects because each inner pair starts with a string. The tube
    // row shows two rules adding up: the move asks for "gizmo", the new size for "outline p" and
    // "gizmo", so the gizmo appears twice.
    const std::vector<RefreshCase> cases{
        {"1 opacity", "lumber", {{"opacity", 0.5}}, REBUILD},
        {"2 hidden edges", "polygon", {{"noOutline", true}}, REBUILD},
        {"3 comment text", "comment", {{"text", "Note"}}, REBUILD},
        {"4 dimension symbol", "dimension", {{"symbol", "R"}}, REBUILD},
        {"4 ordinate removed", "dimension", {{"ordinateGroupId", NOTHING}}, REBUILD},
        {"5 protractor angle", "protractor", {{"angle", 30}}, REBUILD},
        {"6 picture image", "picture", {{"imageBase64", "eJwDAAAAAAE="}}, REBUILD},
        {"7 picture size", "picture", {{"size", SIZE}}, IN_PLACE},
        {"8 text board bold", "textBoard", {{"bold", true}}, REBUILD},
        {"9 text board size", "textBoard", {{"size", SIZE}}, IN_PLACE},
        {"10 picture other", "picture", {{"aspectRatioFixed", false}}, {}},
        {"10 picture moved", "picture", {{"position", MOVE}}, {"gizmo"}},
        {"11 screw layout", "screw", {{"layout", "layout2"}}, REBUILD},
        {"12 screw size", "screw", {{"size", SIZE}}, IN_PLACE},
        {"13 lumber cuts", "lumber", {{"edgeCuts", Json::array()}}, IN_PLACE},
        {"14 round board cuts", "roundBoard", {{"roundEdgeCuts", Json::array()}}, IN_PLACE},
        {"15 printer part shape", "extrude", {{"extrudeShape", "circle"}}, {"rebuild p", "gizmo"}},
        {"16 printer part hole", "extrude", {{"holeDiameter", 0.01}}, IN_PLACE},
        // A move takes the gizmo along.
        {"17+18 tube moved and sized", "tube", {{"position", MOVE}, {"size", SIZE}},
         {"gizmo", "outline p", "gizmo"}},
        {"17 dimension moved", "dimension", {{"position", MOVE}}, {"gizmo"}},
        {"19 polygon size", "polygon", {{"size", SIZE}}, {}},
        {"20 board colour", "board", {{"color", jsonRgb({1, 0, 0})}}, REBUILD},
        {"21 boolean colour", "boolean", {{"color", jsonRgb({1, 0, 0})}}, {}},
        {"22 printer part texture", "extrude", {{"textureId", 1}}, {}},
    };
    for (const RefreshCase& c : cases) {
        // The comparison below takes the whole call list, so each round depends on load leaving no
        // calls behind, neither from the row before nor from the loading.
        load({part("p", c.type)}, {"p"});
        // An object without a mesh causes no calls, so without this check the rows that expect an
        // empty list could pass for the wrong reason.
        ASSERT_NE(scene.getMesh("p"), nullptr) << c.rule;
        editor().applyEdit(c.patch);
        EXPECT_EQ(scene.calls, c.calls) << c.rule;
    }
}

TEST_F(Edits, ChainedRulesMoveScaleAndRetextureTheMeshItself) {
    load({part("t", "tube"), part("d", "dimension")}, {"d"});
    editor().applyEdit(Json{{"position", MOVE}});
    // The call list names just the gizmo for a moved dimension, so the new position has to be read
    // from the mesh itself.
    EXPECT_EQ(scene.getMesh("d")->position, (Vec3{1, 2, 3}));

    load({part("p", "picture")}, {"p"});
    editor().applyEdit(Json{{"position", MOVE}});
    EXPECT_EQ(scene.getMesh("p")->position, (Vec3{1, 2, 3}));

    load({part("e", "extrude")}, {"e"});
    editor().applyEdit(Json{{"textureId", 1}});
    const SceneMaterial& material = scene.getMesh("e")->materials.at(0);
    ASSERT_TRUE(material.map.has_value());
    // The repeats differ, 0.4 in U and 4 in V, so exchanged axes would fail.
    EXPECT_DOUBLE_EQ(material.map->repeatU, 4 * 0.1);
    EXPECT_DOUBLE_EQ(material.map->repeatV, 4 * 1.0);
}

TEST_F(Edits, TwoSizeEditsOnAPolygonLeaveItShowingTheSecondSize) {
    load({part("p", "polygon")}, {"p"});
    // The reference is held across both edits, which works because a new polygon size asks for no
    // rebuild (rule 19).
    SceneObject& mesh = *scene.getMesh("p");
    // Copied before the first edit: the expected scale refers to the size the mesh had when it was
    // built, not to a later one.
    const Vec3 built = mesh.tags.objectSize.value_or(Vec3{0.1, 0.05, 1});
    editor().applyEdit(Json{{"size", jsonVec3({0.2, 0.05, 1})}});
    // The scale must not build on the first edit. With a built width of 0.1 the second edit gives
    // 0.3 / 0.1 = 3, while measuring from the first size would give 0.3 / 0.2 = 1.5.
    editor().applyEdit(Json{{"size", jsonVec3({0.3, 0.1, 2})}});
    EXPECT_DOUBLE_EQ(mesh.scale.x, 0.3 / built.x);
    EXPECT_DOUBLE_EQ(mesh.scale.y, 0.1 / built.y);
    EXPECT_DOUBLE_EQ(mesh.scale.z, 2 / built.z);
}

TEST_F(Edits, AnEditOfAnObjectWithoutAMeshChangesOnlyItsRecord) {
    load({part("a", "lumber")}, {"a"});
    // The record stays in the store while its mesh disappears, so the edit finds data to change
    // but nothing to refresh.
    scene.meshes.clear();
    editor().applyEdit(Json{{"color", jsonRgb({0, 0, 1})}});
    EXPECT_EQ(record("a").color, (ColorRgb{0, 0, 1}));
    EXPECT_TRUE(scene.calls.empty());
}

}  // namespace
}  // namespace tevro
