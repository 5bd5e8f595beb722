// The file dialogs against a running host: where each dialog starts, what it
// remembers, and the reads and writes around it.
#include <gtest/gtest.h>

#include <filesystem>

#include "projectTesting.h"

namespace tevro {
namespace {

using test::answerFileDialog;

// Collects what an asynchronous call reports. An empty value with an empty error means there was
// nothing to deliver, as for a missing file, while a failure fills the error.
template <class T>
struct Answer {
    std::optional<T> value;
    std::string error;
    bool done = false;
    FileAnswer<T> callback() {
        // The callback captures this object's address, so it must stay in place and alive until
        // the answer has come.
        return [this](std::optional<T> v, std::string e) {
            value = std::move(v);
            error = std::move(e);
            done = true;
        };
    }
    bool wait() {
        // Processes events while waiting and returns false if no answer comes in time, so callers
        // can assert on it.
        return test::waitUntil([this] { return done; });
    }
};

class FileDialogServiceTest : public ::testing::Test, public test::ProjectWorld {
  protected:
    // Both folders are made for real, because the tests save files into one and start dialogs in
    // the other.
    void SetUp() override {
        std::filesystem::create_directories(documentsFolder());
        std::filesystem::create_directories(path("work"));
    }

    std::optional<std::string> startFolder(DirPurpose purpose) {
        std::optional<std::string> folder;
        bool done = false;
        // The folder may legitimately come back empty, so a separate flag marks the answer instead
        // of the value itself.
        files.resolveDefaultDir(purpose, [&](std::optional<std::string> f) {
            folder = std::move(f);
            done = true;
        });
        EXPECT_TRUE(test::waitUntil([&] { return done; }));
        return folder;
    }

