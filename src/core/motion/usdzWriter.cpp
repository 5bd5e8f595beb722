// USDZ: a USDA layer (metres, Y up) with an Xform root holding the export
// root's scale, turn and offset, one Mesh per export mesh bound to a
// UsdPreviewSurface material, and the textures as PNG entries of the package.
#include "core/base/numberFormat.h"
#include "core/motion/colorSpace.h"
#include "core/motion/exportMaterials.h"
#include "core/motion/modelWriters.h"
#include "core/motion/pngEncode.h"
#include "core/motion/storedZip.h"

#include <cstdio>
#include <map>
#include <stdexcept>

namespace tevro {

namespace {

// The number format for every float in the layer, so geometry, materials and the root transform
// are written alike.
std::string num(double value) {
    return formatGeneral(value, 9);
}

std::string triple(double a, double b, double c) {
    return "(" + num(a) + ", " + num(b) + ", " + num(c) + ")";
}

// Collects the parts of the layer that meshes share. mesh() writes geometry into the caller's
// string, while materials and pictures gather inside the builder, since they belong in another
// scope or in separate package entries. materials() and textures() are complete only after the
// last mesh() call.
class UsdaBuilder {
  public:
    // Returns the prim path to bind to and writes the material on first use. Materials with equal
    // signatures share one prim, so the signature must cover everything writeMaterial puts out.
    std::string materialPath(const ExportMaterial& material) {
        if (material.kind != ExportMaterialKind::Standard) {
            throw std::runtime_error("USDZ takes only standard materials");
        }
        const std::string key = materialSignature(material);
        if (auto found = _materials.find(key); found != _materials.end()) {
            return found->second;
        }
        // The count is read before the new entry goes in, so names run Material_0, Material_1 and
        // so on without gaps.
        const std::string name = "Material_" + std::to_string(_materials.size());
        const std::string path = "/Root/Materials/" + name;
        _materials.emplace(key, path);
        writeMaterial(name, path, material);
        return path;
    }

    // Points and normals are written untransformed, because the root Xform carries the scene's
    // scale, turn and offset. Baking it in here as well would apply it twice.
    void mesh(const ExportMesh& mesh, std::size_t index, std::string& out) {
        const MeshData& g = mesh.geometry;
        // A mesh without materials gets the standard form of a default one, so the binding below
        // always has a target. This runs before anything is added to out.
        const std::string material =
            materialPath(mesh.materials.empty() ? toStandardMaterial({}) : mesh.materials.front());
        out += "        def Mesh \"Mesh_" + std::to_string(index) +
               "\" (\n            prepend apiSchemas = [\"MaterialBindingAPI\"]\n        )\n        {\n";
        const std::size_t triangles = g.triangleCount();
        // One count of 3 per triangle, so the indices below must number exactly three times as
        // many. Two triangles give [3, 3].
        out += "            int[] faceVertexCounts = [";
        for (std::size_t t = 0; t < triangles; ++t) {
            out += t ? ", 3" : "3";
        }
        out += "]\n            int[] faceVertexIndices = [";
        for (std::size_t e = 0; e < triangles * 3; ++e) {
            if (e) {
                out += ", ";
            }
            // Without an index list the vertices are taken in order, so triangle 1 uses 3, 4 and
            // 5.
            out += std::to_string(g.indices.empty() ? e : g.indices[e]);
        }
        out += "]\n            rel material:binding = <" + material + ">\n";
        // Vertex interpolation needs exactly one normal per point, so a list of another length is
        // left out.
        if (g.normals.size() == g.positions.size()) {
            out += "            normal3f[] normals = " + vectors(g.normals, 3) +
                   " (\n                interpolation = \"vertex\"\n            )\n";
        }
        out += "            point3f[] points = " + vectors(g.positions, 3) + "\n";
        // The name st must match the varname that the materials' primvar reader looks up.
        if (!g.uvs.empty() && g.uvs.size() == g.vertexCount() * 2) {
            out += "            texCoord2f[] primvars:st = " + vectors(g.uvs, 2) +
                   " (\n                interpolation = \"vertex\"\n            )\n";
        }
        out += "            uniform token subdivisionScheme = \"none\"\n        }\n";
    }

    const std::string& materials() const { return _materialText; }
    // Not const, so that writeUsdz can move the pictures out instead of copying them.
    std::vector<ZipEntry>& textures() { return _textures; }

  private:
    static std::string vectors(const std::vector<float>& values, int size) {
        std::string out = "[";
        // Only whole tuples are written: seven values with size 3 give two tuples and the last
        // value is dropped.
        for (std::size_t i = 0; i + std::size_t(size) <= values.size(); i += std::size_t(size)) {
            out += i ? ", (" : "(";
            for (int c = 0; c < size; ++c) {
                out += (c ? ", " : "") + num(values[i + std::size_t(c)]);
            }
            out += ")";
        }
        return out + "]";
    }

