// The invisible box that holds the visible parts of sheets, sections and screw
// groups: picking, bounds and resizing work on the box while the eye sees what
// it holds.
#pragma once

#include "core/geometry/MeshData.h"
#include "core/geometry/SceneObject.h"
#include "core/records/ObjectRecord.h"
#include "core/records/vectorMath.h"

#include <vector>

namespace tevro {

// A record's size as builders use it: a part of it that is not a finite number
// counts as 0, so that a broken record draws nothing rather than NaNs.
Vec3 finiteSize(const Vec3& size);

// A box mesh of the size centred on the origin that draws nothing but still
// takes picks.
SceneObject invisibleBox(const Vec3& size);

// The invisible box tagged `isAabbContainer`, with `outline` as the geometry
// the selection outline draws instead of the box, holding the children.
SceneObject makeAabbContainer(const Vec3& size, MeshData outline,
                              std::vector<SceneObject> children);

// The surface of a sheet or section: the record's colour and opacity (see-through
// without depth writing below 1) with the metal look of its kind.
SceneMaterial containedPartMaterial(const ObjectRecord& record, double roughness, double metalness);

// The visible body (casting and receiving shadows, outlined by its own geometry)
// and any further children under the container of the size, placed and tagged.
SceneObject finishContainedMesh(const ObjectRecord& record, const Vec3& size, SceneObject body,
                                std::vector<SceneObject> more = {});

}  // namespace tevro
