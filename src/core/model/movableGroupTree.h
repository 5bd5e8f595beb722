// Questions about the tree of movable groups: children, ancestors, subtrees,
// which slide a group plays on and which groups name an object.
#pragma once

#include "core/records/MovableGroupRecord.h"

#include <optional>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

namespace tevro {

using GroupsById = std::unordered_map<std::string, const MovableGroupRecord*>;

// A record with the defaults, any field of `overrides` except the identity kept.
MovableGroupRecord createMovableGroup(std::string id, std::string name, std::string kind,
                                      double order, const MovableGroupRecord& overrides = {});
MovableGroupRecord createRootGroup(std::string name = {});
bool isRootGroup(const MovableGroupRecord& group);

// The maximum of the group's kind, and its current value clamped between
// min(0, max) and max(0, max).
double groupMaxValue(const MovableGroupRecord& group);
double groupCurrentValue(const MovableGroupRecord& group);
double clampGroupValue(const MovableGroupRecord& group, double value);

GroupsById indexGroups(const std::vector<MovableGroupRecord>& groups);
const MovableGroupRecord* findGroup(const std::vector<MovableGroupRecord>& groups,
                                    const std::string& id);

// The groups with that parent (none: the parentless), sorted by order.
std::vector<const MovableGroupRecord*> childGroupsOf(const std::vector<MovableGroupRecord>& groups,
                                                     const std::optional<std::string>& parentId);
// The group and its ancestors up to the top, the root included; stops at a
// missing group or one already seen.
std::vector<const MovableGroupRecord*> groupChain(const std::vector<MovableGroupRecord>& groups,
                                                  const std::string& id);
// The group and all its descendants (ids), without the root.
std::vector<std::string> groupSubtree(const std::vector<MovableGroupRecord>& groups,
                                      const std::string& id);
std::vector<std::string> groupsTargetingObject(const std::vector<MovableGroupRecord>& groups,
                                               const std::string& objectId);
// The slide of the group's top-level ancestor; none for the root and in a cycle.
std::optional<int> groupTriggerSlideId(const MovableGroupRecord& group, const GroupsById& byId);
// With an empty set all groups but the root.
std::vector<const MovableGroupRecord*> groupsForSlides(
    const std::vector<MovableGroupRecord>& groups, const std::set<int>& slideIds);
// None: all groups but the root.
std::set<std::string> groupsOfSlide(const std::vector<MovableGroupRecord>& groups,
                                    std::optional<int> slideId);
// The group and its later siblings (at the top level those of the same
// slide), each followed by its subtree.
std::vector<const MovableGroupRecord*> groupsFromHere(const std::vector<MovableGroupRecord>& groups,
                                                      const std::string& id);
// The number of non-root ancestors.
int groupDepth(const MovableGroupRecord& group, const GroupsById& byId);

}  // namespace tevro
