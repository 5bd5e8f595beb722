// Choosing the reader for an opened file: which files are legacy, what a legacy
// import becomes (root name, cut list, thumbnail), and refusals passed through.
#include "core/project/parseProjectFile.h"
#include "core/project/parseProjectJson.h"
#include "support/core/testPaths.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace tevro {
namespace {

// Checks parseProjectFile, which picks the legacy XML reader or the JSON reader from a file's name
// and text and passes on what that reader says. A legacy import brings more than a project: a root
// name taken from the file name, a cut list made from the old placements, and a thumbnail
// converted by a callback in the options. Tests tell the two paths apart by rootName, which is set
// only after a legacy import.
std::string legacyFixture(const std::string& name) {
    return test::readFile(std::filesystem::path(TEVRO_TEST_DIR) / "data" / "legacy" / name);
}

TEST(ParseProjectFile, TheReaderFollowsTheNameAndTheText) {
    const std::string xml = legacyFixture("folders.tevro");
    const std::string json =
        test::readFile(std::filesystem::path(TEVRO_TEST_DIR) / "data" / "empty.tevro4");
    // Covers both signs of a legacy file. XML text wins over any name, even with blanks and a line
    // break before it, and the extension is matched without regard to case.
    const struct {
        std::string text;
        std::string fileName;
        bool legacy;
    } cases[] = {
        {xml, "chair.tevro", true},     {xml, "chair.TEVRO", true},
        {xml, "chair.tevro4", true},  // XML is legacy whatever the name
        {"  \n" + xml, "x.json", true}, {json, "chair.tevro4", false},
        {json, "chair.json", false},
    };
    for (const auto& c : cases) {
        const ProjectFileReadResult read = parseProjectFile(c.text, c.fileName, {});
        ASSERT_TRUE(read) << c.fileName << ": " << read.error;
        // A root name is present just when the legacy reader ran, so it shows which path was
        // taken.
        EXPECT_EQ(read.loaded->rootName.has_value(), c.legacy) << c.fileName;
    }
    // A JSON text under a legacy name goes to the XML reader, which refuses it.
    EXPECT_FALSE(parseProjectFile(json, "chair.tevro", {}));
}

TEST(ParseProjectFile, ALegacyImportNamesTheRootAfterTheFile) {
    ProjectFileReadOptions options;
    options.untitledName = "無題";
    const std::string xml = legacyFixture("folders.tevro");
    // The path uses Windows separators, and the folder part must be cut off on every platform.
    EXPECT_EQ(parseProjectFile(xml, "C:\\old\\本棚.tevro", options).loaded->rootName, "本棚");
    // With nothing before the dot, the whole name is kept instead of an empty one. Only a missing
    // file name falls back to untitledName.
    EXPECT_EQ(parseProjectFile(xml, ".tevro", options).loaded->rootName, ".tevro");
    EXPECT_EQ(parseProjectFile(xml, "", options).loaded->rootName, "無題");
}

TEST(ParseProjectFile, LegacyPlacementsBecomeTheCutListAndTheThumbnailIsConverted) {
    ProjectFileReadOptions options;
    std::string seenBase64;
    // The callback writes to a local variable captured by reference, so the options must not be
    // used after this test. Assigning the view copies the text, which lets it be checked after the
    // call.
    options.legacyThumbnail = [&](std::string_view base64) {
        seenBase64 = base64;
        return std::string("data:image/webp;base64,UklG");
    };
    const ProjectFileReadResult read =
        parseProjectFile(legacyFixture("cutList.tevro"), "cut.tevro", options);
    ASSERT_TRUE(read) << read.error;
    const ProjectFile& project = read.loaded->project;
    ASSERT_TRUE(project.cutList);
    // The width is expected to be 3 and the packing mode stays unset.
    EXPECT_EQ(project.cutList->cutWidthMm, 3);
    EXPECT_FALSE(project.cutList->packingMode);
    ASSERT_EQ(project.cutList->layouts.size(), 2u);
    // The old placement also named its stock and size; the new entry keeps the base id, part id,
    // position and the two reverse flags.
    EXPECT_EQ(project.cutList->layouts[0],
              (CutListLayoutEntry{0, "legacy-A1", 0.1, 0.25, true, false}));
    // Stock length overrides are handed over beside the project, not inside its cut list.
    EXPECT_EQ(read.loaded->legacyBaseOverrides.size(), 1u);
    EXPECT_FALSE(seenBase64.empty());
    EXPECT_EQ(project.thumbnail, "data:image/webp;base64,UklG");

    // A thumbnail that does not convert is left out.
    options.legacyThumbnail = [](std::string_view) { return std::string(); };
    EXPECT_FALSE(parseProjectFile(legacyFixture("cutList.tevro"), "cut.tevro", options)
                     .loaded->project.thumbnail);
}

TEST(ParseProjectFile, RefusalsCarryTheReadersMessage) {
    // The name ends in neither project extension and the text is not XML, so the JSON reader gets
    // it and refuses it.
    EXPECT_EQ(parseProjectFile("PNG....", "photo.png", {}).error, PROJECT_NOT_JSON_MESSAGE);
    EXPECT_EQ(parseProjectFile(R"({"version":2,"objects":[]})", "new.tevro4", {}).error,
              unsupportedVersionMessage(2));
    const ProjectFileReadResult xml =
        parseProjectFile(legacyFixture("malformed.tevro"), "m.tevro", {});
    EXPECT_FALSE(xml);
    // A match at position 0 means that the XML reader's message arrives with its prefix in front
    // and nothing added before it.
    EXPECT_EQ(xml.error.rfind(LEGACY_XML_ERROR_PREFIX, 0), 0u) << xml.error;
}

}  // namespace
}  // namespace tevro
