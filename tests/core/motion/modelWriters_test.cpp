// The five model writers on small scenes built here, read back by our own
// parsing and by independent readers (assimp, the Khronos glTF validator,
// unzip): sizes, counts, byte order, the export root's scale, turn and
// centring, and files that never hold a NaN.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <array>
#include <bit>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <limits>
#include <regex>

#include "core/geometry/boxGeometry.h"
#include "core/geometry/roundGeometry.h"
#include "core/geometry/solidChecks.h"
#include "core/model/modelFromPlain.h"
#include "core/records/recordFactories.h"
#include "core/motion/exportMaterials.h"
#include "core/motion/modelExport.h"
#include "core/motion/modelWriters.h"
#include "support/core/testPaths.h"

namespace tevro {
namespace {

using Json = nlohmann::json;

SceneObject boxObject(const Vec3& size, const Vec3& position, const std::string& id,
                      ColorRgb colour = {0.8, 0.6, 0.4}) {
    SceneObject object;
    object.geometry = boxGeometry(size);
    // Without groups the whole box is drawn with its single material. A test that needs several
    // materials has to build the geometry again to get the groups back.
    object.geometry.edit().groups.clear();
    SceneMaterial material;
    material.color = colour;
    object.materials = {material};
    object.position = position;
    object.tags.objectId = id;
    return object;
}

// The scene's 1 x 0.5 x 0.2 m box standing on the floor (scene z 0..0.2).
SceneObject floorBox() {
    return boxObject({1, 0.5, 0.2}, {0, 0.25, 0.1}, "box");
}

// Gathers loose objects into an export scene: the root comes first, with its scale and turn from
// the options, then a copy of each object under an identity transform, and centring comes last.
// keepMaterials and split are passed on to the copy, and the resolver is moved into it.
CollectedExport collect(const std::vector<SceneObject>& objects, const ModelExportOptions& options,
                        bool keepMaterials = false, bool split = false,
                        ExportTextureResolver textures = {}) {
    CollectedExport out;
    out.scene = makeExportRoot(options);
    ExportCopyOptions copy{keepMaterials, split, std::move(textures)};
    for (const SceneObject& object : objects) {
        // Counts the object even if copyExportNode returns nothing for it.
        ++out.meshCount;
        if (auto node = copyExportNode(object, Affine3{}, copy)) {
            out.scene.nodes.push_back(std::move(*node));
        }
    }
    // Taken from the copied nodes, so triangles dropped while copying are not counted.
    out.triangleCount = int(out.scene.triangleTotal());
    if (options.centerOnOrigin) {
        // Has to wait until all nodes are in, because the centre depends on the whole scene.
        centreExportScene(out.scene);
    }
    return out;
}

// Puts the bits together byte by byte, so the result does not depend on the byte order of the
// machine that runs the test. The cast through uint8_t keeps a byte above 127 from being
// sign-extended and setting the higher bits.
float leFloat(const std::string& data, std::size_t at) {
    std::uint32_t bits = 0;
    for (int i = 0; i < 4; ++i) {
        bits |= std::uint32_t(std::uint8_t(data[at + i])) << (8 * i);
    }
    return std::bit_cast<float>(bits);
}

float beFloat(const std::string& data, std::size_t at) {
    std::uint32_t bits = 0;
    for (int i = 0; i < 4; ++i) {
        // The first byte ends up highest, because each round moves the earlier ones up by eight
        // bits.
        bits = (bits << 8) | std::uint8_t(data[at + i]);
    }
    return std::bit_cast<float>(bits);
}

std::uint32_t le32(const std::string& data, std::size_t at) {
    return std::bit_cast<std::uint32_t>(leFloat(data, at));
}

// Starts inside out, so the first point added sets all six limits; a box that got no point keeps
// limits of 1e300.
struct Box3 {
    std::array<double, 3> min{1e300, 1e300, 1e300}, max{-1e300, -1e300, -1e300};
    void add(const std::array<double, 3>& p) {
        for (int i = 0; i < 3; ++i) {
            min[i] = std::min(min[i], p[i]);
            max[i] = std::max(max[i], p[i]);
        }
    }
};

// A binary STL has an 80-byte header, the triangle count at 80 and the triangles from 84 on, 50
// bytes each: a normal, three corners of 12 bytes and a 2-byte attribute.
Box3 binaryStlBox(const std::string& stl) {
    Box3 box;
    const std::uint32_t count = le32(stl, 80);
    for (std::uint32_t t = 0; t < count; ++t) {
        // Starts at 1 to step over the normal, which must not widen the box.
        for (int v = 1; v < 4; ++v) {
            const std::size_t at = 84 + t * 50 + std::size_t(v) * 12;
            box.add({leFloat(stl, at), leFloat(stl, at + 4), leFloat(stl, at + 8)});
        }
    }
    return box;
}

// Returns the command's output and error text but no exit status; the callers judge by what was
// printed.
std::string run(const std::string& command) {
    std::string out;
    if (FILE* pipe = popen((command + " 2>&1").c_str(), "r")) {
        char buffer[4096];
        while (std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe)) {
            out.append(buffer, n);
        }
        pclose(pipe);
    }
    return out;
}

// The triangle count assimp reads from a file.
int assimpFaces(const std::filesystem::path& file) {
    const std::string info = run("assimp info '" + file.string() + "'");
    std::smatch match;
    // If no count is found the whole output goes into the failure message, and -1 cannot equal a
    // real triangle count.
    if (!std::regex_search(info, match, std::regex(R"(Faces:\s+(\d+))"))) {
        ADD_FAILURE() << info;
        return -1;
    }
    return std::stoi(match[1]);
}

int validatorErrors(const std::filesystem::path& file) {
    const auto root = test::sourceRoot();
    // The validator is an npm module in third_party, next to the source root. The script gets the
    // module's path first and then the file to check.
    const auto module = root.parent_path() / "third_party/npm/node_modules/gltf-validator";
    const std::string out = run("node '" + (root / "core/motion/validateGltf.js").string() + "' '" +
                                module.string() + "' '" + file.string() + "'");
    std::smatch match;
    if (!std::regex_search(out, match, std::regex(R"(errors (\d+))"))) {
        ADD_FAILURE() << out;
        return -1;
    }
    // Adds the validator's full report to the failure, since the caller's comparison shows just
    // the number.
    if (match[1] != "0") {
        ADD_FAILURE() << out;
    }
    return std::stoi(match[1]);
}

TEST(StlWriter, TheFloorBoxAtMillimetresWithZUpSpansTheTurnedAxes) {
    ModelExportOptions options;
    options.scale = 1000;
    const std::string stl = writeStl(collect({floorBox()}, options).scene, true);
    // A box has 6 sides of 2 triangles each, 12 in all, after the 84 bytes in front.
    ASSERT_EQ(stl.size(), 84u + 50u * 12);
    EXPECT_EQ(le32(stl, 80), 12u);
    const Box3 box = binaryStlBox(stl);
    // Turning to Z up sends (x, y, z) to (x, -z, y). The scene's z of 0..0.2 m becomes y of
    // -200..0 mm, and its height of 0..0.5 m becomes z of 0..500. As the box is not centred in z,
    // a turn the wrong way would show in the sign.
    EXPECT_NEAR(box.min[0], -500, 1e-3);
    EXPECT_NEAR(box.max[0], 500, 1e-3);
    EXPECT_NEAR(box.min[1], -200, 1e-3);
    EXPECT_NEAR(box.max[1], 0, 1e-3);
    EXPECT_NEAR(box.min[2], 0, 1e-3);
    EXPECT_NEAR(box.max[2], 500, 1e-3);

    options.centerOnOrigin = true;
    const Box3 centred = binaryStlBox(writeStl(collect({floorBox()}, options).scene, true));
    // Half of the turned size of 1000 x 200 x 500 mm.
    const std::array<double, 3> half{500, 100, 250};
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(centred.min[i], -half[i], 1e-3) << i;
        EXPECT_NEAR(centred.max[i], half[i], 1e-3) << i;
    }
}

