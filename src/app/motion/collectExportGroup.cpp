// The export scene from the registry's meshes, and the exports on top of it.
#include "app/motion/collectExportGroup.h"

#include <QByteArray>
#include <QImage>

#include <map>

#include "config/EmbeddedAssetTable.h"
#include "core/model/BaseModel.h"
#include "core/model/EditorStore.h"
#include "core/model/LayerStore.h"
#include "core/model/ObjectStore.h"
#include "core/model/SceneSink.h"
#include "core/model/layerList.h"

namespace tevro {

namespace {

// A selection is returned in the order the editor keeps it, and any other scope lists every object
// in store order. Visibility is not looked at here, and a selected id may no longer have an
// object; collectExportGroup filters both.
std::vector<std::string> scopeIds(const ModelExportOptions& options, const ExportSources& sources) {
    if (options.scope == ExportScope::Selected) {
        return sources.editor.state().selectedObjectIds;
    }
    std::vector<std::string> ids;
    for (const auto& object : sources.objects.objects()) {
        ids.push_back(object->id());
    }
    return ids;
}

// Converting to RGBA8888 first fixes the pixel at four bytes, which the row length below relies
// on. Rows are copied one by one through constScanLine, so the result does not depend on how
// QImage lays out its lines.
std::shared_ptr<const PixelImage> toPixelImage(const QImage& picture) {
    const QImage rgba = picture.convertToFormat(QImage::Format_RGBA8888);
    auto image = std::make_shared<PixelImage>(rgba.width(), rgba.height());
    for (int y = 0; y < rgba.height(); ++y) {
        std::memcpy(image->at(0, y), rgba.constScanLine(y), std::size_t(rgba.width()) * 4);
    }
    return image;
}

// The first source present decides: the data URL, then the encoded bytes, then the built-in asset
// of that path. When the chosen source will not decode, the null picture is returned and the later
// ones are not tried.
QImage loadPicture(const TextureRef& ref) {
    QImage picture;
    if (!ref.dataUrl.empty()) {
        // Only what follows the first comma is decoded as base64. A data URL without a comma
        // leaves the picture null.
        const auto comma = ref.dataUrl.find(',');
        if (comma != std::string::npos) {
            picture.loadFromData(QByteArray::fromBase64(
                QByteArray::fromStdString(ref.dataUrl.substr(comma + 1))));
        }
        return picture;
    }
    if (ref.source && !ref.source->encoded.empty()) {
        picture.loadFromData(ref.source->encoded.data(), int(ref.source->encoded.size()));
        return picture;
    }
    // Built by the first call that gets this far and kept until the program ends, so later
    // textures only look up their path.
    static const EmbeddedAssetTable assets = EmbeddedAssetTable::builtIn();
    if (auto bytes = assets.get(ref.path)) {
        picture.loadFromData(bytes->data(), int(bytes->size()));
    }
    return picture;
}

// Each picture is decoded once per collection; each reference is its own texture.
class TexturePictures {
  public:
    // Pixels are shared but the texture object is new on each call, because repeat, clamping and
    // flip belong to the reference. Two references to one path with different repeats get ids 1
    // and 2 and the same image. Returns null when the picture could not be loaded.
    ExportTextureRef resolve(const TextureRef& ref) {
        // A data URL enters the key as its hash, which spares the map and sourceId a copy of the
        // whole encoded picture.
        const std::string source = ref.dataUrl.empty() ? ref.path : "data:" + std::to_string(
                                                                         std::hash<std::string>{}(ref.dataUrl));
        auto found = _pictures.find(source);
        if (found == _pictures.end()) {
            const QImage picture = loadPicture(ref);
            // A failed load is stored as null as well, so the next reference to the same source
            // does not decode it again.
            found = _pictures.emplace(source, picture.isNull() ? nullptr : toPixelImage(picture)).first;
        }
        if (!found->second) {
            return nullptr;
        }
        auto texture = std::make_shared<ExportTexture>();
        texture->sourceId = source;
        // Counting starts at 1 and begins anew with each TexturePictures, so ids tell textures
        // apart only within one collection.
        texture->id = ++_nextId;
        texture->image = found->second;
        texture->repeatU = ref.repeatU;
        texture->repeatV = ref.repeatV;
        texture->clampToEdge = ref.clampToEdge;
        texture->srgb = ref.srgb;
        texture->flipY = ref.flipY;
        return texture;
    }

