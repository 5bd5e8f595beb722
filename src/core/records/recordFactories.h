// The factories that make new object records with their defaults, and the small
// rules they share with the editing actions: orientations of round boards and
// 3D-printer parts, the pose of a dimension between two points, and copying a
// stock-material standard onto a record.
//
// `overrides` is a partial plain record (the JSON form of the fields to set);
// each of its fields replaces the default of the same name. Fields that do not
// belong to the type are ignored; an override of the wrong kind is dropped and
// the default kept.
#pragma once

#include "core/records/ObjectRecord.h"
#include "core/records/Standard.h"

#include <string>
#include <string_view>
#include <vector>

namespace tevro {

// A record of the type with a fresh id, the default name, size, colour and
// texture, and the type's default fields; what a read record starts from.
ObjectRecord newObjectRecord(ObjectType type);

ObjectRecord createLumberRecord(const Json& overrides = Json::object());
ObjectRecord createBoardRecord(const Json& overrides = Json::object());
ObjectRecord createCylinderRecord(const Json& overrides = Json::object());
ObjectRecord createRoundBoardRecord(const Json& overrides = Json::object());
ObjectRecord createTubeRecord(const Json& overrides = Json::object());
ObjectRecord createWaveBoardRecord(const Json& overrides = Json::object());
ObjectRecord createWireMeshRecord(const Json& overrides = Json::object());
ObjectRecord createSteelProfileRecord(const Json& overrides = Json::object());
ObjectRecord createScrewRecord(const Json& overrides = Json::object());
ObjectRecord createPolygonRecord(const std::string& modelName, std::vector<Vec3> vertices,
                                 std::vector<PolygonFace> faces,
                                 const Json& overrides = Json::object());
ObjectRecord createBooleanRecord(std::vector<Vec3> vertices, std::vector<PolygonFace> faces,
                                 std::vector<SourceMaterial> sourceMaterials,
                                 const Json& overrides = Json::object());
ObjectRecord createExtrudeRecord(const Json& overrides = Json::object());
// `overrides` may carry `auxWidth` (default 0.15 m), which is not stored.
ObjectRecord createDimensionRecord(const Vec3& start, const Vec3& end,
                                   const Json& overrides = Json::object());
ObjectRecord createProtractorRecord(const Json& overrides = Json::object());
ObjectRecord createCommentRecord(const std::string& text, const Vec3& position,
                                 const Json& overrides = Json::object());
ObjectRecord createPictureRecord(const std::string& imageBase64, const std::string& mimeType,
                                 double aspectRatio, const Json& overrides = Json::object());
// Without a text, the default text in the interface language.
ObjectRecord createTextBoardRecord(const std::optional<std::string>& text = std::nullopt,
                                   const Json& overrides = Json::object());

Quat extrudeShapeQuaternion(std::string_view shape);
Quat roundBoardQuaternion(const Vec3& size);

struct DimensionPose {
    Vec3 position;
    Quat quaternion;
    Vec3 size;
};
DimensionPose dimensionPoseFromPoints(const Vec3& start, const Vec3& end, double auxWidth);

// The commercial fields of a standard that have values (opacity only below 1).
CommercialFields optionalPriceFields(const Standard& standard);
StandardRef makeStandardRef(const std::string& setId, const Standard& standard);
ObjectRecord applyStandardToObject(const ObjectRecord& record, const Standard& standard,
                                   const std::string& setId);
// The object keeps its length and takes the standard's section.
Vec3 replacementSize(const Vec3& standardSize, const Vec3& currentSize, ObjectType targetType,
                     ObjectType currentType);

// The name of a part model: its last path segment without ".dmesh" (any case).
std::string polygonNameFromModelName(const std::string& modelName);

}  // namespace tevro
