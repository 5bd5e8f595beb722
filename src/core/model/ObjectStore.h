// The objects of the open document and every action that adds, replaces,
// reorders and removes them; undo steps (opened and closed by its UndoBracket)
// cover the objects, the folders and the selection. Each action tells the
// 3D view about the meshes it adds, replaces or drops, so that the view's mesh
// registry and the store never disagree.
#pragma once

#include "core/base/Store.h"
#include "core/base/ToastSeverity.h"
#include "core/model/BaseModel.h"
#include "core/model/EditorStore.h"
#include "core/model/HistoryStore.h"
#include "core/model/ObjectClipboard.h"
#include "core/model/SceneSink.h"
#include "core/model/UndoBracket.h"
#include "core/records/MovableGroupRecord.h"
#include "core/records/SlideRecord.h"
#include "core/records/SlideRemoval.h"
#include "core/records/Standard.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

namespace tevro {

class LayerStore;

// Each distinct non-zero group number of the records becomes the next free one,
// counting up from `firstFree`, the same for all records of the group; 0 stays.
void renumberGroups(std::vector<ObjectRecord>& records, int firstFree);
// A record to add as a new object: a fresh id, no display number, the folder.
ObjectRecord freshCopy(ObjectRecord record, int layerId);

// Placement step of `addObject`, per object already in the document.
inline constexpr double ADD_OBJECT_SPACING = 0.15;
inline constexpr int OBJECT_ANIM_MS = 300;
inline constexpr int OBJECT_ANIM_PAUSE_MS = 150;

struct Toast {
    ToastSeverity severity = ToastSeverity::Info;
    std::string message;
    int durationMs = 3500;
};

struct PicturePose {
    Vec3 position;
    Quat quaternion;
    Vec3 size;
};

struct CommentPose {
    Vec3 position;
    Vec3 arrowPoint;
    Quat quaternion;
};

struct DimensionOptions {
    std::optional<Quat> quaternion;
    std::optional<std::string> ordinateGroupId;
    std::optional<bool> ordinateIsOrigin;
    std::optional<int> ordinateTextLevel;
    std::optional<double> auxWidth;
};

// The type text of the record type whose per-type fields are `Fields`.
template <class Fields, std::size_t I = 0>
constexpr std::string_view recordTypeName() {
    static_assert(I < std::variant_size_v<TypeFields>, "not a per-type record");
    if constexpr (std::is_same_v<Fields, std::variant_alternative_t<I, TypeFields>>) {
        return OBJECT_TYPE_TEXTS[I];
    } else {
        return recordTypeName<Fields, I + 1>();
    }
}

// "lumber", "dimension or protractor": the types an edit of `Fields` reaches.
template <class... Fields>
std::string recordTypeNames() {
    std::string names;
    ((names += (names.empty() ? "" : " or ") + std::string(recordTypeName<Fields>())), ...);
    return names;
}

// Calls `change` with `held` as `Fields` when it is one (or built on one);
// false when it is not.
template <class Fields, class Held, class Change>
bool changeAs(ObjectRecord& record, Held& held, Change& change) {
    if constexpr (std::is_base_of_v<Fields, Held>) {
        Fields& fields = held;
        if constexpr (std::is_invocable_v<Change&, ObjectRecord&, Fields&>) {
            change(record, fields);
        } else {
            change(fields);
        }
        return true;
    } else {
        return false;
    }
}

// Why an edit of a record was not made; empty when it was.
using EditError = std::optional<std::string>;

struct ObjectStoreState {
    std::vector<std::unique_ptr<BaseModel>> objects;  // document order
};

class ObjectStore : public Store<ObjectStoreState> {
  public:
    ObjectStore(HistoryStore& history, LayerStore& layers, EditorStore& editor, SceneSink& scene);

    // Feedback for the user and console warnings for developers; both may be empty.
    std::function<void(const Toast&)> onToast;
    std::function<void(const std::string&)> onWarning;
    // Undo and redo of a group's axis edit hand the record to put back here
    // (the movable group store keeps its own actions out of the history).
    std::function<void(const MovableGroupRecord&)> onRestoreGroup;
    // Undo of a slide deletion puts the slide and its groups back through
    // `onUndoSlideRemoval`, redo takes them away again through
    // `onRedoSlideRemoval`; each writes into the record what it did (a new id,
    // what was removed this time), and the history keeps that.
    std::function<void(SlideRemoval&)> onUndoSlideRemoval;
    std::function<void(SlideRemoval&)> onRedoSlideRemoval;
    // Redo of a group removal names each group to take away again.
    std::function<void(const std::string& groupId)> onRemoveGroup;

