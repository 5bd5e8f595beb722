// The common last step of every part builder: the pose, shadows and tags of the
// scene object, the edge lines drawn over solids, and the plain part surface.
#pragma once

#include "core/geometry/SceneObject.h"
#include "core/records/ObjectRecord.h"

#include <functional>

namespace tevro {

// The line material of edge lines: the part's colour darkened to 55 % (black)
// down to 32 % (white) by its luminance, as an sRGB colour.
SceneMaterial edgeLineMaterial(const ColorRgb& color);

// Places and tags the object for its record: position, rotation, shadows,
// objectId and objectSize; solids also get their edges drawn (faces meeting at
// more than 35 degrees) over polygon-offset materials. Never throws.
SceneObject& finalizeObjectMesh(SceneObject& object, const ObjectRecord& record);
// The same for a builder that keeps the edges of geometry it shares: `edges`
// gives featureEdges of the object's geometry, asked only when they are drawn.
SceneObject& finalizeObjectMesh(SceneObject& object, const ObjectRecord& record,
                                const std::function<SharedMeshData()>& edges);

// The surface of a part in its colour and opacity, with its texture slot when
// textured; paints and texture sets are laid over it by the materials module.
SceneMaterial partSurfaceMaterial(const ObjectRecord& record, bool textured);

// Throws std::invalid_argument "<builder>: expected type='<expected>', got '<type>'"
// when the record is of another type.
void requireRecordType(const ObjectRecord& record, ObjectType expected, const char* builder);

// The record's opacity (1 when it has none).
double recordOpacity(const ObjectRecord& record);

}  // namespace tevro
