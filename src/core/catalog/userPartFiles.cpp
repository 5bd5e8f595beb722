// Reading and writing the user-part files.
#include "core/catalog/userPartFiles.h"

#include "core/base/consoleLog.h"
#include "core/catalog/catalogText.h"
#include "core/project/FileSystem.h"
#include "core/records/JsonFieldReader.h"
#include "core/records/readObjectRecord.h"
#include "core/records/writeObjectRecord.h"

namespace tevro {

namespace {

using PartReader = JsonFieldReader;
// Converts user parts to and from JSON and keeps each in its own file. On the way in, a file
// passes the parse, schema and "part" checks before readPart builds the part, throwing a
// RecordError on a refusal; userPartFromJson turns that into an empty result with a reason, and
// readPartFile into a warning. On the way out, serializeUserPart wraps the part's JSON with schema
// and version, and the save queue takes the text. The readers and writers spell the same keys
// separately, so a new field has to be added on both sides.
constexpr const char* PARTS_TAG = "[userPartsPersistence] ";

Json vectorsJson(const std::vector<Vec3>& list) {
    Json out = Json::array();
    for (const Vec3& v : list) {
        out.push_back(jsonVec3(v));
    }
    return out;
}

// Gives list and optList an element reader with the two arguments they pass, the value and its
// path.
Vec3 readVector(const Json& value, const std::string& path) {
    return PartReader::vec3Value(value, path);
}

// The counterpart of dmeshToJson. Whether the vertices and faces are empty is not tested here;
// readPart does that once the mesh is built.
DmeshData dmeshFromJson(const PartReader& r) {
    DmeshData mesh;
    mesh.vertices = r.list("vertices", readVector);
    mesh.faces = r.list("faces", readPolygonFaceValue);
    mesh.weight = r.optNumber("weight");
    mesh.price = r.optNumber("price");
    mesh.size = r.optVec3("size");
    // rgb needs a fallback colour, so it is called only when the key exists. Without this test a
    // mesh that has no colour would come back grey and be saved with that grey from then on.
    if (r.has("color")) {
        mesh.color = r.rgb("color", {0.5, 0.5, 0.5});
    }
    mesh.specular = r.optNumber("specular");
    mesh.snapVertices = r.optList("snapVertices", readVector);
    mesh.aabbVertices = r.optList("aabbVertices", readVector);
    mesh.makerName = r.optText("makerName");
    mesh.brandName = r.optText("brandName");
    mesh.makerUrl = r.optText("makerUrl");
    mesh.remarks = r.optText("remarks");
    mesh.subPartsNames = r.optList("subPartsNames", PartReader::textValue);
    mesh.offset = r.optVec3("offset");
    mesh.materials = r.optList("materials", readPolygonMaterialValue);
    mesh.noOutline = r.optFlag("noOutline");
    return mesh;
}

// Throws a RecordError for a part that cannot be used, so call it through userPartFromJson, which
// catches it. Missing descriptive texts become empty and do not refuse the part.
UserPart readPart(const Json& value) {
    PartReader r(value, "part");
    UserPart part;
    part.id = r.requiredText("id");
    // requiredText covers the key; a text that is present but empty is refused here, because the
    // id also names the part's file.
    if (part.id.empty()) {
        throw RecordError("part.id", "the part has no id");
    }
    part.label = r.text("label", "");
    part.category = r.text("category", "");
    part.remarks = r.optText("remarks");
    part.sourceFormat = r.text("sourceFormat", "");
    part.sourceFileName = r.text("sourceFileName", "");
    part.createdAt = r.text("createdAt", "");
    // Tested before child() so that a missing mesh is reported under its own name.
    if (!r.has("mesh")) {
        throw RecordError("part.mesh", "the part has no mesh");
    }
    part.mesh = dmeshFromJson(r.child("mesh"));
    // One of the two is not enough: a mesh with 8 vertices and no faces is refused.
    if (part.mesh.vertices.empty() || part.mesh.faces.empty()) {
        throw RecordError("part.mesh", "the mesh has no vertices or no faces");
    }
    part.thumbnailDataUrl = r.text("thumbnailDataUrl", "");
    part.noOutline = r.optFlag("noOutline");
    return part;
}

// Expects an object, which readPartFile has checked by then. A version that is not a text is
// compared as its JSON, so the number 4 gives "4", differs from "4.0" and is warned about.
std::string versionText(const Json& file) {
    const auto it = file.find("version");
    if (it == file.end()) {
        return "undefined";
    }
    return it->is_string() ? it->get<std::string>() : it->dump();
}

std::optional<UserPart> readPartFile(FileSystem& files, const std::filesystem::path& path,
                                     const std::string& name) {
    // The shared start of the warnings for a file that cannot be read, cannot be parsed or holds a
    // refused part.
    const std::string skipped = std::string(PARTS_TAG) + "読み込み失敗でスキップ: " + name + " ";
    const std::optional<std::string> text = files.readText(path);
    if (!text) {
        consoleWarn(skipped + "the file could not be read");
        return std::nullopt;
    }
    Json file;
    try {
        file = Json::parse(*text);
    } catch (const std::exception& e) {
        consoleWarn(skipped + e.what());
        return std::nullopt;
    }
    // The iterator is compared and followed only once is_object() has held, so a file holding just
    // an array or a number ends in the schema warning.
    const auto schema = file.is_object() ? file.find("schema") : file.end();
    if (!file.is_object() || schema == file.end() || *schema != USER_PART_SCHEMA) {
        consoleWarn(std::string(PARTS_TAG) + "schema 不一致でスキップ: " + name);
        return std::nullopt;
    }
    const auto part = file.find("part");
    if (part == file.end() || !part->is_object()) {
        consoleWarn(std::string(PARTS_TAG) + "part フィールド欠落: " + name);
        return std::nullopt;
    }
    const std::string version = versionText(file);
    // Only a warning: the part is still read, and its own checks decide whether it can be used.
    if (version != USER_PART_FORMAT_VERSION) {
        consoleWarn(std::string(PARTS_TAG) + "バージョン差 (" + version + " ≠ " +
                    std::string(USER_PART_FORMAT_VERSION) + ") を検出: " + name);
    }
    std::string problem;
    // A refusal leaves `read` empty and its reason in `problem`, so the empty value can be
    // returned after the warning.
    std::optional<UserPart> read = userPartFromJson(*part, &problem);
    if (!read) {
        consoleWarn(skipped + problem);
    }
    return read;
}

}  // namespace

// Saving and deleting both use this name, so changing the mapping would cut existing files off
// from their parts. "user.a b" becomes "user.a_b.json".
std::string userPartFileName(std::string_view partId) {
    std::string name(partId);
    for (char& c : name) {
        const bool kept = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
                          (c >= '0' && c <= '9') || c == '.' || c == '_' || c == '-';
        if (!kept) {
            c = '_';
        }
    }
    return name + ".json";
}

// An unset optional leaves its key out instead of writing null, while a set one is written even
// when it is zero or empty: a price of 0 stays in the file as a known price.
Json dmeshToJson(const DmeshData& mesh) {
    Json out = Json::object();
    out["vertices"] = vectorsJson(mesh.vertices);
    out["faces"] = polygonFacesJson(mesh.faces);
    const auto putNumber = [&out](const char* key, const std::optional<double>& v) {
        if (v) {
            out[key] = jsonNumber(*v);
        }
    };
    const auto putText = [&out](const char* key, const std::optional<std::string>& v) {
        if (v) {
            out[key] = *v;
        }
    };
    putNumber("weight", mesh.weight);
    putNumber("price", mesh.price);
    if (mesh.size) {
        out["size"] = jsonVec3(*mesh.size);
    }
    if (mesh.color) {
        out["color"] = jsonRgb(*mesh.color);
    }
    putNumber("specular", mesh.specular);
    if (mesh.snapVertices) {
        out["snapVertices"] = vectorsJson(*mesh.snapVertices);
    }
    if (mesh.aabbVertices) {
        out["aabbVertices"] = vectorsJson(*mesh.aabbVertices);
    }
    putText("makerName", mesh.makerName);
    putText("brandName", mesh.brandName);
    putText("makerUrl", mesh.makerUrl);
    putText("remarks", mesh.remarks);
    if (mesh.subPartsNames) {
        out["subPartsNames"] = *mesh.subPartsNames;
    }
    if (mesh.offset) {
        out["offset"] = jsonVec3(*mesh.offset);
    }
    if (mesh.materials) {
        out["materials"] = polygonMaterialsJson(*mesh.materials);
    }
    // Tests whether the flag is set, not whether it is true; a stored false is written as false
    // and so stays distinct from no flag.
    if (mesh.noOutline) {
        out["noOutline"] = *mesh.noOutline;
    }
    return out;
}

// The plain texts are written even when empty; just the remarks and the outline flag can be left
// out. The flag here is the part's own, apart from the one inside the mesh.
Json userPartToJson(const UserPart& part) {
    Json out = Json::object();
    out["id"] = part.id;
    out["label"] = part.label;
    out["category"] = part.category;
    if (part.remarks) {
        out["remarks"] = *part.remarks;
    }
    out["sourceFormat"] = part.sourceFormat;
    out["sourceFileName"] = part.sourceFileName;
    out["createdAt"] = part.createdAt;
    out["mesh"] = dmeshToJson(part.mesh);
    out["thumbnailDataUrl"] = part.thumbnailDataUrl;
    if (part.noOutline) {
        out["noOutline"] = *part.noOutline;
    }
    return out;
}

// `problem` is written only on a refusal and may be null.
std::optional<UserPart> userPartFromJson(const Json& part, std::string* problem) {
    try {
        return readPart(part);
    } catch (const RecordError& e) {
        if (problem) {
            *problem = e.fieldPath() + ": " + e.what();
        }
        return std::nullopt;
    }
}

// The loader skips a file whose schema differs and merely warns about another version, so changing
// the schema text would make the parts already saved unreadable.
std::string serializeUserPart(const UserPart& part) {
    Json file = Json::object();
    file["schema"] = USER_PART_SCHEMA;
    file["version"] = USER_PART_FORMAT_VERSION;
    file["part"] = userPartToJson(part);
    return file.dump();
}

// Holds the file system and the queue without owning them; both must live longer than this object.
UserPartFolder::UserPartFolder(FileSystem* files, std::filesystem::path appDataFolder,
                               SaveQueue& queue)
    : _files(files), _appData(std::move(appDataFolder)), _queue(queue) {}

// Must not be called without a file system. It creates the folder even for a load or a delete, so
// a first start finds an empty folder and not an error.
std::optional<std::filesystem::path> UserPartFolder::ensureUserPartsDir(std::string* problem) const {
    const std::filesystem::path folder = _appData / std::string(USER_PARTS_DIR);
    const std::string why = _files->createFolder(folder);
    if (!why.empty()) {
        if (problem) {
            *problem = why;
        }
        return std::nullopt;
    }
    return folder;
}

// `done` may run inside this call, when there is no file system or no folder, or later from the
// queue, so a caller must be ready for both.
void UserPartFolder::saveUserPart(const UserPart& part, Saved done) const {
    if (!_files) {
        return done(std::nullopt, {});
    }
    std::string problem;
    const auto folder = ensureUserPartsDir(&problem);
    if (!folder) {
        return done(std::nullopt, problem);
    }
    const std::string path = (*folder / userPartFileName(part.id)).string();
    // The text is complete before it is queued, so the part may change or go away afterwards. The
    // path and `done` are copied into the callback for the same reason.
    _queue.save(path, serializeUserPart(part), [path, done](const std::string& error) {
        if (error.empty()) {
            done(path, {});
        } else {
            done(std::nullopt, error);
        }
    });
}

std::string UserPartFolder::deleteUserPart(const std::string& partId) const {
    if (!_files) {
        return {};
    }
    std::string problem;
    const auto folder = ensureUserPartsDir(&problem);
    if (!folder) {
        return problem;
    }
    const std::filesystem::path path = *folder / userPartFileName(partId);
    // Only a file that exists and cannot be removed is an error; deleting a part that was never
    // saved succeeds.
    if (_files->status(path) && !_files->remove(path)) {
        return "could not remove " + path.string();
    }
    return {};
}

LoadedUserParts UserPartFolder::loadUserParts() const {
    LoadedUserParts result;
    if (!_files) {
        return result;
    }
    const auto folder = ensureUserPartsDir(&result.error);
    if (!folder) {
        return result;
    }
    std::string problem;
    const std::optional<std::vector<std::string>> names = _files->listFolder(*folder, &problem);
    if (!names) {
        // The listing may fail without giving a reason; the fixed text keeps the error from being
        // empty, which would look like a folder with no parts.
        result.error = problem.empty() ? "the parts folder could not be listed" : problem;
        return result;
    }
    for (const std::string& name : *names) {
        // The ending is a coarse filter: a name such as "x.tevro_std.json" passes it too, and the
        // schema check in readPartFile then turns such a file away.
        if (name.empty() || !catalog::endsWith(name, ".json")) {
            continue;
        }
        if (auto part = readPartFile(*_files, *folder / name, name)) {
            result.parts.push_back(std::move(*part));
        }
    }
    return result;
}

}  // namespace tevro
