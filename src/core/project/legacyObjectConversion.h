// Turning one object element of a legacy ".tevro" file (a child of `_2xObject`)
// into an object record of the current model, through the record factories so
// that everything the element does not say takes the new-object default.
#pragma once

#include "core/project/legacyPictureData.h"
#include "core/records/ObjectRecord.h"
#include "core/records/PartModel.h"
#include "core/records/Standard.h"

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace pugi {
class xml_node;
}  // namespace pugi

namespace tevro::legacy {

// What the catalogue gives for a part-model name (vertices in centimetres).
using ResolvedModel = PartModel;
using ModelResolver = std::function<std::optional<ResolvedModel>(const std::string& modelName)>;

// The standard set in force, searched for the stock sizes of legacy parts.
struct ActiveStandardSet {
    std::string id;
    std::vector<Standard> standards;
};

// One entry of the file's table of processed-solid meshes (metres).
struct StoredMesh {
    std::vector<Vec3> vertices;
    std::vector<PolygonFace> faces;
};

struct ConversionContext {
    ModelResolver resolveModel;                              // may be empty
    std::function<void(const std::string&)> onMissingModel;  // may be empty
    const std::map<long long, StoredMesh>* booleanMeshes = nullptr;
    const std::map<long long, std::string>* pictures = nullptr;  // legacy base64
    const std::map<long long, int>* layerIds = nullptr;          // old folder id to new
    const std::map<long long, std::string>* paintIds = nullptr;  // old paint id to new
    const ActiveStandardSet* standards = nullptr;
    LegacyPictureRecoder* pictureRecoder = nullptr;
};

// Standard sizes match within this on every axis (metres).
inline constexpr double STANDARD_SIZE_TOLERANCE = 0.0005;

struct LegacyConversion {
    std::optional<ObjectRecord> record;
    // Set when the element is left out and must be counted in the import's
    // warning: "Boolean", or the unknown tag without its "_2x".
    std::string skippedKind;
};

// Never throws on bad values: each member falls back to its default; only a
// missing position or size (and for processed solids an unusable mesh or
// original type) leaves the element out.
LegacyConversion convertLegacyObject(pugi::xml_node element, const ConversionContext& context);

// The box edge cuts that the eight legacy cut angles (degrees) stand for.
std::vector<EdgeCut> edgeCutsFromCutValues(const std::vector<double>& angles, const Vec3& size);

}  // namespace tevro::legacy
