// The models and meshes the cut list draws: a part's copy at the origin (so it
// lies with x across its stock, z along it and y up, whatever its pose in the
// design), the model a stock piece is drawn from, and the mesh of either.
#pragma once

#include "core/geometry/SceneObject.h"
#include "core/model/BaseModel.h"

#include <memory>

namespace tevro {

// A new model of the same class from the object's record, at the origin and
// unturned.
std::unique_ptr<BaseModel> cutListModelAtOrigin(const BaseModel& model);

// A new model of the record the stock piece is drawn from (see
// cutListStockRecord), or null when there is none.
std::unique_ptr<BaseModel> cutListStockModel(const BaseModel& model);

// The drawing of a part or a stock piece, for a model at the origin: a plain
// cylinder along z for a tube; a plain box with its edges for steel profiles,
// corrugated sheets and wire mesh; the design mesh, centred across and up,
// for a merged solid; the design mesh for everything else.
SceneObject cutListPartMesh(const BaseModel& model);

// Shifts the geometry of the mesh and of all its descendants in x and y (never
// z) so that the mesh geometry's bounding box is centred on its axis.
void centreMergedMesh(SceneObject& mesh);

}  // namespace tevro
