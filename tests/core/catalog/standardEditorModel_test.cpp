// The standard editor model: groups, shared fields, drafts, weights, labels
// and the price search.
#include <gtest/gtest.h>

#include "core/base/i18n/I18n.h"
#include "core/catalog/priceSearch.h"
#include "core/catalog/standardEditorModel.h"
#include "core/records/units.h"
#include "support/core/interfaceLanguage.h"

namespace tevro {
namespace {

// Runs the editor-side functions on small records built in memory, from grouping and shared fields
// through draft messages and weights to the search addresses. A record comes from make, which sets
// the category from the type and fills no optional field, or from newStandardForType, which
// supplies defaults, so a case changes only what it is about. Sizes are in metres. An
// InterfaceLanguage object has to exist before the checks that compare English text.
Standard make(const char* id, const char* type, const char* name, Vec3 size) {
    Standard s;
    s.id = id;
    s.targetType = type;
    s.category = categoryForTargetType(type);
    s.name = name;
    s.size = size;
    return s;
}

TEST(GroupStandards, ByTypeAndExactNameInFirstSeenOrder) {
    const std::vector<Standard> list = {
        make("a", "cylinder", "Oak", {0.02, 0.02, 1}), make("b", "roundBoard", "Oak", {0.3, 0.3, 0.02}),
        make("c", "cylinder", "Oak", {0.01, 0.01, 1}), make("d", "cylinder", "Oak ", {0.01, 0.01, 1})};
    // The key joins type and untrimmed name, so the trailing space in "Oak " makes a third group
    // and the roundBoard does not join the cylinders.
    const auto groups = groupStandards(list);
    ASSERT_EQ(groups.size(), 3u);
    EXPECT_EQ(groups[0].key, "cylinder::Oak");
    ASSERT_EQ(groups[0].standards.size(), 2u);
    // Volume puts c first: 0.01 x 0.01 x 1 = 0.0001 against 0.0004 for a, although a was listed
    // earlier.
    EXPECT_EQ(groups[0].standards[0].id, "c") << "by size order";
    EXPECT_EQ(groups[1].key, "roundBoard::Oak");
    EXPECT_EQ(groups[2].key, "cylinder::Oak ");
}

TEST(GroupFields, DisagreementsAreLeftOutAndClearedOnApply) {
    Standard a = make("a", "tube", "Pipe", {0.02, 0.02, 1});
    Standard b = make("b", "tube", "Pipe", {0.03, 0.03, 1});
    a.remarks = "short";
    b.remarks = "long";
    a.tubeSubType = b.tubeSubType = "pvc";
    a.tubeThickness = 0.002;
    b.tubeThickness = 0.003;
    a.unitPrice = 5;
    const StandardGroup group = groupStandards({a, b})[0];
    StandardGroupFields fields = commonGroupFields(group);
    EXPECT_EQ(fields.name, "Pipe");
    EXPECT_FALSE(fields.remarks);
    EXPECT_EQ(fields.tubeSubType, "pvc");
    EXPECT_FALSE(fields.diffuseColor) << "absent in every size";
    fields.name = "PVC pipe";
    // An empty field is written as well, not skipped, so "short" and "long" are both erased here.
    // Passing common fields back without filling the gaps loses the differing values.
    const auto applied = applyGroupFields(group, fields);
    ASSERT_EQ(applied.size(), 2u);
    for (const Standard& s : applied) {
        EXPECT_EQ(s.name, "PVC pipe");
        EXPECT_FALSE(s.remarks);
        EXPECT_FALSE(s.diffuseColor);
    }
    EXPECT_EQ(applied[0].tubeThickness, 0.002) << "thicknesses are never touched";
    EXPECT_EQ(applied[1].tubeThickness, 0.003);
    EXPECT_EQ(applied[0].unitPrice, 5);
}

TEST(NewStandardForType, DefaultsPerType) {
    const Standard lumber = newStandardForType("lumber");
    EXPECT_EQ(lumber.category, "lumber");
    EXPECT_EQ(lumber.size, (Vec3{0.038, 0.089, 1.82}));
    // An unset optional never equals 0, so this requires the price to be present; the waveBoard
    // texture below works the same way.
    EXPECT_EQ(lumber.unitPrice, 0);
    EXPECT_EQ(lumber.diffuseColor, (ColorRgb{1, 1, 0.8}));
    // Finding the prefix at position 0 is a starts-with test. The rest of the id comes from a
    // random number and the clock and cannot be compared.
    EXPECT_EQ(lumber.id.rfind("user.lumber.lumber.", 0), 0u);
    const Standard steel = newStandardForType("steelProfile");
    EXPECT_EQ(steel.category, "diyMaterial");
    EXPECT_EQ(steel.diffuseColor, (ColorRgb{0.1, 0.1, 0.2}));
    EXPECT_EQ(steel.steelThickness, 0.003);
    EXPECT_EQ(newStandardForType("tube").tubeSubType, "pvc");
    EXPECT_EQ(newStandardForType("waveBoard").textureId, 0);
    EXPECT_EQ(newStandardForType("wireMesh").wireMeshCellSize, 0.02);
}

TEST(ValidateStandardDraft, MessagesInCheckOrder) {
    test::InterfaceLanguage english("en");
    Standard draft = make("x", "lumber", " ", {0.03, 0.04, 0});
    // The third argument is the id being edited, so "x" in the list is no clash with itself. A
    // name of one space counts as missing.
    EXPECT_EQ(validateStandardDraft(draft, {"x"}, "x"),
              (std::vector<std::string>{"Enter a name", "Size (z) must be greater than 0"}));
    Standard tube = make("t", "tube", "Pipe", {0.02, 0.02, 1});
    tube.tubeThickness = 0;
    // Here the edited id is "u" while the draft says "t", which another entry holds, so the
    // duplicate message comes first.
    EXPECT_EQ(validateStandardDraft(tube, {"t", "u"}, "u"),
              (std::vector<std::string>{"A standard with the same ID already exists",
                                        "Select a round pipe subtype",
                                        "Wall thickness must be greater than 0"}));
    Standard steel = newStandardForType("steelProfile");
    steel.name = "Angle";
    steel.steelThickness = 0;
    EXPECT_TRUE(validateStandardDraft(steel, {}, steel.id).empty());
}

TEST(StandardWeight, BoxVolumeAtTheGravity) {
    Standard lumber = newStandardForType("lumber");
    lumber.size = {0.038, 0.089, 1.82};
    // 0.038 x 0.089 x 1.82 m3 is 6155.24 cm3, and half of that is 3077.62 g. The field below shows
    // a rounded 3080.
    EXPECT_NEAR(standardWeight(0.5, lumber), 3077.62, 1e-9);
    EXPECT_EQ(weightFieldSpec(standardWeight(0.5, lumber), UnitSystem::Metric).display, 3080);
    EXPECT_EQ(standardWeight(std::nullopt, lumber), 0);
    EXPECT_FALSE(specificGravityFromWeight(0, lumber));
    EXPECT_NEAR(*specificGravityFromWeight(3077.62, lumber), 0.5, 1e-12);
}

// Regression: the editor weighed tubes and steel profiles as solid bars, and a
// weight typed for one set a gravity three to five times too low.
TEST(StandardWeight, HollowStockWeighsItsSectionAsItsPartsDo) {
    struct Case {
        const char* what;
        Standard standard;
        double grams;  // worked out by hand at 7.85 g/cm3
    };
    Standard tube = newStandardForType("tube");
    tube.size = {0.0254, 0.0254, 1};  // outer 25.4 mm, 1 m long
    tube.tubeThickness = 0.0016;      // pi (12.7^2 - 11.1^2) = 119.632 mm2
    Standard thinWallDefault = tube;
    thinWallDefault.tubeThickness.reset();  // the part's 1.8 mm: pi (12.7^2 - 10.9^2) = 133.455 mm2
    Standard angle = newStandardForType("steelProfile");
    angle.size = {0.03, 0.03, 1};
    angle.steelShape = "lAngle";
    angle.steelThickness = 0.003;  // 30 x 3 + 27 x 3 = 171 mm2
    // Over 1 m an area in mm2 equals the volume in cm3, so area times 7.85 is already grams, about
    // 939 for the first tube.
    const Case cases[] = {
        {"round tube", tube, 119.632 * 7.85},
        {"tube of the default wall", thinWallDefault, 133.455 * 7.85},
        {"L-angle", angle, 171 * 7.85},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(standardWeight(7.85, c.standard), c.grams, 0.01) << c.what;
        // The inverse must use the same hollow section, or a typed weight would not lead back to
        // 7.85.
        EXPECT_NEAR(*specificGravityFromWeight(c.grams, c.standard), 7.85, 1e-3) << c.what;
    }
}

TEST(SizeLabels, MillimetresWithoutTrailingZeros) {
    // 12.3456 mm is rounded to two decimals and 0.70 loses its zero, but 1820 below keeps the one
    // before the decimal point.
    EXPECT_EQ(standardSizeMmLabel({0.0123456, 0.0007, 0.0486}), "12.35×0.7×48.6");
    EXPECT_EQ(standardSizeMmLabel({0.038, std::nan(""), 1.82}), "38×?×1820");
}

TEST(SizeFieldLabelKeys, BoardsNameTheirThicknessEveryOtherTypeItsHeight) {
    test::InterfaceLanguage english("en");
    for (const std::string_view type : STANDARD_TARGET_TYPES) {
        SCOPED_TRACE(type);
        const auto keys = sizeFieldLabelKeys(type);
        // The comparison is exact, so a name that merely contains the word, such as roundBoard, is
        // expected to use the height key.
        const bool board = type == "board";
        EXPECT_EQ(keys[0], "catalog.fieldWidth");
        EXPECT_EQ(keys[1], board ? "catalog.fieldBoardThickness" : "catalog.fieldHeight");
        EXPECT_EQ(keys[2], "catalog.fieldLength");
        EXPECT_EQ(t(keys[0]), "Width");
        EXPECT_EQ(t(keys[1]), board ? "Board thickness" : "Height");
        EXPECT_EQ(t(keys[2]), "Length");
    }
    EXPECT_EQ(sizeFieldLabelKeys("unknown")[1], "catalog.fieldHeight");
}

TEST(PriceSearch, QueryAddressesAndSites) {
    EXPECT_FALSE(priceSearchQuery("   ", {0.038, 0.089, 1.82}));
    const auto query = priceSearchQuery(" SPF 2x4 ", {0.038, 0.089, 1.82});
    ASSERT_TRUE(query);
    EXPECT_EQ(*query, "SPF 2x4 38×89×1820mm");
    const PriceSearchHosts hosts{"g.jp", "g.com", "a.jp", "a.com", "r.jp"};
    // The sign × becomes its two UTF-8 bytes, %C3%97, and a space becomes %20 rather than a plus.
    EXPECT_EQ(priceSearchUrl("google-jp", *query, hosts),
              "https://g.jp/search?q=SPF%202x4%2038%C3%9789%C3%971820mm&hl=ja");
    EXPECT_EQ(priceSearchUrl("amazon-com", "a b", hosts), "https://a.com/s?k=a%20b");
    // The query is part of the path here, so its slash must be escaped or it would split the path.
    EXPECT_EQ(priceSearchUrl("rakuten", "a/b", hosts), "https://r.jp/search/mall/a%2Fb/");
    EXPECT_FALSE(priceSearchUrl("yahoo", "a", hosts));
    EXPECT_EQ(encodeUriComponent("-_.!~*'()"), "-_.!~*'()");
    // The same call gives three sites here and two once English is set, so the list must follow
    // the current language and not be kept by a caller.
    EXPECT_EQ(PRICE_SEARCH_SITES().size(), 3u);
    test::InterfaceLanguage english("en");
    EXPECT_EQ(PRICE_SEARCH_SITES().size(), 2u);
}

}  // namespace
}  // namespace tevro
