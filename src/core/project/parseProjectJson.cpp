// Reading project files: parse, check, repair, and put shared geometry and
// picture data back into the records.
#include "core/project/parseProjectJson.h"

#include "core/base/jsonNesting.h"
#include "core/project/recenterLegacyMerged.h"
#include "core/records/readObjectRecord.h"
#include "core/records/writeObjectRecord.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <unordered_map>

namespace tevro {

namespace {

using R = JsonFieldReader;

// A refusal on the way; the message is for the user.
struct ProjectRefusal {
    std::string message;
};

[[noreturn]] void refuse(std::string message) {
    // ProjectRefusal does not derive from std::exception, so a handler for that type, like the one
    // in parseProjectFile, would not catch it. Code that may refuse has to run under
    // normalizeProject, which turns the refusal into an error text.
    throw ProjectRefusal{std::move(message)};
}

[[noreturn]] void refuseBroken(const std::string& detail) {
    refuse("ファイルの内容が壊れています (" + detail + ")。");
}

// The pointer leads into the document and is valid only while that document lives unchanged. A key
// that holds JSON null gives a non-null pointer, so callers that treat null as absent must also
// test is_null.
const Json* memberOf(const Json& object, const char* key) {
    auto it = object.find(key);
    return it == object.end() ? nullptr : &*it;
}

bool isNumber(const Json* v) {
    return v != nullptr && v->is_number();
}

bool isFiniteNumber(const Json* v) {
    // The type test has to come first, because get<double> throws on a value that is not a number.
    return isNumber(v) && std::isfinite(v->get<double>());
}

bool isText(const Json* v) {
    return v != nullptr && v->is_string();
}

bool isOneOf(const Json* v, std::span<const std::string_view> allowed) {
    return isText(v) &&
           std::find(allowed.begin(), allowed.end(), v->get<std::string>()) != allowed.end();
}

// A whole number that fits an int, or nothing.
std::optional<int> wholeOf(const Json* v) {
    if (!isFiniteNumber(v)) {
        return std::nullopt;
    }
    const double d = v->get<double>();
    // The bounds are tested before the cast, since converting an out-of-range double to int is
    // undefined. 3.0 passes as 3, while 3.5 gives nothing.
    if (d != std::trunc(d) || d < std::numeric_limits<int>::min() ||
        d > std::numeric_limits<int>::max()) {
        return std::nullopt;
    }
    return static_cast<int>(d);
}

ProjectCamera readCamera(const Json* value) {
    ProjectCamera camera;
    if (value == nullptr || value->is_null()) {
        return camera;
    }
    // A field that fails throws RecordError and the values read before it are discarded with the
    // local camera, so a camera that breaks halfway is not kept in part.
    try {
        R r(*value, "camera");
        camera.position = r.vec3("position", camera.position);
        camera.target = r.vec3("target", camera.target);
        camera.isOrthographic = r.flag("isOrthographic", false);
        camera.orthoFace = r.optChoice("orthoFace", ORTHO_FACES);
        camera.zoom = r.optNumber("zoom");
        if (const Json* frustum = r.find("orthoFrustum")) {
            camera.orthoFrustum = readOrthoFrustum(*frustum, r.pathOf("orthoFrustum"));
        }
    } catch (const RecordError&) {
        // Only the view: an unreadable one opens the design from the home view.
        return ProjectCamera{};
    }
    return camera;
}

// An entry that does not read is left out and named in `leftOut`, so that the
// rest of the design still opens.
template <class T, class F>
std::vector<T> readEach(const Json& list, const std::string& name, F read,
                        std::vector<std::string>& leftOut) {
    std::vector<T> out;
    out.reserve(list.size());
    for (std::size_t i = 0; i < list.size(); ++i) {
        auto entry = read(list[i]);
        if (!entry) {
            // The index is the position in the file, not in the output, so it stays right after
            // earlier entries were dropped: when entries 1 and 3 of the layers fail, the notes
            // name layers[1] and layers[3].
            leftOut.push_back(name + "[" + std::to_string(i) + "]: " + entry.error);
            continue;
        }
        out.push_back(std::move(*entry.record));
    }
    return out;
}

// Groups that lack what a group needs are dropped, as are groups whose members
// cannot be read; the file still opens.
std::vector<MovableGroupRecord> readGroups(const Json& list) {
    std::vector<MovableGroupRecord> out;
    for (const Json& entry : list) {
        // A group that fails one of these tests is passed over without a note, unlike the entries
        // handled by readEach, which are named in leftOut.
        if (!entry.is_object() || !isText(memberOf(entry, "id")) ||
            !isOneOf(memberOf(entry, "kind"), MOVABLE_GROUP_KINDS)) {
            continue;
        }
        const Json* axisPosition = memberOf(entry, "axisPosition");
        const Json* axisQuaternion = memberOf(entry, "axisQuaternion");
        const Json* targets = memberOf(entry, "targetObjectIds");
        if (!axisPosition || !axisPosition->is_object() || !axisQuaternion ||
            !axisQuaternion->is_object() || !targets || !targets->is_array()) {
            continue;
        }
        auto group = readMovableGroupRecord(entry);
        if (!group) {
            continue;
        }
        if (!group.record->triggerSlideId) {
            // This key is consulted only when the record came back without triggerSlideId. A null
            // counts as absent, 4 is taken over as slide 4, and 4.5 or a text drops the whole
            // group.
            if (const Json* snap = memberOf(entry, "triggerSnapId"); snap && !snap->is_null()) {
                const auto slide = wholeOf(snap);
                if (!slide) {
                    continue;
                }
                group.record->triggerSlideId = slide;
            }
        }
        out.push_back(std::move(*group.record));
    }
    return out;
}

std::optional<ProjectCutList> readCutList(const Json* value) {
    if (value == nullptr || !value->is_object()) {
        return std::nullopt;
    }
    const Json* width = memberOf(*value, "cutWidthMm");
    const Json* layouts = memberOf(*value, "layouts");
    // A numeric cut width and a layouts array are the minimum; without them there is no cut list
    // at all. From here on, bad entries are skipped one by one.
    if (!isNumber(width) || layouts == nullptr || !layouts->is_array()) {
        return std::nullopt;
    }
    ProjectCutList cutList;
    cutList.cutWidthMm = width->get<double>();
    // An unknown or missing mode leaves the default of ProjectCutList in place.
    if (const Json* mode = memberOf(*value, "packingMode"); isOneOf(mode, PACKING_MODE_TEXTS)) {
        cutList.packingMode = mode->get<std::string>();
    }
    for (const Json& entry : *layouts) {
        if (!entry.is_object()) {
            continue;
        }
        const auto baseId = wholeOf(memberOf(entry, "baseId"));
        const Json* partsId = memberOf(entry, "partsId");
        const Json* x = memberOf(entry, "x");
        const Json* z = memberOf(entry, "z");
        // A placement needs its base, its part and both coordinates; if one is missing or of the
        // wrong type, only this placement is lost.
        if (!baseId || !isText(partsId) || !isNumber(x) || !isNumber(z)) {
            continue;
        }
        const auto isTrue = [&](const char* key) {
            // Only a JSON true counts. A missing flag, the number 1 and the text "true" all read
            // as false.
            const Json* flag = memberOf(entry, key);
            return flag != nullptr && flag->is_boolean() && flag->get<bool>();
        };
        cutList.layouts.push_back({*baseId, partsId->get<std::string>(), x->get<double>(),
                                   z->get<double>(), isTrue("reverseTB"), isTrue("reverseLR")});
    }
    if (const Json* overrides = memberOf(*value, "baseOverrides");
        overrides && overrides->is_array()) {
        std::vector<CutListBaseOverride> kept;
        for (const Json& entry : *overrides) {
            if (!entry.is_object()) {
                continue;
            }
            const Json* key = memberOf(entry, "standardKey");
            const auto baseId = wholeOf(memberOf(entry, "baseId"));
            const Json* length = memberOf(entry, "customLengthMm");
            // The length must be finite and above zero, so an entry with 0 or a negative length is
            // skipped.
            if (!isText(key) || !baseId || !isFiniteNumber(length) || length->get<double>() <= 0) {
                continue;
            }
            kept.push_back({key->get<std::string>(), *baseId, length->get<double>()});
        }
        // Assigned whenever the file has the array, even if none of its entries was kept.
        cutList.baseOverrides = std::move(kept);
    }
    if (const Json* count = memberOf(*value, "cutCountOverride");
        isFiniteNumber(count) && count->get<double>() >= 0) {
        // Halves round up, as the count was always rounded.
        const double rounded = std::floor(count->get<double>() + 0.5);
        // 2.5 gives floor(3.0) = 3. A count above the int range is ignored, because casting it
        // would be undefined.
        if (rounded <= std::numeric_limits<int>::max()) {
            cutList.cutCountOverride = static_cast<int>(rounded);
        }
    }
    return cutList;
}

std::optional<ProjectPaint> readPaint(const Json* value) {
    if (value == nullptr || !value->is_object()) {
        return std::nullopt;
    }
    const Json* snapshot = memberOf(*value, "snapshot");
    if (snapshot == nullptr || !snapshot->is_object()) {
        return std::nullopt;
    }
    const Json* paints = memberOf(*snapshot, "paints");
    if (paints == nullptr || !paints->is_array()) {
        return std::nullopt;
    }
    // The snapshot is copied whole as JSON. The checks above go no deeper than the paints array,
    // so its entries reach the user of ProjectPaint as the file wrote them.
    return ProjectPaint{*snapshot};
}

// Picture data by id; a later entry with the same id wins.
std::map<double, std::string> readPictureTable(const Json* value) {
    std::map<double, std::string> table;
    if (value == nullptr || !value->is_array()) {
        return table;
    }
    for (const Json& entry : *value) {
        if (!entry.is_object()) {
            continue;
        }
        const Json* id = memberOf(entry, "id");
        const Json* image = memberOf(entry, "imageBase64");
        // Ids are compared as numbers, so 7 and 7.0 name the same picture. The finite test also
        // keeps NaN out of the map, whose ordering it would break.
        if (isFiniteNumber(id) && isText(image)) {
            table[id->get<double>()] = image->get<std::string>();
        }
    }
    return table;
}

// Shared polygon geometry by mesh id; a later entry with the same id wins.
std::unordered_map<std::string, PolygonRecord> readMeshTable(const Json* value) {
    std::unordered_map<std::string, PolygonRecord> table;
    if (value == nullptr || !value->is_array()) {
        return table;
    }
    for (std::size_t i = 0; i < value->size(); ++i) {
        const Json& entry = (*value)[i];
        if (!entry.is_object()) {
            continue;
        }
        const Json* meshId = memberOf(entry, "meshId");
        const Json* vertices = memberOf(entry, "vertices");
        const Json* faces = memberOf(entry, "faces");
        // An entry without the basic shape is skipped, while one that has it but does not read
        // refuses the whole file below. A skipped entry still matters if an object refers to it:
        // attachMesh then finds no mesh and refuses.
        if (!isText(meshId) || !vertices || !vertices->is_array() || !faces || !faces->is_array()) {
            continue;
        }
        // The entry's lists are read like a polygon record's own.
        Json plain{{"type", "polygon"}, {"vertices", *vertices}, {"faces", *faces}};
        // The key is copied only when present, so a table entry without materials produces a
        // record without them and attachMesh leaves the polygon's own in place.
        if (const Json* materials = memberOf(entry, "materials")) {
            plain["materials"] = *materials;
        }
        auto read = readObjectRecord(plain);
        if (!read) {
            // Refusing here, instead of leaving the entry out, keeps objects that share this
            // geometry from failing later with a misleading message about a missing mesh.
            refuseBroken("polygonMeshTable[" + std::to_string(i) + "]: " + read.error);
        }
        table[meshId->get<std::string>()] = std::move(read.record->as<PolygonRecord>());
    }
    return table;
}

class ObjectsReader {
  public:
    // Both tables are built before any object is read, because objects refer to them by id. A
    // broken mesh entry therefore throws out of the constructor, even if no object uses that mesh.
    ObjectsReader(const Json& document)
        : _pictures(readPictureTable(memberOf(document, "pictureImageTable"))),
          _meshes(readMeshTable(memberOf(document, "polygonMeshTable"))) {}

