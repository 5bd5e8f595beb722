// Plain JSON to ObjectRecord, type by type.
#include "core/records/readObjectRecord.h"

#include "core/records/JsonFieldReader.h"
#include "core/records/recordFactories.h"

#include <algorithm>
#include <cmath>

namespace tevro {

namespace {

using R = JsonFieldReader;

CutAngles readCutAngles(const R& r) {
    return normalizeCutAngles(r.find("cutAngles"));
}

EdgeCut readEdgeCut(const Json& value, const std::string& path) {
    R r(value, path);
    EdgeCut cut;
    cut.edgeIndex = r.whole("edgeIndex", 0);
    cut.mode = r.choice("mode", cut.mode, EDGE_CUT_MODES);
    cut.faceADist = r.number("faceADist", 0);
    cut.faceBDist = r.number("faceBDist", 0);
    return cut;
}

SlantCut readSlantCut(const Json& value, const std::string& path) {
    static constexpr std::string_view AXES[] = {"y", "xz"};
    R r(value, path);
    SlantCut cut;
    cut.end = r.whole("end", 0);
    cut.axis = r.choice("axis", cut.axis, AXES);
    cut.angleDeg = r.number("angleDeg", 0);
    return cut;
}

std::optional<StandardRef> readStandardRef(const R& parent) {
    if (!parent.has("standardRef")) {
        return std::nullopt;
    }
    R r = parent.child("standardRef");
    return StandardRef{r.text("setId", ""), r.text("standardId", ""), r.text("name", ""),
                       r.text("snapshotAt", "")};
}

CommercialFields readCommercial(const R& r) {
    return {r.optNumber("unitPrice"), r.optNumber("specificGravity"), r.optText("brandName"),
            r.optText("remarks"), r.optNumber("opacity")};
}

Vec3 readVertex(const Json& value, const std::string& path) {
    return R::vec3Value(value, path);
}

// A face's optional member that does not read is left out rather than
// refusing the record: a material index that is no whole number, or none an
// int holds, leaves the face on material 0, as an index past the list does.
template <class F>
auto leftOutWhenBad(F read) -> decltype(read()) {
    try {
        return read();
    } catch (const RecordError&) {
        return std::nullopt;
    }
}

PolygonFace readPolygonFace(const Json& value, const std::string& path) {
    R r(value, path);
    PolygonFace face;
    face.indices = r.list("indices", R::numberValue);
    face.materialIndex = leftOutWhenBad([&r] { return r.optWhole("materialIndex"); });
    face.uvs = r.optList("uvs", [](const Json& uv, const std::string& p) {
        R u(uv, p);
        return FaceUv{u.number("u", 0), u.number("v", 0)};
    });
    face.vertexNormals = leftOutWhenBad([&r] { return r.optList("vertexNormals", readVertex); });
    return face;
}

PolygonMaterial readPolygonMaterial(const Json& value, const std::string& path) {
    R r(value, path);
    PolygonMaterial m;
    m.name = r.optText("name");
    m.baseColor = r.rgb("baseColor", m.baseColor);
    m.metallic = r.optNumber("metallic");
    m.roughness = r.optNumber("roughness");
    m.doubleSided = r.flag("doubleSided", false);
    m.alphaMode = r.optChoice("alphaMode", ALPHA_MODES);
    m.alphaCutoff = r.optNumber("alphaCutoff");
    m.opacity = r.optNumber("opacity");
    m.baseColorTextureDataUrl = r.optText("baseColorTextureDataUrl");
    m.normalMapDataUrl = r.optText("normalMapDataUrl");
    m.metallicRoughnessMapDataUrl = r.optText("metallicRoughnessMapDataUrl");
    return m;
}

SourceMaterial readSourceMaterial(const Json& value, const std::string& path) {
    R r(value, path);
    SourceMaterial s;
    s.type = r.choice("type", s.type, SOURCE_MATERIAL_TYPES);
    s.standardSize = r.vec3("standardSize", {});
    s.color = r.rgb("color", {0.5, 0.5, 0.5});
    s.commentText = r.optText("commentText");
    s.specificGravity = r.optNumber("specificGravity");
    s.textureId = r.optWhole("textureId");
    if (s.textureId && *s.textureId <= 0) {
        s.textureId.reset();
    }
    return s;
}

ObjectRecord readRecord(const Json& plain, const std::string& path, int depth);

void readLumberFields(const R& r, LumberRecord& f) {
    f.cutAngles = readCutAngles(r);
    f.edgeCuts = r.list("edgeCuts", readEdgeCut);
    f.standardRef = readStandardRef(r);
    f.commercial = readCommercial(r);
    f.legacyStandardSize = r.optVec3("legacyStandardSize");
}

template <class T>
void readSlantFields(const R& r, T& f) {
    f.standardRef = readStandardRef(r);
    f.commercial = readCommercial(r);
    f.slantCuts = r.list("slantCuts", readSlantCut);
}

// The line, arrow and value switches that dimensions and protractors share.
template <class T>
void readLineStyle(const R& r, T& f) {
    f.linePattern = r.whole("linePattern", f.linePattern);
    f.auxLinePattern = r.whole("auxLinePattern", f.auxLinePattern);
    f.lineWidth = r.number("lineWidth", f.lineWidth);
    f.arrowType = r.choice("arrowType", f.arrowType, ARROW_TYPES);
    f.textVisible = r.flag("textVisible", f.textVisible);
}

struct FieldsReader {
    const R& r;
    const std::string& path;
    int depth;

