// The dimension, ordinate and measure tools driven by scripted pointer events
// on a real view: the records they add, the undo steps, the previews and how
// each tool ends.
#include <cmath>
#include <numbers>

#include "app/manipulators/MeasureRenderer.h"
#include "app/scene/DimensionTools.h"
#include "core/geometry/dimensionGeometry.h"
#include "core/model/DimensionModel.h"
#include "core/records/poseMath.h"
#include "core/records/vectorMath.h"
#include "gizmoViewFixture.h"
#include "support/core/interfaceLanguage.h"
#include "support/qt/imageCompare.h"

namespace tevro::scene {
namespace {

// Each test works as a user would: the tool is chosen in the editor store, pointer events go to
// the screen position of a world point, and the outcome is read back from the object store and the
// tool object. Screen positions depend on the camera, so parts and camera are set up before a
// point is projected. Undo steps are counted before an action and compared after it. Lengths are
// in metres, so EPS is a thousandth of a millimetre. OrdinateToolTest adds three parts and a
// nearer camera to the common fixture.
constexpr double EPS = 1e-6;

// Helpers that turn world points into clicks and read the placed dimensions back, so the tests can
// state positions in metres and leave pixels to the fixture.
class DimensionToolsTest : public GizmoViewTest {
  protected:
    DimensionTools& tools() { return *scene().dimensionTools(); }
    // Goes through the store instead of calling the tool object, so the scene's own reaction to a
    // tool change is tested too; the settle comes before anything is read or clicked.
    void setTool(ToolMode tool) {
        stores->editor.setToolMode(tool);
        settle();
    }
    ToolMode tool() { return stores->editor.state().toolMode; }
    // Keeps the store's order, which the tests rely on when they take front(), back() or an index.
    // The pointers are borrowed from the store, so fetch the list again after an undo instead of
    // keeping an old one.
    std::vector<const DimensionModel*> dimensions() {
        std::vector<const DimensionModel*> out;
        for (const auto& model : stores->objects.objects()) {
            if (model->type() == ObjectType::Dimension) {
                out.push_back(static_cast<const DimensionModel*>(model.get()));
            }
        }
        return out;
    }
    QPointF at(const Vec3& world) { return screenOf(QVector3D(float(world.x), float(world.y), float(world.z))); }
    // The hover comes first because the tools follow the pointer before a press. The release
    // reports no held button, as Qt does once the last one is up. Modifiers go with the press and
    // release, not with the hover.
    void clickAt(const Vec3& world, Qt::KeyboardModifiers m = Qt::NoModifier) {
        const QPointF p = at(world);
        hover(p);
        mouse(QEvent::MouseButtonPress, p, Qt::LeftButton, Qt::LeftButton, m);
        mouse(QEvent::MouseButtonRelease, p, Qt::LeftButton, Qt::NoButton, m);
    }
    // A right click places nothing: with a first point set it turns the pending dimension, and
    // over a face it changes the face pattern.
    void rightPress(QPointF p) {
        hover(p);
        mouse(QEvent::MouseButtonPress, p, Qt::RightButton, Qt::RightButton);
        mouse(QEvent::MouseButtonRelease, p, Qt::RightButton, Qt::NoButton);
    }
    static ViewKey viewKey(const char* name) {
        ViewKey key;
        key.key = name;
        return key;
    }
    // Over nothing of the design: the sky above the floor's far edge.
    QPointF emptySpace() { return QPointF(VIEW_W / 2.0, 4); }
};

// The part's centre is at y = 0.25 and the corner 0.05 above it, so a drop from there to the floor
// at y = 0 measures 0.3.
TEST_F(DimensionToolsTest, SecondClickOnNothingDropsAVerticalDimensionToTheFloor) {
    add(ObjectType::Lumber, {0, 0.25, 0});
    setTool(ToolMode::AddDimension);
    const Vec3 corner{0.05, 0.3, 0.05};
    clickAt(corner);
    ASSERT_TRUE(tools().dimensionFirstPoint());
    // The stored point must be the exact corner, although the click went through whole projection
    // and picking; that shows it snapped.
    expectNear(*tools().dimensionFirstPoint(), corner);
    ASSERT_NE(tools().previewNode(), nullptr);
    // Counted after the first click, so the comparison below covers just the second one.
    const std::size_t before = steps();

    hover(emptySpace());
    // The preview already shows the drop.
    ASSERT_NE(tools().previewModel(), nullptr);
    EXPECT_NEAR(tools().previewModel()->getDistance(), 0.3, EPS);
    click(emptySpace());

    ASSERT_EQ(dimensions().size(), 1u);
    const DimensionModel& dim = *dimensions().front();
    EXPECT_NEAR(dim.getDistance(), 0.3, EPS);
    // The record's position is the middle of the line: halfway between y = 0.3 and y = 0 is 0.15,
    // with x and z unchanged.
    expectNear(dim.record().position, {0.05, 0.15, 0.05});
    EXPECT_EQ(steps(), before + 1);
    // Placing a dimension ends the tool, selects the new record and clears the pending state, so
    // the next use starts without an old first point.
    EXPECT_EQ(tool(), ToolMode::Move);
    EXPECT_EQ(stores->editor.state().selectedObjectIds, std::vector<std::string>{dim.id()});
    EXPECT_FALSE(tools().dimensionFirstPoint());
    EXPECT_EQ(tools().previewNode(), nullptr);
}

// Both cases would give a dimension of length zero. The tool refuses it without an undo step and
// keeps the first point, so the user can still choose another second one.
TEST_F(DimensionToolsTest, SecondClickOnNothingFromFloorHeightOrOnTheFirstPointAddsNothing) {
    // With its centre at 0.05 the part stands on the floor, which puts corners at y = 0 and y =
    // 0.1, one for each case.
    add(ObjectType::Lumber, {0, 0.05, 0});
    struct Case {
        const char* name;
        Vec3 first;
        bool secondOnFirst;
    };
    const Case cases[] = {
        {"from floor height, on nothing", {0.05, 0, 0.05}, false},
        {"on the first point", {0.05, 0.1, 0.05}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Chosen again in each pass, since the Escape at the end of the pass before went back to
        // Move.
        setTool(ToolMode::AddDimension);
        clickAt(c.first);
        ASSERT_TRUE(tools().dimensionFirstPoint());
        const std::size_t before = steps();
        if (c.secondOnFirst) {
            clickAt(c.first);
        } else {
            click(emptySpace());
        }
        EXPECT_TRUE(dimensions().empty());
        EXPECT_EQ(steps(), before);
        EXPECT_EQ(tool(), ToolMode::AddDimension);
        EXPECT_TRUE(tools().dimensionFirstPoint());
        // One Escape both drops the first point and leaves the tool here; the measure tool needs
        // two for that.
        EXPECT_TRUE(scene().onKeyDownAfterLookup(viewKey("escape")) == KeyOutcome::Taken);
        EXPECT_EQ(tool(), ToolMode::Move);
        EXPECT_FALSE(tools().dimensionFirstPoint());
        EXPECT_EQ(tools().previewNode(), nullptr);
    }
}

TEST_F(DimensionToolsTest, TwoRightPressesTurnTheDimensionHalfAroundItsLineAndPlacingResetsTheStep) {
    add(ObjectType::Lumber, {0, 0.25, 0});
    setTool(ToolMode::AddDimension);
    const Vec3 a{0.05, 0.3, 0.05};
    const Vec3 b{-0.05, 0.3, 0.05};
    clickAt(a);
    // The pointer is already over the second point, yet a right press must not place the
    // dimension; it advances the rotation step.
    rightPress(at(b));
    rightPress(at(b));
    EXPECT_EQ(tools().rotationStep(), 2);
    clickAt(b);
    ASSERT_EQ(dimensions().size(), 1u);
    // The extra turn is multiplied on the right, so it acts about the dimension's own Z axis,
    // which runs along its line. Two steps make pi, hence a quarter turn for each press.
    const Quat expected =
        quaternionForDimension(a, b) * axisAngle({0, 0, 1}, std::numbers::pi);
    EXPECT_LT(turnBetween(dimensions().front()->record().quaternion, expected), 1e-6);
    // Without this reset the next dimension would start out turned by the steps of the last one.
    EXPECT_EQ(tools().rotationStep(), 0);
}

TEST_F(DimensionToolsTest, RightPressOverABoardFaceCyclesTheFacePatterns) {
    // The centre height of 0.01 is half the thickness, so the board lies on the floor and its top
    // face is at y = 0.02.
    add(ObjectType::Board, {0, 0.01, 0}, {0.6, 0.02, 0.4});
    setTool(ToolMode::AddDimension);
    // On the top face, well away from its corners, edge midpoints and centre.
    const QPointF onFace = at({0.15, 0.02, 0.1});
    hover(onFace);
    ASSERT_EQ(tools().facePreviewCount(), 2);
    // The address is kept to tell a reused preview node from a rebuilt one after the small move
    // below.
    const render::Node* first = tools().facePreviewNode(0);
    hover(onFace + QPointF(1, 0));
    EXPECT_EQ(tools().facePreviewNode(0), first) << "the same face and pattern rebuild nothing";
    // The list ends with the pattern the tool starts with: three presses go through the others and
    // the fourth closes the cycle.
    for (const char* pattern : {"pattern2", "pattern3", "pattern4", "default"}) {
        rightPress(onFace);
        EXPECT_EQ(tools().facePattern(), pattern);
        EXPECT_EQ(tools().facePreviewCount(), 2);
        // No first point is set, so the right press belongs to the face pattern and must leave the
        // rotation step alone.
        EXPECT_EQ(tools().rotationStep(), 0);
    }
    hover(emptySpace());
    EXPECT_EQ(tools().facePreviewCount(), 0);
}

// Two records are added by one click, so the step count must rise by one and a single undo must
// take both away.
TEST_F(DimensionToolsTest, AFaceClickPlacesBothDimensionsAsOneUndoStep) {
    const std::string board = add(ObjectType::Board, {0, 0.01, 0}, {0.6, 0.02, 0.4});
    setTool(ToolMode::AddDimension);
    const std::size_t before = steps();
    clickAt({0.15, 0.02, 0.1});
    const std::vector<const DimensionModel*> added = dimensions();
    ASSERT_EQ(added.size(), 2u);
    // The order matters to the later checks: first the 0.6 side along X, then the 0.4 side along
    // Z, and the selection lists them the same way.
    EXPECT_NEAR(added[0]->getDistance(), 0.6, EPS);
    EXPECT_NEAR(added[1]->getDistance(), 0.4, EPS);
    EXPECT_EQ(steps(), before + 1);
    EXPECT_EQ(tool(), ToolMode::Move);
    EXPECT_EQ(stores->editor.state().selectedObjectIds,
              (std::vector<std::string>{added[0]->id(), added[1]->id()}));
    EXPECT_EQ(tools().facePreviewCount(), 0);

    // The board was added in an earlier step and must survive. The pointers in added are not used
    // past this point, because their models have left the store.
    scene().performUndo();
    EXPECT_TRUE(dimensions().empty());
    EXPECT_NE(stores->objects.findObject(board), nullptr);
}

TEST_F(DimensionToolsTest, AFaceClickNearACornerStartsATwoPointDimensionThere) {
    add(ObjectType::Board, {0, 0.01, 0}, {0.6, 0.02, 0.4});
    setTool(ToolMode::AddDimension);
    const Vec3 corner{0.3, 0.02, 0.2};
    // A few pixels off the corner the pointer is over the face, where a click would otherwise
    // place the face's two dimensions. The corner's snap has to win, and the first point has to be
    // the corner itself, not the place pressed.
    const QPointF p = at(corner) + QPointF(-5, -4);
    click(p);
    EXPECT_TRUE(dimensions().empty());
    ASSERT_TRUE(tools().dimensionFirstPoint());
    expectNear(*tools().dimensionFirstPoint(), corner);
}

// The tool change used to compare the new tool with itself, so leaving a tool
// through the toolbar kept its preview.
TEST_F(DimensionToolsTest, ChoosingAnotherToolRemovesThePreviewAndFirstPoint) {
    add(ObjectType::Lumber, {0, 0.25, 0});
    setTool(ToolMode::AddDimension);
    clickAt({0.05, 0.3, 0.05});
    // Besides showing the preview this makes the rotation step nonzero; without it the check for 0
    // below would pass even if the tool change reset nothing.
    rightPress(at({-0.05, 0.3, 0.05}));
    ASSERT_NE(tools().previewNode(), nullptr);
    // Counted while the preview is in the scene, so one child fewer afterwards means that its node
    // is gone and nothing else was added or removed.
    const std::size_t nodes = scene().getScene().children().size();
    setTool(ToolMode::Rotate);
    EXPECT_FALSE(tools().dimensionFirstPoint());
    EXPECT_EQ(tools().previewNode(), nullptr);
    EXPECT_EQ(tools().rotationStep(), 0);
    EXPECT_EQ(scene().getScene().children().size(), nodes - 1);
}

// Three parts in a row whose top front corners share the same height and depth, so a chain of
// ordinate dimensions can be written as a list of x values.
class OrdinateToolTest : public DimensionToolsTest {
  protected:
    void SetUp() override {
        DimensionToolsTest::SetUp();
        // Close enough that 20 mm are some 25 pixels.
        scene().restoreCamera(Vec3{0.13, 0.6, 0.95}, Vec3{0.13, 0.05, 0});
        // Corner positions follow from centre and size: the first part has corners at x = -0.05
        // and 0.05, the second (0.25, 0.02 wide) at 0.24 and 0.26, the third at 0.30 and 0.32.
        // With centres at 0.05 and a height of 0.1 their tops are at y = 0.1.
        origin = add(ObjectType::Lumber, {0, 0.05, 0});
        add(ObjectType::Lumber, {0.25, 0.05, 0}, {0.02, 0.1, 0.1});
        add(ObjectType::Lumber, {0.31, 0.05, 0}, {0.02, 0.1, 0.1});
        settle();
    }
    // The top front corner at x of the parts above.
    static Vec3 cornerAt(double x) { return {x, 0.1, 0.05}; }
    // Kept so that a test can turn the part the chain starts from.
    std::string origin;
};

// The first click fixes the origin and each later one adds a dimension measured from it. The text
// row changes when the new distance is close to the last one, so that neighbouring values don't
// overlap.
TEST_F(OrdinateToolTest, RowsAlternateWithin30MillimetresAndDistancesBehindTheOriginAreNegative) {
    setTool(ToolMode::AddOrdinateDimension);
    clickAt(cornerAt(0.05));
    ASSERT_TRUE(tools().ordinateOrigin());
    ASSERT_NE(tools().ordinateOriginMarker(), nullptr);
    EXPECT_EQ(tools().ordinateOriginMarker()->materials.front()->pointSize, ORDINATE_ORIGIN_SIZE_PX);

    // One click of the chain: the corner's x, its signed distance from the origin corner at 0.05,
    // and the row its text takes.
    struct Step {
        double x;
        double distance;
        int level;
    };
    const Step chain[] = {
        {0.24, 0.19, 0},   // the first dimension also fixes the axis (world X here)
        {0.26, 0.21, 1},   // 20 mm from the last: the other row
        {0.30, 0.25, 0},   // 40 mm: back to row 0
        {-0.05, -0.10, 0}, // behind the origin
    };
    // Taken after the origin click, so the four steps expected below belong to the four dimensions
    // alone.
    const std::size_t before = steps();
    for (const Step& s : chain) {
        SCOPED_TRACE(s.x);
        clickAt(cornerAt(s.x));
        ASSERT_TRUE(tools().ordinateChain());
        // The distance is signed along the chain's axis: 0.24 - 0.05 = 0.19, while the corner at
        // -0.05 gives -0.05 - 0.05 = -0.10.
        EXPECT_NEAR(*tools().ordinateChain()->lastDistance, s.distance, EPS);
        // A new record goes to the end of the store's list, so back() is the one this click added.
        const DimensionModel& dim = *dimensions().back();
        EXPECT_EQ(dim.record().as<DimensionRecord>().ordinateTextLevel, s.level);
        // Dimensions of a chain don't join end to end: each starts at the origin corner again.
        expectNear(dim.getStartPoint(), cornerAt(0.05));
        expectNear(dim.getEndPoint(), cornerAt(s.x));
    }
    EXPECT_EQ(dimensions().size(), 4u);
    EXPECT_EQ(steps(), before + 4);
    const std::string group = tools().ordinateChain()->groupId;
    for (const DimensionModel* dim : dimensions()) {
        const DimensionRecord& d = dim->record().as<DimensionRecord>();
        EXPECT_EQ(d.ordinateGroupId, group);
        // The flag is set on each of the four records, not just on the first one.
        EXPECT_EQ(d.ordinateIsOrigin, true);
    }
    // Unlike the plain dimension tool, this one stays active and selects nothing, so the chain can
    // go on.
    EXPECT_TRUE(stores->editor.state().selectedObjectIds.empty());
    EXPECT_EQ(tool(), ToolMode::AddOrdinateDimension);
}

// The texts an object's mesh shows, in the order of its tree.
void collectShownTexts(const SceneObject& object, std::vector<std::string>& out) {
    // A hidden object hides its whole subtree, so its children are skipped even if they are marked
    // visible themselves.
    if (!object.visible) {
        return;
    }
    if (object.kind == SceneObjectKind::Text && object.text) {
        out.push_back(object.text->text);
    }
    // The object's own text comes before its children's, depth first; the expected list of values
    // depends on this order.
    for (const SceneObject& child : object.children) {
        collectShownTexts(child, out);
    }
}

// The chain's values in either language (the navigation cube's labels change with it).
TEST_F(OrdinateToolTest, PictureOfAChainWithItsValuesInJapaneseAndEnglish) {
    setTool(ToolMode::AddOrdinateDimension);
    clickAt(cornerAt(0.05));
    for (double x : {0.24, 0.26, 0.30}) {
        clickAt(cornerAt(x));
    }
    // Leaving the tool ends the chain and its preview, and the pointer then moves off the parts,
    // so neither a marker nor a hover highlight gets into the picture.
    setTool(ToolMode::Move);
    hover(emptySpace());
    for (const char* language : {"ja", "en"}) {
        SCOPED_TRACE(language);
        // A local of the loop body, so the language holds for the whole pass; the settle after it
        // lets the view take the change before texts and pixels are read.
        test::InterfaceLanguage chosen(language);
        settle();
        // Each dimension shows 0 at the origin corner (x = 50 mm) and its own corner's
        // distance from it: 240 - 50, 260 - 50 and 300 - 50 mm, without a unit mark.
        std::vector<std::string> values;
        for (const DimensionModel* dim : dimensions()) {
            collectShownTexts(mesh(dim->id()), values);
        }
        EXPECT_EQ(values, (std::vector<std::string>{"0", "190", "0", "210", "0", "250"}));
        // Converted to one fixed pixel format, so the comparison doesn't depend on the format the
        // grab came in.
        const QImage picture = window->grab().toImage().convertToFormat(QImage::Format_RGB32);
        EXPECT_TRUE(test::matchesGolden(
            picture, QString("app/scene/data/ordinateChainValues_%1.png").arg(language),
            test::VIEW_PICTURE.withBudget(600)));
    }
}

TEST_F(OrdinateToolTest, TheAxisFollowsTheOriginPartsOwnAxes) {
    // The origin part turned 30 degrees about the vertical: its local X is the axis.
    const Quat turn = axisAngle({0, 1, 0}, std::numbers::pi / 6);
    // The record is changed in the store and the mesh rebuilt explicitly; the clicks below need
    // the turned part on screen, not the earlier one.
    stores->objects.runInHistoryStep([&] {
        stores->objects.updateObject(origin, Json{{"quaternion", jsonQuat(turn)}});
    });
    scene().rebuildMesh(origin);
    settle();
    // The corner is turned about the part's centre, then moved to the centre's place at y = 0.05.
    const Vec3 originCorner = rotate(turn, {0.05, 0.05, 0.05}) + Vec3{0, 0.05, 0};
    const Vec3 target = cornerAt(0.24);
    setTool(ToolMode::AddOrdinateDimension);
    clickAt(originCorner);
    clickAt(target);
    ASSERT_TRUE(tools().ordinateChain());
    // For 30 degrees the axis is about (0.866, 0, -0.5). The target belongs to an unturned part,
    // so an axis taken from there would be world X and fail.
    expectNear(tools().ordinateChain()->axis, rotate(turn, {1, 0, 0}));
}

// Each ending must clear the chain, its origin and the marker, but leave the dimensions already
// placed.
TEST_F(OrdinateToolTest, EnterEscapeAndAClickOnNothingEndTheChainAndKeepItsDimensions) {
    const std::function<void()> endings[] = {
        [&] { EXPECT_EQ(scene().onKeyDownAfterLookup(viewKey("enter")), KeyOutcome::Taken); },
        [&] { EXPECT_EQ(scene().onKeyDownAfterLookup(viewKey("escape")), KeyOutcome::Taken); },
        [&] { click(emptySpace()); },
    };
    // The passes share one scene, so dimensions pile up: one, two, then three. Later passes click
    // the same corners again with the earlier dimensions already lying there.
    std::size_t kept = 0;
    for (const auto& end : endings) {
        setTool(ToolMode::AddOrdinateDimension);
        clickAt(cornerAt(0.05));
        clickAt(cornerAt(0.24));
        ++kept;
        end();
        EXPECT_EQ(tool(), ToolMode::Move);
        EXPECT_FALSE(tools().ordinateChain());
        EXPECT_FALSE(tools().ordinateOrigin());
        EXPECT_EQ(tools().ordinateOriginMarker(), nullptr);
        EXPECT_EQ(dimensions().size(), kept);
    }
}

TEST_F(DimensionToolsTest, MeasureTakesTheFloorUnderAFaceAndShiftKeepsADimension) {
    add(ObjectType::Lumber, {0, 0.25, 0}, {0.4, 0.1, 0.4});
    setTool(ToolMode::MeasureDistance);
    EXPECT_TRUE(tools().measureRenderer().isShown());

    // On the top face, off its snap points: the floor point under the pointer counts.
    clickAt({0.1, 0.3, -0.1});
    ASSERT_TRUE(tools().measureStart());
    // Copied, because the Shift click below clears the tool's start while its value is still
    // needed for the expected length.
    const Vec3 floorStart = *tools().measureStart();
    EXPECT_EQ(floorStart.y, 0);
    // The sight line goes on through the face point at height 0.3 and meets the floor farther
    // away, so the start must lie clearly apart from the spot straight below that point.
    EXPECT_GT(length(floorStart - Vec3{0.1, 0, -0.1}), 0.05) << "not the face's point";

    const Vec3 corner{0.2, 0.3, 0.2};
    // A corner does snap: 0.2 is half the part's width and depth and 0.3 its top, so here the
    // measurement ends on the part and not on the floor.
    hover(at(corner));
    ASSERT_TRUE(tools().measureRenderer().end());
    expectNear(*tools().measureRenderer().end(), corner);
    const std::size_t before = steps();
    clickAt(corner, Qt::ShiftModifier);
    ASSERT_EQ(dimensions().size(), 1u);
    EXPECT_NEAR(dimensions().front()->getDistance(), length(corner - floorStart), EPS);
    EXPECT_EQ(steps(), before + 1);
    // Keeping a dimension finishes this measurement but not the tool, in contrast to the dimension
    // tool, which returns to Move.
    EXPECT_FALSE(tools().measureStart());
    EXPECT_EQ(tool(), ToolMode::MeasureDistance);

    // A plain second click chains: the end becomes the next start.
    clickAt(corner);
    clickAt({-0.2, 0.3, 0.2});
    ASSERT_TRUE(tools().measureStart());
    expectNear(*tools().measureStart(), {-0.2, 0.3, 0.2});
    // Still the one kept with Shift: plain clicks measure without adding a record.
    EXPECT_EQ(dimensions().size(), 1u);

    // Escape drops the start first, then leaves the tool, which hides the overlay.
    scene().onKeyDownAfterLookup(viewKey("escape"));
    EXPECT_FALSE(tools().measureStart());
    EXPECT_EQ(tool(), ToolMode::MeasureDistance);
    scene().onKeyDownAfterLookup(viewKey("escape"));
    EXPECT_EQ(tool(), ToolMode::Move);
    EXPECT_FALSE(tools().measureRenderer().isShown());
}

TEST_F(DimensionToolsTest, PictureOfAMeasurementWithItsLegs) {
    add(ObjectType::Lumber, {0, 0.25, 0}, {0.4, 0.1, 0.4});
    setTool(ToolMode::MeasureDistance);
    clickAt({-0.2, 0.3, 0.2});
    // The end differs from the start on each axis, by 0.4, -0.1 and -0.4, so no leg shrinks to
    // nothing. It is hovered and not clicked, which keeps the measurement open for the picture.
    hover(at({0.2, 0.2, -0.2}));
    settle();
    const QImage picture = window->grab().toImage().convertToFormat(QImage::Format_RGB32);
    EXPECT_TRUE(test::matchesGolden(picture, "app/scene/data/measureLegs.png",
                                    test::VIEW_PICTURE.withBudget(600)));
}

}  // namespace
}  // namespace tevro::scene
