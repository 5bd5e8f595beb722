#include "core/geometry/textureFiles.h"

#include "core/geometry/textureKinds.h"
#include "core/geometry/wireMeshTextures.h"
#include "core/geometry/woodTextures.h"

namespace tevro {

std::vector<TextureFile> textureFileList() {
    std::vector<TextureFile> files;
    files.push_back({SNAP_DOT_URL, ImageFileFormat::Png});
    for (const WireMeshPicture& picture : WIRE_MESH_PICTURES) {
        files.push_back({picture.url, ImageFileFormat::Png});
    }
    for (const LegacyTexture& legacy : LEGACY_TEXTURE_URLS) {
        files.push_back({legacy.url, ImageFileFormat::Bmp});
    }
    for (const PbrTextureSet& set : PBR_TEXTURE_SETS) {
        files.push_back({set.color(), ImageFileFormat::Jpeg});
        files.push_back({set.normal(), ImageFileFormat::Jpeg});
        files.push_back({set.roughness(), ImageFileFormat::Jpeg});
    }
    return files;
}

void generateTextureFiles(const std::function<void(const TextureFile&, const PixelImage&)>& sink) {
    sink({SNAP_DOT_URL, ImageFileFormat::Png}, generateSnapDot());
    for (const WireMeshPicture& picture : WIRE_MESH_PICTURES) {
        sink({picture.url, ImageFileFormat::Png}, generateWireMeshPicture(picture.subType));
    }
    for (const LegacyTexture& legacy : LEGACY_TEXTURE_URLS) {
        sink({legacy.url, ImageFileFormat::Bmp}, generateLegacyTexture(legacy));
    }
    for (const PbrTextureSet& set : PBR_TEXTURE_SETS) {
        const WoodMaps maps = generatePbrSetMaps(set);
        sink({set.color(), ImageFileFormat::Jpeg}, maps.color);
        sink({set.normal(), ImageFileFormat::Jpeg}, maps.normal);
        sink({set.roughness(), ImageFileFormat::Jpeg}, maps.roughness);
    }
}

}  // namespace tevro
