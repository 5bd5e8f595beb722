// Project files: fixtures read and write back byte for byte; shared meshes and
// pictures are stored once and restored on reading; what the reader refuses
// and what it repairs; the fingerprint.
#include "core/geometry/partPaints.h"
#include "core/geometry/polygonMeshes.h"
#include "core/model/modelFromPlain.h"
#include "core/project/buildProjectJson.h"
#include "core/project/parseProjectJson.h"
#include "core/project/polygonMeshId.h"
#include "core/project/recenterLegacyMerged.h"
#include "core/project/stringifyProject.h"
#include "core/records/readObjectRecord.h"
#include "core/records/recordFactories.h"
#include "support/core/testPaths.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace tevro {
namespace {

// Drives the project writer and reader against each other: content goes out through
// buildProjectJson, comes back through parseProjectJson, and is written again by stringifyProject
// to compare the text. In memory a project holds whole meshes and pictures, while in the file
// equal ones sit once in a table and objects refer to them by id. Further tests give the reader
// damaged text and check whether the file is refused, an entry is left out, or a member falls back
// to a default. The rest cover centring of old merged solids, the change fingerprint and the
// camera record.
std::filesystem::path dataFile(const std::string& name) {
    return std::filesystem::path(TEVRO_TEST_DIR) / "data" / name;
}

// Loads the sample record for one type text. There has to be a JSON file of that name for every
// entry of OBJECT_TYPE_TEXTS, because the result is dereferenced even after a failed check.
ObjectRecord recordFixture(std::string_view type) {
    const auto path = test::sourceRoot() / "core" / "records" / "data" / "records" /
                      (std::string(type) + ".json");
    auto read = readObjectRecord(Json::parse(test::readFile(path)));
    EXPECT_TRUE(read) << read.error;
    return *read.record;
}

// A failed read is recorded and an empty project returned, so callers assert sizes before
// indexing.
ProjectFile readOk(const std::string& text) {
    auto read = parseProjectJson(text);
    EXPECT_TRUE(read) << read.error;
    return read ? *read.project : ProjectFile{};
}

// The counterpart of readOk: it expects a refusal and returns the message. The input is cut to 200
// characters so that a failure stays readable.
std::string readError(const std::string& text) {
    auto read = parseProjectJson(text);
    EXPECT_FALSE(read) << "read although it should be refused: " << text.substr(0, 200);
    return read.error;
}

// One object of every type and every optional part of a document.
ProjectContent everyTypeContent() {
    ProjectContent c;
    // Saved merged solids are centred on their own origin; the merged fixture
    // is an older, off-centre one.
    for (std::string_view type : OBJECT_TYPE_TEXTS) {
        // Records follow the order of OBJECT_TYPE_TEXTS. The slide pose, the door group and the
        // cut layout below take their ids from records 0 and 1, so these references stay valid if
        // the order changes.
        c.records.push_back(recenterLegacyMerged(recordFixture(type)));
    }
    LayerRecord root{0, "椅子", true, false, {79 / 255.0, 128 / 255.0, 1}, false, std::nullopt};
    // The last value is the parent id: this folder lies inside the root folder 0, which itself has
    // no parent.
    LayerRecord legs{1, "脚", false, true, {1, 79 / 255.0, 79 / 255.0}, true, 0};
    c.layers = {root, legs};

    SlideRecord slide;
    slide.id = 1;
    slide.name = "正面";
    slide.camera.position = {0, 1, 4};
    slide.camera.target = {0, 0.4, 0};
    slide.camera.fov = 40;
    slide.camera.presetView = "front";
    slide.camera.isOrthographic = true;
    slide.camera.zoom = 1.5;
    slide.camera.orthoFrustum = OrthoFrustum{-2, 2, 1.5, -1.5};
    slide.camera.drawMode = "faceOnly";
    slide.camera.legacyLayerColorMode = false;
    slide.visibleLayerIds = std::vector<int>{0, 1};
    // Poses are a list of pairs and not a map, so their order is part of the record.
    slide.baseObjectPoses = std::vector<std::pair<std::string, ObjectPose>>{
        {c.records[0].id, ObjectPose{{0.1, 0, 0}, IDENTITY_QUATERNION}}};
    slide.staySec = 3;
    c.slides = {slide};

    MovableGroupRecord root_group;
    root_group.id = std::string(ROOT_GROUP_ID);
    MovableGroupRecord door;
    door.id = "4b8e0c1e-2f57-4a2b-9d7e-0c6f7b1b2a33";
    door.name = "扉";
    door.axisPosition = {0.3, 0, 0.2};
    door.targetObjectIds = {c.records[1].id};
    door.parentGroupId = std::string(ROOT_GROUP_ID);
    // Refers to the slide with id 1 made above. The file stores this member under another name,
    // which a later test checks.
    door.triggerSlideId = 1;
    c.groups = {root_group, door};

    c.cutList.cutWidthMm = 3;
    c.cutList.packingMode = "shelf";
    c.cutList.layouts = {{0, c.records[0].id, 0.05, 0.1, true, false}};
    c.cutList.baseOverrides = std::vector<CutListBaseOverride>{{"lumber|38x89", 0, 1820}};
    c.cutList.cutCountOverride = 12;
    // The paint shelf is raw JSON, not a typed record. Its times are fixed, because a current time
    // would change the fixture on each run.
    c.paintSnapshot = Json::parse(R"({"id":"snapshot","name":"snapshot","isPreset":false,
        "paints":[{"id":"p1","name":"Walnut","color":{"r":0.4,"g":0.25,"b":0.1},"finish":"wood"}],
        "createdAt":"2026-01-02T03:04:05.000Z","updatedAt":"2026-01-02T03:04:05.000Z"})");
    c.annotationTextSize = "large";
    return c;
}

// The target is not set and stays at the origin, as the expected camera text in a later test
// shows.
ProjectCamera orthographicCamera() {
    ProjectCamera camera;
    camera.position = {0, 10, 0};
    camera.isOrthographic = true;
    camera.orthoFace = "top";
    camera.zoom = 2;
    camera.orthoFrustum = OrthoFrustum{-3, 3, 2, -2};
    return camera;
}

const char* THUMBNAIL = "data:image/webp;base64,UklGRhoAAABXRUJQVlA4TA0AAAAvAAAAEAcQERGIiP4HAA==";

