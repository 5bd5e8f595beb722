// The shelf file: its text, loading with its warnings, checked paints, and
// saves through the queue.
#include <gtest/gtest.h>

#include <deque>

#include "core/paint/paintShelfFiles.h"
#include "core/project/FileSystem.h"
#include "support/core/testPaths.h"

namespace tevro {
namespace {

// Maker is set while url, notes and category are left out, so the written members show which ones
// are skipped. The second spec is only partly filled, to check that zeros survive a save.
Paint filePaint(const std::string& id, const std::string& name) {
    Paint p;
    p.id = id;
    p.name = name;
    p.color = {0.1, 0.2, 0.3};
    p.finish = "smooth";
    p.maker = "Acme";
    p.specs = {{200, 1, 1000}, {450, 0, 0}};
    return p;
}

// The id "abc" and name "x" are deliberately not those of the user's shelf, so a test can tell
// that saving replaces them.
PaintShelf shelfOf(std::vector<Paint> paints) {
    PaintShelf shelf;
    shelf.id = "abc";
    shelf.name = "x";
    shelf.createdAt = shelf.updatedAt = "2026-06-01T00:00:00.000Z";
    shelf.paints = std::move(paints);
    return shelf;
}

// Writes at once and calls done before it returns, so a save through this queue is finished when
// saveShelf comes back. It keeps a reference to files, which must outlive the queue.
SaveQueue::Write diskWrite(FileSystem& files) {
    return [&files](const std::string& path, const std::string& text, SaveQueue::Done done) {
        done(files.writeText(path, text));
    };
}

// The order of the members matters: the queue's writer refers to disk, and the folder uses disk,
// dir, queue and warnings. Members are built in the order they are declared and destroyed in
// reverse, so the folder goes first.
struct FolderFixture : ::testing::Test {
    test::TempDir dir;
    DiskFileSystem disk;
    SaveQueue queue{diskWrite(disk)};
    std::vector<std::string> warnings;
    PaintShelfFolder folder{&disk, dir.path(), queue,
                            [this](const std::string& w) { warnings.push_back(w); }};

