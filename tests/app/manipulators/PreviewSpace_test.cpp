// The preview before a part is added: its hover height over the orbit target,
// the turn per frame, the freeze before a drop, replace mode hiding and giving
// back the parts it replaces, and a part model's set resting on its lowest point.
#include <gtest/gtest.h>

#include <QApplication>

#include <cmath>

#include "app/manipulators/PreviewSpace.h"
#include "core/base/consoleLog.h"
#include "core/geometry/SceneObject.h"
#include "core/records/ModelEnvironment.h"
#include "core/records/recordFactories.h"

namespace tevro::manipulators {
namespace {

// Drives a PreviewSpace without a window or renderer: the fixture stands in for the view through
// callbacks that hand out an orbit target, look up meshes by id and count the nodes to be framed.
// Each test first gives the preview a standard or a part model, then moves it through its modes
// (add, replace, idle) and checks positions, turn and mesh visibility. The log sink and the model
// environment are global, so the fixture puts them back when a test ends.
Standard boardStandard() {
    Standard s;
    s.targetType = "board";
    s.id = "ply-18";
    s.name = "Plywood 18";
    s.size = {0.6, 0.018, 2.0};
    return s;
}

struct Preview : ::testing::Test {
    Preview() {
        PreviewViewLink link;
        link.cameraTarget = [this] { return target; };
        // An id without a mesh gives null. A std::map keeps the address of an element while others
        // come and go, so a returned pointer lasts until its own entry is erased.
        link.meshOf = [this](const std::string& id) -> SceneObject* {
            auto it = meshes.find(id);
            return it == meshes.end() ? nullptr : &it->second;
        };
        // Keeps only the count from the latest call, which tells a test how many nodes were framed
        // together.
        link.ensureVisible = [this](const std::vector<render::Node*>& m) { framed = m.size(); };
        preview.setViewLink(link);
        // The sink writes into this fixture's log, so the earlier one is kept and has to be
        // restored before the fixture goes away.
        previousSink = setLogSink([this](LogLevel, const std::string& line) { log.push_back(line); });
    }
    ~Preview() override {
        setLogSink(previousSink);
        setModelEnvironment({});
    }
    // The scalar of a unit quaternion is the cosine of half the angle, hence the doubling. The
    // absolute value treats q and -q as the same turn, and the cap at 1 keeps rounding from giving
    // acos a value outside its range. The direction of the turn is lost.
    float turnedDegrees() const {
        const QQuaternion q = preview.previewMesh()->quaternion;
        return 2 * std::acos(std::min(1.0f, std::abs(q.scalar()))) * 180 / 3.14159265f;
    }

