// The movable groups of the document and the state of their editing.
#include "core/model/MovableGroupStore.h"

#include "core/model/movableGroupTree.h"
#include "core/records/newUuid.h"

#include <algorithm>
#include <set>
#include <unordered_map>

namespace tevro {

namespace {

// Keeps the movable groups as a flat list in which each record names its parent, and changes them
// through update or setField. Edits first look at the current state and return early when there is
// nothing valid to do, so the lambdas can use findMutable's result without a check. Order among
// siblings is a number on the record: new and reparented groups go last, while the reorder
// functions number all siblings afresh from 0. Selection, playback and the copied group live in
// the same state and are adjusted along with the list where an edit affects them.
MovableGroupRecord* findMutable(std::vector<MovableGroupRecord>& groups, const std::string& id) {
    auto it = std::find_if(groups.begin(), groups.end(), [&](const auto& g) { return g.id == id; });
    // The pointer leads into the vector, so it must not be kept across an insertion or removal.
    return it == groups.end() ? nullptr : &*it;
}

bool holds(const std::vector<std::string>& ids, const std::string& id) {
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}

}  // namespace

void MovableGroupStore::setGroups(std::vector<MovableGroupRecord> groups) {
    update([&](MovableGroupState& s) {
        s.groups = std::move(groups);
        // The selection survives a new list as long as its id is still there; otherwise it would
        // name a group that no longer exists.
        if (s.selectedGroupId && !findGroup(s.groups, *s.selectedGroupId)) {
            s.selectedGroupId.reset();
        }
    });
}

void MovableGroupStore::setSelectedGroupId(std::optional<std::string> id) {
    update([&](MovableGroupState& s) {
        s.selectedGroupId = std::move(id);
        // Choosing a group ends an axis capture, even when the same group is chosen again. A
        // caller that wants both must select first and start the capture afterwards.
        s.axisCaptureGroupId.reset();
    });
}

void MovableGroupStore::setIsPlaying(bool on) {
    setField(&MovableGroupState::isPlaying, on);
}
void MovableGroupStore::setIsPaused(bool on) {
    setField(&MovableGroupState::isPaused, on);
}
void MovableGroupStore::setPlayingSlideId(std::optional<int> slideId) {
    setField(&MovableGroupState::playingSlideId, slideId);
}
void MovableGroupStore::setSequenceStaySec(double seconds) {
    setField(&MovableGroupState::sequenceStaySec, seconds);
}
void MovableGroupStore::setSequenceWaitForMotionManual(std::optional<bool> wait) {
    setField(&MovableGroupState::sequenceWaitForMotionManual, wait);
}
void MovableGroupStore::setAxisCaptureGroupId(std::optional<std::string> id) {
    setField(&MovableGroupState::axisCaptureGroupId, std::move(id));
}
void MovableGroupStore::setOpenPageKey(std::optional<int> slideId) {
    setField(&MovableGroupState::openPageKey, slideId);
}
void MovableGroupStore::setCopiedGroupId(std::optional<std::string> id) {
    setField(&MovableGroupState::copiedGroupId, std::move(id));
}

double MovableGroupStore::nextOrderUnder(const std::optional<std::string>& parentId) const {
    const auto siblings = childGroupsOf(state().groups, parentId);
    // Relies on the children coming sorted by order, so the last has the largest. Orders 0, 1 and
    // 4 give 5; gaps left by removed groups are not filled.
    return siblings.empty() ? 0 : siblings.back()->order + 1;
}

std::string MovableGroupStore::addGroup(const std::string& kind, const std::string& name,
                                        const std::optional<std::string>& parentId,
                                        const std::optional<Vec3>& axisPosition) {
    // No parent means the root here, and the order is computed under that same parent, so the
    // group lands behind the root's present children.
    const std::string parent = parentId.value_or(std::string(ROOT_GROUP_ID));
    MovableGroupRecord group = createMovableGroup(newUuid(), name, kind, nextOrderUnder(parent));
    group.parentGroupId = parent;
    if (axisPosition) {
        group.axisPosition = *axisPosition;
    }
    // Copied out because the group itself is moved into the list below, while the id is still
    // needed for the selection and the return value.
    const std::string id = group.id;
    update([&](MovableGroupState& s) {
        s.groups.push_back(std::move(group));
        s.selectedGroupId = id;
    });
    return id;
}

void MovableGroupStore::updateGroup(const std::string& id,
                                    const std::function<void(MovableGroupRecord&)>& patch) {
    // An unknown id ends here, without running the patch; the dereference inside the update
    // depends on it.
    if (!findGroup(state().groups, id)) {
        return;
    }
    update([&](MovableGroupState& s) {
        MovableGroupRecord* group = findMutable(s.groups, id);
        patch(*group);
        // The patch gets the whole record and could overwrite the id, which child groups, the
        // selection and the copied group refer to.
        group->id = id;
    });
}

// A known id is replaced at its place in the list, an unknown one is appended. Parent and order
// are taken from the record as they are, and the selection does not change.
void MovableGroupStore::restoreGroup(const MovableGroupRecord& group) {
    update([&](MovableGroupState& s) {
        const auto it = std::find_if(s.groups.begin(), s.groups.end(),
                                     [&](const MovableGroupRecord& g) { return g.id == group.id; });
        if (it != s.groups.end()) {
            *it = group;
        } else {
            s.groups.push_back(group);
        }
    });
}

void MovableGroupStore::removeGroup(const std::string& id) {
    const auto members = groupSubtree(state().groups, id);
    if (members.empty()) {
        return;
    }
    // The ids are gathered before the erase, because the subtree can no longer be followed once
    // its groups start to disappear.
    const std::set<std::string> doomed(members.begin(), members.end());
    update([&](MovableGroupState& s) {
        std::erase_if(s.groups, [&](const auto& g) { return doomed.contains(g.id); });
        if (s.selectedGroupId && doomed.contains(*s.selectedGroupId)) {
            s.selectedGroupId.reset();
        }
        // The copied group is remembered only by id, so it has to be forgotten when that group
        // goes.
        if (s.copiedGroupId && doomed.contains(*s.copiedGroupId)) {
            s.copiedGroupId.reset();
        }
    });
}

std::optional<std::string> MovableGroupStore::duplicateGroupToPage(const std::string& id,
                                                                   int slideId) {
    const auto members = groupSubtree(state().groups, id);
    if (members.empty()) {
        return std::nullopt;
    }
    // Every member gets its new id before the first copy is made, so a parent can be translated
    // whatever order the members come in.
    std::unordered_map<std::string, std::string> newIds;
    for (const auto& member : members) {
        newIds[member] = newUuid();
    }
    const double topOrder = nextOrderUnder(std::string(ROOT_GROUP_ID));
    std::vector<MovableGroupRecord> copies;
    for (const auto& member : members) {
        MovableGroupRecord copy = *findGroup(state().groups, member);
        copy.id = newIds.at(member);
        if (member == id) {
            // Only the top of the copy is placed anew: under the root, behind its present
            // children, and tied to the slide. Its descendants keep their order, since their
            // siblings are copied along with them.
            copy.parentGroupId = std::string(ROOT_GROUP_ID);
            copy.order = topOrder;
            copy.triggerSlideId = slideId;
        } else {
            // Links inside the subtree are led to the copies. With a group A holding B, copied as
            // X and Y, Y gets X as parent and not A. A parent outside the copied set is replaced
            // by the root.
            auto parent = newIds.find(copy.parentGroupId.value_or(""));
            copy.parentGroupId =
                parent == newIds.end() ? std::string(ROOT_GROUP_ID) : parent->second;
            // Descendants drop their own slide, so only the top group ties the copy to a page. The
            // target objects are not duplicated: original and copy list the same object ids.
            copy.triggerSlideId.reset();
        }
        copies.push_back(std::move(copy));
    }
    const std::string topId = newIds.at(id);
    update([&](MovableGroupState& s) {
        for (auto& copy : copies) {
            s.groups.push_back(std::move(copy));
        }
        s.selectedGroupId = topId;
    });
    return topId;
}

void MovableGroupStore::addTargets(const std::string& groupId,
                                   const std::vector<std::string>& objectIds) {
    if (!findGroup(state().groups, groupId)) {
        return;
    }
    update([&](MovableGroupState& s) {
        auto& targets = findMutable(s.groups, groupId)->targetObjectIds;
        for (const auto& objectId : objectIds) {
            // The check runs against the growing list, so repeats within objectIds are dropped
            // too. Adding a, a, b to a group that holds b gives b, a.
            if (!holds(targets, objectId)) {
                targets.push_back(objectId);
            }
        }
    });
}

void MovableGroupStore::removeTarget(const std::string& groupId, const std::string& objectId) {
    const MovableGroupRecord* group = findGroup(state().groups, groupId);
    // Nothing is updated when the object is not a target of the group.
    if (!group || !holds(group->targetObjectIds, objectId)) {
        return;
    }
    update([&](MovableGroupState& s) {
        std::erase(findMutable(s.groups, groupId)->targetObjectIds, objectId);
    });
}

void MovableGroupStore::moveTarget(const std::string& objectId, const std::string& fromGroupId,
                                   const std::string& toGroupId) {
    moveTargets({{objectId, fromGroupId}}, toGroupId);
}

void MovableGroupStore::moveTargets(const std::vector<TargetMove>& moves,
                                    const std::string& toGroupId) {
    std::vector<TargetMove> kept;
    // A move within the same group is left out; otherwise the object would be taken out and put
    // back at the end of its list.
    std::copy_if(moves.begin(), moves.end(), std::back_inserter(kept),
                 [&](const auto& m) { return m.fromGroupId != toGroupId; });
    // An unknown destination is refused before anything is removed, so the objects stay with their
    // source groups.
    if (kept.empty() || !findGroup(state().groups, toGroupId)) {
        return;
    }
    update([&](MovableGroupState& s) {
        for (const auto& m : kept) {
            // An unknown source group is passed over, but its object is still added to the
            // destination.
            if (MovableGroupRecord* from = findMutable(s.groups, m.fromGroupId)) {
                std::erase(from->targetObjectIds, m.objectId);
            }
        }
        auto& targets = findMutable(s.groups, toGroupId)->targetObjectIds;
        // Adding starts after all removals, within the same update. An object that comes from two
        // groups leaves both and appears once in the destination.
        for (const auto& m : kept) {
            if (!holds(targets, m.objectId)) {
                targets.push_back(m.objectId);
            }
        }
    });
}

bool MovableGroupStore::isInSubtree(const std::string& id, const std::string& ancestorId) const {
    // Walks from the group up through its parents, which is shorter than searching everything
    // below the ancestor.
    for (const auto* g : groupChain(state().groups, id)) {
        if (g->id == ancestorId) {
            return true;
        }
    }
    return false;
}

bool MovableGroupStore::setGroupParent(const std::string& id,
                                       const std::optional<std::string>& parentId) {
    const MovableGroupRecord* group = findGroup(state().groups, id);
    if (!group || isRootGroup(*group) || parentId == id || group->parentGroupId == parentId ||
        (parentId && isInSubtree(*parentId, id))) {
        return false;
    }
    // Computed while the group still hangs under its old parent, so its own order does not count
    // among the new siblings.
    const double order = nextOrderUnder(parentId);
    update([&](MovableGroupState& s) {
        MovableGroupRecord* g = findMutable(s.groups, id);
        g->parentGroupId = parentId;
        g->order = order;
    });
    return true;
}

// Writes 0, 1, 2 and so on in the order of the list. Every id must belong to an existing group, as
// the lookup is not checked.
void MovableGroupStore::renumber(std::vector<std::string> siblingIds) {
    update([&](MovableGroupState& s) {
        for (size_t i = 0; i < siblingIds.size(); ++i) {
            findMutable(s.groups, siblingIds[i])->order = static_cast<double>(i);
        }
    });
}

void MovableGroupStore::reorderGroup(const std::string& id, int index) {
    const MovableGroupRecord* group = findGroup(state().groups, id);
    if (!group) {
        return;
    }
    std::vector<std::string> siblings;
    for (const auto* sibling : childGroupsOf(state().groups, group->parentGroupId)) {
        if (sibling->id != id) {
            siblings.push_back(sibling->id);
        }
    }
    // The index counts the siblings without the group itself and is held between 0 and their
    // number. With a, b, c, moving a to index 2 gives b, c, a; a negative index puts it first.
    const auto at = std::clamp<long>(index, 0, static_cast<long>(siblings.size()));
    siblings.insert(siblings.begin() + at, id);
    renumber(std::move(siblings));
}

bool MovableGroupStore::moveGroupRelative(const std::string& id, const std::string& otherId,
                                          RelativePlace where) {
    const MovableGroupRecord* group = findGroup(state().groups, id);
    const MovableGroupRecord* other = findGroup(state().groups, otherId);
    // The other group needs a parent, since the moved group becomes its sibling, and that parent
    // must not lie in the moved group's own subtree.
    if (id == otherId || !group || !other || isRootGroup(*group) || !other->parentGroupId ||
        isInSubtree(*other->parentGroupId, id)) {
        return false;
    }
    // Copied, because other points into the list that the update below changes.
    const std::string parent = *other->parentGroupId;
    std::vector<std::string> siblings;
    for (const auto* sibling : childGroupsOf(state().groups, parent)) {
        // Leaving the group out keeps it from appearing twice when both already share a parent.
        // With a, b, c, placing c before a gives c, a, b, numbered 0, 1, 2.
        if (sibling->id != id) {
            siblings.push_back(sibling->id);
        }
    }
    auto at = std::find(siblings.begin(), siblings.end(), otherId);
    siblings.insert(where == RelativePlace::After ? at + 1 : at, id);
    update([&](MovableGroupState& s) { findMutable(s.groups, id)->parentGroupId = parent; });
    renumber(std::move(siblings));
    return true;
}

// Empties the list, root included, so ensureRoot must run again before groups can hang under one.
// The stay time and the manual wait choice of the sequence are kept.
void MovableGroupStore::clear() {
    update([](MovableGroupState& s) {
        s.groups.clear();
        s.selectedGroupId.reset();
        s.isPlaying = false;
        s.isPaused = false;
        s.playingSlideId.reset();
        s.axisCaptureGroupId.reset();
        s.openPageKey.reset();
        s.copiedGroupId.reset();
    });
}

// Can be called repeatedly: an existing root keeps its name and place, and the given name counts
// only when a root is created. The new root goes to the front of the list.
void MovableGroupStore::ensureRoot(const std::string& name) {
    if (findGroup(state().groups, std::string(ROOT_GROUP_ID))) {
        return;
    }
    update([&](MovableGroupState& s) { s.groups.insert(s.groups.begin(), createRootGroup(name)); });
}

}  // namespace tevro
