// Building the preview node through the record, mesh and mirror every part uses.
#include "app/catalog/importPreviewNode.h"

#include "app/render/Node.h"
#include "app/scene/MeshMirror.h"
#include "app/scene/TextureLibrary.h"
#include "core/geometry/meshFactory.h"
#include "core/records/recordFactories.h"
#include "core/records/writeObjectRecord.h"

namespace tevro {

std::shared_ptr<render::Node> buildImportPreviewNode(const std::string& modelName,
                                                     const DmeshData& mesh, const ColorRgb& color,
                                                     bool noOutline) {
    if (mesh.vertices.empty()) {
        return nullptr;
    }
    Json extra{{"name", modelName}, {"position", jsonVec3({0, 0, 0})}, {"color", jsonRgb(color)}};
    if (mesh.materials) {
        extra["materials"] = polygonMaterialsJson(*mesh.materials);
    }
    if (noOutline) {
        extra["noOutline"] = true;
    }
    const SceneObject object =
        createPolygonMesh(createPolygonRecord(modelName, mesh.vertices, mesh.faces, extra));
    // The textures outlive any one preview (the scene may still draw one
    // being replaced), so the library is never destroyed.
    static auto* textures = new scene::TextureLibrary();
    scene::MeshMirror mirror(textures, false);
    mirror.sync(object);
    return mirror.root();
}

}  // namespace tevro