// With TEVRO_UPDATE_GOLDENS=1 the fixtures are written anew, and the check fails
// naming the file, so that a run with the variable left set cannot pass.
void expectFixture(const std::string& name, const std::string& written) {
    if (std::getenv("TEVRO_UPDATE_GOLDENS")) {
        test::writeFile(dataFile(name), written);
        // Rewriting counts as a failure on purpose, because comparing a file with the text just
        // written to it would prove nothing.
        ADD_FAILURE() << "fixture rewritten: " << dataFile(name) << " (nothing was compared)";
        return;
    }
    EXPECT_EQ(written, test::readFile(dataFile(name)));
}

TEST(ProjectFixtures, EmptyDesignReadsAndWritesBackByteIdentical) {
    ProjectContent empty;
    LayerRecord root;
    root.name = "無題";
    root.color = {79 / 255.0, 128 / 255.0, 1};
    empty.layers = {root};
    empty.cutList.packingMode = "guillotine";
    // First the writer is compared with the stored file, then that file is read and written again.
    // A change in the format fails the first check, a loss while reading fails one of those below.
    expectFixture("empty.tevro4", buildProjectJson(empty, ProjectCamera{}, "").json);

    const std::string text = test::readFile(dataFile("empty.tevro4"));
    const ProjectFile project = readOk(text);
    EXPECT_TRUE(project.objects.empty());
    // The three lists are present although they are empty; the next line dereferences snaps, so
    // this has to be an assert.
    ASSERT_TRUE(project.layers && project.snaps && project.cutList);
    EXPECT_TRUE(project.snaps->empty());
    EXPECT_FALSE(project.paint);
    EXPECT_FALSE(project.thumbnail);
    // Compares text and not records, so member order and number formatting must survive as well.
    EXPECT_EQ(stringifyProject(project), text);
}

TEST(ProjectFixtures, OneObjectOfEveryTypeReadsAndWritesBackByteIdentical) {
    const ProjectContent content = everyTypeContent();
    expectFixture("everyType.tevro4",
                  buildProjectJson(content, orthographicCamera(), THUMBNAIL).json);

    const std::string text = test::readFile(dataFile("everyType.tevro4"));
    const ProjectFile project = readOk(text);
    // Takes the table path in both directions: meshes and pictures are put back into the objects
    // on reading and gathered into tables again on writing.
    EXPECT_EQ(stringifyProject(project), text);
    // Reading gives back exactly what was saved (the merged fixture is centred).
    EXPECT_EQ(project, buildProjectRecord(content, THUMBNAIL, orthographicCamera()));
}

TEST(ProjectFixtures, FileIsCompactWithMembersInOrder) {
    const std::string text =
        buildProjectJson(everyTypeContent(), orthographicCamera(), THUMBNAIL).json;
    // JSON escapes line breaks inside strings, so a raw one could only come from indented output.
    EXPECT_EQ(text.find('\n'), std::string::npos);
    // This searches the string values too. Test content that contains a colon followed by a blank
    // would fail here although the file is compact.
    EXPECT_EQ(text.find(": "), std::string::npos);
    const Json file = Json::parse(text);
    std::vector<std::string> keys;
    // Walks the members in file order. This needs a Json type that keeps insertion order; with
    // sorted keys the list below could not match.
    for (auto it = file.begin(); it != file.end(); ++it) {
        keys.push_back(it.key());
    }
    EXPECT_EQ(keys, (std::vector<std::string>{"version", "thumbnail", "camera", "objects", "layers",
                                              "movableGroups", "snaps", "cutList", "paint",
                                              "pictureImageTable", "polygonMeshTable",
                                              "annotationTextSize"}));
    // An orthographic camera is written with its face, zoom and frustum, but without a field of
    // view.
    EXPECT_EQ(
        file["camera"].dump(),
        R"({"position":{"x":0,"y":10,"z":0},"target":{"x":0,"y":0,"z":0},"isOrthographic":true,"orthoFace":"top","zoom":2,"orthoFrustum":{"left":-3,"right":3,"top":2,"bottom":-2}})");
    // The record calls this member triggerSlideId, the file triggerSnapId. Writing the record's
    // own name would change the file format.
    EXPECT_EQ(file["movableGroups"][1]["triggerSnapId"], 1);
    EXPECT_FALSE(file["movableGroups"][1].contains("triggerSlideId"));
    // The root group has no parent, and this is written as an explicit null.
    EXPECT_EQ(file["movableGroups"][0]["parentGroupId"], nullptr);
}

TEST(ProjectWriter, LeavesOutWhatIsEmptyOrDefault) {
    ProjectContent c;
    // A shelf without paints counts as empty and is left out as a whole, just as "medium" is left
    // out as the default text size.
    c.paintSnapshot = Json::parse(R"({"id":"snapshot","paints":[]})");
    c.annotationTextSize = "medium";
    ProjectCamera perspective;
    perspective.zoom = 3;  // only orthographic views keep a zoom
    const Json file = Json::parse(buildProjectJson(c, perspective, "").json);
    for (const char* absent : {"thumbnail", "movableGroups", "paint", "pictureImageTable",
                               "polygonMeshTable", "annotationTextSize"}) {
        EXPECT_FALSE(file.contains(absent)) << absent;
    }
    // Just position and target remain; the zoom of 3 set above is dropped for a perspective view.
    EXPECT_EQ(file["camera"].size(), 2u);
    EXPECT_FALSE(file["cutList"].contains("baseOverrides"));
    EXPECT_FALSE(file["cutList"].contains("cutCountOverride"));
    // The slide list is written even when empty, unlike the members checked above.
    EXPECT_EQ(file["snaps"], Json::array());
}

TEST(ProjectTables, TenCopiesOfOnePolygonPartStoreOneMesh) {
    ProjectContent c;
    const ObjectRecord brick = recordFixture("polygon");
    for (int i = 0; i < 10; ++i) {
        // The copies differ in id and position only. Name, size and model name make up the mesh
        // id, so all ten lead to the same table entry.
        ObjectRecord copy = brick;
        copy.id = "brick-" + std::to_string(i);
        copy.position.x = 0.15 * i;
        c.records.push_back(copy);
    }
    const std::string text = buildProjectJson(c, ProjectCamera{}, "").json;
    const Json file = Json::parse(text);
    ASSERT_EQ(file["polygonMeshTable"].size(), 1u);
    const std::string meshId = file["polygonMeshTable"][0]["meshId"];
    EXPECT_EQ(meshId, polygonMeshId(brick.name, brick.size,
                                    brick.as<PolygonRecord>().modelName.value_or("")));
    for (const Json& record : file["objects"]) {
        // The object holds the reference in place of the mesh; with vertices or faces kept inline
        // too, the table would save nothing.
        EXPECT_EQ(record["meshRef"], meshId);
        EXPECT_FALSE(record.contains("vertices"));
        EXPECT_FALSE(record.contains("faces"));
    }
    const ProjectFile project = readOk(text);
    ASSERT_EQ(project.objects.size(), 10u);
    for (const auto& record : project.objects) {
        // The reader puts the mesh back, so code that works on the record need not know about the
        // table.
        EXPECT_EQ(record.as<PolygonRecord>().vertices, brick.as<PolygonRecord>().vertices);
        EXPECT_EQ(record.as<PolygonRecord>().faces, brick.as<PolygonRecord>().faces);
    }
}

