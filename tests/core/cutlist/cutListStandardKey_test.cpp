// Which design objects enter the cut list, and the stock kind, size, names,
// prices and weights the cut list reads from each.
#include "core/cutlist/cutListStandardKey.h"

#include "core/records/ModelEnvironment.h"
#include "core/records/recordFactories.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <utility>

namespace tevro {
namespace {

// The id is derived from the name, so tests can predict it: "Leg" gives "Leg-id". The default size
// is what a part falls back on when no standard is found, and it shows up in the expected keys as
// 0.038, 0.089, 1.0.
ObjectRecord part(ObjectType type, const std::string& name = "Pine",
                  Vec3 size = {0.038, 0.089, 1.0}) {
    ObjectRecord r = newObjectRecord(type);
    r.id = name + "-id";
    r.name = name;
    r.size = size;
    return r;
}

// Takes the record by value, so the caller's record keeps its brand. The type must be one that has
// commercial fields, because the pointer is used unchecked.
ObjectRecord withBrand(ObjectRecord r, const std::string& brand) {
    commercialOf(r)->brandName = brand;
    return r;
}

// The size is the cut part's own. It shares the 0.03 x 0.04 section of source() but is 0.5 long
// and not 1.82, so a test can see which of the two lengths was used.
ObjectRecord solid(std::vector<SourceMaterial> sources, const std::string& name = "Cut solid") {
    ObjectRecord r = part(ObjectType::Boolean, name, {0.03, 0.04, 0.5});
    r.as<BooleanRecord>().sourceMaterials = std::move(sources);
    return r;
}

// The type is a plain string, as it decides between lumber, board and plywood stock. The comment
// is optional because a missing one makes the cut list fall back on the solid's own name.
SourceMaterial source(const std::string& type, std::optional<std::string> comment = std::nullopt) {
    SourceMaterial s;
    s.type = type;
    s.standardSize = {0.03, 0.04, 1.82};
    s.color = {0.8, 0.6, 0.4};
    s.commentText = std::move(comment);
    s.specificGravity = 0.5;
    s.textureId = 3;
    return s;
}

// The base index is stored as given, without a range check, so tests can also build records whose
// index points outside the list. The 0.1 cube is the merged part's own size and says nothing about
// its originals.
ObjectRecord merged(std::vector<ObjectRecord> originals, int baseIndex,
                    const std::string& name = "Joined") {
    ObjectRecord r = part(ObjectType::Merged, name, {0.1, 0.1, 0.1});
    r.as<MergedRecord>().originalModels = std::move(originals);
    r.as<MergedRecord>().baseMaterialIndex = baseIndex;
    return r;
}

// Refers to a standard by the pair of ids the fixture looks up. An unknown id is accepted here,
// which is how the tests stand in for a deleted standard.
ObjectRecord withStandard(ObjectRecord r, const std::string& setId, const std::string& standardId) {
    *standardRefOf(r) = StandardRef{setId, standardId, "", ""};
    return r;
}

// The size recorded in the part itself, used when its standard can no longer be found. Works for
// lumber only: std::get throws for any other record type.
ObjectRecord withLegacySize(ObjectRecord r, Vec3 size) {
    std::get<LumberRecord>(r.fields).legacyStandardSize = size;
    return r;
}

// Installs a standard set of its own for each test and takes it away after.
class CutListClassification : public ::testing::Test {
  protected:
    void SetUp() override {
        _standards[{"set", "pine"}] = {0.038, 0.089, 1.82};
        _standards[{"set", "ply"}] = {0.9, 0.012, 1.8};
        ModelEnvironment environment;
        // The lookup captures the fixture and reads the map on each call. A test can therefore
        // change or erase a standard after SetUp and see the effect at once.
        environment.findStandard = [this](
                                       const std::string& setId,
                                       const std::string& standardId) -> std::optional<Standard> {
            const auto it = _standards.find({setId, standardId});
            if (it == _standards.end()) {
                // An unknown set and an unknown standard give the same answer, as the two ids form
                // a single key.
                return std::nullopt;
            }
            Standard s;
            s.id = standardId;
            s.size = it->second;
            return s;
        };
        setModelEnvironment(std::move(environment));
    }
    // The installed lookup holds a pointer to this fixture, which is destroyed after the test.
    // Replacing the environment here keeps later tests from calling into a dead object.
    void TearDown() override { setModelEnvironment({}); }

