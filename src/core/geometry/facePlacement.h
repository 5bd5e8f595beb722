// Placing new objects on a face of a box-shaped part or on the floor: the
// frame of a face, pictures and text boards fitted to it, and the screw tool's
// face geometry (the part behind the face and the area where the two touch).
// Meshes are taken as they stand in the scene: their pose is their world pose.
#pragma once

#include "core/geometry/MeshData.h"
#include "core/geometry/SceneObject.h"
#include "core/records/ObjectRecord.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tevro {

// The outward unit normal of face "+X" .. "-Z"; an unknown key is "+Y".
Vec3 faceNormalForKey(std::string_view faceKey);
// The orientation whose +y is the face's normal: quaternion x the face's turn.
Quat faceQuaternion(const Quat& quaternion, std::string_view faceKey);

struct FaceSizeAndCenter {
    double width = 0;
    double depth = 0;
    Vec3 localCenter;
};
FaceSizeAndCenter faceSizeAndCenter(const Vec3& size, std::string_view faceKey);

struct AspectFit {
    double sizeX = 0;
    double sizeZ = 0;
};
// The largest rectangle of width / depth = aspect inside width x depth when
// fixed, else the whole face. An aspect that is not a positive number fits nothing.
AspectFit fitAspect(double width, double depth, double aspect, bool fixed);

struct PanelPose {
    Vec3 position;
    Quat quaternion;
    Vec3 size;  // y is 0: a panel lies in its local xz plane, +y its normal
};

struct PanelPlacement : PanelPose {
    double faceWidth = 0;
    double faceDepth = 0;
    std::string faceKey;
};

// On the face's centre, in the face's frame turned by rotationStep quarter
// turns about its normal, fitted to the face (exchanged for odd steps).
PanelPlacement computeFacePlacement(const ObjectRecord& record, const SceneObject& mesh,
                                    std::string_view faceKey, double aspect, bool fixedAspect,
                                    int rotationStep = 0);

inline constexpr double FLOOR_PANEL_MAX_SIDE = 0.3;
PanelPose floorPanelPlacement(const Vec3& point, double aspect, int rotationStep = 0,
                              double maxSide = FLOOR_PANEL_MAX_SIDE);

struct PointPlacement {
    Vec3 position;
    Quat quaternion;
};

// The shortest turn taking +y to the normal, then rotationStep quarter turns
// about the turned +y.
Quat quaternionFromNormal(const Vec3& normal, int rotationStep);
PointPlacement placementOnNormal(const Vec3& point, const Vec3& normal, int rotationStep);
PointPlacement placementOnFloor(const Vec3& point, int rotationStep);

// --- The screw tool ---

struct ScrewFacePlacement {
    double width = 0;
    double depth = 0;
    double thickness = 0;
    Vec3 faceCenter;  // world
    Quat quaternion;  // world; +y is the face normal
    std::string faceKey;
    double suggestedLengthM = 0;
    std::optional<std::string> mateObjectId;
};

struct MateInfo {
    double thickness = 0;
    std::string mateObjectId;
    std::optional<Vec3> contactCenter;  // world; set once a contact area was found
};

// One of the other visible, unlocked, non-screw objects.
struct MateCandidate {
    std::string objectId;
    const ObjectRecord* obj = nullptr;
    const SceneObject* mesh = nullptr;
};

struct MeshRayHit {
    double distance = 0;
    const SceneObject* object = nullptr;
};

// The nearest hit of the ray on the meshes' own triangles (not their children).
using MeshRaycaster = std::function<std::optional<MeshRayHit>(
    const Vec3& origin, const Vec3& direction, const std::vector<const SceneObject*>& meshes)>;

// Triangle by triangle, both sides, each mesh in its pose.
std::optional<MeshRayHit> castRayAtMeshes(const Vec3& origin, const Vec3& direction,
                                          const std::vector<const SceneObject*>& meshes);

// How far this may go beyond the part's thickness and still be the part behind it.
inline constexpr double MATE_SEARCH_SLACK = 0.0005;
inline constexpr double MATE_RAY_BACKSTEP = 0.0001;

// The part right behind the face at the hit point (within the thickness and a
// little), and how thick it is across the direction the screws go into it.
std::optional<MateInfo> computeMateThickness(const Vec3& hitPoint, const Vec3& faceNormal,
                                             double thickness,
                                             const std::vector<MateCandidate>& candidates,
                                             const MeshRaycaster& raycaster = castRayAtMeshes);

// The centre of the area where the face and the mate's opposite face overlap,
// seen along the face normal; none when they do not touch over at least 1 mm².
std::optional<Vec3> screwContactCenter(const ObjectRecord& model, const SceneObject& mesh,
                                       std::string_view faceKey, const Vec3& faceNormal,
                                       const ObjectRecord& mate, const SceneObject& mateMesh);

ScrewFacePlacement computeScrewFacePlacement(const ObjectRecord& model, const SceneObject& mesh,
                                             std::string_view faceKey,
                                             const MateInfo* mate = nullptr);

// The preview frame: the edges of a box width x 2 thickness x depth.
MeshData screwPlacementFrame(const ScrewFacePlacement& placement);

}  // namespace tevro