// The triangles of a binary STL, corner by corner.
MeshData stlTriangles(const std::string& stl) {
    MeshData mesh;
    const std::uint32_t count = le32(stl, 80);
    for (std::uint32_t t = 0; t < count; ++t) {
        for (int k = 0; k < 9; ++k) {
            // The 12 skips the normal. The corners are stored without indices, nine numbers per
            // triangle, so a shared corner appears several times.
            mesh.positions.push_back(leFloat(stl, 84 + t * 50 + 12 + k * 4));
        }
    }
    return mesh;
}

// Makes a part record with set applied last, so that it can override the defaults and the values
// given here.
ObjectRecord solidPart(ObjectType type, Vec3 size, const std::function<void(ObjectRecord&)>& set = {}) {
    ObjectRecord r = newObjectRecord(type);
    r.id = "part";
    r.size = size;
    // Away from the origin, so the checks also cover a part that has been moved.
    r.position = {0.1, 0.2, 0.3};
    if (set) {
        set(r);
    }
    return r;
}

std::function<void(ObjectRecord&)> tubeWall(double wall) {
    // Captured by value, because the setter runs after tubeWall has returned.
    return [wall](ObjectRecord& r) { r.as<TubeRecord>().thickness = wall; };
}

std::function<void(ObjectRecord&)> profileShape(const char* shape, double wall) {
    // The shape is kept as a pointer, so callers must pass text that outlives the setter; string
    // literals do.
    return [shape, wall](ObjectRecord& r) {
        r.as<SteelProfileRecord>().shape = shape;
        r.as<SteelProfileRecord>().thickness = wall;
    };
}

