// Factories: defaults per type in both languages, overrides, the orientation and
// pose rules, and copying a standard onto a record.
#include "core/records/recordFactories.h"
#include "core/records/ModelEnvironment.h"
#include "core/records/writeObjectRecord.h"

#include <gtest/gtest.h>

namespace tevro {
namespace {

// Switches the interface language for one test.
class LanguageScope {
  public:
    // The callback keeps its own copy of the text, since it is called long after the constructor
    // argument is gone.
    explicit LanguageScope(std::string language) {
        setModelEnvironment({[language] { return language; }, nullptr, nullptr, {}, {}});
    }
    // This installs an empty environment and does not bring back the one before, so two scopes
    // must follow each other and not nest.
    ~LanguageScope() { setModelEnvironment({}); }
};

// Components are compared one by one with a tiny tolerance for rounding in computed rotations. A
// quaternion and its negative are the same rotation but do not match here, so the sign is checked
// too.
void expectQuat(const Quat& actual, const Quat& expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-15);
    EXPECT_NEAR(actual.y, expected.y, 1e-15);
    EXPECT_NEAR(actual.z, expected.z, 1e-15);
    EXPECT_NEAR(actual.w, expected.w, 1e-15);
}

// The factory is held as a plain function pointer, so the lambdas in the table cannot capture
// anything. It is stored rather than its result because the record has to be made again under each
// language.
struct DefaultsCase {
    ObjectRecord (*make)();
    const char* ja;
    const char* en;
    Vec3 size;
    ColorRgb color;
    int textureId;
};

TEST(RecordFactories, DefaultNamesSizesColoursAndTextures) {
    // The expected sizes and colours are compared exactly, without tolerance, and colour channels
    // run from 0 to 1, which is why the printer part's colour is given as fractions of 255. In the
    // picture row the ratio 1.5 passed in agrees with the size as z over x, 0.3 / 0.2.
    const DefaultsCase cases[] = {
        {[] { return createLumberRecord(); },
         "角材",
         "Lumber",
         {0.089, 0.089, 1.82},
         {0.85, 0.4, 0.1},
         2},
        {[] { return createBoardRecord(); },
         "板材",
         "Board",
         {0.3, 0.012, 1.82},
         {0.85, 0.4, 0.1},
         2},
        {[] { return createCylinderRecord(); },
         "円柱",
         "Cylinder",
         {0.09, 0.09, 0.3},
         {0.85, 0.4, 0.1},
         2},
        {[] { return createRoundBoardRecord(); },
         "丸棒",
         "Round Bar",
         {0.03, 0.03, 0.9},
         {0.85, 0.4, 0.1},
         2},
        {[] { return createTubeRecord(); },
         "丸パイプ",
         "Round Pipe",
         {0.0486, 0.0486, 1},
         {0.4, 0.4, 0.4},
         0},
        {[] { return createWaveBoardRecord(); },
         "波板",
         "Corrugated Sheet",
         {0.655, 0.02, 1.82},
         {0.5, 0.5, 0.5},
         0},
        {[] { return createWireMeshRecord(); },
         "金網",
         "Wire Mesh",
         {0.45, 0.001, 1},
         {0.745, 0.745, 0.745},
         0},
        {[] { return createSteelProfileRecord(); },
         "型鋼",
         "Steel Profile",
         {0.03, 0.03, 1},
         {0.1, 0.1, 0.2},
         0},
        {[] { return createScrewRecord(); },
         "ビス",
         "Screw",
         {0.1, 0.0005, 0.1},
         {0.75, 0.75, 0.75},
         0},
        {[] { return createBooleanRecord({}, {}, {}); },
         "加工材",
         "Processed Material",
         {0.1, 0.1, 0.1},
         {0.5, 0.5, 0.5},
         0},
        {[] { return createExtrudeRecord(); },
         "3Dプリンタパーツ",
         "3D Printer Part",
         {0.02, 0.02, 0.04},
         {128.0 / 255, 222.0 / 255, 234.0 / 255},
         0},
        {[] {
             // The ends are 1 apart and that distance becomes size.z; size.x is the default 0.15.
             return createDimensionRecord({0, 0, 0}, {0, 0, 1});
         },
         "寸法線",
         "Dimension",
         {0.15, 0, 1},
         {0.2, 0.2, 0.2},
         0},
        {[] { return createProtractorRecord(); },
         "分度器",
         "Protractor",
         {0.3, 0, 0.3},
         {0.2, 0.2, 0.2},
         0},
        {[] { return createPictureRecord("", "image/png", 1.5); },
         "画像",
         "Picture",
         {0.2, 0, 0.3},
         {1, 1, 1},
         0},
        {[] { return createTextBoardRecord(); },
         "テキストボード",
         "Text Board",
         {0.3, 0, 0.15},
         {0, 0, 0},
         0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.en);
        {
            // This scope lives in its own block so that it is destroyed before the English one
            // below is made; otherwise its destructor would wipe the English setting.
            LanguageScope ja("ja");
            const ObjectRecord r = c.make();
            EXPECT_EQ(r.name, c.ja);
            EXPECT_EQ(r.size, c.size);
            EXPECT_EQ(r.color, c.color);
            EXPECT_EQ(r.textureId, c.textureId);
            EXPECT_TRUE(r.visible);
            EXPECT_FALSE(r.locked);
            EXPECT_EQ(r.groupId, 0);
            EXPECT_EQ(r.layerId, 0);
            // These three are optional and must be unset on a new record, not zero or empty.
            EXPECT_FALSE(r.defaultPaintId);
            EXPECT_FALSE(r.displayId);
            EXPECT_FALSE(r.partName);
            // An id has the text form of a UUID: 36 characters, where index 14 (after 8 digits, a
            // hyphen, 4 digits and a hyphen) holds the version digit, 4 for a random one.
            EXPECT_EQ(r.id.size(), 36u);
            EXPECT_EQ(r.id[14], '4');
        }
        LanguageScope en("en-US");
        EXPECT_EQ(c.make().name, c.en);
    }
    // Ids are made per call, so two records with otherwise equal defaults still differ.
    EXPECT_NE(createLumberRecord().id, createLumberRecord().id);
}

TEST(RecordFactories, TypeDefaults) {
    // The fields are copied out because the record is a temporary; a reference taken from it would
    // dangle after this statement. Further down, where the record has a name of its own,
    // references are used.
    const auto screw = createScrewRecord().as<ScrewRecord>();
    EXPECT_EQ(screw.diameterIndex, 6);
    EXPECT_EQ(screw.screwLength, 0.025);
    EXPECT_EQ(screw.layout, "layout1");
    EXPECT_EQ(screw.orientation, "horizontal");
    EXPECT_EQ(screw.screwType, "screw");
    EXPECT_TRUE(screw.showDimension);
    EXPECT_EQ(screw.screwColor, "#c0c0c0");
    EXPECT_EQ(screw.lineColor, "#333333");
    EXPECT_EQ(screw.screwPosition, 0.0);

    const auto tube = createTubeRecord().as<TubeRecord>();
    EXPECT_EQ(tube.thickness, 0.0018);
    EXPECT_EQ(tube.subType, "steel");
    const auto wave = createWaveBoardRecord().as<WaveBoardRecord>();
    EXPECT_EQ(wave.thickness, 0.00027);
    EXPECT_EQ(wave.subType, "sineSmall");
    EXPECT_EQ(createWireMeshRecord().as<WireMeshRecord>().subType, "hex");
    const auto steel = createSteelProfileRecord().as<SteelProfileRecord>();
    EXPECT_EQ(steel.shape, "lAngle");
    EXPECT_EQ(steel.material, "steel");
    EXPECT_EQ(steel.thickness, 0.003);

    // The one text argument fills both the record's name and the comment's text, and the one point
    // serves as both position and arrow point, so a new comment's arrow starts with no length.
    const ObjectRecord comment = createCommentRecord("Glue", {1, 2, 3});
    EXPECT_EQ(comment.name, "Glue");
    EXPECT_EQ(comment.position, (Vec3{1, 2, 3}));
    EXPECT_EQ(comment.size, (Vec3{0, 0, 0}));
    EXPECT_EQ(comment.color, (ColorRgb{0.1, 0.1, 0.1}));
    const auto& c = comment.as<CommentRecord>();
    EXPECT_EQ(c.text, "Glue");
    EXPECT_EQ(c.arrowPoint, (Vec3{1, 2, 3}));
    EXPECT_EQ(c.fontSize, 28);
    // The fourth channel is alpha: a comment starts with a fully transparent background, while the
    // text board below starts with an opaque one.
    EXPECT_EQ(c.backgroundColor, (ColorRgba{1, 1, 1, 0}));

    const ObjectRecord picture = createPictureRecord("eJw=", "image/jpeg", 0.75);
    EXPECT_EQ(picture.position, (Vec3{0, 0.15, 0}));
    const auto& p = picture.as<PictureRecord>();
    EXPECT_EQ(p.imageBase64, "eJw=");
    EXPECT_EQ(p.imageMimeType, "image/jpeg");
    EXPECT_EQ(p.aspectRatio, 0.75);
    EXPECT_TRUE(p.aspectRatioFixed);
    EXPECT_EQ(p.dispPattern, 1);

    // The placeholder text depends on the language just as names do, so the language has to be
    // fixed before the board is made. The checks above do not touch language-dependent values.
    LanguageScope en("en");
    const ObjectRecord board = createTextBoardRecord();
    EXPECT_EQ(board.position, (Vec3{0, 0.15, 0}));
    const auto& t = board.as<TextBoardRecord>();
    EXPECT_EQ(t.text, "Text");
    EXPECT_EQ(t.fontSize, 60);
    EXPECT_EQ(t.fontFamily, "Meiryo UI");
    EXPECT_EQ(t.backgroundColor, (ColorRgba{1, 1, 1, 1}));
    EXPECT_TRUE(t.frameVisible);
    EXPECT_EQ(createTextBoardRecord("Shelf").as<TextBoardRecord>().text, "Shelf");
}

// Overrides are taken member by member: the text given for groupId is dropped and the default 0
// stays, while the good values beside it still apply. A member that a board does not use, such as
// auxWidth, does not make the call fail.
TEST(RecordFactories, OverridesReplaceDefaultsAndBadOnesAreDropped) {
    const ObjectRecord r = createBoardRecord({{"name", "Shelf"},
                                              {"size", {{"x", 0.4}, {"y", 0.018}, {"z", 0.9}}},
                                              {"layerId", 3},
                                              {"groupId", "not a number"},
                                              {"auxWidth", 2}});
    EXPECT_EQ(r.name, "Shelf");
    EXPECT_EQ(r.size, (Vec3{0.4, 0.018, 0.9}));
    EXPECT_EQ(r.layerId, 3);
    EXPECT_EQ(r.groupId, 0);
    EXPECT_EQ(r.type(), ObjectType::Board);
    // The type is not an override.
    EXPECT_EQ(createBoardRecord({{"type", "tube"}}).type(), ObjectType::Board);
}

// The rotation follows from the proportions in size. A diameter of 0.3 with a length of 0.018 is a
// disc and gets the lying rotation; a diameter of 0.03 with a length of 0.9 is a bar and keeps the
// identity, as does the default size.
TEST(RecordFactories, RoundBoardLiesFlatWhenItIsADisc) {
    expectQuat(
        createRoundBoardRecord({{"size", {{"x", 0.3}, {"y", 0.3}, {"z", 0.018}}}}).quaternion,
        LYING_QUATERNION);
    expectQuat(
        createRoundBoardRecord({{"size", {{"x", 0.03}, {"y", 0.03}, {"z", 0.9}}}}).quaternion,
        IDENTITY_QUATERNION);
    expectQuat(createRoundBoardRecord().quaternion, IDENTITY_QUATERNION);
    // The size is that of a disc again, yet a rotation given by the caller wins over the rule. The
    // value is of unit length (0.36 + 0.64 = 1), so normalising it would not alter it.
    const Quat own{0, 0, 0.6, 0.8};
    expectQuat(createRoundBoardRecord({{"size", {{"x", 0.3}, {"y", 0.3}, {"z", 0.018}}},
                                       {"quaternion", jsonQuat(own)}})
                   .quaternion,
               own);
}

// The pose is derived from the two ends: size.z is their distance, position their midpoint, and
// the rotation turns the +z axis towards the end point.
TEST(RecordFactories, DimensionPoseFromItsEnds) {
    struct Case {
        Vec3 start, end;
        Quat quaternion;
        Vec3 size;
        Vec3 position;
    };
    // The first two rows are the special cases. Equal ends give no direction, so the length is 0
    // and the rotation stays the identity. An end straight along -z is opposite to the reference
    // axis, where no single turning axis follows from the directions, and a half turn about x is
    // expected. The last row is a quarter turn about y, with its midpoint at 0.5.
    const Case cases[] = {
        {{1, 1, 1}, {1, 1, 1}, IDENTITY_QUATERNION, {0.15, 0, 0}, {1, 1, 1}},
        {{0, 0, 0}, {0, 0, -1}, {1, 0, 0, 0}, {0.15, 0, 1}, {0, 0, -0.5}},
        {{0, 0, 0}, {0, 0, 2}, IDENTITY_QUATERNION, {0.15, 0, 2}, {0, 0, 1}},
        {{0, 0, 0},
         {1, 0, 0},
         {0, 0.7071067811865475, 0, 0.7071067811865476},
         {0.15, 0, 1},
         {0.5, 0, 0}},
    };
    for (const auto& c : cases) {
        const ObjectRecord r = createDimensionRecord(c.start, c.end);
        expectQuat(r.quaternion, c.quaternion);
        EXPECT_EQ(r.size, c.size);
        EXPECT_EQ(r.position, c.position);
        // auxWidth is an input of the factory only: it ends up in size.x and must not be written
        // as a member of its own.
        EXPECT_EQ(writeObjectRecord(r).count("auxWidth"), 0u);
    }
    const ObjectRecord wide = createDimensionRecord({0, 0, 0}, {0, 0, 1}, {{"auxWidth", 0.3}});
    // The given width replaces the default 0.15; the length still comes from the ends.
    EXPECT_EQ(wide.size, (Vec3{0.3, 0, 1}));
    const auto& d = wide.as<DimensionRecord>();
    EXPECT_EQ(d.lineWidth, 1.5);
    EXPECT_EQ(d.arrowType, "inside");
    EXPECT_EQ(d.valuePosition, "top");
    EXPECT_EQ(d.fontSize, 24);
}

// A panel, like the text and freeform shapes below, keeps the identity, while square, which is the
// default, and pipe are laid down. The shape comes from the overrides, so the rotation has to be
// chosen after those are read.
TEST(RecordFactories, ExtrudeShapeChoosesTheRotation) {
    const ObjectRecord panel = createExtrudeRecord({{"extrudeShape", "panel"}});
    EXPECT_EQ(panel.as<ExtrudeRecord>().extrudeShape, "panel");
    expectQuat(panel.quaternion, IDENTITY_QUATERNION);
    const ObjectRecord pillar = createExtrudeRecord();
    EXPECT_EQ(pillar.as<ExtrudeRecord>().extrudeShape, "square");
    expectQuat(pillar.quaternion, LYING_QUATERNION);
    for (const char* shape : {"text", "freeform"}) {
        expectQuat(extrudeShapeQuaternion(shape), IDENTITY_QUATERNION);
    }
    expectQuat(extrudeShapeQuaternion("pipe"), LYING_QUATERNION);
}

// Without a name override the name is the last part of the model path, with a .dmesh ending
// removed in upper or lower case. Another ending stays, as in imported.glb, and a given name beats
// both.
TEST(RecordFactories, PolygonAndBooleanNames) {
    EXPECT_EQ(createPolygonRecord("Brick/Brick (Common).dmesh", {}, {}).name, "Brick (Common)");
    EXPECT_EQ(createPolygonRecord("a/b/Chair.DMESH", {}, {}).name, "Chair");
    EXPECT_EQ(createPolygonRecord("imported.glb", {}, {}).name, "imported.glb");
    EXPECT_EQ(createPolygonRecord("x.dmesh", {}, {}, {{"name", "Mine"}}).name, "Mine");

    // A processed solid takes its name and colour from its source material. With an empty list, as
    // in the defaults table above, it falls back to the translated default name and mid grey.
    SourceMaterial cedar;
    cedar.commentText = "Cedar";
    cedar.color = {0.9, 0.6, 0.3};
    const ObjectRecord solid = createBooleanRecord({}, {}, {cedar});
    EXPECT_EQ(solid.name, "Cedar");
    EXPECT_EQ(solid.color, cedar.color);
}

// Shape, hole and outline are left unset here, so each test adds just the one it is about and the
// others show what an absent value does to the record.
Standard extrudeStandard() {
    Standard s;
    s.targetType = "extrude";
    s.id = "std-1";
    s.name = "Pipe 20";
    s.size = {0.02, 0.02, 0.1};
    return s;
}

// The 0.03 hole does not fit into the standard's 0.02 width, so x and y grow to 0.032, the hole
// plus 0.002, and the length 0.1 is untouched. The grown sides are a floating-point sum, hence the
// comparison that allows for rounding.
TEST(ApplyStandard, HoledShapesGrowAroundTheirHole) {
    Standard pipe = extrudeStandard();
    pipe.extrudeShape = "pipe";
    pipe.extrudeHoleDiameter = 0.03;
    const ObjectRecord r = applyStandardToObject(createExtrudeRecord(), pipe, "set-a");
    EXPECT_EQ(r.as<ExtrudeRecord>().extrudeShape, "pipe");
    EXPECT_DOUBLE_EQ(r.size.x, 0.032);
    EXPECT_DOUBLE_EQ(r.size.y, 0.032);
    EXPECT_EQ(r.size.z, 0.1);
    EXPECT_EQ(r.name, "Pipe 20");
    ASSERT_TRUE(r.as<ExtrudeRecord>().standardRef);
    EXPECT_EQ(r.as<ExtrudeRecord>().standardRef->setId, "set-a");
    EXPECT_EQ(r.as<ExtrudeRecord>().standardRef->standardId, "std-1");
    // The time of copying is stored as text: 10 characters of date, a T, 8 of time, 4 for the
    // milliseconds and a Z make 24.
    EXPECT_EQ(r.as<ExtrudeRecord>().standardRef->snapshotAt.size(), 24u);

    // With no shape in the standard the record stays square. The hole diameter is still copied,
    // but size is taken as the standard gives it, since growing applies to the holed shape only.
    Standard holeOnly = extrudeStandard();
    holeOnly.extrudeHoleDiameter = 0.03;
    const ObjectRecord square = applyStandardToObject(createExtrudeRecord(), holeOnly, "set-a");
    EXPECT_EQ(square.as<ExtrudeRecord>().extrudeShape, "square");
    EXPECT_EQ(square.size, holeOnly.size);
    EXPECT_EQ(square.as<ExtrudeRecord>().holeDiameter, 0.03);
}

TEST(ApplyStandard, ChangingShapeClearsTheOutlineFields) {
    // All outline fields are filled, and textAspectRatio as well although the shape is freeform,
    // so the checks can tell which fields a change of shape drops.
    ObjectRecord freeform = createExtrudeRecord({{"extrudeShape", "freeform"},
                                                 {"svgPath", "M0 0L1 0L1 1Z"},
                                                 {"svgAspectRatio", 1},
                                                 {"svgLabel", "sq"},
                                                 {"textAspectRatio", 2}});
    Standard text = extrudeStandard();
    text.extrudeShape = "text";
    const ObjectRecord asText = applyStandardToObject(freeform, text, "s");
    const auto& cleared = asText.as<ExtrudeRecord>();
    EXPECT_FALSE(cleared.svgPath);
    EXPECT_FALSE(cleared.svgAspectRatio);
    EXPECT_FALSE(cleared.svgLabel);
    // The text ratio belongs to the new shape and therefore survives.
    EXPECT_EQ(cleared.textAspectRatio, 2.0);

    // This standard names neither a shape nor an outline, so the record's own outline is kept.
    const ObjectRecord same = applyStandardToObject(freeform, extrudeStandard(), "s");
    const auto& kept = same.as<ExtrudeRecord>();
    EXPECT_EQ(kept.svgPath, "M0 0L1 0L1 1Z");
    EXPECT_EQ(kept.svgLabel, "sq");

    Standard outline = extrudeStandard();
    outline.extrudeSvgPath = "M0 0L2 0L2 1Z";
    const ObjectRecord outlined = applyStandardToObject(freeform, outline, "s");
    const auto& remeasured = outlined.as<ExtrudeRecord>();
    EXPECT_EQ(remeasured.svgPath, "M0 0L2 0L2 1Z");
    // The old ratio 1 was that of the replaced outline; the new one spans 2 by 1, so the stored
    // value is dropped rather than left stale.
    EXPECT_FALSE(remeasured.svgAspectRatio);
}

TEST(ApplyStandard, StockDataAndPricesReplaceTheOldOnes) {
    // The tube starts with a brand and a price that the standard below lacks. Both must be gone
    // afterwards: stock data is replaced as a block, so an old price cannot stay attached to the
    // new stock.
    ObjectRecord tube = createTubeRecord(
        {{"brandName", "Old"}, {"unitPrice", 5}, {"position", {{"x", 1}, {"y", 2}, {"z", 3}}}});
    Standard s;
    s.id = "t1";
    s.name = "PVC 26";
    s.size = {0.026, 0.026, 2};
    s.diffuseColor = ColorRgb{0.9, 0.9, 0.9};
    s.textureId = 1;
    s.remarks = "";
    s.specificGravity = 1.4;
    s.opacity = 1;
    s.tubeSubType = "pvc";
    const ObjectRecord r = applyStandardToObject(tube, s, "set");
    const auto& f = r.as<TubeRecord>();
    EXPECT_EQ(f.subType, "pvc");
    EXPECT_EQ(f.thickness, 0.0018);  // the standard has none
    EXPECT_FALSE(f.commercial.brandName);
    EXPECT_FALSE(f.commercial.unitPrice);
    EXPECT_FALSE(f.commercial.remarks);  // empty texts are no value
    EXPECT_FALSE(f.commercial.opacity);  // opaque is no value
    EXPECT_EQ(f.commercial.specificGravity, 1.4);
    EXPECT_EQ(r.color, (ColorRgb{0.9, 0.9, 0.9}));
    EXPECT_EQ(r.textureId, 1);
    // Only what describes the stock changes; the placement and the id remain, so whatever refers
    // to the object by id still finds it.
    EXPECT_EQ(r.position, (Vec3{1, 2, 3}));
    EXPECT_EQ(r.id, tube.id);

    // The orientation rule runs again with the standard's size: the default round bar stands at
    // the identity and becomes a disc of 0.3 by 0.018, so it has to lie flat.
    Standard disc;
    disc.size = {0.3, 0.3, 0.018};
    expectQuat(applyStandardToObject(createRoundBoardRecord(), disc, "s").quaternion,
               LYING_QUATERNION);
}

// The length z stays the object's own and the thickness y comes from the standard. The width x is
// kept only when both types are boards: board to board gives 0.3, while a pair with lumber takes
// the standard's 0.91.
TEST(ApplyStandard, ReplacementSizeKeepsLengthAndBoardWidth) {
    const Vec3 standard{0.91, 0.012, 1.82};
    const Vec3 current{0.3, 0.018, 0.6};
    EXPECT_EQ(replacementSize(standard, current, ObjectType::Board, ObjectType::Board),
              (Vec3{0.3, 0.012, 0.6}));
    EXPECT_EQ(replacementSize(standard, current, ObjectType::Board, ObjectType::Lumber),
              (Vec3{0.91, 0.012, 0.6}));
}

TEST(ObjectTypes, Predicates) {
    // Counting through the enumeration needs its values to run from 0 without gaps; each must
    // survive the way to text and back.
    for (std::size_t i = 0; i < OBJECT_TYPE_COUNT; ++i) {
        const auto type = static_cast<ObjectType>(i);
        EXPECT_EQ(objectTypeFromText(objectTypeText(type)), type);
    }
    // The lookup is case-sensitive, and an unknown text yields no type instead of a default one.
    EXPECT_FALSE(objectTypeFromText("Lumber"));
    EXPECT_TRUE(hasLengthAxis(ObjectType::Merged));
    EXPECT_FALSE(hasLengthAxis(ObjectType::WireMesh));
    EXPECT_TRUE(isSolidType(ObjectType::Screw));
    for (auto t : {ObjectType::Dimension, ObjectType::Protractor, ObjectType::Comment,
                   ObjectType::Picture, ObjectType::TextBoard}) {
        EXPECT_FALSE(isSolidType(t));
    }
}

}  // namespace
}  // namespace tevro
