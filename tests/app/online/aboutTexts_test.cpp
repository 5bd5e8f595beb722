// The maker's texts of the About dialog keep their shape: the agreement's
// paragraphs, and a web home page for every open-source entry.
#include <gtest/gtest.h>

#include <algorithm>

#include "app/online/aboutTexts.h"
#include "app/online/openExternal.h"

namespace tevro {
namespace {

// The paragraph counts act as a guard: a paragraph lost, split or given the wrong type in one
// language changes a number here, although the wording itself isn't compared.
TEST(AboutTexts, TheAgreementHasATitleTwentyTwoHeadingsAndItsBodies) {
    using Type = AgreementParagraph::Type;
    const auto count = [](const std::vector<AgreementParagraph>& paragraphs, Type type) {
        return std::count_if(paragraphs.begin(), paragraphs.end(),
                             [type](const AgreementParagraph& p) { return p.type == type; });
    };
    const LicenseAgreementTexts& texts = LICENSE_AGREEMENT_TEXTS();
    for (const auto* language : {&texts.en, &texts.ja}) {
        // front() on an empty vector is undefined, so an empty text has to end the test here.
        ASSERT_FALSE(language->empty());
        EXPECT_EQ(language->front().type, Type::Title);
        EXPECT_EQ(count(*language, Type::Title), 1);
        EXPECT_EQ(count(*language, Type::Heading), 22);
    }
    // Bodies are counted per language because the Japanese text has one more than the English.
    EXPECT_EQ(count(texts.en, Type::Body), 23);
    EXPECT_EQ(count(texts.ja, Type::Body), 24);
}

TEST(AboutTexts, EveryOpenSourceEntryOpensAWebPageAndTheFontsNameTheirLicences) {
    const std::vector<OpenSourceSection>& sections = OPEN_SOURCE_LICENSES();
    // This must stop the test on a mismatch, since sections[2] is indexed below.
    ASSERT_EQ(sections.size(), 3u);
    for (const OpenSourceSection& section : sections) {
        for (const OpenSourceEntry& entry : section.entries) {
            EXPECT_TRUE(isWebAddress(entry.url)) << entry.name;
            EXPECT_FALSE(entry.license.empty()) << entry.name;
        }
    }
    // The font entry is found by position, as the first entry of the third section, so reordering
    // the sections breaks these checks.
    const OpenSourceEntry& noto = sections[2].entries.front();
    EXPECT_EQ(noto.name, "Noto Sans JP");
    EXPECT_EQ(noto.license, "SIL Open Font License 1.1");
    EXPECT_EQ(noto.noteKey, "oflLocation");
}

}  // namespace
}  // namespace tevro
