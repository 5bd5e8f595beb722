// Opening, closing and recording undo steps.
#include "core/model/UndoBracket.h"

#include "core/model/LayerStore.h"
#include "core/records/deepEqualIgnoringUndefined.h"
#include "core/records/diffObjectRecords.h"
#include "core/records/writeObjectRecord.h"

#include <utility>

namespace tevro {

namespace {

// Turns changes to objects, folders and selection into history entries by comparing the state
// before and after a step. open() stores the state before, commit() compares it with the present
// one and pushes an entry if they differ. `_settled` holds the object records as of the last
// comparison, so changes made between steps can be told apart and recorded first.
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

}  // namespace

UndoBracket::UndoBracket(HistoryStore& history, LayerStore& layers, EditorStore& editor,
                         std::function<std::vector<ObjectRecord>()> currentRecords)
    : _history(history),
      _layers(layers),
      _editor(editor),
      _currentRecords(std::move(currentRecords)) {}

// If the finisher has already committed the step, the commit here finds nothing pending and does
// nothing.
void UndoBracket::closeOpen() {
    if (_pending && _pending->finishEarly) {
        // The owner may close the step itself while finishing.
        std::exchange(_pending->finishEarly, {})();
    }
    commit();
}

// `_settled` is not touched, so unless settle() follows, the next open() records the dropped
// changes as a step of their own.
void UndoBracket::discardOpen() {
    if (_pending && _pending->finishEarly) {
        std::exchange(_pending->finishEarly, {})();
    }
    _pending.reset();
}

// Only objects are compared; the present selection and folders serve as both the before and after
// state.
void UndoBracket::recordUnbracketedChanges() {
    std::vector<ObjectRecord> current = _currentRecords();
    RecordPatches diff = diffObjectRecords(_settled, current);
    if (!diff.patches.empty()) {
        const std::vector<std::string>& selection = _editor.state().selectedObjectIds;
        const std::vector<LayerRecord>& layers = _layers.state().layers;
        _history.pushEntry({std::move(diff.patches), std::move(diff.inversePatches), selection,
                            selection, layers, layers, {}, std::nullopt});
        _editor.setDirty(true);
    }
    _settled = std::move(current);
}

// The order matters: the old step is closed and stray changes are recorded first, which leaves
// `_settled` equal to the present records, ready to be the new step's start.
void UndoBracket::open(std::function<void()> finishEarly) {
    closeOpen();
    recordUnbracketedChanges();
    _pending = PendingStep{_settled, _editor.state().selectedObjectIds, _layers.state().layers,
                           std::move(finishEarly)};
}

void UndoBracket::commit() {
    if (!_pending) {
        return;
    }
    // The step is taken out before anything is pushed, so isOpen() is already false by then.
    PendingStep before = std::move(*_pending);
    _pending.reset();
    std::vector<ObjectRecord> after = _currentRecords();
    const std::vector<std::string>& selection = _editor.state().selectedObjectIds;
    const std::vector<LayerRecord>& layers = _layers.state().layers;
    RecordPatches diff = diffObjectRecords(before.objects, after);
    const bool layersChanged = !sameLayers(before.layers, layers);
    const bool selectionChanged = before.selectedIds != selection;
    _settled = std::move(after);
    if (diff.patches.empty() && !layersChanged && !selectionChanged) {
        return;
    }
    // Worked out before the patches are moved into the entry. A change of selection alone can be
    // undone but doesn't make the document dirty.
    const bool documentChanged = !diff.patches.empty() || layersChanged;
    _history.pushEntry({std::move(diff.patches), std::move(diff.inversePatches),
                        std::move(before.selectedIds), selection, std::move(before.layers), layers,
                        {}, std::nullopt});
    if (documentChanged) {
        _editor.setDirty(true);
    }
}

}  // namespace tevro