    // The package path of a texture's picture; USD's t runs up the picture.
    std::string textureFile(const ExportTexture& texture) {
        // The flip is part of the key because it changes the stored rows, so one source used both
        // ways becomes two files. Repeat, offset and wrap are not, since they live in the shader
        // and can differ while sharing a picture.
        const std::string key = texture.sourceId + (texture.flipY ? "" : "|flip");
        if (auto found = _textureFiles.find(key); found != _textureFiles.end()) {
            return found->second;
        }
        const std::string file = "textures/Texture_" + std::to_string(_textureFiles.size()) + ".png";
        // Rows are reversed only when the texture does not ask for flipY. The picture is encoded
        // once, on first use, and an empty one throws here.
        _textures.push_back({file, encodePng(*texture.image, !texture.flipY)});
        _textureFiles.emplace(key, file);
        return file;
    }

    // A texture reader for `input` of the surface; returns the output to connect.
    std::string textureShader(const std::string& path, const std::string& input,
                              const ExportTexture& texture, const char* output, bool colour) {
        // Points at the reader prim that writeMaterial puts out once per material, before any call
        // to this method.
        const std::string reader = path + "/PrimvarReader_st.outputs:result";
        // The input name keeps the prims of one material apart, such as Transform2d_diffuse and
        // Transform2d_normal.
        const std::string transform = "Transform2d_" + input;
        const std::string sampler = "Texture_" + input;
        const char* wrap = texture.clampToEdge ? "clamp" : "repeat";
        // UsdTransform2d takes its rotation in degrees, hence the factor 180 / pi: a rotation of
        // pi / 2 is written as 90.
        _materialText += "            def Shader \"" + transform + "\"\n            {\n"
                         "                uniform token info:id = \"UsdTransform2d\"\n"
                         "                float2 inputs:in.connect = <" + reader + ">\n"
                         "                float inputs:rotation = " + num(texture.rotation * 57.29577951308232) + "\n"
                         "                float2 inputs:scale = (" + num(texture.repeatU) + ", " + num(texture.repeatV) + ")\n"
                         "                float2 inputs:translation = (" + num(texture.offsetU) + ", " + num(texture.offsetV) + ")\n"
                         "                float2 outputs:result\n            }\n";
        // The sampler reads its coordinates from the transform above, which reads the primvar. The
        // data is decoded as sRGB only if the input is a colour and the texture is marked so.
        // Normal, roughness and metalness maps always stay raw.
        _materialText += "            def Shader \"" + sampler + "\"\n            {\n"
                         "                uniform token info:id = \"UsdUVTexture\"\n"
                         "                asset inputs:file = @" + textureFile(texture) + "@\n"
                         "                float2 inputs:st.connect = <" + path + "/" + transform + ".outputs:result>\n"
                         "                token inputs:sourceColorSpace = \"" + (colour && texture.srgb ? "sRGB" : "raw") + "\"\n"
                         "                token inputs:wrapS = \"" + wrap + "\"\n"
                         "                token inputs:wrapT = \"" + wrap + "\"\n"
                         "                float outputs:a\n"
                         "                float3 outputs:rgb\n"
                         "                float outputs:r\n            }\n";
        return path + "/" + sampler + ".outputs:" + output;
    }

