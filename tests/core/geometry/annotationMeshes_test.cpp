/*
 * Builds annotation objects (dimensions, protractors, comments, pictures, text boards) from
 * records and checks the scene trees that come out. Small factories make a record, a mesh builder
 * turns it into a tree, and the helpers find parts in that tree by role. The line tests work one
 * level lower, on raw point lists and on lines rescaled in place. Several checks read positions by
 * index or children by place, so the order in which a builder adds vertices and children matters
 * here.
 */
#include "core/geometry/annotationLines.h"
#include "core/geometry/annotationMeshes.h"
#include "core/geometry/meshFactory.h"
#include "core/geometry/pictureData.h"
#include "core/geometry/sdfText.h"
#include "core/model/ProtractorModel.h"
#include "core/model/ScrewModel.h"
#include "core/records/poseMath.h"
#include "core/records/recordFactories.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace tevro {
namespace {

// Searches depth first and tests an object before its children, so the first match in tree order
// wins. It walks children but not overlayChildren. The result points into the caller's tree: the
// tree must outlive it, and adding or removing children can leave it dangling.
const SceneObject* findPart(const SceneObject& o, const std::function<bool(const SceneObject&)>& f) {
    if (f(o)) {
        return &o;
    }
    for (const SceneObject& c : o.children) {
        if (const SceneObject* hit = findPart(c, f)) {
            return hit;
        }
    }
    return nullptr;
}

// Covers the whole tree and can return the root itself, as for "isDimension"; null means no object
// reached by the search has the role.
const SceneObject* withRole(const SceneObject& o, const char* role) {
    return findPart(o, [role](const SceneObject& c) { return c.tags.hasRole(role); });
}

// Looks one level down only, unlike withRole, so nested objects with the same role do not raise
// the counts the tests expect.
std::vector<const SceneObject*> childrenWithRole(const SceneObject& o, const char* role) {
    std::vector<const SceneObject*> out;
    for (const SceneObject& c : o.children) {
        if (c.tags.hasRole(role)) {
            out.push_back(&c);
        }
    }
    return out;
}

// The z of every point of a line set along one x, as pairs.
std::vector<std::pair<double, double>> zPieces(const std::vector<Vec3>& points) {
    std::vector<std::pair<double, double>> out;
    // Two points make one piece, hence the step of two; an odd last point would be left out.
    for (std::size_t i = 0; i + 1 < points.size(); i += 2) {
        out.push_back({points[i].z, points[i + 1].z});
    }
    return out;
}

ObjectRecord dimension(double length, const std::string& valuePosition = "top") {
    ObjectRecord r = newObjectRecord(ObjectType::Dimension);
    r.id = "d1";
    r.size = {0.15, 0, length};
    r.as<DimensionRecord>().valuePosition = valuePosition;
    return r;
}

// The angle is in degrees and is passed on unclamped, so tests can hand in 0 or 400. The size of
// 0.3 gives the radius of 0.15 used for the text position.
ObjectRecord protractor(double angle) {
    ObjectRecord r = newObjectRecord(ObjectType::Protractor);
    r.size = {0.3, 0, 0.3};
    r.as<ProtractorRecord>().angle = angle;
    return r;
}

// --- Chains and rescale ---

struct ChainCase {
    const char* name;
    // Read in pairs, one pair per segment: four points are two segments, joined when the second
    // starts where the first ends.
    std::vector<Vec3> points;
    std::vector<std::pair<double, double>> pieces;
};

TEST(AnnotationLines, ChainPatternPhase) {
    const std::vector<ChainCase> cases = {
        {"one segment: dash 16, gap 4, dot 2, gap 4, dash",
         {{0, 0, 0}, {0, 0, 30}},
         {{0, 16}, {20, 22}, {26, 30}}},
        {"a joined segment carries the phase on",
         {{0, 0, 0}, {0, 0, 10}, {0, 0, 10}, {0, 0, 30}},
         {{0, 10}, {10, 16}, {20, 22}, {26, 30}}},
        {"a detached segment starts at the first dash",
         {{0, 0, 0}, {0, 0, 10}, {0, 0, 50}, {0, 0, 70}},
         {{0, 10}, {50, 66}}},
        {"a segment of no length is skipped without breaking the phase",
         {{0, 0, 0}, {0, 0, 10}, {0, 0, 10}, {0, 0, 10}, {0, 0, 10}, {0, 0, 20}},
         {{0, 10}, {10, 16}}},
    };
    for (const ChainCase& c : cases) {
        // A pixel size of 1 makes pattern lengths equal to z distances. In the joined case the
        // first segment uses 10 of the dash's 16, so the second begins with the remaining 6 (10 to
        // 16), then gap, dot from 20 to 22, gap, and a dash cut off at 30.
        const auto pieces = zPieces(buildChainSegments(c.points, 1));
        ASSERT_EQ(pieces.size(), c.pieces.size()) << c.name;
        for (std::size_t i = 0; i < pieces.size(); ++i) {
            EXPECT_NEAR(pieces[i].first, c.pieces[i].first, 1e-9) << c.name << " piece " << i;
            EXPECT_NEAR(pieces[i].second, c.pieces[i].second, 1e-9) << c.name << " piece " << i;
        }
    }
}

TEST(AnnotationLines, ChainRebuiltAtTwiceThePixelSizeKeptAt1_4) {
    const double unit = 0.001;
    struct Case {
        double factor;
        bool rebuilt;
    };
    // The limit is tested from both sides: doubling and halving rebuild the chain, while a change
    // by 1.4 up or down leaves the vertices as they were.
    for (const Case c : {Case{2, true}, Case{1.4, false}, Case{1 / 1.4, false}, Case{0.5, true}}) {
        SceneObject root;
        root.children.push_back(
            buildAnnotationLine({{0, 0, 0}, {0, 0, 0.5}}, {0, 0, 0}, 1.5, LINE_CHAIN, unit));
        // A copy, because the rescale works on the line inside root and would otherwise change the
        // value it is compared with.
        const std::vector<float> before = root.children[0].geometry->positions;
        applyDimensionLinePatternScale(root, unit * c.factor);
        const SceneObject& line = root.children[0];
        EXPECT_EQ(line.geometry->positions != before, c.rebuilt) << c.factor;
        // The tag keeps the pixel size of the last build, not of the last call: after a request
        // for 0.0014 it still reads 0.001.
        EXPECT_DOUBLE_EQ(*line.tags.chainBuiltPixelSize, c.rebuilt ? unit * c.factor : unit);
    }
}

TEST(AnnotationLines, DashesFollowThePixelSize) {
    SceneObject root;
    root.children.push_back(buildAnnotationLine({{0, 0, 0}, {0, 0, 1}}, {}, 2, LINE_DASHED));
    const SceneMaterial& m = root.children[0].materials[0];
    EXPECT_TRUE(m.dashed);
    EXPECT_DOUBLE_EQ(m.dashSize, 7 * DIMENSION_PATTERN_UNIT);
    applyDimensionLinePatternScale(root, 0.002);
    // Dash and gap are 7 and 4 pixels, so a pixel size of 0.002 gives 0.014 and 0.008. Unlike the
    // chain, the dashes change through the material.
    EXPECT_DOUBLE_EQ(root.children[0].materials[0].dashSize, 0.014);
    EXPECT_DOUBLE_EQ(root.children[0].materials[0].gapSize, 0.008);
    applyDimensionLinePatternScale(root, 0);  // no pixel size: nothing changes
    EXPECT_DOUBLE_EQ(root.children[0].materials[0].dashSize, 0.014);
}

// --- Dimensions ---

TEST(DimensionMesh, CentredValueLeavesAGap) {
    struct Case {
        double length;
        double gap;
    };
    for (const Case c : {Case{0.1, 0.015}, Case{0.5, 0.03}}) {
        const SceneObject mesh = createDimensionMesh(dimension(c.length, "topCenter"));
        // The children: click target, plane, aux lines, the dimension line, ...
        const MeshData& line = mesh.children[3].geometry;
        // Four vertices are two separate segments, one on each side of the value.
        ASSERT_EQ(line.vertexCount(), 4u) << c.length;
        // Positions are packed x, y, z, so 5 and 8 are the z of the second and third vertex, the
        // two ends that face the gap. The gap is 0.015 on the short dimension and 0.03 on the
        // longer one.
        EXPECT_NEAR(line.positions[5] - line.positions[8], c.gap, 1e-6) << c.length;
    }
}

TEST(DimensionMesh, PartsRolesAndText) {
    const SceneObject mesh = createDimensionMesh(dimension(0.3));
    EXPECT_TRUE(mesh.tags.hasRole("isDimension"));
    EXPECT_EQ(mesh.tags.objectId, "d1");
    EXPECT_FALSE(mesh.pickable);
    for (const SceneObject& child : mesh.children) {
        EXPECT_TRUE(child.tags.hasRole("isDimensionPart"));
    }
    const SceneObject* plane = withRole(mesh, "dimensionSelectionPlane");
    ASSERT_NE(plane, nullptr);
    EXPECT_FALSE(plane->visible);
    EXPECT_EQ(plane->renderOrder, 1);
    EXPECT_EQ(childrenWithRole(mesh, "dimensionArrowGroups").size(), 2u);

    const SceneObject* group = withRole(mesh, "dimensionTextGroup");
    ASSERT_NE(group, nullptr);
    // Half the width of 0.15 is 0.075; the line lies 0.005 inside that edge and the text sits 6
    // pattern units beyond the line.
    EXPECT_NEAR(group->position.x, 0.075 - 0.005 + 6 * DIMENSION_PATTERN_UNIT, 1e-12);
    EXPECT_NEAR(group->position.z, 0, 1e-12);
    const SceneObject* text = withRole(mesh, "isDimensionText");
    ASSERT_NE(text, nullptr);
    ASSERT_TRUE(text->text);
    // The length of 0.3 is in metres and the label in millimetres.
    EXPECT_EQ(text->text->text, "300");
    EXPECT_DOUBLE_EQ(text->text->options.fontSize, 0.024);
}

TEST(DimensionMesh, OrdinateHasOneArrowAndItsTextAtTheFarEnd) {
    ObjectRecord r = dimension(0.2);
    r.as<DimensionRecord>().ordinateGroupId = "g";
    r.as<DimensionRecord>().ordinateTextLevel = 2;
    const SceneObject mesh = createDimensionMesh(r);
    const auto arrows = childrenWithRole(mesh, "dimensionArrowGroups");
    ASSERT_EQ(arrows.size(), 1u);
    // Half of the length 0.2: the single arrow and the text share the end at +z.
    EXPECT_DOUBLE_EQ(arrows[0]->position.z, 0.1);
    const SceneObject* group = withRole(mesh, "dimensionTextGroup");
    EXPECT_DOUBLE_EQ(group->position.z, 0.1);
    // Level 2 at 24 * 0.001 per text height and a factor of 0.35 gives 0.0168, so the offset grows
    // in step with the level.
    EXPECT_NEAR(*group->tags.textLevelOffset, 2 * 24 * 0.001 * 0.35, 1e-12);

    // The same record is reused, so the origin case still has its group and text level; only the
    // flag differs.
    r.as<DimensionRecord>().ordinateIsOrigin = true;
    const SceneObject origin = createDimensionMesh(r);
    EXPECT_EQ(childrenWithRole(origin, "dimensionOriginMarkerGroups").size(), 2u);
    const SceneObject* zero = withRole(origin, "isOrdinateZeroLabel");
    ASSERT_NE(zero, nullptr);
    EXPECT_EQ(zero->children[0].text->text, "0");
}

TEST(DimensionMesh, ArrowsSwitchInAndOutWithTheLengthOnScreen) {
    struct Case {
        const char* arrowType;
        double pixelsLong;
        const char* shown;
    };
    const Case cases[] = {
        {"inside", 40, "outside"},
        {"inside", 60, "inside"},
        {"outside", 60, "outside"},
    };
    const double length = 0.3;
    for (const Case& c : cases) {
        ObjectRecord r = dimension(length);
        r.as<DimensionRecord>().arrowType = c.arrowType;
        SceneObject mesh = createDimensionMesh(r);
        // The third argument is the size of one pixel: 0.3 / 40 = 0.0075 makes the dimension 40
        // pixels long on screen.
        applyDimensionArrowVariant(mesh, length, length / c.pixelsLong);
        for (const SceneObject* arrows : childrenWithRole(mesh, "dimensionArrowGroups")) {
            for (const SceneObject& shape : arrows->children) {
                // Both variants stay in the tree and only visibility switches, so each shape must
                // be shown exactly when its tag names the expected variant.
                EXPECT_EQ(shape.visible, *shape.tags.arrowVariant == c.shown)
                    << c.arrowType << " " << c.pixelsLong;
            }
        }
    }
    ObjectRecord none = dimension(length);
    none.as<DimensionRecord>().arrowType = "none";
    EXPECT_TRUE(childrenWithRole(createDimensionMesh(none), "dimensionArrowGroups").empty());
}

// --- Protractors ---

TEST(ProtractorMesh, AngleClampsLabelsAndTicks) {
    struct Case {
        double angle;
        const char* label;
        std::size_t arcPoints;
        std::size_t ticks;
    };
    // The angle is clamped to 0.1 to 359.9 before anything is built from it. Arc points come every
    // 2 degrees plus the exact end: 61 gives 0, 2, ... 60 and 61, which is 32, while 60 ends on a
    // step and gives 31. Ticks come every degree from 0, so 45.25 has 46, and their number stops
    // at 181 for the widest angle.
    const Case cases[] = {
        {0, "0.1\u00B0", 2, 1},
        {400, "359.9\u00B0", 181, 181},
        {61, "61\u00B0", 32, 62},
        {60, "60\u00B0", 31, 61},
        {45.25, "45.3\u00B0", 24, 46},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(protractorArcAngles(c.angle).size(), c.arcPoints) << c.angle;
        const SceneObject mesh = createProtractorMesh(protractor(c.angle));
        const SceneObject* text = withRole(mesh, "isProtractorText");
        ASSERT_NE(text, nullptr);
        EXPECT_EQ(text->text->text, c.label);
        const SceneObject* decor = withRole(mesh, "protractorSelectionDecor");
        ASSERT_NE(decor, nullptr);
        EXPECT_FALSE(decor->visible);
        // Each tick is a line of two vertices, hence twice the tick count.
        EXPECT_EQ(decor->children[2].geometry->vertexCount(), 2 * c.ticks) << c.angle;
    }
    const std::vector<double> arc61 = protractorArcAngles(61);
    EXPECT_DOUBLE_EQ(arc61[30], 60);
    EXPECT_DOUBLE_EQ(arc61[31], 61);
}

TEST(ProtractorMesh, TextSitsOnTheBisectorOutsideTheArc) {
    const SceneObject mesh = createProtractorMesh(protractor(90));
    const SceneObject* group = withRole(mesh, "protractorTextGroup");
    ASSERT_NE(group, nullptr);
    // The radius 0.15 plus 14 pattern units. For 90 degrees the bisector is at 45, so x and z of
    // the group come out equal.
    const double n = 0.15 + 14 * DIMENSION_PATTERN_UNIT;
    EXPECT_NEAR(group->position.x, n * std::cos(M_PI / 4), 1e-12);
    EXPECT_NEAR(group->position.z, n * std::sin(M_PI / 4), 1e-12);
    EXPECT_NEAR(*group->tags.protractorMidAngle, M_PI / 4, 1e-12);
    EXPECT_EQ(childrenWithRole(mesh, "protractorArrowGroups").size(), 2u);
}

TEST(ProtractorMesh, WrongTypeThrows) {
    try {
        createProtractorMesh(dimension(0.1));
        // Reached only if nothing was thrown; FAIL then records the failure and leaves the test.
        FAIL();
    } catch (const std::invalid_argument& e) {
        EXPECT_STREQ(e.what(), "createProtractorMesh called with non-protractor plain");
    }
}

TEST(ProtractorMesh, SelectionTintsTheDecorLinesAndRestoresThem) {
    ObjectRecord r = protractor(60);
    r.color = {0.2, 0.4, 0.6};
    ProtractorModel model(r);
    SceneObject mesh = model.createMesh();
    model.applySelectionVisual(mesh, true);
    // Taken once and read after both calls, which works because the selection visual changes the
    // tree in place instead of rebuilding it.
    const SceneObject* decor = withRole(mesh, "protractorSelectionDecor");
    EXPECT_TRUE(decor->visible);
    EXPECT_EQ(decor->children[1].materials[0].color, colorFromHex(0xFF2020));
    model.applySelectionVisual(mesh, false);
    // The tint replaces the line's own colour, so deselecting has to bring back the colour of the
    // record, not a default.
    EXPECT_EQ(decor->children[1].materials[0].color, r.color);
}

// --- Comments, pictures, text boards ---

TEST(CommentMesh, ContainerOverlayAndPlaceholderRects) {
    ObjectRecord r = newObjectRecord(ObjectType::Comment);
    r.id = "c1";
    r.position = {0, 1, 0};
    r.as<CommentRecord>().text = "note";
    r.as<CommentRecord>().arrowPoint = {1, 0, 0};
    SceneObject mesh = createCommentMesh(r);
    EXPECT_TRUE(mesh.tags.hasRole("isComment"));
    EXPECT_EQ(mesh.position, r.position);
    EXPECT_FALSE(mesh.castShadow);
    ASSERT_EQ(mesh.overlayChildren.size(), 4u);
    // Overlays are kept apart from the normal children, so each one carries the id of the comment
    // it belongs to.
    for (const SceneObject& overlay : mesh.overlayChildren) {
        EXPECT_EQ(overlay.tags.commentContainerId, "c1");
    }
    const SceneObject* pick = withRole(mesh, "isCommentTextPick");
    ASSERT_NE(pick, nullptr);
    // Entries 0 and 3 are the x of the first two vertices, so this is the placeholder's width
    // until the text has been measured.
    EXPECT_NEAR(pick->geometry->positions[3] - pick->geometry->positions[0], 0.01, 1e-7);
    // The text is not laid out in a test without the text engine.
    EXPECT_FALSE(fitCommentTextRects(mesh));
}

TEST(PanelGeometry, QuarterTurnsOfTheContent) {
    const auto uvs = [](int rotation) { return buildPanelGeometry(0.2, 0.1, rotation).uvs; };
    // The comparison is exact, so equal turns must be reduced to the same quarter before the
    // coordinates are made: -90 and 270 are one case, as are 360, -360 and 0.
    EXPECT_EQ(uvs(-90), uvs(270));
    EXPECT_EQ(uvs(360), uvs(0));
    EXPECT_EQ(uvs(-360), uvs(0));
    EXPECT_NE(uvs(90), uvs(0));
    const std::vector<float> turned = uvs(90);  // (u, v) -> (1 - v, u)
    // The unturned corners run (0, 0), (1, 0), (1, 1), (0, 1). The second, with u = 1 and v = 0,
    // becomes (1, 1).
    EXPECT_EQ(turned, (std::vector<float>{1, 0, 1, 1, 0, 1, 0, 0}));
    const MeshData quad = buildPanelGeometry(0.2, 0.1);
    // The panel is centred on its origin, so the first corner lies at half the width and half the
    // depth.
    EXPECT_FLOAT_EQ(quad.positions[0], -0.1f);
    EXPECT_FLOAT_EQ(quad.positions[2], 0.05f);
}

TEST(PictureMesh, StoredBytesOrPlaceholderAndFrame) {
    ObjectRecord r = newObjectRecord(ObjectType::Picture);
    r.size = {0.2, 0, 0.1};
    const SceneObject empty = createPictureMesh(r);
    ASSERT_TRUE(empty.materials[0].map);
    EXPECT_EQ(empty.materials[0].map->path, PICTURE_PLACEHOLDER_PATH);
    EXPECT_FALSE(empty.castShadow);
    EXPECT_EQ(empty.tags.baseEmissive, (ColorRgb{1, 1, 1}));

    const std::vector<std::uint8_t> png = {0x89, 'P', 'N', 'G', 13, 10, 26, 10, 0, 0, 0, 13, 'I', 'H',
                                          'D',  'R', 0,   0,   0,  1,  0,  0, 0, 1, 8, 6};
    auto encoded = encodeImageBytes(png, "image/png");
    const auto* ok = std::get_if<EncodedImage>(&encoded);
    ASSERT_NE(ok, nullptr);
    r.as<PictureRecord>().imageBase64 = ok->imageBase64;
    r.as<PictureRecord>().imageMimeType = "image/png";
    const SceneObject stored = createPictureMesh(r);
    ASSERT_TRUE(stored.materials[0].map);
    ASSERT_NE(stored.materials[0].map->source, nullptr);
    // The bytes must come back from base64 unchanged; the picture is kept encoded in the
    // material's map.
    EXPECT_EQ(stored.materials[0].map->source->encoded, png);
    EXPECT_TRUE(stored.materials[0].map->clampToEdge);
    // Text that cannot be decoded gives no map at all, unlike an empty record, which gets the
    // placeholder.
    r.as<PictureRecord>().imageBase64 = "not base64 at all!";
    EXPECT_FALSE(createPictureMesh(r).materials[0].map);  // blank, no failure

    SceneObject mesh = createPictureMesh(r);
    // The frame takes the size passed here, not the record's 0.2 by 0.1, so its corner moves to
    // half of 0.4 and half of 0.3.
    updatePictureSelectionFrame(mesh, 0.4, 0.3);
    const SceneObject* frame = withRole(mesh, "pictureSelectionFrame");
    ASSERT_NE(frame, nullptr);
    EXPECT_FALSE(frame->visible);
    EXPECT_FLOAT_EQ(frame->geometry->positions[0], -0.2f);
    EXPECT_FLOAT_EQ(frame->geometry->positions[2], 0.15f);
}

TEST(PictureMesh, PlaceholderFitsTheTurnedPanel) {
    // The panel is four times as wide as high, so a canvas 100 wide is 25 high. The 2:1 picture
    // fills that height at a width of 50, which leaves 25 free on each side and puts x at 25.
    const PictureCanvasFit wide = fitPictureIntoPanel(100, 50, 0.4, 0.1, 0);
    EXPECT_EQ(wide.canvasWidth, 100);
    EXPECT_EQ(wide.canvasHeight, 25);
    EXPECT_DOUBLE_EQ(wide.height, 25);
    EXPECT_DOUBLE_EQ(wide.x, 25);
    // A quarter turn swaps the sides of the panel as the picture sees them, so the canvas becomes
    // upright.
    const PictureCanvasFit turned = fitPictureIntoPanel(100, 50, 0.4, 0.1, 90);
    EXPECT_EQ(turned.canvasWidth, 25);
    EXPECT_EQ(turned.canvasHeight, 100);
}

TEST(TextBoardMesh, ItalicWrapFrameAndText) {
    ObjectRecord r = newObjectRecord(ObjectType::TextBoard);
    r.size = {0.4, 0, 0.2};
    auto& board = r.as<TextBoardRecord>();
    board.text = "棚";
    board.italic = true;
    board.frameVisible = false;
    board.backgroundColor = {1, 1, 1, 0.5};
    const SceneObject mesh = createTextBoardMesh(r);
    EXPECT_TRUE(mesh.materials[0].transparent);
    // The opacity is the alpha of the background colour, and an alpha below 1 also has to switch
    // the material to transparent.
    EXPECT_DOUBLE_EQ(mesh.materials[0].opacity, 0.5);
    const SceneObject* wrap = withRole(mesh, "textBoardItalicWrap");
    ASSERT_NE(wrap, nullptr);
    EXPECT_DOUBLE_EQ(wrap->position.y, 0.001);
    const SceneObject& text = wrap->children.at(0);
    EXPECT_TRUE(text.tags.hasRole("textBoardText"));
    // Italic is a shear of the upright text by an angle of 0.21 radians, applied to the text
    // inside the wrap, not to the wrap.
    EXPECT_NEAR(text.shearX, std::tan(0.21), 1e-12);
    EXPECT_DOUBLE_EQ(text.text->options.fontSize, 0.06 * 0.75);
    const SceneObject* frame = withRole(mesh, "textBoardFrame");
    ASSERT_NE(frame, nullptr);
    // A hidden frame is still built with its vertices, so showing it later needs only the visible
    // flag.
    EXPECT_FALSE(frame->visible);
    EXPECT_EQ(frame->geometry->vertexCount(), 8u);
}

TEST(ScrewMesh, LayoutDimensionsComeFromTheDimensionBuilder) {
    ObjectRecord r = createScrewRecord();
    r.as<ScrewRecord>().showDimension = true;
    ScrewModel model(r);
    const SceneObject mesh = model.createMesh();
    // The role is the one createDimensionMesh sets on its root, so finding it shows that the
    // screw's dimensions went through that builder.
    EXPECT_NE(withRole(mesh, "isDimension"), nullptr);
}

}  // namespace
}  // namespace tevro
