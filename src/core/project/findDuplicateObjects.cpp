// Finding and resolving overlapping duplicates.
#include "core/project/findDuplicateObjects.h"

#include <cmath>
#include <unordered_map>

namespace tevro {

namespace {

// The bound itself counts as equal, and a NaN on either side makes the test false.
bool within(double a, double b, double tolerance) {
    return std::fabs(a - b) <= tolerance;
}

bool samePlace(const ObjectRecord& a, const ObjectRecord& b) {
    const double dx = a.position.x - b.position.x;
    const double dy = a.position.y - b.position.y;
    const double dz = a.position.z - b.position.z;
    const bool quaternionMatches =
        a.quaternion == b.quaternion ||
        (within(a.quaternion.x, b.quaternion.x, OVERLAP_QUATERNION_TOLERANCE) &&
         within(a.quaternion.y, b.quaternion.y, OVERLAP_QUATERNION_TOLERANCE) &&
         within(a.quaternion.z, b.quaternion.z, OVERLAP_QUATERNION_TOLERANCE) &&
         within(a.quaternion.w, b.quaternion.w, OVERLAP_QUATERNION_TOLERANCE));
    // Position is judged by straight distance, not per axis: offsets of 0.00008 in both x and y
    // make about 0.000113 and do not match, though each alone would. Sizes are compared axis by
    // axis, so two boxes with width and depth swapped differ.
    return std::sqrt(dx * dx + dy * dy + dz * dz) <= OVERLAP_POSITION_TOLERANCE &&
           quaternionMatches && within(a.size.x, b.size.x, OVERLAP_SIZE_TOLERANCE) &&
           within(a.size.y, b.size.y, OVERLAP_SIZE_TOLERANCE) &&
           within(a.size.z, b.size.z, OVERLAP_SIZE_TOLERANCE);
}

// Which objects the user can see and edit; the folder chain is worked out once
// per folder.
std::vector<bool> participation(std::span<const ObjectRecord> objects,
                                std::span<const LayerRecord> layers) {
    // Keyed by layer id, so the walk up the parents happens once for objects sharing a folder. An
    // object that is itself hidden or locked is skipped before any walk.
    std::unordered_map<int, bool> folderOpen;
    std::vector<bool> out(objects.size(), false);
    for (std::size_t i = 0; i < objects.size(); ++i) {
        const ObjectRecord& o = objects[i];
        if (!o.visible || o.locked) {
            continue;
        }
        auto it = folderOpen.find(o.layerId);
        if (it == folderOpen.end()) {
            const bool open =
                resolveLayerChainFlag(layers, o.layerId, LayerChainFlag::Visible) &&
                !resolveLayerChainFlag(layers, o.layerId, LayerChainFlag::Locked);
            it = folderOpen.emplace(o.layerId, open).first;
        }
        out[i] = it->second;
    }
    return out;
}

}  // namespace

// Compares each remaining object with the later ones, so the time grows with the square of the
// object count. Hidden or locked objects are neither flagged nor used as a reason to flag another.
std::vector<std::size_t> findDuplicateObjects(std::span<const ObjectRecord> objects,
                                              std::span<const LayerRecord> layers) {
    const std::vector<bool> takesPart = participation(objects, layers);
    std::vector<bool> flagged(objects.size(), false);
    std::vector<std::size_t> found;
    // The guard keeps an index from being listed twice when several objects match it.
    const auto flag = [&](std::size_t k) {
        if (!flagged[k]) {
            flagged[k] = true;
            found.push_back(k);
        }
    };
    for (std::size_t i = 0; i < objects.size(); ++i) {
        // An object already flagged is going to be resolved, so it no longer serves as the copy to
        // keep.
        if (!takesPart[i] || flagged[i]) {
            continue;
        }
        for (std::size_t j = i + 1; j < objects.size(); ++j) {
            if (!takesPart[j] || !samePlace(objects[i], objects[j])) {
                continue;
            }
            // Take objects 0 and 1 ungrouped and 2 grouped, all in one place. Object 0 first flags
            // 1, then meets 2 and is flagged itself, so the result is {1, 0} and the grouped 2
            // stays. The loop stops there because 0 is no longer the copy to keep. If both are
            // grouped, or neither is, the later one is flagged.
            if (objects[i].groupId == 0 && objects[j].groupId != 0) {
                flag(i);
                break;
            }
            flag(j);
        }
    }
    return found;
}

OverlapOutcome checkOverlap(std::span<const ObjectRecord> objects,
                            std::span<const LayerRecord> layers, bool silentWhenNone) {
    OverlapOutcome outcome;
    const std::vector<std::size_t> duplicates = findDuplicateObjects(objects, layers);
    outcome.count = duplicates.size();
    if (duplicates.empty()) {
        outcome.showNoneToast = !silentWhenNone;
        return outcome;
    }
    std::vector<bool> isDuplicate(objects.size(), false);
    for (std::size_t k : duplicates) {
        isDuplicate[k] = true;
    }
    // The grouped duplicates must enter ungroupIds before the lone members found below, as that is
    // the order promised to the caller.
    for (std::size_t k : duplicates) {
        if (objects[k].groupId != 0) {
            outcome.ungroupIds.push_back(objects[k].id);
        }
        outcome.selectIds.push_back(objects[k].id);
    }
    // Members that stay in each group, groups in the order first met; any
    // group left with one member is no group, so that member is ungrouped too.
    std::vector<int> groupOrder;
    // Counts hidden and locked members too, since they still belong to their group. An unordered
    // map has no dependable order, so groupOrder is kept beside it to make the result repeatable.
    std::unordered_map<int, std::vector<std::size_t>> remaining;
    for (std::size_t i = 0; i < objects.size(); ++i) {
        const int group = objects[i].groupId;
        if (group == 0 || isDuplicate[i]) {
            continue;
        }
        auto [it, added] = remaining.try_emplace(group);
        if (added) {
            groupOrder.push_back(group);
        }
        it->second.push_back(i);
    }
    for (int group : groupOrder) {
        // Say group 5 holds objects 0 and 1, group 6 holds 2 and 3, and 2 duplicates 0. Object 2
        // is ungrouped above, 3 is then alone in group 6 and is ungrouped here, and group 5 keeps
        // both members. A group whose members are all duplicates has no entry here.
        if (const auto& members = remaining[group]; members.size() == 1) {
            outcome.ungroupIds.push_back(objects[members.front()].id);
        }
    }
    outcome.showDetectedMessage = true;
    return outcome;
}

}  // namespace tevro
