// Object actions and undo-step bracketing.
#include "core/model/ObjectStore.h"

#include "core/base/i18n/I18n.h"
#include "core/model/ExtrudeModel.h"
#include "core/model/LayerStore.h"
#include "core/model/MergedModel.h"
#include "core/model/clipboardEnvelope.h"
#include "core/model/deepEqualIgnoringUndefined.h"
#include "core/model/modelFromPlain.h"
#include "core/model/newUuid.h"
#include "core/model/readObjectRecord.h"
#include "core/model/recordFactories.h"
#include "core/model/writeObjectRecord.h"

#include <algorithm>
#include <chrono>
#include <map>
#include <set>
#include <unordered_set>

namespace tevro {

namespace {

bool sameLayers(const std::vector<LayerRecord>& a, const std::vector<LayerRecord>& b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (!deepEqualIgnoringUndefined(writeLayerRecord(a[i]), writeLayerRecord(b[i]))) {
            return false;
        }
    }
    return true;
}

bool contains(const std::vector<std::string>& ids, const std::string& id) {
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}

// "photo.final.png" gives "photo.final"; a dot inside a folder name is no extension.
std::optional<std::string> partNameFromFileName(const std::optional<std::string>& fileName) {
    if (!fileName) {
        return std::nullopt;
    }
    const std::size_t dot = fileName->rfind('.');
    if (dot == std::string::npos || fileName->find('/', dot) != std::string::npos) {
        return *fileName;
    }
    return fileName->substr(0, dot);
}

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

void renumberGroups(std::vector<ObjectRecord>& records, int firstFree) {
    std::map<int, int> mapped;
    for (ObjectRecord& record : records) {
        if (record.groupId == 0) {
            continue;
        }
        const auto [it, added] = mapped.try_emplace(record.groupId, firstFree);
        if (added) {
            ++firstFree;
        }
        record.groupId = it->second;
    }
}

ObjectRecord freshCopy(ObjectRecord record, int layerId) {
    record.id = newUuid();
    record.displayId = std::nullopt;
    record.layerId = layerId;
    return record;
}

ObjectStore::ObjectStore(HistoryStore& history, LayerStore& layers, EditorStore& editor,
                         SceneSink& scene)
    : _history(history), _layers(layers), _editor(editor), _scene(scene) {}

// --- reading -----------------------------------------------------------------

const BaseModel* ObjectStore::findObject(const std::string& id) const {
    const std::ptrdiff_t i = indexOf(id);
    return i < 0 ? nullptr : state().objects[static_cast<std::size_t>(i)].get();
}

BaseModel* ObjectStore::findModel(const std::string& id) {
    const std::ptrdiff_t i = indexOf(id);
    return i < 0 ? nullptr : state().objects[static_cast<std::size_t>(i)].get();
}

int ObjectStore::nextGroupId() const {
    int top = 0;
    for (const auto& model : state().objects) {
        top = std::max(top, model->record().groupId);
    }
    return top + 1;
}

std::ptrdiff_t ObjectStore::indexOf(const std::string& id) const {
    const auto& objects = state().objects;
    const auto it =
        std::find_if(objects.begin(), objects.end(), [&](const auto& m) { return m->id() == id; });
    return it == objects.end() ? -1 : it - objects.begin();
}

std::vector<ObjectRecord> ObjectStore::plainRecords() const {
    std::vector<ObjectRecord> records;
    records.reserve(state().objects.size());
    for (const auto& model : state().objects) {
        records.push_back(model->toPlain());
    }
    return records;
}

std::vector<std::string> ObjectStore::objectIdsInLayers(const std::vector<int>& layerIds) const {
    std::vector<std::string> ids;
    for (const auto& model : state().objects) {
        if (std::find(layerIds.begin(), layerIds.end(), model->record().layerId) !=
            layerIds.end()) {
            ids.push_back(model->id());
        }
    }
    return ids;
}

std::vector<ObjectRecord> ObjectStore::selectedRecordsPrimaryFirst(
    const std::function<bool(const BaseModel&)>& filter) const {
    std::vector<std::string> ids = _editor.state().selectedObjectIds;
    const auto& primary = _editor.state().primarySelectionId;
    if (primary) {
        const auto it = std::find(ids.begin(), ids.end(), *primary);
        if (it != ids.end()) {
            std::rotate(ids.begin(), it, it + 1);
        }
    }
    std::vector<ObjectRecord> records;
    for (const std::string& id : ids) {
        const BaseModel* model = findObject(id);
        if (model && (!filter || filter(*model))) {
            records.push_back(model->toPlain());
        }
    }
    return records;
}

// --- models and meshes ---------------------------------------------------------

void ObjectStore::resetDisplayIdCounter() {
    int top = 0;
    for (const auto& model : state().objects) {
        top = std::max(top, model->record().displayId.value_or(0));
    }
    _displayIdCounter = top + 1;
}

std::unique_ptr<BaseModel> ObjectStore::modelWithDisplayId(ObjectRecord record) {
    if (!record.displayId) {
        record.displayId = nextDisplayId();
    }
    return modelFromPlain(record);
}

void ObjectStore::registerMesh(BaseModel& model) {
    _scene.addMesh(model.id(), model.createMesh(), model);
}

std::unique_ptr<BaseModel> ObjectStore::replaceModelWith(const BaseModel& model,
                                                         const Json& patch) {
    const ObjectRecord old = model.toPlain();
    Json plain = writeObjectRecord(old);
    for (const auto& member : patch.items()) {
        if (member.value().is_discarded()) {
            plain.erase(member.key());
        } else {
            plain[member.key()] = member.value();
        }
    }
    RecordReadResult read = readObjectRecord(plain);
    if (!read) {
        warn("[ObjectStore] updateObject: " + read.error);
        return nullptr;
    }
    ObjectRecord record = std::move(*read.record);
    MergedRecord* merged = record.tryAs<MergedRecord>();
    if (merged && old.type() == ObjectType::Merged) {
        if (patch.contains("position")) {
            merged->originalModels = MergedModel::applyMoveToOriginalModels(
                std::move(merged->originalModels), old.position, record.position);
        }
        if (patch.contains("quaternion")) {
            merged->originalModels = MergedModel::applyRotationToOriginalModels(
                std::move(merged->originalModels), record.position, old.quaternion,
                record.quaternion);
        }
    }
    std::unique_ptr<BaseModel> next = modelFromPlain(record);
    if (!next) {
        return nullptr;
    }
    next->inheritAppearanceState(model);
    if (SceneObject* mesh = _scene.getMesh(next->id())) {
        next->attachMesh(mesh);
    }
    if (patch.contains("color") && !patch["color"].is_discarded()) {
        next->updateSelectionBaseColor(next->record().color);
    }
    _scene.notifyModelReplaced(next->id(), *next);
    _scene.syncDrawModeForMesh(next->id(), *next);
    return next;
}

std::string ObjectStore::appendNew(ObjectRecord record) {
    record.layerId = _layers.state().activeLayerId;
    std::unique_ptr<BaseModel> model = modelWithDisplayId(std::move(record));
    if (!model) {
        return {};
    }
    const std::string id = model->id();
    const int layerId = model->record().layerId;
    registerMesh(*model);
    update([&](ObjectStoreState& s) { s.objects.push_back(std::move(model)); });
    _layers.requestExpand(layerId);
    return id;
}

std::vector<std::string> ObjectStore::appendRecordsNoHistory(std::vector<ObjectRecord> records) {
    std::vector<std::unique_ptr<BaseModel>> models;
    std::vector<std::string> ids;
    for (ObjectRecord& record : records) {
        if (std::unique_ptr<BaseModel> model = modelWithDisplayId(std::move(record))) {
            registerMesh(*model);
            ids.push_back(model->id());
            models.push_back(std::move(model));
        }
    }
    update([&](ObjectStoreState& s) {
        for (auto& model : models) {
            s.objects.push_back(std::move(model));
        }
    });
    return ids;
}

void ObjectStore::replaceAt(std::size_t index, std::unique_ptr<BaseModel> model) {
    update([&](ObjectStoreState& s) { s.objects[index] = std::move(model); });
}

// --- adding --------------------------------------------------------------------

void ObjectStore::addObject(ObjectType type) {
    if (const char* refusal = refusalOf(type)) {
        warn("[ObjectStore] addObject(\"" + std::string(objectTypeText(type)) + "\") refused. " +
             refusal);
        return;
    }
    saveSnapshot();
    const double x = static_cast<double>(state().objects.size()) * ADD_OBJECT_SPACING;
    ObjectRecord record = defaultRecordOf(type);
    const double y = type == ObjectType::TextBoard ? record.position.y : record.size.y / 2;
    record.position = {x, y, 0};
    appendNew(std::move(record));
    commitPendingSnapshot();
}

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
        size = {ratio >= 1 ? LONG_SIDE : LONG_SIDE * ratio, 0,
                ratio >= 1 ? LONG_SIDE / ratio : LONG_SIDE};
        const Vec3 target = _scene.orbitTarget();
        position = {target.x, 0, target.z};
    }
    Json overrides{{"size", jsonVec3(size)},
                   {"position", jsonVec3(position)},
                   {"quaternion", jsonQuat(quaternion)}};
    if (auto partName = partNameFromFileName(picture.originalFileName)) {
        overrides["partName"] = *partName;
    }
    ObjectRecord record = createPictureRecord(picture.imageBase64, picture.imageMimeType,
                                              picture.aspectRatio, overrides);
    const std::string id = appendNew(std::move(record));
    commitPendingSnapshot();
    return id;
}