// The view draws a tube's bore from behind; its STL must still be a closed
// solid wound outward, holding the wall and not the bore.
TEST(StlWriter, EverySolidPartIsAClosedOutwardSolidOfItsOwnVolume) {
    using test::ngonPrismVolume;
    const struct {
        const char* name;
        ObjectRecord record;
        double volume;  // m3
    } cases[] = {
        {"lumber", solidPart(ObjectType::Lumber, {0.089, 0.038, 0.5}), 0.089 * 0.038 * 0.5},
        {"board", solidPart(ObjectType::Board, {0.3, 0.012, 0.6}), 0.3 * 0.012 * 0.6},
        // 32 segments for a radius of 0.03.
        {"cylinder", solidPart(ObjectType::Cylinder, {0.06, 0.06, 0.3}),
         ngonPrismVolume(0.03, 0.3, 32)},
        // A disc lying flat: radius 0.15 has 72 segments.
        {"round board disc",
         solidPart(ObjectType::RoundBoard, {0.3, 0.3, 0.018},
                   [](ObjectRecord& r) { r.quaternion = LYING_QUATERNION; }),
         ngonPrismVolume(0.15, 0.018, 72)},
        // The wall of a 32-gon ring: R 24.3 mm, r 22.5 mm, 1 m long, about 0.26 L
        // (the bore would add 1.59 L).
        {"hollow tube", solidPart(ObjectType::Tube, {0.0486, 0.0486, 1}, tubeWall(0.0018)),
         ngonPrismVolume(0.0243, 1, 32) - ngonPrismVolume(0.0225, 1, 32)},
        {"solid tube", solidPart(ObjectType::Tube, {0.0486, 0.0486, 1}, tubeWall(0)),
         ngonPrismVolume(0.0243, 1, 32)},
        // Sections by hand: L a (W + H - a) = 3 (60 - 3) = 171 mm2; square tube
        // 30^2 - 24^2 = 324 mm2; channel 30 x 30 - 24 x 27 = 252 mm2.
        {"steel L-angle", solidPart(ObjectType::SteelProfile, {0.03, 0.03, 1}, profileShape("lAngle", 0.003)),
         171e-6},
        {"steel square tube",
         solidPart(ObjectType::SteelProfile, {0.03, 0.03, 1}, profileShape("squareTube", 0.003)),
         324e-6},
        {"steel channel",
         solidPart(ObjectType::SteelProfile, {0.03, 0.03, 1}, profileShape("channel", 0.003)),
         252e-6},
    };
    for (const auto& c : cases) {
        const auto model = modelFromPlain(c.record);
        ASSERT_TRUE(model) << c.name;
        // The default options leave the scale at 1, so the volumes below come out in cubic metres,
        // and the turn to Z up does not change them.
        ModelExportOptions options;
        const std::string stl = writeStl(collect({model->createMesh()}, options).scene, true);
        const MeshData triangles = stlTriangles(stl);
        EXPECT_EQ(test::watertightProblem(triangles), "") << c.name;
        // A solid wound inward has a negative signed volume and fails here even if it is closed.
        // The tolerance is one part in 10000 of the volume, as the file stores 32-bit floats.
        EXPECT_NEAR(test::signedVolume(triangles), c.volume, c.volume * 1e-4) << c.name;
    }
}

