// Textures of imported glTF models come back as PNG data URLs that any PNG
// reader opens at the source picture's size.
#include <gtest/gtest.h>

#include <QByteArray>
#include <QImage>

#include "core/catalog/meshFixtures.h"

namespace tevro {
namespace {

// Reads a generated glTF model with three textures and checks that each map in the resulting
// material is a PNG data URL that decodes to the size of its source picture. A missing URL, a
// wrong prefix or undecodable data gives an invalid size, which equals none of the expected ones.
QSize decodedSize(const std::optional<std::string>& url) {
    static const std::string PREFIX = "data:image/png;base64,";
    if (!url || !url->starts_with(PREFIX)) {
        return {};
    }
    return QImage::fromData(QByteArray::fromBase64(QByteArray::fromStdString(url->substr(PREFIX.size()))),
                            "PNG")
        .size();
}

TEST(ImportedTextures, EachMapIsAPngOfTheSourceSize) {
    test::GltfScene scene;
    // Three different sizes, so maps that changed places would show.
    const int colour = scene.addTexture(test::pngBytes(64, 32));
    const int normal = scene.addTexture(test::pngBytes(16, 16));
    const int rough = scene.addTexture(test::pngBytes(8, 4));
    scene.addMesh(test::triangles(1), {},
                  scene.addMaterial({{"pbrMetallicRoughness",
                                      {{"baseColorTexture", {{"index", colour}}},
                                       {"metallicRoughnessTexture", {{"index", rough}}}}},
                                     {"normalTexture", {{"index", normal}}}}),
                  {0, 0, 1, 0, 0, 1});
    // The binary and the text form of the same scene have to give the same result.
    for (const MeshBytes& file : {scene.glb(), scene.text()}) {
        const MeshImport read = extractMeshData(file, MeshFormat::Gltf);
        ASSERT_TRUE(read.data) << read.error;
        // One material is expected before front() is called, which needs a non-empty list.
        ASSERT_TRUE(read.data->materials && read.data->materials->size() == 1);
        const PolygonMaterial& m = read.data->materials->front();
        EXPECT_EQ(decodedSize(m.baseColorTextureDataUrl), QSize(64, 32));
        EXPECT_EQ(decodedSize(m.normalMapDataUrl), QSize(16, 16));
        EXPECT_EQ(decodedSize(m.metallicRoughnessMapDataUrl), QSize(8, 4));
    }
}

}  // namespace
}  // namespace tevro
