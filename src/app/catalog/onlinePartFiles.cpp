/*
 * Turns downloaded model bytes into meshes and gathers them into one load. Each file goes through
 * the reader for its format; the results are then assembled together, where the file count and the
 * entry's combine mode choose the kind. Reading reports problems through an error string, while
 * assembly can throw. Nothing here keeps state between calls.
 */
#include "app/catalog/onlinePartFiles.h"

#include <utility>

#include "core/catalog/dmeshDataOps.h"
#include "core/catalog/meshImporter.h"
#include "core/catalog/parseDmesh.h"
#include "core/catalog/parseMqo.h"

namespace tevro {

namespace {

constexpr std::string_view BOM = "\xEF\xBB\xBF";

}  // namespace

std::string_view onlinePartKindText(OnlinePartKind kind) {
    switch (kind) {
        case OnlinePartKind::Merged:
            return "merged";
        case OnlinePartKind::Variant:
            return "variant";
        case OnlinePartKind::Single:
            break;
    }
    return "single";
}

std::optional<LoadedPartFile> readOnlinePartFile(const QByteArray& bytes, const std::string& format,
                                                 std::string& error) {
    // The two text formats go straight to their parsers, which do not get to see a leading byte
    // order mark.
    if (format == "mqo" || format == "dmesh") {
        std::string_view text(bytes.constData(), static_cast<std::size_t>(bytes.size()));
        if (text.substr(0, BOM.size()) == BOM) {
            text.remove_prefix(BOM.size());
        }
        if (format == "mqo") {
            MqoParse parsed = parseMqo(text);
            error = parsed.error;
            return parsed.data ? std::optional(LoadedPartFile{std::move(*parsed.data), format}) : std::nullopt;
        }
        DmeshParse parsed = parseDmesh(text);
        error = parsed.error;
        return parsed.data ? std::optional(LoadedPartFile{std::move(*parsed.data), format}) : std::nullopt;
    }
    // The lookup wants a file name, so the bare format is given a made-up one: "stl" is asked as
    // "file.stl".
    const std::optional<MeshFormat> mesh = meshFormatFromFileName("file." + format);
    if (!mesh) {
        error = "unsupported part format: " + format;
        return std::nullopt;
    }
    // Units and axes are fixed per format; glTF must carry its own data.
    const MeshBytes raw(bytes.begin(), bytes.end());
    MeshImport imported = extractMeshData(raw, *mesh, nullptr);
    if (!imported.data) {
        error = imported.error;
        return std::nullopt;
    }
    MeshImportOptions units;
    units.unit = *mesh == MeshFormat::Gltf ? "m" : "mm";
    DmeshData converted = applyMeshUnits(*imported.data, units);
    if (*mesh == MeshFormat::Gltf && meshHasTransparency(converted)) {
        converted.noOutline = true;
    }
    return LoadedPartFile{std::move(converted), format};
}

OnlinePartLoad assembleOnlinePartLoad(OnlinePartEntry entry, std::vector<LoadedPartFile> files,
                                      std::string serverThumb) {
    OnlinePartLoad load;
    load.serverThumb = std::move(serverThumb);
    std::vector<DmeshData> meshes;
    // Copied before any centring, so the files of a merged entry keep their positions relative to
    // one another and are centred only as one whole.
    for (const LoadedPartFile& f : files) {
        meshes.push_back(f.dmesh);
    }
    // The file count is tested first: an entry marked "merged" with one file is still Single. No
    // files at all falls through to the combining calls below.
    if (files.size() == 1) {
        load.kind = OnlinePartKind::Single;
        files[0].dmesh = centerDmeshData(files[0].dmesh);
        load.previewMesh = files[0].dmesh;
    } else if (entry.combineMode == "merged") {
        load.kind = OnlinePartKind::Merged;
        load.previewMesh = centerDmeshData(mergeDmeshData(meshes));
    } else {
        load.kind = OnlinePartKind::Variant;
        for (LoadedPartFile& f : files) {
            f.dmesh = centerDmeshData(f.dmesh);
        }
        load.previewMesh = layoutDmeshDataRow(meshes);
    }
    load.detail = std::move(entry);
    load.loaded = std::move(files);
    return load;
}

}  // namespace tevro