// The file of a bug report: one 2,000-face mesh named by 160 parts. Each part
// used to get a copy of the mesh on reading and build it again.
TEST(ProjectTables, OneMeshNamedByManyPartsIsSharedUntilOneChanges) {
    const std::string text = test::readFile(dataFile("one-mesh-named-by-160-parts.tevro4"));
    const ProjectFile project = readOk(text);
    ASSERT_EQ(project.objects.size(), 160u);
    const PolygonRecord& first = project.objects[0].as<PolygonRecord>();
    ASSERT_TRUE(first.vertices && first.faces);
    EXPECT_EQ(first.vertices->size(), 2002u);
    EXPECT_EQ(first.faces->size(), 2000u);
    // The counter keeps running over the life of the process, so only the difference from here on
    // says something about these parts.
    const std::size_t builtBefore = polygonGeometryBuilds();
    std::vector<SceneObject> meshes;
    for (const ObjectRecord& record : project.objects) {
        const auto& polygon = record.as<PolygonRecord>();
        // Compares addresses, not contents: all 160 parts must point to the very same vertex and
        // face lists.
        EXPECT_EQ(&*polygon.vertices, &*first.vertices);
        EXPECT_EQ(&*polygon.faces, &*first.faces);
        meshes.push_back(createMeshFromPlain(record));
    }
    // The first part builds its own; the second keeps what it built for the rest.
    EXPECT_EQ(polygonGeometryBuilds() - builtBefore, 2u);
    // The first part was built separately from the shared mesh, so the contents are compared here
    // and not the identity.
    EXPECT_EQ(meshes.back().geometry->positions, meshes.front().geometry->positions);
    EXPECT_EQ(meshes.back().geometry->triangleCount(), 2000u);
    // From the second part on they hold that one built mesh, and its edge lines.
    for (std::size_t i = 2; i < meshes.size(); ++i) {
        ASSERT_EQ(meshes[i].children.size(), 1u);
        EXPECT_TRUE(meshes[i].geometry.sameMesh(meshes[1].geometry)) << i;
        EXPECT_TRUE(meshes[i].children[0].geometry.sameMesh(meshes[1].children[0].geometry)) << i;
    }

    // Shared or each with a copy of its own, the parts save the same text.
    ProjectFile copies = project;
    for (ObjectRecord& record : copies.objects) {
        auto& polygon = record.as<PolygonRecord>();
        // edit gives write access and first detaches the list from the other holders. Calling it
        // without changing anything thus leaves equal contents at a new address, which the next
        // check relies on.
        polygon.vertices.edit();
        polygon.faces.edit();
    }
    EXPECT_NE(&*copies.objects[0].as<PolygonRecord>().vertices, &*first.vertices);
    EXPECT_EQ(stringifyProject(copies), stringifyProject(project));

    // A part that changes its mesh changes only its own, and builds it anew.
    ProjectFile edited = project;
    // Detaches the list of part 5 before writing to it. Its first y goes from 0 to 0.5, while the
    // original project and part 6 of this copy must still read 0.
    edited.objects[5].as<PolygonRecord>().vertices.edit()[0].y = 0.5;
    EXPECT_EQ(project.objects[5].as<PolygonRecord>().vertices->at(0).y, 0.0);
    EXPECT_EQ(edited.objects[6].as<PolygonRecord>().vertices->at(0).y, 0.0);
    const SceneObject changed = createMeshFromPlain(edited.objects[5]);
    EXPECT_NE(changed.geometry->positions, meshes.front().geometry->positions);
    EXPECT_EQ(createMeshFromPlain(edited.objects[6]).geometry->positions,
              meshes.front().geometry->positions);
    const Json saved = Json::parse(stringifyProject(edited));
    // Parts 0 to 4 put the unchanged mesh into the table first, so the edited one becomes entry 1.
    // Part 6 must refer to entry 0 again.
    ASSERT_EQ(saved["polygonMeshTable"].size(), 2u);
    EXPECT_EQ(saved["polygonMeshTable"][1]["vertices"][0]["y"], 0.5);
    EXPECT_EQ(saved["objects"][5]["meshRef"], saved["polygonMeshTable"][1]["meshId"]);
    EXPECT_EQ(saved["objects"][6]["meshRef"], saved["polygonMeshTable"][0]["meshId"]);
}

