// The plain record of one design object: the common fields, the shared
// sub-records (cuts, standard links, face paints, polygon faces and materials,
// merged geometry) and one per-type record for each of the 18 object types.
// Records are values: copying one copies everything in it (a polygon's
// geometry is shared until a copy changes it).
#pragma once

#include "core/records/ObjectType.h"
#include "core/records/ValueRecords.h"

#include "core/base/SharedValue.h"
#include "core/base/orderedJson.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace tevro {

using Json = OrderedJson;

// Degrees; entries 0-3 tilt the z ends, 4-7 the x sides.
using CutAngles = std::array<double, 8>;
inline constexpr CutAngles DEFAULT_CUT_ANGLES{};

inline constexpr std::array<std::string_view, 4> EDGE_CUT_MODES{"cut", "chamfer45", "round",
                                                                "roundEllipse"};

// One treatment of a box edge (lumber, board) or of an end ring (cylinder, round
// board; edgeIndex 0 = +z ring, 1 = -z ring; A radial, B along the axis).
struct EdgeCut {
    int edgeIndex = 0;
    std::string mode = "chamfer45";
    double faceADist = 0;
    double faceBDist = 0;
    friend bool operator==(const EdgeCut&, const EdgeCut&) = default;
};
using RoundEdgeCut = EdgeCut;

// One slanted end of a tube, steel profile or sheet.
struct SlantCut {
    int end = 0;             // 0 +z, 1 -z, 2 +x, 3 -x
    std::string axis = "y";  // "y" or "xz"
    double angleDeg = 0;
    friend bool operator==(const SlantCut&, const SlantCut&) = default;
};

struct StandardRef {
    std::string setId;
    std::string standardId;
    std::string name;
    std::string snapshotAt;  // ISO 8601, UTC
    friend bool operator==(const StandardRef&, const StandardRef&) = default;
};

inline constexpr std::array<std::string_view, 6> FACE_KEYS{"+X", "-X", "+Y", "-Y", "+Z", "-Z"};

// Face key to paint id, in the order read or set.
using FaceOverrides = std::vector<std::pair<std::string, std::string>>;

struct FaceUv {
    double u = 0;
    double v = 0;
    friend bool operator==(const FaceUv&, const FaceUv&) = default;
};

struct PolygonFace {
    // As the file holds them: an index that names no vertex is skipped when the
    // mesh is built, and written back unchanged.
    std::vector<double> indices;
    std::optional<int> materialIndex;
    std::optional<std::vector<FaceUv>> uvs;
    // One normal per index (legacy meshes bring their own); drawn only when
    // the count matches. Initialised so that faces listed without it need not name it.
    std::optional<std::vector<Vec3>> vertexNormals = std::nullopt;
    friend bool operator==(const PolygonFace&, const PolygonFace&) = default;
};

inline constexpr std::array<std::string_view, 3> ALPHA_MODES{"OPAQUE", "MASK", "BLEND"};

struct PolygonMaterial {
    std::optional<std::string> name;
    ColorRgb baseColor{1, 1, 1};
    std::optional<double> metallic;
    std::optional<double> roughness;
    bool doubleSided = false;
    std::optional<std::string> alphaMode;
    std::optional<double> alphaCutoff;
    std::optional<double> opacity;
    std::optional<std::string> baseColorTextureDataUrl;
    std::optional<std::string> normalMapDataUrl;
    std::optional<std::string> metallicRoughnessMapDataUrl;
    friend bool operator==(const PolygonMaterial&, const PolygonMaterial&) = default;
};

inline constexpr std::array<std::string_view, 3> SOURCE_MATERIAL_TYPES{"lumber", "board",
                                                                       "plywood"};

// A stock piece a legacy processed solid was cut from.
struct SourceMaterial {
    std::string type = "lumber";
    Vec3 standardSize;
    ColorRgb color;
    std::optional<std::string> commentText;
    std::optional<double> specificGravity;
    std::optional<int> textureId;  // kept only above 0
    friend bool operator==(const SourceMaterial&, const SourceMaterial&) = default;
};

