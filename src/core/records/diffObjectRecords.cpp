// Index-based diffing and patching of record lists.
#include "core/records/diffObjectRecords.h"

#include "core/records/deepEqualIgnoringUndefined.h"
#include "core/records/writeObjectRecord.h"

namespace tevro {

// Compares two record lists slot by slot and yields patches in both directions, which
// applyRecordPatches replays. Lengths differ only at the tail, so a record taken from the middle
// shows up as replacements of the later slots that changed plus one removal at the end. Patch
// order matters, since replay accepts an add only at the current end and a removal only of the
// last record. sameRecord writes both records out only when plain equality fails.
bool sameRecord(const ObjectRecord& a, const ObjectRecord& b) {
    // Equal values write the same form; the written comparison settles the rest
    // (not-a-numbers, which the value comparison never finds equal).
    return a == b || deepEqualIgnoringUndefined(writeObjectRecord(a), writeObjectRecord(b));
}

RecordPatches diffObjectRecords(const std::vector<ObjectRecord>& before,
                                const std::vector<ObjectRecord>& after) {
    RecordPatches out;
    using Op = HistoryPatch::Op;
    // Counts down so that each removal names the last record at its turn: going from 5 records to
    // 3 removes 4, then 3.
    for (std::size_t i = before.size(); i > after.size(); --i) {
        out.patches.push_back({Op::Remove, i - 1, {}});
    }
    // Counts up for the same reason: undoing that step adds 3, then 4.
    for (std::size_t i = after.size(); i < before.size(); ++i) {
        out.inversePatches.push_back({Op::Add, i, before[i]});
    }
    for (std::size_t i = 0; i < after.size(); ++i) {
        if (i >= before.size()) {
            out.patches.push_back({Op::Add, i, after[i]});
            out.inversePatches.push_back({Op::Remove, i, {}});
        } else if (!sameRecord(before[i], after[i])) {
            out.patches.push_back({Op::Replace, i, after[i]});
            out.inversePatches.push_back({Op::Replace, i, before[i]});
        }
    }
    // The inverse removes the added tail from its end.
    std::vector<HistoryPatch> removes;
    std::vector<HistoryPatch> others;
    for (HistoryPatch& p : out.inversePatches) {
        (p.op == Op::Remove ? removes : others).push_back(std::move(p));
    }
    out.inversePatches.clear();
    // Growing from 3 records to 5 collected the removals 3, 4; reversed they run 4, 3.
    for (auto it = removes.rbegin(); it != removes.rend(); ++it) {
        out.inversePatches.push_back(std::move(*it));
    }
    for (HistoryPatch& p : others) {
        out.inversePatches.push_back(std::move(p));
    }
    return out;
}

bool applyRecordPatches(std::vector<ObjectRecord>& records,
                        const std::vector<HistoryPatch>& patches, std::set<std::size_t>* patched) {
    for (const HistoryPatch& p : patches) {
        switch (p.op) {
            case HistoryPatch::Op::Replace:
                if (p.index >= records.size()) {
                    return false;
                }
                records[p.index] = p.record;
                break;
            case HistoryPatch::Op::Add:
                if (p.index != records.size()) {
                    return false;
                }
                records.push_back(p.record);
                break;
            case HistoryPatch::Op::Remove:
                if (records.empty() || p.index != records.size() - 1) {
                    return false;
                }
                records.pop_back();
                // The slot is gone, so an index noted by an earlier patch is taken out again, and
                // `continue` skips the insert below.
                if (patched) {
                    patched->erase(p.index);
                }
                continue;
        }
        if (patched) {
            patched->insert(p.index);
        }
    }
    return true;
}

}  // namespace tevro
