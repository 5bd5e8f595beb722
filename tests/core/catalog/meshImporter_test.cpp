// Importing STL, OBJ, glTF and GLB files into part models: flattening, faces,
// materials and textures, companion files, centring, units and axes.
#include "support/core/capturedLog.h"
#include "meshFixtures.h"

#include "core/base/consoleLog.h"
#include "core/base/jsonNesting.h"
#include "support/core/testPaths.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>

namespace tevro {
namespace {

using test::GltfScene;
using test::triangles;

// Each call in these tests leaves sidecars null, so a file read through this helper has to carry
// its buffers inside itself.
MeshImport extract(const MeshBytes& bytes, MeshFormat format, const MeshSidecars* sidecars = nullptr) {
    return extractMeshData(bytes, format, sidecars);
}

// Uses EXPECT because ASSERT needs a void function. After a failure the caller gets an empty mesh,
// so its own ASSERT on sizes stops the test before an index is used. The result is returned by
// value, and binding it to a const reference keeps it alive to the end of the caller's scope.
DmeshData ok(const MeshImport& result) {
    EXPECT_TRUE(result.data) << result.error;
    return result.data.value_or(DmeshData{});
}

using Warnings = test::CapturedLog;

TEST(MeshImport, FormatsByFileName) {
    // Only the text after the last dot counts, in either case: "a.b.STL" is STL. A name without a
    // dot, one that ends in the dot and one with an unknown extension give no format.
    const std::vector<std::pair<const char*, std::optional<MeshFormat>>> cases{
        {"Chair.GLB", MeshFormat::Gltf}, {"a.b.STL", MeshFormat::Stl},  {"x.obj", MeshFormat::Obj},
        {"scene.gltf", MeshFormat::Gltf}, {"part", std::nullopt},       {"model.fbx", std::nullopt},
        {"ends.", std::nullopt}};
    for (const auto& [name, format] : cases) {
        EXPECT_EQ(meshFormatFromFileName(name), format) << name;
    }
}

TEST(MeshImport, StlFacetsGiveThreeVerticesEachAndNoMaterials) {
    // The same facets go through both encodings, which must give the same result.
    for (const MeshBytes& file : {test::binaryStl(test::cubeFacets()), test::asciiStl(test::cubeFacets())}) {
        const DmeshData& d = ok(extract(file, MeshFormat::Stl));
        // 12 facets times 3 corners: corners at the same place are not merged, so the cube's 8
        // corners become 36 vertices.
        EXPECT_EQ(d.vertices.size(), 36u);
        ASSERT_EQ(d.faces.size(), 12u);
        EXPECT_FALSE(d.faces[0].uvs);
        EXPECT_FALSE(d.faces[0].materialIndex);
        EXPECT_FALSE(d.color);
        EXPECT_FALSE(d.materials);
        // Centred: the unit cube comes back around the origin.
        const Vec3 size = dmeshBoundsSize(d);
        EXPECT_NEAR(size.x, 1, 1e-6);
        for (const Vec3& v : d.vertices) {
            // A corner of a centred unit cube lies at x = -0.5 or 0.5, so the absolute value
            // covers both sides.
            EXPECT_NEAR(std::abs(v.x), 0.5, 1e-6);
        }
    }
}

TEST(MeshImport, ObjPolygonsFanAndLinesAloneFail) {
    // The l line stands beside a valid face and must be passed over without failing the read or
    // adding a face.
    const std::string quad = "v 0 0 0\nv 2 0 0\nv 2 2 0\nv 0 2 0\nf 1 2 3 4\nl 1 3\n";
    const DmeshData& d = ok(extract(test::bytesOf(quad), MeshFormat::Obj));
    ASSERT_EQ(d.faces.size(), 2u);
    // A fan splits the quad into two triangles that share their first index, so comparing these
    // two values is enough to tell it from a strip.
    EXPECT_EQ(d.faces[0].indices[0], d.faces[1].indices[0]);  // both from the first corner
    // Vertices and a line without any f record leave no triangle, which is an error and not an
    // empty mesh.
    const MeshImport lines = extract(test::bytesOf("v 0 0 0\nv 1 0 0\nv 0 1 0\nl 1 2 3\n"), MeshFormat::Obj);
    EXPECT_FALSE(lines.data);
    EXPECT_EQ(lines.error, "meshImporter: メッシュを 1 つも抽出できませんでした");
    EXPECT_FALSE(extract(test::bytesOf("this is no model"), MeshFormat::Stl).data);
}

TEST(MeshImport, GltfIndicesTriplesAndLeftoverIndexIgnored) {
    GltfScene scene;
    // Seven indices over nine vertices: 7 / 3 gives two triangles and index 6 is left over.
    // Vertices 6, 7 and 8 belong to no face but still stay in the vertex list.
    scene.addMesh(triangles(3), {0, 1, 2, 3, 4, 5, 6});
    const DmeshData& d = ok(extract(scene.glb(), MeshFormat::Gltf));
    EXPECT_EQ(d.vertices.size(), 9u);
    EXPECT_EQ(d.faces.size(), 2u);
}

// Regression: an index past the vertices gave a face pointing at nothing, and an
// accessor without a buffer view allocated whatever count the file claimed.
TEST(MeshImport, GltfIndexPastTheVerticesOrHugeViewlessAccessorIsRefused) {
    GltfScene pastTheEnd;
    // One triangle has vertices 0 to 2, so 3 is the smallest index that is out of range.
    pastTheEnd.addMesh(triangles(1), {0, 1, 3});
    const MeshImport index = extract(pastTheEnd.glb(), MeshFormat::Gltf);
    EXPECT_FALSE(index.data);
    EXPECT_EQ(index.error, "glTF: an index points past the vertices");

    GltfScene viewless;
    viewless.addMesh(triangles(1));
    // Without a buffer view there are no bytes to hold the count against, so the reader has to
    // refuse the count itself before it reserves room for it.
    viewless.json["accessors"][0].erase("bufferView");
    viewless.json["accessors"][0]["count"] = 4'000'000'000u;
    const MeshImport huge = extract(viewless.glb(), MeshFormat::Gltf);
    EXPECT_FALSE(huge.data);
    EXPECT_EQ(huge.error, "glTF: an accessor does not fit its buffer");
}

// Regression: nodes naming the same children twice at each level were walked
// once per path, 2^40 times here, so the import never ended.
TEST(MeshImport, GltfNodeSharedByTwoParentsIsReadOnce) {
    GltfScene scene;
    scene.addMesh(triangles(1));
    // Must be a reference: the nodes are pushed into the scene's own JSON, and a copy would leave
    // the scene with one node.
    auto& nodes = scene.json["nodes"];
    constexpr int LEVELS = 40;
    for (int i = 0; i < LEVELS; ++i) {
        // The node added last so far, at first the one that carries the mesh. Naming it twice
        // doubles the paths at each level while adding only one node.
        const std::size_t below = nodes.size() - 1;
        nodes.push_back({{"children", {below, below}}});
    }
    // The top of the chain becomes the only root, so the mesh is reached through all 40 levels and
    // not directly.
    scene.json["scenes"][0]["nodes"] = {nodes.size() - 1};
    const DmeshData& d = ok(extract(scene.glb(), MeshFormat::Gltf));
    // The triangle is counted once, however many paths lead to its node.
    EXPECT_EQ(d.faces.size(), 1u);
}

TEST(MeshImport, SharedMaterialsGiveOneRecordAndFacesCarryTheirNumber) {
    GltfScene scene;
    const int wood = scene.addMaterial({{"name", "wood"},
                                        {"pbrMetallicRoughness", {{"baseColorFactor", {0.5, 0.25, 0.125, 1}}}}});
    const int glass = scene.addMaterial({{"alphaMode", "BLEND"},
                                         {"pbrMetallicRoughness", {{"baseColorFactor", {1, 1, 1, 0.4}},
                                                                   {"metallicFactor", 0.0}}}});
    // Two meshes share wood and one uses glass: three faces, but two material records, numbered 0,
    // 0 and 1 on the faces.
    scene.addMesh(triangles(1), {}, wood);
    scene.addMesh(triangles(1, 5), {}, wood);
    scene.addMesh(triangles(1, 9), {}, glass);
    const DmeshData& d = ok(extract(scene.glb(), MeshFormat::Gltf));
    ASSERT_TRUE(d.materials);
    ASSERT_EQ(d.materials->size(), 2u);
    ASSERT_EQ(d.faces.size(), 3u);
    EXPECT_EQ(d.faces[0].materialIndex, 0);
    EXPECT_EQ(d.faces[1].materialIndex, 0);
    EXPECT_EQ(d.faces[2].materialIndex, 1);
    const PolygonMaterial& first = (*d.materials)[0];
    EXPECT_EQ(first.name, "wood");
    EXPECT_EQ(first.baseColor, (ColorRgb{0.5, 0.25, 0.125}));
    // The wood material states neither metallic nor roughness, and glTF defines 1 as the default
    // of both. The glass below states 0, which must not be mistaken for a missing value.
    EXPECT_EQ(first.metallic, 1.0);
    EXPECT_EQ(first.roughness, 1.0);
    EXPECT_FALSE(first.alphaMode);
    // The mesh's single colour repeats the base colour of the first material.
    EXPECT_EQ(d.color, first.baseColor);
    EXPECT_EQ((*d.materials)[1].alphaMode, "BLEND");
    // Opacity comes from the fourth number of baseColorFactor. The tight tolerance holds only if
    // the value stays a double on the way.
    EXPECT_NEAR(*(*d.materials)[1].opacity, 0.4, 1e-9);
    EXPECT_EQ((*d.materials)[1].metallic, 0.0);
}

TEST(MeshImport, AlphaModes) {
    // An empty mode, opacity or cutoff means that the imported material must leave that field
    // unset, not that the check is left out.
    struct Case {
        const char* what;
        GltfScene::Json material;
        std::optional<std::string> mode;
        std::optional<double> opacity;
        std::optional<double> cutoff;
    };
    // Only what changes the look is recorded. Full alpha leaves opacity unset even under BLEND.
    // MASK with cut-off 0 lets each alpha value through, so it is the same as opaque and gets no
    // mode. MASK without a cut-off takes the glTF default of 0.5.
    const std::vector<Case> cases{
        {"blend at full alpha", {{"alphaMode", "BLEND"}}, "BLEND", std::nullopt, std::nullopt},
        {"mask at cut-off 0", {{"alphaMode", "MASK"}, {"alphaCutoff", 0.0}}, std::nullopt, std::nullopt,
         std::nullopt},
        {"mask at the default cut-off", {{"alphaMode", "MASK"}}, "MASK", std::nullopt, 0.5},
        {"opaque", {{"alphaMode", "OPAQUE"}}, std::nullopt, std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GltfScene scene;
        scene.addMesh(triangles(1), {}, scene.addMaterial(c.material));
        const DmeshData& d = ok(extract(scene.glb(), MeshFormat::Gltf));
        ASSERT_TRUE(d.materials && d.materials->size() == 1);
        const PolygonMaterial& m = d.materials->front();
        EXPECT_EQ(m.alphaMode, c.mode);
        EXPECT_EQ(m.opacity, c.opacity);
        EXPECT_EQ(m.alphaCutoff, c.cutoff);
    }
}

TEST(MeshImport, OversizedOrBrokenTexturesAreDroppedWithTheWarningAndTheMaterialKept) {
    // The first picture has only 90,000 pixels, so it is its width of 9000 that gets it refused
    // and not the pixel budget. The second has no picture header at all.
    for (const MeshBytes& image : {test::pngBytes(9000, 10), test::bytesOf("not a picture")}) {
        GltfScene scene;
        const int texture = scene.addTexture(image);
        scene.addMesh(triangles(1), {}, scene.addMaterial({{"pbrMetallicRoughness",
                                                           {{"baseColorTexture", {{"index", texture}}}}}}),
                      {0, 0, 1, 0, 0, 1});
        // Has to exist before the import runs, since the lines it collects are counted afterwards.
        Warnings warnings;
        const DmeshData& d = ok(extract(scene.glb(), MeshFormat::Gltf));
        ASSERT_TRUE(d.materials && d.materials->size() == 1);
        EXPECT_FALSE(d.materials->front().baseColorTextureDataUrl);
        ASSERT_EQ(warnings.lines.size(), 1u);
        // rfind with start 0 can only match at the beginning, so this tests a prefix. The rest of
        // the line is left open because the cause differs between the two pictures.
        EXPECT_EQ(warnings.lines[0].rfind("[meshImporter] テクスチャ dataURL 化に失敗:", 0), 0u);
        ASSERT_TRUE(d.faces[0].uvs);
        // Losing the picture does not cost the face its texture coordinates: the second corner
        // still has u = 1 from the pair (1, 0).
        EXPECT_EQ((*d.faces[0].uvs)[1].u, 1);
    }
}

// Twelve pictures claiming 8192 x 8192 held 3 GB at once: the import's pixels
// are counted by each header before anything is decoded.
TEST(MeshImport, PicturesPastTheImportsPixelBudgetAreDroppedBeforeDecoding) {
    GltfScene scene;
    // Each call adds a texture of its own, so no two materials share a picture and each picture is
    // charged to the budget separately.
    const auto texturedMaterial = [&scene](const MeshBytes& png) {
        return scene.addMaterial(
            {{"pbrMetallicRoughness", {{"baseColorTexture", {{"index", scene.addTexture(png)}}}}}});
    };
    // 16 x 16 = 256 pixels, then 8192 x 8192 = the whole budget: the second
    // picture no longer fits, nor does any after it.
    scene.addMesh(triangles(1), {}, texturedMaterial(test::pngBytes(16, 16)), {0, 0, 1, 0, 0, 1});
    // With the small first picture this makes twelve.
    constexpr int CLAIMING = 11;
    for (int i = 0; i < CLAIMING; ++i) {
        // 8192 x 8192 is 67,108,864 pixels. With the 256 already taken the sum passes the budget
        // by just those 256, so the case also proves that the first picture is counted.
        scene.addMesh(triangles(1), {}, texturedMaterial(test::pngClaiming(8192, 8192)), {0, 0, 1, 0, 0, 1});
    }
    Warnings warnings;
    const DmeshData& d = ok(extract(scene.glb(), MeshFormat::Gltf));
    // The geometry and the materials of the refused pictures stay: twelve faces and twelve
    // materials, of which only the first has a texture.
    EXPECT_EQ(d.faces.size(), 1u + CLAIMING);
    ASSERT_TRUE(d.materials && d.materials->size() == 1u + CLAIMING);
    EXPECT_TRUE(d.materials->front().baseColorTextureDataUrl);
    for (std::size_t i = 1; i < d.materials->size(); ++i) {
        EXPECT_FALSE((*d.materials)[i].baseColorTextureDataUrl);
    }
    // One warning for each refused picture, and none for the first.
    ASSERT_EQ(warnings.lines.size(), std::size_t{CLAIMING});
    for (const std::string& line : warnings.lines) {
        EXPECT_EQ(line.rfind("[meshImporter] テクスチャ dataURL 化に失敗:", 0), 0u);
        EXPECT_NE(line.find("8192 x 8192 pixels would pass the import's budget"), std::string::npos) << line;
    }
}

// `extras` nested 20,000 deep overflowed the stack inside tinygltf.
TEST(MeshImport, GltfNestedDeeperThanTheProjectReaderAllowsIsRefusedBeforeParsing) {
    GltfScene scene;
    scene.addMesh(triangles(1));
    const MeshBytes textFile = scene.text();
    // The two JSON texts are kept apart because the text form holds its buffer inline, while in a
    // GLB the buffer is a chunk after the JSON.
    const std::string asGlb = scene.jsonText(), asText(textFile.begin(), textFile.end());
    const std::string asset = R"("asset":{"version":"2.0"})";
    // The member put into the asset of both forms of the file.
    const auto files = [&](const std::string& member, const std::string& value) {
        std::vector<MeshBytes> out;
        for (std::string json : {asText, asGlb}) {
            // The search text must match the writer's spelling exactly. If it were not found, the
            // replace below would throw std::out_of_range, and this line tells why.
            EXPECT_NE(json.find(asset), std::string::npos);
            json.replace(json.find(asset), asset.size(),
                         R"("asset":{")" + member + "\":" + value + R"(,"version":"2.0"})");
            // The empty list marks the first round, so the text form goes out as it is and the
            // second one is wrapped as a GLB.
            out.push_back(out.empty() ? test::bytesOf(json) : scene.glbOf(json));
        }
        return out;
    };
    // A depth of 3 gives [[[]]], whose innermost array is empty.
    const auto arrays = [](int depth) {
        return std::string(std::size_t(depth), '[') + std::string(std::size_t(depth), ']');
    };
    struct Case {
        const char* what;
        std::vector<MeshBytes> files;
        bool reads;
    };
    // If the limit is 256, then 254 arrays plus the two outer levels make 256 and read, while 255
    // make 257 and are refused. Brackets within a quoted string are text, so 20,000 of them add no
    // level.
    const std::vector<Case> cases{
        // The root object and the asset are two levels.
        {"extras at the limit", files("extras", arrays(MAX_JSON_DEPTH - 2)), true},
        {"extras one past the limit", files("extras", arrays(MAX_JSON_DEPTH - 1)), false},
        {"extras 20,000 deep", files("extras", arrays(20000)), false},
        {"extensions 20,000 deep", files("extensions", "{\"EXT_x\":" + arrays(20000) + "}"), false},
        {"brackets inside a text do not count", files("extras", "[\"" + std::string(20000, '[') + "\"]"), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (const MeshBytes& file : c.files) {
            const MeshImport result = extract(file, MeshFormat::Gltf);
            EXPECT_EQ(result.data.has_value(), c.reads) << result.error;
            if (!c.reads) {
                // The expected text spells the limit as a number, while the cases use
                // MAX_JSON_DEPTH.
                EXPECT_EQ(result.error, "glTF: the JSON is nested deeper than 256 levels");
                // Asking for the companion files also looks into the JSON, so it needs the same
                // guard. It has no error to return and answers with an empty list.
                EXPECT_TRUE(meshSidecarUris(file, MeshFormat::Gltf).empty());
            }
        }
    }
}

TEST(MeshImport, RequiredDecodersWeLackFailTheRead) {
    for (const char* extension : {"KHR_draco_mesh_compression", "EXT_meshopt_compression", "KHR_texture_basisu"}) {
        GltfScene scene;
        scene.addMesh(triangles(1));
        scene.json["extensionsUsed"] = {extension};
        // The triangle itself uses none of these extensions: listing one as required is enough to
        // refuse the file. glTF wants a required extension listed as used too, so both lists are
        // filled.
        scene.json["extensionsRequired"] = {extension};
        const MeshImport result = extract(scene.glb(), MeshFormat::Gltf);
        EXPECT_FALSE(result.data);
        EXPECT_NE(result.error.find(extension), std::string::npos) << result.error;
    }
}

TEST(MeshImport, CompanionFilesAreAskedForExactlyAsWritten) {
    GltfScene scene;
    scene.addMesh(triangles(2));
    const MeshBytes external = scene.text("data/mesh.bin");
    // The address keeps its folder. Inline buffers and GLB chunks leave nothing to ask for.
    EXPECT_EQ(meshSidecarUris(external, MeshFormat::Gltf), (std::vector<std::string>{"data/mesh.bin"}));
    EXPECT_TRUE(meshSidecarUris(scene.text(), MeshFormat::Gltf).empty());
    EXPECT_TRUE(meshSidecarUris(scene.glb(), MeshFormat::Gltf).empty());

    struct Case {
        const char* what;
        MeshBytes file;
        // What the resolver hands back. Empty stands for a companion file that could not be had.
        std::optional<MeshBytes> answer;
        bool reads;
        std::vector<std::string> asked;
    };
    const std::vector<Case> cases{
        {"an answered buffer reads", external, scene.binary(), true, {"data/mesh.bin"}},
        {"an unanswered buffer fails", external, std::nullopt, false, {"data/mesh.bin"}},
        {"an inline buffer never reaches the resolver", scene.text(), std::nullopt, true, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> asked;
        std::optional<MeshImport> result;
        const MeshSidecarResolver resolver = [&](const std::string& uri, auto answer) {
            asked.push_back(uri);
            answer(c.answer);
        };
        // The resolver answers within its own call, so the result must be there as soon as
        // importMeshFile returns.
        importMeshFile(c.file, MeshFormat::Gltf, {"cm", "y"}, resolver,
                       [&](MeshImport r) { result = std::move(r); });
        ASSERT_TRUE(result);
        EXPECT_EQ(result->data.has_value(), c.reads) << result->error;
        // Compares spelling, order and number: a second request for the same buffer would fail
        // here.
        EXPECT_EQ(asked, c.asked);
    }
}

TEST(MeshImport, ResolverMayAnswerLater) {
    GltfScene scene;
    scene.addMesh(triangles(2));
    std::vector<std::function<void()>> later;
    std::optional<MeshImport> result;
    importMeshFile(
        scene.text("a.bin"), MeshFormat::Gltf, {}, [&](const std::string&, auto answer) {
            // The answer callback and the bytes are copied into the stored function, because the
            // resolver's parameters are gone by the time it runs.
            later.push_back([answer, bin = scene.binary()] { answer(bin); });
        },
        [&](MeshImport r) { result = std::move(r); });
    // The import must neither finish nor fail while the answer is outstanding. It completes inside
    // the later[0] call.
    EXPECT_FALSE(result);
    ASSERT_EQ(later.size(), 1u);
    later[0]();
    ASSERT_TRUE(result);
    EXPECT_TRUE(result->data) << result->error;
}

TEST(MeshImport, NodeTransformsAndCentring) {
    GltfScene scene;
    // The last argument moves the node by 10 in x, so the triangle spans 10 to 11. Its centre is
    // 10.5, and the first vertex lands at 10 - 10.5 = -0.5.
    scene.addMesh(triangles(1), {}, -1, {}, {10, 0, 0});
    const DmeshData& moved = ok(extract(scene.glb(), MeshFormat::Gltf));
    EXPECT_NEAR(moved.vertices[0].x, -0.5, 1e-6);  // centre of (10..11) moved to 0
    GltfScene centred;
    centred.addMesh({-1, -1, 0, 1, -1, 0, 0, 1, 0});
    const DmeshData& same = ok(extract(centred.glb(), MeshFormat::Gltf));
    // The bounds already have their centre at 0 on each axis, so nothing may move and an exact
    // comparison is right.
    EXPECT_EQ(same.vertices[0], (Vec3{-1, -1, 0}));
}

TEST(MeshImport, UnitsAndUpAxis) {
    struct Case {
        Vec3 in;
        MeshImportOptions options;
        Vec3 out;
    };
    // Results are in centimetres with y up. For z up, (x, y, z) becomes (x, z, -y): (1, 2, 3) in
    // mm gives (0.1, 0.3, -0.2). Default options act like mm with y up, and an unknown unit leaves
    // the numbers as they are.
    const std::vector<Case> cases{{{1, 2, 3}, {"mm", "z"}, {0.1, 0.3, -0.2}},
                                  {{1, 0, 0}, {"inch", "y"}, {2.54, 0, 0}},
                                  {{1, 0, 0}, {"m", "y"}, {100, 0, 0}},
                                  {{1, 2, 3}, {}, {0.1, 0.2, 0.3}},
                                  {{1, 0, 0}, {"furlong", "y"}, {1, 0, 0}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.options.unit + " " + c.options.upAxis);
        DmeshData d;
        // A single vertex also shows that this step does not centre, since centring would put it
        // at 0.
        d.vertices = {c.in};
        const Vec3 v = applyMeshUnits(d, c.options).vertices[0];
        EXPECT_NEAR(v.x, c.out.x, 1e-12);
        EXPECT_NEAR(v.y, c.out.y, 1e-12);
        EXPECT_NEAR(v.z, c.out.z, 1e-12);
    }
    // Without vertices the size is zero, not what is left of unset minimum and maximum values.
    EXPECT_EQ(dmeshBoundsSize(DmeshData{}), (Vec3{0, 0, 0}));
}

// Triangle counts of another reader of the same files, where it is installed.
std::optional<int> assimpFaces(const std::filesystem::path& file) {
    const std::string command = "assimp info '" + file.string() + "' 2>/dev/null";
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) {
        return std::nullopt;
    }
    std::optional<int> faces;
    char line[512];
    // If several lines match, the last one wins. If none does, the result stays empty.
    while (std::fgets(line, sizeof line, pipe)) {
        int n = 0;
        // The pattern has to match from the start of the line, and the result 1 means that the
        // number after it was read too.
        if (std::sscanf(line, "Faces: %d", &n) == 1) {
            faces = n;
        }
    }
    pclose(pipe);
    return faces;
}

TEST(MeshImport, AnotherReaderCountsTheSameTriangles) {
    // A missing tool skips the test, because that says nothing about the importer.
    if (std::system("command -v assimp >/dev/null 2>&1") != 0) {
        GTEST_SKIP() << "assimp (assimp-utils) is not installed";
    }
    GltfScene scene;
    // Nine indices give three triangles and the second mesh adds two, so both readers should count
    // five.
    scene.addMesh(triangles(3), {0, 1, 2, 3, 4, 5, 6, 7, 8});
    scene.addMesh(triangles(2, 4));
    test::TempDir dir;
    const std::vector<std::pair<std::string, MeshBytes>> files{{"scene.glb", scene.glb()},
                                                               {"scene.gltf", scene.text()}};
    for (const auto& [name, bytes] : files) {
        SCOPED_TRACE(name);
        // The other reader takes a path, so the same bytes that extract gets are written to the
        // temporary folder first.
        test::writeFile(dir.path() / name, std::string(bytes.begin(), bytes.end()));
        const DmeshData& d = ok(extract(bytes, MeshFormat::Gltf));
        // An empty count never equals a number, so output without a face line fails here and does
        // not pass unnoticed.
        EXPECT_EQ(assimpFaces(dir.path() / name), static_cast<int>(d.faces.size()));
    }
}

}  // namespace
}  // namespace tevro
