// The editor's form rules: new drafts, saving conditions, conflicts, the
// search query, the colour texts and the record a save makes.
#include <gtest/gtest.h>

#include <cmath>

#include "core/paint/paintCatalogs.h"
#include "core/paint/paintDraft.h"

namespace tevro {
namespace {

// Only id and name are set. Such a paint has no spec value, which the saving check further down
// relies on.
Paint named(const std::string& id, const std::string& name) {
    Paint p;
    p.id = id;
    p.name = name;
    return p;
}

TEST(PaintDraft, NewDraftsFollowTheLanguage) {
    // The language decides the first spec, so a US draft starts with other amounts than a Japanese
    // one, and both already hold a spec value.
    EXPECT_EQ(newPaintDraft("en-US").specs, (std::vector<PaintSpec>{{236.588, 0.9290304, 8}}));
    EXPECT_EQ(newPaintDraft("ja").specs, (std::vector<PaintSpec>{{200, 1, 1000}}));
    EXPECT_EQ(newPaintDraft("ja").color, (ColorRgb{1, 1, 1}));
}

TEST(PaintDraft, SavingNeedsATrimmedNameAndOneSpecValue) {
    PaintDraft draft = newPaintDraft("ja");
    draft.name = "   ";
    EXPECT_FALSE(draftCanSave(draft));
    draft.name = "  Pine  ";
    EXPECT_TRUE(draftCanSave(draft));
    // A spec whose values are all zero does not count as filled in. One non-zero value in one spec
    // is enough, as the price of 500 added next shows.
    draft.specs = {PaintSpec{}};
    EXPECT_FALSE(draftCanSave(draft));
    draft.specs.push_back({0, 0, 500});
    EXPECT_TRUE(draftCanSave(draft));
    const Paint saved = paintFromDraft(draft, "id-1");
    EXPECT_EQ(saved.name, "Pine");
    // The all-zero spec is saved too; it blocks saving only when no other spec has a value.
    EXPECT_EQ(saved.specs.size(), 2u);
    // Texts left empty in the draft become absent members of the paint, not empty strings.
    EXPECT_FALSE(saved.maker || saved.url || saved.notes || saved.category);
}

TEST(PaintDraft, ADuplicateNameConflictsButNotWithItself) {
    const std::vector<Paint> shelf = {named("a", "Pine"), named("b", "Oak")};
    PaintDraft draft;
    draft.name = " Pine ";
    EXPECT_TRUE(draftNameConflicts(draft, shelf, std::nullopt));
    // Passing the id of the paint being edited leaves it out of the comparison; otherwise saving
    // it under its own name would conflict.
    EXPECT_FALSE(draftNameConflicts(draft, shelf, std::string("a")));
    EXPECT_TRUE(draftCanSave(paintDraftFromPaint(named("x", "Pine"))) == false);  // no spec value
}

TEST(PaintDraft, OnlyColourOrFinishChangesTheLook) {
    Paint edited = named("a", "Pine");
    PaintDraft draft = paintDraftFromPaint(edited);
    draft.notes = "new notes";
    EXPECT_FALSE(draftChangesLook(draft, edited));
    draft.finish = "rough";
    EXPECT_TRUE(draftChangesLook(draft, edited));
}

TEST(PaintSearchQuery, MakerSpaceNameOrTheNameAlone) {
    // A blank name gives no query even when there is a maker.
    EXPECT_FALSE(paintSearchQuery("  ", "Behr"));
    EXPECT_EQ(paintSearchQuery(" Black Suede ", " Behr "), "Behr Black Suede");
    EXPECT_EQ(paintSearchQuery("Black Suede", ""), "Black Suede");
}

TEST(PaintColorHex, ConvertsBothWaysWithAGreyFallback) {
    // 0.5 × 255 = 127.5 rounds up to 128, which is 80 in hex.
    EXPECT_EQ(paintColorToHex({1, 0.5, 0}), "#ff8000");
    // Channels are clamped to 0..1 first: 2 becomes ff, -1 becomes 00, and 0.2 × 255 = 51 is 33.
    EXPECT_EQ(paintColorToHex({2, -1, 0.2}), "#ff0033");
    // The channel is the plain quotient, not rounded to four decimals as paintByteChannel does.
    EXPECT_EQ(paintHexToColor("FF8000"), (ColorRgb{1, 128 / 255.0, 0}));
    EXPECT_EQ(paintHexToColor("#ff8000"), (ColorRgb{1, 128 / 255.0, 0}));
    // Empty, too short, right length with non-hex digits, and one digit too many.
    for (const char* bad : {"", "#fff", "ff80zz", "#ff80001"}) {
        EXPECT_EQ(paintHexToColor(bad), (ColorRgb{0.5, 0.5, 0.5})) << bad;
    }
}

TEST(PaintDraft, ALegacyTemplateWithFourSpecsSavesAsANewPaintWithoutCategory) {
    const Paint& watco = LEGACY_MAKER_PAINTS.paints.back();
    ASSERT_EQ(watco.specs.size(), 4u);
    const PaintDraft draft = paintDraftFromPaint(watco);
    EXPECT_EQ(draft.specs.size(), 4u);
    const Paint saved = paintFromDraft(draft, newPaintId());
    EXPECT_NE(saved.id, watco.id);
    EXPECT_EQ(saved.maker, "北三㈱");
    EXPECT_FALSE(saved.category);
    // Addresses are compared, so the function must return the catalogue itself and not a copy.
    EXPECT_EQ(&paintTemplateCatalog("en"), &US_MAKER_PAINTS);
    EXPECT_EQ(&paintTemplateCatalog("ja"), &LEGACY_MAKER_PAINTS);
}

TEST(PaintDraft, NonFiniteSpecNumbersSaveAsZero) {
    PaintDraft draft;
    draft.name = "x";
    // NaN and infinity each become 0 on their own; the finite 3 beside them is kept.
    draft.specs = {{std::nan(""), INFINITY, 3}};
    EXPECT_EQ(paintFromDraft(draft, "i").specs, (std::vector<PaintSpec>{{0, 0, 3}}));
}

}  // namespace
}  // namespace tevro
