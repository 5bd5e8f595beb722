// The embedded files: bytes identical to their sources, shared streams,
// decoding only on request, request paths and their fallbacks, content types.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFileInfo>
#include <QImage>
#include <QProcess>

#include <brotli/encode.h>

#include <fstream>
#include <sstream>

#include "config/AppContext.h"
#include "config/resolveAssetRequest.h"
#include "support/core/testPaths.h"

namespace tevro {
namespace {

// Copies by the string's length, so zero bytes inside the text are kept.
std::vector<std::uint8_t> bytesOf(const std::string& text) {
    return {text.begin(), text.end()};
}

// The buffer starts at Brotli's upper bound for this input. "size" goes in as the room available
// and comes back as the bytes written, and the resize then trims the vector to the real stream.
std::vector<std::uint8_t> compress(const std::string& text) {
    std::vector<std::uint8_t> out(BrotliEncoderMaxCompressedSize(text.size()) + 16);
    std::size_t size = out.size();
    BrotliEncoderCompress(5, 22, BROTLI_MODE_GENERIC, text.size(),
                          reinterpret_cast<const std::uint8_t*>(text.data()), &size, out.data());
    out.resize(size);
    return out;
}

// A small table made here: streams kept alive beside it.
struct FixtureTable {
    // The three vectors run in step: index i is one file's stream, name and decoded size. The
    // entries are made in a second pass, when the vectors have stopped growing, so nothing an
    // entry refers to moves afterwards.
    FixtureTable(std::vector<std::pair<std::string, std::string>> files) {
        for (auto& [path, text] : files) {
            streams.push_back(compress(text));
            names.push_back(path);
            sizes.push_back(text.size());
        }
        std::vector<EmbeddedAsset> entries;
        for (std::size_t i = 0; i < names.size(); ++i) {
            // The third value is the compressed length and the fourth the length after decoding.
            entries.push_back({names[i], streams[i].data(), streams[i].size(), sizes[i]});
        }
        table = EmbeddedAssetTable(std::move(entries));
    }
    std::vector<std::vector<std::uint8_t>> streams;
    std::vector<std::string> names;
    std::vector<std::size_t> sizes;
    // Declared last and so destroyed first, before the buffers that its entries point into.
    EmbeddedAssetTable table;
};

// Compares the built-in table with the files on this machine, so the fonts must be installed at
// these paths with the same content that was embedded. A key may differ from its source's name, as
// Roboto_Italic does from Roboto-Italic.
TEST(EmbeddedAssets, DecodedBytesEqualTheSourceFiles) {
    const EmbeddedAssetTable table = EmbeddedAssetTable::builtIn();
    const std::vector<std::pair<const char*, std::filesystem::path>> files = {
        {"/app-icon.svg", test::sourceRoot().parent_path() / "assets/app-icon.svg"},
        {"/fonts/Roboto_Italic.ttf",
         "/usr/share/fonts/truetype/roboto/unhinted/RobotoTTF/Roboto-Italic.ttf"},
        {"/fonts/NotoSansJP/NotoSansCJK-Regular.ttc",
         "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc"},
        {"/fonts/MPLUS1/Mplus1-Regular.otf", "/usr/share/fonts/opentype/mplus/Mplus1-Regular.otf"},
    };
    for (const auto& [key, source] : files) {
        const auto decoded = table.get(key);
        ASSERT_TRUE(decoded) << key;
        EXPECT_TRUE(*decoded == bytesOf(test::readFile(source))) << key;
    }
}

// The generator itself, run on a small tree: identical files share a stream.
TEST(AssetTableGenerator, IdenticalFilesShareOneStream) {
    // The tool is looked for relative to the test program, so the build tree must keep "tools"
    // beside the folder this test runs from.
    const QString generator =
        QCoreApplication::applicationDirPath() + "/../tools/tevro_asset_table_gen";
    ASSERT_TRUE(QFileInfo::exists(generator)) << generator.toStdString();
    test::TempDir dir;
    std::filesystem::create_directories(dir.path() / "in/sub");
    test::writeFile(dir.path() / "in/a.svg", "<svg/>");
    test::writeFile(dir.path() / "in/sub/b.svg", "<svg/>");
    test::writeFile(dir.path() / "c.txt", "other");
    QProcess run;
    // The first argument is the output folder. Each later one pairs a key with a source: "/="
    // followed by the folder places its files at the root, so in/sub/b.svg becomes "/sub/b.svg",
    // while --file names the full key of one file.
    run.start(generator,
              {QString::fromStdString((dir.path() / "out").string()), "--tree",
               QString::fromStdString("/=" + (dir.path() / "in").string()), "--file",
               QString::fromStdString("/docs/c.txt=" + (dir.path() / "c.txt").string())});
    // The exit code and the output mean something only once the process has ended.
    ASSERT_TRUE(run.waitForFinished(30000));
    ASSERT_EQ(run.exitCode(), 0) << run.readAllStandardError().toStdString();
    EXPECT_EQ(run.readAllStandardOutput().trimmed().toStdString(),
              "asset table: 3 files, 2 streams");
    const std::string index = test::readFile(dir.path() / "out/assetIndex.cpp");
    // Both SVG files hold the same bytes and must name blob 0; the text file differs and gets blob
    // 1. That makes the 3 files and 2 streams reported above.
    EXPECT_NE(index.find("{\"/a.svg\", tevro_asset_blob_0,"), std::string::npos) << index;
    EXPECT_NE(index.find("{\"/sub/b.svg\", tevro_asset_blob_0,"), std::string::npos) << index;
    EXPECT_NE(index.find("{\"/docs/c.txt\", tevro_asset_blob_1,"), std::string::npos) << index;
    EXPECT_NE(test::readFile(dir.path() / "out/assetBlobs.S").find(".incbin"), std::string::npos);
}

TEST(EmbeddedAssets, NothingIsDecodedAtStartUp) {
    // The counter is shared by the whole process and other tests also decode, so only the
    // difference across this call is compared.
    const std::size_t before = EmbeddedAssetTable::decodeCount();
    const AppContext context = generate_context(EmbeddedAssetTable::builtIn());
    EXPECT_GT(context.assets.size(), 5u);
    EXPECT_EQ(EmbeddedAssetTable::decodeCount(), before);
}

TEST(EmbeddedAssets, DamagedStreamsAnswerNothing) {
    FixtureTable fixture({{"/a.txt", "plywood"}, {"/index.html", "<p>page</p>"}});
    const std::uint8_t garbage[] = {0xFF, 0xFF, 0xFF, 0x00, 0x13};
    // 20000 equal letters give a valid stream that the entries below misuse in two ways.
    const std::vector<std::uint8_t> good = compress(std::string(20000, 'x'));
    // "/short" promises 20000 bytes but holds only half the stream. "/bigger" holds all of it but
    // declares 100 bytes, fewer than it decodes to. The table points into these local buffers,
    // which therefore have to outlive it.
    EmbeddedAssetTable damaged({{"/bad", garbage, sizeof garbage, 10},
                                {"/short", good.data(), good.size() / 2, 20000},
                                {"/bigger", good.data(), good.size(), 100}});
    EXPECT_FALSE(damaged.get("/bad"));
    EXPECT_FALSE(damaged.get("/short"));
    EXPECT_FALSE(damaged.get("/bigger"));
    // A sound stream from the same helper still decodes, so the refusals above come from the
    // damage and not from the way the streams are made.
    EXPECT_TRUE(fixture.table.get("/a.txt") == bytesOf("plywood"));
}

TEST(AssetRequests, PathsAndFallbacks) {
    FixtureTable fixture({{"/textures/texRough.bmp", "BM rough"},
                          {"/textures/wood/plywood/color.jpg", "\xFF\xD8\xFF jpeg"},
                          {"/settings/index.html", "<p>settings</p>"},
                          {"/fonts/NotoSansJP/OFL.txt", "licence"},
                          {"/favicon.svg", "<svg/>"},
                          {"/index.html", "<p>page</p>"}});
    struct Case {
        const char* address;
        const char* key;
        const char* type;
    };
    // The same file is reached through an escaped slash, backslashes, doubled or trailing slashes,
    // a query with a fragment, and the full address with its origin. "/settings" finds its own
    // index page before the root page is tried.
    const std::vector<Case> cases = {
        {"/textures%2FtexRough.bmp", "/textures/texRough.bmp", "image/bmp"},
        {"\\textures\\texRough.bmp", "/textures/texRough.bmp", "image/bmp"},
        {"/textures//texRough.bmp/", "/textures/texRough.bmp", "image/bmp"},
        {"/textures/wood/plywood/color.jpg?v=2#top", "/textures/wood/plywood/color.jpg",
         "image/jpeg"},
        {"/textures/../index.html", "/index.html", "text/html"},
        {"/settings", "/settings/index.html", "text/html"},
        {"/", "/index.html", "text/html"},
        {"", "/index.html", "text/html"},
        {"/fonts/NotoSansJP/OFL.txt", "/fonts/NotoSansJP/OFL.txt", "text/plain"},
        {"/favicon.svg", "/favicon.svg", "image/svg+xml"},
        {"app://localhost/textures/texRough.bmp", "/textures/texRough.bmp", "image/bmp"},
    };
    for (const auto& c : cases) {
        const auto answer = resolveAssetRequest(fixture.table, c.address, "app://localhost");
        // Reading the wrong alternative of the answer would throw, so the kind is settled first.
        ASSERT_TRUE(std::holds_alternative<AssetResponse>(answer)) << c.address;
        EXPECT_EQ(std::get<AssetResponse>(answer).key, c.key) << c.address;
        EXPECT_EQ(std::get<AssetResponse>(answer).contentType, c.type) << c.address;
    }
    // ".." stays in the key: it names no entry, so the page answers.
    EXPECT_EQ(assetKey("textures/../index.html"), "/textures/../index.html");
}

// The built-in table has no root page to fall back on, so an unknown path ends as not found. The
// message gives the path without its leading slash.
TEST(AssetRequests, WithoutAPageTheAnswerIsNotFound) {
    const EmbeddedAssetTable table = EmbeddedAssetTable::builtIn();
    const auto answer = resolveAssetRequest(table, "/textures/../index.html");
    ASSERT_TRUE(std::holds_alternative<AssetNotFound>(answer));
    EXPECT_EQ(std::get<AssetNotFound>(answer).message, "asset not found: textures/../index.html");
    // The same table still answers a key it holds.
    EXPECT_TRUE(std::holds_alternative<AssetResponse>(
        resolveAssetRequest(table, "/fonts/Roboto_Italic.ttf")));
}

// Known leading bytes decide the type, then the file's extension, and text/html is left for the
// rest. An .svg name is the exception: it wins even over PNG bytes.
TEST(AssetRequests, ContentTypesByBytesThenName) {
    // Texts with zero bytes are built with an explicit length, because a plain literal would end
    // at the first zero. The WAV sample counts 4 + 4 + 4 = 12.
    const std::vector<std::tuple<const char*, std::string, const char*>> cases = {
        {"/a.png", "\x89PNG\r\n\x1a\n....", "image/png"},
        {"/a.wav", std::string("RIFF\0\0\0\0WAVE", 12), "audio/x-wav"},
        {"/f.ttf", std::string("\0\1\0\0\0", 5), "application/font-sfnt"},
        {"/f.woff2", "wOF2....", "application/font-woff"},
        {"/m.wasm", std::string("\0asm", 4), "application/wasm"},
        {"/x.json", "{}", "application/json"},
        {"/x.css", "a{}", "text/css"},
        {"/x.js", "let a", "text/javascript"},
        {"/x.ico", "....", "image/vnd.microsoft.icon"},
        {"/x.unknown", "....", "text/html"},
        {"/.gitkeep", "", "text/html"},
        {"/odd.svg", "\x89PNG\r\n\x1a\n", "image/svg+xml"},
    };
    for (const auto& [path, bytes, type] : cases)
        EXPECT_EQ(assetContentType(path, bytesOf(bytes)), type) << path;
    // E6 A3 9A are the three UTF-8 bytes of one character. "%zz" and a lone "%" are not valid
    // escapes and stay as they are.
    EXPECT_EQ(percentDecode("%E6%A3%9A%zz%"), "棚%zz%");
    // A single FF byte is not valid UTF-8, so it turns into the replacement character U+FFFD,
    // which is EF BF BD in UTF-8.
    EXPECT_EQ(percentDecode("%FF"), "\xEF\xBF\xBD");
}

}  // namespace
}  // namespace tevro

