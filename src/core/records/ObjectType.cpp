// Texts and groupings of the object types.
#include "core/records/ObjectType.h"

namespace tevro {

// The enumerator's value is the index into the text table, so WireMesh, value 6, gives "wireMesh".
// A type added to the enum needs its text at the same place in the table.
std::string_view objectTypeText(ObjectType type) {
    return OBJECT_TYPE_TEXTS[static_cast<std::size_t>(type)];
}

// The match is exact, case included: "board" gives ObjectType::Board, "Board" gives nullopt.
std::optional<ObjectType> objectTypeFromText(std::string_view text) {
    for (std::size_t i = 0; i < OBJECT_TYPE_COUNT; ++i) {
        if (OBJECT_TYPE_TEXTS[i] == text) {
            return static_cast<ObjectType>(i);
        }
    }
    return std::nullopt;
}

bool hasLengthAxis(ObjectType type) {
    switch (type) {
        case ObjectType::Lumber:
        case ObjectType::Board:
        case ObjectType::Cylinder:
        case ObjectType::RoundBoard:
        case ObjectType::Tube:
        case ObjectType::WaveBoard:
        case ObjectType::SteelProfile:
        case ObjectType::Extrude:
        case ObjectType::Merged:
            return true;
        default:
            return false;
    }
}

// Builds on hasLengthAxis, so a type added there counts as solid too.
bool isSolidType(ObjectType type) {
    return hasLengthAxis(type) || type == ObjectType::WireMesh || type == ObjectType::Polygon ||
           type == ObjectType::Boolean || type == ObjectType::Screw;
}

}  // namespace tevro
