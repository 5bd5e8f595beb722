// The user-part files on a temporary application-data folder: names, the
// compact text, and loading past every kind of broken file.
#include "support/core/capturedLog.h"
#include "core/base/consoleLog.h"
#include "core/catalog/userPartFiles.h"
#include "core/project/FileSystem.h"
#include "support/core/testPaths.h"

#include <gtest/gtest.h>

namespace tevro {
namespace {

namespace fs = std::filesystem;

// Fills the text fields, mesh, texture and thumbnail, so that a round trip has something to lose
// in each of them. The fixed creation time keeps the expected text constant.
UserPart samplePart(const std::string& id) {
    UserPart p;
    p.id = id;
    p.label = "Chair";
    p.category = "Furniture";
    p.remarks = "kept";
    p.sourceFormat = "gltf";
    p.sourceFileName = "chair.glb";
    p.createdAt = "2026-03-04T05:06:07.089Z";
    p.mesh.vertices = {{0, 0, 0}, {1, 0, 0}, {0, 1.5, 0}};
    // One triangle whose corner indices 0, 1 and 2 point into the three vertices above, with one
    // texture coordinate for each corner.
    p.mesh.faces = {PolygonFace{{0, 1, 2}, 0, std::vector<FaceUv>{{0, 0}, {1, 0}, {0, 1}}}};
    PolygonMaterial m;
    m.baseColor = {0.5, 0.5, 0.5};
    m.baseColorTextureDataUrl = "data:image/png;base64,AAAA";
    p.mesh.materials = std::vector<PolygonMaterial>{m};
    p.mesh.color = ColorRgb{0.5, 0.5, 0.5};
    p.thumbnailDataUrl = "data:image/png;base64,BBBB";
    return p;
}

// A disk whose writes can be made to fail, the way a full disk fails the
// atomic write: the old file stays as it was.
class FlakyDisk : public DiskFileSystem {
  public:
    // With the flag set, nothing touches the disk and the returned text is the error. Otherwise
    // the real write runs and its own result is passed on.
    std::string writeText(const fs::path& path, std::string_view text) override {
        return failWrites ? "disk full" : DiskFileSystem::writeText(path, text);
    }
    // Read at each write, so a test can save once normally and then make the next save fail on the
    // same disk.
    bool failWrites = false;
};

using Warnings = test::CapturedLog;

// The queue's write reaches the disk through this and answers before it returns, so a save is
// finished when the call comes back. The disk is declared before the queue and the folder because
// both are built on it.
struct PartFiles : ::testing::Test {
    test::TempDir appData;
    FlakyDisk disk;
    SaveQueue queue{[this](const std::string& path, const std::string& text, SaveQueue::Done done) {
        done(disk.writeText(path, text));
    }};
    UserPartFolder folder{&disk, appData.path(), queue};
    fs::path parts() const { return appData.path() / "parts"; }