void ObjectStore::addComment(const std::string& text, const CommentPose& pose) {
    saveSnapshot();
    ObjectRecord record = createCommentRecord(
        text, pose.position,
        Json{{"arrowPoint", jsonVec3(pose.arrowPoint)}, {"quaternion", jsonQuat(pose.quaternion)}});
    appendNew(std::move(record));
    commitPendingSnapshot();
}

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
    if (options.quaternion) {
        record.quaternion = *options.quaternion;
    }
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

std::string ObjectStore::addFromStandard(const Standard& standard, const std::string& setId,
                                         const Vec3& position) {
    const std::optional<ObjectType> type = objectTypeFromText(standard.targetType);
    if (!type) {
        warn("[ObjectStore] addFromStandard: unknown target type \"" + standard.targetType + "\"");
        return {};
    }
    saveSnapshot();
    ObjectRecord record = applyStandardToObject(defaultRecordOf(*type), standard, setId);
    record.position = position;
    record.layerId = _layers.state().activeLayerId;
    std::unique_ptr<BaseModel> model = modelWithDisplayId(std::move(record));
    std::string id;
    if (model) {
        id = model->id();
        registerMesh(*model);
        auto* extrude = dynamic_cast<ExtrudeModel*>(model.get());
        const bool resized = extrude &&
                             extrude->record().as<ExtrudeRecord>().extrudeShape == "text" &&
                             extrude->syncTextSizeWithAspect();
        if (resized) {
            if (SceneObject* mesh = _scene.getMesh(id)) {
                extrude->rebuildMeshInPlace(*mesh, extrude->record().size,
                                            extrude->record().position);
            }
        }
        const int layerId = model->record().layerId;
        update([&](ObjectStoreState& s) { s.objects.push_back(std::move(model)); });
        if (resized) {
            _scene.refreshOutlineFor(id);
        }
        _layers.requestExpand(layerId);
    }
    commitPendingSnapshot();
    return id;
}

