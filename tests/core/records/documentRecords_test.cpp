// Folder, movable-group and slide records: their JSON forms read and write
// back exactly; absent members take the defaults; broken ones are refused
// naming the field. Also how folder flags pass down the tree.
#include "core/records/LayerRecord.h"
#include "core/records/MovableGroupRecord.h"
#include "core/records/SlideRecord.h"

#include <gtest/gtest.h>

namespace tevro {
namespace {

// Each text goes through parse, read, write and dump, and the result is compared as a string. That
// is stricter than comparing records: member order, number form and the choice of which optional
// members are written must all match the input.
TEST(DocumentRecords, ReadAndWriteBackExactly) {
    const char* layers[] = {
        R"({"id":0,"name":"無題","visible":true,"locked":false,"color":{"r":0.30980392156862746,"g":0.5019607843137255,"b":1},"colorMode":false,"parentId":null})",
        R"({"id":3,"name":"脚","visible":false,"locked":true,"color":{"r":1,"g":0,"b":0},"colorMode":true,"parentId":0})",
    };
    for (const char* text : layers) {
        auto read = readLayerRecord(Json::parse(text));
        // A refused read has to end the test here, because the next line dereferences the record.
        ASSERT_TRUE(read) << read.error;
        EXPECT_EQ(writeLayerRecord(*read.record).dump(), text);
    }
    // Only the second group has triggerSlideId, so the pair shows that an unset one is left out on
    // writing, while a missing parentGroupId is still written as null.
    const char* groups[] = {
        R"({"id":"root","name":"","kind":"rotate","axisPosition":{"x":0,"y":0,"z":0},"axisQuaternion":{"x":0,"y":0,"z":0,"w":1},"rotateMax":90,"rotateCurrent":0,"moveMax":0.5,"moveCurrent":0,"targetObjectIds":[],"parentGroupId":null,"order":0,"playTrigger":"afterPrevious","playDelaySec":0,"playDurationSec":1.2,"playMode":"roundTrip","playRepeat":1})",
        R"({"id":"g","name":"引出し","kind":"move","axisPosition":{"x":0.1,"y":0,"z":0},"axisQuaternion":{"x":0,"y":0.7071,"z":0,"w":0.7071},"rotateMax":90,"rotateCurrent":0,"moveMax":0.35,"moveCurrent":0.1,"targetObjectIds":["a","b"],"parentGroupId":"root","order":2,"playTrigger":"withPrevious","playDelaySec":0.5,"playDurationSec":2,"playMode":"once","playRepeat":0,"triggerSlideId":3})",
    };
    for (const char* text : groups) {
        auto read = readMovableGroupRecord(Json::parse(text));
        ASSERT_TRUE(read) << read.error;
        EXPECT_EQ(writeMovableGroupRecord(*read.record).dump(), text);
    }
    // The first slide has the short camera and none of the optional members, the second sets them.
    // Nothing may be added on the way, so the first must come back without zoom, staySec or
    // visibleLayerIds.
    const char* slides[] = {
        R"({"id":1,"name":"全体","camera":{"position":{"x":3,"y":2.5,"z":3},"target":{"x":0,"y":0,"z":0},"fov":40,"isOrthographic":false}})",
        R"({"id":2,"name":"上","camera":{"position":{"x":0,"y":5,"z":0},"target":{"x":0,"y":0,"z":0},"fov":50,"presetView":"perspective","isOrthographic":true,"zoom":1.5,"orthoFrustum":{"left":-1,"right":1,"top":1,"bottom":-1},"partsLabelDisplayMode":"nameAndId","showShadow":true,"showFloor":false,"drawMode":"edgeOnly","isWalkthrough":false,"legacyDrawMode":"eDrawEdgeOnly","legacyPartsNameMode":"PartsNameAndID","legacyViewingMode":"eOrbit","legacyLayerColorMode":true},"visibleLayerIds":[0,2],"baseObjectPoses":{"a":{"position":{"x":0.1,"y":0,"z":0},"quaternion":{"x":0,"y":0,"z":0,"w":1}}},"staySec":4.5})",
    };
    for (const char* text : slides) {
        auto read = readSlideRecord(Json::parse(text));
        ASSERT_TRUE(read) << read.error;
        EXPECT_EQ(writeSlideRecord(*read.record).dump(), text);
    }
}

TEST(DocumentRecords, AbsentMembersTakeTheDefaults) {
    // A null parentId is accepted and means no parent, so line by line this checks a null value
    // beside members that are missing altogether.
    auto layer = readLayerRecord(Json::parse(R"({"id":2,"parentId":null})"));
    ASSERT_TRUE(layer);
    EXPECT_EQ(layer.record->color, LEGACY_LAYER_GREY);
    EXPECT_TRUE(layer.record->visible);
    EXPECT_FALSE(layer.record->parentId);

    auto group = readMovableGroupRecord(Json::parse(R"({"id":"g"})"));
    ASSERT_TRUE(group);
    // Comparing with a default-constructed record ties the reader's defaults to the struct's own
    // initial values; changing one without the other fails here.
    MovableGroupRecord expected;
    expected.id = "g";
    EXPECT_EQ(*group.record, expected);

    auto slide = readSlideRecord(Json::parse(R"({"id":7})"));
    ASSERT_TRUE(slide);
    EXPECT_EQ(slide.record->camera.fov, 50);
    // An absent list stays unset and does not become an empty list, so the two remain
    // distinguishable.
    EXPECT_FALSE(slide.record->visibleLayerIds);
}

TEST(DocumentRecords, RefusesBrokenMembersNamingTheField) {
    // The message is stored as an owned string because the read result it comes from is gone once
    // the table is built.
    struct Case {
        const char* what;
        std::string error;
        const char* field;
    };
    const auto layerError = [](const char* t) { return readLayerRecord(Json::parse(t)).error; };
    const auto groupError = [](const char* t) {
        return readMovableGroupRecord(Json::parse(t)).error;
    };
    const auto slideError = [](const char* t) { return readSlideRecord(Json::parse(t)).error; };
    // Expected fields are full paths with their quotes: dots for nested members, an index in
    // brackets for list items. With the quotes, a message naming only "position" would not pass
    // for "baseObjectPoses.a.position".
    const Case cases[] = {
        {"layer id missing", layerError(R"({"name":"a"})"), "\"id\""},
        {"layer id fraction", layerError(R"({"id":1.5})"), "\"id\""},
        {"layer colour", layerError(R"({"id":1,"color":{"r":"red"}})"), "\"color.r\""},
        {"layer parent", layerError(R"({"id":1,"parentId":"0"})"), "\"parentId\""},
        {"group kind", groupError(R"({"id":"g","kind":"spin"})"), "\"kind\""},
        {"group targets", groupError(R"({"id":"g","targetObjectIds":[1]})"),
         "\"targetObjectIds[0]\""},
        {"group repeat", groupError(R"({"id":"g","playRepeat":1.5})"), "\"playRepeat\""},
        {"slide id", slideError(R"({"id":"1"})"), "\"id\""},
        {"slide draw mode", slideError(R"({"id":1,"camera":{"drawMode":"wire"}})"),
         "\"camera.drawMode\""},
        {"slide pose", slideError(R"({"id":1,"baseObjectPoses":{"a":{"position":1}}})"),
         "\"baseObjectPoses.a.position\""},
        {"slide folders", slideError(R"({"id":1,"visibleLayerIds":["0"]})"),
         "\"visibleLayerIds[0]\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_NE(c.error.find(c.field), std::string::npos) << c.error;
    }
}

// Visible holds only if the folder and its ancestors are all visible, while one locked folder on
// the way up is enough for Locked.
TEST(LayerChainFlag, HiddenOrLockedFoldersPassDownTheTree) {
    const std::vector<LayerRecord> layers{
        {0, "root", true, false, {}, false, std::nullopt},
        {1, "hidden", false, false, {}, false, 0},
        {2, "child", true, false, {}, false, 1},
        {3, "locked", true, true, {}, false, 0},
        {4, "grandchild", true, false, {}, false, 3},
        {5, "cycle a", true, false, {}, false, 6},
        {6, "cycle b", true, false, {}, false, 5},
    };
    // Folder 2 is visible itself, but its parent 1 is hidden, so the answer is false.
    EXPECT_FALSE(resolveLayerChainFlag(layers, 2, LayerChainFlag::Visible));
    EXPECT_TRUE(resolveLayerChainFlag(layers, 4, LayerChainFlag::Visible));
    // Folder 4 is not locked itself; the flag comes from its parent 3.
    EXPECT_TRUE(resolveLayerChainFlag(layers, 4, LayerChainFlag::Locked));
    EXPECT_FALSE(resolveLayerChainFlag(layers, 2, LayerChainFlag::Locked));
    // An id that is not in the list has no chain to walk and counts as visible and unlocked.
    EXPECT_TRUE(resolveLayerChainFlag(layers, 99, LayerChainFlag::Visible));
    EXPECT_FALSE(resolveLayerChainFlag(layers, 99, LayerChainFlag::Locked));
    // Folders 5 and 6 are each other's parent, so the walk has to stop by itself; neither is
    // hidden, hence true.
    EXPECT_TRUE(resolveLayerChainFlag(layers, 5, LayerChainFlag::Visible));
}

}  // namespace
}  // namespace tevro
