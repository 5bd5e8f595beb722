// The bill of paints, screws and purchased parts, and the unit prices typed
// into the summary, as tables of designs.
#include "core/cutlist/cutListAggregates.h"

#include "../model/RecordingScene.h"
#include "core/cutlist/cutListStandardKey.h"
#include "core/model/DesignStores.h"
#include "core/records/writeObjectRecord.h"
#include "cutListFixtures.h"

#include <gtest/gtest.h>

namespace tevro {
namespace {

using namespace cutlistTest;

Paint paint(const std::string& id, const std::string& name, std::vector<PaintSpec> specs = {}) {
    Paint p;
    p.id = id;
    p.name = name;
    p.specs = std::move(specs);
    return p;
}

// An empty map leaves the record's own face overrides alone, and a missing paint id leaves the
// object without a default paint.
ObjectRecord painted(ObjectRecord r, std::optional<std::string> paintId,
                     FaceOverrides faces = {}) {
    r.defaultPaintId = std::move(paintId);
    if (!faces.empty()) {
        r.faceOverrides = std::move(faces);
    }
    return r;
}

TEST(AggregatePaint, FaceAreasGoToTheFacesPaint) {
    const ListedPaints shelf({paint("p", "Oak"), paint("q", "Ash")});
    // The board measures 0.9 x 0.012 x 1.8, so its top alone is 0.9 x 1.8 = 1.62 and goes to q.
    // Paint p keeps the bottom and the four edges: 1.62 + 2 x 0.0108 + 2 x 0.0216 = 1.6848.
    const auto objects =
        models({painted(board("b", 0.9, 1.8, {0.9, 0.012, 1.82}), "p", {{"+Y", "q"}})});
    const PaintAggregate out = aggregatePaint(objects, shelf);
    ASSERT_EQ(out.rows.size(), 2u);
    EXPECT_EQ(out.rows[0].paintId, "q") << "Ash before Oak";
    EXPECT_NEAR(out.rows[0].totalArea, 1.62, 1e-9);
    EXPECT_NEAR(out.rows[1].totalArea, 1.6848, 1e-9);
    EXPECT_NEAR(out.grandTotalArea, 1.62 + 1.6848, 1e-9);
    EXPECT_EQ(out.unpaintedArea, 0);
    // Without any can sizes there is nothing to choose from, so the area is still reported while
    // cans and cost stay at zero.
    EXPECT_FALSE(out.rows[0].bestSpec) << "a colour-only paint";
    EXPECT_EQ(out.rows[0].numCans, 0);
    EXPECT_EQ(out.grandTotalCost, 0);
}

TEST(AggregatePaint, TheCheapestCansWin) {
    const ListedPaints shelf(
        {paint("p", "Deck", {{946.353, 11, 24.98}, {3785.412, 44, 39.98}})});
    // A 30 m² top and bottom need a board whose other faces add nothing.
    ObjectRecord sheet = board("b", 3, 5, {3, 0, 5});
    // With zero thickness the four edges have no area, which leaves 2 x 3 x 5 = 30 for the two
    // painted faces.
    sheet.size = {3, 0, 5};
    sheet.faceOverrides = FaceOverrides{{"+Y", "p"}, {"-Y", "p"}};
    const PaintAggregate out = aggregatePaint(models({sheet}), shelf);
    ASSERT_EQ(out.rows.size(), 1u);
    const PaintRow& row = out.rows[0];
    EXPECT_NEAR(row.totalArea, 30, 1e-9);
    // Cans are bought whole: 30 / 11 is 2.7 and needs 3 small cans, while 30 / 44 needs one large
    // can. The totals are compared, not the price of a single can, or the small one would win.
    ASSERT_TRUE(row.bestSpec);
    EXPECT_EQ(row.bestSpec->area, 44) << "1 x 39.98 against 3 x 24.98 = 74.94";
    EXPECT_EQ(row.numCans, 1);
    EXPECT_NEAR(row.totalCost, 39.98, 1e-9);
    // Utilization is the painted area over the area the bought cans cover, 30 / 44 = 0.68.
    EXPECT_NEAR(row.utilizationRatio, 30.0 / 44, 1e-12);
    EXPECT_EQ(std::lround(row.utilizationRatio * 100), 68);
}

TEST(AggregatePaint, UnknownUnpaintedAndNotCountingObjects) {
    const ListedPaints shelf({paint("p", "Oak")});
    ObjectRecord hidden = painted(lumber("h", 1), "p");
    hidden.visible = false;
    ObjectRecord leftOut = painted(lumber("n", 1), "p");
    leftOut.noAggregated = true;
    ObjectRecord dummy = painted(lumber("d", 1), "p");
    dummy.dummy = true;
    const ObjectRecord bare = lumber("u", 1);
    const ObjectRecord unknown = painted(lumber("g", 1), "deleted paint");
    // Surface of one 1 m piece of 0.089 x 0.038 lumber, about 0.2608. Only bare and unknown count,
    // hence twice this area below; the hidden, left-out and dummy pieces add nothing even though
    // their paint is on the shelf.
    const double area = 2 * (0.038 * 1 + 0.089 * 1 + 0.089 * 0.038);
    const PaintAggregate out = aggregatePaint(models({hidden, leftOut, dummy, bare, unknown}), shelf);
    EXPECT_TRUE(out.rows.empty());
    EXPECT_NEAR(out.unpaintedArea, 2 * area, 1e-12) << "unpainted and unknown alike";
}

TEST(AggregatePaint, CylinderAndTubeAreas) {
    const ListedPaints shelf({paint("p", "Oak")});
    const Vec3 bar{0.03, 0.03, 1.82};
    ObjectRecord rod = painted(stockPart(ObjectType::Cylinder, "c", {0.02, 0.02, 1}, bar), "p");
    ObjectRecord tube = painted(newObjectRecord(ObjectType::Tube), "p");
    tube.size = {0.02, 0.02, 1};
    tube.as<TubeRecord>().thickness = 0.002;
    const double pi = std::numbers::pi;
    // The diameter is 0.02, so the side is pi x 0.02 x 1 and each end is pi x 0.01 squared.
    const double rodArea = pi * 0.02 + 2 * pi * 0.0001;
    // A wall of 0.002 leaves an inner diameter of 0.016. The sum is the outer side, the inner side
    // and two end rings, each ring being the outer disc less the inner one of radius 0.008. The
    // bore therefore counts as painted surface.
    const double tubeArea = pi * 0.02 + pi * 0.016 + 2 * pi * (0.0001 - 0.000064);
    EXPECT_NEAR(aggregatePaint(models({rod}), shelf).grandTotalArea, rodArea, 1e-12);
    EXPECT_NEAR(aggregatePaint(models({tube}), shelf).grandTotalArea, tubeArea, 1e-12);
}

// The length is in metres, while the aggregate reports whole millimetres: 0.025 becomes 25.
ObjectRecord screw(const std::string& type, int index, double length, const std::string& layout,
                   bool visible = true) {
    ObjectRecord r = newObjectRecord(ObjectType::Screw);
    r.as<ScrewRecord>().screwType = type;
    r.as<ScrewRecord>().diameterIndex = index;
    r.as<ScrewRecord>().screwLength = length;
    r.as<ScrewRecord>().layout = layout;
    r.visible = visible;
    return r;
}

TEST(AggregateScrews, RowsAddUpAndNailsFollowScrews) {
    // The layout name sets how many screws one object stands for: layout4 gives 4 and layout2B
    // gives 2, which add up to 6 in one row because type, size and length agree. A name that is
    // not recognised still counts as one.
    const auto out = aggregateScrews(models({
        screw("nail", 2, 0.03, "layout1"),
        screw("screw", 6, 0.025, "layout4"),
        screw("screw", 6, 0.025, "layout2B"),
        screw("screw", 3, 0.05, "odd layout"),
        screw("screw", 3, 0.05, "layout3A", false),  // hidden
        screw("screw", 12, 0.05, "layout1"),         // no such size
        screw("screw", 3, 0.0004, "layout1"),        // rounds to 0 mm
    }));
    // Screws are ordered by size index, 3 before 6, and the nail comes last although its index 2
    // is the lowest. The total is 1 + 6 + 1 = 8.
    ASSERT_EQ(out.rows.size(), 3u);
    EXPECT_EQ(out.rows[0].standard.index, 3);
    EXPECT_EQ(out.rows[0].count, 1);
    EXPECT_EQ(out.rows[1].standard.label, std::string("3.3mm"));
    EXPECT_EQ(out.rows[1].lengthMm, 25);
    EXPECT_EQ(out.rows[1].count, 6);
    EXPECT_EQ(out.rows[2].screwType, "nail");
    EXPECT_EQ(out.grandTotalCount, 8);
}

// The size is in metres, so the default reads as 30 x 20 x 2 in the size text. Price and weight
// stay empty unless given, which is not the same as a price of zero.
ObjectRecord part(const std::string& name, std::optional<double> price,
                  std::optional<double> weight = std::nullopt, Vec3 size = {0.03, 0.02, 0.002}) {
    ObjectRecord r = newObjectRecord(ObjectType::Polygon);
    r.name = name;
    r.size = size;
    r.as<PolygonRecord>().unitPrice = price;
    r.as<PolygonRecord>().weightG = weight;
    return r;
}

TEST(AggregatePurchasedParts, TheFirstObjectOfARowGivesItsPriceAndWeight) {
    struct Case {
        std::vector<ObjectRecord> parts;
        std::optional<double> totalPrice;
    };
    // The three hinges share a name and size and so form one row. With the price on the first the
    // total is 3 x 120 = 360; with it on the second the row has no price at all, and neither has
    // the grand total.
    for (const Case& c : {Case{{part("Hinge", 120), part("Hinge", {}), part("Hinge", {})}, 360},
                          Case{{part("Hinge", {}), part("Hinge", 120), part("Hinge", {})}, {}}}) {
        const PartsAggregate out = aggregatePurchasedParts(models(c.parts));
        ASSERT_EQ(out.rows.size(), 1u);
        EXPECT_EQ(out.rows[0].count, 3);
        EXPECT_EQ(out.rows[0].sizeText, "30 x 20 x 2");
        EXPECT_EQ(out.rows[0].totalPrice, c.totalPrice);
        EXPECT_EQ(out.grandTotalPrice, c.totalPrice);
        EXPECT_FALSE(out.grandTotalWeightKg);
    }
    ObjectRecord hidden = part("Knob", 5, 40);
    hidden.visible = false;
    // The first visible Knob sets the row's values, so the second one's zeros are ignored: 2 x 5 =
    // 10 and 2 x 40 g = 0.08 kg. Castor sorts ahead of Knob although it was added last, and having
    // no price it adds nothing to the grand total.
    const PartsAggregate out =
        aggregatePurchasedParts(models({part("Knob", 5, 40), part("Knob", 0, 0), hidden,
                                        part("Castor", {}, {}, {0.05, 0.05, 0.06})}));
    ASSERT_EQ(out.rows.size(), 2u);
    EXPECT_EQ(out.rows[0].name, "Castor");
    EXPECT_EQ(out.rows[1].count, 2);
    EXPECT_EQ(out.rows[1].totalWeightKg, 0.08);
    EXPECT_EQ(out.grandTotalCount, 3);
    EXPECT_EQ(out.grandTotalPrice, 10);
}

// A catalogue hinge is placed as its main leaf and a sub-part leaf, both named
// after the hinge; the shop sells it as one piece of both leaves' weight.
TEST(AggregatePurchasedParts, AHingeWithItsSubPartLeafIsOnePurchasedPart) {
    // The model path is what marks a leaf as a sub-part, since both leaves of a hinge carry the
    // same name.
    const auto leaf = [](const char* name, const char* modelName, std::optional<double> price,
                         std::optional<double> grams, Vec3 size) {
        ObjectRecord r = part(name, price, grams, size);
        r.as<PolygonRecord>().modelName = modelName;
        return r;
    };
    // The leaves differ in length, 38 against 25 mm, so grouping by name and size alone would put
    // them in separate rows.
    const Vec3 mainLeaf{0.051, 0.0013, 0.038}, subLeaf{0.051, 0.0013, 0.025};
    const std::vector<ObjectRecord> twoHinges{
        leaf("Hinge 51mm", "Hinge/Hinge 51mm.dmesh", 150, 20, mainLeaf),
        leaf("Hinge 51mm", "Hinge/SubParts/Hinge 51mm-Sub.dmesh", {}, 18, subLeaf),
        leaf("Hinge 51mm", "Hinge/Hinge 51mm.dmesh", 150, 20, mainLeaf),
        leaf("Hinge 51mm", "Hinge/SubParts/Hinge 51mm-Sub.dmesh", {}, 18, subLeaf),
        // A leaf without its main part is no piece either.
        leaf("Loose", "SubParts/Loose-Sub.dmesh", 9, 5, {0.01, 0.01, 0.01}),
        leaf("Knob", "MySubParts/Knob.dmesh", {}, {}, {0.02, 0.02, 0.02}),  // no sub-part folder
    };
    const PartsAggregate out = aggregatePurchasedParts(models(twoHinges));
    ASSERT_EQ(out.rows.size(), 2u);
    EXPECT_EQ(out.rows[0].name, "Hinge 51mm");
    // The size is that of the main leaf; the sub-part leaf only contributes its weight.
    EXPECT_EQ(out.rows[0].sizeText, "51 x 1.3 x 38");
    EXPECT_EQ(out.rows[0].count, 2);
    EXPECT_EQ(out.rows[0].totalPrice, 300);  // 2 hinges x 150
    // Each hinge: 20 g + 18 g = 38 g; two: 76 g.
    EXPECT_EQ(out.rows[0].unitWeightG, 38);
    EXPECT_DOUBLE_EQ(*out.rows[0].totalWeightKg, 0.076);
    EXPECT_EQ(out.rows[1].name, "Knob");
    // Two hinges and one Knob. Loose is missing from the count, and its price of 9 is missing from
    // the total below.
    EXPECT_EQ(out.grandTotalCount, 3);
    EXPECT_EQ(out.grandTotalPrice, 300);
    EXPECT_DOUBLE_EQ(*out.grandTotalWeightKg, 0.076);
}

TEST(SizeTextMm, OneDecimalWithoutATrailingZero) {
    EXPECT_EQ(sizeTextMm({0.05, 0.0125, 0.1}), "50 x 12.5 x 100");
    // Rounding comes before the zero is trimmed: 0.00004 m is 0.04 mm, which rounds to 0.0 and
    // prints as 0, and 1234.56 mm becomes 1234.6.
    EXPECT_EQ(sizeTextMm({0.00004, 1.23456, 0}), "0 x 1234.6 x 0");
}

// The stores are built from the storage and the scene, so those two must stay declared before
// them; members are initialised in order of declaration. The objects member is only a shorthand
// for the store inside.
struct Prices : ::testing::Test {
    LocalStorage storage;
    RecordingScene scene;
    DesignStores stores{storage, scene};
    ObjectStore& objects = stores.objects;

