// Reading the embedded part models and resolving model names.
#include "core/catalog/dmeshResolver.h"

#include "core/base/consoleLog.h"
#include "core/catalog/UserPartStore.h"
#include "core/catalog/dmeshCatalog.h"
#include "core/catalog/parseDmesh.h"
#include "core/geometry/AssetSource.h"

#include <mutex>

namespace tevro {

namespace {

// Holds the asset source and turns model names into part models. The source has to be installed
// before the first load, because the embedded table is filled once and then shared for the rest of
// the run. Resolvers look a name up either in the user part store or in that table, depending on
// the form of the name. The part-model resolver wraps this, adding the catalogue label and
// converting the mesh to the form the document model uses.
AssetSource*& installedAssets() {
    static AssetSource* assets = nullptr;
    return assets;
}

}  // namespace

std::string dmeshAssetPath(std::string_view modelName) {
    return "/mesh/" + std::string(modelName);
}

std::string dmeshModelNameFromAssetPath(std::string_view assetPath) {
    static constexpr std::string_view MARK = "assets/mesh/";
    // "src/assets/mesh/Tile/x.dmesh" gives "Tile/x.dmesh".
    const std::size_t at = assetPath.find(MARK);
    return std::string(at == std::string_view::npos ? assetPath : assetPath.substr(at + MARK.size()));
}

const std::vector<std::string>& dmeshAssetModelNames() {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> out;
        // Either language would do here, since both catalogues hold the same model names.
        for (const DmeshCatalogCategory& category : DMESH_CATALOG_JA().categories) {
            for (const DmeshCatalogEntry& entry : category.entries) {
                out.push_back(entry.modelName);
            }
        }
        for (const DmeshSubPartLink& link : DMESH_SUB_PART_LINKS()) {
            out.push_back(dmeshSubPartModelName(link.modelName, link.subPartName));
        }
        return out;
    }();
    return names;
}

void setDmeshAssetSource(AssetSource* assets) {
    // Only the pointer is kept, so the source must still exist when loadDmeshAssets first runs.
    installedAssets() = assets;
}

DmeshTable readDmeshAssets(AssetSource& assets) {
    DmeshTable table;
    for (const std::string& name : dmeshAssetModelNames()) {
        const auto bytes = assets.read(dmeshAssetPath(name));
        if (!bytes) {
            consoleWarn("dmeshAssets: parse 失敗 (" + name + "): the embedded file is missing");
            // A missing or unreadable file costs only its own model; the name is left out of the
            // table and later resolves to null.
            continue;
        }
        DmeshParse parsed =
            parseDmesh(std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()));
        if (!parsed.data) {
            consoleWarn("dmeshAssets: parse 失敗 (" + name + "): " + parsed.error);
            continue;
        }
        table.emplace(name, std::make_shared<const DmeshData>(std::move(*parsed.data)));
    }
    return table;
}

const DmeshTable& loadDmeshAssets() {
    static DmeshTable table;
    static std::once_flag once;
    std::call_once(once, [] {
        // Runs a single time: with no source installed by then the table stays empty, and
        // installing one afterwards does not fill it.
        if (AssetSource* assets = installedAssets()) {
            table = readDmeshAssets(*assets);
        }
    });
    return table;
}

// The returned function keeps the address of the store, not a copy, so the store must outlive it.
// Creating the resolver already loads the embedded models.
DmeshResolver createDmeshResolver(const UserPartStore& store) {
    const DmeshTable* embedded = &loadDmeshAssets();
    const UserPartStore* parts = &store;
    return [embedded, parts](const std::string& modelName) -> std::shared_ptr<const DmeshData> {
        if (const auto id = userPartIdFromModelName(modelName)) {
            // A name recognised as a user part is settled here; an empty or unknown id gives null
            // and does not fall through to the embedded models.
            const UserPart* part = id->empty() ? nullptr : parts->getPart(*id);
            if (!part) {
                return nullptr;
            }
            // Works on a copy, so setting the outline flag leaves the stored part alone and the
            // caller's mesh is independent of later store changes.
            auto mesh = std::make_shared<DmeshData>(part->mesh);
            // The part's flag can only switch the outline off; otherwise the mesh's own setting
            // stands.
            if (part->noOutline.value_or(false)) {
                mesh->noOutline = true;
            }
            return mesh;
        }
        const auto it = embedded->find(modelName);
        return it == embedded->end() ? nullptr : it->second;
    };
}

PartModel toPartModel(const DmeshData& data, std::optional<std::string> label) {
    PartModel model;
    model.vertices = data.vertices;
    model.faces = data.faces;
    model.weight = data.weight;
    model.price = data.price;
    // Missing optional lists become empty ones and a missing flag becomes false, so users of
    // PartModel need not tell absent from empty.
    model.snapVertices = data.snapVertices.value_or(std::vector<Vec3>{});
    model.color = data.color;
    model.materials = data.materials.value_or(std::vector<PolygonMaterial>{});
    model.noOutline = data.noOutline.value_or(false);
    model.subPartsNames = data.subPartsNames.value_or(std::vector<std::string>{});
    model.offset = data.offset;
    model.label = std::move(label);
    return model;
}

PartModelResolver createPartModelResolver(const UserPartStore& store) {
    const UserPartStore* parts = &store;
    // Made on the first call, so that installing it reads no model at start-up.
    auto resolve = std::make_shared<DmeshResolver>();
    // The slot is held through a shared pointer because std::function is copyable: all copies then
    // share one resolver instead of each making its own.
    return [resolve, parts](const std::string& modelName) -> std::optional<PartModel> {
        if (!*resolve) {
            *resolve = createDmeshResolver(*parts);
        }
        const std::shared_ptr<const DmeshData> data = (*resolve)(modelName);
        if (!data) {
            return std::nullopt;
        }
        std::optional<std::string> label;
        // A model without a catalogue entry is still returned, just without a label.
        if (auto entry = findDmeshCatalogEntry(*parts, modelName)) {
            label = std::move(entry->label);
        }
        return toPartModel(*data, std::move(label));
    };
}

}  // namespace tevro