    // Puts raw text where the folder will look for its shelf, past the queue, so a test can load
    // files that saving would not produce. The directory is made first because nothing has been
    // saved yet.
    void writeShelfFile(const std::string& text) {
        std::filesystem::create_directories(dir.path() / "paints");
        test::writeFile(folder.paintShelfPath(), text);
    }
};

TEST(PaintShelfFileText, IsSchemaVersionShelfWithTwoSpaces) {
    const std::string text = paintShelfFileText(shelfOf({filePaint("p1", "Pine")}));
    // 51 is the length of the expected opening: 2 characters for the brace line, 33 for schema and
    // 16 for version, line breaks included.
    EXPECT_EQ(text.substr(0, 51), "{\n  \"schema\": \"tevro-paint-shelf\",\n  \"version\": 1,\n");
    // ordered_json keeps the members in file order; the plain json type would sort them and hide a
    // change of order.
    const auto file = nlohmann::ordered_json::parse(text);
    const auto& p = file["shelf"]["paints"][0];
    std::vector<std::string> keys;
    for (const auto& [k, v] : p.items()) {
        keys.push_back(k);
    }
    // url, notes and category are absent from the paint and so are not written at all, neither as
    // null nor as "".
    EXPECT_EQ(keys, (std::vector<std::string>{"id", "name", "color", "finish", "maker", "specs"}));
}

TEST(PaintJson, PaintsRoundTripWithTheirFurtherMembers) {
    auto value = paintToJson(filePaint("p1", "Pine"));
    // Paint has no member for "gloss". It has to be carried along and written back, so that
    // loading and saving a file does not lose what this program does not know.
    value["gloss"] = 3;
    const std::optional<Paint> back = paintFromJson(value);
    ASSERT_TRUE(back);
    EXPECT_EQ(paintToJson(*back), value);
}

TEST(PaintExportBaseName, UsesTheUtcDate) {
    // One second before midnight UTC: a conversion to a local time ahead of UTC would give the
    // 2nd.
    EXPECT_EQ(paintShelfExportBaseName("2026-05-01T23:59:59.000Z"), "tevrona-paint-shelf-2026-05-01");
}

TEST_F(FolderFixture, SavesWithTheUserShelfIdentityAndLoadsItBack) {
    std::optional<std::string> saved;
    folder.saveShelf(shelfOf({filePaint("p1", "Pine")}), [&](auto path, const std::string& error) {
        EXPECT_EQ(error, "");
        saved = path;
    });
    // The answer has already come, as the fixture's queue writes at once. The path is dereferenced
    // next, so a missing one must end the test.
    ASSERT_TRUE(saved);
    EXPECT_EQ(std::filesystem::path(*saved), dir.path() / "paints" / "user.shelf.tevro_paint.json");
    const std::optional<PaintShelf> loaded = folder.loadPaintShelf();
    ASSERT_TRUE(loaded);
    // Both id and name are the user shelf's own, whatever the shelf passed to saveShelf was
    // called.
    EXPECT_EQ(loaded->id, "user.shelf");
    EXPECT_EQ(loaded->name, "塗料棚");
    EXPECT_EQ(loaded->paints, std::vector<Paint>{filePaint("p1", "Pine")});
    EXPECT_TRUE(warnings.empty());
}

TEST_F(FolderFixture, AMissingFileLoadsNothingSilently) {
    EXPECT_FALSE(folder.loadPaintShelf());
    EXPECT_TRUE(warnings.empty());
    // Loading makes the paints directory even when there is no file to read.
    EXPECT_TRUE(std::filesystem::is_directory(dir.path() / "paints"));
}

TEST_F(FolderFixture, UnusableFilesAreSkippedWithTheirWarningAndLeftOnDisk) {
    const struct {
        const char* text;
        const char* warning;
    } cases[] = {
        {"{nope", "[paintPersistence] 読み込み失敗でスキップ: user.shelf.tevro_paint.json"},
        {R"({"schema":"other","version":1,"shelf":{"paints":[]}})",
         "[paintPersistence] schema 不一致でスキップ: user.shelf.tevro_paint.json (schema=other)"},
        {R"({"schema":"tevro-paint-shelf","version":1,"shelf":{"paints":{}}})",
         "[paintPersistence] shelf フィールドが欠落: user.shelf.tevro_paint.json"},
    };
    for (const auto& c : cases) {
        warnings.clear();
        writeShelfFile(c.text);
        EXPECT_FALSE(folder.loadPaintShelf()) << c.text;
        ASSERT_EQ(warnings.size(), 1u) << c.text;
        // rfind with position 0 tests for a prefix. The warning may go on after it, for instance
        // with the parser's own message.
        EXPECT_EQ(warnings[0].rfind(c.warning, 0), 0u) << warnings[0];
        // A skipped file is left byte for byte as it was, so its content can still be recovered by
        // hand.
        EXPECT_EQ(test::readFile(folder.paintShelfPath()), c.text);
    }
}

// A `schema` or `version` 100,000 deep overflowed the stack when it was
// copied for the message or written back.
TEST_F(FolderFixture, SchemaOrVersionNestedTooDeepIsSkippedBeforeAnythingCopiesIt) {
    // Balanced brackets, so the text is valid JSON and only its depth can be the reason to refuse
    // it.
    const std::string deep = std::string(100000, '[') + std::string(100000, ']');
    // 200 levels inside the file's own object stay below the limit of 256.
    const std::string shallow = std::string(200, '[') + std::string(200, ']');
    const struct {
        const char* what;
        std::string text;
        bool loads;
    } cases[] = {
        {"deep schema", R"({"schema":)" + deep + R"(,"version":1,"shelf":{"paints":[]}})", false},
        {"deep version", R"({"schema":"tevro-paint-shelf","version":)" + deep + R"(,"shelf":{"paints":[]}})",
         false},
        {"deep member of the shelf", R"({"schema":"tevro-paint-shelf","version":1,"shelf":{"x":)" + deep +
                                         R"(,"paints":[]}})",
         false},
        {"a version 200 deep still loads, with its warning",
         R"({"schema":"tevro-paint-shelf","version":)" + shallow + R"(,"shelf":{"paints":[]}})", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        warnings.clear();
        const PaintShelfFileReading reading = readPaintShelfFileText(c.text);
        EXPECT_EQ(reading.problem == PaintShelfFileReading::Problem::None, c.loads);
        // When a file is refused for its depth, the reading must not hand out a schema, since a
        // message that quotes it would have to copy it.
        EXPECT_FALSE(reading.schema && !c.loads);
        writeShelfFile(c.text);
        EXPECT_EQ(folder.loadPaintShelf().has_value(), c.loads);
        // The shallow case warns once as well: it loads, but an array is not the version 1 that is
        // expected.
        ASSERT_EQ(warnings.size(), 1u);
        if (!c.loads) {
            EXPECT_EQ(reading.problem, PaintShelfFileReading::Problem::Unreadable);
            EXPECT_EQ(warnings[0], "[paintPersistence] 読み込み失敗でスキップ: user.shelf.tevro_paint.json "
                                   "nested deeper than 256 levels");
            EXPECT_EQ(test::readFile(folder.paintShelfPath()), c.text);
        }
    }
}

TEST_F(FolderFixture, Version2LoadsWithItsWarning) {
    writeShelfFile(R"({"schema":"tevro-paint-shelf","version":2,"shelf":{"id":"q","paints":[]}})");
    const std::optional<PaintShelf> loaded = folder.loadPaintShelf();
    ASSERT_TRUE(loaded);
    // The "q" in the file is ignored; the loaded shelf takes the fixed id.
    EXPECT_EQ(loaded->id, "user.shelf");
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_EQ(warnings[0], "[paintPersistence] バージョン差 (2 ≠ 1) が検出されましたが読み込みを続行: "
                           "user.shelf.tevro_paint.json");
}

TEST_F(FolderFixture, MalformedPaintsAreDroppedOrMendedAndTheOthersLoad) {
    writeShelfFile(R"({"schema":"tevro-paint-shelf","version":1,"shelf":{"paints":[
        {"id":"no-color","name":"A"},
        {"id":7,"color":{"r":0,"g":0,"b":0}},
        {"id":"glossy","name":"B","color":{"r":0.2,"g":0.4,"b":0.6},"finish":"glossy","specs":"x"},
        {"id":"nan","color":{"r":2,"g":-1,"b":0.5},"specs":[{"capacity":-5,"area":"1","price":null},7]},
        "text"]}})");
    const std::optional<PaintShelf> loaded = folder.loadPaintShelf();
    ASSERT_TRUE(loaded);
    // The paint without a colour, the one whose id is a number and the bare text are dropped. The
    // last object has no name and still loads.
    ASSERT_EQ(loaded->paints.size(), 2u);
    EXPECT_EQ(loaded->paints[0].id, "glossy");
    // An unknown finish becomes "flat", and specs that are not an array become an empty list.
    EXPECT_EQ(loaded->paints[0].finish, "flat");
    EXPECT_TRUE(loaded->paints[0].specs.empty());
    // Channels are clamped to 0..1, so 2 becomes 1 and -1 becomes 0.
    EXPECT_EQ(loaded->paints[1].color, (ColorRgb{1, 0, 0.5}));
    // The negative number, the text "1" and the null each become 0, which leaves a default spec;
    // the 7 is not an object and is dropped.
    EXPECT_EQ(loaded->paints[1].specs, std::vector<PaintSpec>{PaintSpec{}});
    // As many warnings as dropped entries; if the two mended paints warned as well, there would be
    // more.
    EXPECT_EQ(warnings.size(), 3u);
}

