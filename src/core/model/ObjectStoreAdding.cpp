// The object store's adding actions: new objects by type, pictures, comments,
// text boards, dimensions, protractors, screws and stock from a standard.
#include "core/model/ObjectStore.h"

#include "core/base/i18n/I18n.h"
#include "core/geometry/dimensionGeometry.h"
#include "core/model/ExtrudeModel.h"
#include "core/model/LayerStore.h"
#include "core/model/modelFromPlain.h"
#include "core/records/recordFactories.h"
#include "core/records/writeObjectRecord.h"

namespace tevro {

namespace {

// "photo.final.png" gives "photo.final"; a dot inside a folder name is no extension.
std::optional<std::string> partNameFromFileName(const std::optional<std::string>& fileName) {
    // No file name gives no part name, so the caller leaves the key out of the record altogether.
    if (!fileName) {
        return std::nullopt;
    }
    const std::size_t dot = fileName->rfind('.');
    // The search for a slash starts at the last dot, so "scans.v2/photo" keeps its whole text,
    // while "scans/photo.png" is cut to "scans/photo".
    if (dot == std::string::npos || fileName->find('/', dot) != std::string::npos) {
        return *fileName;
    }
    return fileName->substr(0, dot);
}

// Gives the reason why addObject turns a type down, or nullptr when the type may be added. Only
// addObject asks; addFromStandard creates tubes, sheets and profiles without passing through here.
const char* refusalOf(ObjectType type) {
    switch (type) {
        case ObjectType::Picture:
            return "Pictures are added via addPicture.";
        case ObjectType::Polygon:
        case ObjectType::Boolean:
            return "Polygon and boolean objects only come from legacy import.";
        case ObjectType::Merged:
            return "Merged objects are made by mergeSelected.";
        case ObjectType::Tube:
        case ObjectType::WaveBoard:
        case ObjectType::WireMesh:
        case ObjectType::SteelProfile:
            return "DIY material objects are added via StandardPanel.";
        case ObjectType::Extrude:
            return "3D-printer parts are added via StandardPanel.";
        default:
            return nullptr;
    }
}

// Builds the starting record of a type, before a caller sets its place or lays a standard over it.
// It also covers types that refusalOf rejects, because addFromStandard and replaceWithStandard
// start from these records too.
ObjectRecord defaultRecordOf(ObjectType type) {
    switch (type) {
        case ObjectType::Lumber:
            return createLumberRecord();
        case ObjectType::Board:
            return createBoardRecord();
        case ObjectType::Cylinder:
            return createCylinderRecord();
        case ObjectType::RoundBoard:
            return createRoundBoardRecord();
        case ObjectType::Tube:
            return createTubeRecord();
        case ObjectType::WaveBoard:
            return createWaveBoardRecord();
        case ObjectType::WireMesh:
            return createWireMeshRecord();
        case ObjectType::SteelProfile:
            return createSteelProfileRecord();
        case ObjectType::Extrude:
            return createExtrudeRecord();
        case ObjectType::Screw:
            return createScrewRecord();
        case ObjectType::Dimension:
            // A dimension needs two points to exist at all, so the default spans one unit along x.
            return createDimensionRecord({0, 0, 0}, {1, 0, 0});
        case ObjectType::Protractor:
            return createProtractorRecord();
        case ObjectType::Comment:
            return createCommentRecord(t("objects.defaultComment"), {0, 0.5, 0});
        case ObjectType::TextBoard:
            return createTextBoardRecord(t("objects.defaultText"));
        default:
            return newObjectRecord(type);
    }
}

}  // namespace

// --- adding --------------------------------------------------------------------

void ObjectStore::addObject(ObjectType type) {
    // The check comes before saveSnapshot, so a refused call leaves neither a pending snapshot nor
    // a changed object list.
    if (const char* refusal = refusalOf(type)) {
        warn("[ObjectStore] addObject(\"" + std::string(objectTypeText(type)) + "\") refused. " +
             refusal);
        return;
    }
    saveSnapshot();
    // New objects line up along x by the number of objects already in the store: the first lands
    // at 0, the fourth at 3 * ADD_OBJECT_SPACING. The count is read before appendNew makes it
    // grow.
    const double x = static_cast<double>(state().objects.size()) * ADD_OBJECT_SPACING;
    ObjectRecord record = defaultRecordOf(type);
    // Half the height puts the underside of a centred object at y = 0; a height of 0.4 gives y =
    // 0.2. A text board keeps the height its own record came with.
    const double y = type == ObjectType::TextBoard ? record.position.y : record.size.y / 2;
    record.position = {x, y, 0};
    appendNew(std::move(record));
    commitPendingSnapshot();
}

// Adds a picture and returns the id from appendNew. With a pose, size, place and turn are taken as
// given; without one, the size follows from the aspect ratio and the picture lies at y = 0 beneath
// the orbit target.
std::string ObjectStore::addPicture(const PictureData& picture,
                                    const std::optional<PicturePose>& pose) {
    saveSnapshot();
    Vec3 size;
    Vec3 position;
    Quat quaternion = IDENTITY_QUATERNION;
    if (pose) {
        size = pose->size;
        position = pose->position;
        quaternion = pose->quaternion;
    } else {
        const double ratio = picture.aspectRatio;
        constexpr double LONG_SIDE = 0.3;
        // The longer side gets 0.3 and the other follows the ratio of x to z. A ratio of 1.5 gives
        // 0.3 by 0.2, a ratio of 0.5 gives 0.15 by 0.3. The height stays 0 because a picture is a
        // flat panel in x and z.
        size = {ratio >= 1 ? LONG_SIDE : LONG_SIDE * ratio, 0,
                ratio >= 1 ? LONG_SIDE / ratio : LONG_SIDE};
        const Vec3 target = _scene.orbitTarget();
        // Only x and z follow the orbit target; its height is dropped so that the picture stays on
        // the ground plane.
        position = {target.x, 0, target.z};
    }
    Json overrides{{"size", jsonVec3(size)},
                   {"position", jsonVec3(position)},
                   {"quaternion", jsonQuat(quaternion)}};
    // The key is written only when there is a file name, so the record factory never receives an
    // empty optional.
    if (auto partName = partNameFromFileName(picture.originalFileName)) {
        overrides["partName"] = *partName;
    }
    ObjectRecord record = createPictureRecord(picture.imageBase64, picture.imageMimeType,
                                              picture.aspectRatio, overrides);
    const std::string id = appendNew(std::move(record));
    commitPendingSnapshot();
    return id;
}

// The text position and the arrow point are separate places: the first is passed as the record's
// position, the second travels in the overrides together with the turn.
void ObjectStore::addComment(const std::string& text, const CommentPose& pose) {
    saveSnapshot();
    ObjectRecord record = createCommentRecord(
        text, pose.position,
        Json{{"arrowPoint", jsonVec3(pose.arrowPoint)}, {"quaternion", jsonQuat(pose.quaternion)}});
    appendNew(std::move(record));
    commitPendingSnapshot();
}

// Unlike addObject, which lines boards up by object count, this puts the board exactly at the
// given pose and returns its id, so the caller can go on working with it.
std::string ObjectStore::addTextBoardAt(const ObjectPose& pose) {
    saveSnapshot();
    ObjectRecord record = createTextBoardRecord(
        t("objects.defaultText"),
        Json{{"position", jsonVec3(pose.position)}, {"quaternion", jsonQuat(pose.quaternion)}});
    const std::string id = appendNew(std::move(record));
    commitPendingSnapshot();
    return id;
}

std::string ObjectStore::addDimensionByPoints(const Vec3& start, const Vec3& end,
                                              const DimensionOptions& options) {
    saveSnapshot();
    // Starts as an empty object, not null, and takes a key only for an option that is set. An
    // option left out is therefore absent from the overrides instead of being passed as a zero or
    // false.
    Json overrides = Json::object();
    if (options.auxWidth) {
        overrides["auxWidth"] = *options.auxWidth;
    }
    if (options.ordinateGroupId) {
        overrides["ordinateGroupId"] = *options.ordinateGroupId;
    }
    if (options.ordinateIsOrigin) {
        overrides["ordinateIsOrigin"] = *options.ordinateIsOrigin;
    }
    if (options.ordinateTextLevel) {
        overrides["ordinateTextLevel"] = *options.ordinateTextLevel;
    }
    ObjectRecord record = createDimensionRecord(start, end, overrides);
    // The record's own pose lays every dimension flat; drawn from points it
    // stands in the plane it was measured in unless the tool turns it.
    record.quaternion = options.quaternion.value_or(quaternionForDimension(start, end));
    const std::string id = appendNew(std::move(record));
    commitPendingSnapshot();
    return id;
}

std::string ObjectStore::addProtractorAt(const Vec3& position, const Quat& quaternion) {
    saveSnapshot();
    ObjectRecord record = createProtractorRecord(
        Json{{"position", jsonVec3(position)}, {"quaternion", jsonQuat(quaternion)}});
    const std::string id = appendNew(std::move(record));
    commitPendingSnapshot();
    return id;
}

// Size and screwLength are handed over separately; neither is worked out from the other here.
std::string ObjectStore::addScrewAt(const Vec3& position, const Quat& quaternion, const Vec3& size,
                                    double screwLength) {
    saveSnapshot();
    ObjectRecord record = createScrewRecord(Json{{"position", jsonVec3(position)},
                                                 {"quaternion", jsonQuat(quaternion)},
                                                 {"size", jsonVec3(size)},
                                                 {"screwLength", jsonNumber(screwLength)}});
    const std::string id = appendNew(std::move(record));
    commitPendingSnapshot();
    return id;
}

// Adds an object built from a standard at the given place, on the active layer. Returns its id, or
// an empty string when the target type is unknown or no model could be made.
std::string ObjectStore::addFromStandard(const Standard& standard, const std::string& setId,
                                         const Vec3& position) {
    const std::optional<ObjectType> type = objectTypeFromText(standard.targetType);
    if (!type) {
        warn("[ObjectStore] addFromStandard: unknown target type \"" + standard.targetType + "\"");
        return {};
    }
    saveSnapshot();
    // The standard is laid over the default record first; position and layer are set afterwards,
    // so the caller's place and the active layer win over whatever the record held.
    ObjectRecord record = applyStandardToObject(defaultRecordOf(*type), standard, setId);
    record.position = position;
    record.layerId = _layers.state().activeLayerId;
    std::unique_ptr<BaseModel> model = modelWithDisplayId(std::move(record));
    std::string id;
    if (model) {
        // The id is copied now because the model is moved into the store further down, yet the id
        // is still needed for the outline and the return value.
        id = model->id();
        registerMesh(*model);
        // This raw pointer stays usable after the move into the store, since moving a unique_ptr
        // does not move the object it owns. It is null for every type but an extrude.
        auto* extrude = dynamic_cast<ExtrudeModel*>(model.get());
        const bool resized = extrude &&
                             extrude->record().as<ExtrudeRecord>().extrudeShape == "text" &&
                             extrude->syncTextSizeWithAspect();
        // The mesh was registered before the text size was matched to its aspect, so it has to be
        // rebuilt from the size now in the record.
        if (resized) {
            if (SceneObject* mesh = _scene.getMesh(id)) {
                extrude->rebuildMeshInPlace(*mesh, extrude->record().size,
                                            extrude->record().position);
            }
        }
        // Must be read before the next line, which moves the model away and leaves the pointer
        // null.
        const int layerId = model->record().layerId;
        update([&](ObjectStoreState& s) { s.objects.push_back(std::move(model)); });
        if (resized) {
            _scene.refreshOutlineFor(id);
        }
        _layers.requestExpand(layerId);
    }
    // Runs even when no model was made, so the snapshot opened above is not left pending.
    commitPendingSnapshot();
    return id;
}

// Swaps the object for one built from a standard, at the same index in the list. Unknown ids,
// extrude targets, unknown target types and objects outside REPLACEABLE return before a snapshot
// is saved.
void ObjectStore::replaceWithStandard(const std::string& id, const Standard& standard,
                                      const std::string& setId) {
    const std::ptrdiff_t index = indexOf(id);
    if (index < 0 || standard.targetType == "extrude") {
        return;
    }
    // A separate record, not a reference into the model, so its values can still be read while the
    // replacement is put together.
    const ObjectRecord old = state().objects[static_cast<std::size_t>(index)]->toPlain();
    // This list limits the type being replaced, not the target. A Boolean can thus be exchanged
    // for a board although addObject refuses to create one.
    static constexpr std::array REPLACEABLE{
        ObjectType::Lumber,     ObjectType::Board,        ObjectType::Cylinder,
        ObjectType::RoundBoard, ObjectType::Tube,         ObjectType::WaveBoard,
        ObjectType::WireMesh,   ObjectType::SteelProfile, ObjectType::Boolean};
    const std::optional<ObjectType> target = objectTypeFromText(standard.targetType);
    if (!target ||
        std::find(REPLACEABLE.begin(), REPLACEABLE.end(), old.type()) == REPLACEABLE.end()) {
        return;
    }
    saveSnapshot();
    const Vec3 size = replacementSize(standard.size, old.size, *target, old.type());
    ObjectRecord record;
    // With the type unchanged, the standard goes over the old record, so fields it does not touch
    // survive. The size is written last in both branches so that the result of replacementSize
    // stands.
    if (*target == old.type()) {
        record = applyStandardToObject(old, standard, setId);
        record.size = size;
    } else {
        record = applyStandardToObject(defaultRecordOf(*target), standard, setId);
        // A new type starts from its own defaults, so everything that ties the object to its
        // surroundings is carried over by hand. Keeping the id lets references by id go on finding
        // it.
        record.id = old.id;
        record.position = old.position;
        record.quaternion = old.quaternion;
        record.size = size;
        record.visible = old.visible;
        record.locked = old.locked;
        record.groupId = old.groupId;
        record.defaultPaintId = old.defaultPaintId;
        record.layerId = old.layerId;
        // The old display id belongs to the old type, so modelWithDisplayId receives the record
        // without one.
        record.displayId = std::nullopt;
    }
    std::unique_ptr<BaseModel> model = modelWithDisplayId(std::move(record));
    if (model) {
        // The old mesh goes first because the new one is registered under the same id. Both steps
        // wait until the model exists; if none can be made, the old object and its mesh stay as
        // they were.
        _scene.removeMesh(id);
        registerMesh(*model);
        replaceAt(static_cast<std::size_t>(index), std::move(model));
    }
    commitPendingSnapshot();
}

}  // namespace tevro
