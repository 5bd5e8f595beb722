// The user's standard-set files on a temporary application-data folder.
#include <gtest/gtest.h>

#include "support/core/capturedLog.h"
#include "core/base/consoleLog.h"
#include "core/catalog/builtInStandardSets.h"
#include "core/catalog/standardSetFiles.h"
#include "core/project/FileSystem.h"
#include "support/core/testPaths.h"

namespace tevro {
namespace {

namespace fs = std::filesystem;

// Writes at once through the disk, as the program's write does on its worker.
SaveQueue::Write diskWrite(FileSystem& files) {
    // The write captures the file system by reference, so it must outlive the queue that uses it.
    // It calls done before returning, which is why the tests can check the answer right after a
    // save. The string handed to done is the error text, empty on success.
    return [&files](const std::string& path, const std::string& text, SaveQueue::Done done) {
        done(files.writeText(path, text));
    };
}

using CapturedLog = test::CapturedLog;

// Members are built in the order they are declared: the queue needs the disk, and the folder needs
// the disk, the temporary path and the queue. Moving folder above queue would hand it an object
// that is not yet constructed.
struct FilesFixture : ::testing::Test {
    test::TempDir appData;
    DiskFileSystem disk;
    SaveQueue queue{diskWrite(disk)};
    StandardSetFolder folder{&disk, appData.path(), queue};
    fs::path standards() const { return appData.path() / "standards"; }

