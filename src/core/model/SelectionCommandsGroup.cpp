// SelectionCommands' grouping and ungrouping, merging solids and taking merges apart.
#include "core/model/SelectionCommands.h"

#include "core/base/i18n/I18n.h"
#include "core/model/EditorStore.h"
#include "core/model/LayerStore.h"
#include "core/model/MergedModel.h"

#include <algorithm>

namespace tevro {

namespace {

// Groups and ungroups the selected objects, merges solids into one and splits merged ones again.
// Grouping writes a shared group id and the active layer to each object, after a question if some
// object would leave its folder. Merging computes its result before it touches the store and then
// swaps the inputs for it; unmerging brings back copies of the records kept in originalModels.
// Steps are opened only once the checks have passed, and both merge commands select what they
// added.
std::string_view opLabelKey(BooleanOperation operation) {
    switch (operation) {
        case BooleanOperation::Union:
            return "notify.mergeOpLabelUnion";
        case BooleanOperation::Difference:
            return "notify.mergeOpLabelDifference";
        case BooleanOperation::Intersection:
            return "notify.mergeOpLabelIntersection";
    }
    return "notify.mergeOpLabelUnion";
}

}  // namespace

// --- grouping ----------------------------------------------------------------

void SelectionCommands::groupSelected() {
    // A copy, so that a late answer to the question still groups the objects that were selected
    // when it was asked.
    const std::vector<std::string> ids = _editor.state().selectedObjectIds;
    if (ids.size() < 2) {
        _objects.toast(ToastSeverity::Warning, t("notify.groupNeedsTwo"), 1500);
        return;
    }
    const int active = _layers.state().activeLayerId;
    const bool leavesFolder = std::any_of(ids.begin(), ids.end(), [&](const std::string& id) {
        const BaseModel* model = _objects.findObject(id);
        return model && model->record().layerId != active;
    });
    // Without a handler for the question, the objects are grouped at once.
    if (!leavesFolder || !onConfirm) {
        groupInto(ids, active);
        return;
    }
    const LayerRecord* folder = findLayer(_layers.state().layers, active);
    const Question question{
        t("confirm.groupingFolderMoveTitle"),
        t("confirm.groupingFolderMoveMessage", {{"folder", folder ? folder->name : ""}})};
    // The step is opened in groupInto, so none stays open while the answer is awaited, and a no
    // changes nothing.
    onConfirm(question, [this, ids, active](bool yes) {
        if (yes) {
            groupInto(ids, active);
        }
    });
}

void SelectionCommands::groupInto(const std::vector<std::string>& ids, int layerId) {
    _objects.saveSnapshot();
    const int group = _objects.nextGroupId();
    for (const std::string& id : ids) {
        _objects.edit(id, [&](ObjectRecord& r) {
            // Overwrites an earlier group id, so an object that was in another group leaves it.
            r.groupId = group;
            r.layerId = layerId;
        });
    }
    _objects.toast(ToastSeverity::Success, t("notify.groupedCount", {{"count", ids.size()}}), 1500);
    _objects.commitPendingSnapshot();
}

void SelectionCommands::ungroupSelected() {
    const std::vector<std::string>& selected = _editor.state().selectedObjectIds;
    if (selected.empty()) {
        _objects.toast(ToastSeverity::Warning, t("notify.noSelection"), 1500);
        return;
    }
    // Only selected objects lose their group; members outside the selection keep the id. In a
    // mixed selection the ungrouped objects are skipped and not counted in the toast.
    std::vector<std::string> grouped;
    for (const std::string& id : selected) {
        const BaseModel* model = _objects.findObject(id);
        if (model && model->record().groupId != 0) {
            grouped.push_back(id);
        }
    }
    if (grouped.empty()) {
        _objects.toast(ToastSeverity::Warning, t("notify.notInGroup"), 1500);
        return;
    }
    _objects.saveSnapshot();
    for (const std::string& id : grouped) {
        _objects.edit(id, [](ObjectRecord& r) { r.groupId = 0; });
    }
    _objects.toast(ToastSeverity::Success, t("notify.ungroupedCount", {{"count", grouped.size()}}),
                   1500);
    _objects.commitPendingSnapshot();
}

// --- merging -----------------------------------------------------------------

void SelectionCommands::mergeSelected(BooleanOperation operation) {
    std::vector<ObjectRecord> records;
    for (const std::string& id : existingSelection()) {
        const BaseModel* model = _objects.findObject(id);
        if (hasLengthAxis(model->type())) {
            // Copies, because the inputs are removed from the store while their ids and count are
            // still needed.
            records.push_back(model->toPlain());
        }
    }
    if (records.size() < 2) {
        _objects.toast(ToastSeverity::Warning, t("notify.mergeNeedsTwo"), 2500);
        return;
    }
    const auto& primary = _editor.state().primarySelectionId;
    const auto base = std::find_if(records.begin(), records.end(), [&](const ObjectRecord& r) {
        return primary && r.id == *primary;
    });
    if (base != records.end()) {
        // Brings the primary object to the front and keeps the others in order: a, b, c with c as
        // primary becomes c, a, b. The front record goes first into the merge and gives the toast
        // its name. If the primary is not among the records, the first selected one stays in
        // front.
        std::rotate(records.begin(), base, base + 1);
    }
    const std::string baseName =
        records.front().name.empty() ? t("notify.mergeBaseNameFallback") : records.front().name;

    // Tried before any step is opened, so a failure leaves the design and the selection as they
    // were.
    MergeOutcome outcome = MergedModel::tryMergeFromPlains(records, 0, operation);
    if (!outcome.model) {
        _objects.warn("mergeSelected: CSG failed");
        _objects.toast(ToastSeverity::Error, outcome.failureMessage, 4000);
        return;
    }
    std::vector<std::string> inputs;
    for (const ObjectRecord& r : records) {
        inputs.push_back(r.id);
    }
    _objects.saveSnapshot();
    _objects.removeObjectsByIdsNoHistory(inputs);
    const std::vector<std::string> added =
        _objects.appendRecordsNoHistory({outcome.model->toPlain()});
    // Selects the ids the store returned for the appended records, as the inputs' ids no longer
    // name objects.
    _editor.selectObjects(added);
    _objects.commitPendingSnapshot();
    _objects.toast(ToastSeverity::Success,
                   t("notify.mergeDoneTpl", {{"opLabel", t(opLabelKey(operation))},
                                             {"count", records.size()},
                                             {"baseName", baseName},
                                             {"other", records.size() - 1}}),
                   2500);
}

void SelectionCommands::unmergeSelected() {
    std::vector<std::string> merged;
    for (const std::string& id : existingSelection()) {
        if (_objects.findObject(id)->type() == ObjectType::Merged) {
            merged.push_back(id);
        }
    }
    if (merged.empty()) {
        _objects.toast(ToastSeverity::Warning, t("notify.unmergeNoTarget"), 2500);
        return;
    }
    std::vector<ObjectRecord> restored;
    for (const std::string& id : merged) {
        const ObjectRecord& record = _objects.findObject(id)->record();
        for (const ObjectRecord& part : record.as<MergedRecord>().originalModels) {
            // Copied out before the removal below, because the parts live inside the merged
            // record. They go to the layer the merged object is on now, not to the ones they came
            // from.
            restored.push_back(freshCopy(part, record.layerId));
        }
    }
    _objects.saveSnapshot();
    _objects.removeObjectsByIdsNoHistory(merged);
    const std::vector<std::string> added = _objects.appendRecordsNoHistory(std::move(restored));
    _editor.selectObjects(added);
    _objects.commitPendingSnapshot();
    _objects.toast(
        ToastSeverity::Success,
        t("notify.unmergeDoneTpl", {{"count", merged.size()}, {"restored", added.size()}}), 2500);
}

}  // namespace tevro
