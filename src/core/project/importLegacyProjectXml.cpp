// The legacy project reader: the document around the objects (camera, folders,
// slides, paints, mesh and picture tables, cut list, thumbnail); the objects
// themselves are converted one by one by legacyObjectConversion.
#include "core/project/importLegacyProjectXml.h"

#include "core/base/i18n/I18n.h"
#include "core/model/layerList.h"
#include "core/project/legacyValueForms.h"
#include "core/project/parseProjectJson.h"
#include "core/records/newUuid.h"
#include "core/records/writeObjectRecord.h"

#include <pugixml.hpp>

#include <cmath>
#include <cstring>
#include <map>
#include <unordered_set>

namespace tevro {

using namespace legacy;

namespace {

// Parses the legacy XML once and builds the import result from the tree in a fixed order. Folders,
// boolean meshes, pictures and paints are read before the objects because each yields a map keyed
// by old id. The conversion context points at those maps while the objects are converted, so they
// must outlive that step. Slides use the folder map to translate their visible lists, and the cut
// list is read last with a running separator. Values that are absent or unreadable fall back to a
// default or drop their entry; oversized or malformed text stops the import.
constexpr Vec3 DEFAULT_CAMERA_POSITION{3, 2.5, 3};
constexpr double DEFAULT_SLIDE_FOV = 50;

// False for a null node, so callers can test parents and grandparents without first checking that
// they exist.
bool named(pugi::xml_node node, const char* name) {
    return node && std::strcmp(node.name(), name) == 0;
}

// A member of a folder item: its own child when there is one, else the first
// below it (items also hold a slide camera and a visible list with members of
// the same names).
pugi::xml_node itemMember(pugi::xml_node item, const char* name) {
    pugi::xml_node own = item.child(name);
    return own ? own : inside(item, name);
}

// Empty when the element gives no text and also when the text does not parse, so callers treat a
// missing vector and a malformed one alike.
std::optional<Vec3> vectorOf(pugi::xml_node element) {
    const auto text = elementText(element);
    return text ? parseVectorText(*text) : std::nullopt;
}

std::optional<long long> integerOf(pugi::xml_node element) {
    const auto text = elementText(element);
    return text ? leadingInteger(*text) : std::nullopt;
}

std::optional<double> numberOf(pugi::xml_node element) {
    const auto text = elementText(element);
    return text ? leadingNumber(*text) : std::nullopt;
}

// Folds missing text into an empty string. Code that must tell the two apart, such as the slide
// draw mode, calls elementText directly.
std::string textOf(pugi::xml_node element) {
    return elementText(element).value_or("");
}

// Position and target fall back separately: a file with only a Center keeps that target and gets
// the default position. Camera is taken as a direct child of the root, so the cameras inside
// folder items are not picked up here.
ProjectCamera readCamera(pugi::xml_node root) {
    ProjectCamera camera;
    const pugi::xml_node node = root.child("Camera");
    camera.position = vectorOf(inside(node, "Position")).value_or(DEFAULT_CAMERA_POSITION);
    camera.target = vectorOf(inside(node, "Center")).value_or(Vec3{});
    return camera;
}

// The two members can differ in size: the default layer has no entry in newIds, and folders that
// repeat an old id share one.
struct Folders {
    std::vector<LayerRecord> layers;
    std::map<long long, int> newIds;  // old id to new
};

// Numbers the folders afresh in document order, so the first item becomes 1 and the second 2
// whatever their old ids were. Other records reach the new numbers through newIds.
Folders readFolders(pugi::xml_node root) {
    Folders folders;
    folders.layers.push_back(createDefaultLayer());
    int next = 1;
    for (pugi::xml_node item : root.child("_2xLayer").children("_2xLayerInfoItem")) {
        // An unreadable id becomes 0 instead of dropping the folder, so its contents still have a
        // layer to belong to when they refer to 0.
        const long long oldId = integerOf(itemMember(item, "LayerID")).value_or(0);
        LayerRecord layer;
        layer.id = next++;
        layer.name = textOf(itemMember(item, "LayerName"));
        if (layer.name.empty()) {
            // The fallback name shows the old id, not the new one: a nameless folder with old id 7
            // is called "レイヤー7" even if it becomes layer 2.
            layer.name = "レイヤー" + std::to_string(oldId);
        }
        // Visibility is tested against false and the two flags below against true, so text that is
        // neither leaves the folder visible, unlocked and out of colour mode.
        layer.visible = !isFalseText(elementText(itemMember(item, "LayerVisible")));
        layer.locked = isTrueText(elementText(itemMember(item, "LayerLocked")));
        layer.colorMode = isTrueText(elementText(itemMember(item, "LayerColorMode")));
        const auto hex = elementText(itemMember(item, "LayerColor"));
        // A missing or unreadable colour keeps the record's own default; the alpha of a readable
        // one is not carried over.
        if (const auto color = hex ? parseHexColor(*hex, true) : std::nullopt) {
            layer.color = {color->r, color->g, color->b};
        }
        layer.parentId.reset();  // the folder list's repair puts it under the root
        // When an old id is repeated, the last folder takes over the mapping, while the earlier
        // records stay in the list.
        folders.newIds[oldId] = layer.id;
        folders.layers.push_back(std::move(layer));
    }
    return folders;
}

// The match is exact and case-sensitive, so callers trim the text first. An unknown name gives
// nullopt, which leaves the caller's field unset instead of guessing a value.
template <std::size_t N>
std::optional<std::string> mapped(
    const std::string& text,
    const std::array<std::pair<std::string_view, std::string_view>, N>& table) {
    for (const auto& [legacy, current] : table) {
        if (legacy == text) {
            return std::string(current);
        }
    }
    return std::nullopt;
}

constexpr std::array<std::pair<std::string_view, std::string_view>, 7> VIEW_MODES{{
    {"eViewFront", "front"},
    {"eViewBack", "back"},
    {"eViewLeft", "left"},
    {"eViewRight", "right"},
    {"eViewTop", "top"},
    {"eViewBottom", "bottom"},
    {"eViewPerspective", "perspective"},
}};

// Each mode appears under two spellings, with and without "Draw", and both lead to the same
// current name.
constexpr std::array<std::pair<std::string_view, std::string_view>, 8> DRAW_MODE_NAMES{{
    {"eDrawFaceAndEdge", "faceAndEdge"},
    {"eFaceAndEdge", "faceAndEdge"},
    {"eDrawFaceAndEdgeAll", "faceAndEdgeAll"},
    {"eFaceAndEdgeAll", "faceAndEdgeAll"},
    {"eDrawFaceOnly", "faceOnly"},
    {"eFaceOnly", "faceOnly"},
    {"eDrawEdgeOnly", "edgeOnly"},
    {"eEdgeOnly", "edgeOnly"},
}};

constexpr std::array<std::pair<std::string_view, std::string_view>, 4> PARTS_NAME_MODES{{
    {"NotDisplay", "none"},
    {"PartsNameOnly", "name"},
    {"IDOnly", "id"},
    {"PartsNameAndID", "nameAndId"},
}};

// Walks the same folder items as readFolders, because a legacy slide is a folder item that carries
// a camera. The folders must be read already, since the visible lists are translated through
// newIds.
std::vector<SlideRecord> readSlides(pugi::xml_node root, const Folders& folders) {
    std::vector<SlideRecord> slides;
    for (pugi::xml_node item : root.child("_2xLayer").children("_2xLayerInfoItem")) {
        const pugi::xml_node cameraNode = item.child("Camera");
        const auto position = vectorOf(inside(cameraNode, "Position"));
        const auto target = vectorOf(inside(cameraNode, "Center"));
        // Both points are needed to define a view. An item without them is still a folder in the
        // layer list; it just gives no slide.
        if (!position || !target) {
            continue;
        }
        SlideRecord slide;
        // Ids count the slides kept, not the items seen: if only the first and third items have
        // cameras, they become slides 1 and 2.
        slide.id = static_cast<int>(slides.size()) + 1;
        slide.name = textOf(itemMember(item, "LayerName"));
        if (slide.name.empty()) {
            slide.name = "スライド" + std::to_string(slide.id);
        }
        SlideCamera& camera = slide.camera;
        camera.position = *position;
        camera.target = *target;
        const auto fov = numberOf(inside(cameraNode, "fov"));
        // Zero and negative angles fall back to the default just as a missing one does.
        camera.fov = fov && *fov > 0 ? *fov : DEFAULT_SLIDE_FOV;
        const auto viewMode = elementText(inside(cameraNode, "viewMode"));
        const std::string view = trim(viewMode.value_or(""));
        camera.presetView = mapped(view, VIEW_MODES);
        // Anything but the exact perspective name counts as orthographic. A missing viewMode
        // therefore gives an orthographic camera with no preset view.
        camera.isOrthographic = view != "eViewPerspective";
        if (const auto draw = elementText(inside(cameraNode, "SceneDrawMode"))) {
            camera.drawMode = mapped(trim(*draw), DRAW_MODE_NAMES);
            // The text is stored untrimmed beside the mapped name, so a mode the table does not
            // know leaves drawMode empty but is not lost.
            camera.legacyDrawMode = *draw;
        }
        if (const auto names = elementText(inside(cameraNode, "ScenePartsNameMode"))) {
            camera.partsLabelDisplayMode = mapped(trim(*names), PARTS_NAME_MODES);
            camera.legacyPartsNameMode = *names;
        }
        if (const auto viewing = elementText(inside(cameraNode, "ViewingMode"))) {
            camera.legacyViewingMode = *viewing;
        }
        camera.legacyLayerColorMode = isTrueText(elementText(inside(cameraNode, "LayerColorMode")));
        // A slide without this list leaves visibleLayerIds at its default. A list that is present
        // but empty is different: it yields the root layer alone.
        if (const pugi::xml_node list = item.child("_2xLayerVisibleList")) {
            std::vector<int> visible{ROOT_LAYER_ID};
            for (pugi::xml_node info : list.children("LayerVisibleInfo")) {
                if (!isTrueText(elementText(inside(info, "Visibled")))) {
                    continue;
                }
                const auto oldId = integerOf(inside(info, "LayerID"));
                if (!oldId) {
                    continue;
                }
                // Ids with no folder are skipped, so the list holds only the root and layers that
                // exist in this import.
                if (auto it = folders.newIds.find(*oldId); it != folders.newIds.end()) {
                    visible.push_back(it->second);
                }
            }
            slide.visibleLayerIds = std::move(visible);
        }
        slides.push_back(std::move(slide));
    }
    return slides;
}

// Stores a mesh only when it has both vertices and faces, so a lookup by id finds a mesh with both
// or nothing. A later usable entry replaces an earlier one with the same id.
std::map<long long, StoredMesh> readBooleanMeshes(pugi::xml_node root) {
    std::map<long long, StoredMesh> meshes;
    // The container and its entries carry the same element name, hence the repeated lookup.
    for (pugi::xml_node entry : root.child("_2xBooleanMeshInfo").children("_2xBooleanMeshInfo")) {
        const auto id = integerOf(inside(entry, "BooleanMeshInfoID"));
        if (!id) {
            continue;
        }
        StoredMesh mesh{parseVertexList(textOf(inside(entry, "MeshVertex"))),
                        toPolygonFaces(readFaceLists(entry))};
        if (!mesh.vertices.empty() && !mesh.faces.empty()) {
            meshes[*id] = std::move(mesh);
        }
    }
    return meshes;
}

// Entries are kept even when their image text is empty, so finding an id here does not mean there
// is a picture; users of the table must check the text too.
std::map<long long, std::string> readPictureTable(pugi::xml_node root) {
    std::map<long long, std::string> pictures;
    for (pugi::xml_node entry :
         root.child("_2xPictureImageInfos").children("_2xPictureImageInfo")) {
        if (const auto id = integerOf(inside(entry, "ImageBase64ID"))) {
            pictures[*id] = textOf(inside(entry, "ImageBase64"));
        }
    }
    return pictures;
}

// ---- Paints ----

bool isPaintElement(pugi::xml_node node) {
    const pugi::xml_node parent = node.parent();
    if (named(node, "Paint")) {
        return named(parent, "_2xPaintManager") ||
               (named(parent, "PaintSet") && named(parent.parent(), "PaintSetManager"));
    }
    return named(node, "_2xPaintings") && named(parent, "_2xPaint");
}

// Visits the elements below top in document order, parents before children, without visiting top
// itself. It uses parent links instead of recursion, so deeply nested input does not consume call
// stack.
template <class F>
void forEachElement(pugi::xml_node top, F visit) {
    pugi::xml_node current = top.first_child();
    while (current && current != top) {
        if (current.type() == pugi::node_element) {
            visit(current);
        }
        if (current.first_child()) {
            current = current.first_child();
            continue;
        }
        // Climbs until some ancestor has a next sibling. For a holding b, followed by d, the walk
        // goes from b up to a and on to d. Reaching top means the subtree is finished, and the
        // siblings of top must not be entered.
        while (current != top && !current.next_sibling()) {
            current = current.parent();
        }
        if (current == top) {
            break;
        }
        current = current.next_sibling();
    }
}

// The two counters cover features that paintJson does not write, and feed the warning. If an old
// id is repeated, both paints stay in the array but newIds points at the last.
struct Paints {
    Json paints = Json::array();
    std::map<long long, std::string> newIds;
    int withSpecular = 0;
    int withImage = 0;
};

// Builds one paint of the snapshot under the given new id. Name, colour and finish are written for
// every paint; maker, url, notes and specs appear only when there is something to store.
Json paintJson(pugi::xml_node node, const std::string& id) {
    Json paint = Json::object();
    paint["id"] = id;
    const auto name = elementText(inside(node, "PaintName"));
    paint["name"] = name ? *name : std::string("名称未設定");
    const auto hexText = elementText(inside(node, "PaintColor"));
    const std::string hex = trim(hexText.value_or(""));
    const auto color = parseHexColor(hex);
    // Mid grey stands in for a colour that is missing or cannot be parsed.
    const ColorRgba rgba = color ? *color : ColorRgba{0.5, 0.5, 0.5, 1};
    paint["color"] = jsonRgb({rgba.r, rgba.g, rgba.b});
    const long long texture = integerOf(inside(node, "PaintTextureID")).value_or(0);
    // Texture -1 gives wood, 0 or an unreadable id gives flat, and any other number gives rough.
    std::string finish = texture == -1 ? "wood" : texture == 0 ? "flat" : "rough";
    // Transparency overrides the finish taken from the texture. Nine characters is the length of
    // "#" plus eight digits, so a seven-character "#808080" never qualifies. The alpha value
    // itself is not stored, only the finish.
    if (color && hex.size() == 9 && color->a < 1) {
        finish = "transparent";
    }
    paint["finish"] = finish;
    for (const auto& [element, key] : {std::pair{"PaintMaker", "maker"}, {"PaintURL", "url"}}) {
        const std::string value = textOf(inside(node, element));
        if (!value.empty()) {
            paint[key] = value;
        }
    }
    const std::string brand = textOf(inside(node, "PaintBrand"));
    const std::string info = textOf(inside(node, "PaintInfo"));
    // Brand has no field of its own and is folded into the notes: brand "A" with info "matt" gives
    // "[ブランド: A] matt". With no info, the trim removes the space left after the bracket.
    const std::string notes = brand.empty() ? info : trim("[ブランド: " + brand + "] " + info);
    if (!notes.empty()) {
        paint["notes"] = notes;
    }
    if (const pugi::xml_node details = inside(node, "PaintDetails")) {
        Json specs = Json::array();
        // The entries have the same name as their container. A missing number is written as 0, so
        // each spec has all three keys.
        for (pugi::xml_node spec : details.children("PaintDetails")) {
            const auto value = [&](const char* name) {
                return jsonNumber(numberOf(inside(spec, name)).value_or(0));
            };
            specs.push_back({{"capacity", value("Capacity")},
                             {"area", value("Area")},
                             {"price", value("Price")}});
        }
        if (!specs.empty()) {
            paint["specs"] = std::move(specs);
        }
    }
    return paint;
}

// Searches the whole document instead of one fixed path, because the accepted paint positions lie
// under different managers. Fills the paints, the id map and the counters together.
Paints readPaints(const pugi::xml_document& document, const std::string& importTime) {
    Paints out;
    forEachElement(document, [&](pugi::xml_node node) {
        if (!isPaintElement(node)) {
            return;
        }
        const auto oldId = integerOf(inside(node, "PaintID"));
        // A paint without a readable id is left out entirely and does not count towards the
        // warnings either.
        if (!oldId) {
            return;
        }
        // The fresh uuid keeps paints apart even when the same file is imported twice or two
        // paints are read at the same import time.
        const std::string id = "legacy-" + importTime + "-" + newUuid();
        out.paints.push_back(paintJson(node, id));
        out.newIds[*oldId] = id;
        const auto specular = numberOf(inside(node, "PaintSpecular"));
        if (specular && *specular > 0) {
            ++out.withSpecular;
        }
        if (!textOf(inside(node, "PaintImage")).empty()) {
            ++out.withImage;
        }
    });
    return out;
}

std::string joined(const std::vector<std::string>& parts, const std::string& separator) {
    std::string out;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        out += (i ? separator : std::string()) + parts[i];
    }
    return out;
}

// Gives nullopt when nothing was dropped; otherwise wraps one or two counted items in a single
// message.
std::optional<std::string> paintWarning(const Paints& paints) {
    std::vector<std::string> items;
    if (paints.withSpecular > 0) {
        items.push_back(t("notify.importWarnPaintSpecular", {{"count", paints.withSpecular}}));
    }
    if (paints.withImage > 0) {
        items.push_back(t("notify.importWarnPaintImage", {{"count", paints.withImage}}));
    }
    if (items.empty()) {
        return std::nullopt;
    }
    return t("notify.importWarnPaintDropped",
             {{"items", joined(items, t("common.listSeparator"))}});
}

// ---- Objects ----

struct Objects {
    std::vector<ObjectRecord> records;
    std::vector<std::string> missingModels;                  // in the order first met
    std::vector<std::pair<std::string, int>> skippedCounts;  // likewise
};

// A linear search over a vector keeps the kinds in the order first met, which a map would lose.
// Kinds A, B, A end up as A with 2 and B with 1.
void countSkipped(Objects& objects, const std::string& kind) {
    for (auto& [name, count] : objects.skippedCounts) {
        if (name == kind) {
            ++count;
            return;
        }
    }
    objects.skippedCounts.emplace_back(kind, 1);
}

// Converts the element children in document order. The context is copied so that the callback can
// be set without touching the caller's; that callback refers to the local result, so the copy must
// not outlive this function.
Objects readObjects(const pugi::xml_document& document, const ConversionContext& base) {
    Objects objects;
    ConversionContext context = base;
    context.onMissingModel = [&](const std::string& name) {
        // Several objects may lack the same model; the name is reported once.
        for (const std::string& known : objects.missingModels) {
            if (known == name) {
                return;
            }
        }
        objects.missingModels.push_back(name);
    };
    // A repeated legacy id would make two objects one; every repeat after the
    // first gets a fresh id (its cut-list placement then finds no part).
    std::unordered_set<std::string> usedIds;
    const pugi::xml_node list = inside(document, "_2xObject");
    for (pugi::xml_node element = list.first_child(); element; element = element.next_sibling()) {
        if (element.type() != pugi::node_element) {
            continue;
        }
        LegacyConversion converted = convertLegacyObject(element, context);
        if (!converted.record) {
            // Without a record, a named kind is counted for the warning, while an empty kind is
            // dropped silently.
            if (!converted.skippedKind.empty()) {
                countSkipped(objects, converted.skippedKind);
            }
            continue;
        }
        ObjectRecord& record = *converted.record;
        // The insert both tests and reserves the id. The loop runs again after a new id is drawn,
        // so the replacement is checked as well.
        while (!usedIds.insert(record.id).second) {
            record.id = newUuid();
        }
        objects.records.push_back(std::move(record));
    }
    return objects;
}

void addObjectWarnings(const Objects& objects, std::vector<std::string>& warnings) {
    if (!objects.missingModels.empty()) {
        warnings.push_back(t("notify.importWarnPolygonUnresolved",
                             {{"names", joined(objects.missingModels, ", ")}}));
    }
    if (!objects.skippedCounts.empty()) {
        std::vector<std::string> details;
        for (const auto& [name, count] : objects.skippedCounts) {
            details.push_back(
                t("notify.importWarnObjectCount", {{"name", name}, {"count", count}}));
        }
        warnings.push_back(t("notify.importWarnUnsupportedObjects",
                             {{"details", joined(details, t("common.listSeparator"))}}));
    }
}

// ---- Cut list ----

struct Separator {
    // The heading that the following stock pieces fall under. Its values are copied into each
    // override and placement, which therefore stay meaningful without it.
    std::string partsName;
    Vec3 standardSizeM;
    std::string modelType;
};

// Records an override when the piece has its own length, then one placement for each part with a
// cut id and a readable location. Both carry the same baseId, which ties them to one piece.
void readStockPiece(pugi::xml_node piece, const Separator& separator, int baseId,
                    LegacyImportResult& out) {
    const auto size = vectorOf(inside(piece, "Size"));
    // The length is z in metres. It must be finite and positive before it is rounded to whole
    // millimetres, and must differ from the standard by at least the tolerance: 1.2 is stored as
    // 1200.
    if (size && std::isfinite(size->z) && size->z > 0 &&
        std::fabs(size->z - separator.standardSizeM.z) >= STANDARD_SIZE_TOLERANCE) {
        out.legacyBaseOverrides.push_back({separator.partsName, separator.standardSizeM,
                                           separator.modelType, baseId,
                                           std::llround(size->z * 1000)});
    }
    for (pugi::xml_node part : piece.child("Parts").children("CutParts")) {
        const std::string cutId = trim(textOf(inside(part, "CutID")));
        if (cutId.empty()) {
            continue;
        }
        const std::string location = textOf(inside(part, "Location"));
        // Location holds x and z separated by a comma, so "0.3,0.1" gives x 0.3 and z 0.1. A part
        // missing either number is skipped, as it cannot be placed.
        const auto comma = location.find(',');
        if (comma == std::string::npos) {
            continue;
        }
        const auto x = leadingNumber(std::string_view(location).substr(0, comma));
        const auto z = leadingNumber(std::string_view(location).substr(comma + 1));
        if (!x || !z) {
            continue;
        }
        LegacyPartsPlacement placement;
        placement.partsName = separator.partsName;
        placement.standardSizeM = separator.standardSizeM;
        placement.baseId = baseId;
        placement.partsId = "legacy-" + cutId;
        placement.x = *x;
        placement.z = *z;
        // Only the exact names count as reversed; missing or unknown text means the normal
        // direction.
        placement.reverseTB = trim(textOf(inside(part, "ArrangeTB"))) == "partsArrangeBottom";
        placement.reverseLR = trim(textOf(inside(part, "ArrangeLR"))) == "partsArrangeRight";
        out.legacyPartsPlacements.push_back(std::move(placement));
    }
}

// Separators and stock pieces are siblings, so their order alone says which piece belongs to which
// heading. Pieces before the first usable separator are ignored.
void readCutList(pugi::xml_node root, LegacyImportResult& out) {
    std::optional<Separator> separator;
    int counter = 0;
    for (pugi::xml_node child : root.child("CutList").children()) {
        if (named(child, "CutListPartsSeparator")) {
            const auto size = vectorOf(inside(child, "Size"));
            std::string title = trim(textOf(inside(child, "Title")));
            if (size && !title.empty()) {
                separator =
                    Separator{std::move(title), *size, trim(textOf(inside(child, "ModleType")))};
                // Ordinals restart under each separator, so its pieces are numbered 0, 1, 2 and so
                // on.
                counter = 0;
            } else {
                // Closes the group; otherwise the pieces after an unusable separator would be
                // booked under the previous heading.
                separator.reset();
            }
        } else if (named(child, "CutListPartsBase") && separator) {
            readStockPiece(child, *separator, counter, out);
            // Advances even when the piece produced no override and no placement, so baseId
            // remains its position under the separator.
            ++counter;
        }
    }
}

}  // namespace

