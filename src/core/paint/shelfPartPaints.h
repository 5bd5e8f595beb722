// Puts a paint source behind the part builders: lumber and boards per face
// (the face's override, then the part's default paint), every other part from
// its default paint, and a paint that does not resolve draws unpainted.
#pragma once

#include "core/geometry/partPaints.h"
#include "core/paint/PaintShelfStore.h"

namespace tevro {

// The lookup over `store`, which must outlive its installation.
PartPaintLookup shelfPartPaints(const PaintShelfStore& store);

// Whether a shelf change alters what parts show (a colour or finish, or a
// paint coming or going), so the meshes must be rebuilt.
bool shelfLooksDiffer(const PaintShelf& before, const PaintShelf& after);

}  // namespace tevro