void ObjectStore::replaceWithStandard(const std::string& id, const Standard& standard,
                                      const std::string& setId) {
    const std::ptrdiff_t index = indexOf(id);
    if (index < 0 || standard.targetType == "extrude") {
        return;
    }
    const ObjectRecord old = state().objects[static_cast<std::size_t>(index)]->toPlain();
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
    if (*target == old.type()) {
        record = applyStandardToObject(old, standard, setId);
        record.size = size;
    } else {
        record = applyStandardToObject(defaultRecordOf(*target), standard, setId);
        record.id = old.id;
        record.position = old.position;
        record.quaternion = old.quaternion;
        record.size = size;
        record.visible = old.visible;
        record.locked = old.locked;
        record.groupId = old.groupId;
        record.defaultPaintId = old.defaultPaintId;
        record.layerId = old.layerId;
        record.displayId = std::nullopt;
    }
    std::unique_ptr<BaseModel> model = modelWithDisplayId(std::move(record));
    if (model) {
        _scene.removeMesh(id);
        registerMesh(*model);
        replaceAt(static_cast<std::size_t>(index), std::move(model));
    }
    commitPendingSnapshot();
}

// --- removing and changing ---------------------------------------------------

void ObjectStore::removeExisting(const std::vector<std::string>& ids) {
    const std::unordered_set<std::string> doomed(ids.begin(), ids.end());
    for (const auto& model : state().objects) {
        if (doomed.count(model->id()) > 0) {
            _scene.removeMesh(model->id());
        }
    }
    update([&](ObjectStoreState& s) {
        std::erase_if(s.objects, [&](const auto& m) { return doomed.count(m->id()) > 0; });
    });
}

void ObjectStore::removeObject(const std::string& id) {
    saveSnapshot();
    if (indexOf(id) >= 0) {
        removeExisting({id});
    }
    commitPendingSnapshot();
}

