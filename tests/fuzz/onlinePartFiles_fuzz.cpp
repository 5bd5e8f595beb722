// Arbitrary bytes as the model files of an online catalogue entry: each is
// read by its format's reader, as a download is (the Assimp formats have a
// target of their own), and the files read are assembled into one load. A
// reading gives a model or its error; a model's faces point at its vertices;
// the assembly of files that read never throws, keeps them all in order, has
// the kind their count and the entry's combine mode give, centres what it
// says it centres, and previews every vertex and face of them.
//
// The input: one byte whose lowest bit asks for a merged entry, then up to four
// files apart by FILE_BREAK, each a byte choosing its format and its bytes.
#include "require.h"

#include <cmath>
#include <string>
#include <string_view>
#include <vector>

#include "app/catalog/onlinePartFiles.h"

namespace {

using namespace tevro;
using fuzz::require;

constexpr const char* FORMATS[] = {"mqo", "dmesh", "gltf"};
constexpr std::string_view FILE_BREAK = "\n--file--\n";
constexpr std::size_t MAX_FILES = 4;

std::vector<std::string_view> filesOf(std::string_view rest) {
    std::vector<std::string_view> files;
    while (files.size() + 1 < MAX_FILES) {
        const std::size_t at = rest.find(FILE_BREAK);
        if (at == std::string_view::npos) {
            break;
        }
        files.push_back(rest.substr(0, at));
        rest.remove_prefix(at + FILE_BREAK.size());
    }
    files.push_back(rest);
    return files;
}

void requireFacesInside(const DmeshData& d) {
    for (const PolygonFace& f : d.faces) {
        for (double i : f.indices) {
            require(i >= 0 && i < static_cast<double>(d.vertices.size()));
        }
    }
}

// Within a millionth of its size of the origin, where its numbers allow telling.
void requireCentred(const DmeshData& d) {
    if (d.vertices.empty()) {
        return;
    }
    Vec3 low = d.vertices[0], high = d.vertices[0];
    for (const Vec3& v : d.vertices) {
        for (double c : {v.x, v.y, v.z}) {
            if (!std::isfinite(c) || std::fabs(c) > 1e12) {
                return;
            }
        }
        low = {std::min(low.x, v.x), std::min(low.y, v.y), std::min(low.z, v.z)};
        high = {std::max(high.x, v.x), std::max(high.y, v.y), std::max(high.z, v.z)};
    }
    for (auto [a, b] : {std::pair{low.x, high.x}, {low.y, high.y}, {low.z, high.z}}) {
        require(std::fabs(a + b) / 2 <= 1e-6 * (1 + b - a));
    }
}

std::size_t count(const std::vector<LoadedPartFile>& files, bool faces) {
    std::size_t n = 0;
    for (const LoadedPartFile& f : files) {
        n += faces ? f.dmesh.faces.size() : f.dmesh.vertices.size();
    }
    return n;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size) {
    if (size == 0) {
        return 0;
    }
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    OnlinePartEntry entry;
    entry.combineMode = (data[0] & 1) != 0 ? "merged" : "variant";
    std::vector<LoadedPartFile> files;
    for (std::string_view chunk : filesOf(text.substr(1))) {
        if (chunk.empty()) {
            continue;
        }
        const std::string format = FORMATS[static_cast<unsigned char>(chunk[0]) % 3];
        chunk.remove_prefix(1);
        std::string error;
        std::optional<LoadedPartFile> file = readOnlinePartFile(
            QByteArray(chunk.data(), static_cast<qsizetype>(chunk.size())), format, error);
        require(file.has_value() == error.empty());
        if (file) {
            require(file->format == format);
            requireFacesInside(file->dmesh);
            files.push_back(std::move(*file));
        }
    }
    if (files.empty()) {
        return 0;
    }
    const std::vector<LoadedPartFile> read = files;
    const OnlinePartLoad load = assembleOnlinePartLoad(entry, files, "");
    require(load.loaded.size() == read.size());
    for (std::size_t i = 0; i < read.size(); ++i) {
        require(load.loaded[i].format == read[i].format);
        require(load.loaded[i].dmesh.vertices.size() == read[i].dmesh.vertices.size());
        require(load.loaded[i].dmesh.faces.size() == read[i].dmesh.faces.size());
    }
    const OnlinePartKind kind = read.size() == 1 ? OnlinePartKind::Single
                                : entry.combineMode == "merged" ? OnlinePartKind::Merged
                                                                : OnlinePartKind::Variant;
    require(load.kind == kind);
    if (kind != OnlinePartKind::Merged) {
        for (const LoadedPartFile& f : load.loaded) {
            requireCentred(f.dmesh);
        }
    }
    require(load.previewMesh.vertices.size() == count(read, false));
    require(load.previewMesh.faces.size() == count(read, true));
    requireFacesInside(load.previewMesh);
    requireCentred(load.previewMesh);
    return 0;
}
