// Re-centring of merged meshes from older files.
#include "core/project/recenterLegacyMerged.h"

#include "core/records/poseMath.h"
#include "core/records/writeObjectRecord.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace tevro {

namespace {

Json* member(Json& value, const char* key) {
    // Null for a non-object as well as for a missing key lets callers walk down a chain of members
    // without throwing. The pointer refers into the value itself, so writing through it changes
    // the record.
    if (!value.is_object()) {
        return nullptr;
    }
    auto it = value.find(key);
    return it == value.end() ? nullptr : &*it;
}

bool allNumbers(const Json& list, std::size_t atLeast) {
    return list.is_array() && list.size() >= atLeast &&
           std::all_of(list.begin(), list.end(), [](const Json& v) { return v.is_number(); });
}

}  // namespace

ObjectRecord recenterLegacyMerged(ObjectRecord record) {
    // The centre is that of the bounding box, not the average of the vertices. With x running from
    // 1 to 3 it is 2: the vertices end up between -1 and 1, and the object moves by (2, 0, 0)
    // turned by its own rotation.
    auto* merged = record.tryAs<MergedRecord>();
    if (merged == nullptr) {
        return record;
    }
    Json* data = member(merged->mergedGeometry.meshGeometry, "data");
    Json* attributes = data ? member(*data, "attributes") : nullptr;
    Json* position = attributes ? member(*attributes, "position") : nullptr;
    Json* array = position ? member(*position, "array") : nullptr;
    if (array == nullptr || !allNumbers(*array, 3)) {
        return record;
    }

    constexpr double inf = std::numeric_limits<double>::infinity();
    double lo[3] = {inf, inf, inf};
    double hi[3] = {-inf, -inf, -inf};
    // Only whole x, y, z triples count towards the box: of 10 numbers the first 9 are used.
    const std::size_t count = array->size() / 3 * 3;
    for (std::size_t i = 0; i < count; ++i) {
        const double v = (*array)[i].get<double>();
        lo[i % 3] = std::min(lo[i % 3], v);
        hi[i % 3] = std::max(hi[i % 3], v);
    }
    // Halved first, so that huge coordinates cannot overflow the sum.
    const Vec3 c{lo[0] / 2 + hi[0] / 2, lo[1] / 2 + hi[1] / 2, lo[2] / 2 + hi[2] / 2};
    if (std::fabs(c.x) < MERGED_CENTRE_TOLERANCE && std::fabs(c.y) < MERGED_CENTRE_TOLERANCE &&
        std::fabs(c.z) < MERGED_CENTRE_TOLERANCE) {
        return record;
    }
    // A NaN centre gets this far because every comparison with NaN in the tolerance test is false.
    if (!std::isfinite(c.x) || !std::isfinite(c.y) || !std::isfinite(c.z)) {
        return record;  // nothing sensible to move by
    }

    const double shift[3] = {c.x, c.y, c.z};
    Json moved = Json::array();
    for (std::size_t i = 0; i < array->size(); ++i) {
        moved.push_back(jsonNumber((*array)[i].get<double>() - shift[i % 3]));
    }
    *array = std::move(moved);
    // The sphere is optional. Its centre has to follow the vertices, while its radius is
    // unaffected by a pure shift.
    if (Json* sphere = member(*data, "boundingSphere")) {
        if (Json* centre = member(*sphere, "center"); centre && allNumbers(*centre, 3)) {
            for (std::size_t i = 0; i < 3; ++i) {
                (*centre)[i] = jsonNumber((*centre)[i].get<double>() - shift[i]);
            }
        }
    }
    // The centre is in the mesh's own axes and the position is not, so it must be rotated first;
    // adding it as it stands would displace any turned object.
    const Vec3 offset = rotate(record.quaternion, c);
    record.position = {record.position.x + offset.x, record.position.y + offset.y,
                       record.position.z + offset.z};
    return record;
}

}  // namespace tevro
