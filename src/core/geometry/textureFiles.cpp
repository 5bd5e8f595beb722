/*
 * Lists the texture files and generates their pictures, both from the same tables. The two
 * functions name paths and formats separately, so a picture added to one must be added to the
 * other to keep list and output in step. Generation first builds the complete job list, then lets
 * the threads drain it through one shared counter.
 */
#include "core/geometry/textureFiles.h"

#include <atomic>
#include <thread>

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

void generateTextureFiles(const std::function<void(const TextureFile&, const PixelImage&)>& sink,
                          int threads) {
    std::vector<std::function<void()>> jobs;
    // The big sets first, so that the small pictures fill the gaps at the end.
    for (const PbrTextureSet& set : PBR_TEXTURE_SETS) {
        // One job makes all three maps of a set, since one call yields them together.
        jobs.push_back([&sink, &set] {
            const WoodMaps maps = generatePbrSetMaps(set);
            sink({set.color(), ImageFileFormat::Jpeg}, maps.color);
            sink({set.normal(), ImageFileFormat::Jpeg}, maps.normal);
            sink({set.roughness(), ImageFileFormat::Jpeg}, maps.roughness);
        });
    }
    for (const LegacyTexture& legacy : LEGACY_TEXTURE_URLS) {
        jobs.push_back([&sink, &legacy] {
            sink({legacy.url, ImageFileFormat::Bmp}, generateLegacyTexture(legacy));
        });
    }
    for (const WireMeshPicture& picture : WIRE_MESH_PICTURES) {
        jobs.push_back([&sink, &picture] {
            sink({picture.url, ImageFileFormat::Png}, generateWireMeshPicture(picture.subType));
        });
    }
    jobs.push_back([&sink] { sink({SNAP_DOT_URL, ImageFileFormat::Png}, generateSnapDot()); });

    std::atomic<std::size_t> next{0};
    // Taking an index with next++ gives each job to just one thread; the job list no longer
    // changes by then, so it needs no lock.
    auto work = [&] {
        for (std::size_t i = next++; i < jobs.size(); i = next++) {
            jobs[i]();
        }
    };
    std::vector<std::thread> workers;
    // Counting starts at 1 because the calling thread works too: 4 threads means 3 workers, and 1
    // or less means none.
    for (int t = 1; t < threads; ++t) {
        workers.emplace_back(work);
    }
    work();
    // The workers hold references to this function's locals, so they must end before it returns.
    for (std::thread& w : workers) {
        w.join();
    }
}

}  // namespace tevro
