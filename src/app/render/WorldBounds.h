// World-space bounds of nodes, from their geometry and current world matrices.
#pragma once

#include "app/render/Bounds.h"

namespace tevro::render {

class Node;

// The box around the geometry of the node and all its descendants (each
// geometry's local box carried into world space), visible or not.
Box3 worldBox(const Node& node);
// The bounding sphere of one drawable's geometry in world space; empty for other nodes.
Sphere worldBoundingSphere(const Node& node);

}  // namespace tevro::render
