// Goldens for every record type: one record with every field set and the
// factories' defaults, written byte for byte, and what reading makes of each
// field of the full record when its value is absent or of the wrong kind. The
// fixtures hold what the reader and writer produced when they were written,
// so any change to a written byte or to the reading policy shows here.
#include "core/records/readObjectRecord.h"
#include "core/records/recordFactories.h"
#include "core/records/writeObjectRecord.h"
#include "support/core/testPaths.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <sstream>

namespace tevro {
namespace {

// TEVRO_TEST_DIR is a macro that has to be defined for the build; the path does not depend on the
// directory the tests are started from.
std::filesystem::path goldenPath(std::string_view name) {
    return std::filesystem::path(TEVRO_TEST_DIR) / "data" / "goldens" / std::string(name);
}

// TEVRO_WRITE_RECORD_GOLDENS=1 writes the fixtures from the current code
// instead of comparing with them; only for a deliberate change of the format.
void expectGolden(std::string_view name, const std::string& actual) {
    const auto path = goldenPath(name);
    // Only the presence of the variable counts, so even an empty value switches to writing. In
    // that mode nothing is compared and the test passes whatever the code produced.
    if (std::getenv("TEVRO_WRITE_RECORD_GOLDENS") != nullptr) {
        test::writeFile(path, actual);
        return;
    }
    const std::string expected = test::readFile(path);
    // The strings are compared inside EXPECT_TRUE so that a mismatch prints just the fixture's
    // name; EXPECT_EQ would print both whole texts.
    EXPECT_TRUE(expected == actual) << name << " differs from what the code writes now";
}

// The time is a fixed text because these bytes end up in the fixtures; a current time would change
// them on every run.
const StandardRef SET_LINK{"jp-standard", "std-7", "Stock 7", "2026-02-03T04:05:06.789Z"};
const CommercialFields PRICES{398, 0.43, std::string("Hokuyo"), std::string("kiln dried"), 0.5};

// The values differ from the usual defaults (hidden, locked, non-zero ids), so a field that gets
// lost on the way shows up as a difference. The type must already be chosen when this runs, since
// the id and the face overrides depend on it.
void setCommon(ObjectRecord& r) {
    r.id = "id-" + std::string(objectTypeText(r.type()));
    r.name = "Every field";
    r.position = {0.15, 0.0445, -0.3};
    // A unit quaternion: the squares add up as 0.25 + 0.25 + 0.0625 + 0.4375 = 1.
    r.quaternion = {0.5, -0.5, 0.25, 0.6614378277661477};
    r.size = {0.5, 0.25, 1.125};
    r.visible = false;
    r.locked = true;
    r.groupId = 4;
    r.defaultPaintId = "paint-walnut";
    if (r.type() == ObjectType::Lumber || r.type() == ObjectType::Board) {
        r.faceOverrides = FaceOverrides{{"+Y", "paint-white"}, {"-Z", "paint-black"}};
    }
    r.layerId = 3;
    r.color = {0.1, 0.2, 0.3};
    r.textureId = 5;
    r.noAggregated = true;
    r.dummy = true;
    r.displayId = 9;
    r.partName = "Leg A";
}

// The second cut ends in a plain 0, so a zero is covered as well as fractions.
std::vector<EdgeCut> someEdgeCuts() {
    return {{8, "round", 0.01, 0.0125}, {3, "roundEllipse", 0.005, 0}};
}

std::vector<SlantCut> someSlantCuts() {
    return {{1, "xz", 30.5}, {2, "y", -15}};
}

std::vector<Vec3> someVertices() {
    return {{0, 0, 0}, {1.5, 0, 0}, {0, 2.25, -1}};
}

// One face has all its optional parts and the other none, so both the written and the left-out
// form are covered. Index 7 lies past the three vertices of someVertices; the read-back test
// expects it unchanged, which means that reading does not check indices against the vertex list.
std::vector<PolygonFace> someFaces() {
    PolygonFace full{{0, 1, 2},
                     1,
                     std::vector<FaceUv>{{0, 0}, {1, 0.5}, {0.25, 1}},
                     std::vector<Vec3>{{0, 0, 1}, {0, 0.6, 0.8}, {1, 0, 0}}};
    PolygonFace bare{{2, 1, 7}, std::nullopt, std::nullopt, std::nullopt};
    return {full, bare};
}

// A fully set material is followed by an untouched one, so the goldens hold the written form of
// the defaults too.
std::vector<PolygonMaterial> someMaterials() {
    PolygonMaterial full;
    full.name = "Glaze";
    full.baseColor = {0.25, 0.5, 0.75};
    full.metallic = 0.125;
    full.roughness = 0.875;
    full.doubleSided = true;
    full.alphaMode = "MASK";
    full.alphaCutoff = 0.3;
    full.opacity = 0.6;
    full.baseColorTextureDataUrl = "data:image/png;base64,AAAA";
    full.normalMapDataUrl = "data:image/png;base64,BBBB";
    full.metallicRoughnessMapDataUrl = "data:image/png;base64,CCCC";
    return {full, PolygonMaterial{}};
}

// The record types share these member names, and the template relies on the names alone; a type
// lacking one of them fails to compile.
template <class T>
void setStock(T& f) {
    f.standardRef = SET_LINK;
    f.commercial = PRICES;
}

template <class T>
void setSlantStock(T& f) {
    setStock(f);
    f.slantCuts = someSlantCuts();
}


// The visitor runs on whichever alternative the variant holds. The branches must be "if
// constexpr": each names members that only its own types have, and only the matching branch is
// compiled for a given type. There is no final else, so a new record type passes through silently
// with its defaults until it gets a branch here.
void setTypeFields(ObjectRecord& r) {
    std::visit(
        [](auto& f) {
            using T = std::decay_t<decltype(f)>;
            if constexpr (std::is_same_v<T, LumberRecord> || std::is_same_v<T, BoardRecord>) {
                // Zeros, a fraction and negative angles are mixed, so a swapped or dropped
                // position changes the result.
                f.cutAngles = {0, 1.5, 15, 0, -2, 0, 0, -30};
                f.edgeCuts = someEdgeCuts();
                setStock(f);
                f.legacyStandardSize = Vec3{0.089, 0.038, 1.82};
            } else if constexpr (std::is_same_v<T, CylinderRecord>) {
                setStock(f);
                f.legacyStandardSize = Vec3{0.09, 0.09, 0.3};
                f.roundEdgeCuts = someEdgeCuts();
            } else if constexpr (std::is_same_v<T, RoundBoardRecord>) {
                setStock(f);
                f.roundEdgeCuts = someEdgeCuts();
            } else if constexpr (std::is_same_v<T, TubeRecord>) {
                f.thickness = 0.0021;
                f.subType = "copper";
                setSlantStock(f);
            } else if constexpr (std::is_same_v<T, WaveBoardRecord>) {
                f.thickness = 0.0004;
                f.subType = "trapezoidal";
                setSlantStock(f);
            } else if constexpr (std::is_same_v<T, WireMeshRecord>) {
                f.subType = "diamond";
                f.cellSize = 0.012;
                setSlantStock(f);
            } else if constexpr (std::is_same_v<T, SteelProfileRecord>) {
                f.shape = "channel";
                f.material = "alumi";
                f.thickness = 0.0045;
                setSlantStock(f);
            } else if constexpr (std::is_same_v<T, ScrewRecord>) {
                f.diameterIndex = 3;
                f.screwLength = 0.032;
                f.layout = "layout3B";
                f.orientation = "vertical";
                f.screwType = "nail";
                f.showDimension = false;
                f.screwColor = "#abcdef";
                f.lineColor = "#123456";
                f.linePattern1 = 2;
                f.linePattern2 = 0.5;
                f.lineWidth = 1.25;
                f.screwPosition = -0.004;
            } else if constexpr (std::is_same_v<T, PolygonRecord>) {
                f.modelName = "Brick/Brick (Common).dmesh";
                f.vertices = someVertices();
                f.faces = someFaces();
                f.materials = someMaterials();
                f.weightG = 1250.5;
                f.unitPrice = 120;
                f.snapVertices = std::vector<Vec3>{{1, 2, 3}, {-0.5, 0, 0.25}};
                f.noOutline = false;
            } else if constexpr (std::is_same_v<T, BooleanRecord>) {
                f.vertices = someVertices();
                f.faces = someFaces();
                // The first source material is full, the second sets only its type, again to cover
                // set and unset members side by side.
                SourceMaterial full{"plywood", {0.9, 0.012, 1.8}, {0.7, 0.6, 0.5},
                                    std::string("Birch ply"), 0.68, 4};
                SourceMaterial bare;
                bare.type = "board";
                f.sourceMaterials = {full, bare};
                f.opacity = 0.75;
            } else if constexpr (std::is_same_v<T, MergedRecord>) {
                f.operation = "intersection";
                // Originals are read and written as any record: two lean ones do.
                ObjectRecord board = newObjectRecord(ObjectType::Board);
                // The originals get fixed ids for the same reason as the outer record: the written
                // bytes must be equal on every run. Neither id is 36 characters long, so
                // hideFreshIds leaves them alone.
                board.id = "original-board";
                ObjectRecord tube = newObjectRecord(ObjectType::Tube);
                tube.id = "original-tube";
                tube.as<TubeRecord>().slantCuts = someSlantCuts();
                f.originalModels = {board, tube};
                f.baseMaterialIndex = 1;
                // The mesh is kept as raw JSON in the layout of a three.js BufferGeometry: nine
                // numbers with an item size of 3 are three points. It is a single opaque value to
                // the record, and collectPaths does not descend into it.
                f.mergedGeometry.meshGeometry =
                    Json{{"metadata", {{"version", 4.5}, {"type", "BufferGeometry"}}},
                         {"uuid", "g-1"},
                         {"type", "BufferGeometry"},
                         {"data",
                          {{"attributes",
                            {{"position",
                              {{"itemSize", 3},
                               {"type", "Float32Array"},
                               {"array", {0, 0, 0, 1, 0, 0, 0, 1, 0}},
                               {"normalized", false}}}}}}}};
            } else if constexpr (std::is_same_v<T, ExtrudeRecord>) {
                // Text and outline fields are set together although one shape would not use both.
                // They are expected to be written and read back regardless of the shape.
                f.extrudeShape = "freeform";
                f.standardRef = SET_LINK;
                f.unitPrice = 55;
                f.specificGravity = 1.24;
                f.holeDiameter = 0.008;
                f.topDiameter = 0.011;
                f.text = "ABC";
                f.textAspectRatio = 2.5;
                f.svgPath = "M0 0 L10 0 L10 10 Z";
                f.svgAspectRatio = 1.5;
                f.svgLabel = "outline.svg";
            } else if constexpr (std::is_same_v<T, DimensionRecord>) {
                f.linePattern = 1;
                f.auxLinePattern = 2;
                f.lineWidth = 2.5;
                f.arrowType = "outside";
                f.textVisible = false;
                f.valuePosition = "bottomCenter";
                f.symbol = "R";
                f.fontSize = 18;
                f.billboard = true;
                f.ordinateGroupId = "ord-1";
                f.ordinateIsOrigin = true;
                f.ordinateTextLevel = 2;
            } else if constexpr (std::is_same_v<T, ProtractorRecord>) {
                f.angle = 42.5;
                f.linePattern = 2;
                f.auxLinePattern = 1;
                f.lineWidth = 0.75;
                f.arrowType = "none";
                f.textVisible = false;
                f.fontSize = 30;
                f.billboard = true;
            } else if constexpr (std::is_same_v<T, CommentRecord>) {
                f.text = "Glue here";
                f.arrowPoint = {0.1, 0.2, 0.3};
                f.fontSize = 20;
                f.backgroundColor = {0.9, 0.8, 0.7, 0.5};
                f.billboard = true;
            } else if constexpr (std::is_same_v<T, PictureRecord>) {
                f.imageBase64 = "eJwDAAAAAAE=";
                f.imageMimeType = "image/png";
                f.aspectRatioFixed = false;
                f.aspectRatio = 1.75;
                f.dispPattern = 2;
                f.contentRotation = 270;
            } else if constexpr (std::is_same_v<T, TextBoardRecord>) {
                f.text = "Shelf";
                f.fontSize = 48;
                f.fontFamily = "Noto Sans";
                f.bold = true;
                f.italic = true;
                f.backgroundColor = {0.2, 0.3, 0.4, 0.6};
                f.frameVisible = false;
                f.contentRotation = 90;
            }
        },
        r.fields);
}

// The order matters: the default fields select the type, setCommon asks for that type, and
// setTypeFields then overwrites the members of the chosen alternative.
ObjectRecord everyFieldSet(ObjectType type) {
    ObjectRecord r;
    r.fields = defaultTypeFields(type);
    setCommon(r);
    setTypeFields(r);
    return r;
}

// The index must be below OBJECT_TYPE_COUNT; the cast itself does not check.
ObjectType typeAt(std::size_t i) {
    return static_cast<ObjectType>(i);
}

// Records are gathered in one object under their type's text. OBJECT_TYPE_TEXTS is indexed like
// the enumeration, so the two must keep the same order. Passing in the maker lets the full records
// and both kinds of defaults share this loop.
Json everyTypeWritten(const std::function<ObjectRecord(ObjectType)>& make) {
    Json all = Json::object();
    for (std::size_t i = 0; i < OBJECT_TYPE_COUNT; ++i) {
        all[std::string(OBJECT_TYPE_TEXTS[i])] = writeObjectRecord(make(typeAt(i)));
    }
    return all;
}

// A record as each factory makes it, with an id that does not change between runs.
ObjectRecord factoryDefault(ObjectType type) {
    // The lambda is called at once, which lets each case simply return its record while the fixed
    // id is set in one place afterwards. No language is chosen here, so the fixture holds the
    // default names the factories give without one.
    ObjectRecord r = [type] {
        switch (type) {
            case ObjectType::Lumber: return createLumberRecord();
            case ObjectType::Board: return createBoardRecord();
            case ObjectType::Cylinder: return createCylinderRecord();
            case ObjectType::RoundBoard: return createRoundBoardRecord();
            case ObjectType::Tube: return createTubeRecord();
            case ObjectType::WaveBoard: return createWaveBoardRecord();
            case ObjectType::WireMesh: return createWireMeshRecord();
            case ObjectType::SteelProfile: return createSteelProfileRecord();
            case ObjectType::Screw: return createScrewRecord();
            case ObjectType::Polygon:
                return createPolygonRecord("User/part-1.dmesh", someVertices(), someFaces());
            case ObjectType::Boolean:
                return createBooleanRecord(someVertices(), someFaces(), {SourceMaterial{}});
            // The merged type goes through newObjectRecord here, so its entry holds plain record
            // defaults and not those of a special factory.
            case ObjectType::Merged: return newObjectRecord(ObjectType::Merged);
            case ObjectType::Extrude: return createExtrudeRecord();
            // The ends form a 3-4-5 triangle: the length is 0.5 and the midpoint (0.15, 0.2, 0),
            // away from all the axes.
            case ObjectType::Dimension: return createDimensionRecord({0, 0, 0}, {0.3, 0.4, 0});
            case ObjectType::Protractor: return createProtractorRecord();
            case ObjectType::Comment: return createCommentRecord("Note", {0.1, 0.2, 0.3});
            case ObjectType::Picture: return createPictureRecord("eJwDAAAAAAE=", "image/jpeg", 1.5);
            case ObjectType::TextBoard: return createTextBoardRecord();
        }
        // Reached only for a value outside the enumeration; without it such a value would leave
        // the lambda with no return.
        return newObjectRecord(type);
    }();
    r.id = "id-default";
    return r;
}

// A 64-bit FNV-1a of the text: a short, stable token for a whole written record.
std::string digest(const std::string& text) {
    // The start value and the multiplier are the standard constants of 64-bit FNV-1a. Changing
    // either, or the order of xor before multiply, changes all digests in the fixture. The
    // multiplication is meant to wrap, which is well defined for unsigned numbers.
    std::uint64_t h = 14695981039346656037ull;
    // Bytes are taken as unsigned: a signed char above 127, as in UTF-8 text, would be
    // sign-extended and flip the upper bits of the hash, with results that differ between
    // platforms.
    for (const unsigned char c : text) {
        h = (h ^ c) * 1099511628211ull;
    }
    std::ostringstream out;
    // Leading zeros are not padded, so a digest may have fewer than 16 digits.
    out << std::hex << h;
    return out.str();
}

// The values a field is tried with in place of its own: absent, null, and one
// of each other kind, with whole numbers past what an int holds.
const std::vector<std::optional<Json>>& trialValues() {
    // The first entry, an empty optional, stands for removing the member, which differs from the
    // JSON null after it. 4294967296 is 2 to the power 32, one more than 32 bits can hold. The
    // list is built once and shared.
    static const std::vector<std::optional<Json>> values{
        std::nullopt, Json(nullptr), Json("x"),         Json(1.5),      Json(1),
        Json(-1),     Json(true),    Json(4294967296LL), Json::object(), Json::array(),
        Json::array({1})};
    return values;
}

// Every member of `value` (objects by key, lists by their first item), as a path
// of keys and indices; the stored mesh of a merged solid is one opaque value.
void collectPaths(const Json& value, std::vector<Json::json_pointer>& out,
                  const Json::json_pointer& at) {
    // The check for an empty pointer comes first because the root has no last part to ask for. The
    // caller has already recorded the path of the mesh, so it is still tried as a whole; only its
    // inside is skipped.
    if (!at.empty() && at.back() == "meshGeometry") {
        return;
    }
    if (value.is_object()) {
        for (auto it = value.begin(); it != value.end(); ++it) {
            // A parent is recorded before its children, in the order the object is iterated. The
            // test that cuts the list at "/type" depends on this order.
            out.push_back(at / it.key());
            collectPaths(it.value(), out, at / it.key());
        }
    } else if (value.is_array() && !value.empty()) {
        // One item stands for the whole list, which keeps the number of trials down. It also means
        // that a list index in a path is always 0.
        out.push_back(at / 0);
        collectPaths(value[0], out, at / 0);
    }
}

// A record read without an id gets a fresh one; the digest must not see it.
void hideFreshIds(Json& value) {
    // Fresh ids are recognised by their UUID length of 36. The fixed ids used in these records are
    // shorter and stay visible, so a wrongly replaced id still changes the digest.
    if (value.is_object()) {
        auto id = value.find("id");
        if (id != value.end() && id->is_string() && id->get<std::string>().size() == 36) {
            *id = "fresh";
        }
    }
    if (value.is_object() || value.is_array()) {
        // Going through all members also reaches the records nested inside a merged one.
        for (auto& member : value) {
            hideFreshIds(member);
        }
    }
}

// The outcome is either the refusal with its message or a digest of the record written again.
// Rewording an error message therefore changes the fixture as much as a change in what is
// accepted.
std::string readingOf(const Json& plain) {
    auto result = readObjectRecord(plain);
    if (!result) {
        return "refused: " + result.error;
    }
    Json written = writeObjectRecord(*result.record);
    hideFreshIds(written);
    return "read " + digest(written.dump());
}

TEST(RecordGoldens, EveryFieldSetWritesAsBefore) {
    // The indentation of 2 and the final line break belong to the compared bytes.
    expectGolden("everyFieldSet.json", everyTypeWritten(everyFieldSet).dump(2) + "\n");
}

TEST(RecordGoldens, FactoryDefaultsWriteAsBefore) {
    expectGolden("factoryDefaults.json", everyTypeWritten(factoryDefault).dump(2) + "\n");
    // A new record's id is overwritten with a fixed one before it is written, and the type's other
    // defaults are left as newObjectRecord sets them.
    expectGolden("newRecordDefaults.json", everyTypeWritten([](ObjectType type) {
                                               ObjectRecord r = newObjectRecord(type);
                                               r.id = "id-new";
                                               return r;
                                           }).dump(2) + "\n");
}

// The goldens pin the bytes, but a field missing from both writer and fixture would go unnoticed
// there. Comparing the record read back with the original catches it, provided everyFieldSet gives
// the field a value other than its default.
TEST(RecordGoldens, EveryFieldSetReadsBackToTheSameRecord) {
    for (std::size_t i = 0; i < OBJECT_TYPE_COUNT; ++i) {
        SCOPED_TRACE(std::string(OBJECT_TYPE_TEXTS[i]));
        const ObjectRecord record = everyFieldSet(typeAt(i));
        auto read = readObjectRecord(writeObjectRecord(record));
        ASSERT_TRUE(read) << read.error;
        EXPECT_EQ(*read.record, record);
    }
}

TEST(RecordGoldens, EveryFieldReadsAbsentAndWrongValuesAsBefore) {
    std::string report;
    for (std::size_t i = 0; i < OBJECT_TYPE_COUNT; ++i) {
        // This written form is the baseline for the type; trials below start from it.
        const Json plain = writeObjectRecord(everyFieldSet(typeAt(i)));
        std::vector<Json::json_pointer> paths;
        collectPaths(plain, paths, Json::json_pointer());
        // The common fields read alike in every type (their defaults are the
        // defaults goldens' business): lumber tries them, the rest their own.
        if (typeAt(i) != ObjectType::Lumber) {
            // Everything up to and including "/type" is cut off. This needs the writer to put the
            // common members before the type and the type's own members after it; a common member
            // written later would be tried again for each type.
            const auto own = std::find(paths.begin(), paths.end(), Json::json_pointer("/type"));
            paths.erase(paths.begin(), own + 1);
        }
        for (const auto& path : paths) {
            for (const auto& value : trialValues()) {
                // Each trial works on a new copy, so exactly one member deviates from the full
                // record at a time.
                Json trial = plain;
                if (value) {
                    trial[path] = *value;
                } else if (trial[path.parent_pointer()].is_object()) {
                    // For a top-level member the parent pointer is the root, so this removes it
                    // from the record itself.
                    trial[path.parent_pointer()].erase(path.back());
                } else {
                    // Inside a list the index is always 0, as collectPaths follows only first
                    // items. Erasing it moves the next item up, so "absent" here means a list one
                    // item shorter: the eight cut angles become seven.
                    trial[path.parent_pointer()].erase(0);
                }
                // One line per trial names the type, the path, the value tried and the outcome, so
                // comparing an old and a new fixture line by line points to the field whose
                // reading changed.
                report += std::string(OBJECT_TYPE_TEXTS[i]) + " " + path.to_string() + " = " +
                          (value ? value->dump() : "absent") + ": " + readingOf(trial) + "\n";
            }
        }
    }
    expectGolden("fieldReading.txt", report);
}

}  // namespace
}  // namespace tevro