    // The id must belong to an object in the store, as the result of the lookup is used unchecked.
    std::optional<double> priceOf(const std::string& id) const {
        return unitPriceOf(objects.findObject(id)->record());
    }
};

TEST_F(Prices, AMaterialPriceReachesEveryRecordOfItsKindInOneStep) {
    ObjectRecord priced = lumber("b", 0.6);
    priced.as<LumberRecord>().commercial.unitPrice = 300;
    ObjectRecord merged = newObjectRecord(ObjectType::Merged);
    merged.id = "m";
    // The merged object holds one original of the priced kind and one of another, so a price has
    // to reach inside it and still tell its parts apart.
    merged.as<MergedRecord>().originalModels = {lumber("m1", 0.3), board("m2", 0.2, 0.2)};
    ObjectRecord hidden = lumber("h", 0.5);
    hidden.visible = false;
    objects.appendRecordsNoHistory({lumber("a", 0.5), priced, board("s", 0.4, 0.5), merged, hidden});
    // The key is taken from a, which has no price, yet it also matches b, which already has one.
    // Length and price therefore play no part in the key.
    const std::string key = cutListStandardKey(objects.findObject("a")->record());

    applyMaterialUnitPrice(objects, key, 250);
    EXPECT_EQ(priceOf("a"), 250);
    EXPECT_EQ(priceOf("b"), 250);
    EXPECT_EQ(priceOf("h"), 250) << "hidden objects too";
    EXPECT_FALSE(priceOf("s"));
    const auto& originals = objects.findObject("m")->record().as<MergedRecord>().originalModels;
    EXPECT_EQ(unitPriceOf(originals[0]), 250);
    EXPECT_FALSE(unitPriceOf(originals[1]));

    // An empty price clears the records of the kind instead of leaving them as they are.
    applyMaterialUnitPrice(objects, key, std::nullopt);
    EXPECT_FALSE(priceOf("a"));
    EXPECT_FALSE(priceOf("b"));
    EXPECT_FALSE(unitPriceOf(
        objects.findObject("m")->record().as<MergedRecord>().originalModels[0]));

    // Undo takes back the clearing only, so b returns to the applied 250 and not to the 300 it
    // started with.
    objects.undo();
    EXPECT_EQ(priceOf("a"), 250);
    EXPECT_EQ(priceOf("b"), 250) << "one step put every price back";
}

TEST_F(Prices, APartPriceMatchesNameAndSize) {
    ObjectRecord a = part("Hinge", {});
    a.id = "a";
    ObjectRecord b = part("Hinge", 80);
    b.id = "b";
    ObjectRecord other = part("Hinge", {}, {}, {0.04, 0.02, 0.002});
    other.id = "o";
    objects.appendRecordsNoHistory({a, b, other});
    // The size is matched through its text. The third part has the same name but reads 40 x 20 x
    // 2, so it stays without a price, while the 80 on b is overwritten.
    applyPartUnitPrice(objects, "Hinge", "30 x 20 x 2", 120);
    EXPECT_EQ(objects.findObject("a")->record().as<PolygonRecord>().unitPrice, 120);
    EXPECT_EQ(objects.findObject("b")->record().as<PolygonRecord>().unitPrice, 120);
    EXPECT_FALSE(objects.findObject("o")->record().as<PolygonRecord>().unitPrice);
    applyPartUnitPrice(objects, "Hinge", "30 x 20 x 2", std::nullopt);
    EXPECT_FALSE(objects.findObject("b")->record().as<PolygonRecord>().unitPrice);
    objects.undo();
    EXPECT_EQ(objects.findObject("b")->record().as<PolygonRecord>().unitPrice, 120);
}

}  // namespace
}  // namespace tevro
