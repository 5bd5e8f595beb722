// Questions about the tree of movable groups.
#include "core/model/movableGroupTree.h"

#include <algorithm>

namespace tevro {

// Answers questions about groups that are stored as a flat list and linked by parent ids: chains
// upward, subtrees downward, depth, and the slide that triggers a group. Most queries build an id
// index first, and many return pointers into the caller's list, which are good only while that
// list is neither changed nor destroyed. The list may hold missing parents and parent loops, so
// the walks keep a set of seen ids and stop instead of running on. The root group is known by its
// fixed id alone and is mostly skipped, as it does not move anything.
MovableGroupRecord createMovableGroup(std::string id, std::string name, std::string kind,
                                      double order, const MovableGroupRecord& overrides) {
    MovableGroupRecord group = overrides;
    group.id = std::move(id);
    group.name = std::move(name);
    group.kind = std::move(kind);
    group.order = order;
    return group;
}

MovableGroupRecord createRootGroup(std::string name) {
    MovableGroupRecord root =
        createMovableGroup(std::string(ROOT_GROUP_ID), std::move(name), "rotate", 0);
    // The root has to stay without a parent, since walks from the top begin at groups that have
    // none.
    root.parentGroupId.reset();
    return root;
}

bool isRootGroup(const MovableGroupRecord& group) {
    return group.id == ROOT_GROUP_ID;
}

double groupMaxValue(const MovableGroupRecord& group) {
    return group.kind == "move" ? group.moveMax : group.rotateMax;
}

// The maximum may be negative, and the range then runs from it up to 0: with -90, a value of 30
// becomes 0 and -120 becomes -90. Sorting the bounds is needed because std::clamp requires the
// lower one first.
double clampGroupValue(const MovableGroupRecord& group, double value) {
    const double max = groupMaxValue(group);
    return std::clamp(value, std::min(0.0, max), std::max(0.0, max));
}

double groupCurrentValue(const MovableGroupRecord& group) {
    return clampGroupValue(group, group.kind == "move" ? group.moveCurrent : group.rotateCurrent);
}

// For a repeated id the first record wins, the same one findGroup returns.
GroupsById indexGroups(const std::vector<MovableGroupRecord>& groups) {
    GroupsById byId;
    for (const auto& g : groups) {
        byId.emplace(g.id, &g);
    }
    return byId;
}

const MovableGroupRecord* findGroup(const std::vector<MovableGroupRecord>& groups,
                                    const std::string& id) {
    auto it = std::find_if(groups.begin(), groups.end(), [&](const auto& g) { return g.id == id; });
    return it == groups.end() ? nullptr : &*it;
}

// The parent has to match exactly: no parent finds only groups without one, not those that name
// the root. Equal order values keep list order.
std::vector<const MovableGroupRecord*> childGroupsOf(const std::vector<MovableGroupRecord>& groups,
                                                     const std::optional<std::string>& parentId) {
    std::vector<const MovableGroupRecord*> children;
    for (const auto& g : groups) {
        if (g.parentGroupId == parentId) {
            children.push_back(&g);
        }
    }
    std::stable_sort(children.begin(), children.end(),
                     [](const auto* a, const auto* b) { return a->order < b->order; });
    return children;
}

// Gives the group itself first and its topmost reachable ancestor last, the root record included
// when the links lead there. An unknown id gives an empty chain; a missing parent or a repeated id
// ends it.
std::vector<const MovableGroupRecord*> groupChain(const std::vector<MovableGroupRecord>& groups,
                                                  const std::string& id) {
    const GroupsById byId = indexGroups(groups);
    std::vector<const MovableGroupRecord*> chain;
    std::set<std::string> seen;
    std::optional<std::string> next = id;
    while (next && !seen.contains(*next)) {
        auto it = byId.find(*next);
        if (it == byId.end()) {
            break;
        }
        seen.insert(*next);
        chain.push_back(it->second);
        next = it->second->parentGroupId;
    }
    return chain;
}

std::vector<std::string> groupSubtree(const std::vector<MovableGroupRecord>& groups,
                                      const std::string& id) {
    std::vector<std::string> members;
    if (id == ROOT_GROUP_ID || !findGroup(groups, id)) {
        return members;
    }
    std::set<std::string> collected{id};
    members.push_back(id);
    // A child may stand before its parent in the list, so passes repeat until one adds nothing.
    // For the list C under B, B under A, A, starting from A, the first pass adds B, the second C,
    // and the third ends the loop. Parents therefore come before their descendants in the result.
    for (bool grew = true; grew;) {
        grew = false;
        for (const auto& g : groups) {
            if (!collected.contains(g.id) && g.parentGroupId &&
                collected.contains(*g.parentGroupId)) {
                collected.insert(g.id);
                members.push_back(g.id);
                grew = true;
            }
        }
    }
    return members;
}

std::vector<std::string> groupsTargetingObject(const std::vector<MovableGroupRecord>& groups,
                                               const std::string& objectId) {
    std::vector<std::string> ids;
    for (const auto& g : groups) {
        if (std::find(g.targetObjectIds.begin(), g.targetObjectIds.end(), objectId) !=
            g.targetObjectIds.end()) {
            ids.push_back(g.id);
        }
    }
    return ids;
}

// The slide is that of the topmost ancestor below the root; a nested group's own setting is
// ignored. A parent missing from the index makes the group count as topmost, and a parent loop
// gives no slide.
std::optional<int> groupTriggerSlideId(const MovableGroupRecord& group, const GroupsById& byId) {
    if (isRootGroup(group)) {
        return std::nullopt;
    }
    std::set<std::string> seen;
    const MovableGroupRecord* current = &group;
    while (seen.insert(current->id).second) {
        const auto& parent = current->parentGroupId;
        if (!parent || *parent == ROOT_GROUP_ID || !byId.contains(*parent)) {
            return current->triggerSlideId;
        }
        current = byId.at(*parent);
    }
    return std::nullopt;
}

std::vector<const MovableGroupRecord*> groupsForSlides(
    const std::vector<MovableGroupRecord>& groups, const std::set<int>& slideIds) {
    const GroupsById byId = indexGroups(groups);
    std::vector<const MovableGroupRecord*> picked;
    for (const auto& g : groups) {
        if (isRootGroup(g)) {
            continue;
        }
        const auto slide = groupTriggerSlideId(g, byId);
        // An empty set means no filter. Otherwise a group that resolves to no slide is left out.
        if (slideIds.empty() || (slide && slideIds.contains(*slide))) {
            picked.push_back(&g);
        }
    }
    return picked;
}

std::set<std::string> groupsOfSlide(const std::vector<MovableGroupRecord>& groups,
                                    std::optional<int> slideId) {
    const GroupsById byId = indexGroups(groups);
    std::set<std::string> ids;
    for (const auto& g : groups) {
        // Without a slide id, all groups but the root are taken.
        if (!isRootGroup(g) && (!slideId || groupTriggerSlideId(g, byId) == slideId)) {
            ids.insert(g.id);
        }
    }
    return ids;
}

// Collects the group, the siblings that follow it in play order, and the whole subtree of each.
std::vector<const MovableGroupRecord*> groupsFromHere(const std::vector<MovableGroupRecord>& groups,
                                                      const std::string& id) {
    std::vector<const MovableGroupRecord*> result;
    const MovableGroupRecord* start = findGroup(groups, id);
    if (!start || isRootGroup(*start)) {
        return result;
    }
    const GroupsById byId = indexGroups(groups);
    const bool topLevel = !start->parentGroupId || *start->parentGroupId == ROOT_GROUP_ID;
    const auto slide = groupTriggerSlideId(*start, byId);
    bool reached = false;
    for (const auto* sibling : childGroupsOf(groups, start->parentGroupId)) {
        // Comparing addresses works because both pointers lead into the same list.
        reached = reached || sibling == start;
        // Only top-level siblings can differ in slide; nested ones inherit it from their shared
        // parent.
        if (!reached || isRootGroup(*sibling) ||
            (topLevel && groupTriggerSlideId(*sibling, byId) != slide)) {
            continue;
        }
        for (const auto& memberId : groupSubtree(groups, sibling->id)) {
            // The lookup cannot miss, as the subtree's ids come from the same list as the index.
            result.push_back(byId.at(memberId));
        }
    }
    return result;
}

// Counts the ancestors below the root: a group directly under the root has depth 0, its child 1.
// Counting stops at a missing parent or at an id already seen.
int groupDepth(const MovableGroupRecord& group, const GroupsById& byId) {
    int depth = 0;
    std::set<std::string> seen{group.id};
    const MovableGroupRecord* current = &group;
    while (current->parentGroupId && *current->parentGroupId != ROOT_GROUP_ID) {
        auto it = byId.find(*current->parentGroupId);
        if (it == byId.end() || !seen.insert(it->first).second) {
            break;
        }
        ++depth;
        current = it->second;
    }
    return depth;
}

}  // namespace tevro