void ObjectStore::removeSelectedObjects() {
    const std::vector<std::string> ids = _editor.state().selectedObjectIds;
    if (ids.empty()) {
        return;
    }
    saveSnapshot();
    removeExisting(ids);
    _editor.clearSelection();
    _scene.playSfx("poi");
    toast(ToastSeverity::Success, t("notify.deletedCount", {{"count", ids.size()}}), 1500);
    commitPendingSnapshot();
}

void ObjectStore::removeObjectsByIds(const std::vector<std::string>& ids) {
    saveSnapshot();
    removeObjectsByIdsNoHistory(ids);
    commitPendingSnapshot();
}

void ObjectStore::removeObjectsByIdsNoHistory(const std::vector<std::string>& ids) {
    std::vector<std::string> existing;
    for (const std::string& id : ids) {
        if (indexOf(id) >= 0) {
            existing.push_back(id);
        }
    }
    if (existing.empty()) {
        return;
    }
    removeExisting(existing);
    const auto& selected = _editor.state().selectedObjectIds;
    if (std::any_of(existing.begin(), existing.end(),
                    [&](const std::string& id) { return contains(selected, id); })) {
        _editor.clearSelection();
    }
}

void ObjectStore::updateObject(const std::string& id, const Json& patch) {
    const std::ptrdiff_t index = indexOf(id);
    if (index < 0) {
        return;
    }
    std::unique_ptr<BaseModel> next =
        replaceModelWith(*state().objects[static_cast<std::size_t>(index)], patch);
    if (next) {
        replaceAt(static_cast<std::size_t>(index), std::move(next));
    }
}

void ObjectStore::moveObjectToLayer(const std::string& id, int layerId,
                                    const std::optional<std::string>& beforeId) {
    saveSnapshot();
    if (indexOf(id) >= 0) {
        if (findObject(id)->record().layerId != layerId) {
            updateObject(id, Json{{"layerId", layerId}});
        }
        update([&](ObjectStoreState& s) {
            auto& objects = s.objects;
            const auto from = std::find_if(objects.begin(), objects.end(),
                                           [&](const auto& m) { return m->id() == id; });
            std::unique_ptr<BaseModel> moved = std::move(*from);
            objects.erase(from);
            auto at = objects.end();
            if (!beforeId) {
                for (auto it = objects.rbegin(); it != objects.rend(); ++it) {
                    if ((*it)->record().layerId == layerId) {
                        at = it.base();
                        break;
                    }
                }
            } else {
                at = std::find_if(objects.begin(), objects.end(),
                                  [&](const auto& m) { return m->id() == *beforeId; });
            }
            objects.insert(at, std::move(moved));
        });
    }
    commitPendingSnapshot();
}

// --- clipboard ---------------------------------------------------------------

void ObjectStore::connectClipboard(SystemClipboard& clipboard,
                                   std::function<std::string()> keyBase64,
                                   std::function<double()> nowMs) {
    _clipboard = &clipboard;
    _clipboardKey = std::move(keyBase64);
    _clipboardClock = std::move(nowMs);
}

double ObjectStore::clipboardNow() const {
    if (_clipboardClock) {
        return _clipboardClock();
    }
    using namespace std::chrono;
    return static_cast<double>(
        duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count());
}

bool ObjectStore::writeToClipboard(const std::vector<ObjectRecord>& records) {
    if (!_clipboard) {
        return false;
    }
    const auto key = clipboardKeyFromBase64(_clipboardKey ? _clipboardKey() : std::string());
    const auto text = key ? encodeClipboardObjects(records, *key, clipboardNow()) : std::nullopt;
    return text && _clipboard->writeText(*text);
}

std::optional<std::vector<ObjectRecord>> ObjectStore::readFromClipboard(bool& readFailed) {
    const std::optional<std::string> text =
        _clipboard ? _clipboard->readText() : std::optional<std::string>();
    readFailed = !text;
    const auto key = clipboardKeyFromBase64(_clipboardKey ? _clipboardKey() : std::string());
    if (!text || !key) {
        return std::nullopt;
    }
    return decodeClipboardObjects(*text, *key, clipboardNow());
}

std::optional<std::vector<ObjectRecord>> ObjectStore::copySelectionToClipboard(
    const char* failureLine) {
    std::vector<ObjectRecord> records = selectedRecordsPrimaryFirst();
    if (records.empty()) {
        toast(ToastSeverity::Warning, t("notify.noSelection"), 1500);
        return std::nullopt;
    }
    if (!writeToClipboard(records)) {
        warn(failureLine);
        toast(ToastSeverity::Error, t("notify.clipboardWriteFailed"), 2000);
        return std::nullopt;
    }
    return records;
}