    // Returns the path and the error together, for the tests to judge. "not answered" remains if
    // the callback never runs, which differs from both an empty error and a failed write.
    std::pair<std::optional<std::string>, std::string> save(const UserPart& part) {
        std::pair<std::optional<std::string>, std::string> answer{std::nullopt, "not answered"};
        folder.saveUserPart(part, [&](std::optional<std::string> path, const std::string& error) {
            answer = {std::move(path), error};
        });
        return answer;
    }
    // Puts raw text in the folder without going through the serializer, which is how broken files
    // get there. It creates the folder first because no save may have done so yet.
    void put(const std::string& name, const std::string& text) {
        fs::create_directories(parts());
        test::writeFile(parts() / name, text);
    }
};

TEST_F(PartFiles, IdBecomesAFileNameAndStaysInsideUnchanged) {
    EXPECT_EQ(userPartFileName("up_k3x9_1a"), "up_k3x9_1a.json");
    const auto [path, error] = save(samplePart("a/b c"));
    EXPECT_EQ(error, "");
    ASSERT_TRUE(path);
    // The slash and the space each become an underscore, so the file lies directly in the parts
    // folder, while the text inside keeps the id "a/b c".
    EXPECT_EQ(fs::path(*path), parts() / "a_b_c.json");
    const std::string text = test::readFile(*path);
    EXPECT_EQ(text.find('\n'), std::string::npos);
    // A match at position 0 only, so this pins the schema, the version and the order of the part's
    // first keys.
    EXPECT_EQ(text.rfind(R"({"schema":"tevro4-user-part","version":"4.0","part":{"id":"a/b c","label":"Chair",)"
                         R"("category":"Furniture","remarks":"kept","sourceFormat":"gltf",)"
                         R"("sourceFileName":"chair.glb","createdAt":"2026-03-04T05:06:07.089Z","mesh":{)",
                         0),
              0u)
        << text;
    // The two closing braces end the part and then the outer object, so the thumbnail is the last
    // key of the part.
    EXPECT_NE(text.find(R"("thumbnailDataUrl":"data:image/png;base64,BBBB"}})"), std::string::npos);
}

TEST_F(PartFiles, SavedPartsLoadBackAsTheyWere) {
    UserPart p = samplePart("up_1");
    // samplePart leaves this flag alone, so it is set here to take part in the round trip.
    p.noOutline = true;
    save(p);
    save(samplePart("up_2"));
    const LoadedUserParts loaded = folder.loadUserParts();
    EXPECT_EQ(loaded.error, "");
    ASSERT_EQ(loaded.parts.size(), 2u);
    // Picks the part by its id, so the test does not rely on the order in which the files are
    // read.
    const UserPart& back = loaded.parts[0].id == "up_1" ? loaded.parts[0] : loaded.parts[1];
    EXPECT_EQ(back, p);
}

TEST_F(PartFiles, BrokenFilesAreSkippedWithTheirWarningAndLeftOnDisk) {
    save(samplePart("good"));
    // The part comes from the program's own serializer, so old.json differs from a good file only
    // in its version and must still load.
    const std::string part = userPartToJson(samplePart("old")).dump();
    // The upper-case ending keeps this file from being read at all. Its empty object has no schema
    // and would otherwise add a warning to the count below.
    put("notes.JSON", "{}");
    put("other.json", R"({"schema":"something-else","version":"4.0","part":{}})");
    // A null part counts as a missing field. The files below that have a part without an id or
    // with a malformed mesh get the general warning for a failed load instead.
    put("null.json", R"({"schema":"tevro4-user-part","version":"4.0","part":null})");
    put("old.json", R"({"schema":"tevro4-user-part","version":"3.9","part":)" + part + "}");
    put("broken.json", "this is not JSON");
    put("noid.json", R"({"schema":"tevro4-user-part","version":"4.0","part":{"label":"x"}})");
    put("nomesh.json", R"({"schema":"tevro4-user-part","version":"4.0","part":{"id":"m","mesh":{"vertices":"no"}}})");
    Warnings warnings;
    const LoadedUserParts loaded = folder.loadUserParts();
    std::set<std::string> ids;
    for (const UserPart& p : loaded.parts) {
        ids.insert(p.id);
    }
    EXPECT_EQ(ids, (std::set<std::string>{"good", "old"}));
    const std::vector<std::string> expected{
        "[userPartsPersistence] schema 不一致でスキップ: other.json",
        "[userPartsPersistence] part フィールド欠落: null.json",
        "[userPartsPersistence] バージョン差 (3.9 ≠ 4.0) を検出: old.json",
        "[userPartsPersistence] 読み込み失敗でスキップ: broken.json",
        "[userPartsPersistence] 読み込み失敗でスキップ: noid.json",
        "[userPartsPersistence] 読み込み失敗でスキップ: nomesh.json",
    };
    // Each expected start must occur exactly once, in whatever order the files were read. Matching
    // the start alone leaves room for details after the file name.
    for (const std::string& start : expected) {
        EXPECT_EQ(std::count_if(warnings.warnings.begin(), warnings.warnings.end(),
                                [&](const std::string& l) { return l.rfind(start, 0) == 0; }),
                  1)
            << start;
    }
    // Together with the loop above, this rules out extra warnings, so good.json and notes.JSON
    // must have caused none.
    EXPECT_EQ(warnings.warnings.size(), expected.size());
    for (const char* name : {"notes.JSON", "other.json", "null.json", "broken.json", "noid.json"}) {
        EXPECT_TRUE(fs::exists(parts() / name)) << name;
    }
}

TEST_F(PartFiles, DeletingRemovesTheFileAndAnAbsentOneIsNoError) {
    save(samplePart("gone"));
    EXPECT_EQ(folder.deleteUserPart("gone"), "");
    EXPECT_FALSE(fs::exists(parts() / "gone.json"));
    // The file is already gone here, so deleting twice gives the same empty answer as deleting
    // once.
    EXPECT_EQ(folder.deleteUserPart("gone"), "");
}

TEST_F(PartFiles, FailedWriteReportsAndLeavesTheOldFile) {
    save(samplePart("p"));
    const std::string before = test::readFile(parts() / "p.json");
    // Set only after the first save, so there is an old file whose text can be compared after the
    // failure.
    disk.failWrites = true;
    UserPart changed = samplePart("p");
    changed.label = "Renamed";
    const auto [path, error] = save(changed);
    EXPECT_FALSE(path);
    EXPECT_EQ(error, "disk full");
    EXPECT_EQ(test::readFile(parts() / "p.json"), before);
}

TEST(PartFilesOutsideTheDesktop, DoNothing) {
    // This write reports success without storing anything, so an error seen by the callback could
    // not come from the queue.
    SaveQueue queue{[](const std::string&, const std::string&, SaveQueue::Done done) { done({}); }};
    const UserPartFolder folder{nullptr, "/nowhere", queue};
    bool answered = false;
    folder.saveUserPart(samplePart("x"), [&](std::optional<std::string> path, const std::string& error) {
        // Becomes true only if the callback runs with neither a path nor an error. A successful
        // save gives a path, so this answer means that nothing was stored.
        answered = !path && error.empty();
    });
    EXPECT_TRUE(answered);
    EXPECT_TRUE(folder.loadUserParts().parts.empty());
    EXPECT_EQ(folder.deleteUserPart("x"), "");
}

}  // namespace
}  // namespace tevro
