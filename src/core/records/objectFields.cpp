// The codecs of the fields no general codec fits.
#include "core/records/objectFields.h"

#include "core/records/readObjectRecord.h"

#include <algorithm>

namespace tevro {

// Converts the fields that need their own handling between JSON and record members: cut angles,
// face paints, nested originals and meshes. The field tables name these codecs, and each read gets
// the value with its path. Angles are repaired and unknown faces skipped, while a mesh that is no
// object throws.
CutAngles CutAnglesCodec::read(const Json& v, const std::string&, const CutAngles&, int) {
    return normalizeCutAngles(&v);
}

Json CutAnglesCodec::write(const CutAngles& angles) {
    Json out = Json::array();
    for (const double a : angles) {
        out.push_back(jsonNumber(a));
    }
    return out;
}

FaceOverrides FaceOverridesCodec::read(const Json& v, const std::string& path,
                                       const FaceOverrides&, int) {
    const JsonFieldReader map(v, path);
    FaceOverrides out;
    // Keys that are not one of the six faces can never be drawn: they are dropped.
    for (auto it = v.begin(); it != v.end(); ++it) {
        const std::string& key = it.key();
        if (std::find(FACE_KEYS.begin(), FACE_KEYS.end(), key) == FACE_KEYS.end()) {
            continue;
        }
        // A paint that reads as absent adds no entry for its face.
        if (auto paint = map.optText(key)) {
            out.emplace_back(key, *paint);
        }
    }
    return out;
}

Json FaceOverridesCodec::write(const FaceOverrides& overrides) {
    Json map = Json::object();
    for (const auto& [face, paint] : overrides) {
        map[face] = paint;
    }
    return map;
}

ObjectRecord OriginalModelCodec::read(const Json& v, const std::string& path,
                                      const ObjectRecord&, int depth) {
    // Counts one level for each merged solid entered on the way down.
    return readNestedObjectRecord(v, path, depth + 1);
}

Json OriginalModelCodec::write(const ObjectRecord& original) {
    return writeObjectRecord(original);
}

Json MeshGeometryCodec::read(const Json& v, const std::string& path, const Json&, int) {
    // Only the outer kind is checked; the members inside pass through unexamined.
    if (!v.is_object()) {
        throw RecordError(path, "expected an object");
    }
    return v;
}

}  // namespace tevro
