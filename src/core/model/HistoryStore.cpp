// Undo and redo stacks.
#include "core/model/HistoryStore.h"

namespace tevro {

// Moves entries between two stacks whose newest element is at the back, so one undo followed by
// one redo restores both. A new entry clears the redo stack, because the undone steps no longer
// follow from the current state. With 100 entries kept, the 101st push drops the oldest.
void HistoryStore::pushEntry(HistoryEntry entry) {
    update([&](HistoryState& s) {
        s.undoStack.push_back(std::move(entry));
        if (s.undoStack.size() > HISTORY_LIMIT) {
            s.undoStack.erase(s.undoStack.begin());
        }
        s.redoStack.clear();
    });
}

std::optional<HistoryEntry> HistoryStore::popUndo() {
    if (!canUndo()) {
        return std::nullopt;
    }
    // Copied before the update, which moves the original onto the redo stack.
    HistoryEntry entry = state().undoStack.back();
    update([&](HistoryState& s) {
        s.redoStack.push_back(std::move(s.undoStack.back()));
        s.undoStack.pop_back();
    });
    return entry;
}

std::optional<HistoryEntry> HistoryStore::popRedo() {
    if (!canRedo()) {
        return std::nullopt;
    }
    HistoryEntry entry = state().redoStack.back();
    update([&](HistoryState& s) {
        s.undoStack.push_back(std::move(s.redoStack.back()));
        s.redoStack.pop_back();
    });
    return entry;
}

// Call right after popRedo, while the replayed entry is still at the back; an empty stack is left
// alone.
void HistoryStore::replaceNewestUndo(HistoryEntry entry) {
    if (canUndo()) {
        update([&](HistoryState& s) { s.undoStack.back() = std::move(entry); });
    }
}

void HistoryStore::replaceNewestRedo(HistoryEntry entry) {
    if (canRedo()) {
        update([&](HistoryState& s) { s.redoStack.back() = std::move(entry); });
    }
}

void HistoryStore::clearHistory() {
    update([](HistoryState& s) {
        s.undoStack.clear();
        s.redoStack.clear();
    });
}

}  // namespace tevro