    QVector3D target{0.5f, 0, -1};
    std::map<std::string, SceneObject> meshes;
    std::size_t framed = 0;
    std::vector<std::string> log;
    LogSink previousSink;
    // Declared last so that it is destroyed first, while the members its callbacks refer to still
    // exist.
    PreviewSpace preview;
};

TEST_F(Preview, ABoardHoversOverTheTargetFollowsAPanAndTurnsOneDegreeAFrame) {
    preview.setStandard(boardStandard(), "preset.basic");
    ASSERT_TRUE(preview.visible());
    EXPECT_EQ(preview.mode(), PreviewMode::Add);
    EXPECT_EQ(framed, 1u);
    const QVector3D at = preview.previewMesh()->position;
    EXPECT_FLOAT_EQ(at.x(), 0.5f);
    // Half of the 0.018 thickness plus the 0.3 hover height, 0.309 in all.
    EXPECT_FLOAT_EQ(at.y(), 0.009f + 0.3f);
    EXPECT_FLOAT_EQ(at.z(), -1);
    preview.update(QVector3D(2, 1, 3));
    EXPECT_FLOAT_EQ(preview.previewMesh()->position.x(), 2);
    EXPECT_FLOAT_EQ(preview.previewMesh()->position.y(), 0.309f) << "the target's height is not taken";
    EXPECT_FLOAT_EQ(preview.previewMesh()->position.z(), 3);
    EXPECT_NEAR(turnedDegrees(), 1, 1e-3);
    // Without a new target the frame still adds its degree.
    preview.update(std::nullopt);
    EXPECT_NEAR(turnedDegrees(), 2, 1e-3);
}

TEST_F(Preview, PreparingTheDropStopsTheTurnAndGivesTheFall) {
    preview.setStandard(boardStandard(), "preset.basic");
    preview.update(target);
    const auto prepared = preview.prepareAcceptAdd();
    ASSERT_TRUE(prepared);
    // The centre hovers at 0.309 and comes to rest at 0.009, half the board's thickness, so the
    // fall is the hover height.
    EXPECT_NEAR(prepared->currentY - prepared->floorY, 0.3, 1e-6);
    EXPECT_NEAR(turnedDegrees(), 0, 1e-3) << "back to its built orientation";
    // After the preparation an update may neither turn nor move the preview, or the drop would
    // start from a place other than the one just handed out.
    preview.update(QVector3D(5, 0, 5));
    EXPECT_NEAR(turnedDegrees(), 0, 1e-3) << "frozen";
    EXPECT_FLOAT_EQ(preview.previewMesh()->position.x(), 0.5f);
    const auto accepted = preview.acceptAdd({0.5, prepared->floorY, -1});
    ASSERT_TRUE(accepted);
    EXPECT_EQ(accepted->standard.id, "ply-18");
    EXPECT_EQ(preview.mode(), PreviewMode::Idle);
    EXPECT_FALSE(preview.visible());
}

// Adds two boards and a screw with meshes of differing visibility, and leaves the preview in add
// mode, from which each test enters replace mode.
struct ReplacePreview : Preview {
    ReplacePreview() {
        a = createBoardRecord(Json{{"id", "a"}, {"size", {{"x", 0.3}, {"y", 0.012}, {"z", 0.8}}},
                                   {"position", {{"x", 1}, {"y", 0.1}, {"z", 0}}}});
        b = createBoardRecord(Json{{"id", "b"}, {"position", {{"x", -1}, {"y", 0.2}, {"z", 0}}}});
        screw = createScrewRecord(Json{{"id", "s"}});
        meshes["a"].visible = true;
        meshes["b"].visible = false;  // hidden before
        meshes["s"].visible = true;
        preview.setStandard(boardStandard(), "preset.basic");
    }
    ObjectRecord a, b, screw;
};

TEST_F(ReplacePreview, TheStandardStandsInTheBoardsPlacesAndTheScrewStays) {
    preview.setReplaceMode({a, b, screw});
    EXPECT_EQ(preview.mode(), PreviewMode::Replace);
    const auto shown = preview.replacementMeshes();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0]->position, QVector3D(1, 0.1f, 0));
    EXPECT_EQ(shown[1]->position, QVector3D(-1, 0.2f, 0));
    EXPECT_FALSE(meshes["a"].visible);
    EXPECT_FALSE(meshes["b"].visible);
    EXPECT_TRUE(meshes["s"].visible);

    preview.releaseReplaceMode();
    EXPECT_EQ(preview.mode(), PreviewMode::Add);
    EXPECT_TRUE(meshes["a"].visible);
    // Leaving replace mode restores the visibility each mesh had on entry; simply showing every
    // target would reveal b.
    EXPECT_FALSE(meshes["b"].visible) << "a board hidden before stays hidden";
    EXPECT_TRUE(preview.replacementMeshes().empty());
}

TEST_F(ReplacePreview, AcceptingNamesEveryTargetAndClearingGivesTheBoardsBack) {
    // The screw sits between the boards to show that leaving it out keeps the order of the rest.
    preview.setReplaceMode({a, screw, b});
    const auto replaced = preview.acceptReplace();
    ASSERT_EQ(replaced.size(), 2u);
    EXPECT_EQ(replaced[0].id, "a");
    EXPECT_EQ(replaced[1].id, "b");
    EXPECT_EQ(preview.mode(), PreviewMode::Idle);
    EXPECT_TRUE(meshes["a"].visible);

    // Accepting left the preview idle, so it needs a standard again before it can replace
    // anything.
    preview.setStandard(boardStandard(), "preset.basic");
    preview.setReplaceMode({a});
    meshes.erase("a");  // removed meanwhile: skipped
    // The lookup for a now gives null. A mesh pointer kept since replace mode began would dangle
    // here, so the part has to be found by its id again.
    preview.clearStandard();
    EXPECT_EQ(preview.mode(), PreviewMode::Idle);
}