// Painted parts draw one material: their mesh is the shared one without its
// material groups, and clearing them must not reach the unpainted parts.
TEST(ProjectTables, PaintedPartsOfOneMeshShareItWithoutGroupsAndLeaveTheOthersTheirs) {
    const ProjectFile project =
        readOk(test::readFile(dataFile("one-mesh-named-by-160-parts.tevro4")));
    // Copies the first eight of the 160 parts, which is enough for several painted and several
    // unpainted ones.
    std::vector<ObjectRecord> parts(project.objects.begin(), project.objects.begin() + 8);
    PolygonRecord& first = parts[0].as<PolygonRecord>();
    std::vector<PolygonFace>& faces = first.faces.edit();
    for (std::size_t i = 0; i < faces.size(); ++i) {
        // Materials alternate 0, 1, 0, 1 from face to face. The two groups expected at the end
        // therefore mean one group per material, not one for each run of equal faces.
        faces[i].materialIndex = int(i % 2);
    }
    // Two materials, one for each index given out above.
    first.materials = SharedValue<std::vector<PolygonMaterial>>(
        std::vector<PolygonMaterial>{PolygonMaterial{}, PolygonMaterial{}});
    for (std::size_t i = 1; i < parts.size(); ++i) {
        PolygonRecord& polygon = parts[i].as<PolygonRecord>();
        // Assigning the shared value makes the parts hold one face list again, after edit had
        // detached that of part 0.
        polygon.faces = first.faces;
        polygon.materials = first.materials;
        // Parts 2, 4 and 6 are painted; part 0 and the odd ones are not.
        if (i % 2 == 0) {
            parts[i].defaultPaintId = "red";
        }
    }
    // The lookup is shared by all mesh building, so the old one is kept here and put back once the
    // meshes exist. Otherwise later tests would see red parts.
    PartPaintLookup previous = setPartPaintLookup(
        [](const ObjectRecord& record, std::optional<int>) -> std::optional<PaintLook> {
            return record.defaultPaintId ? std::optional<PaintLook>(PaintLook{{1, 0, 0}})
                                         : std::nullopt;
        });
    std::vector<SceneObject> meshes;
    for (const ObjectRecord& record : parts) {
        meshes.push_back(createMeshFromPlain(record));
    }
    setPartPaintLookup(std::move(previous));
    for (std::size_t i = 2; i < meshes.size(); ++i) {
        // Part 2 is the model for the painted parts and part 3 for the unpainted ones. Comparing
        // across the two kinds would fail, since only one of them has groups.
        const SceneObject& sameKind = meshes[i % 2 == 0 ? 2 : 3];
        EXPECT_TRUE(meshes[i].geometry.sameMesh(sameKind.geometry)) << i;
        // Painted parts have no groups and one material, unpainted ones two of each. Both kinds
        // still have the same positions.
        EXPECT_EQ(meshes[i].geometry->groups.size(), i % 2 == 0 ? 0u : 2u) << i;
        EXPECT_EQ(meshes[i].materials.size(), i % 2 == 0 ? 1u : 2u) << i;
        EXPECT_EQ(meshes[i].geometry->positions, meshes[0].geometry->positions) << i;
    }
    EXPECT_EQ(meshes[0].geometry->groups.size(), 2u);
}

TEST(ProjectTables, PartWithSameNameAndSizeButOtherShapeKeepsItsShape) {
    ProjectContent c;
    const ObjectRecord brick = recordFixture("polygon");
    ObjectRecord mirrored = brick;
    mirrored.id = "mirrored";
    for (Vec3& v : mirrored.as<PolygonRecord>().vertices.edit()) {
        // Mirrors the shape in x while name and size stay as they were: 0.1 becomes 0.4. The mesh
        // id made from name, size and model name would thus be the same for two different shapes.
        v.x = -v.x + 0.5;
    }
    c.records = {brick, brick, mirrored};
    const std::string text = buildProjectJson(c, ProjectCamera{}, "").json;
    const Json file = Json::parse(text);
    // Two entries for three parts: the equal bricks share one, and the mirrored shape gets another
    // reference instead of taking over the brick's mesh.
    ASSERT_EQ(file["polygonMeshTable"].size(), 2u);
    EXPECT_NE(file["objects"][2]["meshRef"], file["objects"][0]["meshRef"]);
    const ProjectFile project = readOk(text);
    EXPECT_EQ(project.objects[2].as<PolygonRecord>().vertices,
              mirrored.as<PolygonRecord>().vertices);
}

TEST(ProjectTables, EqualPicturesShareOneEntryAndEmptyOnesStayInline) {
    ProjectContent c;
    const ObjectRecord picture = recordFixture("picture");
    ObjectRecord empty = picture;
    empty.id = "empty";
    // An empty picture has nothing worth sharing, so it gets no table entry and is written inline
    // as an empty text.
    empty.as<PictureRecord>().imageBase64 = "";
    c.records = {picture, picture, empty};
    const Json file = Json::parse(buildProjectJson(c, ProjectCamera{}, "").json);
    ASSERT_EQ(file["pictureImageTable"].size(), 1u);
    // Table ids start at 1.
    EXPECT_EQ(file["pictureImageTable"][0]["id"], 1);
    EXPECT_EQ(file["objects"][0]["imageBase64Id"], 1);
    EXPECT_EQ(file["objects"][1]["imageBase64Id"], 1);
    EXPECT_EQ(file["objects"][2]["imageBase64"], "");
    EXPECT_FALSE(file["objects"][2].contains("imageBase64Id"));
}

TEST(PolygonMeshId, SizesInMillimetresWithOneDecimal) {
    // Sizes are held in metres and named in millimetres: 0.0125 becomes 12.5, and 0.05 becomes 50
    // without a trailing ".0". An empty model name drops the last part together with its
    // separator.
    EXPECT_EQ(polygonMeshId("Hinge", {0.05, 0.0125, 0.1}, "hinge/a.dmesh"),
              "Hinge|50 x 12.5 x 100|hinge/a.dmesh");
    EXPECT_EQ(polygonMeshId("Hinge", {0.05, 0.0125, 0.1}, ""), "Hinge|50 x 12.5 x 100");
    EXPECT_EQ(millimetresOneDecimal(0.3), "300");
    // 0.00025 m is 0.25 mm, halfway between 0.2 and 0.3, and goes to 0.3; the negative value goes
    // to -0.3.
    EXPECT_EQ(millimetresOneDecimal(0.00025), "0.3");  // halves round away from zero
    EXPECT_EQ(millimetresOneDecimal(-0.00025), "-0.3");
    EXPECT_EQ(millimetresOneDecimal(0.01234), "12.3");
}

// The message is compared as a beginning, so a case may give only the fixed part and let the
// reader add details.
struct RefusalCase {
    const char* what;
    std::string text;
    std::string message;
};

TEST(ProjectReader, RefusesFilesItCannotReadWithTheUsersMessage) {
    const std::string broken = "ファイルの内容が壊れています";
    // The cases run from text that is no JSON, through a wrong top level or version, to broken
    // mesh data. 300 nested arrays are well-formed JSON but deeper than the reader accepts, and
    // count as not JSON. Version 1.5 is already too new.
    const RefusalCase cases[] = {
        {"not JSON", "{\"version\":1,", std::string(PROJECT_NOT_JSON_MESSAGE)},
        {"an image", "\x89PNG\r\n", std::string(PROJECT_NOT_JSON_MESSAGE)},
        {"too deep", std::string(300, '[') + std::string(300, ']'),
         std::string(PROJECT_NOT_JSON_MESSAGE)},
        {"null", "null", std::string(PROJECT_NOT_OBJECT_MESSAGE)},
        {"no version", R"({"objects":[]})", std::string(PROJECT_NO_VERSION_MESSAGE)},
        {"version text", R"({"version":"1","objects":[]})",
         std::string(PROJECT_NO_VERSION_MESSAGE)},
        {"newer version", R"({"version":2,"objects":[]})",
         "未対応のバージョンです (v2)。アプリを更新してください。"},
        {"newer fraction", R"({"version":1.5,"objects":[]})",
         "未対応のバージョンです (v1.5)。アプリを更新してください。"},
        {"no objects", R"({"version":1})", std::string(PROJECT_NO_OBJECTS_MESSAGE)},
        {"objects object", R"({"version":1,"objects":{}})",
         std::string(PROJECT_NO_OBJECTS_MESSAGE)},
        {"missing mesh",
         R"({"version":1,"objects":[{"id":"p","type":"polygon","meshRef":"Brick|1 x 2 x 3"}]})",
         "polygon mesh \"Brick|1 x 2 x 3\" が polygonMeshTable "
         "に存在しません。古い形式または壊れたファイルの可能性があります。"},
        {"mesh entry",
         R"({"version":1,"objects":[],"polygonMeshTable":[{"meshId":"m","vertices":[{"x":"1"}],"faces":[]}]})",
         broken},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string error = readError(c.text);
        EXPECT_TRUE(error.starts_with(c.message)) << error;
    }
}