    void operator()(LumberRecord& f) const { readLumberFields(r, f); }
    void operator()(BoardRecord& f) const { readLumberFields(r, f); }
    void operator()(CylinderRecord& f) const {
        f.standardRef = readStandardRef(r);
        f.commercial = readCommercial(r);
        f.legacyStandardSize = r.optVec3("legacyStandardSize");
        f.roundEdgeCuts = r.list("roundEdgeCuts", readEdgeCut);
    }
    void operator()(RoundBoardRecord& f) const {
        f.standardRef = readStandardRef(r);
        f.commercial = readCommercial(r);
        f.roundEdgeCuts = r.list("roundEdgeCuts", readEdgeCut);
    }
    void operator()(TubeRecord& f) const {
        f.thickness = r.number("thickness", f.thickness);
        f.subType = r.choice("subType", f.subType, TUBE_SUB_TYPES);
        readSlantFields(r, f);
    }
    void operator()(WaveBoardRecord& f) const {
        f.thickness = r.number("thickness", f.thickness);
        f.subType = r.choice("subType", f.subType, WAVE_SUB_TYPES);
        readSlantFields(r, f);
    }
    void operator()(WireMeshRecord& f) const {
        f.subType = r.choice("subType", f.subType, WIRE_SUB_TYPES);
        f.cellSize = r.optNumber("cellSize");
        readSlantFields(r, f);
    }
    void operator()(SteelProfileRecord& f) const {
        f.shape = r.choice("shape", f.shape, STEEL_SHAPES);
        f.material = r.choice("material", f.material, STEEL_MATERIALS);
        f.thickness = r.number("thickness", f.thickness);
        readSlantFields(r, f);
    }
    void operator()(ScrewRecord& f) const {
        f.diameterIndex = r.whole("diameterIndex", f.diameterIndex);
        f.screwLength = r.number("screwLength", f.screwLength);
        f.layout = r.choice("layout", f.layout, SCREW_LAYOUTS);
        f.orientation = r.choice("orientation", f.orientation, SCREW_ORIENTATIONS);
        f.screwType = r.choice("screwType", f.screwType, SCREW_TYPES);
        f.showDimension = r.flag("showDimension", f.showDimension);
        f.screwColor = r.optText("screwColor");
        f.lineColor = r.optText("lineColor");
        f.linePattern1 = r.optNumber("linePattern1");
        f.linePattern2 = r.optNumber("linePattern2");
        f.lineWidth = r.optNumber("lineWidth");
        f.screwPosition = r.optNumber("screwPosition");
    }
    void operator()(PolygonRecord& f) const {
        f.modelName = r.optText("modelName");
        f.vertices = r.optList("vertices", readVertex);
        f.faces = r.optList("faces", readPolygonFace);
        f.materials = r.optList("materials", readPolygonMaterial);
        f.weightG = r.optNumber("weightG");
        f.unitPrice = r.optNumber("unitPrice");
        f.snapVertices = r.optList("snapVertices", readVertex);
        f.noOutline = r.optFlag("noOutline");
    }
    void operator()(BooleanRecord& f) const {
        f.vertices = r.list("vertices", readVertex);
        f.faces = r.list("faces", readPolygonFace);
        f.sourceMaterials = r.list("sourceMaterials", readSourceMaterial);
        f.opacity = r.optNumber("opacity");
    }
    void operator()(MergedRecord& f) const {
        f.operation = r.choice("operation", f.operation, MERGE_OPERATIONS);
        const int inner = depth + 1;
        f.originalModels = r.list("originalModels", [inner](const Json& v, const std::string& p) {
            return readRecord(v, p, inner);
        });
        f.baseMaterialIndex = r.whole("baseMaterialIndex", f.baseMaterialIndex);
        if (r.has("mergedGeometry")) {
            R g = r.child("mergedGeometry");
            if (const Json* mesh = g.find("meshGeometry")) {
                if (!mesh->is_object()) {
                    throw RecordError(g.pathOf("meshGeometry"), "expected an object");
                }
                f.mergedGeometry.meshGeometry = *mesh;
            }
        }
    }
    void operator()(ExtrudeRecord& f) const {
        f.extrudeShape = r.choice("extrudeShape", f.extrudeShape, EXTRUDE_SHAPES);
        f.standardRef = readStandardRef(r);
        f.unitPrice = r.optNumber("unitPrice");
        f.specificGravity = r.optNumber("specificGravity");
        f.holeDiameter = r.optNumber("holeDiameter");
        f.topDiameter = r.optNumber("topDiameter");
        f.text = r.optText("text");
        f.textAspectRatio = r.optNumber("textAspectRatio");
        f.svgPath = r.optText("svgPath");
        f.svgAspectRatio = r.optNumber("svgAspectRatio");
        f.svgLabel = r.optText("svgLabel");
    }
    void operator()(DimensionRecord& f) const {
        readLineStyle(r, f);
        f.valuePosition = r.choice("valuePosition", f.valuePosition, VALUE_POSITIONS);
        f.symbol = r.text("symbol", f.symbol);
        f.fontSize = r.number("fontSize", f.fontSize);
        f.billboard = r.flag("billboard", f.billboard);
        f.ordinateGroupId = r.optText("ordinateGroupId");
        f.ordinateIsOrigin = r.optFlag("ordinateIsOrigin");
        f.ordinateTextLevel = r.optWhole("ordinateTextLevel");
    }
    void operator()(ProtractorRecord& f) const {
        f.angle = r.number("angle", f.angle);
        readLineStyle(r, f);
        f.fontSize = r.number("fontSize", f.fontSize);
        f.billboard = r.flag("billboard", f.billboard);
    }
    void operator()(CommentRecord& f) const {
        f.text = r.text("text", f.text);
        f.arrowPoint = r.vec3("arrowPoint", f.arrowPoint);
        f.fontSize = r.number("fontSize", f.fontSize);
        f.backgroundColor = r.rgba("backgroundColor", f.backgroundColor);
        f.billboard = r.flag("billboard", f.billboard);
    }
    void operator()(PictureRecord& f) const {
        f.imageBase64 = r.text("imageBase64", f.imageBase64);
        f.imageMimeType = r.text("imageMimeType", f.imageMimeType);
        f.aspectRatioFixed = r.flag("aspectRatioFixed", f.aspectRatioFixed);
        f.aspectRatio = r.number("aspectRatio", f.aspectRatio);
        f.dispPattern = r.whole("dispPattern", f.dispPattern);
        f.contentRotation = r.whole("contentRotation", f.contentRotation);
    }
    void operator()(TextBoardRecord& f) const {
        f.text = r.text("text", f.text);
        f.fontSize = r.number("fontSize", f.fontSize);
        f.fontFamily = r.text("fontFamily", f.fontFamily);
        f.bold = r.flag("bold", f.bold);
        f.italic = r.flag("italic", f.italic);
        f.backgroundColor = r.rgba("backgroundColor", f.backgroundColor);
        f.frameVisible = r.flag("frameVisible", f.frameVisible);
        f.contentRotation = r.whole("contentRotation", f.contentRotation);
    }
};

std::optional<FaceOverrides> readFaceOverrides(const R& r) {
    const Json* value = r.find("faceOverrides");
    if (value == nullptr) {
        return std::nullopt;
    }
    R map(*value, r.pathOf("faceOverrides"));
    FaceOverrides out;
    // Keys that are not one of the six faces can never be drawn: they are dropped.
    for (auto it = value->begin(); it != value->end(); ++it) {
        const std::string& key = it.key();
        if (std::find(FACE_KEYS.begin(), FACE_KEYS.end(), key) == FACE_KEYS.end()) {
            continue;
        }
        if (auto paint = map.optText(key)) {
            out.emplace_back(key, *paint);
        }
    }
    return out;
}

ObjectRecord readRecord(const Json& plain, const std::string& path, int depth) {
    if (depth > MAX_RECORD_NESTING) {
        throw RecordError(path, "records nested too deeply");
    }
    R r(plain, path);
    const std::string typePath = r.pathOf("type");
    const Json* typeValue = r.find("type");
    if (typeValue == nullptr) {
        throw RecordError(typePath, "missing");
    }
    const std::string typeText = R::textValue(*typeValue, typePath);
    const auto type = objectTypeFromText(typeText);
    if (!type) {
        throw RecordError(typePath, "unknown object type \"" + typeText + "\"");
    }

    ObjectRecord rec = newObjectRecord(*type);
    if (auto id = r.optText("id")) {
        rec.id = *id;
    }
    rec.name = r.text("name", rec.name);
    rec.position = r.vec3("position", rec.position);
    rec.quaternion = r.quat("quaternion", rec.quaternion);
    rec.size = r.vec3("size", rec.size);
    rec.visible = r.flag("visible", rec.visible);
    rec.locked = r.flag("locked", rec.locked);
    rec.groupId = r.whole("groupId", rec.groupId);
    rec.defaultPaintId = r.optText("defaultPaintId");
    rec.faceOverrides = readFaceOverrides(r);
    if (*type != ObjectType::Lumber && *type != ObjectType::Board) {
        rec.faceOverrides.reset();  // only box parts have named faces
    }
    rec.layerId = r.whole("layerId", rec.layerId);
    rec.color = r.rgb("color", rec.color);
    rec.textureId = r.whole("textureId", rec.textureId);
    rec.noAggregated = r.flag("noAggregated", false);
    rec.dummy = r.flag("dummy", false);
    rec.displayId = r.optWhole("displayId");
    rec.partName = r.optText("partName");
    std::visit(FieldsReader{r, path, depth}, rec.fields);
    return rec;
}

}  // namespace

CutAngles normalizeCutAngles(const Json* list) {
    CutAngles angles = DEFAULT_CUT_ANGLES;
    if (list == nullptr || !list->is_array()) {
        return angles;
    }
    for (std::size_t i = 0; i < angles.size() && i < list->size(); ++i) {
        const Json& entry = (*list)[i];
        if (entry.is_number()) {
            const double v = entry.get<double>();
            angles[i] = std::isfinite(v) ? v : 0;
        }
    }
    return angles;
}

RecordReadResult readObjectRecord(const Json& plain) {
    return readRecordWith<ObjectRecord>(recordLabel("object record", plain),
                                        [&] { return readRecord(plain, "", 0); });
}

PolygonFace readPolygonFaceValue(const Json& value, const std::string& path) {
    return readPolygonFace(value, path);
}

PolygonMaterial readPolygonMaterialValue(const Json& value, const std::string& path) {
    return readPolygonMaterial(value, path);
}

}  // namespace tevro
