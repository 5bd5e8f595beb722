// One stock material as a shop sells it: its stock size (metres), density,
// unit price, look and the few details its object type needs. Most fields are
// copied onto a record when an object is made from it or replaced by it.
#pragma once

#include "core/records/ObjectType.h"
#include "core/records/ValueRecords.h"

#include <optional>
#include <string>

namespace tevro {

struct Standard {
    std::string targetType;  // the object type the standard makes
    std::string id;
    std::string name;
    std::string category;  // the panel tab that lists it ("lumber", "diyMaterial", ...)
    Vec3 size;
    std::optional<ColorRgb> diffuseColor;
    std::optional<int> textureId;
    std::optional<double> unitPrice;
    std::optional<double> specificGravity;
    std::optional<std::string> brandName;
    std::optional<std::string> remarks;
    std::optional<double> opacity;
    std::optional<double> tubeThickness;
    std::optional<std::string> tubeSubType;
    std::optional<double> waveThickness;
    std::optional<std::string> waveSubType;
    std::optional<std::string> wireMeshSubType;
    std::optional<double> wireMeshCellSize;
    std::optional<std::string> steelShape;
    std::optional<std::string> steelMaterial;
    std::optional<double> steelThickness;
    std::optional<std::string> extrudeShape;
    std::optional<double> extrudeHoleDiameter;
    std::optional<double> extrudeTopDiameter;
    std::optional<double> specular;  // gloss 0..1, shown by the editor; not copied onto objects
    std::optional<std::string> extrudeText;
    std::optional<std::string> extrudeSvgPath;
    std::optional<std::string> extrudeSvgLabel;
    friend bool operator==(const Standard&, const Standard&) = default;
};

}  // namespace tevro
