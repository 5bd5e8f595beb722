/*
 * Checks screws from the size tables to the finished scene object. The table rules pick a row and
 * a length, from which body, thread and slot are built about the y axis with the head at the top.
 * A layout name and the face's width and depth give the screw positions, and from the same layout
 * come the dimension spans. The mesh tests then look for these pieces under the invisible box,
 * using two helpers that search the whole tree. Table values are in millimetres, the geometry in
 * metres.
 */
#include "core/geometry/screwGeometry.h"

#include "core/geometry/solidChecks.h"
#include "core/records/recordFactories.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <numbers>

namespace tevro {
namespace {

TEST(ScrewGeometry, StandardTables) {
    EXPECT_EQ(SCREW_SIZES.size(), 10u);
    EXPECT_EQ(SCREW_LENGTHS_MM.size(), 16u);
    EXPECT_TRUE(std::is_sorted(SCREW_LENGTHS_MM.begin(), SCREW_LENGTHS_MM.end()));
    // The stored index must equal the row's place, because rows are fetched by position and the
    // nearest-size search returns an index.
    for (std::size_t i = 0; i < SCREW_SIZES.size(); ++i) {
        EXPECT_EQ(SCREW_SIZES[i].index, static_cast<int>(i));
    }
    EXPECT_STREQ(screwSizeRow(DEFAULT_SCREW_SIZE_INDEX).label, "3.3mm");
    EXPECT_EQ(screwSizeRow(9).headDiameterMm, 8.7);
    // Comparing addresses shows that an index outside 0 to 9 falls back to row 6 of the table
    // itself, not to a copy.
    EXPECT_EQ(&screwSizeRow(10), &SCREW_SIZES[6]);
    EXPECT_EQ(&screwSizeRow(-1), &SCREW_SIZES[6]);
}

TEST(ScrewGeometry, SuggestAndNearestRules) {
    // Thickness and result are both in millimetres. The results stay within the table's range: no
    // thickness gives 13, while 65 and 80 both give 90.
    const std::pair<double, int> suggest[] = {{5, 16},  {12, 25}, {18, 40}, {30, 55},
                                              {80, 90}, {0, 13},  {65, 90}};
    for (const auto& [thickness, length] : suggest) {
        EXPECT_EQ(suggestScrewLengthMm(thickness), length) << thickness;
    }
    // Shaft diameters are in metres and the results are row indices. Values beyond the table end
    // at its first or last row: 0.0001 gives 0 and 0.01 gives 9.
    const std::pair<double, int> diameters[] = {
        {0.0035, 6}, {0.0036, 7}, {0.004, 7}, {0.0001, 0}, {0.01, 9}};
    for (const auto& [shaft, index] : diameters) {
        EXPECT_EQ(nearestScrewDiameterIndex(shaft), index) << shaft;
    }
    // A tie goes to the shorter screw: 82.5 mm lies midway between 75 and 90 and gives 75, and
    // 14.5 mm lies midway between 13 and 16 and gives 13.
    const std::pair<double, int> lengths[] = {{0.021, 20}, {0.025, 25},  {0.001, 13},
                                              {0.2, 90},   {0.0825, 75}, {0.0145, 13}};
    for (const auto& [length, mm] : lengths) {
        EXPECT_EQ(nearestScrewLengthMm(length), mm) << length;
    }
}

TEST(ScrewGeometry, ThreadTurns) {
    EXPECT_EQ(screwThreadTurns(SCREW_SIZES[6], 0.025), 6);
    // A 6 mm screw is too short for a full turn, and its thread is then an empty mesh instead of
    // an error.
    EXPECT_EQ(screwThreadTurns(SCREW_SIZES[6], 0.006), 0);
    EXPECT_EQ(buildScrewThreadGeometry(SCREW_SIZES[6], 0.006).vertexCount(), 0u);

    const MeshData thread = buildScrewThreadGeometry(SCREW_SIZES[6], 0.025);
    // Six turns of 16 line segments with two vertices each, 192 in all.
    ASSERT_EQ(thread.vertexCount(), 2u * 6 * 16);
    // Half of the 3.3 mm shaft plus 0.05 mm, so the thread line runs just outside the body's
    // surface.
    const float radius = 0.00165f + 0.00005f;
    EXPECT_NEAR(std::hypot(thread.positions[0], thread.positions[2]), radius, 1e-7);
    // The thread starts a third of the length below the head's top, here 8.33 mm down.
    EXPECT_NEAR(thread.positions[1], -0.025 / 3 + SCREW_HEAD_LIFT, 1e-7);
    // Six turns down at 2 mm each.
    EXPECT_NEAR(thread.positions[thread.positions.size() - 2], -0.025 / 3 + SCREW_HEAD_LIFT - 0.012,
                1e-7);
}

TEST(ScrewGeometry, BodyIsAClosedSolidUnderTheHead) {
    // The default screw, the first row at 13 mm, the last row at 90 mm, and a screw too short for
    // a thread.
    for (const auto& [row, length] :
         {std::pair{6, 0.025}, std::pair{0, 0.013}, std::pair{9, 0.09}, std::pair{6, 0.006}}) {
        const ScrewSize& size = SCREW_SIZES[static_cast<std::size_t>(row)];
        const MeshData body = buildScrewBodyGeometry(size, length);
        SCOPED_TRACE(std::to_string(row) + " " + std::to_string(length));
        EXPECT_EQ(test::watertightProblem(body), "");
        EXPECT_GT(test::signedVolume(body), 0);
        EXPECT_TRUE(test::allFinite(body));
        // The starting values lie outside a body at most 0.09 long, so the first vertex replaces
        // them.
        float yMin = 1, yMax = -1, rMax = 0;
        for (std::size_t v = 0; v < body.vertexCount(); ++v) {
            yMin = std::min(yMin, body.positions[v * 3 + 1]);
            yMax = std::max(yMax, body.positions[v * 3 + 1]);
            rMax = std::max(rMax, std::hypot(body.positions[v * 3], body.positions[v * 3 + 2]));
        }
        EXPECT_NEAR(yMax, SCREW_HEAD_LIFT, 1e-7);
        // The length is measured from the top of the head, and the lift moves both ends alike, so
        // the whole screw is exactly as long as asked.
        EXPECT_NEAR(yMin, -length + SCREW_HEAD_LIFT, 1e-7);
        // The head is the widest part. Dividing by 2000 turns a diameter in millimetres into a
        // radius in metres: 8.7 gives 0.00435.
        EXPECT_NEAR(rMax, size.headDiameterMm / 2000, 1e-7);
    }
}

TEST(ScrewGeometry, SlotCrossesTheHead) {
    const MeshData slot = buildScrewSlotGeometry(SCREW_SIZES[6]);
    // Four vertices make two line segments, the arms of the cross.
    ASSERT_EQ(slot.vertexCount(), 4u);
    const float t = static_cast<float>(0.003 / 1.75);
    EXPECT_FLOAT_EQ(slot.positions[0], t);
    EXPECT_FLOAT_EQ(slot.positions[1], 0.0002f);
    // Index 5 is the z of the second vertex, so the first arm reaches t on one side and -t on the
    // other.
    EXPECT_FLOAT_EQ(slot.positions[5], -t);
}

// One row of the layout table: a face W wide along x and D deep along z, with the expected points
// measured from its centre. Their order counts.
struct LayoutCase {
    const char* layout;
    const char* orientation;
    double W, D;
    std::vector<PlanPoint> points;
};

TEST(ScrewGeometry, LayoutPoints) {
    // Insetting a corner by a sixth of the side leaves it at a third from the centre: 0.05 -
    // 0.0167 = 0.0333 in x and 0.03 - 0.01 = 0.02 in z. The other rows use simple fractions too:
    // layout2 sits at a quarter of the side, 0.1 / 4 = 0.025, and layout3A at a third, 0.09 / 3 =
    // 0.03. An unknown name gives no points.
    const double e = 0.1 / 6, f = 0.06 / 6;  // insets on a 0.1 x 0.06 face
    const LayoutCase cases[] = {
        {"layout1", "horizontal", 0.1, 0.06, {{0, 0}}},
        {"layout2", "horizontal", 0.1, 0.06, {{-0.025, 0}, {0.025, 0}}},
        {"layout2", "vertical", 0.1, 0.06, {{0, -0.015}, {0, 0.015}}},
        {"layout2B", "horizontal", 0.03, 0.06, {{0.005, 0.02}, {-0.005, -0.02}}},
        {"layout3A", "horizontal", 0.09, 0.06, {{-0.03, 0}, {0, 0}, {0.03, 0}}},
        {"layout3B", "horizontal", 0.09, 0.06, {{-0.03, 0.01}, {0, -0.01}, {0.03, 0.01}}},
        {"layout4",
         "horizontal",
         0.1,
         0.06,
         {{-(0.05 - e), -(0.03 - f)},
          {0.05 - e, -(0.03 - f)},
          {-(0.05 - e), 0.03 - f},
          {0.05 - e, 0.03 - f}}},
        {"layout5",
         "vertical",
         0.3,
         0.09,
         {{-0.1, -0.03}, {-0.1, 0.03}, {0, 0}, {0.1, -0.03}, {0.1, 0.03}}},
        {"layout9", "horizontal", 0.1, 0.1, {}},
    };
    for (const LayoutCase& c : cases) {
        const auto points = screwLayoutPoints(c.layout, c.W, c.D, c.orientation);
        // Stops the test on a wrong count, as the loop below indexes both lists with one counter.
        ASSERT_EQ(points.size(), c.points.size()) << c.layout << " " << c.orientation;
        for (std::size_t i = 0; i < points.size(); ++i) {
            EXPECT_NEAR(points[i].x, c.points[i].x, 1e-12) << c.layout << " " << i;
            EXPECT_NEAR(points[i].z, c.points[i].z, 1e-12) << c.layout << " " << i;
        }
    }
}

// The spans a layout should give on one fixed face, again in order; an empty list stands for a
// layout that is not known.
struct SpanCase {
    const char* layout;
    const char* orientation;
    std::vector<ScrewDimensionSpan> spans;
};

// Each span runs from a screw's coordinate to an edge of the face. In layout2 the screws at x =
// 0.03 and -0.03 give spans of 0.03 and 0.09 to the right edge at 0.06. The extension grows by
// 0.04 with each further span in the same direction, so the lines stack without covering each
// other, and starts again at 0.04 for the other direction. Screws that share a coordinate share a
// span: the five of layout5 give three per direction.
TEST(ScrewGeometry, DimensionChainsMeasureFromTheRightAndFrontEdges) {
    // Face 0.12 wide, 0.06 deep: w = 0.06, d = 0.03.
    const SpanCase cases[] = {
        {"layout1",
         "horizontal",
         {{{0, 0, -0.03}, {0.06, 0, -0.03}, 0.04}, {{0.06, 0, -0.03}, {0.06, 0, 0}, 0.04}}},
        {"layout2",
         "horizontal",
         {{{0.03, 0, -0.03}, {0.06, 0, -0.03}, 0.04},
          {{-0.03, 0, -0.03}, {0.06, 0, -0.03}, 0.08},
          {{0.06, 0, -0.03}, {0.06, 0, 0}, 0.04}}},
        {"layout3A",
         "vertical",
         {{{0.06, 0, 0.02}, {0.06, 0, 0.03}, 0.04},
          {{0.06, 0, 0}, {0.06, 0, 0.03}, 0.08},
          {{0.06, 0, -0.02}, {0.06, 0, 0.03}, 0.12},
          {{0, 0, -0.03}, {0.06, 0, -0.03}, 0.04}}},
        {"layout2B",
         "horizontal",
         {{{0.04, 0, -0.03}, {0.06, 0, -0.03}, 0.04},
          {{-0.04, 0, -0.03}, {0.06, 0, -0.03}, 0.08},
          {{0.06, 0, 0.02}, {0.06, 0, 0.03}, 0.04},
          {{0.06, 0, -0.02}, {0.06, 0, 0.03}, 0.08}}},
        {"layout3B",
         "horizontal",
         {{{0.04, 0, -0.03}, {0.06, 0, -0.03}, 0.04},
          {{0, 0, -0.03}, {0.06, 0, -0.03}, 0.08},
          {{-0.04, 0, -0.03}, {0.06, 0, -0.03}, 0.12},
          {{0.06, 0, 0.01}, {0.06, 0, 0.03}, 0.04},
          {{0.06, 0, -0.01}, {0.06, 0, 0.03}, 0.08}}},
        {"layout5",
         "horizontal",
         {{{0.04, 0, -0.03}, {0.06, 0, -0.03}, 0.04},
          {{0, 0, -0.03}, {0.06, 0, -0.03}, 0.08},
          {{-0.04, 0, -0.03}, {0.06, 0, -0.03}, 0.12},
          {{0.06, 0, 0.02}, {0.06, 0, 0.03}, 0.04},
          {{0.06, 0, 0}, {0.06, 0, 0.03}, 0.08},
          {{0.06, 0, -0.02}, {0.06, 0, 0.03}, 0.12}}},
        {"layout7", "horizontal", {}},
    };
    for (const SpanCase& c : cases) {
        const auto spans = screwDimensionSpans(c.layout, 0.12, 0.06, c.orientation);
        ASSERT_EQ(spans.size(), c.spans.size()) << c.layout;
        for (std::size_t i = 0; i < spans.size(); ++i) {
            SCOPED_TRACE(std::string(c.layout) + " span " + std::to_string(i));
            EXPECT_NEAR(spans[i].start.x, c.spans[i].start.x, 1e-12);
            EXPECT_NEAR(spans[i].start.z, c.spans[i].start.z, 1e-12);
            EXPECT_NEAR(spans[i].end.x, c.spans[i].end.x, 1e-12);
            EXPECT_NEAR(spans[i].end.z, c.spans[i].end.z, 1e-12);
            EXPECT_NEAR(spans[i].auxWidth, c.spans[i].auxWidth, 1e-12);
            // The spans start in the plane y = 0, so the height of the record does not enter into
            // them.
            EXPECT_EQ(spans[i].start.y, 0);
        }
    }
}

TEST(ScrewGeometry, DimensionRecordsCarryTheExtensionWidth) {
    ObjectRecord record = createScrewRecord();
    record.size = {0.12, 0.036, 0.06};
    record.as<ScrewRecord>().layout = "layout1";
    const auto dims = screwDimensionRecords(record);
    // One record for each of layout1's two spans.
    ASSERT_EQ(dims.size(), 2u);
    EXPECT_EQ(dims[0].type(), ObjectType::Dimension);
    // In a dimension record x holds the extension width and z the measured length, while the
    // position is the middle of the span: (0 + 0.06) / 2 = 0.03.
    EXPECT_DOUBLE_EQ(dims[0].size.x, 0.04);
    EXPECT_NEAR(dims[0].size.z, 0.06, 1e-12);  // from (0, -d) to (w, -d)
    EXPECT_NEAR(dims[0].position.x, 0.03, 1e-12);
}

// Depth first, starting with o itself, so a parent is found before its children. The pointer leads
// into o's tree and is valid only as long as o is.
const SceneObject* findChild(const SceneObject& o,
                             const std::function<bool(const SceneObject&)>& f) {
    if (f(o)) {
        return &o;
    }
    for (const SceneObject& c : o.children) {
        if (const SceneObject* hit = findChild(c, f)) {
            return hit;
        }
    }
    return nullptr;
}

// Counts o as well as its descendants at every depth, so a root that matches adds one to the
// result.
int countChildren(const SceneObject& o, const std::function<bool(const SceneObject&)>& f) {
    int n = f(o) ? 1 : 0;
    for (const SceneObject& c : o.children) {
        n += countChildren(c, f);
    }
    return n;
}

TEST(ScrewGeometry, MeshHoldsTheScrewsUnderTheInvisibleBox) {
    ObjectRecord record = createScrewRecord();
    record.size = {0.3, 0.036, 0.09};
    auto& screw = record.as<ScrewRecord>();
    screw.layout = "layout5";
    // Must not be zero here, because isScrew below tells a screw's group by its shifted y.
    screw.screwPosition = 0.002;
    int dimensionsMeshed = 0;
    ScrewBuildOptions options;
    // Counts the calls through a reference, so dimensionsMeshed has to outlive the options.
    options.dimensionMesh = [&](const ObjectRecord& dimension) {
        ++dimensionsMeshed;
        EXPECT_EQ(dimension.type(), ObjectType::Dimension);
        // An empty object has no children, so isScrew cannot mistake it for a screw.
        return SceneObject{};
    };
    const SceneObject mesh = createScrewMesh(record, options);
    EXPECT_EQ(mesh.tags.objectId, record.id);
    ASSERT_EQ(mesh.materials.size(), 1u);
    EXPECT_FALSE(mesh.materials[0].visible);
    EXPECT_EQ(test::watertightProblem(mesh.geometry), "");
    EXPECT_NEAR(test::signedVolume(mesh.geometry), 0.3 * 0.036 * 0.09, 1e-9);
    // No edge lines of the finishing step: the only line child of the box is its frame.
    const SceneObject* frame =
        findChild(mesh, [](const SceneObject& o) { return o.tags.isScrewBoxFrame; });
    ASSERT_NE(frame, nullptr);
    EXPECT_FALSE(frame->visible);
    // Drawn late and without a depth test, the frame would show through the screws once it is made
    // visible.
    EXPECT_EQ(frame->renderOrder, 999);
    EXPECT_FALSE(frame->materials[0].depthTest);
    // The twelve edges of a box with two vertices each.
    EXPECT_EQ(frame->geometry->vertexCount(), 24u);
    EXPECT_EQ(countChildren(mesh, [](const SceneObject& o) { return o.tags.isEdgeLine; }), 0);

    // Five screws 2 mm out of the face, turned by 90 degrees.
    const auto isScrew = [](const SceneObject& o) {
        return o.kind == SceneObjectKind::Group && !o.children.empty() &&
               o.children[0].kind == SceneObjectKind::Mesh && o.position.y != 0;
    };
    EXPECT_EQ(countChildren(mesh, isScrew), 5);
    const SceneObject* one = findChild(mesh, isScrew);
    EXPECT_DOUBLE_EQ(one->position.y, 0.002);
    // A quaternion holds half the angle, so 90 degrees about y gives the sine and cosine of 45
    // degrees, both 0.7071.
    EXPECT_NEAR(one->quaternion.y, std::sin(std::numbers::pi / 4), 1e-12);
    EXPECT_NEAR(one->quaternion.w, std::cos(std::numbers::pi / 4), 1e-12);
    ASSERT_EQ(one->children.size(), 3u);  // body, thread, slot
    EXPECT_EQ(one->children[0].materials[0].metalness, 0.5);
    // layout5 has three spans along each side of the face, hence six calls.
    EXPECT_EQ(dimensionsMeshed, 6);

    // During drags the chains are left out; the guides stay.
    options.skipDimensions = true;
    // Reset first, or the six calls of the earlier build would still be counted. The mesh of the
    // next call is dropped, as only the callback matters.
    dimensionsMeshed = 0;
    createScrewMesh(record, options);
    EXPECT_EQ(dimensionsMeshed, 0);
}

TEST(ScrewGeometry, NailsAndUnknownLayouts) {
    ObjectRecord record = createScrewRecord();
    record.size = {0.1, 0.036, 0.1};
    auto& screw = record.as<ScrewRecord>();
    screw.screwType = "nail";
    // Dimensions are switched off so that the line count below concerns the nail alone.
    screw.showDimension = false;
    screw.screwColor = "#ff0000";
    const SceneObject nail = createScrewMesh(record);
    // The invisible box is a Mesh too, so the metalness of 0.5 is what picks out the nail's body.
    const SceneObject* body = findChild(nail, [](const SceneObject& o) {
        return o.kind == SceneObjectKind::Mesh && !o.materials.empty() &&
               o.materials[0].metalness == 0.5;
    });
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(body->materials[0].color, (ColorRgb{1, 0, 0}));
    // Apart from the frame no line segments may remain: a nail has neither thread nor slot.
    EXPECT_EQ(countChildren(nail,
                            [](const SceneObject& o) {
                                return o.kind == SceneObjectKind::LineSegments &&
                                       !o.tags.isScrewBoxFrame;
                            }),
              0);

    screw.layout = "layoutX";
    const SceneObject none = createScrewMesh(record);
    // An unknown layout places no screws, but the box and its frame stay. The one Mesh counted
    // next is the root itself, since countChildren includes it.
    EXPECT_EQ(countChildren(none, [](const SceneObject& o) { return o.tags.isScrewBoxFrame; }), 1);
    EXPECT_EQ(
        countChildren(none, [](const SceneObject& o) { return o.kind == SceneObjectKind::Mesh; }),
        1);

    // A flat record still gets a box to pick.
    record.size = {0, 0, 0};
    EXPECT_GT(createScrewMesh(record).geometry->triangleCount(), 0u);
    record.size = {NAN, 0.02, 0.1};
    // Back to a known layout, so that the NaN width and length pass through the placing and
    // building of screws and not just the box. The check itself reads the geometry of the box.
    screw.layout = "layout4";
    screw.screwLength = NAN;
    EXPECT_TRUE(test::allFinite(createScrewMesh(record).geometry));
}

TEST(ScrewGeometry, WrongRecordTypeThrows) {
    try {
        createScrewMesh(createBoardRecord());
        // Reached only when nothing was thrown. The message is compared word for word, so a change
        // of its text in the builder has to be made here as well.
        FAIL();
    } catch (const std::invalid_argument& e) {
        EXPECT_STREQ(e.what(), "createScrewMesh: obj.type must be \"screw\"");
    }
}

}  // namespace
}  // namespace tevro
