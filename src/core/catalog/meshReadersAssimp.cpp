// STL and OBJ through Assimp, read from memory with no post-processing (so no
// vertices are joined); OBJ polygons are fanned from their first corner and
// line and point primitives skipped. Companion files are never opened.
#include "core/catalog/meshReaders.h"

#include <assimp/IOStream.hpp>
#include <assimp/IOSystem.hpp>
#include <assimp/Importer.hpp>
#include <assimp/mesh.h>
#include <assimp/scene.h>

namespace tevro::mesh {

namespace {

// Refuses every file: a model read from memory must not reach the disk
// through its material library or any other reference.
class NoFiles : public Assimp::IOSystem {
  public:
    bool Exists(const char*) const override { return false; }
    char getOsSeparator() const override { return '/'; }
    Assimp::IOStream* Open(const char*, const char*) override { return nullptr; }
    void Close(Assimp::IOStream* file) override { delete file; }
};

Geometry geometryOf(const aiMesh& source, const aiMatrix4x4& world) {
    Geometry g;
    g.positions.reserve(source.mNumVertices);
    for (unsigned i = 0; i < source.mNumVertices; ++i) {
        const aiVector3D p = world * source.mVertices[i];
        g.positions.push_back({p.x, p.y, p.z});
    }
    if (source.HasTextureCoords(0)) {
        std::vector<FaceUv> uvs;
        uvs.reserve(source.mNumVertices);
        for (unsigned i = 0; i < source.mNumVertices; ++i) {
            uvs.push_back({source.mTextureCoords[0][i].x, source.mTextureCoords[0][i].y});
        }
        g.uvs = std::move(uvs);
    }
    std::vector<std::uint32_t> indices;
    for (unsigned f = 0; f < source.mNumFaces; ++f) {
        const aiFace& face = source.mFaces[f];
        for (unsigned k = 1; k + 1 < face.mNumIndices; ++k) {
            for (unsigned corner : {face.mIndices[0], face.mIndices[k], face.mIndices[k + 1]}) {
                indices.push_back(corner < source.mNumVertices ? corner : 0);
            }
        }
    }
    g.indices = std::move(indices);
    return g;
}

void walk(const aiScene& scene, const aiNode& node, const aiMatrix4x4& parent, SceneRead& out) {
    const aiMatrix4x4 world = parent * node.mTransformation;
    for (unsigned i = 0; i < node.mNumMeshes; ++i) {
        const unsigned index = node.mMeshes[i];
        if (index >= scene.mNumMeshes) {
            continue;
        }
        const aiMesh& source = *scene.mMeshes[index];
        // Lines and points make no mesh object.
        if ((source.mPrimitiveTypes & (aiPrimitiveType_TRIANGLE | aiPrimitiveType_POLYGON)) == 0) {
            continue;
        }
        out.geometries.push_back(geometryOf(source, world));
    }
    for (unsigned i = 0; i < node.mNumChildren; ++i) {
        walk(scene, *node.mChildren[i], world, out);
    }
}

}  // namespace

SceneRead readWithAssimp(const MeshBytes& bytes, MeshFormat format) {
    SceneRead out;
    if (bytes.empty()) {
        out.error = format == MeshFormat::Stl ? "STL: the file is empty" : "OBJ: the file is empty";
        return out;
    }
    Assimp::Importer importer;
    importer.SetIOHandler(new NoFiles);
    const char* hint = format == MeshFormat::Stl ? "stl" : "obj";
    const aiScene* scene = importer.ReadFileFromMemory(bytes.data(), bytes.size(), 0, hint);
    if (!scene || !scene->mRootNode) {
        const std::string why = importer.GetErrorString();
        // A text with nothing but lines or points has no mesh to give.
        if (format == MeshFormat::Obj && why.find("No meshes") != std::string::npos) {
            return out;
        }
        out.error = why.empty() ? std::string(hint) + ": the file could not be read" : why;
        return out;
    }
    walk(*scene, *scene->mRootNode, aiMatrix4x4(), out);
    return out;
}

}  // namespace tevro::mesh