TEST(StlWriter, YUpKeepsTheSceneAxes) {
    ModelExportOptions options;
    // With Y up nothing is turned: the height of 0.5 stays in y and the depth of 0.2 in z.
    options.upAxis = ExportUpAxis::Y;
    const Box3 box = binaryStlBox(writeStl(collect({floorBox()}, options).scene, true));
    EXPECT_NEAR(box.min[1], 0, 1e-6);
    EXPECT_NEAR(box.max[1], 0.5, 1e-6);
    EXPECT_NEAR(box.max[2], 0.2, 1e-6);
}

TEST(ModelWriters, ACornerThatIsNotANumberLeavesItsTriangleOutOfEveryFile) {
    SceneObject broken = floorBox();
    const std::uint32_t corner = broken.geometry->indices[0];
    // Spoils the y of one corner. edit() gives write access to the geometry, which is otherwise
    // read through the arrow.
    broken.geometry.edit().positions[corner * 3 + 1] = std::numeric_limits<float>::quiet_NaN();
    // Counts the index entries that name the spoiled corner. A triangle of the box names a corner
    // at most once, so this is also the number of triangles that must disappear from the 12.
    std::size_t usingCorner = 0;
    for (std::uint32_t index : broken.geometry->indices) {
        usingCorner += index == corner;
    }
    const CollectedExport collected = collect({broken}, {});
    const int expected = 12 - int(usingCorner);
    EXPECT_EQ(collected.triangleCount, expected);
    const std::string stl = writeStl(collected.scene, true);
    EXPECT_EQ(stl.size(), 84u + 50u * std::size_t(expected));
    // The text formats could print a bad number as a word, so these are searched; the binary file
    // is checked by its length and its box.
    for (const std::string& text : {writeStl(collected.scene, false), writeObj(collected.scene),
                                    writePly(collected.scene, false)}) {
        EXPECT_EQ(text.find("nan"), std::string::npos);
        EXPECT_EQ(text.find("inf"), std::string::npos);
    }
    const Box3 box = binaryStlBox(stl);
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(std::isfinite(box.min[i]) && std::isfinite(box.max[i]));
    }
}

TEST(PlyWriter, BinaryIsBigEndianAndEmptyWithoutTriangles) {
    ModelExportOptions options;
    options.upAxis = ExportUpAxis::Y;
    const std::string ply = writePly(collect({floorBox()}, options).scene, true);
    ASSERT_NE(ply.find("format binary_big_endian 1.0\n"), std::string::npos);
    // 11 is the length of "end_header" and its line feed, so body is the first byte of the vertex
    // data.
    const std::size_t body = ply.find("end_header\n") + 11;
    // The first vertex of the box's +x face: x = 0.5.
    EXPECT_FLOAT_EQ(beFloat(ply, body), 0.5f);
    // A scene without triangles gives an empty string, not a header with zero counts.
    EXPECT_TRUE(writePly(ExportScene{}, true).empty());
}

TEST(ModelWriters, AssimpReadsEveryFlatKindWithTheTrianglesWritten) {
    test::TempDir dir;
    // Two boxes of 12 triangles each make the 24 expected from every file.
    const CollectedExport collected = collect({floorBox(), boxObject({0.3, 0.3, 0.3}, {1, 0.15, 0}, "b")}, {});
    const struct {
        const char* name;
        std::string data;
    } files[] = {
        {"binary.stl", writeStl(collected.scene, true)},
        {"ascii.stl", writeStl(collected.scene, false)},
        {"model.obj", writeObj(collected.scene)},
        {"binary.ply", writePly(collected.scene, true)},
        {"ascii.ply", writePly(collected.scene, false)},
    };
    for (const auto& file : files) {
        test::writeFile(dir.path() / file.name, file.data);
        EXPECT_EQ(assimpFaces(dir.path() / file.name), 24) << file.name;
    }
}