    std::vector<ObjectRecord> read(const Json& list, std::vector<std::string>& leftOut) {
        std::vector<ObjectRecord> out;
        out.reserve(list.size());
        for (std::size_t i = 0; i < list.size(); ++i) {
            // Objects keep their file order. The path handed down carries the index in the file,
            // so a note such as "objects[3]: ..." finds the entry even when earlier ones were left
            // out.
            if (auto record = readOne(list[i], "objects[" + std::to_string(i) + "]", leftOut)) {
                out.push_back(std::move(*record));
            }
        }
        return out;
    }

  private:
    std::optional<ObjectRecord> readOne(const Json& plain, const std::string& where,
                                        std::vector<std::string>& leftOut) {
        // A record of a type this program does not know is left out silently, as
        // the object store would leave it out.
        const Json* type = plain.is_object() ? memberOf(plain, "type") : nullptr;
        // An entry that is not an object is noted in leftOut; an object whose type is missing, not
        // a text or unknown disappears without a note.
        if (!isText(type) || !objectTypeFromText(type->get<std::string>())) {
            if (!plain.is_object()) {
                leftOut.push_back(where + ": expected an object, found " + plain.type_name());
            }
            return std::nullopt;
        }
        auto read = readObjectRecord(plain);
        if (!read) {
            leftOut.push_back(where + ": " + read.error);
            return std::nullopt;
        }
        ObjectRecord record = std::move(*read.record);
        switch (record.type()) {
            case ObjectType::Merged:
                return recenterLegacyMerged(std::move(record));
            case ObjectType::Polygon:
                // The reference is looked up in the plain JSON, not in the record. Without a text
                // meshRef the polygon keeps the geometry it was read with.
                if (const Json* meshRef = memberOf(plain, "meshRef"); isText(meshRef)) {
                    attachMesh(record, meshRef->get<std::string>());
                }
                return record;
            case ObjectType::Picture:
                if (const Json* id = memberOf(plain, "imageBase64Id"); isFiniteNumber(id)) {
                    // An id that the table does not hold is no error: the record keeps the
                    // imageBase64 it was read with.
                    if (auto it = _pictures.find(id->get<double>()); it != _pictures.end()) {
                        record.as<PictureRecord>().imageBase64 = it->second;
                    }
                }
                return record;
            default:
                return record;
        }
    }

