// The movable groups of the document with the state of their editing and
// playback. Group edits are not undoable and do not mark the document dirty.
#pragma once

#include "core/base/Store.h"
#include "core/records/MovableGroupRecord.h"

#include <optional>
#include <string>
#include <vector>

namespace tevro {

struct MovableGroupState {
    std::vector<MovableGroupRecord> groups;
    std::optional<std::string> selectedGroupId;
    bool isPlaying = false;
    bool isPaused = false;
    std::optional<int> playingSlideId;
    double sequenceStaySec = 2;
    std::optional<bool> sequenceWaitForMotionManual;  // none: decided automatically
    std::optional<std::string> axisCaptureGroupId;
    std::optional<int> openPageKey;
    std::optional<std::string> copiedGroupId;
    friend bool operator==(const MovableGroupState&, const MovableGroupState&) = default;
};

struct TargetMove {
    std::string objectId;
    std::string fromGroupId;
};

enum class RelativePlace { Before, After };

class MovableGroupStore : public Store<MovableGroupState> {
  public:
    MovableGroupStore() = default;

    void setGroups(std::vector<MovableGroupRecord> groups);
    void setSelectedGroupId(std::optional<std::string> id);
    void setIsPlaying(bool on);
    void setIsPaused(bool on);
    void setPlayingSlideId(std::optional<int> slideId);
    void setSequenceStaySec(double seconds);
    void setSequenceWaitForMotionManual(std::optional<bool> wait);
    void setAxisCaptureGroupId(std::optional<std::string> id);
    void setOpenPageKey(std::optional<int> slideId);
    void setCopiedGroupId(std::optional<std::string> id);

    // Under the parent (none: the root), last among its siblings, selected.
    std::string addGroup(const std::string& kind, const std::string& name = {},
                         const std::optional<std::string>& parentId = std::nullopt,
                         const std::optional<Vec3>& axisPosition = std::nullopt);
    // The patch's fields replace the group's; the id stays.
    void updateGroup(const std::string& id, const std::function<void(MovableGroupRecord&)>& patch);
    // With all its descendants; the root is never removed.
    void removeGroup(const std::string& id);
    // The record as it is: in place of the group with its id, else added back.
    void restoreGroup(const MovableGroupRecord& group);
    // A copy of the group and its subtree on the slide's page; none for the
    // root or an unknown group.
    std::optional<std::string> duplicateGroupToPage(const std::string& id, int slideId);
    void addTargets(const std::string& groupId, const std::vector<std::string>& objectIds);
    void removeTarget(const std::string& groupId, const std::string& objectId);
    void moveTarget(const std::string& objectId, const std::string& fromGroupId,
                    const std::string& toGroupId);
    void moveTargets(const std::vector<TargetMove>& moves, const std::string& toGroupId);
    // Refused (false) for the root, an unknown group, the same parent and a
    // parent inside the group's own subtree.
    bool setGroupParent(const std::string& id, const std::optional<std::string>& parentId);
    void reorderGroup(const std::string& id, int index);
    bool moveGroupRelative(const std::string& id, const std::string& otherId, RelativePlace where);
    void clear();
    void ensureRoot(const std::string& name = {});

  private:
    // The largest order among the parent's children plus 1, 0 for none.
    double nextOrderUnder(const std::optional<std::string>& parentId) const;
    // Whether `id` is `ancestorId` or lies below it.
    bool isInSubtree(const std::string& id, const std::string& ancestorId) const;
    void renumber(std::vector<std::string> siblingIds);
};

}  // namespace tevro
