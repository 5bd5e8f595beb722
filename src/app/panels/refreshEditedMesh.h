// How the 3D view follows an edit of the property panel: the rules that decide,
// from the object's type and the fields of the edit, whether its mesh is built
// again, rebuilt in place, moved, scaled or only recoloured.
#pragma once

#include <string>

#include "core/records/ObjectRecord.h"

namespace tevro {

class ObjectStore;
class SceneSink;

// Refreshes the mesh of `id` after `patch` reached it; `sizeBefore` is the
// object's size before the edit. Without a mesh nothing happens.
void refreshEditedMesh(ObjectStore& objects, SceneSink& scene, const std::string& id,
                       const Json& patch, const Vec3& sizeBefore);

}  // namespace tevro