// Two coloured parts, a textured part and a part with two materials.
std::vector<SceneObject> materialFixture(ExportTextureResolver& textures) {
    // Shared with the resolver below, which keeps the picture alive after this function has
    // returned.
    auto picture = std::make_shared<PixelImage>(4, 4);
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 4; ++x) {
            picture->set(x, y, std::uint8_t(x * 60), std::uint8_t(y * 60), 128);
        }
    }
    // Each call makes a new texture object, but the source id and the picture are the same for the
    // same path. The repeat is taken from the reference, so it can differ between uses of one
    // picture.
    textures = [picture](const TextureRef& ref) {
        auto texture = std::make_shared<ExportTexture>();
        texture->sourceId = ref.path;
        texture->image = picture;
        texture->repeatU = ref.repeatU;
        texture->repeatV = ref.repeatV;
        return ExportTextureRef(texture);
    };
    SceneObject red = boxObject({0.2, 0.2, 0.2}, {0, 0.1, 0}, "red", {1, 0, 0});
    SceneObject blue = boxObject({0.2, 0.2, 0.2}, {0.5, 0.1, 0}, "blue", {0, 0, 1});
    SceneObject wood = boxObject({0.4, 0.02, 0.3}, {1, 0.01, 0}, "wood", {1, 1, 1});
    TextureRef grain;
    grain.path = "textures/wood.png";
    grain.repeatU = grain.repeatV = 2;
    wood.materials.front().map = grain;
    SceneObject two = boxObject({0.2, 0.4, 0.2}, {-0.5, 0.2, 0}, "two");
    // boxObject has cleared the groups, so the geometry is built again to have groups that can
    // point at different materials.
    two.geometry = boxGeometry({0.2, 0.4, 0.2});
    SceneMaterial side = two.materials.front();
    side.color = ColorRgb{0, 1, 0};
    two.materials.push_back(side);
    for (std::size_t g = 0; g < two.geometry->groups.size(); ++g) {
        // The first two groups use the added green material and the others keep the first one.
        two.geometry.edit().groups[g].materialIndex = g < 2 ? 1 : 0;
    }
    // The order matters: another test takes the part with two materials by its index, 3.
    return {red, blue, wood, two};
}

TEST(GltfWriter, GlbAndGltfPassTheValidatorAndKeepTheRootTransform) {
    test::TempDir dir;
    ExportTextureResolver textures;
    const std::vector<SceneObject> objects = materialFixture(textures);
    ModelExportOptions options;
    options.scale = 1000;
    const CollectedExport collected = collect(objects, options, true, false, textures);

    const std::string glb = writeGltf(collected.scene, true);
    ASSERT_EQ(glb.substr(0, 4), "glTF");
    // A GLB starts with 12 bytes: the magic, the version and, at 8, the length of the whole file.
    // The first chunk follows, with its length at 12, its type at 16 and its JSON from 20 on.
    EXPECT_EQ(le32(glb, 8), glb.size());
    const std::uint32_t jsonLength = le32(glb, 12);
    EXPECT_EQ(jsonLength % 4, 0u);
    // What remains after the JSON chunk and the 8-byte header of the binary chunk is the binary
    // data, which must also be a multiple of 4 long.
    EXPECT_EQ((glb.size() - 20 - jsonLength - 8) % 4, 0u);
    const Json json = Json::parse(glb.substr(20, jsonLength));
    const Json& root = json["nodes"][json["scenes"][0]["nodes"][0].get<int>()];
    EXPECT_EQ(root["scale"], Json::array({1000.0, 1000.0, 1000.0}));
    // A quarter turn about x, written x, y, z, w: sin 45 and cos 45 degrees are both 0.7071068.
    const std::array<double, 4> turn{0.7071068, 0, 0, 0.7071068};
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(root["rotation"][i].get<double>(), turn[std::size_t(i)], 1e-7);
    }
    for (const Json& mesh : json["meshes"]) {
        const Json& position = json["accessors"][mesh["primitives"][0]["attributes"]["POSITION"].get<int>()];
        for (int i = 0; i < 3; ++i) {
            // The farthest corner belongs to the wood part, at 1 + 0.2 = 1.2. A scale of 1000
            // applied to the vertices as well as to the root would give 1200 here.
            EXPECT_LE(std::abs(position["max"][i].get<double>()), 1.25);  // metres
        }
    }

    const std::string gltf = writeGltf(collected.scene, false);
    EXPECT_EQ(gltf.substr(0, 4), "{\n  ");
    const Json text = Json::parse(gltf);
    // Buffers and pictures are embedded as data URIs, so the .gltf needs no other file beside it.
    for (const char* list : {"buffers", "images"}) {
        for (const Json& entry : text[list]) {
            EXPECT_EQ(entry["uri"].get<std::string>().rfind("data:", 0), 0u) << list;
        }
    }
    // Of the four objects one has a texture, so one picture is written.
    EXPECT_EQ(text["images"].size(), 1u);
    test::writeFile(dir.path() / "model.glb", glb);
    test::writeFile(dir.path() / "model.gltf", gltf);
    EXPECT_EQ(validatorErrors(dir.path() / "model.glb"), 0);
    EXPECT_EQ(validatorErrors(dir.path() / "model.gltf"), 0);
    EXPECT_EQ(assimpFaces(dir.path() / "model.glb"), collected.triangleCount);
    EXPECT_EQ(assimpFaces(dir.path() / "model.gltf"), collected.triangleCount);
}

