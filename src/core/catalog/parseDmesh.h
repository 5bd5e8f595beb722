// The .dmesh text format: sections of trimmed rows ("Vertex {" ... "}"),
// read leniently, since the files come from many hands.
#pragma once

#include "core/catalog/DmeshData.h"

#include <string>
#include <string_view>

namespace tevro {

inline constexpr std::string_view DMESH_EMPTY_ERROR =
    "parseDmesh: vertices または faces セクションが空です";

struct DmeshParse {
    std::optional<DmeshData> data;
    std::string error;  // set when there is no data
};

DmeshParse parseDmesh(std::string_view text);

}  // namespace tevro
