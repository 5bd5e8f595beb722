// The plain rules behind the property panel's rows: links in a text, hex
// colour texts and their contrast, axis labels and angles, and cut-list edits.
#include <gtest/gtest.h>

#include <cmath>

#include "app/panels/colorHex.h"
#include "app/panels/edgeCutEdits.h"
#include "app/panels/extractUrls.h"
#include "app/panels/propertyAxes.h"
#include "core/records/poseMath.h"
#include "support/core/interfaceLanguage.h"

namespace tevro {
namespace {

// Each row gives a text and the whole list expected from it. Comparing vectors checks order and
// count too, so a link that is repeated in the text must come back once, at its first place.
// Brackets, a full stop of Japanese text and the wide space U+3000 all end a link, while a scheme
// with nothing after it gives none.
TEST(ExtractUrls, FindsEachLinkOnceInOrderAndEndsItAtClosingPunctuation) {
    struct Case {
        const char* text;
        std::vector<std::string> urls;
    };
    const std::vector<Case> cases{
        {"", {}},
        {"no links here", {}},
        {"see https://a.example/x and http://b.example", {"https://a.example/x", "http://b.example"}},
        {"https://a.example twice https://a.example", {"https://a.example"}},
        {"「https://a.example/p」です", {"https://a.example/p"}},
        {"https://a.example/q。次", {"https://a.example/q"}},
        {"(https://a.example/r)", {"https://a.example/r"}},
        {"【https://a.example/s】", {"https://a.example/s"}},
        {"https://a.example/t\u3000next", {"https://a.example/t"}},
        {"ftp://a.example mailto:x@example.com", {}},
        {"https:// alone", {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(extractUrls(c.text), c.urls) << c.text;
    }
}

TEST(ColorHex, NormalisesConvertsAndPicksAContrastingText) {
    struct Case {
        const char* text;
        std::optional<std::string> normal;
    };
    // Three digits are doubled one by one, so "ABC" becomes "#aabbcc". The leading # is optional
    // on input and present in every result, letters go to lower case and outer spaces are dropped.
    // Five digits, a letter past f or an empty text give nullopt rather than a guess.
    for (const Case& c : std::vector<Case>{{"ABC", "#aabbcc"},
                                           {"#abc", "#aabbcc"},
                                           {" #FFFFFF ", "#ffffff"},
                                           {"12ab34", "#12ab34"},
                                           {"#12345", std::nullopt},
                                           {"#ggg", std::nullopt},
                                           {"", std::nullopt}}) {
        EXPECT_EQ(normalizeHex(c.text), c.normal) << c.text;
    }
    // A channel of 0.5 gives 0.5 * 255 = 127.5, which rounds up to 128, or hex 80.
    EXPECT_EQ(colorToHex({1, 0.5, 0}), "#ff8000");
    // The way back yields 128 / 255, about 0.502, not the 0.5 that went in: a colour passed
    // through hex text keeps only 8 bits per channel.
    EXPECT_EQ(hexToColor("#ff8000").g, 128 / 255.0);
    EXPECT_EQ(contrastTextColor("#fef08a"), "#000");
    EXPECT_EQ(contrastTextColor("#1e3a8a"), "#fff");
    EXPECT_EQ(contrastTextColor("#FFFFFF"), "#000");
    // A text that is not a hex colour still gets an answer, black, so a caller needs no check of
    // its own first.
    EXPECT_EQ(contrastTextColor("red"), "#000");
    EXPECT_EQ(COLOR_SWATCHES.size(), 40u);
    EXPECT_EQ(layerPaletteSwatches().size(), 27u);
}

TEST(PropertyAxes, LabelsFollowTheTypeAndTiltIsTheLengthAxisRise) {
    // Labels come out in the interface language, so it is set to English before any wording is
    // compared.
    const test::InterfaceLanguage english("en");
    EXPECT_EQ(sizeAxisLabel(ObjectType::Board, 1), "Board thickness");
    EXPECT_EQ(sizeAxisLabel(ObjectType::Tube, 1), "Outer diameter");
    EXPECT_EQ(sizeAxisLabel(ObjectType::Polygon, 2), "Z");
    EXPECT_NEAR(tiltAngleDeg(IDENTITY_QUATERNION), 0, 1e-9);
    // Turning by -30 degrees about x takes the z axis (0, 0, 1) to (0, 0.5, 0.866). Its rise along
    // y is 0.5, and the arcsine of 0.5 is 30 degrees. A turn of +30 degrees would lower z instead.
    const Quat raised = axisAngle({1, 0, 0}, -M_PI / 6);
    EXPECT_NEAR(tiltAngleDeg(raised), 30, 1e-9);
    const Vec3 euler = eulerAnglesDeg(axisAngle({0, 1, 0}, M_PI / 4));
    EXPECT_NEAR(euler.x, 0, 1e-9);
    EXPECT_NEAR(euler.y, 45, 1e-9);
    EXPECT_NEAR(euler.z, 0, 1e-9);
}

// The rows follow each type's size order: stock with a length keeps it on z,
// and round parts, whose x and y both hold the diameter, label both alike (a
// tube's 3 m length was once labelled a diameter).
TEST(PropertyAxes, EveryTypesRowsFollowItsSizeOrder) {
    const struct {
        ObjectType type;
        bool lengthOnZ;
        bool roundSection;
    } cases[] = {
        {ObjectType::Lumber, true, false},       {ObjectType::Board, true, false},
        {ObjectType::Cylinder, true, true},      {ObjectType::RoundBoard, true, true},
        {ObjectType::Tube, true, true},          {ObjectType::WaveBoard, true, false},
        {ObjectType::WireMesh, true, false},     {ObjectType::SteelProfile, true, false},
        {ObjectType::Extrude, true, false},      {ObjectType::Screw, false, false},
        {ObjectType::Polygon, false, false},     {ObjectType::Boolean, false, false},
        {ObjectType::Merged, false, false},      {ObjectType::Dimension, false, false},
        {ObjectType::Protractor, false, false},  {ObjectType::Comment, false, false},
        {ObjectType::Picture, false, false},     {ObjectType::TextBoard, false, false},
    };
    // A type added to ObjectType stops the build here until it has a row. Only the number of rows
    // is compared, so each type must still be listed exactly once by hand.
    static_assert(std::size(cases) == OBJECT_TYPE_COUNT);
    for (const auto& c : cases) {
        const auto axes = sizeAxisEntries(c.type);
        // The name goes into the failure messages, because all types share the same checks in this
        // loop.
        const std::string name(objectTypeText(c.type));
        // The comparison works both ways: a type marked false fails if its z row does carry
        // "length".
        EXPECT_EQ(axes[2].text == "length", c.lengthOnZ) << name;
        EXPECT_TRUE(axes[0].text != "length" && axes[1].text != "length") << name;
        if (c.roundSection) {
            EXPECT_EQ(axes[0].text, axes[1].text) << name;
            // Leaving out the first letter lets both "diameter" and a compound ending in
            // "Diameter" pass.
            EXPECT_TRUE(axes[0].text.ends_with("iameter")) << name;
        }
    }
    const test::InterfaceLanguage english("en");
    EXPECT_EQ(sizeAxisLabel(ObjectType::Tube, 0), "Outer diameter");
    EXPECT_EQ(sizeAxisLabel(ObjectType::Tube, 2), "Length");
}

TEST(EdgeCutEdits, MenusLabelsNewCutsModeSwitchesAndDepthLimits) {
    const test::InterfaceLanguage english("en");
    EXPECT_EQ(boxEdgeLabel(5), "Edge 5 Y axis (+X, -Z)");
    // A number outside the twelve box edges is shown bare instead of failing.
    EXPECT_EQ(boxEdgeLabel(42), "42");

    std::vector<EdgeCut> all;
    // Edges 0 to 11 are all taken, so no entry of the menu may still be offered.
    for (int i = 0; i < 12; ++i) {
        all.push_back(newBoxEdgeCut(i));
    }
    for (const CutMenuEntry& entry : boxEdgeMenu(all)) {
        EXPECT_TRUE(entry.disabled);
        EXPECT_TRUE(entry.label.ends_with(" (in use)")) << entry.label;
    }
    // Distances are in metres: a new box cut starts as a 10 mm chamfer, a new round one with a 5
    // mm radius.
    EXPECT_EQ(newBoxEdgeCut(3), (EdgeCut{3, "chamfer45", 0.01, 0.01}));
    EXPECT_EQ(newRoundEdgeCut(1), (EdgeCut{1, "round", 0.005, 0.005}));
    EXPECT_EQ(roundEndMenu({newRoundEdgeCut(1)})[1].label, "Bottom (set)");

    // Unequal distances, 5 mm and 12 mm, show what a mode switch does with them. A box edge keeps
    // its B distance in chamfer45, while a round edge takes A for both. Switching a round edge to
    // "round" takes the mean, (5 + 12) / 2 = 8.5 mm.
    const EdgeCut cut{0, "cut", 0.005, 0.012};
    EXPECT_EQ(withBoxEdgeMode(cut, "chamfer45").faceBDist, 0.012);
    EXPECT_EQ(withRoundEdgeMode(cut, "chamfer45").faceBDist, 0.005);
    EXPECT_DOUBLE_EQ(withRoundEdgeMode(cut, "round").faceADist, 0.0085);
    EXPECT_DOUBLE_EQ(withRoundEdgeMode(cut, "round").faceBDist, 0.0085);

    // A 30 mm cylinder 100 mm long whose bottom cut takes 90 mm of the length.
    const Vec3 size{0.03, 0.03, 0.1};
    std::vector<RoundEdgeCut> cuts{{0, "round", 0.005, 0.005}, {1, "cut", 0.005, 0.09}};
    // The bottom cut leaves 100 - 90 = 10 mm of length for the top one. A rounding has one radius
    // for both faces, so that limit holds for A as well as B.
    RoundEdgeLimits round = roundEdgeLimits(cuts, 0, size);
    EXPECT_NEAR(round.maxA, 0.01, 1e-12);
    EXPECT_NEAR(round.maxB, 0.01, 1e-12);
    // Only the mode changes, so the new limits come from it alone: A may now go up to the 30 mm
    // diameter, while B keeps the 10 mm left along the length.
    cuts[0].mode = "cut";
    RoundEdgeLimits plain = roundEdgeLimits(cuts, 0, size);
    EXPECT_NEAR(plain.maxA, 0.03, 1e-12);
    EXPECT_NEAR(plain.maxB, 0.01, 1e-12);
}

}  // namespace
}  // namespace tevro
