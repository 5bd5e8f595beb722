// What the motion tree carries while something is dragged: target rows and
// group rows under their own MIME type, objects of the folder tree under its
// type, and where in a row a drop lands.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/model/MovableGroupStore.h"

namespace tevro {

inline constexpr std::string_view SIM_TREE_DRAG_MIME = "application/x-tevro4-sim-tree";

struct SimTreeDragPayload {
    enum class Kind { Target, Group };
    Kind kind = Kind::Target;
    std::vector<TargetMove> items;  // Target
    std::string groupId;            // Group
};

std::string simTreeDragText(const SimTreeDragPayload& payload);
// Nothing for text that is not JSON, of another kind or without its fields.
std::optional<SimTreeDragPayload> parseSimTreeDrag(std::string_view text);

// The objects of a folder-tree drag: its "ids" when not empty, else its "id";
// none for a folder, missing data or text that is not JSON.
std::vector<std::string> readTreeDragObjectIds(std::string_view text);

// The dragged object alone, unless it is selected and the group exists: then
// every selected target of that group, in the group's order.
std::vector<TargetMove> buildTargetDragItems(const std::vector<MovableGroupRecord>& groups,
                                             const std::vector<std::string>& selectedObjectIds,
                                             const std::string& objectId,
                                             const std::string& fromGroupId);

enum class GroupDropZone { Before, Into, After };
// `fraction` is the pointer's height in the row, 0 at the top: a quarter at
// each edge places beside the row, the middle into it.
GroupDropZone groupDropZone(double fraction);

}  // namespace tevro