// A write that finishes only when told, as a slow disk would.
struct SlowWrites {
    // Held by reference, so the disk must outlive each write that is still waiting.
    DiskFileSystem& disk;
    std::deque<std::function<void()>> running;
    SaveQueue::Write write() {
        return [this](const std::string& path, const std::string& text, SaveQueue::Done done) {
            // path and text are copied because the write runs after this call has returned. this
            // is captured too, so the object must stay in place while writes are waiting.
            running.push_back([this, path, text, done] { done(disk.writeText(path, text)); });
        };
    }
    void finishAll() {
        while (!running.empty()) {
            // The write is taken off the deque before it runs, because its done may make the queue
            // start the next write, which is pushed onto the same deque. The loop then runs that
            // one too.
            auto next = std::move(running.front());
            running.pop_front();
            next();
        }
    }
};

TEST_F(FolderFixture, ThreeSavesDuringASlowWriteLeaveTheNewestShelf) {
    // Declared before the queue, whose writer points back to it.
    SlowWrites slow{disk, {}};
    SaveQueue slowQueue(slow.write());
    PaintShelfFolder slowFolder(&disk, dir.path(), slowQueue);
    int answers = 0;
    for (const char* name : {"first", "second", "third"}) {
        slowFolder.saveShelf(shelfOf({filePaint("p", name)}), [&](auto, const std::string&) { ++answers; });
    }
    slow.finishAll();
    // Each save gets its answer, also those overtaken by a newer shelf, so no caller is left
    // waiting.
    EXPECT_EQ(answers, 3);
    const std::optional<PaintShelf> loaded = slowFolder.loadPaintShelf();
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->paints[0].name, "third");
}

TEST(PaintShelfFolderOutsideTheShell, NeitherReadsNorWrites) {
    // The writer fails the test if it is called, so a null file system must stop the save before
    // it reaches the queue.
    SaveQueue queue([](const std::string&, const std::string&, SaveQueue::Done) { FAIL(); });
    PaintShelfFolder folder(nullptr, "/nowhere", queue);
    EXPECT_FALSE(folder.loadPaintShelf());
    bool answered = false;
    // The callback still runs, before saveShelf returns, with neither a path nor an error: nothing
    // was saved, but that is not reported as a failure.
    folder.saveShelf(shelfOf({}), [&](auto path, const std::string& error) {
        answered = true;
        EXPECT_FALSE(path);
        EXPECT_EQ(error, "");
    });
    EXPECT_TRUE(answered);
}

}  // namespace
}  // namespace tevro
