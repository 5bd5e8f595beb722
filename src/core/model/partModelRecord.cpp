// The polygon record of a resolved part model.
#include "core/model/partModelRecord.h"

#include "core/records/recordFactories.h"

#include <algorithm>
#include <limits>

namespace tevro {

namespace {

// Takes the smallest and largest coordinate per axis and scales the difference from centimetres to
// metres: x from -50 to 150 gives 2.0.
Vec3 partModelExtent(const std::vector<Vec3>& vertices) {
    // Without this case the infinite start values below would be subtracted from each other and
    // give an infinite size.
    if (vertices.empty()) {
        return {0.1, 0.1, 0.1};
    }
    constexpr double BIG = std::numeric_limits<double>::infinity();
    Vec3 low{BIG, BIG, BIG};
    Vec3 high{-BIG, -BIG, -BIG};
    for (const Vec3& v : vertices) {
        low = {std::min(low.x, v.x), std::min(low.y, v.y), std::min(low.z, v.z)};
        high = {std::max(high.x, v.x), std::max(high.y, v.y), std::max(high.z, v.z)};
    }
    return {(high.x - low.x) * 0.01, (high.y - low.y) * 0.01, (high.z - low.z) * 0.01};
}

}  // namespace

ObjectRecord partModelRecord(const std::string& modelName, const PartModel& model,
                        const Vec3& position) {
    // The mesh is handed over in its own units, while the size set below is in metres.
    ObjectRecord record = createPolygonRecord(modelName, model.vertices, model.faces);
    record.position = position;
    record.size = partModelExtent(model.vertices);
    record.color = model.color.value_or(ColorRgb{0.5, 0.5, 0.5});
    auto& polygon = record.as<PolygonRecord>();
    polygon.materials = model.materials;
    if (model.noOutline) {
        polygon.noOutline = true;
    }
    // A zero or negative weight counts as not given and leaves the record's own value alone; the
    // price is treated the same way.
    if (model.weight && *model.weight > 0) {
        polygon.weightG = model.weight;
    }
    if (model.price && *model.price > 0) {
        polygon.unitPrice = model.price;
    }
    if (!model.snapVertices.empty()) {
        polygon.snapVertices = model.snapVertices;
    }
    return record;
}

bool isSubPartModelName(std::string_view modelName) {
    constexpr std::string_view FOLDER = "SubParts/";
    const std::size_t at = modelName.find(FOLDER);
    // The folder name must start a path segment: "a/SubParts/b" matches, "MySubParts/b" does not.
    return at != std::string_view::npos && (at == 0 || modelName[at - 1] == '/');
}

}  // namespace tevro