// Where each stored entry's data begins, read from the local headers.
struct ZipListing {
    std::vector<std::string> names;
    std::vector<std::size_t> dataOffsets;
    std::vector<std::string> data;
};

// Walks the local headers from the start and takes each entry's data as it lies in the file,
// without unpacking. This works for stored entries whose size is given in the local header.
ZipListing readZip(const std::string& zip) {
    ZipListing out;
    std::size_t at = 0;
    // Stops at the first record that is not a local file header, normally the central directory.
    // The 30 is the fixed part of a local header.
    while (at + 30 <= zip.size() && le32(zip, at) == 0x04034b50) {
        const auto u16 = [&](std::size_t p) { return std::size_t(std::uint8_t(zip[p])) | std::size_t(std::uint8_t(zip[p + 1])) << 8; };
        // At 18 is the size of the data as stored. The name and the extra field have lengths of
        // their own and lie between the header and the data, so padding in the extra field moves
        // the data along.
        const std::size_t size = le32(zip, at + 18), nameLength = u16(at + 26), extra = u16(at + 28);
        out.names.push_back(zip.substr(at + 30, nameLength));
        const std::size_t data = at + 30 + nameLength + extra;
        out.dataOffsets.push_back(data);
        out.data.push_back(zip.substr(data, size));
        at = data + size;
    }
    return out;
}

// A small reader of what we write: prims closed, meshes consistent, bindings defined.
struct UsdaCheck {
    int meshes = 0;
    std::vector<std::vector<double>> points;  // per mesh
    // Empty when nothing is wrong; otherwise it holds the last problem found.
    std::string problem;
};

// Picks up any digits in the text, even those inside a name, so callers pass a bare list or text
// that starts just before the numbers they want.
std::vector<double> numbersIn(const std::string& list) {
    std::vector<double> out;
    static const std::regex number(R"(-?(?:[0-9]+\.?[0-9]*|\.[0-9]+)(?:e[-+]?[0-9]+)?)");
    for (auto it = std::sregex_iterator(list.begin(), list.end(), number); it != std::sregex_iterator(); ++it) {
        out.push_back(std::stod(it->str()));
    }
    return out;
}

