// Generators of the cut-out pictures of the wire-mesh kinds (opaque wire,
// transparent holes, tiling) and of the round dot that snap markers draw.
#pragma once

#include <string_view>

#include "core/geometry/PixelImage.h"

namespace tevro {

struct WireMeshPicture {
    const char* subType;  // "hex", "square", "diamond"
    const char* url;
    int cellsPerImage;  // meshes per picture side
};

inline constexpr WireMeshPicture WIRE_MESH_PICTURES[] = {
    {"hex", "/textures/wire_mesh_hex.png", 10},
    {"square", "/textures/wire_mesh_square.png", 20},
    {"diamond", "/textures/wire_mesh_diamond.png", 10},
};

constexpr int WIRE_MESH_PICTURE_SIZE = 1024;
constexpr const char* SNAP_DOT_URL = "/textures/snap_dot.png";
constexpr int SNAP_DOT_SIZE = 64;

// size x size RGBA; empty for an unknown sub-type.
PixelImage generateWireMeshPicture(std::string_view subType, int size = WIRE_MESH_PICTURE_SIZE);
// A white disc with a soft rim on a transparent ground; markers tint it.
PixelImage generateSnapDot(int size = SNAP_DOT_SIZE);

}  // namespace tevro
