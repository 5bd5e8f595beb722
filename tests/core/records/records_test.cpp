// Object records: golden files per type read and write back byte for byte; the
// reader's policy on absent and broken fields; what the writer leaves out.
#include "core/records/readObjectRecord.h"
#include "core/records/recordFactories.h"
#include "core/records/writeObjectRecord.h"
#include "support/core/testPaths.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <limits>

namespace tevro {
namespace {

// The type text becomes the file name unchanged, so a fixture must be named exactly after its
// entry in OBJECT_TYPE_TEXTS, with .json added.
std::filesystem::path recordFixture(std::string_view type) {
    return std::filesystem::path(TEVRO_TEST_DIR) / "data" / "records" /
           (std::string(type) + ".json");
}

Json parse(const std::string& text) {
    return Json::parse(text);
}

// Reads a record that is expected to be valid. EXPECT is used because ASSERT cannot stand in a
// function that returns a value. A refusal is therefore logged with the reader's message and the
// caller carries on with an empty ObjectRecord, so further failures after the first may only be
// its consequence.
ObjectRecord readOk(const Json& plain) {
    auto result = readObjectRecord(plain);
    EXPECT_TRUE(result) << result.error;
    return result ? *result.record : ObjectRecord{};
}

TEST(RecordFixtures, EveryTypeReadsAndWritesBackByteIdentical) {
    // The loop runs over the list of types itself, so a type added there is tested at once and
    // needs a fixture of its own.
    for (std::string_view type : OBJECT_TYPE_TEXTS) {
        SCOPED_TRACE(std::string(type));
        const std::string text = test::readFile(recordFixture(type));
        const ObjectRecord record = readOk(parse(text));
        EXPECT_EQ(objectTypeText(record.type()), type);
        // dump(2) indents by two spaces and ends without a newline, so one is added to match the
        // file. The comparison is on text, which makes key order, number spelling and the final
        // newline of a fixture count as well as its values.
        EXPECT_EQ(writeObjectRecord(record).dump(2) + "\n", text);
    }
}

TEST(RecordFixtures, ReadingWhatWasWrittenGivesTheSameRecord) {
    for (std::string_view type : OBJECT_TYPE_TEXTS) {
        SCOPED_TRACE(std::string(type));
        const ObjectRecord record = readOk(parse(test::readFile(recordFixture(type))));
        // Here whole records are compared instead of text. A field the writer loses shows up only
        // if the fixture gives it a value other than the reader's default, because an absent field
        // is filled in again without an error.
        EXPECT_EQ(readOk(writeObjectRecord(record)), record);
    }
}

TEST(RecordFixtures, MergedRecordKeepsItsOriginals) {
    const ObjectRecord merged = readOk(parse(test::readFile(recordFixture("merged"))));
    const auto& m = merged.as<MergedRecord>();
    // This must stop the test on a wrong size, since the next check indexes the first element.
    ASSERT_EQ(m.originalModels.size(), 2u);
    EXPECT_EQ(m.originalModels[0].type(), ObjectType::Board);
    EXPECT_EQ(m.operation, "difference");
    EXPECT_EQ(m.mergedGeometry.meshGeometry["type"], "BufferGeometry");
}

// One input the reader must refuse. The json text itself has to be valid JSON, because it is
// parsed before the reader sees it.
struct RefusalCase {
    const char* what;
    const char* json;
    const char* messagePart;  // the field the message must name
};

TEST(RecordReader, RefusesBrokenRecordsNamingRecordAndField) {
    // The quotes inside messagePart are part of the match, so the path must be complete. Members
    // are joined with dots and list positions count from zero: the text "1" in second place of the
    // first face's indices is reported as "faces[0].indices[1]". The value 1e12 has no fraction,
    // so unlike the groupId 1.5 it is refused for its size.
    const RefusalCase cases[] = {
        {"not an object", R"([1, 2])", "expected an object"},
        {"no type", R"({"id": "a1"})", "\"type\""},
        {"unknown type", R"({"id": "a1", "type": "sofa"})", "unknown object type \"sofa\""},
        {"type not a text", R"({"id": "a1", "type": 3})", "\"type\""},
        {"position a text", R"({"id": "a1", "type": "lumber", "position": "here"})",
         "\"position\""},
        {"size.x a text", R"({"id": "a1", "type": "board", "size": {"x": "wide"}})", "\"size.x\""},
        {"groupId a fraction", R"({"id": "a1", "type": "lumber", "groupId": 1.5})", "\"groupId\""},
        {"visible a number", R"({"id": "a1", "type": "tube", "visible": 1})", "\"visible\""},
        {"unknown sub type", R"({"id": "a1", "type": "tube", "subType": "gold"})", "\"subType\""},
        {"edge cut mode", R"({"id": "a1", "type": "lumber", "edgeCuts": [{"mode": "saw"}]})",
         "\"edgeCuts[0].mode\""},
        {"edge cuts not a list", R"({"id": "a1", "type": "lumber", "edgeCuts": {}})",
         "\"edgeCuts\""},
        {"face index a text",
         R"({"id": "a1", "type": "polygon", "faces": [{"indices": [0, "1", 2]}]})",
         "\"faces[0].indices[1]\""},
        {"original model broken",
         R"({"id": "a1", "type": "merged", "originalModels": [{"type": "lumber", "size": 4}]})",
         "\"originalModels[0].size\""},
        {"mesh geometry a list",
         R"({"id": "a1", "type": "merged", "mergedGeometry": {"meshGeometry": []}})",
         "\"mergedGeometry.meshGeometry\""},
        {"whole number too large", R"({"id": "a1", "type": "picture", "dispPattern": 1e12})",
         "\"dispPattern\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto result = readObjectRecord(parse(c.json));
        // A case that is wrongly accepted ends the whole test here, and the cases after it do not
        // run.
        ASSERT_FALSE(result);
        EXPECT_NE(result.error.find(c.messagePart), std::string::npos) << result.error;
        // A message must name the record whenever the input carries the id a1. The array case has
        // no id to name. In the case of the broken original model, the id expected is that of the
        // outer merged record, while the path leads to the inner one.
        if (std::string(c.json).find("\"a1\"") != std::string::npos) {
            EXPECT_NE(result.error.find("object record \"a1\""), std::string::npos) << result.error;
        }
    }
}

TEST(RecordReader, RefusesMergedRecordsNestedTooDeeply) {
    Json plain = {{"id", "leaf"}, {"type", "board"}};
    // Wraps the leaf from the inside out, MAX_RECORD_NESTING + 2 times. That is over the limit
    // whether or not the outermost record is counted as a level, so this test does not pin down
    // the exact depth at which refusal starts.
    for (int i = 0; i < MAX_RECORD_NESTING + 2; ++i) {
        // Json::array makes the one-element list explicit; with bare braces around a single Json
        // value the library may copy the value instead of building a list. The old value is copied
        // into the new one before the assignment replaces it.
        plain = Json{{"id", "m" + std::to_string(i)},
                     {"type", "merged"},
                     {"originalModels", Json::array({plain})}};
    }
    auto result = readObjectRecord(plain);
    ASSERT_FALSE(result);
    EXPECT_NE(result.error.find("nested too deeply"), std::string::npos);
}

TEST(RecordReader, AbsentAndNullFieldsTakeTheNewObjectDefaults) {
    const ObjectRecord r =
        readOk(parse(R"({"type": "lumber", "position": {"x": 1, "y": null}, "color": null})"));
    EXPECT_EQ(r.id.size(), 36u);  // a fresh id
    // Defaults apply to each component by itself: x is given as 1, y is null and z is absent, so
    // the result is 1, 0, 0 and the given x is not lost.
    EXPECT_EQ(r.position, (Vec3{1, 0, 0}));
    EXPECT_EQ(r.quaternion, IDENTITY_QUATERNION);
    EXPECT_EQ(r.size, (Vec3{0.089, 0.089, 1.82}));
    EXPECT_EQ(r.color, (ColorRgb{0.85, 0.4, 0.1}));
    EXPECT_EQ(r.textureId, 2);
    EXPECT_TRUE(r.visible);
    EXPECT_FALSE(r.locked);
    EXPECT_FALSE(r.noAggregated);
    EXPECT_FALSE(r.dummy);
    EXPECT_EQ(r.as<LumberRecord>().cutAngles, DEFAULT_CUT_ANGLES);

    // A screw without a colour keeps the optional empty, so "not chosen" stays different from
    // "chosen and equal to the default", also after writing.
    const ObjectRecord screw = readOk(parse(R"({"type": "screw"})"));
    // Colours drawn by default are not stored by reading.
    EXPECT_FALSE(screw.as<ScrewRecord>().screwColor);
    EXPECT_EQ(writeObjectRecord(screw).count("screwColor"), 0u);
}

// The rule is a list of exactly eight angles. Missing places are filled with 0, places past the
// eighth are cut off, and an entry that is not a finite number becomes 0 in its own place, so the
// entries after it do not move up. Anything that is not a list gives DEFAULT_CUT_ANGLES. None of
// these inputs makes the reader refuse the record.
TEST(RecordReader, NormalisesCutAngles) {
    struct Case {
        const char* angles;
        CutAngles expected;
    };
    const Case cases[] = {
        {"null", DEFAULT_CUT_ANGLES},
        {"[1, 2, 3]", {1, 2, 3, 0, 0, 0, 0, 0}},
        {R"([1, "x", 3, true, null, 6, 7, 8])", {1, 0, 3, 0, 0, 6, 7, 8}},
        {"[1, 2, 3, 4, 5, 6, 7, 8, 9, 10]", {1, 2, 3, 4, 5, 6, 7, 8}},
        {R"("eight")", DEFAULT_CUT_ANGLES},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.angles);
        Json plain = parse(R"({"id": "a", "type": "board"})");
        // Setting the key from parsed text lets the "null" case test a key that is present with a
        // null value, not one that is absent.
        plain["cutAngles"] = parse(c.angles);
        EXPECT_EQ(readOk(plain).as<BoardRecord>().cutAngles, c.expected);
    }
    // An infinite value can only come from code, never from JSON text.
    Json inf = Json::array({std::numeric_limits<double>::infinity(), 5});
    EXPECT_EQ(normalizeCutAngles(&inf), (CutAngles{0, 5, 0, 0, 0, 0, 0, 0}));
}

TEST(RecordReader, OnlyBoxPartsKeepFaceOverrides) {
    const char* faces = R"({"+X": "p1", "top": "p2", "-Y": "p3"})";
    for (const char* type : {"lumber", "board", "cylinder", "tube"}) {
        SCOPED_TRACE(type);
        Json plain = {{"id", "a"}, {"type", type}, {"faceOverrides", parse(faces)}};
        const ObjectRecord r = readOk(plain);
        const bool box = std::string(type) == "lumber" || std::string(type) == "board";
        // For the cylinder and the tube the overrides are dropped without an error, and the record
        // still reads. This has to be an ASSERT, because the optional is dereferenced below.
        ASSERT_EQ(r.faceOverrides.has_value(), box);
        if (box) {
            // Keys that name no face are dropped.
            EXPECT_EQ(*r.faceOverrides, (FaceOverrides{{"+X", "p1"}, {"-Y", "p3"}}));
        }
    }
}

TEST(RecordWriter, LeavesOutUnsetOptionalFieldsAndFlags) {
    const Json plain = writeObjectRecord(createLumberRecord());
    for (const char* key :
         {"defaultPaintId", "faceOverrides", "noAggregated", "dummy", "displayId", "partName",
          "edgeCuts", "standardRef", "opacity", "legacyStandardSize"}) {
        // count is used because operator[] on a const Json must not be given a key that is absent.
        EXPECT_EQ(plain.count(key), 0u) << key;
    }
    // The angles are written even when all are zero, unlike the optional fields and flags above.
    EXPECT_EQ(plain["cutAngles"], Json::array({0, 0, 0, 0, 0, 0, 0, 0}));
}

// The same opacity of 1 is handled by type: lumber and cylinder leave it out, tube and wire mesh
// write it. Only full opacity is dropped, as the 0.5 on lumber is still written. Json compares
// numbers by value, so an integer 1 matches a stored 1.0.
TEST(RecordWriter, StockBoxesDropFullOpacityWhileTubesAndSheetsKeepIt) {
    const Json withOpacity = {{"opacity", 1}};
    EXPECT_EQ(writeObjectRecord(createLumberRecord(withOpacity)).count("opacity"), 0u);
    EXPECT_EQ(writeObjectRecord(createCylinderRecord(withOpacity)).count("opacity"), 0u);
    EXPECT_EQ(writeObjectRecord(createTubeRecord(withOpacity))["opacity"], 1);
    EXPECT_EQ(writeObjectRecord(createWireMeshRecord(withOpacity))["opacity"], 1);
    EXPECT_EQ(writeObjectRecord(createLumberRecord({{"opacity", 0.5}}))["opacity"], 0.5);
}

TEST(RecordWriter, WritesValuesThatAreNotFiniteAsNull) {
    ObjectRecord r = createBoardRecord();
    r.position.x = std::numeric_limits<double>::quiet_NaN();
    const Json plain = writeObjectRecord(r);
    // The value in the Json tree is already null, not just its printed text. The reader treats
    // null like an absent field, which is why the round trip below works.
    EXPECT_TRUE(plain["position"]["x"].is_null());
    // ... and reading it back takes the default instead of failing.
    EXPECT_EQ(readOk(plain).position.x, 0);
}

TEST(RecordWriter, CommonFieldsComeFirstInTheirFixedOrder) {
    ObjectRecord r = createBoardRecord();
    r.defaultPaintId = "p";
    r.partName = "Shelf";
    r.dummy = true;
    const Json plain = writeObjectRecord(r);
    std::vector<std::string> keys;
    // Json must keep keys in the order they were inserted for this to mean anything; a type that
    // sorts its keys would list "color" first.
    for (auto it = plain.begin(); it != plain.end(); ++it) {
        keys.push_back(it.key());
    }
    // The three optional fields set above appear at their fixed places among the common ones, and
    // unset ones leave no gap. The type and the type's own fields follow after the common fields.
    const std::vector<std::string> expected{
        "id",     "name",     "position",       "quaternion", "size",  "visible",
        "locked", "groupId",  "defaultPaintId", "layerId",    "color", "textureId",
        "dummy",  "partName", "type",           "cutAngles"};
    EXPECT_EQ(keys, expected);
}

}  // namespace
}  // namespace tevro
