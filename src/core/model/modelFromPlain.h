// The one way records become models: loading, pasting, undo and redo, and
// the replacement of an edited model all go through here.
#pragma once

#include "core/model/BaseModel.h"

#include <memory>

namespace tevro {

std::unique_ptr<BaseModel> modelFromPlain(const ObjectRecord& record);
// Null for a record of an unknown type, without an error; a record the reader
// refuses for another reason is also null.
std::unique_ptr<BaseModel> modelFromPlain(const Json& plain);

// The mesh of a record for callers that hold no model (rebuilding a scene
// mesh, the world geometry of merged parts): its model's own builder.
SceneObject createMeshFromPlain(const ObjectRecord& record);

}  // namespace tevro