// The three counts say how many objects, folders and slides must survive once the bad entry is
// gone.
struct LeftOutCase {
    const char* what;
    std::string text;
    std::string entry;  // how the left-out entry is named
    std::size_t objects, layers, slides;
};

// One folder, slide or object entry that does not read costs that entry, not
// the whole design; each is named with its reason.
TEST(ProjectReader, EntriesThatDoNotReadAreLeftOutAndNamed) {
    const std::string board = R"({"id":"ok","type":"board"})";
    // Each case has exactly one bad entry, mostly beside a good one. The index in the expected
    // name is the position in the file, counted from 0, so the good board does not shift it.
    const LeftOutCase cases[] = {
        {"object field",
         R"({"version":1,"objects":[)" + board + R"(,{"id":"b","type":"board","size":{"x":"wide"}}]})",
         "objects[1]: ", 1, 0, 0},
        {"object not an object", R"({"version":1,"objects":[3,)" + board + "]}", "objects[0]: ",
         1, 0, 0},
        {"layer field",
         R"({"version":1,"objects":[],"layers":[{"id":0,"name":"r"},{"id":1,"visible":"yes","parentId":0}]})",
         "layers[1]: ", 0, 1, 0},
        {"layer without id", R"({"version":1,"objects":[],"layers":[{"name":"x"}]})",
         "layers[0]: ", 0, 0, 0},
        {"slide camera",
         R"({"version":1,"objects":[],"snaps":[{"id":1,"camera":{"position":[1,2,3]}},{"id":2,"name":"s"}]})",
         "snaps[0]: ", 0, 0, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto read = parseProjectJson(c.text);
        ASSERT_TRUE(read) << read.error;
        ASSERT_EQ(read.leftOut.size(), 1u);
        EXPECT_TRUE(read.leftOut[0].starts_with(c.entry)) << read.leftOut[0];
        // The text has to go on after the entry's name, so that the user learns the reason too.
        EXPECT_GT(read.leftOut[0].size(), c.entry.size()) << "the reason is missing";
        EXPECT_EQ(read.project->objects.size(), c.objects);
        // A missing list counts as empty here, because some of the cases have no folders or slides
        // at all.
        EXPECT_EQ(read.project->layers.value_or(std::vector<LayerRecord>{}).size(), c.layers);
        EXPECT_EQ(read.project->snaps.value_or(std::vector<SlideRecord>{}).size(), c.slides);
    }
}

TEST(ProjectReader, AFileThatReadsWholeLeavesNothingOut) {
    auto read = parseProjectJson(R"({"version":1,"objects":[{"id":"a","type":"board"}]})");
    ASSERT_TRUE(read);
    EXPECT_TRUE(read.leftOut.empty());
}

// An array passes the object test and is refused by the version check.
TEST(ProjectReader, TopLevelArrayIsRefusedByTheVersionCheck) {
    // The last text holds a valid project inside an array. The reader does not look into it and
    // refuses it like the others.
    for (const char* text : {"[1]", "[]", R"([{"version":1,"objects":[]}])"}) {
        SCOPED_TRACE(text);
        EXPECT_EQ(readError(text), PROJECT_NO_VERSION_MESSAGE);
    }
}

// Records are not validated on read: such a face is skipped when the mesh is
// built, and its indices are saved as they came.
TEST(ProjectReader, FaceIndexThatFitsNoVertexKeepsTheFileAndIsSavedAsRead) {
    const std::string faces =
        R"([{"indices":[0,1,4294967296]},{"indices":[0,1,3]},{"indices":[2,1,0]}])";
    const std::string vertices = R"([{"x":0,"y":0,"z":0},{"x":1,"y":0,"z":0},{"x":0,"y":1,"z":0}])";
    const std::string inTable = R"({"version":1,"objects":[{"id":"p","type":"polygon","meshRef":"m"}],)"
                                R"("polygonMeshTable":[{"meshId":"m","vertices":)" +
                                vertices + R"(,"faces":)" + faces + "}]}";
    const std::string inline_ = R"({"version":1,"objects":[{"id":"p","type":"polygon","vertices":)" +
                                vertices + R"(,"faces":)" + faces + "}]}";
    // Mesh data has two ways in, through the table and inline in the object, and both have to
    // behave alike.
    for (const std::string& text : {inTable, inline_}) {
        const ProjectFile project = readOk(text);
        ASSERT_EQ(project.objects.size(), 1u);
        const auto& polygon = project.objects[0].as<PolygonRecord>();
        ASSERT_TRUE(polygon.faces);
        ASSERT_EQ(polygon.faces->size(), 3u);
        // Indices are held as floating point numbers, as the ".0" shows, and so the huge value
        // stays exact.
        EXPECT_EQ(Json(polygon.faces->at(0).indices).dump(), "[0.0,1.0,4294967296.0]");
        // On saving, the same text as in the input comes out, without the ".0" and with the
        // unusable indices unchanged.
        EXPECT_NE(stringifyProject(project).find(R"("faces":)" + faces), std::string::npos)
            << stringifyProject(project);
    }
}

// A material index that is no usable whole number is a bad optional member:
// the file opens, the index is left out and the face takes material 0.
TEST(ProjectReader, FractionalOrHugeMaterialIndexIsLeftOutAndTheFileOpens) {
    const std::string vertices = R"([{"x":0,"y":0,"z":0},{"x":1,"y":0,"z":0},{"x":0,"y":1,"z":0}])";
    // Fractions, numbers beyond the int range and texts give no index. Whole numbers are taken as
    // they are, even -1 and numbers for which the part has no material.
    const struct {
        const char* index;
        std::optional<int> read;
    } cases[] = {{"1.5", std::nullopt},       {"4294967296", std::nullopt},
                 {"-1e300", std::nullopt},    {"\"two\"", std::nullopt},
                 {"2", 2},                    {"7", 7},
                 {"-1", -1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.index);
        const std::string faces =
            std::string(R"([{"indices":[0,1,2],"materialIndex":)") + c.index + "}]";
        const std::string inTable =
            R"({"version":1,"objects":[{"id":"p","type":"polygon","meshRef":"m"}],)"
            R"("polygonMeshTable":[{"meshId":"m","vertices":)" +
            vertices + R"(,"faces":)" + faces + "}]}";
        const std::string inline_ =
            R"({"version":1,"objects":[{"id":"p","type":"polygon","vertices":)" + vertices +
            R"(,"faces":)" + faces + "}]}";
        for (const std::string& text : {inTable, inline_}) {
            const ProjectFile project = readOk(text);
            ASSERT_EQ(project.objects.size(), 1u);
            const auto& polygon = project.objects[0].as<PolygonRecord>();
            // The face itself stays; a bad material index costs neither the face nor the part.
            ASSERT_TRUE(polygon.faces);
            ASSERT_EQ(polygon.faces->size(), 1u);
            EXPECT_EQ(polygon.faces->at(0).materialIndex, c.read);
        }
    }
}

// A slide's camera keeps the member order of its file, whatever order the
// writer would choose; members the file lacked follow.
TEST(ProjectReader, SlideCameraMembersAreWrittenBackInReadOrder) {
    const std::string camera =
        R"({"isOrthographic":false,"target":{"x":0,"y":0,"z":0},"legacyDrawMode":"1",)"
        R"("fov":40,"position":{"x":1,"y":2,"z":3}})";
    const ProjectFile project =
        readOk(R"({"version":1,"objects":[],"snaps":[{"id":1,"name":"a","camera":)" + camera +
               "}]}");
    // Looks for the camera text as one piece, so a changed order, a changed number or an added
    // member would all fail.
    EXPECT_NE(stringifyProject(project).find(R"("camera":)" + camera), std::string::npos)
        << stringifyProject(project);

    const ProjectFile partial = readOk(
        R"({"version":1,"objects":[],"snaps":[{"id":1,"name":"a","camera":{"target":{"x":0,"y":0,"z":0}}}]})");
    // The target was in the file and comes first. Position, field of view 50 and the flag follow
    // with their default values.
    EXPECT_NE(stringifyProject(partial).find(
                  R"("camera":{"target":{"x":0,"y":0,"z":0},"position":{"x":0,"y":0,"z":0},"fov":50,"isOrthographic":false})"),
              std::string::npos)
        << stringifyProject(partial);
}

TEST(ProjectReader, BrokenRecordMessageSaysWhere) {
    const auto read = parseProjectJson(
        R"({"version":1,"objects":[{"id":"a"},{"id":"b","type":"board","size":{"x":"wide"}}]})");
    ASSERT_TRUE(read) << read.error;
    // The first object has no type and is dropped without being reported. The one entry is the
    // second object, still counted as index 1 of the file.
    ASSERT_EQ(read.leftOut.size(), 1u);
    const std::string& entry = read.leftOut[0];
    EXPECT_NE(entry.find("objects[1]"), std::string::npos) << entry;
    // The message gives the path down to the member, not just the object it belongs to.
    EXPECT_NE(entry.find("size.x"), std::string::npos) << entry;
}

TEST(ProjectReader, AcceptsOlderVersionsAndDefaultsTheCamera) {
    // Versions up to 1 are accepted, including fractions such as 0.5.
    for (const char* version : {"0", "1", "0.5"}) {
        const ProjectFile project =
            readOk(std::string(R"({"version":)") + version + R"(,"objects":[]})");
        EXPECT_EQ(project.camera.position, (Vec3{3, 2.5, 3}));
        EXPECT_EQ(project.camera.target, (Vec3{0, 0, 0}));
        // A list missing from the file stays unset and is not turned into an empty one, so a
        // caller can tell the two apart.
        EXPECT_FALSE(project.layers);
        EXPECT_FALSE(project.cutList);
    }
}

// The camera is only the view: an unreadable one opens the design from the home view.
TEST(ProjectReader, AnUnreadableCameraTakesTheHomeView) {
    const ProjectFile project = readOk(
        R"({"version":1,"objects":[],"camera":{"position":{"x":1,"y":2,"z":3},"target":{"x":"0"}}})");
    // The position in the file was readable, but one bad number in the target replaces the whole
    // camera. A half-read view could look in a direction nobody chose.
    EXPECT_EQ(project.camera.position, (Vec3{3, 2.5, 3}));
    EXPECT_EQ(project.camera.target, (Vec3{0, 0, 0}));
}

TEST(ProjectReader, RestoresInlineAndMissingPictureData) {
    const ProjectFile project = readOk(R"({"version":1,"objects":[
        {"id":"a","type":"picture","imageBase64Id":1},
        {"id":"b","type":"picture","imageBase64Id":7,"imageBase64":"inline"},
        {"id":"c","type":"picture","imageBase64Id":7}],
        "pictureImageTable":[{"id":1,"imageBase64":"first"},{"id":1,"imageBase64":"later"},{"id":"2"}]})");
    ASSERT_EQ(project.objects.size(), 3u);
    // The table has two entries with id 1, and the later one wins. The entry whose id is a text is
    // passed over without failing the file.
    EXPECT_EQ(project.objects[0].as<PictureRecord>().imageBase64, "later");
    // Id 7 is not in the table. The inline data is used where there is some, and otherwise the
    // picture stays in the design with an empty image.
    EXPECT_EQ(project.objects[1].as<PictureRecord>().imageBase64, "inline");
    EXPECT_EQ(project.objects[2].as<PictureRecord>().imageBase64, "");
}