// Returns either a result with an empty error or an error with no result. Steps that produce id
// maps come before those that use them.
LegacyImportReadResult importLegacyProjectXml(std::string_view text,
                                              const LegacyImportOptions& options) {
    // Checked before parsing, so oversized text never reaches the tree builder.
    if (text.size() > MAX_PROJECT_TEXT_BYTES) {
        return {std::nullopt, std::string(LEGACY_XML_ERROR_PREFIX) + "file is too large"};
    }
    pugi::xml_document document;
    const pugi::xml_parse_result parsed =
        document.load_buffer(text.data(), text.size(), pugi::parse_default, pugi::encoding_utf8);
    if (!parsed) {
        return {std::nullopt, std::string(LEGACY_XML_ERROR_PREFIX) + parsed.description() +
                                  " (offset " + std::to_string(parsed.offset) + ")"};
    }
    const pugi::xml_node root = document.document_element();
    // Taken once, so the paint ids and both snapshot times share the same moment.
    const std::string importTime = isoTimeNow();

    LegacyImportResult out;
    out.project.version = PROJECT_FILE_VERSION;
    out.project.camera = readCamera(root);
    Folders folders = readFolders(root);
    out.slides = readSlides(root, folders);
    const auto booleanMeshes = readBooleanMeshes(root);
    const auto pictures = readPictureTable(root);
    const Paints paints = readPaints(document, importTime);
    if (auto warning = paintWarning(paints)) {
        out.warnings.push_back(std::move(*warning));
    }

    LegacyPictureRecoder recoder;
    ConversionContext context;
    // The context holds plain pointers to the locals above. They must stay alive and unmoved until
    // readObjects returns.
    context.resolveModel = options.dmeshResolver;
    context.booleanMeshes = &booleanMeshes;
    context.pictures = &pictures;
    context.layerIds = &folders.newIds;
    context.paintIds = &paints.newIds;
    // Null when the caller gave no active set.
    context.standards = options.activeSet ? &*options.activeSet : nullptr;
    context.pictureRecoder = &recoder;
    Objects objects = readObjects(document, context);
    addObjectWarnings(objects, out.warnings);
    out.project.objects = std::move(objects.records);

    readCutList(root, out);
    if (std::string thumbnail = trim(textOf(root.child("Thumbnail"))); !thumbnail.empty()) {
        out.legacyThumbnailBase64 = std::move(thumbnail);
    }
    if (!paints.paints.empty()) {
        ProjectPaint paint;
        paint.snapshot = {{"id", "snapshot"},        {"name", "snapshot"},
                          {"isPreset", false},       {"paints", paints.paints},
                          {"createdAt", importTime}, {"updatedAt", importTime}};
        out.project.paint = std::move(paint);
    }
    // Moved only now that slides and objects have finished with the folders.
    out.layers = std::move(folders.layers);
    // A copy, because the result offers the slides both here and in its own list.
    out.project.snaps = out.slides;
    return {std::move(out), {}};
}

// The import keeps its folders apart from the project, so project alone lacks them. Works on a
// copy and leaves the import intact for its warnings and cut-list data.
ProjectFile legacyProjectDocument(const LegacyImportResult& imported) {
    ProjectFile project = imported.project;
    project.layers = imported.layers;
    return project;
}

}  // namespace tevro
