// How the 3D view follows an edit of the property panel: the rules that decide,
// from the object's type and the fields of the edit, whether its mesh is built
// again, rebuilt in place, moved, scaled or only recoloured.
#pragma once

#include <string>
#include <vector>

#include "core/records/ObjectRecord.h"

namespace tevro {

class ObjectStore;
class SceneSink;

// Refreshes the mesh of `id` after an edit set `fields` (named as in the plain
// record); `sizeBefore` is the object's size before the edit. Without a mesh
// nothing happens.
void refreshEditedMesh(ObjectStore& objects, SceneSink& scene, const std::string& id,
                       const std::vector<std::string>& fields, const Vec3& sizeBefore);

}  // namespace tevro
