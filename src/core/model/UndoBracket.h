// The bracketing of undo steps: the step that is open, and the records as the
// history last left them. Closing a step diffs the objects, the folders and the
// selection against what they were when it opened and pushes one history entry.
#pragma once

#include "core/model/EditorStore.h"
#include "core/model/HistoryStore.h"
#include "core/records/LayerRecord.h"
#include "core/records/ObjectRecord.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace tevro {

class LayerStore;

class UndoBracket {
  public:
    // `currentRecords` answers every object's plain record, in document order.
    UndoBracket(HistoryStore& history, LayerStore& layers, EditorStore& editor,
                std::function<std::vector<ObjectRecord>()> currentRecords);

    // Opens a step, closing any open one first. A step that stays open for a
    // while (an animation) passes `finishEarly`: whoever closes the step in its
    // place calls it first, so that the animation reaches its end inside the
    // step and writes nothing after it.
    void open(std::function<void()> finishEarly = {});
    // Pushes the open step's entry when anything changed; the document is dirty
    // when the objects or the folders did.
    void commit();
    bool isOpen() const { return _pending.has_value(); }
    // Lets the owner of an open step finish it, then closes it.
    void closeOpen();
    // Changes made outside any step since the history last settled become a
    // step of their own, so that every entry replays onto the list it was made from.
    void recordUnbracketedChanges();
    // Lets the owner of an open step finish it and forgets the step unrecorded.
    void discardOpen();
    // The records as the history now leaves them.
    void settle(std::vector<ObjectRecord> records) { _settled = std::move(records); }

  private:
    struct PendingStep {
        std::vector<ObjectRecord> objects;
        std::vector<std::string> selectedIds;
        std::vector<LayerRecord> layers;
        std::function<void()> finishEarly;
    };

    HistoryStore& _history;
    LayerStore& _layers;
    EditorStore& _editor;
    std::function<std::vector<ObjectRecord>()> _currentRecords;
    std::optional<PendingStep> _pending;
    std::vector<ObjectRecord> _settled;
};

}  // namespace tevro
