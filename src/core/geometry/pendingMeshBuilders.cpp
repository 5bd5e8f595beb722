// Builders whose geometry is not written yet: each answers an empty result, so
// that models, stores and views work end to end. A builder that gets its real
// geometry moves out of this file into its own.
#include "core/geometry/meshFactory.h"

namespace tevro {

SceneObject createWaveBoardMesh(const ObjectRecord&) {
    return {};
}
SceneObject createWireMeshMesh(const ObjectRecord&) {
    return {};
}
SceneObject createSteelProfileMesh(const ObjectRecord&) {
    return {};
}
SceneObject createScrewMesh(const ObjectRecord&, const ScrewMeshOptions&) {
    return {};
}
SceneObject createPolygonMesh(const ObjectRecord&) {
    return {};
}
SceneObject createBooleanMesh(const ObjectRecord&) {
    return {};
}
SceneObject createMergedMesh(const ObjectRecord&) {
    return {};
}
SceneObject createExtrudeMesh(const ObjectRecord&) {
    return {};
}
SceneObject createDimensionMesh(const ObjectRecord&) {
    return {};
}
SceneObject createProtractorMesh(const ObjectRecord&) {
    return {};
}
SceneObject createCommentMesh(const ObjectRecord&) {
    return {};
}
SceneObject createPictureMesh(const ObjectRecord&) {
    return {};
}
SceneObject createTextBoardMesh(const ObjectRecord&) {
    return {};
}

ShapedGeometry buildTextExtrudeGeometry(const std::string&, const Vec3&) {
    return {{}, std::nullopt, true};
}
ShapedGeometry buildFreeformGeometry(const std::string&, const Vec3&) {
    return {{}, std::nullopt, true};
}
MeshData buildExtrudeGeometry(const std::string&, const Vec3&, std::optional<double>,
                              std::optional<double>) {
    return {};
}
MeshData buildPanelGeometry(double, double, int) {
    return {};
}

}  // namespace tevro