    // Saves through the folder and returns the path it answers with. The callback writes into
    // locals by reference, so this works only because the queue of this fixture answers before
    // saveUserSet returns.
    std::optional<std::string> save(const StandardSet& set) {
        std::optional<std::string> written;
        // Starts as a non-empty text so that a callback that never runs fails the check below
        // instead of looking like a success.
        std::string error = "not answered";
        folder.saveUserSet(set, [&](std::optional<std::string> path, const std::string& why) {
            written = std::move(path);
            error = why;
        });
        EXPECT_EQ(error, "");
        return written;
    }
};

// Builds a small editable set from a copy of the built-in one, with only three standards. Loaded
// sets come back editable, so editable must be true here for a saved and reloaded set to compare
// equal.
StandardSet mySet(const std::string& id) {
    StandardSet set = PRESET_BASIC_SET;
    set.id = id;
    set.name = "My " + id;
    set.version = "4.0";
    set.editable = true;
    set.standards.resize(3);
    return set;
}

TEST(StandardSetFileName, ReplacesEveryOtherCharacter) {
    // Each refused character turns into one underscore, so the slash cannot open a subfolder and
    // the colon does not reach the file name.
    EXPECT_EQ(standardSetFileName("a/b:c"), "a_b_c.tevro_std.json");
    EXPECT_EQ(standardSetFileName("user.k3x9az1b-_Z"), "user.k3x9az1b-_Z.tevro_std.json");
    // The mapping is not one to one: both ids give a_b.tevro_std.json. An id therefore cannot be
    // recovered from the file name and has to be read from the JSON.
    EXPECT_EQ(standardSetFileName("a/b"), standardSetFileName("a:b"));
}

TEST(SerializeStandardSet, SchemaVersionAndSetIndentedByTwo) {
    const std::string text = serializeStandardSet(mySet("user.x"));
    // rfind with position 0 can match only at the very start, so this is a prefix test. It also
    // fixes the key order: schema, version, then the set with its id first.
    EXPECT_EQ(text.rfind("{\n  \"schema\": \"tevro4-standard-set\",\n  \"version\": \"4.0\",\n  \"set\": {\n    \"id\": \"user.x\",", 0), 0u);
    // The second argument switches off the indentation, which leaves the whole text on one line.
    EXPECT_EQ(serializeStandardSet(mySet("user.x"), false).find('\n'), std::string::npos);
}

TEST_F(FilesFixture, RoundTripThroughTheFolder) {
    const auto path = save(mySet("user.one"));
    ASSERT_TRUE(path);
    EXPECT_EQ(fs::path(*path), standards() / "user.one.tevro_std.json");
    // The id holds characters that the file name cannot, so the load below shows that the original
    // id survives inside the file.
    save(mySet("a/b:c"));
    EXPECT_TRUE(fs::exists(standards() / "a_b_c.tevro_std.json"));

    const LoadedStandardSets loaded = folder.loadUserStandardSets();
    EXPECT_EQ(loaded.error, "");
    ASSERT_EQ(loaded.sets.size(), 2u);
    EXPECT_EQ(loaded.sets[0].id, "a/b:c") << "in file-name order";
    // Compares the whole set, so a field lost in writing or reading fails here even though no
    // check names it.
    EXPECT_EQ(loaded.sets[1], mySet("user.one"));

    EXPECT_EQ(folder.deleteUserSetFile("user.one"), "");
    EXPECT_FALSE(fs::exists(standards() / "user.one.tevro_std.json"));
    EXPECT_EQ(folder.deleteUserSetFile("user.one"), "") << "a missing file is no error";
}

TEST_F(FilesFixture, UnusableFilesAreSkippedWithAWarningAndLeftOnDisk) {
    fs::create_directories(standards());
    const std::string wrongSchema = R"({"schema":"other","version":"4.0","set":{"id":"x"}})";
    // The letters a to d set the order in which the files are read, and the checks on log.warnings
    // by index depend on that order.
    test::writeFile(standards() / "a.tevro_std.json", wrongSchema);
    test::writeFile(standards() / "b.tevro_std.json", R"({"schema":"tevro4-standard-set","version":"4.0"})");
    test::writeFile(standards() / "c.tevro_std.json", "{ broken");
    StandardSet old = mySet("user.old");
    old.editable = false;
    std::string older = serializeStandardSet(old);
    // Replaces the first "4.0" with its quotes, five characters for five. Schema and version are
    // written before the set, so this changes the version of the file and leaves the set's own
    // version alone.
    older.replace(older.find("\"4.0\""), 5, "\"3.9\"");
    test::writeFile(standards() / "d.tevro_std.json", older);
    // A valid set under a name without the .tevro_std.json ending. It is passed over silently: one
    // set loads and the four warnings all belong to files a to d.
    test::writeFile(standards() / "e.json", serializeStandardSet(mySet("user.plain")));

    CapturedLog log;
    const LoadedStandardSets loaded = folder.loadUserStandardSets();
    ASSERT_EQ(loaded.sets.size(), 1u);
    EXPECT_EQ(loaded.sets[0].id, "user.old");
    EXPECT_TRUE(loaded.sets[0].editable) << "a loaded set is always editable";
    EXPECT_EQ(test::readFile(standards() / "a.tevro_std.json"), wrongSchema);
    ASSERT_EQ(log.warnings.size(), 4u);
    EXPECT_EQ(log.warnings[0], "[standardPersistence] schema 不一致でスキップ: a.tevro_std.json");
    EXPECT_EQ(log.warnings[1], "[standardPersistence] set フィールドが欠落: b.tevro_std.json");
    // Only the start of the line is compared, so the test does not depend on the details that
    // follow the file name.
    EXPECT_EQ(log.warnings[2].rfind("[standardPersistence] 読み込み失敗でスキップ: c.tevro_std.json", 0), 0u);
    EXPECT_EQ(log.warnings[3], "[standardPersistence] バージョン差 (3.9 ≠ 4.0) が検出されましたが読み込みを続行: d.tevro_std.json");
}

// Reads a stored sample from the data folder under the test directory, a path that is fixed when
// the tests are built.
std::string fixture(const char* name) {
    return test::readFile(fs::path(TEVRO_TEST_DIR) / "data" / name);
}

// Start-up read the files of the folder without a check: a texture id of 1e300
// was cast to int (undefined), and negative sizes and prices came in though the
// import refuses them. Each row: the file, and what of its one standard loads.
TEST_F(FilesFixture, StartUpChecksEachStandardAsTheImportDoes) {
    struct Row {
        const char* file;
        bool loads;
    };
    // The first file keeps its standard and loses only the texture id, while the second loses the
    // whole standard.
    const Row rows[] = {{"standard-set-textureId-1e300.tevro_std.json", true},
                        {"standard-set-invalid-size.tevro_std.json", false}};
    fs::create_directories(standards());
    for (const Row& row : rows) {
        SCOPED_TRACE(row.file);
        // Empties the folder for each row; otherwise the file of the previous row would load as a
        // second set and break the size check.
        fs::remove_all(standards());
        fs::create_directories(standards());
        test::writeFile(standards() / row.file, fixture(row.file));
        CapturedLog log;
        const LoadedStandardSets loaded = folder.loadUserStandardSets();
        ASSERT_EQ(loaded.sets.size(), 1u) << "the set itself still loads";
        if (row.loads) {
            ASSERT_EQ(loaded.sets[0].standards.size(), 1u);
            const Standard& standard = loaded.sets[0].standards[0];
            // The unusable id becomes an empty optional and the rest of the standard stays, here
            // with its price of 600. Dropping the id alone gives no warning.
            EXPECT_EQ(standard.textureId, std::nullopt) << "no texture has that number";
            EXPECT_EQ(standard.unitPrice, 600);
            EXPECT_TRUE(log.warnings.empty());
        } else {
            // The refused standard is left out, but its set stays in the result with an empty
            // list, and one warning gives the number of standards skipped.
            EXPECT_TRUE(loaded.sets[0].standards.empty());
            ASSERT_EQ(log.warnings.size(), 1u);
            EXPECT_EQ(log.warnings[0],
                      std::string("[standardPersistence] 不正な規格 1 件をスキップ: ") + row.file);
        }
    }
}

// A user's set cloned from a built-in one holds printer shapes and freeform
// paths an import leaves out; the start-up check must keep every one of them.
TEST_F(FilesFixture, BuiltInStandardsSavedAsAUserSetLoadUnchanged) {
    for (const StandardSet* builtIn :
         {&PRESET_BASIC_SET, &PRESET_BASIC_US_SET, &PRINTER_PARTS_SET, &PRINTER_PARTS_SET_US}) {
        SCOPED_TRACE(builtIn->id);
        StandardSet set = *builtIn;
        set.id = "user.clone";
        set.editable = true;
        // The emptiness check must come first because standards[0] is read right after it. Only an
        // extrude standard is turned into a freeform one, so the other sets are saved with their
        // standards as built in.
        if (!set.standards.empty() && set.standards[0].targetType == "extrude") {
            set.standards[0].extrudeShape = "freeform";
            set.standards[0].extrudeSvgPath = "M0 0 L1 0 L1 1 Z";
            set.standards[0].extrudeSvgLabel = "square";
        }
        // Every pass saves under the same id and so replaces the same file, which is why one set
        // is found each time.
        save(set);
        CapturedLog log;
        const LoadedStandardSets loaded = folder.loadUserStandardSets();
        ASSERT_EQ(loaded.sets.size(), 1u);
        EXPECT_EQ(loaded.sets[0], set);
        EXPECT_TRUE(log.warnings.empty());
    }
}

// Writes half the text to its temporary file, then fails before the rename.
class FailingDisk : public DiskFileSystem {
  public:
    // Returns a non-empty text, which the queue passes on as the error. The target path itself is
    // never opened.
    std::string writeText(const fs::path& path, std::string_view text) override {
        // The half-written text lies beside the target under a name ending in .partial, so it does
        // not have the ending of a set file when the folder is loaded at the end of the test.
        test::writeFile(fs::path(path.string() + ".partial"), std::string(text.substr(0, text.size() / 2)));
        return "no space left on device";
    }
};

TEST_F(FilesFixture, AFailedSaveLeavesTheOldFileByteForByte) {
    save(mySet("user.keep"));
    const fs::path file = standards() / "user.keep.tevro_std.json";
    const std::string before = test::readFile(file);

    FailingDisk failing;
    SaveQueue failingQueue{diskWrite(failing)};
    // Uses the same application-data path as the fixture's folder, so the failing save aims at the
    // file that was just written.
    StandardSetFolder failingFolder{&failing, appData.path(), failingQueue};
    StandardSet changed = mySet("user.keep");
    changed.name = "Changed";
    std::string error;
    // Starts with a value so that the check below proves the callback cleared it; an optional that
    // began empty would pass even without an answer.
    std::optional<std::string> path = "unset";
    failingFolder.saveUserSet(changed, [&](std::optional<std::string> p, const std::string& why) {
        path = std::move(p);
        error = why;
    });
    EXPECT_FALSE(path);
    EXPECT_EQ(error, "no space left on device");
    EXPECT_EQ(test::readFile(file), before);
    EXPECT_EQ(folder.loadUserStandardSets().sets.at(0).name, "My user.keep");
}

TEST(StandardSetFolderOutsideTheShell, DoesNothing) {
    // This write answers with a non-empty text, which counts as an error. If the folder used the
    // queue despite having no file system, "written" would reach the callback and fail its check
    // for an empty error.
    SaveQueue queue([](const std::string&, const std::string&, SaveQueue::Done done) { done("written"); });
    StandardSetFolder folder(nullptr, "/nowhere", queue);
    // The checks inside the callback run only if it is called, so the flag is needed to show that
    // the caller still gets an answer.
    bool answered = false;
    folder.saveUserSet(mySet("user.x"), [&](std::optional<std::string> path, const std::string& error) {
        answered = true;
        EXPECT_FALSE(path);
        EXPECT_EQ(error, "");
    });
    EXPECT_TRUE(answered);
    EXPECT_EQ(folder.deleteUserSetFile("user.x"), "");
    EXPECT_TRUE(folder.loadUserStandardSets().sets.empty());
}

}  // namespace
}  // namespace tevro
