#include "core/geometry/storedPictures.h"

#include <gtest/gtest.h>

#include "core/base/base64.h"
#include "core/base/consoleLog.h"
#include "core/geometry/meshFactory.h"
#include "core/geometry/pictureData.h"
#include "core/records/recordFactories.h"

#include <string>
#include <vector>

namespace tevro {
namespace {

// A PNG header naming a 1000 x 1000 picture, filled with `fill` up to `bytes`:
// its header allows 1000 x 1000 x 4 bytes and 16 MiB, far above these.
std::vector<std::uint8_t> pictureFile(std::size_t bytes, std::uint8_t fill) {
    std::vector<std::uint8_t> file = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n', 0, 0, 0, 13,
                                      'I',  'H', 'D', 'R', 0,    0,    3,    0xe8, 0, 0, 3, 0xe8,
                                      8,    6,   0,   0,   0};
    file.resize(bytes, fill);
    return file;
}

std::string stored(const std::vector<std::uint8_t>& file) {
    return std::get<EncodedImage>(encodeImageBytes(file, "image/png")).imageBase64;
}

ObjectRecord pictureRecord(const std::string& imageBase64) {
    ObjectRecord r = newObjectRecord(ObjectType::Picture);
    r.size = {0.2, 0, 0.1};
    r.as<PictureRecord>().imageBase64 = imageBase64;
    r.as<PictureRecord>().imageMimeType = "image/png";
    return r;
}

struct Warnings {
    std::vector<std::string> said;
    LogSink previous = setLogSink([this](LogLevel level, const std::string& message) {
        if (level == LogLevel::Warning) {
            said.push_back(message);
        }
    });
    ~Warnings() { setLogSink(previous); }
};

TEST(StoredPictures, PicturesOfOneTextShareOneCopyOfTheFileBytes) {
    StoredPictures pictures;
    const std::vector<std::uint8_t> file = pictureFile(300'000, 7);
    const std::string text = stored(file);
    auto first = pictures.source(text);
    auto second = pictures.source(text);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first, second);
    EXPECT_EQ(first->encoded, file);  // the file itself, not a data URL of it
    EXPECT_EQ(pictures.bytesHeld(), 300'000u);
    EXPECT_NE(pictures.source(stored(pictureFile(300'000, 8)))->path, first->path);
    first.reset();
    second.reset();
    EXPECT_EQ(pictures.bytesHeld(), 0u);
    EXPECT_EQ(pictures.source(""), nullptr);
    EXPECT_EQ(pictures.source("not base64!"), nullptr);
}

// The picture mesh copied the picture's data URL into both of its texture slots.
TEST(StoredPictures, APictureMeshDrawsBothSlotsFromOneTexture) {
    StoredPictures pictures;
    const std::vector<std::uint8_t> file = pictureFile(100'000, 3);
    const SceneObject mesh = createPictureMesh(pictureRecord(stored(file)), pictures);
    const SceneMaterial& m = mesh.materials[0];
    ASSERT_TRUE(m.map && m.emissiveMap);
    ASSERT_NE(m.map->source, nullptr);
    EXPECT_EQ(m.map->source, m.emissiveMap->source);
    EXPECT_EQ(m.map->path, m.map->source->path);
    EXPECT_TRUE(m.map->dataUrl.empty());
    EXPECT_EQ(pictures.bytesHeld(), 100'000u);
}

// Each picture was inflated on its own, so a design of many large pictures held
// gigabytes. Budget 2,500,000 bytes, three pictures of 1,000,000 bytes: the
// first two hold 2,000,000, the third would take 3,000,000.
TEST(StoredPictures, APicturePastTheDesignsBudgetShowsAsMissingWithAWarning) {
    StoredPictures pictures(2'500'000);
    std::vector<ObjectRecord> design;
    for (std::uint8_t fill : {1, 2, 3}) {
        design.push_back(pictureRecord(stored(pictureFile(1'000'000, fill))));
    }
    const std::vector<ObjectRecord> asRead = design;
    Warnings warnings;
    std::vector<SceneObject> meshes;
    for (const ObjectRecord& record : design) {
        meshes.push_back(createPictureMesh(record, pictures));
    }
    EXPECT_TRUE(meshes[0].materials[0].map);
    EXPECT_TRUE(meshes[1].materials[0].map);
    EXPECT_FALSE(meshes[2].materials[0].map);
    EXPECT_FALSE(meshes[2].materials[0].emissiveMap);
    EXPECT_FALSE(meshes[2].children.empty());  // still framed, where the picture was
    ASSERT_EQ(warnings.said.size(), 1u);
    EXPECT_NE(warnings.said[0].find("[pictures]"), std::string::npos);
    EXPECT_EQ(pictures.bytesHeld(), 2'000'000u);
    for (std::size_t i = 0; i < design.size(); ++i) {  // the records keep their pictures
        EXPECT_EQ(design[i].as<PictureRecord>().imageBase64,
                  asRead[i].as<PictureRecord>().imageBase64);
    }
    // A picture taken away makes room for the one left out.
    meshes[0] = {};
    EXPECT_TRUE(createPictureMesh(design[2], pictures).materials[0].map);
}

}  // namespace
}  // namespace tevro