    // Opens the image dialog, notes where it started and cancels it.
    std::string imageDialogStart() {
        Answer<BinaryFileResult> answer;
        files.openImageDialog(answer.callback());
        auto seen = answerFileDialog(std::nullopt);
        EXPECT_TRUE(answer.wait());
        // An empty path means that no dialog appeared, which then fails the caller's comparison.
        return seen ? seen->startPath : std::string();
    }
};

TEST_F(FileDialogServiceTest, EachPurposeRemembersItsOwnFolder) {
    // Nothing is remembered yet, so the documents folder is the starting point.
    EXPECT_EQ(imageDialogStart(), documentsFolder());
    Answer<std::string> saved;
    files.saveProjectDialog("chair", saved.callback());
    auto seen = answerFileDialog(path("work/chair.tevro4"));
    ASSERT_TRUE(saved.wait());
    // A save dialog starts at a full path: the folder plus the suggested name with its extension
    // added.
    EXPECT_EQ(seen->startPath, documentsFolder() + "/chair.tevro4");
    EXPECT_EQ(saved.value, path("work/chair.tevro4"));
    // The project dialog writes nothing itself.
    EXPECT_FALSE(std::filesystem::exists(path("work/chair.tevro4")));

    // What is remembered is the folder of the chosen file, not the file. The image dialog keeps
    // starting in its own place, since each purpose has its own entry.
    EXPECT_EQ(startFolder(DirPurpose::Project), path("work"));
    EXPECT_EQ(imageDialogStart(), documentsFolder());
}

TEST_F(FileDialogServiceTest, StartFolderByMode) {
    // Written straight into the storage, as if an earlier export had ended in that folder.
    storage.setItem("tevro4.lastDir.export", path("work"));
    const struct {
        DefaultDirMode mode;
        std::string custom;
        std::string expected;
    } cases[] = {
        {DefaultDirMode::Last, "", path("work")},
        {DefaultDirMode::AppDir, "", documentsFolder()},
        {DefaultDirMode::Custom, "", documentsFolder()},
        // Not checked for existence: the dialog is given it all the same.
        {DefaultDirMode::Custom, path("gone"), path("gone")},
    };
    for (const auto& c : cases) {
        settings.setDefaultDirMode(c.mode);
        settings.setCustomDefaultDir(c.custom);
        EXPECT_EQ(startFolder(DirPurpose::Export), c.expected) << c.custom;
    }
    // Whatever the mode, a chosen file is remembered.
    settings.setDefaultDirMode(DefaultDirMode::AppDir);
    Answer<std::string> pdf;
    files.savePdfFile("%PDF-1.7", "plan", pdf.callback());
    auto seen = answerFileDialog(path("work/plan.pdf"));
    ASSERT_TRUE(pdf.wait());
    EXPECT_EQ(seen->startPath, documentsFolder() + "/plan.pdf");
    // Unlike the project dialog, this call writes the content itself once a path is chosen.
    EXPECT_EQ(test::readFile(path("work/plan.pdf")), "%PDF-1.7");
    EXPECT_EQ(storage.getItem("tevro4.lastDir.export"), path("work"));
}

TEST_F(FileDialogServiceTest, APickedFolderIsRememberedOnlyWhenAsked) {
    storage.setItem("tevro4.lastDir.import", path("work"));
    std::optional<std::string> folder;
    // The flag decides only whether the choice is stored. The dialog starts in the remembered
    // import folder either way.
    files.pickFolder(false, [&](std::optional<std::string> f) { folder = f; });
    auto seen = answerFileDialog(documentsFolder());
    ASSERT_TRUE(test::waitUntil([&] { return folder.has_value(); }));
    EXPECT_EQ(seen->title, "フォルダを選択");
    EXPECT_EQ(seen->startPath, path("work"));
    EXPECT_EQ(storage.getItem("tevro4.lastDir.import"), path("work"));

    // Emptied so that the next wait does not end at once on the answer from the first dialog.
    folder.reset();
    files.pickFolder(true, [&](std::optional<std::string> f) { folder = f; });
    answerFileDialog(documentsFolder());
    ASSERT_TRUE(test::waitUntil([&] { return folder.has_value(); }));
    EXPECT_EQ(storage.getItem("tevro4.lastDir.import"), documentsFolder());
}

TEST_F(FileDialogServiceTest, AnEmptyExtensionListIsRefusedBeforeAnyDialog) {
    Answer<std::string> answer;
    // The empty list of extensions leaves nothing to build a filter or a file name from, so the
    // call answers with an error before showing a dialog.
    files.saveBinaryBytes("x", "model", "STL", {}, answer.callback());
    ASSERT_TRUE(answer.wait());
    EXPECT_EQ(answer.error, "saveBinaryBytes: extensions が空です");
    EXPECT_EQ(test::visibleFileDialog(), nullptr);

    Answer<std::string> text;
    files.saveTextFile("solid a", "model", "STL (ASCII)", {"stl", "txt"}, text.callback());
    auto seen = answerFileDialog(path("work/model.stl"));
    ASSERT_TRUE(text.wait());
    // The filter is put together from the label and all extensions, and the first extension,
    // "stl", completes the suggested name.
    EXPECT_EQ(seen->filters, QStringList{"STL (ASCII) (*.stl *.txt)"});
    EXPECT_EQ(std::filesystem::path(seen->startPath).filename(), "model.stl");
    EXPECT_EQ(test::readFile(path("work/model.stl")), "solid a");
}

TEST_F(FileDialogServiceTest, CompanionFilesComeOnlyFromTheModelsOwnFolder) {
    test::writeFile(path("work/chair.gltf"), "{}");
    // Two files with the same name but different content, so the bytes returned tell which of them
    // was read.
    test::writeFile(path("work/wood.png"), "own folder");
    std::filesystem::create_directories(path("work/textures"));
    test::writeFile(path("work/textures/wood.png"), "sub folder");
    Answer<BinaryFileResult> model;
    files.openMeshBytes(model.callback());
    answerFileDialog(path("work/chair.gltf"));
    ASSERT_TRUE(model.wait());
    ASSERT_TRUE(model.value && model.value->sidecarResolver);
    EXPECT_EQ(model.value->bytes, "{}");
    EXPECT_EQ(model.value->fileName, "chair.gltf");

    // Only the last part of a requested name counts, with both "/" and "\" as separators, and it
    // is looked up next to the model. So "textures/wood.png" gives the neighbouring file, not the
    // one in the subfolder, and "..\wood.png" does not climb out. After "textures/" no name is
    // left, so nothing is found.
    const struct {
        std::string name;
        std::optional<QByteArray> bytes;
    } cases[] = {{"textures/wood.png", QByteArray("own folder")},
                 {"..\\wood.png", QByteArray("own folder")},
                 {"missing.bin", std::nullopt},
                 {"textures/", std::nullopt}};
    for (const auto& c : cases) {
        // Two levels of optional: the outer one says that an answer came, the inner one whether
        // the file was found.
        std::optional<std::optional<QByteArray>> got;
        model.value->sidecarResolver(c.name, [&](std::optional<QByteArray> b) { got = b; });
        ASSERT_TRUE(test::waitUntil([&] { return got.has_value(); }));
        EXPECT_EQ(*got, c.bytes) << c.name;
    }
}

TEST_F(FileDialogServiceTest, PngDataUrlsOnly) {
    Answer<std::string> jpeg;
    // The type in the data URL is checked before anything is written, so a refused picture leaves
    // no file behind.
    files.writePngToDir(path("work"), "shot", "data:image/jpeg;base64,/9j/", jpeg.callback());
    ASSERT_TRUE(jpeg.wait());
    EXPECT_EQ(jpeg.error, "writePngToDir: PNG dataURL ではありません");
    EXPECT_FALSE(std::filesystem::exists(path("work/shot.png")));

    Answer<std::string> png;
    files.writePngToDir(path("work"), "shot", "data:image/png;base64,iVBORw0KGgo=", png.callback());
    ASSERT_TRUE(png.wait());
    EXPECT_EQ(png.value, path("work/shot.png"));
    // The signature contains a carriage return and line feeds, so it survives only if the decoded
    // bytes are written without newline conversion.
    EXPECT_EQ(test::readFile(path("work/shot.png")), "\x89PNG\r\n\x1a\n");
}

TEST_F(FileDialogServiceTest, AFileDeletedSinceItWasListedReadsAsMissing) {
    test::writeFile(path("work/a.tevro4"), "{}");
    Answer<TextFileResult> there;
    files.readProjectFileAtPath(path("work/a.tevro4"), there.callback());
    ASSERT_TRUE(there.wait());
    ASSERT_TRUE(there.value);
    EXPECT_EQ(there.value->fileName, "a.tevro4");
    // The file is listed and readable first and then removed, so the second read meets a path that
    // used to be valid.
    std::filesystem::remove(path("work/a.tevro4"));
    Answer<TextFileResult> gone;
    files.readProjectFileAtPath(path("work/a.tevro4"), gone.callback());
    ASSERT_TRUE(gone.wait());
    EXPECT_FALSE(gone.value);
    // A missing file is not an error: the caller tells it apart from a failed read by the empty
    // error text.
    EXPECT_TRUE(gone.error.empty());
}

TEST_F(FileDialogServiceTest, TheDocumentsFolderIsMadeWithItsParents) {
    // SetUp() has already made the documents folder, so the tree is removed first. Otherwise the
    // call would have nothing to create.
    std::filesystem::remove_all(path("Documents"));
    std::optional<std::string> made;
    files.ensureUserDocumentsDir([&](std::optional<std::string> f) { made = f; });
    ASSERT_TRUE(test::waitUntil([&] { return made.has_value(); }));
    EXPECT_EQ(*made, documentsFolder());
    EXPECT_TRUE(std::filesystem::is_directory(documentsFolder()));
}

}  // namespace
}  // namespace tevro
