// Placing catalogue part models in the document: sub-parts at their offsets,
// group names, one undo step, and what an unknown model leaves behind.
#include "embeddedModels.h"

#include "core/base/consoleLog.h"
#include "core/catalog/UserPartStore.h"
#include "core/model/RecordingScene.h"
#include "core/project/importLegacyProjectXml.h"
#include "core/records/ModelEnvironment.h"

#include <gtest/gtest.h>

namespace tevro {
namespace {

// The model environment and the log sink are shared by the whole process, so the constructor
// installs them for one test and the destructor takes them back. The resolver is made from a parts
// store that is still empty; parts a test adds later are found through it.
struct Placing : ::testing::Test {
    Placing() {
        test::useBuiltModels();
        ModelEnvironment environment;
        environment.resolvePartModel = createPartModelResolver(parts);
        setModelEnvironment(environment);
        previousSink = setLogSink([this](LogLevel, const std::string& line) { logged.push_back(line); });
    }
    ~Placing() override {
        // The sink writes to "logged" through this, so it must be gone before the members are
        // destroyed, which happens after this body.
        setLogSink(previousSink);
        setModelEnvironment({});
    }
    const ObjectRecord& at(std::size_t i) const { return stores.objects.objects().at(i)->record(); }

    UserPartStore parts;
    LocalStorage storage;
    RecordingScene scene;
    DesignStores stores{storage, scene};
    std::vector<std::string> logged;
    LogSink previousSink;
};

TEST_F(Placing, HingeMakesBothLeavesInOneStepNamedAfterItsLabel) {
    // The ids come back with the model first and its sub-part after it. Both objects get the label
    // as their name, and the part names add a letter in that order.
    const auto ids = stores.objects.addPolygon("Hinge/Hinge 25mm.dmesh", {1, 0, 2});
    ASSERT_TRUE(ids);
    ASSERT_EQ(ids->size(), 2u);
    EXPECT_EQ(at(0).id, (*ids)[0]);
    EXPECT_EQ(at(0).name, "蝶番25mm");
    EXPECT_EQ(at(1).name, "蝶番25mm");
    EXPECT_EQ(at(0).partName, "蝶番25mm A");
    EXPECT_EQ(at(1).partName, "蝶番25mm B");
    EXPECT_EQ(at(0).position, (Vec3{1, 0, 2}));
    EXPECT_EQ(at(1).position, (Vec3{1, 0, 2}));
    const auto& polygon = at(0).as<PolygonRecord>();
    EXPECT_EQ(polygon.modelName, "Hinge/Hinge 25mm.dmesh");
    EXPECT_EQ(at(1).as<PolygonRecord>().modelName, "Hinge/SubParts/Hinge 25mm-Sub.dmesh");
    EXPECT_EQ(polygon.snapVertices->size(), 6u);
    EXPECT_EQ(polygon.weightG, 6.0);
    EXPECT_EQ(at(1).as<PolygonRecord>().unitPrice, std::nullopt);  // price 0 is not copied
    stores.objects.undo();
    EXPECT_TRUE(stores.objects.objects().empty());
    // One undo removes both leaves and leaves nothing to undo, so they were made in a single step.
    EXPECT_FALSE(stores.history.canUndo());
}

TEST_F(Placing, SubPartsLandAtTheirOffsetsFromTheModel) {
    struct Case {
        const char* model;
        Vec3 subPartFromModel;
    };
    const std::vector<Case> cases{
        {"LABRICO/1x4 Adjuster.dmesh", {0, -0.1, 0}},
        {"LABRICO-IRON/2x4 Adjuster Iron.dmesh", {0, -0.1, 0}},
        {"LABRICO/2x4 Strong prop cap.dmesh", {0, -0.1, 0}},
        {"LABRICO-IRON/Rod L.dmesh", {0, 0, 0.1105}},
        {"LABRICO-IRON/Rod S.dmesh", {0, 0, 0.0895}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.model);
        const auto ids = stores.objects.addPolygon(c.model, {0.5, 1, 0});
        ASSERT_TRUE(ids);
        ASSERT_EQ(ids->size(), 2u);
        // The objects of earlier cases stay in the document, so the two are found by their ids and
        // not by index. The offset is a rounded difference: with the top at y = 1 the bottom is at
        // 0.9, and 0.9 - 1 is not exactly -0.1 in a double.
        const Vec3 top = stores.objects.findObject((*ids)[0])->record().position;
        const Vec3 bottom = stores.objects.findObject((*ids)[1])->record().position;
        EXPECT_NEAR(bottom.x - top.x, c.subPartFromModel.x, 1e-12);
        EXPECT_NEAR(bottom.y - top.y, c.subPartFromModel.y, 1e-12);
        EXPECT_NEAR(bottom.z - top.z, c.subPartFromModel.z, 1e-12);
    }
}

TEST_F(Placing, WithoutSubPartsThePartHasNoPartNameAndFallsBackToItsFileName) {
    UserPart p;
    p.id = "p1";
    p.sourceFileName = "chair.stl";
    // Mesh lengths are divided by 100 for the record: extents of 50, 30 and 10 become a size of
    // 0.5, 0.3 and 0.1.
    p.mesh.vertices = {{0, 0, 0}, {50, 0, 0}, {0, 30, 10}};
    p.mesh.faces = {PolygonFace{{0, 1, 2}, {}, {}}};
    parts.addPart(p);
    const auto ids = stores.objects.addPolygon("User/p1.dmesh", {0, 0, 0});
    ASSERT_TRUE(ids);
    EXPECT_EQ(at(0).name, "chair.stl");
    EXPECT_FALSE(at(0).partName);
    EXPECT_EQ(at(0).size, (Vec3{0.5, 0.3, 0.1}));
    EXPECT_EQ(at(0).color, (ColorRgb{0.5, 0.5, 0.5}));
}

// A user part with more sub-parts than letters, one of them missing.
TEST_F(Placing, TwentySeventhSubPartIsNumberedAndAMissingOneIsSkipped) {
    UserPart group;
    group.id = "many";
    group.label = "Rack";
    group.mesh.vertices = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    group.mesh.faces = {PolygonFace{{0, 1, 2}, {}, {}}};
    // 27 pieces and one name that resolves to nothing make 28 objects with the model itself. The
    // model is A, so the 25th piece at index 25 gets Z, and from index 26 on the number is the
    // index plus one: "Rack 27", "Rack 28".
    group.mesh.subPartsNames = std::vector<std::string>(27, "piece");
    group.mesh.subPartsNames->push_back("missing");
    parts.addPart(group);
    UserPart piece = group;
    piece.id = "SubParts/piece";  // the sub-part name the user folder gives
    // The copy would otherwise list the 28 sub-parts of the group as its own.
    piece.mesh.subPartsNames.reset();
    parts.addPart(piece);
    const auto ids = stores.objects.addPolygon("User/many.dmesh", {0, 0, 0});
    ASSERT_TRUE(ids);
    ASSERT_EQ(ids->size(), 28u);
    EXPECT_EQ(at(25).partName, "Rack Z");
    EXPECT_EQ(at(26).partName, "Rack 27");
    EXPECT_EQ(at(27).partName, "Rack 28");
    ASSERT_FALSE(logged.empty());
    EXPECT_EQ(logged.back(), "addPolygon: サブパーツが解決できません (User/SubParts/missing.dmesh)");
}

TEST_F(Placing, UnknownModelLogsAndOpensNoStep) {
    EXPECT_FALSE(stores.objects.addPolygon("Brick/Gold Brick.dmesh", {0, 0, 0}));
    EXPECT_TRUE(stores.objects.objects().empty());
    // A step opened for nothing would show here as something to undo.
    EXPECT_FALSE(stores.history.canUndo());
    ASSERT_EQ(logged.size(), 1u);
    EXPECT_EQ(logged[0], "addPolygon: .dmesh が解決できません (Brick/Gold Brick.dmesh)");
}

TEST_F(Placing, LegacyProjectNamingACatalogueModelGetsItsGeometry) {
    LegacyImportOptions options;
    options.dmeshResolver = [](const std::string& name) { return resolvePartModel(name); };
    const std::string xml =
        "<?xml version=\"1.0\" encoding=\"utf-8\"?><_2xModel><_2xObject>"
        "<_2xPolygon><Location>0,0,1</Location><Size>0.21,0.06,0.1</Size>"
        "<ModelName>Brick\\Brick (Common).dmesh</ModelName></_2xPolygon>"
        "</_2xObject></_2xModel>";
    const LegacyImportReadResult read = importLegacyProjectXml(xml, options);
    ASSERT_TRUE(read) << read.error;
    const auto& objects = read.result->project.objects;
    ASSERT_EQ(objects.size(), 1u);
    const auto& polygon = objects[0].as<PolygonRecord>();
    // The XML gives only a location, a size and a model name, so the vertices and the weight can
    // only come from the resolved model, whose name is written there with a backslash.
    EXPECT_EQ(polygon.vertices->size(), 8u);
    EXPECT_EQ(polygon.weightG, 2500.0);
}

}  // namespace
}  // namespace tevro
