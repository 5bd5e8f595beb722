// Default records per type and the rules that place and re-stock them.
#include "core/records/recordFactories.h"

#include "core/records/newUuid.h"
#include "core/records/objectText.h"
#include "core/records/readObjectRecord.h"
#include "core/records/writeObjectRecord.h"

#include <algorithm>
#include <cctype>
#include <cmath>

namespace tevro {

namespace {

// One row of TYPE_DEFAULTS. Rows are found by the numeric value of ObjectType, so a new type needs
// its row at the same place as in the enum.
struct TypeDefaults {
    std::string_view nameKey;  // empty: no default name
    Vec3 size;
    ColorRgb color;
    int textureId;
};

constexpr ColorRgb WOOD{0.85, 0.4, 0.1};
constexpr ColorRgb GREY{0.5, 0.5, 0.5};
constexpr ColorRgb ANNOTATION{0.2, 0.2, 0.2};

// In the order of ObjectType.
constexpr std::array<TypeDefaults, OBJECT_TYPE_COUNT> TYPE_DEFAULTS{{
    {"objects.defaultLumber", {0.089, 0.089, 1.82}, WOOD, 2},
    {"objects.defaultBoard", {0.3, 0.012, 1.82}, WOOD, 2},
    {"objects.defaultCylinder", {0.09, 0.09, 0.3}, WOOD, 2},
    {"objects.defaultRoundBoard", {0.03, 0.03, 0.9}, WOOD, 2},
    {"objects.defaultTube", {0.0486, 0.0486, 1}, {0.4, 0.4, 0.4}, 0},
    {"objects.defaultWaveBoard", {0.655, 0.02, 1.82}, GREY, 0},
    {"objects.defaultWireMesh", {0.45, 0.001, 1}, {0.745, 0.745, 0.745}, 0},
    {"objects.defaultSteelProfile", {0.03, 0.03, 1}, {0.1, 0.1, 0.2}, 0},
    {"objects.defaultScrew", {0.1, 0.0005, 0.1}, {0.75, 0.75, 0.75}, 0},
    {"objects.defaultPolygon", {0.1, 0.1, 0.1}, GREY, 0},
    {"objects.defaultProcessed", {0.1, 0.1, 0.1}, GREY, 0},
    {"", {0.1, 0.1, 0.1}, GREY, 0},  // merged: made only by merging
    {"objects.defaultExtrude", {0.02, 0.02, 0.04}, {128.0 / 255, 222.0 / 255, 234.0 / 255}, 0},
    {"objects.defaultDimension", {0.15, 0, 0}, ANNOTATION, 0},
    {"objects.defaultProtractor", {0.3, 0, 0.3}, ANNOTATION, 0},
    {"objects.defaultComment", {0, 0, 0}, {0.1, 0.1, 0.1}, 0},
    {"objects.defaultPicture", {0.2, 0, 0.3}, {1, 1, 1}, 0},
    {"objects.defaultTextBoard", {0.3, 0, 0.15}, {0, 0, 0}, 0},
}};

// Each field of `overrides` replaces the default; a whole batch that reads is
// the usual case, otherwise fields are tried one by one and bad ones dropped.
ObjectRecord applyOverrides(ObjectRecord base, const Json& overrides) {
    // Nothing to apply, so the base is returned without the trip through JSON.
    if (!overrides.is_object() || overrides.empty()) {
        return base;
    }
    // Writes the current base to JSON, lays the accepted keys over it and reads the result back,
    // so overrides pass the same checks as any record read. `base` is captured by reference, so
    // each call sees what earlier calls changed. "type" is skipped because the base already has
    // the fields of its type.
    auto merged = [&](auto&& accept) {
        Json plain = writeObjectRecord(base);
        for (auto it = overrides.begin(); it != overrides.end(); ++it) {
            if (it.key() != "type" && accept(it.key())) {
                plain[it.key()] = it.value();
            }
        }
        return readObjectRecord(plain);
    };
    if (auto all = merged([](const std::string&) { return true; })) {
        return std::move(*all.record);
    }
    // Reached only when the whole batch was refused. Each key that reads becomes part of the base
    // for the next one, and a refused key leaves the base as it was. With one good and one bad
    // key, the good one is kept and the other field retains its default.
    for (auto it = overrides.begin(); it != overrides.end(); ++it) {
        const std::string& key = it.key();
        if (auto one = merged([&](const std::string& k) { return k == key; })) {
            base = std::move(*one.record);
        }
    }
    return base;
}

// Looks at one override before the merge, for factories whose other defaults depend on it. Absent
// or not a string gives nullopt.
std::optional<std::string> overrideText(const Json& overrides, const char* key) {
    if (overrides.is_object()) {
        auto it = overrides.find(key);
        if (it != overrides.end() && it->is_string()) {
            return it->get<std::string>();
        }
    }
    return std::nullopt;
}

// An explicit null counts as not given.
bool overridesHas(const Json& overrides, const char* key) {
    return overrides.is_object() && overrides.contains(key) && !overrides[key].is_null();
}

ObjectRecord createOf(ObjectType type, const Json& overrides) {
    return applyOverrides(newObjectRecord(type), overrides);
}

// Compares from the end, ignoring case, so "Leg.DMESH" matches. The cast to unsigned char is
// needed because std::tolower is undefined for negative char values.
bool endsWithDmesh(const std::string& text) {
    static constexpr std::string_view SUFFIX = ".dmesh";
    if (text.size() < SUFFIX.size()) {
        return false;
    }
    for (std::size_t i = 0; i < SUFFIX.size(); ++i) {
        const char c = text[text.size() - SUFFIX.size() + i];
        if (std::tolower(static_cast<unsigned char>(c)) != SUFFIX[i]) {
            return false;
        }
    }
    return true;
}

}  // namespace

// Each call draws a new id, so two records made for the same type differ at least in that. `type`
// indexes the table unchecked and must be a real enum value.
ObjectRecord newObjectRecord(ObjectType type) {
    const TypeDefaults& d = TYPE_DEFAULTS[static_cast<std::size_t>(type)];
    ObjectRecord r;
    r.id = newUuid();
    r.name = d.nameKey.empty() ? std::string() : objectText(d.nameKey);
    r.size = d.size;
    r.color = d.color;
    r.textureId = d.textureId;
    r.fields = defaultTypeFields(type);
    return r;
}

ObjectRecord createLumberRecord(const Json& overrides) {
    return createOf(ObjectType::Lumber, overrides);
}
ObjectRecord createBoardRecord(const Json& overrides) {
    return createOf(ObjectType::Board, overrides);
}
ObjectRecord createCylinderRecord(const Json& overrides) {
    return createOf(ObjectType::Cylinder, overrides);
}

// The orientation is worked out after the overrides, because it depends on the final size. A
// quaternion given by the caller is left alone.
ObjectRecord createRoundBoardRecord(const Json& overrides) {
    ObjectRecord r = createOf(ObjectType::RoundBoard, overrides);
    if (!overridesHas(overrides, "quaternion")) {
        r.quaternion = roundBoardQuaternion(r.size);
    }
    return r;
}

ObjectRecord createTubeRecord(const Json& overrides) {
    return createOf(ObjectType::Tube, overrides);
}
ObjectRecord createWaveBoardRecord(const Json& overrides) {
    return createOf(ObjectType::WaveBoard, overrides);
}
ObjectRecord createWireMeshRecord(const Json& overrides) {
    return createOf(ObjectType::WireMesh, overrides);
}
ObjectRecord createSteelProfileRecord(const Json& overrides) {
    return createOf(ObjectType::SteelProfile, overrides);
}

// The screw's own defaults are set before the overrides are applied, so a caller can still replace
// them.
ObjectRecord createScrewRecord(const Json& overrides) {
    ObjectRecord base = newObjectRecord(ObjectType::Screw);
    auto& screw = base.as<ScrewRecord>();
    screw.screwColor = "#c0c0c0";
    screw.lineColor = "#333333";
    screw.screwPosition = 0;
    return applyOverrides(std::move(base), overrides);
}

// "parts/legs/Leg.DMESH" gives "Leg". Only '/' separates segments, and a name without one is used
// whole.
std::string polygonNameFromModelName(const std::string& modelName) {
    const auto slash = modelName.find_last_of('/');
    std::string name = slash == std::string::npos ? modelName : modelName.substr(slash + 1);
    if (endsWithDmesh(name)) {
        // 6 is the length of ".dmesh"; endsWithDmesh has made sure the name is at least that long.
        name.resize(name.size() - 6);
    }
    return name;
}

// The record keeps the full model name in its fields, while the shortened one becomes the object
// name, which an override can replace.
ObjectRecord createPolygonRecord(const std::string& modelName, std::vector<Vec3> vertices,
                                 std::vector<PolygonFace> faces, const Json& overrides) {
    ObjectRecord base = newObjectRecord(ObjectType::Polygon);
    base.name = polygonNameFromModelName(modelName);
    auto& polygon = base.as<PolygonRecord>();
    polygon.modelName = modelName;
    polygon.vertices = std::move(vertices);
    polygon.faces = std::move(faces);
    return applyOverrides(std::move(base), overrides);
}

ObjectRecord createBooleanRecord(std::vector<Vec3> vertices, std::vector<PolygonFace> faces,
                                 std::vector<SourceMaterial> sourceMaterials,
                                 const Json& overrides) {
    ObjectRecord base = newObjectRecord(ObjectType::Boolean);
    // The first source gives the result its name and colour. Without a comment text only the
    // colour is taken, and without sources both defaults stay. This must happen before the list is
    // moved into the record below.
    if (!sourceMaterials.empty()) {
        if (sourceMaterials.front().commentText) {
            base.name = *sourceMaterials.front().commentText;
        }
        base.color = sourceMaterials.front().color;
    }
    auto& solid = base.as<BooleanRecord>();
    solid.vertices = std::move(vertices);
    solid.faces = std::move(faces);
    solid.sourceMaterials = std::move(sourceMaterials);
    return applyOverrides(std::move(base), overrides);
}

ObjectRecord createExtrudeRecord(const Json& overrides) {
    ObjectRecord base = newObjectRecord(ObjectType::Extrude);
    auto& part = base.as<ExtrudeRecord>();
    // The shape is read ahead of the merge because the default orientation follows from it. An
    // unknown shape is ignored here, so the orientation then matches the default shape.
    if (auto shape = overrideText(overrides, "extrudeShape");
        shape &&
        std::find(EXTRUDE_SHAPES.begin(), EXTRUDE_SHAPES.end(), *shape) != EXTRUDE_SHAPES.end()) {
        part.extrudeShape = *shape;
    }
    base.quaternion = extrudeShapeQuaternion(part.extrudeShape);
    // Applied last, so a quaternion among the overrides wins over the one derived from the shape.
    return applyOverrides(std::move(base), overrides);
}

ObjectRecord createDimensionRecord(const Vec3& start, const Vec3& end, const Json& overrides) {
    // Read here because it goes into the pose as the x size. A value that is not a number leaves
    // 0.15.
    double auxWidth = 0.15;
    if (overrides.is_object()) {
        auto it = overrides.find("auxWidth");
        if (it != overrides.end() && it->is_number()) {
            auxWidth = it->get<double>();
        }
    }
    ObjectRecord base = newObjectRecord(ObjectType::Dimension);
    const DimensionPose pose = dimensionPoseFromPoints(start, end, auxWidth);
    base.position = pose.position;
    base.quaternion = pose.quaternion;
    base.size = pose.size;
    // Overrides come after the pose, so a position, orientation or size given there replaces the
    // one computed from the points.
    return applyOverrides(std::move(base), overrides);
}

ObjectRecord createProtractorRecord(const Json& overrides) {
    return createOf(ObjectType::Protractor, overrides);
}

// The text also serves as the object name, and the arrow starts out pointing at the comment's own
// position.
ObjectRecord createCommentRecord(const std::string& text, const Vec3& position,
                                 const Json& overrides) {
    ObjectRecord base = newObjectRecord(ObjectType::Comment);
    base.name = text;
    base.position = position;
    auto& comment = base.as<CommentRecord>();
    comment.text = text;
    comment.arrowPoint = position;
    return applyOverrides(std::move(base), overrides);
}

ObjectRecord createPictureRecord(const std::string& imageBase64, const std::string& mimeType,
                                 double aspectRatio, const Json& overrides) {
    ObjectRecord base = newObjectRecord(ObjectType::Picture);
    base.position = {0, 0.15, 0};
    auto& picture = base.as<PictureRecord>();
    picture.imageBase64 = imageBase64;
    picture.imageMimeType = mimeType;
    picture.aspectRatio = aspectRatio;
    return applyOverrides(std::move(base), overrides);
}

ObjectRecord createTextBoardRecord(const std::optional<std::string>& text, const Json& overrides) {
    ObjectRecord base = newObjectRecord(ObjectType::TextBoard);
    base.position = {0, 0.15, 0};
    // Only an absent text takes the default; an empty string is kept as empty.
    base.as<TextBoardRecord>().text = text ? *text : objectText("objects.defaultText");
    return applyOverrides(std::move(base), overrides);
}

// Every shape other than these three gets the lying orientation, including a name that is not
// known.
Quat extrudeShapeQuaternion(std::string_view shape) {
    if (shape == "panel" || shape == "text" || shape == "freeform") {
        return IDENTITY_QUATERNION;
    }
    return LYING_QUATERNION;
}

// Lying only when z is the shorter side: a disc with x 0.3 and z 0.02 lies, while the default with
// x 0.03 and z 0.9 does not. Equal sides count as not lying.
Quat roundBoardQuaternion(const Vec3& size) {
    return size.z < size.x ? LYING_QUATERNION : IDENTITY_QUATERNION;
}

// The dimension sits at the midpoint, with its local z axis turned to point from a to b and its z
// size equal to their distance. Swapping the points reverses the direction.
DimensionPose dimensionPoseFromPoints(const Vec3& a, const Vec3& b, double auxWidth) {
    DimensionPose pose;
    pose.position = {(a.x + b.x) / 2, (a.y + b.y) / 2, (a.z + b.z) / 2};
    const Vec3 d{b.x - a.x, b.y - a.y, b.z - a.z};
    const double length = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
    // Points that coincide have no direction, and dividing by the length would fail, so the pose
    // stays unturned with length 0.
    if (length < 1e-9) {
        pose.quaternion = IDENTITY_QUATERNION;
        pose.size = {auxWidth, 0, 0};
        return pose;
    }
    const Vec3 u{d.x / length, d.y / length, d.z / length};
    if (u.z > 0.999999) {
        pose.quaternion = IDENTITY_QUATERNION;
    } else if (u.z < -0.999999) {
        // A half turn about x takes +z to -z. The general formula cannot be used here, since its
        // divisor s goes to 0 as u.z nears -1.
        pose.quaternion = {1, 0, 0, 0};
    } else {
        // Shortest turn from +z to u: the axis part is the cross product of the two, (-u.y, u.x,
        // 0), over s. For u = (1, 0, 0), s is about 1.414 and the result about {0, 0.707, 0,
        // 0.707}, a quarter turn about y.
        const double s = std::sqrt(2 * (1 + u.z));
        pose.quaternion = {-u.y / s, u.x / s, 0, s / 2};
    }
    pose.size = {auxWidth, 0, length};
    return pose;
}

// Empty texts and an opacity of 1 or more are not carried over, so an opacity of 0.5 is copied and
// 1 is not. Price and specific gravity are copied as they stand.
CommercialFields optionalPriceFields(const Standard& s) {
    CommercialFields out;
    out.unitPrice = s.unitPrice;
    out.specificGravity = s.specificGravity;
    if (s.brandName && !s.brandName->empty()) {
        out.brandName = s.brandName;
    }
    if (s.remarks && !s.remarks->empty()) {
        out.remarks = s.remarks;
    }
    if (s.opacity && *s.opacity < 1) {
        out.opacity = s.opacity;
    }
    return out;
}

// Stamps the time of the call, so two references to the same standard can differ.
StandardRef makeStandardRef(const std::string& setId, const Standard& standard) {
    return {setId, standard.id, standard.name, isoTimeNow()};
}

namespace {

// Expects r to hold an ExtrudeRecord with the standard's size already set, as the hole step may
// widen it. The shape comes first because the later steps depend on it.
void applyExtrudeStandard(ObjectRecord& r, const Standard& s) {
    auto& part = r.as<ExtrudeRecord>();
    if (s.extrudeShape && std::find(EXTRUDE_SHAPES.begin(), EXTRUDE_SHAPES.end(),
                                    *s.extrudeShape) != EXTRUDE_SHAPES.end()) {
        const bool changed = part.extrudeShape != *s.extrudeShape;
        part.extrudeShape = *s.extrudeShape;
        // Set even when the shape stays the same, so applying a standard discards any turn the
        // object had.
        r.quaternion = extrudeShapeQuaternion(part.extrudeShape);
        // Data belonging to the former shape is dropped only on a real change; applying the same
        // shape again keeps it. This runs before the standard's own text and outline are copied
        // below, so those survive.
        if (changed) {
            if (part.extrudeShape != "text") {
                part.textAspectRatio.reset();
            }
            if (part.extrudeShape != "freeform") {
                part.svgPath.reset();
                part.svgAspectRatio.reset();
                part.svgLabel.reset();
            }
        }
    }
    if (s.extrudeHoleDiameter) {
        const double hole = *s.extrudeHoleDiameter;
        part.holeDiameter = hole;
        const auto& shape = part.extrudeShape;
        // Tests the shape the record has now, which may have come from the standard just above.
        // For other shapes the diameter is stored but the size is not touched.
        const bool holed = shape == "roundHole" || shape == "hexagonalHole" || shape == "pipe";
        // A wall of at least 1 mm around the hole.
        if (holed && r.size.x < hole + 0.002) {
            // Adds the wall on both sides: a hole of 0.008 with x at 0.009 gives 0.010 for x and
            // y. Only x is tested, but both are set, which keeps the section square.
            r.size.x = hole + 0.002;
            r.size.y = hole + 0.002;
        }
    }
    if (s.extrudeTopDiameter) {
        part.topDiameter = s.extrudeTopDiameter;
    }
    if (s.extrudeText) {
        part.text = s.extrudeText;
    }
    if (s.extrudeSvgPath) {
        part.svgPath = s.extrudeSvgPath;
        part.svgAspectRatio.reset();  // measured again from the new outline
    }
    if (s.extrudeSvgLabel) {
        part.svgLabel = s.extrudeSvgLabel;
    }
}

// An absent value keeps what the record already has.
template <class T>
void setIf(T& target, const std::optional<T>& value) {
    if (value) {
        target = *value;
    }
}

}  // namespace

// Works on a copy, so the id, the position and whatever else is not set here stay as in `record`.
// Name and size are always taken from the standard, the length included; colour and texture only
// when it has them.
ObjectRecord applyStandardToObject(const ObjectRecord& record, const Standard& s,
                                   const std::string& setId) {
    // Built once, so every place that stores the reference gets the same time stamp.
    const StandardRef link = makeStandardRef(setId, s);
    const CommercialFields prices = optionalPriceFields(s);
    ObjectRecord r = record;
    r.name = s.name;
    r.size = s.size;
    if (s.diffuseColor) {
        r.color = *s.diffuseColor;
    }
    if (s.textureId) {
        r.textureId = *s.textureId;
    }
    if (auto* ref = standardRefOf(r)) {
        *ref = link;
    }
    // The whole set is replaced, so a price or brand from an earlier standard does not linger when
    // the new one has none.
    if (auto* commercial = commercialOf(r)) {
        *commercial = prices;
    }
    // These records also keep a reference and prices in fields of their own. Of the commercial
    // values, only the price and specific gravity are copied here.
    if (auto* part = r.tryAs<ExtrudeRecord>()) {
        part->standardRef = link;
        part->unitPrice = prices.unitPrice;
        part->specificGravity = prices.specificGravity;
    }
    // Chosen by the record's type, not by the standard, so values meant for another type have no
    // effect.
    switch (r.type()) {
        case ObjectType::RoundBoard:
            // The new size may have swapped which side is longer, so the orientation is decided
            // again.
            r.quaternion = roundBoardQuaternion(s.size);
            break;
        case ObjectType::Tube: {
            auto& f = r.as<TubeRecord>();
            setIf(f.thickness, s.tubeThickness);
            setIf(f.subType, s.tubeSubType);
            break;
        }
        case ObjectType::WaveBoard: {
            auto& f = r.as<WaveBoardRecord>();
            setIf(f.thickness, s.waveThickness);
            setIf(f.subType, s.waveSubType);
            break;
        }
        case ObjectType::WireMesh: {
            auto& f = r.as<WireMeshRecord>();
            setIf(f.subType, s.wireMeshSubType);
            // The check keeps a standard without a cell size from clearing the one in the record.
            if (s.wireMeshCellSize) {
                f.cellSize = s.wireMeshCellSize;
            }
            break;
        }
        case ObjectType::SteelProfile: {
            auto& f = r.as<SteelProfileRecord>();
            setIf(f.shape, s.steelShape);
            setIf(f.material, s.steelMaterial);
            setIf(f.thickness, s.steelThickness);
            break;
        }
        case ObjectType::Extrude:
            applyExtrudeStandard(r, s);
            break;
        default:
            break;
    }
    return r;
}

// z always stays and y always comes from the standard; x stays only when a board replaces a board.
// With a standard of {0.3, 0.012, 1.82} and a current size of {0.25, 0.02, 0.9}, two boards give
// {0.25, 0.012, 0.9} and other pairs {0.3, 0.012, 0.9}.
Vec3 replacementSize(const Vec3& standardSize, const Vec3& currentSize, ObjectType targetType,
                     ObjectType currentType) {
    const bool boards = targetType == ObjectType::Board && currentType == ObjectType::Board;
    return {boards ? currentSize.x : standardSize.x, standardSize.y, currentSize.z};
}

}  // namespace tevro
