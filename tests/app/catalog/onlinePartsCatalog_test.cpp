// The online parts catalogue against a TLS server on loopback: entries of each
// kind downloaded, read and saved as user parts; failed, slow, refused and
// oversized downloads that save nothing; server pictures made PNG.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>
#include <QImageReader>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/catalog/onlinePartsCatalog.h"
#include "partsCatalogTesting.h"
#include "core/catalog/dmeshDataOps.h"

namespace tevro {
namespace onlinecatalog {

using test::FakeAnswer;
using test::LoopbackHttpsServer;

using test::stlCube;
using test::waitFor;
using LoopbackClient = test::CatalogClient;

// Runs the online catalogue's calls against a TLS server on loopback: feeds are fetched, entries
// loaded and then saved as user parts. Catalog holds the server, a client for it, the part store
// and counters, and its loadAndSave turns the two asynchronous calls into one that waits. A load
// that fails leaves no load to save, so the store and the list of written parts stay as they were.
// Callbacks are tied to a context object, and destroying that object aborts the downloads still
// running.
QByteArray bytes(const MeshBytes& raw) {
    return test::qbytes(raw);
}

// A material with alpha mode BLEND, which is what makes a part from this file carry noOutline.
QByteArray blendedGlb() {
    test::GltfScene scene;
    scene.addMesh(test::triangles(2), {},
                  scene.addMaterial({{"alphaMode", "BLEND"},
                                     {"pbrMetallicRoughness", {{"baseColorFactor", {1, 0, 0, 0.5}}}}}));
    return bytes(scene.glb());
}

// The picture is wider than high, so a conversion that swapped the sides would show in the size.
QByteArray jpegBytes() {
    QImage image(24, 16, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    QByteArray out;
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPG");
    return out;
}

// In centimetres along x: a cube of 100 millimetres gives 10.
double widthOf(const DmeshData& mesh) {
    return dmeshBoundsSize(mesh).x;
}

// The server is declared before the client built from it. The load and the result of the last
// loadAndSave stay here for the test to look at.
struct Catalog {
    Catalog() : online(server) {}

    std::string url(const std::string& path) const { return server.baseText() + path; }

    OnlinePartFile file(const std::string& path, const std::string& name = {}) const {
        return {url(path), name, {}};
    }

    // Loads and saves the entry; the load's error, or "".
    std::string loadAndSave(const OnlinePartEntry& entry, const std::string& folder = "Mine",
                            int timeoutMs = 5000) {
        // Local on purpose: the callbacks capture locals by reference, and the context ends with
        // them when the function returns.
        QObject context;
        bool loaded = false;
        std::string error;
        OnlinePartLoadOptions options;
        options.timeoutMs = timeoutMs;
        loadOnlinePart(online.client, entry, &context, options,
                       [&](std::optional<OnlinePartLoad> l, std::string e) {
                           // Assigned on failure as well, so an earlier entry's load does not
                           // remain.
                           load = std::move(l);
                           error = std::move(e);
                           loaded = true;
                       });
        // Longer than the load's own timeout of 5000 ms, so a timeout arrives as an error message
        // and not as a failed wait.
        EXPECT_TRUE(waitFor([&] { return loaded; }, 15000));
        if (!load) {
            return error;
        }
        bool saved = false;
        saveOnlinePart(*load, folder, saving(), &context, [&](OnlinePartSaveResult r) {
            result = std::move(r);
            saved = true;
        });
        EXPECT_TRUE(waitFor([&] { return saved; }, 15000));
        // Reports the load alone. A failed write does not show here but in result.saveErrors.
        return {};
    }

    // Builds the saving options anew for each save, pointing at this object's client and store and
    // counting renders and writes.
    OnlinePartSaving saving() {
        OnlinePartSaving s;
        s.client = &online.client;
        s.store = &store;
        s.timeoutMs = 5000;
        s.renderThumbnail = [this](const DmeshData&, const ColorRgb&) {
            ++renders;
            // A fixed text that no server picture can equal, so a test can tell a rendered
            // thumbnail from a downloaded one.
            return std::string("data:image/png;base64,rendered");
        };
        s.saveUserPart = [this](const UserPart& part, std::function<void(std::string)> done) {
            written.push_back(part.id);
            // Answers within the call; a non-empty text is a failed write.
            done(failWrites ? "disk full" : "");
        };
        return s;
    }

    LoopbackHttpsServer server;
    LoopbackClient online;
    UserPartStore store;
    std::optional<OnlinePartLoad> load;
    OnlinePartSaveResult result;
    std::vector<std::string> written;
    int renders = 0;
    bool failWrites = false;
};

TEST(OnlinePartsCatalog, FeedsAreReadFromTheAssetHost) {
    Catalog c;
    // The categories arrive out of order and are expected sorted, "a" with order 1 first. The
    // second item has a number as its id and no other fields, so it is dropped without failing the
    // feed.
    c.server.answer("/assets/data/parts/index.json",
                    {200, R"({"categories":[{"id":"b","name":{"ja":"B"},"order":2},
                                            {"id":"a","name":{"ja":"A","en":"A en"},"order":1}],
                              "items":[{"id":"p1","categoryId":"a","kind":"variant","name":{"ja":"P"},
                                        "thumbnailUrl":"https://x/p.png","fileCount":3},
                                       {"id":7}]})"});
    // The first file of "bad" is valid and the second is not, which drops the entry and not just
    // the file.
    c.server.answer("/assets/data/parts/by-category/a.json",
                    {200, R"({"items":[{"id":"p1","files":[{"fileUrl":"https://x/a.stl"}]},
                                       {"id":"bad","files":[{"fileUrl":"https://x/a.stl"},{"name":{}}]}]})"});
    QObject context;
    std::optional<PartsIndexFeed> index;
    std::optional<std::vector<OnlinePartEntry>> entries;
    // A failed fetch becomes an empty feed here, so the wait still ends and the size checks report
    // the failure.
    fetchPartsIndex(c.online.client, &context, [&](auto feed, std::string) { index = feed.value_or(PartsIndexFeed{}); });
    fetchPartsByCategory(c.online.client, "a", &context, [&](auto items, std::string) { entries = items.value_or(std::vector<OnlinePartEntry>{}); });
    ASSERT_TRUE(waitFor([&] { return index && entries; }));
    ASSERT_EQ(index->categories.size(), 2u);
    EXPECT_EQ(index->categories[0].id, "a");
    ASSERT_EQ(index->items.size(), 1u) << "an entry of the wrong shape is dropped";
    EXPECT_EQ(index->items[0].fileCount, 3);
    ASSERT_EQ(entries->size(), 1u) << "an entry with a bad file is dropped whole";
    EXPECT_EQ((*entries)[0].files[0].fileUrl, "https://x/a.stl");