// The stored mesh of a merged solid in the renderer's buffer-geometry document
// form; kept as its JSON so that every member it carries is written back.
struct MergedGeometry {
    Json meshGeometry = Json::object();
    friend bool operator==(const MergedGeometry&, const MergedGeometry&) = default;
};

// The optional stock-material fields shared by the stock types.
struct CommercialFields {
    std::optional<double> unitPrice;
    std::optional<double> specificGravity;
    std::optional<std::string> brandName;
    std::optional<std::string> remarks;
    std::optional<double> opacity;
    friend bool operator==(const CommercialFields&, const CommercialFields&) = default;
};

inline constexpr std::array<std::string_view, 5> TUBE_SUB_TYPES{"pvc", "steel", "coated", "plated",
                                                                "copper"};
inline constexpr std::array<std::string_view, 3> WAVE_SUB_TYPES{"sineSmall", "sineLarge",
                                                                "trapezoidal"};
inline constexpr std::array<std::string_view, 3> WIRE_SUB_TYPES{"hex", "square", "diamond"};
inline constexpr std::array<std::string_view, 7> STEEL_SHAPES{
    "lAngle", "flatBar", "squareTube", "channel", "hBeam", "cBeam", "tBeam"};
inline constexpr std::array<std::string_view, 2> STEEL_MATERIALS{"steel", "alumi"};
inline constexpr std::array<std::string_view, 7> SCREW_LAYOUTS{
    "layout1", "layout2", "layout2B", "layout3A", "layout3B", "layout4", "layout5"};
inline constexpr std::array<std::string_view, 2> SCREW_ORIENTATIONS{"horizontal", "vertical"};
inline constexpr std::array<std::string_view, 2> SCREW_TYPES{"screw", "nail"};
inline constexpr std::array<std::string_view, 3> MERGE_OPERATIONS{"union", "difference",
                                                                  "intersection"};
inline constexpr std::array<std::string_view, 13> EXTRUDE_SHAPES{
    "panel",  "square",        "circle",           "cone",      "frustum",
    "sphere", "rightTriangle", "quadrantCylinder", "roundHole", "hexagonalHole",
    "pipe",   "text",          "freeform"};
inline constexpr std::array<std::string_view, 3> ARROW_TYPES{"inside", "outside", "none"};
inline constexpr std::array<std::string_view, 4> VALUE_POSITIONS{"top", "bottom", "topCenter",
                                                                 "bottomCenter"};

struct LumberRecord {
    CutAngles cutAngles = DEFAULT_CUT_ANGLES;
    std::vector<EdgeCut> edgeCuts;
    std::optional<StandardRef> standardRef;
    CommercialFields commercial;
    std::optional<Vec3> legacyStandardSize;
    friend bool operator==(const LumberRecord&, const LumberRecord&) = default;
};

// A board carries exactly the fields of lumber.
struct BoardRecord : LumberRecord {
    friend bool operator==(const BoardRecord&, const BoardRecord&) = default;
};

struct CylinderRecord {
    std::optional<StandardRef> standardRef;
    CommercialFields commercial;
    std::optional<Vec3> legacyStandardSize;
    std::vector<RoundEdgeCut> roundEdgeCuts;
    friend bool operator==(const CylinderRecord&, const CylinderRecord&) = default;
};

struct RoundBoardRecord {
    std::optional<StandardRef> standardRef;
    CommercialFields commercial;
    std::vector<RoundEdgeCut> roundEdgeCuts;
    friend bool operator==(const RoundBoardRecord&, const RoundBoardRecord&) = default;
};

struct TubeRecord {
    double thickness = 0.0018;  // wall, metres
    std::string subType = "steel";
    std::optional<StandardRef> standardRef;
    CommercialFields commercial;
    std::vector<SlantCut> slantCuts;
    friend bool operator==(const TubeRecord&, const TubeRecord&) = default;
};