TEST(ProjectReader, KeepsInlinePolygonsAndDropsUnknownTypes) {
    const ProjectFile project = readOk(R"({"version":1,"objects":[
        {"id":"p","type":"polygon","vertices":[{"x":1,"y":2,"z":3}],"faces":[{"indices":[0,0,0]}]},
        {"id":"s","type":"diyMaterial"},
        {"id":"t"}]})");
    // Only the polygon remains. An unknown type and a missing type drop the object, but the file
    // still opens.
    ASSERT_EQ(project.objects.size(), 1u);
    EXPECT_EQ(project.objects[0].as<PolygonRecord>().vertices->at(0), (Vec3{1, 2, 3}));
}

TEST(ProjectReader, RepairsMovableGroups) {
    const ProjectFile project = readOk(R"({"version":1,"objects":[],"movableGroups":[
        {"id":"g1","kind":"rotate","axisPosition":{"x":0,"y":0,"z":0},"axisQuaternion":{"x":0,"y":0,"z":0,"w":1},"targetObjectIds":["a"],"triggerSnapId":4},
        {"id":"g2","kind":"spin","axisPosition":{},"axisQuaternion":{},"targetObjectIds":[]},
        {"id":"g3","kind":"move","axisQuaternion":{},"targetObjectIds":[]},
        {"id":"g4","kind":"move","axisPosition":{},"axisQuaternion":{},"targetObjectIds":[],"rotateMax":"lots"},
        {"id":"g5","kind":"move","axisPosition":{},"axisQuaternion":{},"targetObjectIds":[],"triggerSlideId":2,"triggerSnapId":9}]})");
    // The first and last group survive. The others fall out for an unknown kind, a missing axis
    // position and a text where rotateMax needs a number.
    ASSERT_EQ(project.movableGroups.size(), 2u);
    const MovableGroupRecord& g1 = project.movableGroups[0];
    // Read from triggerSnapId, the name used in the file. The play settings below are missing in
    // the file and take their defaults.
    EXPECT_EQ(g1.triggerSlideId, 4);
    EXPECT_EQ(g1.playTrigger, "afterPrevious");
    EXPECT_EQ(g1.playDurationSec, 1.2);
    EXPECT_EQ(g1.playMode, "roundTrip");
    EXPECT_EQ(g1.playRepeat, 1);
    // The last group has both names, 2 under triggerSlideId and 9 under triggerSnapId, and the
    // first of them wins.
    EXPECT_EQ(project.movableGroups[1].triggerSlideId, 2);

    const ProjectFile onlyInvalid =
        readOk(R"({"version":1,"objects":[],"movableGroups":[{"id":"g","kind":"spin"}]})");
    EXPECT_TRUE(onlyInvalid.movableGroups.empty());
    // Once all groups are dropped, the list is written like an empty one, that is, not at all.
    EXPECT_FALSE(Json::parse(stringifyProject(onlyInvalid)).contains("movableGroups"));
}