TEST_F(ReplacePreview, ScrewsOnlyStayInAddMode) {
    // With no board among the records there is nothing to replace, so the call leaves mode,
    // preview and screw as they were.
    preview.setReplaceMode({screw});
    EXPECT_EQ(preview.mode(), PreviewMode::Add);
    EXPECT_TRUE(preview.visible());
    EXPECT_TRUE(meshes["s"].visible);
}

// Builds a cube centred on its own origin. The side is in centimetres while the offset is in
// metres: a side of 10 gives vertices at -5 and 5, which count as 0.05 m.
PartModel cubeModel(double sideCm, std::optional<Vec3> offset = std::nullopt,
                    std::vector<std::string> subParts = {}) {
    PartModel model;
    const double h = sideCm / 2;
    model.vertices = {{-h, -h, -h}, {h, -h, -h}, {h, h, -h}, {-h, h, -h},
                      {-h, -h, h},  {h, -h, h},  {h, h, h},  {-h, h, h}};
    // Two triangles each for the -z and +z squares. Together they use all eight vertices, which is
    // enough for the full extent of the cube.
    for (const std::vector<double>& corners :
         {std::vector<double>{0, 1, 2}, {0, 2, 3}, {4, 5, 6}, {4, 6, 7}}) {
        PolygonFace face;
        face.indices = corners;
        model.faces.push_back(face);
    }
    model.offset = offset;
    model.subPartsNames = std::move(subParts);
    return model;
}

TEST_F(Preview, APartModelWithTwoSubPartsRestsOnItsLowestPoint) {
    ModelEnvironment environment;
    // Sub-parts are asked for by a path in a SubParts folder next to the main model. Lost has no
    // entry here, so it falls through to the empty result.
    environment.resolvePartModel = [](const std::string& name) -> std::optional<PartModel> {
        if (name == "Hinge/Leaf.dmesh") {
            return cubeModel(10, Vec3{0, 0, 0}, {"Pin", "Foot", "Lost"});
        }
        if (name == "Hinge/SubParts/Pin.dmesh") {
            return cubeModel(4, Vec3{0, 0.2, 0});
        }
        if (name == "Hinge/SubParts/Foot.dmesh") {
            return cubeModel(10, Vec3{0, -0.3, 0});
        }
        return std::nullopt;
    };
    setModelEnvironment(environment);
    preview.setPolygon("Hinge/Leaf.dmesh");
    ASSERT_TRUE(preview.visible());
    ASSERT_EQ(preview.subMeshes().size(), 2u);
    // The leaf and the two sub-parts that resolved.
    EXPECT_EQ(framed, 3u);
    EXPECT_EQ(std::count_if(log.begin(), log.end(),
                            [](const std::string& l) {
                                return l.find("Hinge/SubParts/Lost.dmesh") != std::string::npos;
                            }),
              1)
        << "a missing sub-part is skipped with a warning";
    // The foot's bottom is 0.3 + 0.05 m below the leaf's origin.
    const auto prepared = preview.prepareAcceptAddPolygon();
    ASSERT_TRUE(prepared);
    EXPECT_NEAR(prepared->floorY, 0.35, 1e-6);
    // The resting height of 0.35 plus the hover height of 0.3.
    EXPECT_NEAR(prepared->currentY, 0.65, 1e-6);
    // Index 1 is the foot, since the list holds only the resolved sub-parts in their given order.
    // It keeps its offset of -0.3 from the leaf.
    EXPECT_NEAR(prepared->subMeshes[1]->position.y(), 0.65 - 0.3, 1e-6);
}

TEST_F(Preview, AModelThatDoesNotResolveShowsNothing) {
    preview.setPolygon("Nowhere/None.dmesh");
    // The mode changes even though nothing resolved, so callers have to test visibility or the
    // prepared result, not the mode alone.
    EXPECT_EQ(preview.mode(), PreviewMode::Add);
    EXPECT_FALSE(preview.visible());
    EXPECT_FALSE(preview.prepareAcceptAddPolygon());
}

}  // namespace
}  // namespace tevro::manipulators
