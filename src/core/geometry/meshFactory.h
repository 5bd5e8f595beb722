// The builders that turn one object record into the scene object showing it,
// one per object type, and the geometry pieces the models' in-place rebuilds
// use. Builders never throw on degenerate sizes; the round, profile, screw and
// protractor builders throw on a record of the wrong type, with a message that
// begins with the builder's name.
#pragma once

#include "core/geometry/SceneObject.h"
#include "core/geometry/annotationMeshes.h"
#include "core/geometry/screwGeometry.h"
#include "core/geometry/steelProfileGeometry.h"
#include "core/geometry/waveBoardGeometry.h"
#include "core/geometry/wireMeshGeometry.h"
#include "core/records/MovableGroupRecord.h"
#include "core/records/ObjectRecord.h"

#include <string>

namespace tevro {

class StoredPictures;

SceneObject createBeamMesh(const ObjectRecord& record);  // lumber and board
SceneObject createCylinderMesh(const ObjectRecord& record);
SceneObject createRoundBoardMesh(const ObjectRecord& record);
SceneObject createTubeMesh(const ObjectRecord& record);
SceneObject createPolygonMesh(const ObjectRecord& record);
SceneObject createBooleanMesh(const ObjectRecord& record);
SceneObject createMergedMesh(const ObjectRecord& record);
SceneObject createExtrudeMesh(const ObjectRecord& record);
SceneObject createDimensionMesh(const ObjectRecord& record);
SceneObject createProtractorMesh(const ObjectRecord& record);
SceneObject createCommentMesh(const ObjectRecord& record);
SceneObject createPictureMesh(const ObjectRecord& record);
// The same, drawing the picture's bytes from `pictures` (the shared ones above).
SceneObject createPictureMesh(const ObjectRecord& record, StoredPictures& pictures);
SceneObject createTextBoardMesh(const ObjectRecord& record);

// The axis marker of a movable group, placed on its axis (local +z) and drawn
// over everything; not finished like a part.
inline constexpr double MOVABLE_MARKER_SIZE = 0.06;
SceneObject createMovableMarkerMesh(const MovableGroupRecord& group);

// The cut box of a lumber or board, creased at 30 degrees, with its face groups.
MeshData buildBeamGeometry(const ObjectRecord& record, const Vec3& size);
// One material per face group of a lumber or board of the given size.
std::vector<SceneMaterial> buildFaceMaterials(const ObjectRecord& record, const Vec3& size);
int cylinderSegmentCount(double radius);
MeshData buildRoundEdgeCylinderGeometry(double radius, double length,
                                        const std::vector<RoundEdgeCut>& cuts, int segments);
std::vector<SceneMaterial> buildCylinderMaterials(const ObjectRecord& record);

// A laid-out or outlined shape; `fallback` when it could not be built and a box
// stands in for it.
struct ShapedGeometry {
    MeshData geometry;
    std::optional<double> aspectRatio;  // width over height
    bool fallback = false;
};
ShapedGeometry buildTextExtrudeGeometry(const std::string& text, const Vec3& size);
ShapedGeometry buildFreeformGeometry(const std::string& svgPath, const Vec3& size);
MeshData buildExtrudeGeometry(const std::string& shape, const Vec3& size,
                              std::optional<double> holeDiameter,
                              std::optional<double> topDiameter);

}  // namespace tevro