    void attachMesh(ObjectRecord& record, const std::string& meshRef) {
        auto it = _meshes.find(meshRef);
        if (it == _meshes.end()) {
            // A missing mesh refuses the whole file, whereas a record that fails to read costs
            // only that object. The throw passes through read and readDocument up to
            // normalizeProject.
            refuse(missingPolygonMeshMessage(meshRef));
        }
        auto& polygon = record.as<PolygonRecord>();
        // Copied, not moved, because several objects may refer to the same mesh and each needs its
        // own full geometry.
        polygon.vertices = it->second.vertices;
        polygon.faces = it->second.faces;
        // Materials of the shared mesh replace the polygon's own only when the table entry had
        // some; vertices and faces are replaced in any case.
        if (it->second.materials) {
            polygon.materials = it->second.materials;
        }
    }

    std::map<double, std::string> _pictures;
    std::unordered_map<std::string, PolygonRecord> _meshes;
};

// Checks the frame first, in the order object, version, objects list, and refuses on the first
// failure. After that the optional sections are read, and most damage there costs only the entry
// or section concerned. Notes gather in leftOut in reading order: layers, snaps, objects.
ProjectFile readDocument(const Json& value, std::vector<std::string>& leftOut) {
    // An array is an object to the first test: it has no version, and says so.
    if (value.is_array()) {
        refuse(std::string(PROJECT_NO_VERSION_MESSAGE));
    }
    if (!value.is_object()) {
        refuse(std::string(PROJECT_NOT_OBJECT_MESSAGE));
    }
    const Json* version = memberOf(value, "version");
    if (!isNumber(version)) {
        refuse(std::string(PROJECT_NO_VERSION_MESSAGE));
    }
    // Only a version above the supported one is refused. Older versions go on and are read by the
    // same code, with their number kept in project.version.
    if (version->get<double>() > PROJECT_FILE_VERSION) {
        refuse(unsupportedVersionMessage(version->get<double>()));
    }
    const Json* objects = memberOf(value, "objects");
    if (objects == nullptr || !objects->is_array()) {
        refuse(std::string(PROJECT_NO_OBJECTS_MESSAGE));
    }

    ProjectFile project;
    project.version = version->get<double>();
    project.camera = readCamera(memberOf(value, "camera"));
    if (const Json* layers = memberOf(value, "layers"); layers && layers->is_array()) {
        project.layers = readEach<LayerRecord>(*layers, "layers", readLayerRecord, leftOut);
    }
    if (const Json* groups = memberOf(value, "movableGroups"); groups && groups->is_array()) {
        project.movableGroups = readGroups(*groups);
    }
    if (const Json* snaps = memberOf(value, "snaps"); snaps && snaps->is_array()) {
        project.snaps = readEach<SlideRecord>(*snaps, "snaps", readSlideRecord, leftOut);
    }
    project.cutList = readCutList(memberOf(value, "cutList"));
    project.paint = readPaint(memberOf(value, "paint"));
    // Read through a temporary that holds the picture and mesh tables only for this call. By then
    // the data has been copied into the records, so nothing depends on the tables afterwards.
    project.objects = ObjectsReader(value).read(*objects, leftOut);
    if (const Json* thumbnail = memberOf(value, "thumbnail");
        isText(thumbnail) && thumbnail->get<std::string>().starts_with("data:image/")) {
        project.thumbnail = thumbnail->get<std::string>();
    }
    if (const Json* size = memberOf(value, "annotationTextSize");
        isOneOf(size, ANNOTATION_TEXT_SIZES)) {
        project.annotationTextSize = size->get<std::string>();
    }
    return project;
}

}  // namespace

std::string unsupportedVersionMessage(double version) {
    // std::to_string would print a double with six decimals, 5 as 5.000000, so the number is
    // written through JSON instead.
    return "未対応のバージョンです (v" + jsonNumber(version).dump() +
           ")。アプリを更新してください。";
}

std::string missingPolygonMeshMessage(std::string_view meshRef) {
    return "polygon mesh \"" + std::string(meshRef) +
           "\" が polygonMeshTable "
           "に存在しません。古い形式または壊れたファイルの可能性があります。";
}

// Entry for a document that is already parsed. It applies neither the size nor the nesting limit;
// parseProjectJson checks those on the text beforehand.
ProjectReadResult normalizeProject(const Json& value) {
    try {
        ProjectReadResult out;
        out.project = readDocument(value, out.leftOut);
        return out;
    } catch (const ProjectRefusal& refusal) {
        // The notes collected before the refusal are dropped with the local result: a refused file
        // returns its message and an empty leftOut.
        return {std::nullopt, refusal.message, {}};
    }
}

std::string projectTooLargeMessage(std::uint64_t bytes) {
    // Shifting by 20 bits divides by 1,048,576 and drops the remainder, so 300,000,000 bytes are
    // shown as 286 MB.
    return "ファイルが大きすぎて開けません (" + std::to_string(bytes >> 20) + " MB)。";
}

ProjectReadResult parseProjectJson(std::string_view text) {
    // Size and nesting are tested on the raw text, before the parser builds a tree from it. Moving
    // either test below the parse would let an oversized or very deep file use up memory first.
    if (text.size() > MAX_PROJECT_TEXT_BYTES) {
        return {std::nullopt, projectTooLargeMessage(text.size()), {}};
    }
    if (!jsonNestingWithin(text, MAX_PROJECT_JSON_DEPTH)) {
        return {std::nullopt, std::string(PROJECT_NOT_JSON_MESSAGE), {}};
    }
    // With exceptions turned off, a syntax error yields a discarded value, which must be tested
    // before use. Malformed and too deeply nested text get the same message.
    const Json value = Json::parse(text, nullptr, /*allow_exceptions=*/false);
    if (value.is_discarded()) {
        return {std::nullopt, std::string(PROJECT_NOT_JSON_MESSAGE), {}};
    }
    return normalizeProject(value);
}

}  // namespace tevro