    // Stock size by set id and standard id.
    std::map<std::pair<std::string, std::string>, Vec3> _standards;
};

TEST_F(CutListClassification, WhichObjectsEnter) {
    // Hidden, kept out of the totals and dummy are three separate flags. Each is set alone on a
    // type that otherwise enters, so each must be enough to keep the part out.
    ObjectRecord hidden = part(ObjectType::Lumber);
    hidden.visible = false;
    ObjectRecord kept = part(ObjectType::Lumber);
    kept.noAggregated = true;
    ObjectRecord dummy = part(ObjectType::Board);
    dummy.dummy = true;
    ObjectRecord inHiddenFolder = part(ObjectType::Lumber);
    inHiddenFolder.layerId = 7;  // the folder's visibility is not the object's

    // A merged part enters according to its base, the original at the base index. Lumber and board
    // are accepted, while an extruded part or an index outside the list is not. A processed solid
    // enters on its own but does not qualify as the base of a merged part.
    const struct {
        const char* name;
        ObjectRecord record;
        bool enters;
    } cases[] = {
        {"lumber", part(ObjectType::Lumber), true},
        {"board", part(ObjectType::Board), true},
        {"cylinder", part(ObjectType::Cylinder), true},
        {"round board", part(ObjectType::RoundBoard), true},
        {"tube", part(ObjectType::Tube), true},
        {"steel profile", part(ObjectType::SteelProfile), true},
        {"wave board", part(ObjectType::WaveBoard), true},
        {"wire mesh", part(ObjectType::WireMesh), true},
        {"processed solid", solid({}), true},
        {"screw", part(ObjectType::Screw), false},
        {"polygon part model", part(ObjectType::Polygon), false},
        {"extruded part", part(ObjectType::Extrude), false},
        {"dimension", part(ObjectType::Dimension), false},
        {"comment", part(ObjectType::Comment), false},
        {"hidden by its own flag", hidden, false},
        {"kept out of the totals", kept, false},
        {"dummy", dummy, false},
        {"visible inside a hidden folder", inHiddenFolder, true},
        {"merged on a board", merged({part(ObjectType::Lumber), part(ObjectType::Board)}, 1), true},
        {"merged with its base index past the list", merged({part(ObjectType::Board)}, 1), false},
        {"merged with a negative base index", merged({part(ObjectType::Board)}, -1), false},
        {"merged on an extruded part", merged({part(ObjectType::Extrude)}, 0), false},
        {"merged on a processed solid", merged({solid({source("lumber")})}, 0), false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(isCutListAggregatable(c.record), c.enters) << c.name;
    }
}

TEST_F(CutListClassification, TypeNameAndStockDimension) {
    const struct {
        const char* name;
        ObjectRecord record;
        const char* typeName;
        // True for stock that is cut to length only, false for sheets that are cut in two
        // directions. Types the cut list does not know also give false.
        bool oneDimensional;
    } cases[] = {
        {"lumber", part(ObjectType::Lumber), "Lumber", true},
        {"board", part(ObjectType::Board), "Board", false},
        {"cylinder", part(ObjectType::Cylinder), "Cylinder", true},
        {"round board", part(ObjectType::RoundBoard), "RoundBoard", true},
        {"tube", part(ObjectType::Tube), "Tube", true},
        {"steel profile", part(ObjectType::SteelProfile), "SteelProfile", true},
        {"wave board", part(ObjectType::WaveBoard), "WaveBoard", false},
        {"wire mesh", part(ObjectType::WireMesh), "WireMesh", false},
        {"solid from lumber", solid({source("lumber"), source("board")}), "Lumber", true},
        {"solid from a board", solid({source("board")}), "Board", false},
        {"solid from plywood", solid({source("plywood")}), "Plywood", false},
        {"solid without sources", solid({}), "Boolean", false},
        {"merged on a board", merged({part(ObjectType::Lumber), part(ObjectType::Board)}, 1),
         "Board", false},
        {"merged on a tube", merged({part(ObjectType::Tube)}, 0), "Tube", true},
        {"merged without base", merged({}, 0), "Unknown", false},
        {"screw", part(ObjectType::Screw), "Unknown", false},
        {"extruded part", part(ObjectType::Extrude), "Unknown", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(cutListTypeName(c.record), c.typeName) << c.name;
        EXPECT_EQ(isOneDimensionalStock(c.record), c.oneDimensional) << c.name;
    }
}

TEST_F(CutListClassification, DisplayAndBrandNames) {
    const struct {
        const char* name;
        ObjectRecord record;
        // The brand comes before the name, and an empty brand counts as none. The brand is passed
        // on as written, so "Acme " keeps its trailing space.
        const char* display;
        // For a solid, the comment of its source takes the place of the brand. A merged part uses
        // its base's brand, and one without a base has none and shows its own name.
        const char* brand;
    } cases[] = {
        {"lumber without brand", part(ObjectType::Lumber, "Pine"), "Pine", ""},
        {"lumber with a brand", withBrand(part(ObjectType::Lumber, "Pine"), "Acme "), "Acme ",
         "Acme "},
        {"an empty brand shows the name", withBrand(part(ObjectType::Board, "Ply"), ""), "Ply", ""},
        {"solid shows its source's comment", solid({source("board", "Birch 12")}), "Birch 12",
         "Birch 12"},
        {"solid whose source has no comment", solid({source("board")}, "Shelf"), "Shelf", ""},
        {"solid without sources", solid({}, "Shelf"), "Shelf", ""},
        {"merged shows its base",
         merged({withBrand(part(ObjectType::Board, "Ply"), "Acme")}, 0, "J"), "Acme", "Acme"},
        {"merged without base shows its own name", merged({}, 0, "Joined"), "Joined", ""},
        {"screw", part(ObjectType::Screw, "M4"), "M4", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(cutListDisplayName(c.record), c.display) << c.name;
        EXPECT_EQ(cutListBrandName(c.record), c.brand) << c.name;
    }
}

TEST_F(CutListClassification, StockSizeAndKey) {
    // Refers to a standard the fixture knows, so its length comes from there: the part is 1.0
    // long, its stock 1.82.
    const ObjectRecord pine = withStandard(part(ObjectType::Lumber, "Pine"), "set", "pine");
    ObjectRecord wide =
        withStandard(part(ObjectType::Lumber, "Pine", {0.039, 0.089, 1.0}), "set", "pine");
    const struct {
        const char* name;
        ObjectRecord record;
        // Taken from the standard as it is now, else from the size recorded in the part, else from
        // the part's own size. The rows with deleted ids go through the last two steps.
        Vec3 stockSize;
        // Brand and name without a separator, then the type, then the three sizes with six
        // decimals. Parts with equal keys count as the same stock, so the board with a brand and
        // the one without are two kinds.
        const char* key;
    } cases[] = {
        {"standard looked up now",
         pine,
         {0.038, 0.089, 1.82},
         "Pine,Lumber,0.038000,0.089000,1.820000"},
        {"a part wider than its stock keeps its own size",
         wide,
         {0.038, 0.089, 1.82},
         "Pine,Lumber,0.038000,0.089000,1.820000"},
        {"the brand is written in front of the name",
         withStandard(withBrand(part(ObjectType::Board, "Ply"), "Acme"), "set", "ply"),
         {0.9, 0.012, 1.8},
         "AcmePly,Board,0.900000,0.012000,1.800000"},
        {"same board without brand",
         withStandard(part(ObjectType::Board, "Ply"), "set", "ply"),
         {0.9, 0.012, 1.8},
         "Ply,Board,0.900000,0.012000,1.800000"},
        {"deleted standard falls back to the recorded size",
         withLegacySize(withStandard(part(ObjectType::Lumber, "Pine"), "set", "gone"),
                        {0.03, 0.04, 2}),
         {0.03, 0.04, 2},
         "Pine,Lumber,0.030000,0.040000,2.000000"},
        {"deleted set falls back to the part's own size",
         withStandard(part(ObjectType::Lumber, "Pine"), "gone", "pine"),
         {0.038, 0.089, 1.0},
         "Pine,Lumber,0.038000,0.089000,1.000000"},
        {"no standard: its own stock",
         part(ObjectType::Tube, "Pipe", {0.0254, 0.0254, 0.6}),
         {0.0254, 0.0254, 0.6},
         "Pipe,Tube,0.025400,0.025400,0.600000"},
        {"merged takes its base's key",
         merged({part(ObjectType::Lumber), pine}, 1),
         {0.038, 0.089, 1.82},
         "Pine,Lumber,0.038000,0.089000,1.820000"},
        {"solid takes its stock model's key",
         solid({source("plywood", "Lauan")}),
         {0.03, 0.04, 1.82},
         "Lauan,Board,0.030000,0.040000,1.820000"},
        {"solid without sources is its own stock",
         solid({}, "Shelf"),
         {0.03, 0.04, 0.5},
         "Shelf,Boolean,0.030000,0.040000,0.500000"},
        {"ties round away from zero",
         part(ObjectType::Lumber, "P", {0.0078125, 1, 1}),
         {0.0078125, 1, 1},
         "P,Lumber,0.007813,1.000000,1.000000"},
    };
    for (const auto& c : cases) {
        // Compared without a tolerance: the stock size is handed through from its source, not
        // calculated.
        EXPECT_EQ(cutListStandardSize(c.record), c.stockSize) << c.name;
        EXPECT_EQ(cutListStandardKey(c.record), c.key) << c.name;
    }
    EXPECT_EQ(wide.size.x, 0.039);
}

// The key is worked out anew from the current standard on each call and is not stored in the
// record. One unchanged record therefore gives three different keys here.
TEST_F(CutListClassification, AStockKindFollowsItsStandard) {
    const ObjectRecord pine = withStandard(part(ObjectType::Lumber, "Pine"), "set", "pine");
    const std::string before = cutListStandardKey(pine);
    // Changes the map behind the installed lookup, as if the standard had been edited while parts
    // already refer to it.
    _standards[{"set", "pine"}] = {0.045, 0.09, 3.65};
    EXPECT_EQ(cutListStandardKey(pine), "Pine,Lumber,0.045000,0.090000,3.650000");
    _standards.erase({"set", "pine"});
    // The part now forms a stock kind of its own, of its own size.
    EXPECT_EQ(cutListStandardKey(pine), "Pine,Lumber,0.038000,0.089000,1.000000");
    EXPECT_NE(cutListStandardKey(pine), before);
}

TEST_F(CutListClassification, StockRecord) {
    // The source has a comment and the solid a different name, so the check on the name below
    // shows that the comment wins.
    const ObjectRecord fromLumber = solid({source("lumber", "Cedar")}, "Leg");
    const auto lumber = cutListStockRecord(fromLumber);
    ASSERT_TRUE(lumber);
    EXPECT_EQ(lumber->type(), ObjectType::Lumber);
    // The suffix keeps the stock's id apart from the id of the solid it was made from.
    EXPECT_EQ(lumber->id, "Leg-id__cutListBase");
    EXPECT_EQ(lumber->name, "Cedar");
    EXPECT_EQ(lumber->position, (Vec3{0, 0, 0}));
    EXPECT_EQ(lumber->quaternion, IDENTITY_QUATERNION);
    EXPECT_EQ(lumber->size, (Vec3{0.03, 0.04, 1.82}));
    // The size is also written as the recorded size. The stock record refers to no standard, and
    // this is the value the size lookup falls back on.
    EXPECT_EQ(lumber->as<LumberRecord>().legacyStandardSize, (Vec3{0.03, 0.04, 1.82}));
    // The stock is a fresh record: visible, unlocked and outside groups and layers, whatever the
    // solid's own state.
    EXPECT_TRUE(lumber->visible);
    EXPECT_FALSE(lumber->locked);
    EXPECT_EQ(lumber->groupId, 0);
    EXPECT_EQ(lumber->layerId, 0);
    EXPECT_EQ(lumber->color, (ColorRgb{0.8, 0.6, 0.4}));
    EXPECT_EQ(lumber->textureId, 3);

    // Both sheet types give a board. The source here has no comment and no texture, so the name
    // comes from the solid and the texture id becomes 0.
    for (const char* sheet : {"board", "plywood"}) {
        SourceMaterial s = source(sheet);
        s.textureId.reset();
        const auto board = cutListStockRecord(solid({s}, "Top"));
        ASSERT_TRUE(board) << sheet;
        EXPECT_EQ(board->type(), ObjectType::Board) << sheet;
        EXPECT_EQ(board->name, "Top") << sheet;
        EXPECT_EQ(board->textureId, 0) << sheet;
    }
    // No source, no stock: the result is empty, and callers must check it before use.
    EXPECT_FALSE(cutListStockRecord(solid({})));

    const ObjectRecord board = part(ObjectType::Board, "Ply");
    // The base comes back as it stands, with its own id and without the suffix used for solids.
    EXPECT_EQ(cutListStockRecord(merged({part(ObjectType::Lumber), board}, 1)), board);
    // An index past the list and a base that cannot enter the cut list both give an empty result.
    EXPECT_FALSE(cutListStockRecord(merged({board}, 3)));
    EXPECT_FALSE(cutListStockRecord(merged({part(ObjectType::Extrude)}, 0)));

    const ObjectRecord tube = part(ObjectType::Tube, "Pipe");
    // A plain part is its own stock and is returned unchanged.
    EXPECT_EQ(cutListStockRecord(tube), tube);
}

TEST_F(CutListClassification, PriceGravityAndWeight) {
    // 0.1 x 0.1 x 1 m is 0.01 m3 or 10,000 cm3, which at 0.5 g/cm3 weighs 5000 g.
    ObjectRecord priced = part(ObjectType::Lumber, "Pine", {0.1, 0.1, 1});
    commercialOf(priced)->unitPrice = 480;
    commercialOf(priced)->specificGravity = 0.5;
    ObjectRecord flat = priced;
    // One side of zero leaves no volume. The weight must then be missing and not 0 g, so that an
    // unknown weight does not pass for a real one.
    flat.size.y = 0;
    ObjectRecord polygon = part(ObjectType::Polygon, "Hinge");
    // A polygon part carries its weight in grams directly. It needs no gravity, and its size plays
    // no part in the weight. A stored 0 counts as unknown, as the copy below checks.
    polygon.as<PolygonRecord>().weightG = 35;
    polygon.as<PolygonRecord>().unitPrice = 120;
    ObjectRecord weightless = polygon;
    weightless.as<PolygonRecord>().weightG = 0;
    // A cube of 1 cm, so its volume is 1 cm3 and its weight in grams equals its gravity, 1.2.
    ObjectRecord extrude = part(ObjectType::Extrude, "Knob", {0.01, 0.01, 0.01});
    extrude.as<ExtrudeRecord>().specificGravity = 1.2;

    const struct {
        const char* name;
        ObjectRecord record;
        std::optional<double> price;
        std::optional<double> gravity;
        // Solids and merged parts weigh their own size with the gravity of their stock. The solid
        // is 600 cm3 x 0.5 = 300 g, not the weight of its 1.82 m source, and the merged cube is
        // 1000 cm3 x 0.5 = 500 g.
        std::optional<double> grams;
    } cases[] = {
        {"lumber", priced, 480, 0.5, 5000},
        {"no volume, no weight", flat, 480, 0.5, std::nullopt},
        {"nothing known", part(ObjectType::Board), std::nullopt, std::nullopt, std::nullopt},
        {"polygon weighs its own weight", polygon, 120, std::nullopt, 35},
        {"polygon without weight", weightless, 120, std::nullopt, std::nullopt},
        {"extruded part", extrude, std::nullopt, 1.2, 1.2},
        {"solid: gravity of its source, no price", solid({source("lumber")}), std::nullopt, 0.5,
         0.03 * 0.04 * 0.5 * 1'000'000 * 0.5},
        {"merged: its base's price and gravity", merged({part(ObjectType::Board), priced}, 1), 480,
         0.5, 0.1 * 0.1 * 0.1 * 1'000'000 * 0.5},
    };
    for (const auto& c : cases) {
        // The optionals are compared directly, so a missing price and a price of 0 are told apart.
        EXPECT_EQ(unitPriceOf(c.record), c.price) << c.name;
        EXPECT_EQ(specificGravityOf(c.record), c.gravity) << c.name;
        const auto grams = weightGramsOf(c.record);
        // Both sides must agree on having a value before either is read. The number is then
        // compared with a tolerance because it is calculated.
        ASSERT_EQ(grams.has_value(), c.grams.has_value()) << c.name;
        if (grams) {
            EXPECT_NEAR(*grams, *c.grams, 1e-9) << c.name;
        }
    }
}

// Diameter, wall and length in metres. Every tube gets the gravity 7.85, also the pvc and copper
// ones, so that one formula can check the weight of all rows. The sub type must not affect the
// section.
ObjectRecord tube(double diameter, double wall, double length, const std::string& subType) {
    ObjectRecord r = part(ObjectType::Tube, "Pipe", {diameter, diameter, length});
    r.as<TubeRecord>().thickness = wall;
    r.as<TubeRecord>().subType = subType;
    commercialOf(r)->specificGravity = 7.85;
    return r;
}

// The size is width, height and length in metres, and the shape names the section. The gravity is
// the same as for the tubes, so both kinds can share one table.
ObjectRecord profile(const std::string& shape, Vec3 size, double wall) {
    ObjectRecord r = part(ObjectType::SteelProfile, "Steel", size);
    r.as<SteelProfileRecord>().shape = shape;
    r.as<SteelProfileRecord>().thickness = wall;
    commercialOf(r)->specificGravity = 7.85;
    return r;
}

// Tubes and profiles weigh their section, not their box; every figure is the
// section worked out by hand, times length, times 7.85 g/cm3.
TEST_F(CutListClassification, HollowStockWeighsItsSectionNotItsBox) {
    // The L-angle has to stay the sixth row, as it is read by its index again after the loop.
    const struct {
        const char* name;
        ObjectRecord record;
        // Section area in square metres, so 264.6478e-6 stands for 264.6478 mm2. The flat bar has
        // a wall set too, but it does not count: the section is the full 50 x 6 = 300 mm2.
        double areaM2;
    } cases[] = {
        // R = 24.3 mm, r = 22.5 mm: pi (590.49 - 506.25) mm2 = 264.648 mm2.
        {"steel pipe 48.6 t1.8", tube(0.0486, 0.0018, 1, "steel"), 264.6478e-6},
        // R = 16.66875, r = 13.49375 mm: pi (277.847 - 182.081) = 300.858 mm2.
        {"pvc pipe 1 5/16in t1/8in", tube(0.0333375, 0.003175, 3.048, "pvc"), 300.8576e-6},
        {"copper pipe weighs the same ring", tube(0.0486, 0.0018, 1, "copper"), 264.6478e-6},
        // No wall to speak of: drawn solid, so the whole circle, pi 24.3^2 = 1855.079 mm2.
        {"wall 0 is solid", tube(0.0486, 0, 1, "steel"), 1855.0790e-6},
        {"wall past the radius is solid", tube(0.0486, 0.03, 1, "steel"), 1855.0790e-6},
        // L 1 1/4in x 1 1/4in t 1/8in: a (W + H - a) = 3.175 (63.5 - 3.175) = 191.532 mm2.
        {"L-angle", profile("lAngle", {0.03175, 0.03175, 0.9144}, 0.003175), 191.5319e-6},
        {"flat bar 50 x 6", profile("flatBar", {0.05, 0.006, 1}, 0.003), 300e-6},
        // 40^2 - 36^2 = 304 mm2.
        {"square tube 40 t2", profile("squareTube", {0.04, 0.04, 1}, 0.002), 304e-6},
        // 100 x 50 less the open 90 x 45 = 5000 - 4050 = 950 mm2.
        {"channel 100 x 50 t5", profile("channel", {0.1, 0.05, 1}, 0.005), 950e-6},
        // Flanges 2 x 100 x 10 + web 10 x 180 = 3800 mm2.
        {"H-beam 100 x 200 t10", profile("hBeam", {0.1, 0.2, 1}, 0.01), 3800e-6},
        // 60 x 100 - 50 x 90 inside - 20 x 5 between the lips = 1400 mm2.
        {"C-beam 60 x 100 t5", profile("cBeam", {0.06, 0.1, 1}, 0.005), 1400e-6},
        // Flange 50 x 5 + stem 5 x 45 = 475 mm2.
        {"T-beam 50 x 50 t5", profile("tBeam", {0.05, 0.05, 1}, 0.005), 475e-6},
    };
    for (const auto& c : cases) {
        // The size is passed separately from the record. The tolerance of 1e-10 m2 is a
        // ten-thousandth of a square millimetre, about the precision of the figures worked out by
        // hand.
        EXPECT_NEAR(stockSectionArea(c.record, c.record.size), c.areaM2, 1e-10) << c.name;
        const auto grams = weightGramsOf(c.record);
        ASSERT_TRUE(grams) << c.name;
        // Area times length gives cubic metres, 1e6 turns them into cm3, and 7.85 gives grams. The
        // first row comes to 264.6478 cm3 x 7.85 = 2077.5 g. The tolerance is wider than for the
        // area because the rounding of the area is multiplied as well.
        EXPECT_NEAR(*grams, c.areaM2 * c.record.size.z * 1e6 * 7.85, 0.01) << c.name;
    }
    // The angle of the report: 191.532 mm2 x 914.4 mm = 175.137 cm3, x 7.85 = 1374.8 g
    // (3.03 lb), where its box gave 7236 g.
    EXPECT_NEAR(*weightGramsOf(cases[5].record), 1374.8, 0.1);
    // A board keeps width x thickness: 300 x 12 x 1820 mm = 6552 cm3 x 0.5 = 3276 g.
    ObjectRecord plank = part(ObjectType::Board, "Ply", {0.3, 0.012, 1.82});
    // The gravity has to be set by hand, since part() leaves it out and a board without one has no
    // weight at all.
    commercialOf(plank)->specificGravity = 0.5;
    EXPECT_NEAR(*weightGramsOf(plank), 3276, 1e-6);
}

}  // namespace
}  // namespace tevro