struct WaveBoardRecord {
    double thickness = 0.00027;  // sheet, metres
    std::string subType = "sineSmall";
    std::optional<StandardRef> standardRef;
    CommercialFields commercial;
    std::vector<SlantCut> slantCuts;
    friend bool operator==(const WaveBoardRecord&, const WaveBoardRecord&) = default;
};

struct WireMeshRecord {
    std::string subType = "hex";
    std::optional<double> cellSize;
    std::optional<StandardRef> standardRef;
    CommercialFields commercial;
    std::vector<SlantCut> slantCuts;
    friend bool operator==(const WireMeshRecord&, const WireMeshRecord&) = default;
};

struct SteelProfileRecord {
    std::string shape = "lAngle";
    std::string material = "steel";
    double thickness = 0.003;  // wall, metres
    std::optional<StandardRef> standardRef;
    CommercialFields commercial;
    std::vector<SlantCut> slantCuts;
    friend bool operator==(const SteelProfileRecord&, const SteelProfileRecord&) = default;
};

struct ScrewRecord {
    int diameterIndex = 6;
    double screwLength = 0.025;
    std::string layout = "layout1";
    std::string orientation = "horizontal";
    std::string screwType = "screw";
    bool showDimension = true;
    std::optional<std::string> screwColor;  // CSS hex text
    std::optional<std::string> lineColor;
    // Carried from legacy projects unchanged; nothing draws with them.
    std::optional<double> linePattern1;
    std::optional<double> linePattern2;
    std::optional<double> lineWidth;
    std::optional<double> screwPosition;  // metres along the axis
    friend bool operator==(const ScrewRecord&, const ScrewRecord&) = default;
};

struct PolygonRecord {
    std::optional<std::string> modelName;
    // The geometry, shared by every part that names one mesh until one of them
    // changes it (a catalogue part placed many times, a design's mesh table).
    SharedValue<std::vector<Vec3>> vertices;  // centimetres
    SharedValue<std::vector<PolygonFace>> faces;
    SharedValue<std::vector<PolygonMaterial>> materials;
    std::optional<double> weightG;
    std::optional<double> unitPrice;
    std::optional<std::vector<Vec3>> snapVertices;  // centimetres
    std::optional<bool> noOutline;
    friend bool operator==(const PolygonRecord&, const PolygonRecord&) = default;
};

struct BooleanRecord {
    std::vector<Vec3> vertices;  // metres
    std::vector<PolygonFace> faces;
    std::vector<SourceMaterial> sourceMaterials;
    std::optional<double> opacity;
    friend bool operator==(const BooleanRecord&, const BooleanRecord&) = default;
};

struct ObjectRecord;

struct MergedRecord {
    std::string operation = "union";
    std::vector<ObjectRecord> originalModels;
    int baseMaterialIndex = 0;
    MergedGeometry mergedGeometry;
    friend bool operator==(const MergedRecord&, const MergedRecord&);
};

struct ExtrudeRecord {
    std::string extrudeShape = "square";
    std::optional<StandardRef> standardRef;
    std::optional<double> unitPrice;
    std::optional<double> specificGravity;
    std::optional<double> holeDiameter;
    std::optional<double> topDiameter;
    std::optional<std::string> text;
    std::optional<double> textAspectRatio;
    std::optional<std::string> svgPath;
    std::optional<double> svgAspectRatio;
    std::optional<std::string> svgLabel;
    friend bool operator==(const ExtrudeRecord&, const ExtrudeRecord&) = default;
};

