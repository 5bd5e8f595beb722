// Writing project documents in their file form.
#include "core/project/stringifyProject.h"

#include "core/project/polygonMeshId.h"
#include "core/records/writeObjectRecord.h"

#include <cmath>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace tevro {

namespace {

// The two shared tables, filled as the records are written.
class SharedTables {
  public:
    // Takes the mesh id from the document's own record rather than from the copy made below,
    // because the mesh table keeps a pointer to the geometry it is given and the copy is gone when
    // this returns.
    Json polygonRecord(const ObjectRecord& record) {
        const auto& polygon = record.as<PolygonRecord>();
        const std::string meshId = entryFor(record, polygon);
        // The record goes without its geometry, which only the table holds.
        ObjectRecord stripped = record;
        // Resetting the lists on the copy leaves the document untouched, and the record writer
        // then has no geometry to write beside the reference.
        auto& fields = stripped.as<PolygonRecord>();
        fields.vertices.reset();
        fields.faces.reset();
        fields.materials.reset();
        Json plain = writeObjectRecord(stripped);
        plain["meshRef"] = meshId;
        return plain;
    }

    // Pictures are matched by their whole image text: records showing A, B, A get the ids 1, 2, 1
    // and the table holds two entries.
    Json pictureRecord(const ObjectRecord& record) {
        Json plain = writeObjectRecord(record);
        const std::string& image = record.as<PictureRecord>().imageBase64;
        if (image.empty()) {
            return plain;  // the empty text stands for the placeholder image
        }
        // The id is the table size before the entry is added, plus one, so ids run from 1 in order
        // of first use. For an image already known, emplace changes nothing and hands back the
        // earlier id.
        auto [it, added] = _pictureIds.emplace(image, static_cast<int>(_pictures.size()) + 1);
        if (added) {
            _pictures.push_back(Json{{"id", it->second}, {"imageBase64", image}});
        }
        plain.erase("imageBase64");
        plain["imageBase64Id"] = it->second;
        return plain;
    }

    Json& pictures() { return _pictures; }
    Json& meshes() { return _meshes; }

  private:
    // The geometry is not owned: it points into the project being written, which must outlive
    // these tables and keep its records in place.
    struct MeshEntry {
        std::string meshId;
        const PolygonRecord* geometry;
    };

    // An absent list and an empty one write the same entry.
    // Lists one mesh shares compare equal at once, however long.
    template <class T>
    static bool sameList(const SharedValue<std::vector<T>>& a,
                         const SharedValue<std::vector<T>>& b) {
        // The emptiness test comes first so that an absent list is never compared by value: absent
        // against empty is equal, empty against three items is not.
        const bool aEmpty = !a || a->empty();
        const bool bEmpty = !b || b->empty();
        return aEmpty || bEmpty ? aEmpty == bEmpty : a == b;
    }

    // Materials count as geometry here, so two parts of one shape with different materials get
    // separate entries.
    static bool sameGeometry(const PolygonRecord& a, const PolygonRecord& b) {
        return sameList(a.vertices, b.vertices) && sameList(a.faces, b.faces) &&
               sameList(a.materials, b.materials);
    }

    // Copies of one part share the entry of the first. A part that merely has
    // the same name and size (a mirrored copy, another imported model) gets an
    // entry of its own under a numbered id, so that its shape survives.
    std::string entryFor(const ObjectRecord& record, const PolygonRecord& polygon) {
        // Only a first sorting by name, size and model name, with an absent model name taken as
        // empty text. Parts that share this id still have their lists compared below.
        const std::string base =
            polygonMeshId(record.name, record.size, polygon.modelName.value_or(""));
        auto& candidates = _byBaseId[base];
        for (const auto& entry : candidates) {
            if (sameGeometry(*entry.geometry, polygon)) {
                return entry.meshId;
            }
        }
        std::string meshId = base;
        // The first geometry under a free base id takes it unchanged. For a second one under "A",
        // one candidate exists, so n starts at 2 and gives "A#2"; if another part's base id
        // already took that text, the loop goes on to "A#3".
        for (int n = static_cast<int>(candidates.size()) + 1; _usedIds.count(meshId); ++n) {
            meshId = base + "#" + std::to_string(n);
        }
        _usedIds.insert(meshId);
        candidates.push_back({meshId, &polygon});

        // The geometry as the record's own writer gives it.
        Json plain = writeObjectRecord(record);
        // Vertices and faces are present in every entry, as empty arrays when the part has none,
        // while materials appear only when there are some.
        Json entry{{"meshId", meshId},
                   {"vertices", plain.contains("vertices") ? plain["vertices"] : Json::array()},
                   {"faces", plain.contains("faces") ? plain["faces"] : Json::array()}};
        if (polygon.materials && !polygon.materials->empty()) {
            entry["materials"] = plain["materials"];
        }
        _meshes.push_back(std::move(entry));
        return meshId;
    }

