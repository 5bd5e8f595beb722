// Writing an object record as plain JSON: the common fields in their fixed
// order, then `type`, then the type's fields; optional fields left out when they
// have no value, the two flags only when set.
#pragma once

#include "core/records/ObjectRecord.h"

namespace tevro {

Json writeObjectRecord(const ObjectRecord& record);

// A number as the plain form stores it: whole values as integers, values that
// are not finite as null.
Json jsonNumber(double value);
Json jsonVec3(const Vec3& v);
Json jsonQuat(const Quat& q);
Json jsonRgb(const ColorRgb& c);
Json jsonRgba(const ColorRgba& c);
// Box-edge and end-ring cuts as their records write them.
Json edgeCutsJson(const std::vector<EdgeCut>& cuts);
Json slantCutsJson(const std::vector<SlantCut>& cuts);
// The faces and materials of a polygon as its record writes them.
Json polygonFacesJson(const std::vector<PolygonFace>& faces);
Json polygonMaterialsJson(const std::vector<PolygonMaterial>& materials);

}  // namespace tevro