void ObjectStore::copySelected() {
    const auto records = copySelectionToClipboard("clipboard copy failed");
    if (!records) {
        return;
    }
    _editor.clearSelection();
    _scene.playSfx("pokon");
    toast(ToastSeverity::Success, t("notify.copiedCount", {{"count", records->size()}}), 1500);
}

void ObjectStore::cutSelected() {
    const auto records = copySelectionToClipboard("clipboard cut failed");
    if (!records) {
        return;
    }
    std::vector<std::string> ids;
    for (const ObjectRecord& record : *records) {
        ids.push_back(record.id);
    }
    saveSnapshot();
    removeExisting(ids);
    _editor.clearSelection();
    _scene.playSfx("poi");
    toast(ToastSeverity::Success, t("notify.cutCount", {{"count", records->size()}}), 1500);
    commitPendingSnapshot();
}

void ObjectStore::paste() {
    bool readFailed = false;
    std::optional<std::vector<ObjectRecord>> records = readFromClipboard(readFailed);
    if (readFailed) {
        warn("clipboard read failed");
        toast(ToastSeverity::Error, t("notify.clipboardReadFailed"), 2000);
        return;
    }
    if (!records || records->empty()) {
        toast(ToastSeverity::Warning, t("notify.clipboardEmpty"), 1500);
        return;
    }
    saveSnapshot();
    renumberGroups(*records, nextGroupId());
    const int layerId = _layers.state().activeLayerId;
    for (ObjectRecord& record : *records) {
        record = freshCopy(std::move(record), layerId);
    }
    const std::vector<std::string> ids = appendRecordsNoHistory(std::move(*records));
    _layers.requestExpand(layerId);
    _editor.selectObjects(ids);
    _editor.setToolMode(ToolMode::Move);
    _scene.updateTransformMode();
    _scene.playSfx("pop");
    toast(ToastSeverity::Success, t("notify.pastedCount", {{"count", ids.size()}}), 1500);
    commitPendingSnapshot();
}

// --- whole document ----------------------------------------------------------

void ObjectStore::clearAll() {
    if (_pending && _pending->finishEarly) {
        std::exchange(_pending->finishEarly, {})();
    }
    _pending.reset();
    for (const auto& model : state().objects) {
        _scene.removeMesh(model->id());
    }
    _editor.clearSelection();
    _history.clearHistory();
    _layers.resetToDefault();
    update([](ObjectStoreState& s) { s.objects.clear(); });
    _settled.clear();
}

void ObjectStore::selectAll() {
    std::vector<std::string> ids;
    const auto& layers = _layers.state().layers;
    for (const auto& model : state().objects) {
        const ObjectRecord& r = model->record();
        if (isObjectEffectivelyVisible(layers, r.layerId, r.visible) &&
            !isObjectEffectivelyLocked(layers, r.layerId, r.locked)) {
            ids.push_back(model->id());
        }
    }
    if (ids.empty()) {
        toast(ToastSeverity::Warning, t("notify.noSelectableObjects"), 1500);
        return;
    }
    _editor.selectObjects(ids);
    toast(ToastSeverity::Success, t("notify.selectAllCount", {{"count", ids.size()}}), 1500);
}

void ObjectStore::restoreSnapshot(const std::vector<ObjectRecord>& records,
                                  const std::vector<std::string>& selectIds) {
    for (const auto& model : state().objects) {
        _scene.removeMesh(model->id());
    }
    std::vector<std::unique_ptr<BaseModel>> models;
    for (const ObjectRecord& record : records) {
        if (auto model = modelWithDisplayId(record)) {
            models.push_back(std::move(model));
        }
    }
    update([&](ObjectStoreState& s) { s.objects = std::move(models); });
    resetDisplayIdCounter();
    for (const auto& model : state().objects) {
        registerMesh(*model);
    }
    _editor.selectObjects(selectIds);
    if (_pending && _pending->finishEarly) {
        std::exchange(_pending->finishEarly, {})();
    }
    _pending.reset();
    _settled = plainRecords();
}

// --- undo steps --------------------------------------------------------------

void ObjectStore::closeOpenStep() {
    if (_pending && _pending->finishEarly) {
        // The owner may close the step itself while finishing.
        std::exchange(_pending->finishEarly, {})();
    }
    commitPendingSnapshot();
}