    // Copy, cut and paste go through `clipboard`; `keyBase64` answers the key
    // setting's current value and `nowMs` the time (the system clock when not given).
    void connectClipboard(SystemClipboard& clipboard, std::function<std::string()> keyBase64,
                          std::function<double()> nowMs = {});

    const std::vector<std::unique_ptr<BaseModel>>& objects() const { return state().objects; }
    const BaseModel* findObject(const std::string& id) const;
    // For in-place mesh rebuilds; the record itself is changed through updateObject.
    BaseModel* findModel(const std::string& id);
    // The largest group number in the document plus 1.
    int nextGroupId() const;
    // Every object's plain record, in document order.
    std::vector<ObjectRecord> plainRecords() const;
    std::vector<std::string> objectIdsInLayers(const std::vector<int>& layerIds) const;
    // The selected objects' records in selection order, the primary first.
    std::vector<ObjectRecord> selectedRecordsPrimaryFirst(
        const std::function<bool(const BaseModel&)>& filter = {}) const;

    // Adding: each is one step, puts the object in the active folder, asks the
    // tree to open that folder, and leaves the selection alone.
    void addObject(ObjectType type);
    void addLumber() { addObject(ObjectType::Lumber); }
    std::string addPicture(const PictureData& picture,
                           const std::optional<PicturePose>& pose = std::nullopt);
    void addComment(const std::string& text, const CommentPose& pose);
    std::string addTextBoardAt(const ObjectPose& pose);
    std::string addDimensionByPoints(const Vec3& start, const Vec3& end,
                                     const DimensionOptions& options = {});
    std::string addProtractorAt(const Vec3& position, const Quat& quaternion);
    std::string addScrewAt(const Vec3& position, const Quat& quaternion, const Vec3& size,
                           double screwLength);
    std::string addFromStandard(const Standard& standard, const std::string& setId,
                                const Vec3& position);
    // A part model and its sub-parts, resolved through the model environment, in
    // one step; the new ids, main part first, or nothing when the model is unknown.
    std::optional<std::vector<std::string>> addPolygon(const std::string& modelName,
                                                       const Vec3& position);
    // Keeps the object's place in the list and the selection.
    void replaceWithStandard(const std::string& id, const Standard& standard,
                             const std::string& setId);

    void removeObject(const std::string& id);
    void removeSelectedObjects();
    void removeObjectsByIds(const std::vector<std::string>& ids);
    // Opens no step; clears the selection when it held one of them.
    void removeObjectsByIdsNoHistory(const std::vector<std::string>& ids);
    // Lays a partial plain record over the object's record (a discarded value
    // removes the field). Opens no step and never rebuilds the mesh. For plain
    // records from outside (files, the clipboard, tests); code edits with `edit`.
    void updateObject(const std::string& id, const Json& patch);
    // Changes the object's record through `change`; like updateObject it opens
    // no step and never rebuilds the mesh. An id that names no object is an
    // error: returned, warned, and nothing changes.
    EditError edit(const std::string& id, const std::function<void(ObjectRecord&)>& change);
    // The same for the fields of a record type: `change` takes the per-type
    // record, or the record and the per-type record, of whichever of `Fields`
    // the object holds. Lumber fields edit a board too (a board is lumber with
    // another name). A record of another type is an error and stays as it was.
    template <class... Fields, class Change>
        requires(sizeof...(Fields) > 0)
    EditError edit(const std::string& id, Change&& change);
    // One change on each object in turn (the property panel's shared fields);
    // an error leaves the others edited, and the first one is returned.
    EditError editEach(const std::vector<std::string>& ids,
                       const std::function<void(ObjectRecord&)>& change);
    void moveObjectToLayer(const std::string& id, int layerId,
                           const std::optional<std::string>& beforeId);

    // The selection onto the clipboard; clears the selection and makes no step.
    void copySelected();
    // The same, then the selection removed in one step.
    void cutSelected();
    // Copies of the clipboard's objects where the originals were, in the active
    // folder, with new group numbers, selected; one step.
    void paste();

