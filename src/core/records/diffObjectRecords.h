// One undo step's patches over the document's record list, by index: how two
// lists differ, and replaying patches onto a list.
#pragma once

#include "core/records/LayerRecord.h"
#include "core/records/MovableGroupRecord.h"
#include "core/records/ObjectRecord.h"
#include "core/records/SlideRemoval.h"

#include <optional>
#include <set>
#include <string>
#include <vector>

namespace tevro {

struct HistoryPatch {
    // Add only at the end of the list, remove only the last record.
    enum class Op { Replace, Add, Remove };
    Op op = Op::Replace;
    std::size_t index = 0;
    ObjectRecord record;  // Replace and Add
};

struct RecordPatches {
    std::vector<HistoryPatch> patches;
    std::vector<HistoryPatch> inversePatches;
};

// Records at the same index are compared in their written form.
bool sameRecord(const ObjectRecord& a, const ObjectRecord& b);

RecordPatches diffObjectRecords(const std::vector<ObjectRecord>& before,
                                const std::vector<ObjectRecord>& after);

// Applies the patches in order; the indices they touched go into `patched`.
// False (and the list left as far as it got) when a patch does not fit the list.
bool applyRecordPatches(std::vector<ObjectRecord>& records,
                        const std::vector<HistoryPatch>& patches,
                        std::set<std::size_t>* patched = nullptr);

// A movable group's record before and after an edit of its axis in the view,
// or before its removal (no record after).
struct GroupChange {
    MovableGroupRecord before;
    std::optional<MovableGroupRecord> after;
};

struct HistoryEntry {
    std::vector<HistoryPatch> patches;
    std::vector<HistoryPatch> inversePatches;
    std::vector<std::string> selectedIdsBefore;
    std::vector<std::string> selectedIdsAfter;
    std::vector<LayerRecord> layersBefore;
    std::vector<LayerRecord> layersAfter;
    // Undone last to first, redone first to last.
    std::vector<GroupChange> groupChanges;
    std::optional<SlideRemoval> slideRemoval;
};

}  // namespace tevro
