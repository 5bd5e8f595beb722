// Project file names: the name Save offers, the root folder named after the
// file, and which opened files are legacy or bound for Save.
#include "core/project/projectFileNames.h"

#include <gtest/gtest.h>

namespace tevro {
namespace {

// Pins down the small text rules around project file names: cleaning a name for saving, cutting a
// path down to its base name, naming an untitled root folder after its file, and telling legacy
// files and Save targets apart. The functions take plain strings and share no state, so each test
// is mostly a table of inputs and expected results.
TEST(SanitizeFileName, ReplacesForbiddenCharactersAndTrims) {
    const std::pair<const char*, const char*> cases[] = {
        {"a/b:c", "a_b_c"},
        {"無題", "無題"},
        {" . . ", "untitled"},
        {"", "untitled"},
        {"..chair..", "chair"},
        {"\x01tab\x7f", "_tab_"},
        {"a\\b*c?d\"e<f>g|h", "a_b_c_d_e_f_g_h"},
        {"\u3000椅子\u3000", "椅子"},
    };
    for (const auto& [name, expected] : cases) {
        EXPECT_EQ(suggestedProjectFileName(name), expected) << name;
    }
    // Nothing is left after trimming the dots, so the caller's fallback is used.
    EXPECT_EQ(sanitizeFileName("...", "fallback"), "fallback");
}

TEST(BaseNameWithoutExt, CutsTheLastExtensionOfTheLastPart) {
    EXPECT_EQ(baseNameWithoutExt("/home/u/chair.tevro4", ""), "chair");
    // Only the last extension goes; earlier dots belong to the name.
    EXPECT_EQ(baseNameWithoutExt("C:\\work\\shelf.v2.tevro", ""), "shelf.v2");
    EXPECT_EQ(baseNameWithoutExt("/home/u/.hidden", ""), ".hidden");
    EXPECT_EQ(baseNameWithoutExt("/home/u/", "無題"), "無題");
    EXPECT_EQ(fileNameOfPath("C:\\a/b\\c.tevro4"), "c.tevro4");
}

TEST(RootNameAfterFile, RenamesOnlyAnUntitledRoot) {
    const std::vector<std::string> untitled{"無題", "Untitled"};
    EXPECT_EQ(rootNameAfterFile("無題", "/d/chair.tevro4", untitled), "chair");
    EXPECT_EQ(rootNameAfterFile("Untitled", "/d/chair.tevro4", untitled), "chair");
    EXPECT_EQ(rootNameAfterFile("", "/d/chair.tevro4", untitled), "chair");
    // No value means that the root keeps its name, here because the user chose one. The same
    // answer follows when the path has no file part.
    EXPECT_EQ(rootNameAfterFile("本棚", "/d/chair.tevro4", untitled), std::nullopt);
    EXPECT_EQ(rootNameAfterFile("無題", "/d/", untitled), std::nullopt);
}

TEST(LegacyDetection, ByNameOrXmlText) {
    EXPECT_TRUE(isLegacyProjectFile("old.TEVRO", "{}"));
    EXPECT_TRUE(isLegacyProjectFile("x.json", "  \n<?xml version=\"1.0\"?>"));
    // The first three bytes are a UTF-8 byte order mark, which must not hide the XML behind it.
    EXPECT_TRUE(isLegacyProjectFile("x.tevro4", "\xEF\xBB\xBF<_2xModel>"));
    EXPECT_FALSE(isLegacyProjectFile("x.tevro4", "{\"version\":1}"));
    EXPECT_TRUE(bindsForSave("Chair.TEVRO4"));
    EXPECT_FALSE(bindsForSave("chair.tevro"));
    EXPECT_FALSE(bindsForSave("chair.json"));
}

}  // namespace
}  // namespace tevro