UsdaCheck checkUsda(const std::string& usda) {
    UsdaCheck check;
    int depth = 0;
    // Tracks the depth of the braces. It may never drop below 0 and must end at 0, which catches
    // both a surplus and a missing bracket.
    for (char c : usda) {
        depth += c == '{' ? 1 : c == '}' ? -1 : 0;
        if (depth < 0) {
            check.problem = "a prim closes twice";
        }
    }
    if (depth != 0) {
        check.problem = "a prim is not closed";
    }
    std::vector<std::string> defined;
    static const std::regex material(R"re(def Material "([^"]+)")re");
    for (auto it = std::sregex_iterator(usda.begin(), usda.end(), material); it != std::sregex_iterator(); ++it) {
        // Stored as the full path, because that is the form in which a mesh's binding names its
        // material.
        defined.push_back("/Root/Materials/" + (*it)[1].str());
    }
    // Captures the face counts, the indices, the bound material's path and the points, in that
    // order. The lazy [^]*? may cross line ends and stops at the first list of points after the
    // binding, so a mesh is paired with its own points.
    static const std::regex mesh(
        R"re(int\[\] faceVertexCounts = \[([^\]]*)\]\s*int\[\] faceVertexIndices = \[([^\]]*)\]\s*rel material:binding = <([^>]+)>[^]*?point3f\[\] points = \[([^\]]*)\])re");
    for (auto it = std::sregex_iterator(usda.begin(), usda.end(), mesh); it != std::sregex_iterator(); ++it) {
        ++check.meshes;
        const auto counts = numbersIn((*it)[1]), indices = numbersIn((*it)[2]);
        check.points.push_back(numbersIn((*it)[4]));
        double sum = 0;
        for (double c : counts) {
            sum += c;
        }
        // Each face uses as many indices as its count says, so the counts must add up to the
        // number of indices.
        if (sum != double(indices.size())) {
            check.problem = "face counts do not match the indices";
        }
        for (double i : indices) {
            // A point is three numbers, so a list of 24 numbers holds 8 points and the highest
            // valid index is 7.
            if (i >= double(check.points.back().size() / 3)) {
                check.problem = "an index points past the points";
            }
        }
        if (std::find(defined.begin(), defined.end(), (*it)[3].str()) == defined.end()) {
            check.problem = "a bound material is not defined: " + (*it)[3].str();
        }
    }
    return check;
}

CollectedExport usdzCollect(const std::vector<SceneObject>& objects, ModelExportOptions options,
                            const ExportTextureResolver& textures = {}) {
    // Overrides whatever up axis the caller's options had.
    options.upAxis = ExportUpAxis::Y;
    CollectedExport collected = collect(objects, options, true, true, textures);
    // Comes after the collecting, when the parts are already split by material; parts that share a
    // material are joined into one mesh here or while writing.
    flattenForUsdz(collected.scene);
    return collected;
}

TEST(UsdzWriter, APackageOfAlignedStoredEntriesWithTheLayerFirst) {
    test::TempDir dir;
    ExportTextureResolver textures;
    // materialFixture fills textures while the arguments are being evaluated. That works in either
    // order because usdzCollect takes the resolver by reference and reads it in its body. collect
    // takes it by value, so the glTF test fills it in a statement of its own.
    const std::string usdz = writeUsdz(usdzCollect(materialFixture(textures), {}, textures).scene);
    const ZipListing zip = readZip(usdz);
    ASSERT_GE(zip.names.size(), 2u);
    EXPECT_EQ(zip.names.front(), "model.usda");
    for (std::size_t i = 0; i < zip.names.size(); ++i) {
        // The USDZ format wants the layer first and each file's data on a 64-byte boundary, so
        // that a reader can map it in place.
        EXPECT_EQ(zip.dataOffsets[i] % 64, 0u) << zip.names[i];
    }
    // The eight-byte PNG signature has the letters at bytes 1 to 3.
    EXPECT_EQ(zip.data[1].substr(1, 3), "PNG");
    test::writeFile(dir.path() / "model.usdz", usdz);
    EXPECT_NE(run("unzip -t '" + (dir.path() / "model.usdz").string() + "'").find("No errors detected"),
              std::string::npos);
    const std::string listing = run("zipinfo '" + (dir.path() / "model.usdz").string() + "'");
    // Matches the file lines of the listing, which begin with a dash; multiline lets the anchors
    // work on each line.
    static const std::regex entry(R"(^-.*\s(\S+)\s+\S+\s+\S+\s+\S+$)", std::regex::multiline);
    int stored = 0;
    for (auto it = std::sregex_iterator(listing.begin(), listing.end(), entry); it != std::sregex_iterator(); ++it) {
        EXPECT_NE(it->str().find(" stor "), std::string::npos) << it->str();
        ++stored;
    }
    // zipinfo reads the central directory while readZip walks the local headers, so this also
    // checks that the two list the same number of entries.
    EXPECT_EQ(stored, int(zip.names.size()));

    const std::string& usda = zip.data.front();
    EXPECT_NE(usda.find("metersPerUnit = 1\n"), std::string::npos);
    EXPECT_NE(usda.find("upAxis = \"Y\""), std::string::npos);
    const UsdaCheck check = checkUsda(usda);
    EXPECT_EQ(check.problem, "");
    // red, blue, wood, and the two-material part split in two.
    EXPECT_EQ(check.meshes, 5);
}

TEST(UsdzWriter, PartsOfOneMaterialMergeAndTwoMaterialsSplit) {
    const SceneObject a = boxObject({0.2, 0.2, 0.2}, {0, 0.1, 0}, "a");
    const SceneObject b = boxObject({0.2, 0.2, 0.2}, {1, 0.1, 0}, "b");
    // Both boxes have the default colour and so the same look, which lets them share one mesh.
    EXPECT_EQ(checkUsda(readZip(writeUsdz(usdzCollect({a, b}, {}).scene)).data[0]).meshes, 1);
    ExportTextureResolver textures;
    const SceneObject two = materialFixture(textures)[3];
    EXPECT_EQ(checkUsda(readZip(writeUsdz(usdzCollect({two}, {}).scene)).data[0]).meshes, 2);
    // The split's first material merges with a plain part of the same look.
    SceneObject same = two;
    // Keeps one material and no groups, so the whole box has the look of the first half of two.
    // Two meshes are expected below; three would mean that the merge missed the split part.
    same.materials = {two.materials[0]};
    same.geometry.edit().groups.clear();
    same.position = {2, 0, 0};
    EXPECT_EQ(checkUsda(readZip(writeUsdz(usdzCollect({two, same}, {}).scene)).data[0]).meshes, 2);
}

TEST(UsdzWriter, AFiftiethCentredIsSmallOnTheOrigin) {
    ModelExportOptions options;
    options.scale = 0.02;
    options.centerOnOrigin = true;
    const ExportScene scene = usdzCollect({floorBox()}, options).scene;
    const std::string usda = readZip(writeUsdz(scene)).data[0];
    // Reads on to the end of the text, but the numbers right after the operator come first, so the
    // first three are the translation. The scale is read in the same way.
    const std::vector<double> root = numbersIn(usda.substr(usda.find("xformOp:translate =")));
    const std::vector<double> scale = numbersIn(usda.substr(usda.find("xformOp:scale =")));
    ASSERT_GE(root.size(), 3u);
    EXPECT_NEAR(scale[0], 0.02, 1e-9);
    // File point = translate + 0.02 * point: the box runs from -0.01 to 0.01 in x.
    const UsdaCheck check = checkUsda(usda);
    ASSERT_EQ(check.meshes, 1);
    Box3 box;
    const auto& p = check.points[0];
    for (std::size_t i = 0; i + 2 < p.size(); i += 3) {
        box.add({root[0] + 0.02 * p[i], root[1] + 0.02 * p[i + 1], root[2] + 0.02 * p[i + 2]});
    }
    // Half of the box at a fiftieth: 1 x 0.02 / 2 = 0.01, 0.5 x 0.02 / 2 = 0.005 and 0.2 x 0.02 /
    // 2 = 0.002.
    const std::array<double, 3> half{0.01, 0.005, 0.002};
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(box.min[i], -half[i], 1e-7);
        EXPECT_NEAR(box.max[i], half[i], 1e-7);
    }
}

TEST(ModelExport, FileBaseNames) {
    // Outer whitespace is trimmed and each forbidden character becomes one underscore, so the five
    // after z give five. Dots stay, and a blank title becomes "untitled".
    const std::pair<const char*, const char*> cases[] = {
        {"  a/b:c  ", "a_b_c"}, {"", "untitled"}, {" \t ", "untitled"},
        {"x\\y*z?\"<>|", "x_y_z_____"}, {"..shelf.", "..shelf."}};
    for (const auto& [title, name] : cases) {
        EXPECT_EQ(exportFileBaseName(title), name) << title;
    }
}

TEST(ModelExport, ScaleTexts) {
    // Whole scales print without decimals, 39.3701 is cut to two, and the scales below 1 get four
    // with their zeros kept, as in 0.0200.
    const std::pair<double, const char*> cases[] = {
        {100.0 / 25, "4"}, {1000 / 25.4 / 100, "0.3937"}, {1000, "1000"}, {1000 / 25.4, "39.37"},
        {0.02, "0.0200"}};
    for (const auto& [scale, text] : cases) {
        EXPECT_EQ(formatExportScale(scale), text) << scale;
    }
}

}  // namespace
}  // namespace tevro