    std::unordered_map<std::string, std::vector<MeshEntry>> _byBaseId;
    // Ids handed out under all base ids together, since a numbered id can equal another part's
    // base id.
    std::unordered_set<std::string> _usedIds;
    std::unordered_map<std::string, int> _pictureIds;
    Json _meshes = Json::array();
    Json _pictures = Json::array();
};

// The face, zoom and frustum are written for an orthographic view only; a perspective camera that
// still carries them loses them in the file.
Json cameraJson(const ProjectCamera& camera) {
    Json out{{"position", jsonVec3(camera.position)}, {"target", jsonVec3(camera.target)}};
    if (camera.isOrthographic) {
        out["isOrthographic"] = true;
        if (camera.orthoFace) {
            out["orthoFace"] = *camera.orthoFace;
        }
        // JSON has no form for infinity or NaN, so such a zoom is left out.
        if (camera.zoom && std::isfinite(*camera.zoom)) {
            out["zoom"] = jsonNumber(*camera.zoom);
        }
        if (camera.orthoFrustum) {
            out["orthoFrustum"] = writeOrthoFrustum(*camera.orthoFrustum);
        }
    }
    return out;
}

// The layouts array is written even when empty, whereas overrides are left out when empty and the
// reverse flags when false.
Json cutListJson(const ProjectCutList& cutList) {
    Json out{{"cutWidthMm", jsonNumber(cutList.cutWidthMm)}};
    if (cutList.packingMode) {
        out["packingMode"] = *cutList.packingMode;
    }
    Json layouts = Json::array();
    for (const auto& e : cutList.layouts) {
        Json entry{{"baseId", e.baseId},
                   {"partsId", e.partsId},
                   {"x", jsonNumber(e.x)},
                   {"z", jsonNumber(e.z)}};
        if (e.reverseTB) {
            entry["reverseTB"] = true;
        }
        if (e.reverseLR) {
            entry["reverseLR"] = true;
        }
        layouts.push_back(std::move(entry));
    }
    out["layouts"] = std::move(layouts);
    if (cutList.baseOverrides && !cutList.baseOverrides->empty()) {
        Json overrides = Json::array();
        for (const auto& o : *cutList.baseOverrides) {
            overrides.push_back(Json{{"standardKey", o.standardKey},
                                     {"baseId", o.baseId},
                                     {"customLengthMm", jsonNumber(o.customLengthMm)}});
        }
        out["baseOverrides"] = std::move(overrides);
    }
    if (cutList.cutCountOverride) {
        out["cutCountOverride"] = *cutList.cutCountOverride;
    }
    return out;
}

template <class T, class F>
Json listJson(const std::vector<T>& items, F write) {
    Json out = Json::array();
    for (const auto& item : items) {
        out.push_back(write(item));
    }
    return out;
}

Json groupFileJson(const MovableGroupRecord& group) {
    Json out = writeMovableGroupRecord(group);
    // The file has always called a group's slide its "snap".
    if (auto it = out.find("triggerSlideId"); it != out.end()) {
        // The value is copied before the erase, which destroys the element the iterator points to.
        const Json slide = *it;
        out.erase("triggerSlideId");
        out["triggerSnapId"] = slide;
    }
    return out;
}

}  // namespace

// The objects are converted first, although they come later in the output, because that pass fills
// the picture and mesh tables written near the end.
Json projectFileJson(const ProjectFile& project) {
    SharedTables tables;
    Json objects = Json::array();
    for (const auto& record : project.objects) {
        switch (record.type()) {
            case ObjectType::Polygon:
                objects.push_back(tables.polygonRecord(record));
                break;
            case ObjectType::Picture:
                objects.push_back(tables.pictureRecord(record));
                break;
            default:
                objects.push_back(writeObjectRecord(record));
        }
    }

    Json out{{"version", PROJECT_FILE_VERSION}};
    if (project.thumbnail && !project.thumbnail->empty()) {
        out["thumbnail"] = *project.thumbnail;
    }
    out["camera"] = cameraJson(project.camera);
    out["objects"] = std::move(objects);
    // An empty layer list is still written as an empty array, so it stays distinct from no list at
    // all; snaps work the same way, but empty movable groups are dropped.
    if (project.layers) {
        out["layers"] = listJson(*project.layers, writeLayerRecord);
    }
    if (!project.movableGroups.empty()) {
        out["movableGroups"] = listJson(project.movableGroups, groupFileJson);
    }
    if (project.snaps) {
        out["snaps"] = listJson(*project.snaps, writeSlideRecord);
    }
    if (project.cutList) {
        out["cutList"] = cutListJson(*project.cutList);
    }
    if (project.paint) {
        out["paint"] = Json{{"snapshot", project.paint->snapshot}};
    }
    // The tables are moved out, so no record may be converted after this point.
    if (!tables.pictures().empty()) {
        out["pictureImageTable"] = std::move(tables.pictures());
    }
    if (!tables.meshes().empty()) {
        out["polygonMeshTable"] = std::move(tables.meshes());
    }
    // A size equal to the default is left out, so the file does not tell it from an unset one.
    if (project.annotationTextSize && *project.annotationTextSize != DEFAULT_ANNOTATION_TEXT_SIZE) {
        out["annotationTextSize"] = *project.annotationTextSize;
    }
    return out;
}

// The -1 gives text without line breaks or indentation, and the false keeps non-ASCII characters
// as UTF-8 instead of escaping them.
std::string stringifyProject(const ProjectFile& project) {
    // Texts that are not valid UTF-8 (a name typed through a broken input
    // method) are written with replacement characters rather than failing the save.
    return projectFileJson(project).dump(-1, ' ', false, Json::error_handler_t::replace);
}

}  // namespace tevro
