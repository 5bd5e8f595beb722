// Legacy ".tevro" import: the document around the objects (camera, folders,
// slides, paints, cut list, thumbnail), the warnings, refusal of broken XML,
// and an imported design saved as ".tevro4" and read back.
#include "core/base/base64.h"
#include "core/base/i18n/I18n.h"
#include "core/model/layerList.h"
#include "core/project/importLegacyProjectXml.h"
#include "core/project/legacyPictureData.h"
#include "core/project/parseProjectJson.h"
#include "core/project/stringifyProject.h"
#include "support/core/testPaths.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <set>

namespace tevro {
namespace {

// Feeds legacy XML designs, from fixture files or built in the test, through
// importLegacyProjectXml and checks the LegacyImportResult it gives back. That result holds the
// project record, the folders, the slides and the legacy extras such as cut list placements, stock
// overrides and thumbnail, next to a list of warnings. Names and warnings depend on the interface
// language, which the fixture class sets to Japanese around each test. The last test turns a
// result into a project file, writes it as JSON and reads it again, so it also leans on the
// project writer and reader.
std::string legacyFixture(const std::string& name) {
    return test::readFile(std::filesystem::path(TEVRO_TEST_DIR) / "data" / "legacy" / name);
}

// A refused import is recorded as a failure, but the helper still has to return a value, so it
// hands back an empty result and the test runs on. Callers therefore assert sizes before they
// index into the lists.
LegacyImportResult importOk(const std::string& text, const LegacyImportOptions& options = {}) {
    auto imported = importLegacyProjectXml(text, options);
    EXPECT_TRUE(imported) << imported.error;
    return imported ? *imported.result : LegacyImportResult{};
}

// The pointer leads into the caller's result and is valid only while that result lives and its
// object list is unchanged. An unknown id gives null.
const ObjectRecord* findObject(const LegacyImportResult& r, const std::string& id) {
    for (const ObjectRecord& o : r.project.objects) {
        if (o.id == id) {
            return &o;
        }
    }
    return nullptr;
}

class LegacyImport : public ::testing::Test {
  protected:
    // The language belongs to one shared I18n instance, and the expected folder names and warnings
    // below are Japanese. Each test therefore starts from a known language, whatever ran before
    // it.
    void SetUp() override { I18n::getInstance().setLanguage("ja"); }
    // Undoes the switch to English made in one of the tests, so the setting does not leak into
    // tests outside this class.
    void TearDown() override { I18n::getInstance().setLanguage("ja"); }
};

TEST_F(LegacyImport, EmptyRootIsAnEmptyDesignWithTheRootFolder) {
    const auto r = importOk(legacyFixture("empty.tevro"));
    EXPECT_EQ(r.project.camera.position, (Vec3{3, 2.5, 3}));
    EXPECT_EQ(r.project.camera.target, (Vec3{0, 0, 0}));
    ASSERT_EQ(r.layers.size(), 1u);
    // Id 0 belongs to the root folder, which exists even when the file names no folder. Imported
    // folders are numbered after it.
    EXPECT_EQ(r.layers[0].id, 0);
    EXPECT_EQ(r.layers[0].name, "無題");
    EXPECT_TRUE(r.project.objects.empty());
    EXPECT_TRUE(r.slides.empty());
    EXPECT_FALSE(r.project.paint);
    EXPECT_TRUE(r.warnings.empty());
    EXPECT_FALSE(r.legacyThumbnailBase64);
    EXPECT_TRUE(r.legacyBaseOverrides.empty());
}

// The root folder was grey; a new design's root takes the palette's first colour.
TEST_F(LegacyImport, RootFolderTakesTheDefaultFolderColour) {
    for (const char* fixture : {"empty.tevro", "folders.tevro"}) {
        SCOPED_TRACE(fixture);
        const auto r = importOk(legacyFixture(fixture));
        ASSERT_FALSE(r.layers.empty());
        // Compares the whole record, so name, flags and parent must match the default as well as
        // the colour, both with and without imported folders.
        EXPECT_EQ(r.layers[0], createDefaultLayer());
    }
}

TEST_F(LegacyImport, MalformedXmlIsRefusedWithTheFixedPrefix) {
    // Four ways to fail: a damaged fixture, no text, JSON in place of XML, and a root element that
    // is never closed.
    for (const std::string& text : {legacyFixture("malformed.tevro"), std::string(),
                                    std::string("{\"version\":1}"), std::string("<_2xModel>")}) {
        const auto imported = importLegacyProjectXml(text);
        EXPECT_FALSE(imported) << text;
        // Searching backwards from position 0 can only match at the very start, so a result of 0
        // means that the message begins with the prefix.
        EXPECT_EQ(imported.error.rfind(std::string(LEGACY_XML_ERROR_PREFIX), 0), 0u)
            << imported.error;
        // The prefix alone tells the user nothing, so some detail has to follow it.
        EXPECT_GT(imported.error.size(), LEGACY_XML_ERROR_PREFIX.size());
    }
}

TEST_F(LegacyImport, EntitiesAreNeverLoadedFromOutsideTheText) {
    // The folder name is an external entity that points at a local file. The import must still
    // succeed, and the name must not contain that file's text.
    const auto r = importOk(
        "<?xml version=\"1.0\"?><!DOCTYPE m [<!ENTITY x SYSTEM \"file:///etc/passwd\">]>"
        "<_2xModel><_2xLayer><_2xLayerInfoItem><LayerName>&x;</LayerName>"
        "</_2xLayerInfoItem></_2xLayer></_2xModel>");
    // The root folder plus the one in the text; the next line indexes the second.
    ASSERT_EQ(r.layers.size(), 2u);
    EXPECT_EQ(r.layers[1].name.find("root:"), std::string::npos);
}

TEST_F(LegacyImport, FoldersGetNewIdsInDocumentOrderAndObjectsFollowThem) {
    const auto r = importOk(legacyFixture("folders.tevro"));
    // Six folders from the file behind the root folder.
    ASSERT_EQ(r.layers.size(), 7u);
    struct Expected {
        int id;
        std::string name;
        bool visible;
        bool locked;
        bool colorMode;
        ColorRgb color;
    };
    // Colours are compared as fractions of 255: 0x33 is 51, and 51 / 255 gives 0.2. The 0.5 grey
    // stands for the folders expected to have no colour of their own here.
    const std::vector<Expected> expected{
        {1, "基礎", true, false, false, {0x33 / 255.0, 0x66 / 255.0, 0x99 / 255.0}},
        {2, "棚板", false, true, true, {0xaa / 255.0, 0xbb / 255.0, 0xcc / 255.0}},
        // The slide camera's colour-mode flag is the first one below the item.
        {3, "扉", true, false, true, {0.5, 0.5, 0.5}},
        {4, "レイヤー4", true, false, false, {0.5, 0.5, 0.5}},
        {5, "背面", true, false, false, {0.5, 0.5, 0.5}},
        {6, "視点なし", true, false, false, {0.5, 0.5, 0.5}},
    };
    for (std::size_t i = 0; i < expected.size(); ++i) {
        // The table leaves out the root, which sits at index 0, so entry i is compared with folder
        // i + 1.
        const LayerRecord& layer = r.layers[i + 1];
        SCOPED_TRACE(expected[i].name);
        EXPECT_EQ(layer.id, expected[i].id);
        EXPECT_EQ(layer.name, expected[i].name);
        EXPECT_EQ(layer.visible, expected[i].visible);
        EXPECT_EQ(layer.locked, expected[i].locked);
        EXPECT_EQ(layer.colorMode, expected[i].colorMode);
        EXPECT_NEAR(layer.color.r, expected[i].color.r, 1e-12);
        EXPECT_NEAR(layer.color.g, expected[i].color.g, 1e-12);
        EXPECT_NEAR(layer.color.b, expected[i].color.b, 1e-12);
        EXPECT_FALSE(layer.parentId);
    }
    ASSERT_EQ(r.project.objects.size(), 2u);
    // Both ids must exist, because the pointer is used without a check. The first object follows
    // its folder to new id 2, the other is expected in the root folder.
    EXPECT_EQ(findObject(r, "legacy-on5")->layerId, 2);
    EXPECT_EQ(findObject(r, "legacy-on42")->layerId, 0);
}

TEST_F(LegacyImport, SlidesTakeTheViewModesAndVisibleFolders) {
    const auto r = importOk(legacyFixture("folders.tevro"));
    ASSERT_EQ(r.slides.size(), 3u);
    // Slides are returned twice, on the result and inside the project as snaps. Asserted first
    // because the next line dereferences the optional.
    ASSERT_TRUE(r.project.snaps);
    EXPECT_EQ(*r.project.snaps, r.slides);

    const SlideRecord& top = r.slides[0];
    EXPECT_EQ(top.id, 1);
    EXPECT_EQ(top.name, "扉");
    EXPECT_EQ(top.camera.position, (Vec3{0, 0, 5}));
    EXPECT_EQ(top.camera.fov, 35);
    EXPECT_TRUE(top.camera.isOrthographic);
    EXPECT_EQ(top.camera.presetView, "top");
    EXPECT_EQ(top.camera.drawMode, "edgeOnly");
    EXPECT_EQ(top.camera.partsLabelDisplayMode, "nameAndId");
    // The original mode texts are kept beside the translated ones, so nothing is lost where the
    // translation has no equal.
    EXPECT_EQ(top.camera.legacyDrawMode, "eDrawEdgeOnly");
    EXPECT_EQ(top.camera.legacyPartsNameMode, "PartsNameAndID");
    EXPECT_EQ(top.camera.legacyViewingMode, "eViewingWalk");
    EXPECT_EQ(top.camera.legacyLayerColorMode, true);
    // These are the new folder ids, not those of the old file: 0 is the root and 2 the second
    // imported folder.
    EXPECT_EQ(top.visibleLayerIds, (std::vector<int>{0, 2}));

    const SlideRecord& perspective = r.slides[1];
    EXPECT_EQ(perspective.name, "スライド2");
    EXPECT_FALSE(perspective.camera.isOrthographic);
    EXPECT_EQ(perspective.camera.presetView, "perspective");
    EXPECT_EQ(perspective.camera.fov, 50);
    EXPECT_EQ(perspective.camera.legacyLayerColorMode, false);
    // Unset differs from an empty list, which would mean a slide that shows no folder at all.
    EXPECT_FALSE(perspective.visibleLayerIds);

    const SlideRecord& noViewMode = r.slides[2];
    EXPECT_EQ(noViewMode.id, 3);
    EXPECT_TRUE(noViewMode.camera.isOrthographic);
    // An unknown or absent mode leaves the translated member unset instead of guessing one, while
    // the unknown draw mode text is still kept.
    EXPECT_FALSE(noViewMode.camera.presetView);
    EXPECT_FALSE(noViewMode.camera.drawMode);
    EXPECT_EQ(noViewMode.camera.legacyDrawMode, "eSomethingElse");
}

TEST_F(LegacyImport, PaintsBecomeTheSnapshotWithOneWarningForWhatIsDropped) {
    const auto r = importOk(legacyFixture("paints.tevro"));
    ASSERT_TRUE(r.project.paint);
    const Json& shelf = r.project.paint->snapshot;
    EXPECT_EQ(shelf["id"], "snapshot");
    EXPECT_EQ(shelf["isPreset"], false);
    // Both stamps come from a single reading of the time, so a new snapshot never looks edited.
    EXPECT_EQ(shelf["createdAt"], shelf["updatedAt"]);
    const Json& paints = shelf["paints"];
    ASSERT_EQ(paints.size(), 4u);

    const Json red = {{"r", 1}, {"g", 0}, {"b", 0}};
    EXPECT_EQ(paints[0]["color"], red);
    EXPECT_EQ(paints[0]["finish"], "transparent");
    EXPECT_EQ(paints[1]["color"], red);
    EXPECT_EQ(paints[1]["finish"], "rough");
    EXPECT_EQ(paints[1]["maker"], "ACME塗料");
    // The paint has no url member at all, which is different from one holding an empty text.
    EXPECT_FALSE(paints[1].contains("url"));
    EXPECT_EQ(paints[1]["notes"], "[ブランド: ACME]  水性");
    EXPECT_EQ(paints[1]["specs"], Json::parse(R"([{"capacity":700,"area":3.5,"price":1280},
                                                  {"capacity":0,"area":0,"price":0}])"));
    EXPECT_EQ(paints[2]["name"], "名称未設定");
    EXPECT_EQ(paints[2]["finish"], "wood");
    EXPECT_EQ(paints[3]["finish"], "flat");
    EXPECT_EQ(paints[3]["notes"], "室内用");
    EXPECT_EQ(paints[3]["color"], (Json{{"r", 0.5}, {"g", 0.5}, {"b", 0.5}}));

    // One import time and a fresh UUID per paint.
    const std::string first = paints[0]["id"];
    EXPECT_EQ(first.rfind("legacy-", 0), 0u);
    std::set<std::string> ids;
    for (const Json& p : paints) {
        ids.insert(p["id"].get<std::string>());
        // The ids agree in their first 31 characters, that is "legacy-" and the 24 behind it, and
        // may differ only after that.
        EXPECT_EQ(p["id"].get<std::string>().substr(0, 31), first.substr(0, 31));
    }
    // A set drops duplicates, so four entries for four paints prove that the ids differ.
    EXPECT_EQ(ids.size(), 4u);

    ASSERT_EQ(r.project.objects.size(), 2u);
    // Paint ids are made anew on import, so the object's reference has to be translated to the new
    // id of the same paint.
    EXPECT_EQ(r.project.objects[0].defaultPaintId, paints[1]["id"].get<std::string>());
    EXPECT_FALSE(r.project.objects[1].defaultPaintId);

    ASSERT_EQ(r.warnings.size(), 1u);
    EXPECT_EQ(
        r.warnings[0],
        "次の項目は新版では扱わないため取り込みませんでした（塗装の色と質感は反映されています）: "
        "塗料の光沢（反射）の強さ 2件、塗料の商品画像 1件");
}

TEST_F(LegacyImport, WarningsFollowTheInterfaceLanguage) {
    // The language must be switched before the import, because the finished warning texts are part
    // of its result.
    I18n::getInstance().setLanguage("en");
    const auto r = importOk(legacyFixture("paints.tevro"));
    ASSERT_EQ(r.warnings.size(), 1u);
    EXPECT_EQ(r.warnings[0],
              "The following items are not handled in the new version and were not imported "
              "(paint color and finish are preserved): Paint gloss (reflectivity): 2, Paint "
              "product images: 1");
}

TEST_F(LegacyImport, CutListGivesStockLengthsAndPlacements) {
    const auto r = importOk(legacyFixture("cutList.tevro"));
    const Vec3 standard{0.089, 0.089, 1.82};
    ASSERT_EQ(r.legacyBaseOverrides.size(), 1u);
    EXPECT_EQ(r.legacyBaseOverrides[0],
              (LegacyBaseOverride{"2x4材", standard, "eModelTypeLumber", 1, 1200}));
    ASSERT_EQ(r.legacyPartsPlacements.size(), 2u);
    // Part ids take the same "legacy-" prefix as object ids, which is what lets a placement find
    // its object.
    EXPECT_EQ(r.legacyPartsPlacements[0],
              (LegacyPartsPlacement{"2x4材", standard, 0, "legacy-A1", 0.1, 0.25, true, false}));
    EXPECT_EQ(r.legacyPartsPlacements[1],
              (LegacyPartsPlacement{"2x4材", standard, 1, "legacy-A3", 0, 0.5, false, true}));
}

TEST_F(LegacyImport, ThumbnailIsKeptAndItsBitmapInflates) {
    const auto r = importOk(legacyFixture("cutList.tevro"));
    ASSERT_TRUE(r.legacyThumbnailBase64);
    // Line breaks and blanks inside the XML text must be gone, so that the string can be used as
    // plain base64.
    EXPECT_EQ(r.legacyThumbnailBase64->find_first_of(" \n"), std::string::npos);
    const auto image = legacy::legacyThumbnailImage(*r.legacyThumbnailBase64);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->mimeType, "image/bmp");
    ASSERT_GE(image->bytes.size(), 2u);
    // A bitmap file starts with the letters BM. The size is asserted first, so that these two
    // reads stay in bounds.
    EXPECT_EQ(image->bytes[0], 'B');
    EXPECT_EQ(image->bytes[1], 'M');
    EXPECT_FALSE(legacy::legacyThumbnailImage(""));
    EXPECT_FALSE(legacy::legacyThumbnailImage("not base64!"));
    // This one is valid base64 for three zero bytes, so it passes the decoder and has to be
    // refused for what it holds.
    EXPECT_FALSE(legacy::legacyThumbnailImage("AAAA"));
}

// A table image that inflates past the per-picture cap, shared by 60 pictures:
// it used to be inflated again for every picture, uncharged, and timed out
// (the recoder's own tests count the inflating; bench_hostileReaders times it).
TEST_F(LegacyImport, PicturesSharingOneOversizedTableImageImportAsRead) {
    // One byte more than the cap is enough to be refused, and a run of equal bytes deflates to a
    // short text.
    const std::vector<std::uint8_t> zlib =
        legacy::deflateZlib(std::vector<std::uint8_t>(legacy::MAX_INFLATED_PICTURE_BYTES + 1, 0));
    // A zlib stream wraps the deflate data in a 2-byte header and a 4-byte checksum. Cutting both
    // off leaves raw deflate data, which is then stored as the table image.
    const std::string bomb =
        encodeBase64(std::vector<std::uint8_t>(zlib.begin() + 2, zlib.end() - 4));
    std::string text =
        "<_2xModel><_2xPictureImageInfos><_2xPictureImageInfo><ImageBase64ID>3</ImageBase64ID>"
        "<ImageBase64>" +
        bomb + "</ImageBase64></_2xPictureImageInfo></_2xPictureImageInfos><_2xObject>";
    for (int i = 0; i < 60; ++i) {
        text +=
            "<_2xPicture><Location>0,1,0</Location><Size>0.2,0,0.3</Size>"
            "<ImageMode>true</ImageMode><ImageBase64ID>3</ImageBase64ID></_2xPicture>";
    }
    text += "</_2xObject></_2xModel>";
    const auto r = importOk(text);
    ASSERT_EQ(r.project.objects.size(), 60u);
    for (const ObjectRecord& o : r.project.objects) {
        EXPECT_EQ(o.as<PictureRecord>().imageBase64, bomb);  // refused: kept as read
    }
}

TEST_F(LegacyImport, UnknownObjectsAndMissingModelsAreReported) {
    // Stands in for the model lookup: one name is reported as not found, and every other name
    // resolves to the same single triangle.
    legacy::ModelResolver resolver =
        [](const std::string& name) -> std::optional<legacy::ResolvedModel> {
        if (name == "hinge/small.dmesh") {
            return std::nullopt;
        }
        return legacy::ResolvedModel{{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {}, 12, 0, {}};
    };
    const auto r = importOk(legacyFixture("everything.tevro"), {resolver, std::nullopt});
    // Missing models and unsupported objects are gathered into one warning each, in this order.
    ASSERT_EQ(r.warnings.size(), 2u);
    EXPECT_EQ(r.warnings[0],
              "一部のポリゴンモデル (.dmesh) が見つからず、空のプレースホルダで取り込みました: "
              "hinge/small.dmesh");
    EXPECT_EQ(r.warnings[1], "新版で未対応のオブジェクトを取り込みませんでした（Lamp: 1個）");
}

TEST_F(LegacyImport, RepeatedUniqueIdsGetFreshIds) {
    const auto r = importOk(legacyFixture("everything.tevro"));
    ASSERT_GE(r.project.objects.size(), 2u);
    // The first object with a repeated id keeps it, so references to that id still lead to an
    // object. The later one gets a new id of 36 characters, the length of a UUID in text form.
    EXPECT_EQ(r.project.objects[0].id, "legacy-L1");
    EXPECT_NE(r.project.objects[1].id, "legacy-L1");
    EXPECT_EQ(r.project.objects[1].id.size(), 36u);
    std::set<std::string> ids;
    for (const ObjectRecord& o : r.project.objects) {
        // insert reports false for an id already in the set, so a duplicate fails here and is
        // named.
        EXPECT_TRUE(ids.insert(o.id).second) << o.id;
    }
}

TEST_F(LegacyImport, ImportedDesignSavesAndReadsBackThroughTheProjectReader) {
    const auto r = importOk(legacyFixture("everything.tevro"));
    EXPECT_EQ(r.project.objects.size(), 16u);
    // Folders, slides and objects are compared with this document, not with the import result,
    // because it is what was written.
    const ProjectFile document = legacyProjectDocument(r);
    const auto read = parseProjectJson(stringifyProject(document));
    ASSERT_TRUE(read) << read.error;
    EXPECT_EQ(read.project->objects, document.objects);
    EXPECT_EQ(read.project->layers, document.layers);
    EXPECT_EQ(read.project->snaps, document.snaps);
    EXPECT_EQ(read.project->paint, document.paint);
    EXPECT_EQ(read.project->camera.position, (Vec3{2, 1.5, 2}));
    EXPECT_EQ(read.project->camera.target, (Vec3{0, 0.4, 0}));
}

}  // namespace
}  // namespace tevro
