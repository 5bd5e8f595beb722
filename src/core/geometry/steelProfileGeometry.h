// Rolled steel and aluminium sections: the outline of each of the seven shapes
// and its extrusion along z into a closed, flat-shaded solid.
#pragma once

#include "core/geometry/MeshData.h"
#include "core/geometry/SceneObject.h"
#include "core/geometry/triangulatePolygon.h"
#include "core/records/ObjectRecord.h"

#include <string_view>
#include <vector>

namespace tevro {

struct SectionOutline {
    Loop2 outer;               // counter-clockwise
    std::vector<Loop2> holes;  // clockwise
};

// The largest wall a section of that width and height may have.
double steelWallLimit(double width, double height);

// The outline of the shape centred on the origin (width on x, height on y) with
// the wall limited to 0..min(width, height)/2 - 1e-6; an unknown shape is a flat bar.
SectionOutline steelSectionOutline(std::string_view shape, double width, double height,
                                   double wall);
// The area of that outline less its holes, square metres.
double steelSectionArea(std::string_view shape, double width, double height, double wall);

// The outline swept from z = -length/2 to +length/2: the caps triangulated, one
// quad per outline edge, non-indexed with flat face normals (flat = false keeps
// the corners shared, with an index and no normals). Empty when the outline
// encloses nothing or the length is not above 0.
MeshData extrudeSection(const SectionOutline& section, double length, bool flat = true);

struct SectionMaterial {
    double metalness = 0;
    double roughness = 0;
};

// "alumi" is brighter and smoother than steel; anything else is steel.
SectionMaterial steelSectionMaterial(std::string_view material);

// The section extruded over the length with its slanted ends, under the
// invisible box of the record's size, placed and tagged. Throws
// std::invalid_argument beginning "createSteelProfileMesh: " for a record of
// another type.
SceneObject createSteelProfileMesh(const ObjectRecord& record);

}  // namespace tevro
