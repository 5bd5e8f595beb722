// Object actions, copy and paste, and replaying undo steps.
#include "core/model/ObjectStore.h"

#include "core/base/i18n/I18n.h"
#include "core/model/LayerStore.h"
#include "core/model/MergedModel.h"
#include "core/model/modelFromPlain.h"
#include "core/records/newUuid.h"
#include "core/records/readObjectRecord.h"
#include "core/records/writeObjectRecord.h"

#include <algorithm>
#include <map>
#include <set>
#include <unordered_set>

namespace tevro {

namespace {

bool contains(const std::vector<std::string>& ids, const std::string& id) {
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}

}  // namespace

// Numbers are given out in order of first appearance. With `firstFree` 8, the groups 5, 0, 5, 2
// become 8, 0, 8, 9.
void renumberGroups(std::vector<ObjectRecord>& records, int firstFree) {
    std::map<int, int> mapped;
    for (ObjectRecord& record : records) {
        if (record.groupId == 0) {
            continue;
        }
        // try_emplace stores `firstFree` only when the old number is new to the map, so the
        // counter moves on once per group and later members find the number already given.
        const auto [it, added] = mapped.try_emplace(record.groupId, firstFree);
        if (added) {
            ++firstFree;
        }
        record.groupId = it->second;
    }
}

// With the display number cleared, modelWithDisplayId draws a new one when the copy is added. The
// group number is kept, so a caller that wants separate groups runs renumberGroups as well, as
// paste does.
ObjectRecord freshCopy(ObjectRecord record, int layerId) {
    record.id = newUuid();
    record.displayId = std::nullopt;
    record.layerId = layerId;
    return record;
}

// The bracket gets the document through a callback that holds `this`, so the store has to stay at
// one address for as long as it lives.
ObjectStore::ObjectStore(HistoryStore& history, LayerStore& layers, EditorStore& editor,
                         SceneSink& scene)
    : _history(history),
      _layers(layers),
      _editor(editor),
      _scene(scene),
      _bracket(history, layers, editor, [this] { return plainRecords(); }) {}

// --- reading -----------------------------------------------------------------

const BaseModel* ObjectStore::findObject(const std::string& id) const {
    const std::ptrdiff_t i = indexOf(id);
    return i < 0 ? nullptr : state().objects[static_cast<std::size_t>(i)].get();
}

// The pointer is good only until the object is next edited or removed: an edit puts a new model in
// the slot and destroys this one. Look it up again by id after a change.
BaseModel* ObjectStore::findModel(const std::string& id) {
    const std::ptrdiff_t i = indexOf(id);
    return i < 0 ? nullptr : state().objects[static_cast<std::size_t>(i)].get();
}

int ObjectStore::nextGroupId() const {
    // Starting from 0 makes the first group of an empty or ungrouped document 1, so the answer is
    // never 0, the number that marks an object without a group.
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

// Ids that no longer name an object are skipped, and so are models the filter turns down, so the
// result can be shorter than the selection or empty.
std::vector<ObjectRecord> ObjectStore::selectedRecordsPrimaryFirst(
    const std::function<bool(const BaseModel&)>& filter) const {
    std::vector<std::string> ids = _editor.state().selectedObjectIds;
    const auto& primary = _editor.state().primarySelectionId;
    if (primary) {
        const auto it = std::find(ids.begin(), ids.end(), *primary);
        if (it != ids.end()) {
            // Rotating just the one element brings the primary to the front and keeps the order of
            // the rest: a, b, c with primary c becomes c, a, b.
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
    // Records without a number count as 0. Numbers 3, 7 and none leave the counter at 8, and an
    // empty document leaves it at 1.
    int top = 0;
    for (const auto& model : state().objects) {
        top = std::max(top, model->record().displayId.value_or(0));
    }
    _displayIdCounter = top + 1;
}

// A number the record already has is kept, so undo and opened projects show the same numbers as
// before. The result is null when no model can be made of the record, and callers have to check
// for that.
std::unique_ptr<BaseModel> ObjectStore::modelWithDisplayId(ObjectRecord record) {
    if (!record.displayId) {
        record.displayId = nextDisplayId();
    }
    return modelFromPlain(record);
}

void ObjectStore::registerMesh(BaseModel& model) {
    _scene.addMesh(model.id(), model.createMesh(), model);
}

// Builds the successor of a model and hands it the existing mesh, but does not touch the list: the
// caller puts the result in place with replaceAt. `model` is read throughout, so it must stay
// alive until then. Null means the record gave no model, and the scene has then been told nothing.
std::unique_ptr<BaseModel> ObjectStore::replaceModelWith(const BaseModel& model,
                                                         ObjectRecord record,
                                                         PoseAndColor changed) {
    const ObjectRecord& old = model.record();
    MergedRecord* merged = record.tryAs<MergedRecord>();
    if (merged && old.type() == ObjectType::Merged) {
        // The originals inside a merged solid have poses of their own, so they have to follow it.
        // The move comes first, and the rotation is then given the new position, where the move
        // has already brought them.
        if (changed.position) {
            merged->originalModels = MergedModel::applyMoveToOriginalModels(
                std::move(merged->originalModels), old.position, record.position);
        }
        if (changed.quaternion) {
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
    // The mesh is found by id and attached to the new model, which is how an edit avoids
    // rebuilding it. An object that has no mesh in the scene just goes without.
    if (SceneObject* mesh = _scene.getMesh(next->id())) {
        next->attachMesh(mesh);
    }
    // This follows inheritAppearanceState, so that the new colour is set after the state taken
    // over from the old model.
    if (changed.color) {
        next->updateSelectionBaseColor(next->record().color);
    }
    _scene.notifyModelReplaced(next->id(), *next);
    _scene.syncDrawModeForMesh(next->id(), *next);
    return next;
}

// The record's own folder is overwritten with the active one. An empty id is returned when no
// model could be made, and then nothing was added and no folder is asked to open.
std::string ObjectStore::appendNew(ObjectRecord record) {
    record.layerId = _layers.state().activeLayerId;
    std::unique_ptr<BaseModel> model = modelWithDisplayId(std::move(record));
    if (!model) {
        return {};
    }
    // The id and folder are copied out here because `model` is null once it has been moved into
    // the list.
    const std::string id = model->id();
    const int layerId = model->record().layerId;
    registerMesh(*model);
    update([&](ObjectStoreState& s) { s.objects.push_back(std::move(model)); });
    _layers.requestExpand(layerId);
    return id;
}

// Models are collected first and join the list in a single update, in the order of the records.
// The scene keeps valid references meanwhile, since moving a unique_ptr does not move the model it
// owns.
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

// The old model is destroyed here, so references to it or to its record must not be used
// afterwards. The index has to be in range, as it is not checked.
void ObjectStore::replaceAt(std::size_t index, std::unique_ptr<BaseModel> model) {
    update([&](ObjectStoreState& s) { s.objects[index] = std::move(model); });
}

// --- removing and changing ---------------------------------------------------

void ObjectStore::removeExisting(const std::vector<std::string>& ids) {
    const std::unordered_set<std::string> doomed(ids.begin(), ids.end());
    // Meshes go while their models still exist; the update below destroys the models. Ids that
    // name no object match nothing and do no harm.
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
    // This has to be a copy: clearSelection changes the editor's list, and the toast still needs
    // the count after that.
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

// Unknown ids are dropped first. If none is left, neither the list nor the selection is touched.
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
    // One removed object among the selected is enough to clear the whole selection; the others do
    // not stay selected. The test compares ids only, so it still works after the models are gone.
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
    const BaseModel& model = *state().objects[static_cast<std::size_t>(index)];
    Json plain = writeObjectRecord(model.toPlain());
    // The overlay works on top-level members only: a patch with "position" replaces the whole
    // position, not single coordinates within it.
    for (const auto& member : patch.items()) {
        if (member.value().is_discarded()) {
            plain.erase(member.key());
        } else {
            plain[member.key()] = member.value();
        }
    }
    // The merged record is read back through the normal reader, so a patch with unusable values
    // ends in a warning and the object stays as it was.
    RecordReadResult read = readObjectRecord(plain);
    if (!read) {
        warn("[ObjectStore] updateObject: " + read.error);
        return;
    }
    // Position and quaternion count as changed when the patch names them, even with equal values.
    // A colour that the patch only removes does not count as a recolour.
    const PoseAndColor changed{patch.contains("position"), patch.contains("quaternion"),
                               patch.contains("color") && !patch["color"].is_discarded()};
    if (std::unique_ptr<BaseModel> next =
            replaceModelWith(model, std::move(*read.record), changed)) {
        replaceAt(static_cast<std::size_t>(index), std::move(next));
    }
}

EditError ObjectStore::editRecord(const std::string& id,
                                  const std::function<bool(ObjectRecord&)>& change,
                                  std::string (*typeNames)()) {
    const std::ptrdiff_t index = indexOf(id);
    if (index < 0) {
        EditError error = "no object \"" + id + "\"";
        warn("[ObjectStore] edit: " + *error);
        return error;
    }
    const BaseModel& model = *state().objects[static_cast<std::size_t>(index)];
    // `change` works on a copy. When it answers false the copy is thrown away, so nothing it may
    // have written reaches the document.
    ObjectRecord record = model.toPlain();
    if (!change(record)) {
        EditError error = "object \"" + id + "\" is a " +
                          std::string(objectTypeText(model.type())) + ", which has no " +
                          typeNames() + " fields";
        warn("[ObjectStore] edit: " + *error);
        return error;
    }
    const ObjectRecord& old = model.record();
    // Here the flags come from comparing values, unlike in updateObject, so a change that writes
    // back the same position leaves a merged solid's originals alone.
    const PoseAndColor changed{record.position != old.position, record.quaternion != old.quaternion,
                               record.color != old.color};
    if (std::unique_ptr<BaseModel> next = replaceModelWith(model, std::move(record), changed)) {
        // `model` and `old` refer to the object destroyed by this call, so nothing after it may
        // use them.
        replaceAt(static_cast<std::size_t>(index), std::move(next));
    }
    return std::nullopt;
}

// Every record has the common fields, so the wrapper always answers true and the only error that
// can come back is an unknown id.
EditError ObjectStore::edit(const std::string& id,
                            const std::function<void(ObjectRecord&)>& change) {
    return editRecord(
        id,
        [&change](ObjectRecord& record) {
            change(record);
            return true;
        },
        [] { return std::string("common"); });
}

// With ids a, b, c where b names no object, a and c are edited and b's error is returned. Each
// failure is warned about on its own.
EditError ObjectStore::editEach(const std::vector<std::string>& ids,
                                const std::function<void(ObjectRecord&)>& change) {
    EditError first;
    for (const std::string& id : ids) {
        EditError error = edit(id, change);
        if (error && !first) {
            first = std::move(error);
        }
    }
    return first;
}

void ObjectStore::moveObjectToLayer(const std::string& id, int layerId,
                                    const std::optional<std::string>& beforeId) {
    saveSnapshot();
    if (indexOf(id) >= 0) {
        // The folder is changed before the reordering, through edit, so the model in the list is
        // already the new one when it is moved below. An object that stays in its folder is only
        // reordered.
        if (findObject(id)->record().layerId != layerId) {
            edit(id, [layerId](ObjectRecord& r) { r.layerId = layerId; });
        }
        update([&](ObjectStoreState& s) {
            auto& objects = s.objects;
            const auto from = std::find_if(objects.begin(), objects.end(),
                                           [&](const auto& m) { return m->id() == id; });
            std::unique_ptr<BaseModel> moved = std::move(*from);
            // The object is taken out before its new place is looked for: erasing invalidates
            // iterators, and the moved-from slot is null and would crash the searches below.
            objects.erase(from);
            auto at = objects.end();
            if (!beforeId) {
                for (auto it = objects.rbegin(); it != objects.rend(); ++it) {
                    if ((*it)->record().layerId == layerId) {
                        // base() of a reverse iterator points one past the element found, so the
                        // object lands right after the last one of its folder. Moving X to folder
                        // 1 among A(1), B(1), C(2) gives A, B, X, C. When the folder holds no
                        // other object, it goes to the end of the list.
                        at = it.base();
                        break;
                    }
                }
            } else {
                // A `beforeId` that names no object leaves `at` at the end, so the object goes
                // last.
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
    _clipboard.connect(clipboard, std::move(keyBase64), std::move(nowMs));
}

// Shared by copy and cut. By the time nothing is returned the user has been told why, so callers
// just stop. The selection is left for them to clear.
std::optional<std::vector<ObjectRecord>> ObjectStore::copySelectionToClipboard(
    const char* failureLine) {
    std::vector<ObjectRecord> records = selectedRecordsPrimaryFirst();
    if (records.empty()) {
        toast(ToastSeverity::Warning, t("notify.noSelection"), 1500);
        return std::nullopt;
    }
    if (!_clipboard.write(records)) {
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
    // Nothing is removed until the clipboard has taken the records, so a failed write costs the
    // user no objects.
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
    std::optional<std::vector<ObjectRecord>> records = _clipboard.read(readFailed);
    if (readFailed) {
        warn("clipboard read failed");
        toast(ToastSeverity::Error, t("notify.clipboardReadFailed"), 2000);
        return;
    }
    // Foreign content, objects that do not open and an empty list all end here with the same
    // message, before any undo step is opened.
    if (!records || records->empty()) {
        toast(ToastSeverity::Warning, t("notify.clipboardEmpty"), 1500);
        return;
    }
    saveSnapshot();
    // The numbers must be settled before the copies join the document, because nextGroupId looks
    // at the objects already there. With 4 as the highest number, pasted groups 2, 2, 7 become 5,
    // 5, 6.
    renumberGroups(*records, nextGroupId());
    const int layerId = _layers.state().activeLayerId;
    for (ObjectRecord& record : *records) {
        record = freshCopy(std::move(record), layerId);
    }
    const std::vector<std::string> ids = appendRecordsNoHistory(std::move(*records));
    _layers.requestExpand(layerId);
    // Only records that gave a model have an id in this list, so the selection and the count in
    // the toast match what was really added.
    _editor.selectObjects(ids);
    _editor.setToolMode(ToolMode::Move);
    _scene.updateTransformMode();
    _scene.playSfx("pop");
    toast(ToastSeverity::Success, t("notify.pastedCount", {{"count", ids.size()}}), 1500);
    commitPendingSnapshot();
}

// --- whole document ----------------------------------------------------------

void ObjectStore::clearAll() {
    _bracket.discardOpen();
    // The meshes are dropped by walking the list, so this has to happen before the list is cleared
    // further down.
    for (const auto& model : state().objects) {
        _scene.removeMesh(model->id());
    }
    _editor.clearSelection();
    _history.clearHistory();
    _layers.resetToDefault();
    update([](ObjectStoreState& s) { s.objects.clear(); });
    _bracket.settle({});
}

void ObjectStore::selectAll() {
    std::vector<std::string> ids;
    const auto& layers = _layers.state().layers;
    for (const auto& model : state().objects) {
        const ObjectRecord& r = model->record();
        // An object's own flags are not enough: the folders take part in deciding whether it is
        // visible and unlocked. When nothing qualifies, the present selection stays.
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
    // An animation still open finishes on the document it began in, never on
    // the new one's objects of the same ids.
    _bracket.discardOpen();
    // The old meshes leave first because the arriving objects can have the same ids, and a later
    // removal by id would hit the new ones.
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
    // The counter is worked out from the current list, so this only gives the right number after
    // the update above.
    resetDisplayIdCounter();
    std::vector<BaseModel*> arrived;
    arrived.reserve(state().objects.size());
    for (const auto& model : state().objects) {
        arrived.push_back(model.get());
    }
    // The meshes are added in one call, after the update, from pointers into the list that now
    // owns the models.
    _scene.addMeshes(arrived);
    _editor.selectObjects(selectIds);
    _bracket.settle(plainRecords());
}

// --- undo steps --------------------------------------------------------------

void ObjectStore::applyHistoryPatches(const std::vector<HistoryPatch>& patches,
                                      const std::vector<std::string>& selection,
                                      const std::vector<LayerRecord>& layers) {
    _layers.applyHistoryLayers(layers);
    std::vector<ObjectRecord> records = plainRecords();
    // Collects the positions in the patched list that the patches touched. Only those are rebuilt;
    // the other models are carried over with their meshes.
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
            // An object changed in place still has its old mesh under this id, so that one goes
            // before registerMesh adds the new one.
            _scene.removeMesh(records[i].id);
            next[i] = modelWithDisplayId(records[i]);
            if (next[i]) {
                registerMesh(*next[i]);
            }
        }
    }
    update([&](ObjectStoreState& s) {
        for (std::size_t i = 0; i < next.size(); ++i) {
            // An untouched slot takes the model from the same index of the old list, so `patched`
            // must name every slot whose object differs. With A, B, C and a patch on index 1, A
            // and C are carried over and B is the rebuilt one. A patched slot without a model
            // stays null, so that the old object does not come back in its place.
            if (!next[i] && patched.count(i) == 0) {
                next[i] = std::move(s.objects[i]);
            }
        }
        std::erase(next, nullptr);
        s.objects = std::move(next);
    });
    // The records are taken afresh from the list instead of reusing `records`, because models that
    // could not be built have been dropped.
    _bracket.settle(plainRecords());
    _scene.applyAllObjectVisibilities();
    _editor.selectObjects(selection);
}

void ObjectStore::undo() {
    // Open work is closed and loose changes are recorded before the pop, so that the entry taken
    // next is the newest one and its patches fit the document.
    _bracket.closeOpen();
    _bracket.recordUnbracketedChanges();
    if (auto entry = _history.popUndo()) {
        applyHistoryPatches(entry->inversePatches, entry->selectedIdsBefore, entry->layersBefore);
        // Group changes are undone last to first. If one entry took a group from A to B and then
        // from B to C, this puts back B and then A, ending where it began.
        for (auto it = entry->groupChanges.rbegin(); it != entry->groupChanges.rend(); ++it) {
            if (onRestoreGroup) {
                onRestoreGroup(it->before);
            }
        }
        if (entry->slideRemoval && onUndoSlideRemoval) {
            onUndoSlideRemoval(*entry->slideRemoval);
            // The callback has written into this local entry, for example a new slide id. The
            // history's copy is therefore replaced, or a later redo would work with the old
            // record.
            _history.replaceNewestRedo(std::move(*entry));
        }
    }
}

void ObjectStore::redo() {
    _bracket.closeOpen();
    _bracket.recordUnbracketedChanges();
    if (auto entry = _history.popRedo()) {
        applyHistoryPatches(entry->patches, entry->selectedIdsAfter, entry->layersAfter);
        for (const GroupChange& change : entry->groupChanges) {
            // Changes run forward here. A change with no `after` stands for a removal, so the
            // group is taken away by the id in `before`.
            if (change.after && onRestoreGroup) {
                onRestoreGroup(*change.after);
            } else if (!change.after && onRemoveGroup) {
                onRemoveGroup(change.before.id);
            }
        }
        if (entry->slideRemoval && onRedoSlideRemoval) {
            onRedoSlideRemoval(*entry->slideRemoval);
            // The mirror of undo: what this removal took away is kept in the newest undo entry for
            // the next undo.
            _history.replaceNewestUndo(std::move(*entry));
        }
    }
}

// Only records a change that the caller has already made. The patches are empty and the selection
// and folders are the same before and after, so replaying the entry rebuilds no object and just
// hands the group record to the callbacks.
void ObjectStore::recordGroupChange(const MovableGroupRecord& before,
                                    const MovableGroupRecord& after) {
    _bracket.closeOpen();
    _bracket.recordUnbracketedChanges();
    const std::vector<std::string>& selection = _editor.state().selectedObjectIds;
    const std::vector<LayerRecord>& layers = _layers.state().layers;
    HistoryEntry entry{{}, {}, selection, selection, layers, layers, {GroupChange{before, after}},
                       std::nullopt};
    _history.pushEntry(std::move(entry));
    _editor.setDirty(true);
}

void ObjectStore::recordSlideRemoval(SlideRemoval removal) {
    _bracket.closeOpen();
    _bracket.recordUnbracketedChanges();
    // Read after the open step is closed, so that the entry holds the selection and folders as
    // they stand once that step has ended.
    const std::vector<std::string>& selection = _editor.state().selectedObjectIds;
    const std::vector<LayerRecord>& layers = _layers.state().layers;
    HistoryEntry entry{{}, {}, selection, selection, layers, layers, {}, std::move(removal)};
    _history.pushEntry(std::move(entry));
    _editor.setDirty(true);
}

void ObjectStore::recordGroupRemoval(const std::vector<MovableGroupRecord>& removed) {
    // Returns before the bracket is touched, so a removal of nothing neither closes an open step
    // nor adds an entry.
    if (removed.empty()) {
        return;
    }
    _bracket.closeOpen();
    _bracket.recordUnbracketedChanges();
    const std::vector<std::string>& selection = _editor.state().selectedObjectIds;
    const std::vector<LayerRecord>& layers = _layers.state().layers;
    HistoryEntry entry{{}, {}, selection, selection, layers, layers, {}, std::nullopt};
    for (const MovableGroupRecord& group : removed) {
        // The missing `after` is what makes redo call onRemoveGroup. Undo walks the list from its
        // end, so the last group in `removed` is put back first.
        entry.groupChanges.push_back({group, std::nullopt});
    }
    _history.pushEntry(std::move(entry));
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