  private:
    std::map<std::string, std::shared_ptr<const PixelImage>> _pictures;
    std::uint64_t _nextId = 0;
};

// Must follow each change of the edge tool flag, so that the selected objects rebuild their
// appearance under the new value.
void refreshSelected(const ExportSources& sources) {
    for (const auto& object : sources.objects.objects()) {
        if (object->isSelected()) {
            object->refreshAppearance();
        }
    }
}

}  // namespace

// Walks the ids of the scope, skips what is missing or hidden, and appends a copy of each
// remaining mesh to a fresh root. Triangles are counted once all nodes are in, and centring comes
// last because it needs the whole scene.
CollectedExport collectExportGroup(const ModelExportOptions& options, bool keepMaterials,
                                   const ExportSources& sources, bool splitByMaterial) {
    TexturePictures pictures;
    ExportCopyOptions copy;
    copy.keepMaterials = keepMaterials;
    copy.splitByMaterial = splitByMaterial;
    // Holds `pictures` by reference, so `copy` must not be used beyond this function.
    copy.textures = [&pictures](const TextureRef& ref) { return pictures.resolve(ref); };

    CollectedExport out;
    out.scene = makeExportRoot(options);
    const auto& layers = sources.layers.state().layers;
    for (const std::string& id : scopeIds(options, sources)) {
        const BaseModel* object = sources.objects.findObject(id);
        // The object's own flag and its folders both count, so a selected object in a hidden
        // folder is left out.
        if (!object || !isObjectEffectivelyVisible(layers, object->record().layerId,
                                                   object->record().visible)) {
            continue;
        }
        const SceneObject* mesh = sources.scene.getMesh(id);
        if (!mesh) {
            continue;
        }
        // Counted before the copy is tried: a mesh that yields no node still counts, and meshCount
        // can be larger than the number of nodes.
        ++out.meshCount;
        if (auto node = copyExportNode(*mesh, Affine3{}, copy)) {
            out.scene.nodes.push_back(std::move(*node));
        }
    }
    out.triangleCount = int(out.scene.triangleTotal());
    // A scene without triangles has no geometry to centre, so it stays as it is.
    if (options.centerOnOrigin && out.triangleCount > 0) {
        centreExportScene(out.scene);
    }
    return out;
}

void withSelectionHighlightSuppressed(const ExportSources& sources,
                                      const std::function<void()>& work) {
    const bool wasEdge = sources.editor.state().toolMode == ToolMode::Edge;
    setEdgeToolActive(true);
    refreshSelected(sources);
    // Undoes the switch in its destructor, which runs both when `work` returns and when it throws.
    // The flag goes back to what the tool mode said on entry, and only then are the selected
    // objects refreshed.
    struct Restore {
        const ExportSources& sources;
        bool wasEdge;
        ~Restore() {
            setEdgeToolActive(wasEdge);
            refreshSelected(sources);
        }
    } restore{sources, wasEdge};
    work();
}

CollectedExport collectForKind(ModelExportKind kind, const ModelExportOptions& options,
                               const ExportSources& sources) {
    // Kinds without materials never see the tint, so they skip the two refreshes of the selection.
    if (!kindKeepsMaterials(kind)) {
        return collectExportGroup(options, false, sources);
    }
    CollectedExport collected;
    withSelectionHighlightSuppressed(sources, [&] {
        collected = collectExportGroup(options, true, sources, kindSplitsByMaterial(kind));
    });
    // Runs after the tint is back, since it changes only the collected copy and not the view's
    // meshes.
    if (kind == ModelExportKind::Usdz) {
        flattenForUsdz(collected.scene);
    }
    return collected;
}

ModelExportResult exportStl(const ModelExportOptions& options, const ExportSources& sources) {
    return writeCollectedExport(ModelExportKind::Stl, options.binary,
                                collectForKind(ModelExportKind::Stl, options, sources));
}

ModelExportResult exportGltf(const ModelExportOptions& options, const ExportSources& sources,
                             bool glb) {
    // The kind stays Glb also when `glb` is false; the flag alone tells the writer which of the
    // two forms is wanted.
    return writeCollectedExport(ModelExportKind::Glb, glb,
                                collectForKind(ModelExportKind::Glb, options, sources));
}

ModelExportResult exportUsdz(const ModelExportOptions& options, const ExportSources& sources) {
    return writeCollectedExport(ModelExportKind::Usdz, true,
                                collectForKind(ModelExportKind::Usdz, options, sources));
}

ModelExportResult exportObj(const ModelExportOptions& options, const ExportSources& sources) {
    return writeCollectedExport(ModelExportKind::Obj, false,
                                collectForKind(ModelExportKind::Obj, options, sources));
}

ModelExportResult exportPly(const ModelExportOptions& options, const ExportSources& sources,
                            bool binary) {
    return writeCollectedExport(ModelExportKind::Ply, binary,
                                collectForKind(ModelExportKind::Ply, options, sources));
}

}  // namespace tevro