TEST(ProjectReader, RepairsTheCutList) {
    const ProjectFile project = readOk(R"({"version":1,"objects":[],"cutList":{
        "cutWidthMm":2,"packingMode":"diagonal",
        "layouts":[{"baseId":0,"partsId":"a","x":0.1,"z":0.2,"reverseLR":true},{"baseId":"0","partsId":"b","x":0,"z":0},{"partsId":"c","x":0,"z":0}],
        "baseOverrides":[{"standardKey":"k","baseId":1,"customLengthMm":0},{"standardKey":"k","baseId":2,"customLengthMm":900}],
        "cutCountOverride":7.6}})");
    ASSERT_TRUE(project.cutList);
    const ProjectCutList& cut = *project.cutList;
    EXPECT_EQ(cut.cutWidthMm, 2);
    // An unknown packing mode costs only that member, not the cut list around it.
    EXPECT_FALSE(cut.packingMode);
    // Just the first layout is usable: the second has its base id as a text and the third has
    // none. A flag that is missing, as reverseTB is here, counts as false.
    ASSERT_EQ(cut.layouts.size(), 1u);
    EXPECT_TRUE(cut.layouts[0].reverseLR);
    EXPECT_FALSE(cut.layouts[0].reverseTB);
    ASSERT_TRUE(cut.baseOverrides);
    ASSERT_EQ(cut.baseOverrides->size(), 1u);
    // The override with length 0 is dropped, so the remaining one is the entry for base 2.
    EXPECT_EQ(cut.baseOverrides->at(0).baseId, 2);
    // 7.6 is rounded to the nearest whole count, not cut down to 7.
    EXPECT_EQ(cut.cutCountOverride, 8);

    // Without a numeric cut width and a list of layouts there is no usable cut list, so each of
    // these drops the whole member.
    const char* dropped[] = {
        R"({"version":1,"objects":[],"cutList":{"cutWidthMm":"3","layouts":[]}})",
        R"({"version":1,"objects":[],"cutList":{"cutWidthMm":3}})",
        R"({"version":1,"objects":[],"cutList":[]})",
    };
    for (const char* text : dropped) {
        EXPECT_FALSE(readOk(text).cutList) << text;
    }
    const ProjectFile negative = readOk(
        R"({"version":1,"objects":[],"cutList":{"cutWidthMm":3,"layouts":[],"baseOverrides":[],"cutCountOverride":-1}})");
    ASSERT_TRUE(negative.cutList);
    // A negative count is dropped, while the empty override list stays present and is not taken
    // for a missing one.
    EXPECT_FALSE(negative.cutList->cutCountOverride);
    EXPECT_TRUE(negative.cutList->baseOverrides && negative.cutList->baseOverrides->empty());
}

TEST(ProjectReader, KeepsOnlyValidOptionalMembers) {
    // Each optional member here has a wrong form: a web address as thumbnail, an unknown text
    // size, paints that are no list, folders as a text and slides as an object. Each is ignored on
    // its own, and the file opens.
    const ProjectFile project = readOk(R"({"version":1,"objects":[],
        "thumbnail":"http://example.invalid/x.png","annotationTextSize":"huge",
        "paint":{"snapshot":{"paints":{}}},"layers":"none","snaps":{}})");
    EXPECT_FALSE(project.thumbnail);
    EXPECT_FALSE(project.annotationTextSize);
    EXPECT_FALSE(project.paint);
    EXPECT_FALSE(project.layers);
    EXPECT_FALSE(project.snaps);

    const ProjectFile large = readOk(
        R"({"version":1,"objects":[],"annotationTextSize":"large","paint":{"snapshot":{"paints":[]},"extra":1}})");
    EXPECT_EQ(large.annotationTextSize, "large");
    ASSERT_TRUE(large.paint);
    // An empty paint list is valid and is kept on reading. Members beside the snapshot, such as
    // "extra", are not written back.
    EXPECT_EQ(Json::parse(stringifyProject(large))["paint"].dump(),
              R"({"snapshot":{"paints":[]}})");
}