    // Appends one complete Material prim. The order of the calls matters, because textureShader
    // writes its own prims into the same text while this method is still at work.
    void writeMaterial(const std::string& name, const std::string& path, const ExportMaterial& m) {
        _materialText += "        def Material \"" + name + "\"\n        {\n";
        // The surface inputs gather here while the texture prims go straight to the material text.
        // Written directly, the texture prims would land inside the surface shader's braces.
        std::string inputs;
        // Must name every map that is connected below, or its transform would refer to a reader
        // that was never written.
        const bool textured = m.map || m.normalMap || m.roughnessMap || m.metalnessMap || m.emissiveMap;
        if (textured) {
            _materialText += "            def Shader \"PrimvarReader_st\"\n            {\n"
                             "                uniform token info:id = \"UsdPrimvarReader_float2\"\n"
                             "                token inputs:varname = \"st\"\n"
                             "                float2 outputs:result\n            }\n";
        }
        // USD takes plain colour values as linear, so they are converted here, and a missing
        // colour counts as white.
        const ColorRgb colour = linearColor(m.color.value_or(ColorRgb{1, 1, 1}));
        if (m.map) {
            inputs += "                color3f inputs:diffuseColor.connect = <" +
                      textureShader(path, "diffuse", *m.map, "rgb", true) + ">\n";
        } else {
            inputs += "                color3f inputs:diffuseColor = " + triple(colour.r, colour.g, colour.b) + "\n";
        }
        if (m.emissiveMap) {
            inputs += "                color3f inputs:emissiveColor.connect = <" +
                      textureShader(path, "emissive", *m.emissiveMap, "rgb", true) + ">\n";
        } else if (m.emissive) {
            // Without a map or an emissive colour the input is left out, and the shader's default
            // of black applies.
            const ColorRgb e = linearColor(*m.emissive);
            inputs += "                color3f inputs:emissiveColor = " + triple(e.r, e.g, e.b) + "\n";
        }
        if (m.normalMap) {
            inputs += "                normal3f inputs:normal.connect = <" +
                      textureShader(path, "normal", *m.normalMap, "rgb", false) + ">\n";
        }
        if (m.roughnessMap) {
            inputs += "                float inputs:roughness.connect = <" +
                      textureShader(path, "roughness", *m.roughnessMap, "r", false) + ">\n";
        } else {
            // A missing roughness counts as 1, fully rough, and a missing metalness further down
            // as 0.
            inputs += "                float inputs:roughness = " + num(m.roughness.value_or(1)) + "\n";
        }
        if (m.metalnessMap) {
            inputs += "                float inputs:metallic.connect = <" +
                      textureShader(path, "metallic", *m.metalnessMap, "r", false) + ">\n";
        } else {
            inputs += "                float inputs:metallic = " + num(m.metalness.value_or(0)) + "\n";
        }
        // An opaque material is written with 1 whatever its opacity field holds, so a leftover
        // value cannot make it see-through.
        inputs += "                float inputs:opacity = " + num(m.transparent ? m.opacity : 1.0) + "\n";
        // A threshold above 0 turns the surface into a cut-out, so it is written only when an
        // alpha test is set.
        if (m.alphaTest > 0) {
            inputs += "                float inputs:opacityThreshold = " + num(m.alphaTest) + "\n";
        }
        _materialText += "            def Shader \"PreviewSurface\"\n            {\n"
                         "                uniform token info:id = \"UsdPreviewSurface\"\n" +
                         inputs + "                token outputs:surface\n            }\n";
        // The material shows nothing by itself: this connection makes the surface shader its
        // result.
        _materialText += "            token outputs:surface.connect = <" + path +
                         "/PreviewSurface.outputs:surface>\n        }\n";
    }

    // From material signature to prim path.
    std::map<std::string, std::string> _materials;
    // From source id and flip to package path. It grows in step with _textures, so its size can
    // number the next file.
    std::map<std::string, std::string> _textureFiles;
    std::string _materialText;
    std::vector<ZipEntry> _textures;
};

}  // namespace

// Builds all meshes first, because only then are the materials and pictures known, then wraps them
// in the layer text and packs everything. Errors from the material check, the PNG encoder or the
// zip writer pass through to the caller.
std::string writeUsdz(const ExportScene& scene, const ExportProgress& progress) {
    UsdaBuilder builder;
    std::string meshes;
    std::size_t index = 0;
    const std::size_t total = scene.meshTotal();
    for (const ExportNode& node : scene.nodes) {
        for (const ExportMesh& mesh : node.meshes) {
            // The mesh is named with the index before the increment and progress reports the one
            // after: the first mesh is Mesh_0 and reports 1.
            builder.mesh(mesh, index++, meshes);
            if (progress) {
                progress(index, total);
            }
        }
    }
    const Quat& q = scene.rotation;
    // USD applies the listed operations to a point from last to first: scale, then turn, then
    // offset. Changing xformOpOrder would scale or rotate the offset too. Quaternions are written
    // with the real part first.
    std::string usda =
        "#usda 1.0\n(\n    customLayerData = {\n        string creator = \"Tevrona 4\"\n    }\n"
        "    defaultPrim = \"Root\"\n    metersPerUnit = 1\n    upAxis = \"Y\"\n)\n\n"
        "def Xform \"Root\"\n{\n"
        "    double3 xformOp:translate = " + triple(scene.position.x, scene.position.y, scene.position.z) + "\n"
        "    quatf xformOp:orient = (" + num(q.w) + ", " + num(q.x) + ", " + num(q.y) + ", " + num(q.z) + ")\n"
        "    double3 xformOp:scale = " + triple(scene.scale, scene.scale, scene.scale) + "\n"
        "    uniform token[] xformOpOrder = [\"xformOp:translate\", \"xformOp:orient\", \"xformOp:scale\"]\n\n"
        "    def Scope \"Meshes\"\n    {\n" + meshes + "    }\n\n"
        "    def Scope \"Materials\"\n    {\n" + builder.materials() + "    }\n}\n";
    // The package opens with the layer; the pictures follow it.
    std::vector<ZipEntry> entries{{"model.usda", std::move(usda)}};
    // Moves the pictures out, so the builder's texture list must not be read after this loop.
    // Their names already stand in the layer text and must stay unchanged.
    for (ZipEntry& texture : builder.textures()) {
        entries.push_back(std::move(texture));
    }
    return writeStoredZip(entries);
}

}  // namespace tevro