void ObjectStore::recordUnbracketedChanges() {
    std::vector<ObjectRecord> current = plainRecords();
    RecordPatches diff = diffObjectRecords(_settled, current);
    if (!diff.patches.empty()) {
        const std::vector<std::string>& selection = _editor.state().selectedObjectIds;
        const std::vector<LayerRecord>& layers = _layers.state().layers;
        _history.pushEntry({std::move(diff.patches), std::move(diff.inversePatches), selection,
                            selection, layers, layers});
        _editor.setDirty(true);
    }
    _settled = std::move(current);
}

void ObjectStore::saveSnapshot(std::function<void()> finishEarly) {
    closeOpenStep();
    recordUnbracketedChanges();
    _pending = PendingSnapshot{_settled, _editor.state().selectedObjectIds, _layers.state().layers,
                               std::move(finishEarly)};
}

void ObjectStore::commitPendingSnapshot() {
    if (!_pending) {
        return;
    }
    PendingSnapshot before = std::move(*_pending);
    _pending.reset();
    std::vector<ObjectRecord> after = plainRecords();
    const std::vector<std::string>& selection = _editor.state().selectedObjectIds;
    const std::vector<LayerRecord>& layers = _layers.state().layers;
    RecordPatches diff = diffObjectRecords(before.objects, after);
    const bool layersChanged = !sameLayers(before.layers, layers);
    const bool selectionChanged = before.selectedIds != selection;
    _settled = std::move(after);
    if (diff.patches.empty() && !layersChanged && !selectionChanged) {
        return;
    }
    const bool documentChanged = !diff.patches.empty() || layersChanged;
    _history.pushEntry({std::move(diff.patches), std::move(diff.inversePatches),
                        std::move(before.selectedIds), selection, std::move(before.layers),
                        layers});
    if (documentChanged) {
        _editor.setDirty(true);
    }
}

void ObjectStore::applyHistoryPatches(const std::vector<HistoryPatch>& patches,
                                      const std::vector<std::string>& selection,
                                      const std::vector<LayerRecord>& layers) {
    _layers.applyHistoryLayers(layers);
    std::vector<ObjectRecord> records = plainRecords();
    std::set<std::size_t> patched;
    if (!applyRecordPatches(records, patches, &patched)) {
        // Cannot happen while every change passes through a step; leave the
        // objects alone rather than build a list no action could make.
        warn("[ObjectStore] applyHistoryPatches: the patches do not fit the document");
        return;
    }
    std::unordered_set<std::string> remaining;
    for (const ObjectRecord& record : records) {
        remaining.insert(record.id);
    }
    for (const auto& model : state().objects) {
        if (remaining.count(model->id()) == 0) {
            _scene.removeMesh(model->id());
        }
    }
    std::vector<std::unique_ptr<BaseModel>> next(records.size());
    for (std::size_t i = 0; i < records.size(); ++i) {
        if (patched.count(i) > 0) {
            _scene.removeMesh(records[i].id);
            next[i] = modelWithDisplayId(records[i]);
            if (next[i]) {
                registerMesh(*next[i]);
            }
        }
    }
    update([&](ObjectStoreState& s) {
        for (std::size_t i = 0; i < next.size(); ++i) {
            if (!next[i] && patched.count(i) == 0) {
                next[i] = std::move(s.objects[i]);
            }
        }
        std::erase(next, nullptr);
        s.objects = std::move(next);
    });
    _settled = plainRecords();
    _scene.applyAllObjectVisibilities();
    _editor.selectObjects(selection);
}

void ObjectStore::undo() {
    closeOpenStep();
    recordUnbracketedChanges();
    if (auto entry = _history.popUndo()) {
        applyHistoryPatches(entry->inversePatches, entry->selectedIdsBefore, entry->layersBefore);
    }
}

void ObjectStore::redo() {
    closeOpenStep();
    recordUnbracketedChanges();
    if (auto entry = _history.popRedo()) {
        applyHistoryPatches(entry->patches, entry->selectedIdsAfter, entry->layersAfter);
    }
}

// --- feedback ----------------------------------------------------------------

void ObjectStore::toast(ToastSeverity severity, const std::string& message, int durationMs) {
    if (onToast) {
        onToast({severity, message, durationMs});
    }
}

void ObjectStore::warn(const std::string& message) {
    if (onWarning) {
        onWarning(message);
    }
}

}  // namespace tevro