namespace tevro {
namespace {

// Asks for the images and the sound by request path, so the lookup, the decoding and the content
// type are checked together.
TEST(EmbeddedAssets, DrawnLogosAndTheCaptureSound) {
    const EmbeddedAssetTable table = EmbeddedAssetTable::builtIn();
    for (const char* key : {"/v4-main-logo-b.png", "/v4-main-logo-w.png"}) {
        const auto answer = resolveAssetRequest(table, key);
        ASSERT_TRUE(std::holds_alternative<AssetResponse>(answer)) << key;
        const auto& png = std::get<AssetResponse>(answer);
        EXPECT_EQ(png.contentType, "image/png");
        // Decoding the image proves that the bytes are a whole picture and not merely a PNG
        // signature.
        const QImage image = QImage::fromData(png.bytes.data(), static_cast<int>(png.bytes.size()));
        EXPECT_GT(image.width(), image.height()) << key;
        EXPECT_TRUE(image.hasAlphaChannel()) << key;
    }
    const auto sound = resolveAssetRequest(table, "/sounds/camera_sound.wav");
    ASSERT_TRUE(std::holds_alternative<AssetResponse>(sound));
    const auto& wav = std::get<AssetResponse>(sound);
    EXPECT_EQ(wav.contentType, "audio/x-wav");
    // A plain PCM WAV header takes 44 bytes, so anything longer has sound data after it. It also
    // makes the 16-byte read below valid.
    ASSERT_GT(wav.bytes.size(), 44u);
    const std::string header(wav.bytes.begin(), wav.bytes.begin() + 16);
    EXPECT_EQ(header.substr(0, 4), "RIFF");
    // Bytes 4 to 7 hold the RIFF length, which depends on the sound, so the check skips from
    // "RIFF" to byte 8.
    EXPECT_EQ(header.substr(8, 8), "WAVEfmt ");
}

}  // namespace
}  // namespace tevro
