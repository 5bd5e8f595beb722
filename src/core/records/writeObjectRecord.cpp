// ObjectRecord to plain JSON, type by type.
#include "core/records/writeObjectRecord.h"

#include <cmath>
#include <cstdint>

namespace tevro {

Json jsonNumber(double value) {
    if (!std::isfinite(value)) {
        return nullptr;
    }
    // 2^53: beyond it a double is not an exact whole number of the plain form.
    if (value == std::trunc(value) && std::fabs(value) < 9007199254740992.0) {
        return static_cast<std::int64_t>(value);
    }
    return value;
}

Json jsonVec3(const Vec3& v) {
    return Json{{"x", jsonNumber(v.x)}, {"y", jsonNumber(v.y)}, {"z", jsonNumber(v.z)}};
}

Json jsonQuat(const Quat& q) {
    return Json{{"x", jsonNumber(q.x)},
                {"y", jsonNumber(q.y)},
                {"z", jsonNumber(q.z)},
                {"w", jsonNumber(q.w)}};
}

Json jsonRgb(const ColorRgb& c) {
    return Json{{"r", jsonNumber(c.r)}, {"g", jsonNumber(c.g)}, {"b", jsonNumber(c.b)}};
}

Json jsonRgba(const ColorRgba& c) {
    return Json{{"r", jsonNumber(c.r)},
                {"g", jsonNumber(c.g)},
                {"b", jsonNumber(c.b)},
                {"a", jsonNumber(c.a)}};
}

Json edgeCutsJson(const std::vector<EdgeCut>& cuts) {
    Json list = Json::array();
    for (const auto& c : cuts) {
        list.push_back(Json{{"edgeIndex", c.edgeIndex},
                            {"mode", c.mode},
                            {"faceADist", jsonNumber(c.faceADist)},
                            {"faceBDist", jsonNumber(c.faceBDist)}});
    }
    return list;
}

Json slantCutsJson(const std::vector<SlantCut>& cuts) {
    Json list = Json::array();
    for (const auto& c : cuts) {
        list.push_back(
            Json{{"end", c.end}, {"axis", c.axis}, {"angleDeg", jsonNumber(c.angleDeg)}});
    }
    return list;
}

namespace {

void putNumber(Json& out, const char* key, const std::optional<double>& v) {
    if (v) {
        out[key] = jsonNumber(*v);
    }
}

void putText(Json& out, const char* key, const std::optional<std::string>& v) {
    if (v) {
        out[key] = *v;
    }
}

Json standardRefJson(const StandardRef& s) {
    return Json{{"setId", s.setId},
                {"standardId", s.standardId},
                {"name", s.name},
                {"snapshotAt", s.snapshotAt}};
}

void putStandardRef(Json& out, const std::optional<StandardRef>& ref) {
    if (ref) {
        out["standardRef"] = standardRefJson(*ref);
    }
}

// unitPrice, specificGravity, brandName, remarks; opacity is placed by the caller.
void putPriceFields(Json& out, const CommercialFields& c) {
    putNumber(out, "unitPrice", c.unitPrice);
    putNumber(out, "specificGravity", c.specificGravity);
    putText(out, "brandName", c.brandName);
    putText(out, "remarks", c.remarks);
}

// Stock boxes and round parts store only a real transparency.
void putOpacityBelowOne(Json& out, const std::optional<double>& opacity) {
    if (opacity && *opacity < 1) {
        out["opacity"] = jsonNumber(*opacity);
    }
}

Json vertexListJson(const std::vector<Vec3>& list) {
    Json out = Json::array();
    for (const auto& v : list) {
        out.push_back(jsonVec3(v));
    }
    return out;
}

Json facesJson(const std::vector<PolygonFace>& faces) {
    Json out = Json::array();
    for (const auto& f : faces) {
        Json indices = Json::array();
        for (const double i : f.indices) {
            indices.push_back(jsonNumber(i));
        }
        Json face{{"indices", std::move(indices)}};
        if (f.materialIndex) {
            face["materialIndex"] = *f.materialIndex;
        }
        if (f.uvs) {
            Json uvs = Json::array();
            for (const auto& uv : *f.uvs) {
                uvs.push_back(Json{{"u", jsonNumber(uv.u)}, {"v", jsonNumber(uv.v)}});
            }
            face["uvs"] = std::move(uvs);
        }
        if (f.vertexNormals) {
            face["vertexNormals"] = vertexListJson(*f.vertexNormals);
        }
        out.push_back(std::move(face));
    }
    return out;
}

Json materialsJson(const std::vector<PolygonMaterial>& materials) {
    Json out = Json::array();
    for (const auto& m : materials) {
        Json j = Json::object();
        putText(j, "name", m.name);
        j["baseColor"] = jsonRgb(m.baseColor);
        putNumber(j, "metallic", m.metallic);
        putNumber(j, "roughness", m.roughness);
        j["doubleSided"] = m.doubleSided;
        putText(j, "alphaMode", m.alphaMode);
        putNumber(j, "alphaCutoff", m.alphaCutoff);
        putNumber(j, "opacity", m.opacity);
        putText(j, "baseColorTextureDataUrl", m.baseColorTextureDataUrl);
        putText(j, "normalMapDataUrl", m.normalMapDataUrl);
        putText(j, "metallicRoughnessMapDataUrl", m.metallicRoughnessMapDataUrl);
        out.push_back(std::move(j));
    }
    return out;
}

Json sourceMaterialsJson(const std::vector<SourceMaterial>& list) {
    Json out = Json::array();
    for (const auto& s : list) {
        Json j{{"type", s.type},
               {"standardSize", jsonVec3(s.standardSize)},
               {"color", jsonRgb(s.color)}};
        putText(j, "commentText", s.commentText);
        putNumber(j, "specificGravity", s.specificGravity);
        if (s.textureId && *s.textureId > 0) {
            j["textureId"] = *s.textureId;
        }
        out.push_back(std::move(j));
    }
    return out;
}

// Tubes, sheets and steel profiles: any opacity that is set, then the slant cuts.
template <class T>
void putSlantTail(Json& out, const T& f) {
    putStandardRef(out, f.standardRef);
    putPriceFields(out, f.commercial);
    putNumber(out, "opacity", f.commercial.opacity);
    if (!f.slantCuts.empty()) {
        out["slantCuts"] = slantCutsJson(f.slantCuts);
    }
}

// The line, arrow and value switches that dimensions and protractors share.
template <class T>
void putLineStyle(Json& out, const T& f) {
    out["linePattern"] = f.linePattern;
    out["auxLinePattern"] = f.auxLinePattern;
    out["lineWidth"] = jsonNumber(f.lineWidth);
    out["arrowType"] = f.arrowType;
    out["textVisible"] = f.textVisible;
}

struct FieldsWriter {
    Json& out;