    std::string error;
    bool answered = false;
    // No answer is registered for this category, and the server replies with 404.
    fetchPartsByCategory(c.online.client, "missing", &context, [&](auto, std::string e) {
        error = std::move(e);
        answered = true;
    });
    ASSERT_TRUE(waitFor([&] { return answered; }));
    EXPECT_NE(error.find("(status 404)"), std::string::npos) << error;
}

TEST(OnlinePartsCatalog, ASingleEntryIsSavedCentredWithTheServerPictureMadePng) {
    Catalog c;
    c.server.answer("/m/leg.stl", {200, stlCube(100), "model/stl"});
    c.server.answer("/m/leg.jpg", {200, jpegBytes(), "image/jpeg"});
    // The query in the file's address must not reach the part: the format and the source file name
    // are taken from "leg.stl".
    OnlinePartEntry entry{"leg1", "脚", "説明", {c.file("/m/leg.stl?v=2")}, c.url("/m/leg.jpg"), ""};
    // The folder is two spaces, which counts as blank.
    ASSERT_EQ(c.loadAndSave(entry, "  "), "");
    ASSERT_EQ(c.result.parts.size(), 1u);
    const UserPart& part = c.result.parts[0];
    EXPECT_EQ(c.result.kind, OnlinePartKind::Single);
    EXPECT_EQ(part.label, "脚");
    EXPECT_EQ(part.category, t("parts.userCategory")) << "a blank folder gives the default one";
    EXPECT_EQ(part.remarks, "説明");
    EXPECT_EQ(part.sourceFormat, "stl");
    EXPECT_EQ(part.sourceFileName, "leg.stl");
    EXPECT_DOUBLE_EQ(widthOf(part.mesh), 10) << "an STL is read in millimetres";
    // Centring a mesh that is already centred changes nothing, so equality shows that it was
    // centred when saved.
    EXPECT_EQ(centerDmeshData(part.mesh), part.mesh);
    const std::string prefix = "data:image/png;base64,";
    ASSERT_TRUE(part.thumbnailDataUrl.starts_with(prefix));
    QByteArray png = QByteArray::fromBase64(QByteArray::fromStdString(part.thumbnailDataUrl.substr(prefix.size())));
    // The reader finds the format in the bytes themselves, so a JPEG under a PNG prefix would be
    // found out.
    QBuffer buffer(&png);
    QImageReader reader(&buffer);
    EXPECT_EQ(reader.format(), "png") << "the JPEG picture is re-encoded, not relabelled";
    EXPECT_EQ(reader.read().size(), QSize(24, 16));
    EXPECT_EQ(c.renders, 0);
    EXPECT_EQ(c.store.state().parts.size(), 1u);
    EXPECT_EQ(c.written.size(), 1u);
}

TEST(OnlinePartsCatalog, AVariantSetGoesIntoAFolderNamedAfterIt) {
    Catalog c;
    c.server.answer("/m/s.stl", {200, stlCube(100)});
    c.server.answer("/m/m.stl", {200, stlCube(200)});
    c.server.answer("/m/l.stl", {200, stlCube(300)});
    c.server.answer("/m/m.png", {200, bytes(test::pngBytes(8, 8)), "image/png"});
    // Three files and an empty kind: the entry is treated as a variant set. The second file has no
    // name, to test the fallback to its file name.
    OnlinePartEntry entry{"set1", "棚板セット", "", {c.file("/m/s.stl", "小"), c.file("/m/m.stl"), c.file("/m/l.stl", "大")}, "", ""};
    // The second file alone gets a picture, so the other two are rendered, which makes the two
    // renders expected below.
    entry.files[1].thumbnailUrl = c.url("/m/m.png");
    // The chosen folder gives way to the entry's own name for a set.
    ASSERT_EQ(c.loadAndSave(entry, "Chosen folder"), "");
    EXPECT_EQ(c.result.kind, OnlinePartKind::Variant);
    EXPECT_EQ(c.result.name, "棚板セット");
    ASSERT_EQ(c.result.parts.size(), 3u);
    for (const UserPart& p : c.result.parts) {
        EXPECT_EQ(p.category, "棚板セット");
        EXPECT_EQ(centerDmeshData(p.mesh), p.mesh) << "each saved part is centred on its own";
    }
    EXPECT_EQ(c.result.parts[1].label, "m.stl") << "a file without a name takes its file name";
    EXPECT_EQ(c.result.parts[0].label, "小");
    // 10 + 2 + 20 + 2 + 30 = 64.
    EXPECT_DOUBLE_EQ(widthOf(c.load->previewMesh), 64) << "10, 20 and 30 cm with 2 cm gaps";
    EXPECT_EQ(c.renders, 2) << "the first has no entry picture, the third no picture at all";
    EXPECT_NE(c.result.parts[1].thumbnailDataUrl, "data:image/png;base64,rendered");

    const OnlinePartSaveResult first = c.result;
    bool saved = false;
    QObject context;
    // The same load can be saved again, since saving does not use it up.
    saveOnlinePart(*c.load, "x", c.saving(), &context, [&](OnlinePartSaveResult) { saved = true; });
    ASSERT_TRUE(waitFor([&] { return saved; }));
    EXPECT_EQ(c.store.state().parts.size(), 6u) << "saving twice gives two sets";
    // Index 3 is the first part of the second set, and it has an id of its own.
    EXPECT_NE(c.store.state().parts[3].id, first.parts[0].id);
}

TEST(OnlinePartsCatalog, BlendedGltfKeepsNoOutlineUnlessMerged) {
    Catalog c;
    c.server.answer("/m/leaf.glb", {200, blendedGlb(), "model/gltf-binary"});
    // The text starts with a UTF-8 byte order mark, which the reader has to step over. It holds
    // one triangle, 50 wide.
    c.server.answer("/m/box.mqo", {200, "\xEF\xBB\xBFObject \"o\" {\n vertex 3 {\n  0 0 0\n  50 0 0\n  0 1 0\n }\n"
                                        " face 1 {\n  3 V(0 1 2)\n }\n}\n", "text/plain"});
    ASSERT_EQ(c.loadAndSave({"leaf", "葉", "", {c.file("/m/leaf.glb")}, "", ""}), "");
    ASSERT_EQ(c.result.parts.size(), 1u);
    EXPECT_EQ(c.result.parts[0].noOutline, true);
    EXPECT_EQ(c.result.parts[0].sourceFormat, "gltf");
    EXPECT_EQ(c.renders, 1) << "no server picture: a rendered one";
    EXPECT_DOUBLE_EQ(widthOf(c.result.parts[0].mesh), 100) << "a glTF is read in metres";

    // The kind "merged" joins both files into one part. One of them is blended and the other is
    // not, and the part does not keep noOutline.
    ASSERT_EQ(c.loadAndSave({"pair", "", "", {c.file("/m/leaf.glb"), c.file("/m/box.mqo")}, "", "merged"}), "");
    EXPECT_EQ(c.result.kind, OnlinePartKind::Merged);
    ASSERT_EQ(c.result.parts.size(), 1u);
    EXPECT_FALSE(c.result.parts[0].noOutline);
    EXPECT_EQ(c.result.parts[0].label, "pair") << "no Japanese name: the id";
    // Two triangles from the glTF give 6 vertices and the one from the MQO gives 3.
    EXPECT_EQ(c.result.parts[0].mesh.vertices.size(), 9u);
}

TEST(OnlinePartsCatalog, AFailedFileFailsTheEntryAndSavesNothing) {
    Catalog c;
    c.server.answer("/m/ok.stl", {200, stlCube(10)});
    FakeAnswer silent;
    silent.neverAnswer = true;
    c.server.answer("/m/silent.stl", silent);
    // The cap has to stay above the size of ok.stl, which is loaded in each case, while big.stl
    // passes it with its 2000 extra bytes.
    c.online.client.limits().modelBytes = 1000;
    c.server.answer("/m/big.stl", {200, stlCube(10) + QByteArray(2000, 'x')});
    c.server.answer("/m/junk.mqo", {200, "Metasequoia Document\n"});
    // Takes the five letters of "https" off the address and puts "http" before the rest, so host
    // and path stay the same.
    const std::string http = "http" + c.url("/m/ok.stl").substr(5);
    struct Case {
        const char* what;
        std::string path;
        std::string expected;  // a part of the message
        // Short only where the wait is the case: a loaded machine may take
        // longer than that to answer the files that do answer.
        int timeoutMs = 5000;
    };
    const std::vector<Case> cases{
        {"a 404", "/m/missing.stl", "fetch failed: " + c.url("/m/missing.stl") + " (status 404)"},
        {"a model that never answers", "/m/silent.stl", "(aborted after 400 ms)", 400},
        {"an over-cap body", "/m/big.stl", "(larger than 1000 bytes)"},
        {"an unknown format", "/m/chair.fbx", "unsupported part format: " + c.url("/m/chair.fbx")},
        {"a file the reader refuses", "/m/junk.mqo", "parseMqo: no vertices or faces found"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        const std::string error =
            c.loadAndSave({"e", "E", "", {c.file("/m/ok.stl"), c.file(k.path)}, "", ""}, "Mine",
                          k.timeoutMs);
        EXPECT_NE(error.find(k.expected), std::string::npos) << error;
        EXPECT_FALSE(c.load);
    }
    const std::string refused = c.loadAndSave({"e", "E", "", {{http, "", ""}}, "", ""});
    EXPECT_NE(refused.find("only https addresses"), std::string::npos) << refused;
    // Checked once after the whole run, so it covers the five cases and the refused address.
    EXPECT_TRUE(c.store.state().parts.empty());
    EXPECT_TRUE(c.written.empty());
}

TEST(OnlinePartsCatalog, AFailedWriteIsReportedAndThePartStaysForTheRun) {
    Catalog c;
    c.failWrites = true;
    c.server.answer("/m/ok.stl", {200, stlCube(10)});
    // The load succeeds, so the returned error is empty although the write then fails.
    ASSERT_EQ(c.loadAndSave({"e", "E", "", {c.file("/m/ok.stl")}, "", ""}), "");
    EXPECT_EQ(c.result.saveErrors, std::vector<std::string>{"disk full"});
    EXPECT_EQ(c.store.state().parts.size(), 1u);
}

TEST(OnlinePartsCatalog, ASlowModelShowsItsProgressAndCancellingSavesNothing) {
    Catalog c;
    // Small chunks with a pause keep the load running long enough to be watched and cancelled.
    FakeAnswer slow{200, stlCube(100)};
    slow.chunkBytes = 200;
    slow.chunkDelayMs = 40;
    c.server.answer("/m/slow.stl", slow);
    // The same slow body without an announced length, for the case where the total is unknown.
    FakeAnswer unannounced = slow;
    unannounced.announceLength = false;
    c.server.answer("/m/stream.stl", unannounced);

    // Held by pointer, so that the test can destroy it in the middle of the loads.
    auto context = std::make_unique<QObject>();
    std::vector<std::pair<qint64, qint64>> seen;
    bool ended = false;
    OnlinePartLoadOptions options;
    options.progress = [&](qint64 got, qint64 total) { seen.emplace_back(got, total); };
    loadOnlinePart(c.online.client, {"s", "S", "", {c.file("/m/slow.stl")}, "", ""}, context.get(),
                   options, [](auto, std::string) {});
    // Two reports and a byte count below the total show that the load is still under way when the
    // second one starts.
    ASSERT_TRUE(waitFor([&] { return seen.size() >= 2; }));
    EXPECT_EQ(seen.back().second, stlCube(100).size());
    EXPECT_LT(seen.back().first, seen.back().second);
    // The first load is still running: the second hears its own progress only.
    std::vector<std::pair<qint64, qint64>> streamed;
    OnlinePartLoadOptions streaming;
    streaming.progress = [&](qint64 got, qint64 total) { streamed.emplace_back(got, total); };
    loadOnlinePart(c.online.client, {"t", "T", "", {c.file("/m/stream.stl")}, "", ""}, context.get(),
                   streaming, [&](auto, std::string) { ended = true; });
    ASSERT_TRUE(waitFor([&] { return !streamed.empty(); }));
    EXPECT_EQ(streamed.back().second, -1) << "no announced length: no share";
    context.reset();  // the panel closes
    // One dropped connection for each load.
    ASSERT_TRUE(waitFor([&] { return c.server.droppedByClient() == 2; })) << "both loads are aborted";
    // The second load's callback must not run after its context is gone, not even with an error.
    EXPECT_FALSE(ended);
    EXPECT_TRUE(c.store.state().parts.empty());
}

}  // namespace onlinecatalog
}  // namespace tevro
