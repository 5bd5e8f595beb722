/*
 * Finds the paint id a part's face shows: paintFaceKey turns a mesh material index into a face
 * key, and paintIdForFace looks that key up in the record's overrides before falling back to the
 * default paint.
 */
#include "core/paint/paintIdForFace.h"

namespace tevro {

std::optional<std::string_view> paintFaceKey(std::optional<int> materialIndex) {
    if (!materialIndex || *materialIndex < 0 || *materialIndex >= int(PAINT_FACE_KEYS.size())) {
        return std::nullopt;
    }
    return PAINT_FACE_KEYS[std::size_t(*materialIndex)];
}

std::optional<std::string> paintIdForFace(const ObjectRecord& record,
                                          std::optional<std::string_view> faceKey) {
    const bool perFace = record.type() == ObjectType::Lumber || record.type() == ObjectType::Board;
    if (perFace && faceKey && record.faceOverrides) {
        for (const auto& [key, paintId] : *record.faceOverrides) {
            // An empty override id is passed over like a missing one.
            if (key == *faceKey && !paintId.empty()) {
                return paintId;
            }
        }
    }
    return record.defaultPaintId;
}

bool isPaintableType(ObjectType type) {
    return type != ObjectType::Comment && type != ObjectType::Dimension &&
           type != ObjectType::Protractor && type != ObjectType::Screw;
}

}  // namespace tevro
