// File dialogs: the folder each dialog starts in, what is remembered after it,
// and the table of titles, filters and extensions.
#include "core/project/fileDialogs.h"

#include <gtest/gtest.h>

namespace tevro {
namespace {

// The fallback folder handed to resolveDefaultDir; the cases tell it apart from the last used and
// the custom folder.
const std::optional<std::string> DOCUMENTS = "/home/u/Documents/tevrona-v4";

TEST(ResolveDefaultDir, FollowsTheDefaultDirMode) {
    struct Case {
        const char* mode;
        const char* custom;
        std::optional<std::string> last;
        std::optional<std::string> expected;
    };
    // An empty last folder counts as none, and "custom" with an empty path falls back to the
    // documents folder. A custom path is returned as given, with no check that it exists, and an
    // unknown mode such as "bogus" acts like "last", ignoring the custom path.
    const Case cases[] = {
        {"last", "", std::nullopt, DOCUMENTS},
        {"last", "", "/d/work", "/d/work"},
        {"last", "", "", DOCUMENTS},
        {"appDir", "", "/d/work", DOCUMENTS},
        {"custom", "", "/d/work", DOCUMENTS},
        {"custom", "/gone/folder", "/d/work", "/gone/folder"},
        {"bogus", "/c", "/d/work", "/d/work"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.mode) + " " + c.custom);
        EXPECT_EQ(resolveDefaultDir(c.mode, c.custom, c.last, DOCUMENTS), c.expected);
    }
    // With no documents folder either, there is nothing to start in and the result is empty.
    EXPECT_EQ(resolveDefaultDir("appDir", "", std::nullopt, std::nullopt), std::nullopt);
}

TEST(RememberedFolders, KeysAndFolderParts) {
    EXPECT_EQ(lastDirKey(DirPurpose::Project), "tevro4.lastDir.project");
    EXPECT_EQ(lastDirKey(DirPurpose::AppData), "tevro4.lastDir.appData");
    EXPECT_EQ(folderToRemember("D:\\work\\chair.tevro4"), "D:\\work");
    EXPECT_EQ(folderToRemember("/home/u/chair.tevro4"), "/home/u");
    // A drive root keeps its backslash, because "C:" alone would mean the current folder of that
    // drive. A file directly under "/" or a bare name gives no folder to remember.
    EXPECT_EQ(folderToRemember("C:\\chair.tevro4"), "C:\\");
    EXPECT_EQ(folderToRemember("chair.tevro4"), std::nullopt);
    EXPECT_EQ(folderToRemember("/chair.tevro4"), std::nullopt);
    EXPECT_EQ(folderToRemember(""), std::nullopt);
}

TEST(DefaultPathFor, JoinsFolderAndName) {
    EXPECT_EQ(defaultPathFor(std::nullopt, "chair.tevro4"), "chair.tevro4");
    // A folder that already ends in a slash gets no second one, so both spellings lead to the same
    // path.
    EXPECT_EQ(defaultPathFor("/d/work/", "chair.tevro4"), "/d/work/chair.tevro4");
    EXPECT_EQ(defaultPathFor("/d/work", "chair.tevro4"), "/d/work/chair.tevro4");
}

TEST(FileDialogTable, EveryDialogHasItsPurposeTitleAndOneFilter) {
    const auto& save = fileDialogSpec("saveProjectDialog");
    EXPECT_EQ(save.kind, FileDialogKind::Save);
    EXPECT_EQ(save.purpose, DirPurpose::Project);
    EXPECT_EQ(save.titleKey, "dialog.fileSaveAsTitle");
    EXPECT_EQ(save.filterNameKey, "dialog.fileFilterProject");
    // Both sides are copied into vectors so that the whole extension list is compared, not just
    // its length or first item.
    EXPECT_EQ(std::vector<std::string_view>(save.extensions.begin(), save.extensions.end()),
              std::vector<std::string_view>{"tevro4"});
    EXPECT_EQ(save.suggestedSuffix, ".tevro4");

    const auto& open = fileDialogSpec("openProjectDialog");
    EXPECT_EQ(open.extensions.size(), 3u);
    EXPECT_EQ(fileDialogSpec("openImageDialog").extensions.size(), 6u);
    EXPECT_EQ(fileDialogSpec("pickFolder").kind, FileDialogKind::Folder);
    EXPECT_EQ(fileDialogSpec("pickFolder").purpose, DirPurpose::Import);
    EXPECT_EQ(fileDialogSpec("savePdfFile").purpose, DirPurpose::Export);
    EXPECT_EQ(fileDialogSpec("importPaintShelfFile").purpose, DirPurpose::AppData);
    // The count is fixed here, so adding or removing a dialog in the table means changing this
    // number too.
    EXPECT_EQ(fileDialogSpecs().size(), 13u);
    for (const auto& d : fileDialogSpecs()) {
        EXPECT_TRUE(d.titleKey.starts_with("dialog.")) << d.function;
    }
}

TEST(FileDialogTable, CallerNamedExtensions) {
    const std::vector<std::string> none;
    const std::vector<std::string> stl{"stl", "obj"};
    // The first extension in the caller's list wins: "stl" is appended and "obj" plays no part. An
    // empty list gives no name at all.
    EXPECT_EQ(nameWithFirstExtension("chair", stl), "chair.stl");
    EXPECT_EQ(nameWithFirstExtension("chair", none), std::nullopt);
    EXPECT_EQ(emptyExtensionsMessage("saveBinaryBytes"), "saveBinaryBytes: extensions が空です");
}

}  // namespace
}  // namespace tevro