struct DimensionRecord {
    int linePattern = 0;  // 0 solid, 1 dashed, 2 chain
    int auxLinePattern = 0;
    double lineWidth = 1.5;
    std::string arrowType = "inside";
    bool textVisible = true;
    std::string valuePosition = "top";
    std::string symbol;
    double fontSize = 24;
    bool billboard = false;
    std::optional<std::string> ordinateGroupId;
    std::optional<bool> ordinateIsOrigin;
    std::optional<int> ordinateTextLevel;
    friend bool operator==(const DimensionRecord&, const DimensionRecord&) = default;
};

struct ProtractorRecord {
    double angle = 60;  // degrees
    int linePattern = 0;
    int auxLinePattern = 0;
    double lineWidth = 1.5;
    std::string arrowType = "inside";
    bool textVisible = true;
    double fontSize = 24;
    bool billboard = false;
    friend bool operator==(const ProtractorRecord&, const ProtractorRecord&) = default;
};

struct CommentRecord {
    std::string text;
    Vec3 arrowPoint;  // world
    double fontSize = 28;
    ColorRgba backgroundColor{1, 1, 1, 0};
    bool billboard = false;
    friend bool operator==(const CommentRecord&, const CommentRecord&) = default;
};

struct PictureRecord {
    std::string imageBase64;  // zlib stream, base64
    std::string imageMimeType;
    bool aspectRatioFixed = true;
    double aspectRatio = 1;
    int dispPattern = 1;
    int contentRotation = 0;  // 0, 90, 180, 270
    friend bool operator==(const PictureRecord&, const PictureRecord&) = default;
};

struct TextBoardRecord {
    std::string text;
    double fontSize = 60;
    std::string fontFamily = "Meiryo UI";
    bool bold = false;
    bool italic = false;
    ColorRgba backgroundColor{1, 1, 1, 1};
    bool frameVisible = true;
    int contentRotation = 0;
    friend bool operator==(const TextBoardRecord&, const TextBoardRecord&) = default;
};

// In the order of ObjectType: the alternative held is the record's type.
using TypeFields =
    std::variant<LumberRecord, BoardRecord, CylinderRecord, RoundBoardRecord, TubeRecord,
                 WaveBoardRecord, WireMeshRecord, SteelProfileRecord, ScrewRecord, PolygonRecord,
                 BooleanRecord, MergedRecord, ExtrudeRecord, DimensionRecord, ProtractorRecord,
                 CommentRecord, PictureRecord, TextBoardRecord>;

struct ObjectRecord {
    std::string id;
    std::string name;
    Vec3 position;
    Quat quaternion = IDENTITY_QUATERNION;
    Vec3 size;
    bool visible = true;
    bool locked = false;
    int groupId = 0;
    std::optional<std::string> defaultPaintId;
    std::optional<FaceOverrides> faceOverrides;  // lumber and board only
    int layerId = 0;
    ColorRgb color;
    int textureId = 0;
    bool noAggregated = false;
    bool dummy = false;
    std::optional<int> displayId;
    std::optional<std::string> partName;
    TypeFields fields;

    ObjectType type() const { return static_cast<ObjectType>(fields.index()); }

    template <class T>
    T& as() {
        return std::get<T>(fields);
    }
    template <class T>
    const T& as() const {
        return std::get<T>(fields);
    }
    template <class T>
    T* tryAs() {
        return std::get_if<T>(&fields);
    }
    template <class T>
    const T* tryAs() const {
        return std::get_if<T>(&fields);
    }

    friend bool operator==(const ObjectRecord&, const ObjectRecord&) = default;
};

inline bool operator==(const MergedRecord& a, const MergedRecord& b) {
    return a.operation == b.operation && a.originalModels == b.originalModels &&
           a.baseMaterialIndex == b.baseMaterialIndex && a.mergedGeometry == b.mergedGeometry;
}

// The per-type record a new object of the type starts with.
TypeFields defaultTypeFields(ObjectType type);

// The standard link and commercial fields of a record, when its type has them.
std::optional<StandardRef>* standardRefOf(ObjectRecord& record);
CommercialFields* commercialOf(ObjectRecord& record);

}  // namespace tevro
