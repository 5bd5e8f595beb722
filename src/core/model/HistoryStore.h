// The undo and redo stacks of the document, at most HISTORY_LIMIT steps deep.
#pragma once

#include "core/base/Store.h"
#include "core/records/diffObjectRecords.h"

#include <optional>
#include <vector>

namespace tevro {

inline constexpr std::size_t HISTORY_LIMIT = 100;

struct HistoryState {
    std::vector<HistoryEntry> undoStack;  // oldest first
    std::vector<HistoryEntry> redoStack;  // the next to redo last
};

class HistoryStore : public Store<HistoryState> {
  public:
    HistoryStore() = default;

    // Drops the oldest entry beyond the limit and empties the redo stack.
    void pushEntry(HistoryEntry entry);
    // The newest undo entry, now also the newest redo entry.
    std::optional<HistoryEntry> popUndo();
    std::optional<HistoryEntry> popRedo();
    // The entry that redo (undo) just moved, put back as its replay changed it.
    void replaceNewestUndo(HistoryEntry entry);
    void replaceNewestRedo(HistoryEntry entry);
    void clearHistory();
    bool canUndo() const { return !state().undoStack.empty(); }
    bool canRedo() const { return !state().redoStack.empty(); }
};

}  // namespace tevro