    // Adds the records as they are (ids, folders and groups are the caller's)
    // with display numbers and meshes, inside the caller's step. A record
    // without a model class is skipped; the ids added.
    std::vector<std::string> appendRecordsNoHistory(std::vector<ObjectRecord> records);

    // A new document: no objects, folders or history; the dirty flag is the caller's.
    void clearAll();
    void selectAll();
    // The objects of an opened project; the caller clears the history.
    void restoreSnapshot(const std::vector<ObjectRecord>& records,
                         const std::vector<std::string>& selectIds);

    // Opens an undo step, closing any open one first. A step that stays open
    // for a while (an animation) passes `finishEarly`: whoever closes the step
    // in its place calls it first, so that the animation reaches its end inside
    // the step and writes nothing after it.
    void saveSnapshot(std::function<void()> finishEarly = {}) {
        _bracket.open(std::move(finishEarly));
    }
    void commitPendingSnapshot() { _bracket.commit(); }
    bool hasPendingSnapshot() const { return _bracket.isOpen(); }
    void applyHistoryPatches(const std::vector<HistoryPatch>& patches,
                             const std::vector<std::string>& selection,
                             const std::vector<LayerRecord>& layers);
    // Close the open step, then replay the newest entry backwards or forwards.
    void undo();
    void redo();
    // A group's axis edited in the view: one step of its own, the document dirty.
    void recordGroupChange(const MovableGroupRecord& before, const MovableGroupRecord& after);
    // A slide deleted with its groups: one step of its own, the document dirty.
    void recordSlideRemoval(SlideRemoval removal);
    // Groups just removed (a group with its subtree): one step that puts them
    // back with their ids, order, settings and targets; not dirty, as group edits are not.
    void recordGroupRemoval(const std::vector<MovableGroupRecord>& removed);

    // One step around `fn`; the document is then dirty even when nothing changed.
    template <class Fn>
    auto runInHistoryStep(Fn&& fn) -> std::invoke_result_t<Fn> {
        saveSnapshot();
        if constexpr (std::is_void_v<std::invoke_result_t<Fn>>) {
            fn();
            commitPendingSnapshot();
            _editor.setDirty(true);
        } else {
            auto result = fn();
            commitPendingSnapshot();
            _editor.setDirty(true);
            return result;
        }
    }

    int nextDisplayId() { return _displayIdCounter++; }
    void resetDisplayIdCounter();

    // Through onToast and onWarning, when set.
    void toast(ToastSeverity severity, const std::string& message, int durationMs);
    void warn(const std::string& message);

  private:
    std::ptrdiff_t indexOf(const std::string& id) const;
    std::unique_ptr<BaseModel> modelWithDisplayId(ObjectRecord record);
    // The fields whose change reaches beyond the record: a merged solid's
    // originals follow its pose, a recolour resets the selection colour.
    struct PoseAndColor {
        bool position = false;
        bool quaternion = false;
        bool color = false;
    };
    std::unique_ptr<BaseModel> replaceModelWith(const BaseModel& model, ObjectRecord record,
                                                PoseAndColor changed);
    // `change` answers false when the record does not hold the fields it edits;
    // `typeNames` names those fields' types, for the error only.
    EditError editRecord(const std::string& id, const std::function<bool(ObjectRecord&)>& change,
                         std::string (*typeNames)());
    void registerMesh(BaseModel& model);
    // Active folder, display number, mesh, append, expand request; the new id.
    std::string appendNew(ObjectRecord record);
    void replaceAt(std::size_t index, std::unique_ptr<BaseModel> model);
    void removeExisting(const std::vector<std::string>& ids);
    // The selected records once they are on the clipboard; a refusal is toasted.
    std::optional<std::vector<ObjectRecord>> copySelectionToClipboard(const char* failureLine);

    HistoryStore& _history;
    LayerStore& _layers;
    EditorStore& _editor;
    SceneSink& _scene;
    UndoBracket _bracket;
    int _displayIdCounter = 1;
    ObjectClipboard _clipboard;
};

template <class... Fields, class Change>
    requires(sizeof...(Fields) > 0)
EditError ObjectStore::edit(const std::string& id, Change&& change) {
    return editRecord(
        id,
        [&change](ObjectRecord& record) {
            return std::visit(
                [&](auto& held) { return (changeAs<Fields>(record, held, change) || ...); },
                record.fields);
        },
        &recordTypeNames<Fields...>);
}

}  // namespace tevro
