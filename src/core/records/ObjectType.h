// The 18 kinds of design object, their texts in records and the predicates that
// group them (what can be merged, what is a solid part).
#pragma once

#include <array>
#include <optional>
#include <string_view>

namespace tevro {

enum class ObjectType {
    Lumber,
    Board,
    Cylinder,
    RoundBoard,
    Tube,
    WaveBoard,
    WireMesh,
    SteelProfile,
    Screw,
    Polygon,
    Boolean,
    Merged,
    Extrude,
    Dimension,
    Protractor,
    Comment,
    Picture,
    TextBoard,
};

inline constexpr std::size_t OBJECT_TYPE_COUNT = 18;

// In the order of the enum.
inline constexpr std::array<std::string_view, OBJECT_TYPE_COUNT> OBJECT_TYPE_TEXTS{
    "lumber",   "board",        "cylinder",   "roundBoard", "tube",    "waveBoard",
    "wireMesh", "steelProfile", "screw",      "polygon",    "boolean", "merged",
    "extrude",  "dimension",    "protractor", "comment",    "picture", "textBoard",
};

std::string_view objectTypeText(ObjectType type);
std::optional<ObjectType> objectTypeFromText(std::string_view text);

// The types that can be merged into one solid.
bool hasLengthAxis(ObjectType type);
// The solid parts (everything but the five annotation types).
bool isSolidType(ObjectType type);

}  // namespace tevro