    void lumberLike(const LumberRecord& f) const {
        Json angles = Json::array();
        for (double a : f.cutAngles) {
            angles.push_back(jsonNumber(a));
        }
        out["cutAngles"] = std::move(angles);
        if (!f.edgeCuts.empty()) {
            out["edgeCuts"] = edgeCutsJson(f.edgeCuts);
        }
        putStandardRef(out, f.standardRef);
        putPriceFields(out, f.commercial);
        if (f.legacyStandardSize) {
            out["legacyStandardSize"] = jsonVec3(*f.legacyStandardSize);
        }
        putOpacityBelowOne(out, f.commercial.opacity);
    }

    void operator()(const LumberRecord& f) const { lumberLike(f); }
    void operator()(const BoardRecord& f) const { lumberLike(f); }
    void operator()(const CylinderRecord& f) const {
        putStandardRef(out, f.standardRef);
        putPriceFields(out, f.commercial);
        if (f.legacyStandardSize) {
            out["legacyStandardSize"] = jsonVec3(*f.legacyStandardSize);
        }
        putOpacityBelowOne(out, f.commercial.opacity);
        if (!f.roundEdgeCuts.empty()) {
            out["roundEdgeCuts"] = edgeCutsJson(f.roundEdgeCuts);
        }
    }
    void operator()(const RoundBoardRecord& f) const {
        putStandardRef(out, f.standardRef);
        putPriceFields(out, f.commercial);
        putOpacityBelowOne(out, f.commercial.opacity);
        if (!f.roundEdgeCuts.empty()) {
            out["roundEdgeCuts"] = edgeCutsJson(f.roundEdgeCuts);
        }
    }
    void operator()(const TubeRecord& f) const {
        out["thickness"] = jsonNumber(f.thickness);
        out["subType"] = f.subType;
        putSlantTail(out, f);
    }
    void operator()(const WaveBoardRecord& f) const {
        out["thickness"] = jsonNumber(f.thickness);
        out["subType"] = f.subType;
        putSlantTail(out, f);
    }
    void operator()(const WireMeshRecord& f) const {
        out["subType"] = f.subType;
        putNumber(out, "cellSize", f.cellSize);
        putSlantTail(out, f);
    }
    void operator()(const SteelProfileRecord& f) const {
        out["shape"] = f.shape;
        out["material"] = f.material;
        out["thickness"] = jsonNumber(f.thickness);
        putSlantTail(out, f);
    }
    void operator()(const ScrewRecord& f) const {
        out["diameterIndex"] = f.diameterIndex;
        out["screwLength"] = jsonNumber(f.screwLength);
        out["layout"] = f.layout;
        out["orientation"] = f.orientation;
        out["screwType"] = f.screwType;
        out["showDimension"] = f.showDimension;
        putText(out, "screwColor", f.screwColor);
        putText(out, "lineColor", f.lineColor);
        putNumber(out, "linePattern1", f.linePattern1);
        putNumber(out, "linePattern2", f.linePattern2);
        putNumber(out, "lineWidth", f.lineWidth);
        putNumber(out, "screwPosition", f.screwPosition);
    }
    void operator()(const PolygonRecord& f) const {
        putText(out, "modelName", f.modelName);
        if (f.vertices) {
            out["vertices"] = vertexListJson(*f.vertices);
        }
        if (f.faces) {
            out["faces"] = facesJson(*f.faces);
        }
        if (f.materials) {
            out["materials"] = materialsJson(*f.materials);
        }
        putNumber(out, "weightG", f.weightG);
        putNumber(out, "unitPrice", f.unitPrice);
        if (f.snapVertices) {
            out["snapVertices"] = vertexListJson(*f.snapVertices);
        }
        if (f.noOutline) {
            out["noOutline"] = *f.noOutline;
        }
    }
    void operator()(const BooleanRecord& f) const {
        out["vertices"] = vertexListJson(f.vertices);
        out["faces"] = facesJson(f.faces);
        out["sourceMaterials"] = sourceMaterialsJson(f.sourceMaterials);
        putOpacityBelowOne(out, f.opacity);
    }
    void operator()(const MergedRecord& f) const {
        out["operation"] = f.operation;
        Json originals = Json::array();
        for (const auto& r : f.originalModels) {
            originals.push_back(writeObjectRecord(r));
        }
        out["originalModels"] = std::move(originals);
        out["baseMaterialIndex"] = f.baseMaterialIndex;
        out["mergedGeometry"] = Json{{"meshGeometry", f.mergedGeometry.meshGeometry}};
    }
    void operator()(const ExtrudeRecord& f) const {
        out["extrudeShape"] = f.extrudeShape;
        putStandardRef(out, f.standardRef);
        putNumber(out, "unitPrice", f.unitPrice);
        putNumber(out, "specificGravity", f.specificGravity);
        putNumber(out, "holeDiameter", f.holeDiameter);
        putNumber(out, "topDiameter", f.topDiameter);
        putText(out, "text", f.text);
        putNumber(out, "textAspectRatio", f.textAspectRatio);
        putText(out, "svgPath", f.svgPath);
        putNumber(out, "svgAspectRatio", f.svgAspectRatio);
        putText(out, "svgLabel", f.svgLabel);
    }
    void operator()(const DimensionRecord& f) const {
        putLineStyle(out, f);
        out["valuePosition"] = f.valuePosition;
        out["symbol"] = f.symbol;
        out["fontSize"] = jsonNumber(f.fontSize);
        out["billboard"] = f.billboard;
        putText(out, "ordinateGroupId", f.ordinateGroupId);
        if (f.ordinateIsOrigin) {
            out["ordinateIsOrigin"] = *f.ordinateIsOrigin;
        }
        if (f.ordinateTextLevel) {
            out["ordinateTextLevel"] = *f.ordinateTextLevel;
        }
    }
    void operator()(const ProtractorRecord& f) const {
        out["angle"] = jsonNumber(f.angle);
        putLineStyle(out, f);
        out["fontSize"] = jsonNumber(f.fontSize);
        out["billboard"] = f.billboard;
    }
    void operator()(const CommentRecord& f) const {
        out["text"] = f.text;
        out["arrowPoint"] = jsonVec3(f.arrowPoint);
        out["fontSize"] = jsonNumber(f.fontSize);
        out["backgroundColor"] = jsonRgba(f.backgroundColor);
        out["billboard"] = f.billboard;
    }
    void operator()(const PictureRecord& f) const {
        out["imageBase64"] = f.imageBase64;
        out["imageMimeType"] = f.imageMimeType;
        out["aspectRatioFixed"] = f.aspectRatioFixed;
        out["aspectRatio"] = jsonNumber(f.aspectRatio);
        out["dispPattern"] = f.dispPattern;
        out["contentRotation"] = f.contentRotation;
    }
    void operator()(const TextBoardRecord& f) const {
        out["text"] = f.text;
        out["fontSize"] = jsonNumber(f.fontSize);
        out["fontFamily"] = f.fontFamily;
        out["bold"] = f.bold;
        out["italic"] = f.italic;
        out["backgroundColor"] = jsonRgba(f.backgroundColor);
        out["frameVisible"] = f.frameVisible;
        out["contentRotation"] = f.contentRotation;
    }
};

}  // namespace

Json writeObjectRecord(const ObjectRecord& r) {
    Json out = Json::object();
    out["id"] = r.id;
    out["name"] = r.name;
    out["position"] = jsonVec3(r.position);
    out["quaternion"] = jsonQuat(r.quaternion);
    out["size"] = jsonVec3(r.size);
    out["visible"] = r.visible;
    out["locked"] = r.locked;
    out["groupId"] = r.groupId;
    putText(out, "defaultPaintId", r.defaultPaintId);
    if (r.faceOverrides) {
        Json map = Json::object();
        for (const auto& [face, paint] : *r.faceOverrides) {
            map[face] = paint;
        }
        out["faceOverrides"] = std::move(map);
    }
    out["layerId"] = r.layerId;
    out["color"] = jsonRgb(r.color);
    out["textureId"] = r.textureId;
    if (r.noAggregated) {
        out["noAggregated"] = true;
    }
    if (r.dummy) {
        out["dummy"] = true;
    }
    if (r.displayId) {
        out["displayId"] = *r.displayId;
    }
    putText(out, "partName", r.partName);
    out["type"] = std::string(objectTypeText(r.type()));
    std::visit(FieldsWriter{out}, r.fields);
    return out;
}

Json polygonFacesJson(const std::vector<PolygonFace>& faces) {
    return facesJson(faces);
}

Json polygonMaterialsJson(const std::vector<PolygonMaterial>& materials) {
    return materialsJson(materials);
}

}  // namespace tevro