// Builds a merged solid with only what centring looks at: flat positions of three numbers per
// vertex and a bounding sphere. The sphere's centre of 0.1 fits the off-centre positions used
// below.
ObjectRecord mergedWithPositions(const Json& positions, const Quat& q) {
    ObjectRecord r = newObjectRecord(ObjectType::Merged);
    r.position = {1, 2, 3};
    r.quaternion = q;
    r.as<MergedRecord>().mergedGeometry.meshGeometry =
        Json{{"type", "BufferGeometry"},
             {"data",
              {{"attributes", {{"position", {{"itemSize", 3}, {"array", positions}}}}},
               {"boundingSphere", {{"center", {0.1, 0, 0}}, {"radius", 1}}}}}};
    return r;
}

TEST(RecenterLegacyMerged, MovesMeshOntoItsCentreAndObjectByAsMuch) {
    // Two corners span x from 0 to 0.2 and y and z from -1 to 1, so the centre is at (0.1, 0, 0).
    const ObjectRecord offCentre =
        mergedWithPositions(Json::array({0, -1, -1, 0.2, 1, 1}), IDENTITY_QUATERNION);
    const ObjectRecord centred = recenterLegacyMerged(offCentre);
    const Json& data = centred.as<MergedRecord>().mergedGeometry.meshGeometry["data"];
    // Each x loses 0.1, and the object moves from x 1 to 1.1. The solid therefore stays where it
    // was in the world.
    EXPECT_EQ(data["attributes"]["position"]["array"].dump(), "[-0.1,-1,-1,0.1,1,1]");
    // The stored sphere has to move along with the mesh; its radius does not change.
    EXPECT_EQ(data["boundingSphere"]["center"].dump(), "[0,0,0]");
    EXPECT_EQ(data["boundingSphere"]["radius"], 1);
    EXPECT_DOUBLE_EQ(centred.position.x, 1.1);
    EXPECT_EQ(centred.position.y, 2);

    // Turned a quarter about y, the shift along local x is a shift along world -z.
    const ObjectRecord turned = recenterLegacyMerged(mergedWithPositions(
        Json::array({0, -1, -1, 0.2, 1, 1}), Quat{0, 0.7071067811865476, 0, 0.7071067811865476}));
    // The centre offset must be turned by the object's rotation before it is added: 3 - 0.1 gives
    // 2.9 in z, and x stays at 1.
    EXPECT_NEAR(turned.position.x, 1, 1e-12);
    EXPECT_NEAR(turned.position.z, 2.9, 1e-12);
}

TEST(RecenterLegacyMerged, LeavesCentredAndUnreadableMeshesAlone) {
    // The first mesh is off centre by only 0.000000025 in z, which counts as centred; moving it
    // would change a file for nothing. The others are not a list of whole number triples.
    const Json cases[] = {Json::array({-1, -1, -1, 1, 1, 1.00000005}), Json::array({1, 2}),
                          Json::array({1, "2", 3}), Json::object()};
    for (const Json& positions : cases) {
        const ObjectRecord record = mergedWithPositions(positions, IDENTITY_QUATERNION);
        // Compares the whole record, so neither the mesh nor the object's position may have been
        // touched.
        EXPECT_EQ(recenterLegacyMerged(record), record) << positions.dump();
    }
}

TEST(ProjectFingerprint, IgnoresTheViewAndSeesEveryDocumentChange) {
    const ProjectContent base = everyTypeContent();
    const std::string fingerprint = projectFingerprint(base);
    EXPECT_EQ(fingerprint.find("thumbnail"), std::string::npos);
    // The fingerprint uses a fixed camera at the origin in place of the real view, so turning the
    // view does not count as a change.
    EXPECT_EQ(Json::parse(fingerprint)["camera"].dump(),
              R"({"position":{"x":0,"y":0,"z":0},"target":{"x":0,"y":0,"z":0}})");

    const auto changed = [&](auto edit) {
        // Every edit works on a fresh copy of the base content, so each check tests one change
        // alone.
        ProjectContent c = base;
        edit(c);
        return projectFingerprint(c) != fingerprint;
    };
    EXPECT_TRUE(changed([](ProjectContent& c) { c.records[0].position.x += 0.01; }));
    EXPECT_TRUE(changed([](ProjectContent& c) { c.layers[1].name = "天板"; }));
    EXPECT_TRUE(changed([](ProjectContent& c) { c.slides[0].name = "側面"; }));
    EXPECT_TRUE(changed([](ProjectContent& c) { c.groups[1].rotateMax = 45; }));
    EXPECT_TRUE(changed([](ProjectContent& c) { c.cutList.cutWidthMm = 2; }));
    EXPECT_TRUE(changed([](ProjectContent& c) { c.cutList.packingMode = "guillotine"; }));
    EXPECT_TRUE(changed([](ProjectContent& c) { c.cutList.layouts[0].x = 0.2; }));
    EXPECT_TRUE(
        changed([](ProjectContent& c) { c.paintSnapshot["paints"][0]["finish"] = "flat"; }));
    EXPECT_TRUE(changed([](ProjectContent& c) { c.annotationTextSize = "small"; }));
    EXPECT_EQ(buildProjectJson(base, orthographicCamera(), THUMBNAIL).thumbnail, THUMBNAIL);
}

TEST(ProjectCameraFromView, KeepsOrthographicFaceZoomAndExtents) {
    SlideCamera captured;
    captured.position = {0, 5, 0};
    captured.isOrthographic = true;
    // A perspective preset on an orthographic view names no face, so the camera is expected to
    // leave orthoFace unset.
    captured.presetView = "perspective";
    captured.zoom = 2;
    captured.orthoFrustum = OrthoFrustum{-1, 1, 1, -1};
    ProjectCamera camera = projectCameraFromView(captured, {1, 0, 0});
    EXPECT_TRUE(camera.isOrthographic);
    EXPECT_FALSE(camera.orthoFace);
    EXPECT_EQ(camera.zoom, 2);
    // The target comes from the second argument, not from the captured slide camera.
    EXPECT_EQ(camera.target, (Vec3{1, 0, 0}));
    captured.presetView = "left";
    EXPECT_EQ(projectCameraFromView(captured, {}).orthoFace, "left");
    captured.isOrthographic = false;
    camera = projectCameraFromView(captured, {});
    // Zoom and preset are still set on the captured view, but a perspective camera must carry
    // neither.
    EXPECT_FALSE(camera.isOrthographic || camera.zoom || camera.orthoFace);
}

}  // namespace
}  // namespace tevro
