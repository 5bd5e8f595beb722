// Legacy meshes: catalogue polygon models and processed (boolean) solids, whose
// mesh is stored in the element or in the file's mesh table.
#include "core/project/legacyMeshConversion.h"

#include "core/project/legacyConversionSupport.h"
#include "core/records/objectText.h"
#include "core/records/recordFactories.h"

#include <array>
#include <cmath>

namespace tevro::legacy {

namespace {

// Builds records from legacy elements that carry or name a mesh. Catalogue polygons get their
// geometry from the context's resolver, while processed solids take it from the element itself or
// from the shared mesh table. Each conversion reads the pose first, lets a factory create the
// record, and then overwrites the common fields, because assigning the factory's result replaces
// the whole record. GREY stands in when the element has no readable Diffuse colour.
constexpr ColorRgb GREY{0.5, 0.5, 0.5};

// Backslashes become slashes, so "parts\bolt" is looked up, reported and stored as "parts/bolt".
std::string modelNameOf(const Members& m) {
    std::string name = m.text("ModelName").value_or("");
    for (char& c : name) {
        if (c == '\\') {
            c = '/';
        }
    }
    return name;
}

// Nothing when a point would no longer be a finite number.
std::optional<std::vector<Vec3>> scaled(std::vector<Vec3> points, double factor) {
    // The points came in by value, so the caller's mesh stays as it was. With factor 100 a
    // coordinate of 0.05 becomes 5.
    for (Vec3& p : points) {
        p = {p.x * factor, p.y * factor, p.z * factor};
        if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z)) {
            return std::nullopt;
        }
    }
    return points;
}

// Source material types of legacy processed solids; nothing for polygons and unknown types.
std::optional<std::string_view> sourceTypeOf(std::string_view original) {
    // The match is exact and case-sensitive. The polygon type is absent because convertBoolean
    // handles it before asking here.
    static constexpr std::array<std::pair<std::string_view, std::string_view>, 7> TYPES{{
        {"eModelTypeLumber", "lumber"},
        {"eModelTypePineBoard", "board"},
        {"eModelTypePlyWood", "plywood"},
        {"eModelTypeRoundBoard", "board"},
        {"eModelTypeCylinder", "lumber"},
        {"eModelTypeBoolean", "lumber"},
        {"eModelTypeDiyMaterial", "board"},
    }};
    for (const auto& [legacy, type] : TYPES) {
        if (legacy == original) {
            return type;
        }
    }
    return std::nullopt;
}

}  // namespace

// The pose is checked before the model is resolved, so an element that is left out never reports a
// missing model.
std::optional<ObjectRecord> convertPolygon(const Members& m, const ConversionContext& context) {
    const auto pose = poseOf(m);
    if (!pose) {
        return std::nullopt;
    }
    const std::string modelName = modelNameOf(m);
    std::optional<ResolvedModel> model;
    if (!modelName.empty()) {
        if (context.resolveModel) {
            model = context.resolveModel(modelName);
        }
        // A name is also reported when no resolver is set. An empty name is neither looked up nor
        // reported.
        if (!model && context.onMissingModel) {
            context.onMissingModel(modelName);
        }
    }
    ObjectRecord r = model ? createPolygonRecord(modelName, model->vertices, model->faces)
                           : createPolygonRecord(modelName, {}, {});
    r.position = pose->position;
    r.size = pose->size;
    applyPlacement(r, m, context);
    r.name = nameOr(m, "objects.defaultPolygon");
    const auto diffuse = m.color("Diffuse");
    r.color = diffuse ? rgbOf(*diffuse) : GREY;
    // Only weights and prices above 0 replace what the factory set, so a catalogue value of 0
    // counts as not given.
    if (model) {
        auto& f = r.as<PolygonRecord>();
        if (model->weight && *model->weight > 0)
            f.weightG = model->weight;
        if (model->price && *model->price > 0)
            f.unitPrice = model->price;
        if (!model->snapVertices.empty())
            f.snapVertices = model->snapVertices;
    }
    return r;
}

// Every refusal returns the same skipped kind, so the caller can count it. Polygon originals are
// accepted even with an empty mesh; other originals need a known type, vertices and faces.
LegacyConversion convertBoolean(const Members& m, const ConversionContext& context) {
    static const std::string COUNTED = "Boolean";
    const auto pose = poseOf(m);
    if (!pose) {
        return {std::nullopt, COUNTED};
    }
    StoredMesh mesh{parseVertexList(m.text("MeshVertex").value_or("")),
                    toPolygonFaces(readFaceLists(m.node()))};
    // The table is the fallback when either list in the element is empty. Both lists are then
    // replaced together, so faces from one source are never paired with vertices from the other.
    if ((mesh.vertices.empty() || mesh.faces.empty()) && context.booleanMeshes) {
        if (const auto id = m.integer("MeshInfoID")) {
            if (auto it = context.booleanMeshes->find(*id); it != context.booleanMeshes->end()) {
                mesh = it->second;
            }
        }
    }
    const std::string original = m.trimmed("OriginalModelType");
    const auto diffuse = m.color("Diffuse");
    const ColorRgb color = diffuse ? rgbOf(*diffuse) : GREY;
    const std::string text = m.text("CommentText").value_or("");
    ObjectRecord r;
    if (original == "eModelTypePolygon") {
        // A mesh whose centimetres overflow is kept as an empty polygon.
        const auto centimetres = scaled(mesh.vertices, 100);
        r = centimetres ? createPolygonRecord(modelNameOf(m), *centimetres, mesh.faces)
                        : createPolygonRecord(modelNameOf(m), {}, {});
        r.name = text.empty() ? objectText("objects.defaultPolygon") : text;
    } else {
        // This check comes before any record is built, since a processed solid has no empty form
        // to fall back to here.
        const auto sourceType = sourceTypeOf(original);
        if (!sourceType || mesh.vertices.empty() || mesh.faces.empty()) {
            return {std::nullopt, COUNTED};
        }
        SourceMaterial source;
        source.type = std::string(*sourceType);
        // The part's own size stands in for a missing or unreadable standard size.
        source.standardSize = m.vector("StandardSize").value_or(pose->size);
        source.color = color;
        if (!text.empty()) {
            source.commentText = text;
        }
        source.specificGravity = m.number("SpecificGravity");
        if (const int texture = m.positiveWhole("Texture"); texture > 0) {
            source.textureId = texture;
        }
        // The vertices go in unscaled, unlike in the polygon branch, which multiplies them by 100.
        // The one source material describes the whole solid.
        r = createBooleanRecord(mesh.vertices, mesh.faces, {source});
        r.name = text.empty() ? objectText("objects.defaultProcessed") : text;
        r.textureId = m.positiveWhole("Texture");
        r.as<BooleanRecord>().opacity = opacityOf(diffuse);
    }
    // These fields are set after the branches because both assign a fresh record to r, which would
    // wipe anything written earlier.
    r.position = pose->position;
    r.size = pose->size;
    applyPlacement(r, m, context);
    r.color = color;
    r.defaultPaintId = newPaintId(m, context);
    r.noAggregated = m.isTrue("NoAggregated");
    r.dummy = m.isTrue("Dummy");
    return {std::move(r), {}};
}

}  // namespace tevro::legacy
