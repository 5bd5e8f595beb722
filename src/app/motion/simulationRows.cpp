/*
 * Flattens the groups and slides into rows in one depth-first pass. Each slide contributes a
 * header row, and only the open slide's groups are walked further, each descending only when its
 * id is in the expanded set. Rows copy the ids they need and so outlive the records. One `seen`
 * set serves the whole build, so a group gets at most one row.
 */
#include "app/motion/simulationRows.h"

#include <algorithm>

#include "core/model/movableGroupTree.h"

namespace tevro {
namespace {

SimRow simRow(SimRow::Kind kind, int slideId, std::string groupId = {}, std::string objectId = {},
              int depth = 0) {
    SimRow row;
    row.kind = kind;
    row.slideId = slideId;
    row.groupId = std::move(groupId);
    row.objectId = std::move(objectId);
    row.depth = depth;
    return row;
}

// Pushes the group's own row first, then its content one level deeper. An expanded group at depth
// 0 with two targets and one collapsed child gives four rows, at depths 0, 1, 1 and 1.
void appendGroupRows(std::vector<SimRow>& rows, const std::vector<MovableGroupRecord>& groups,
                     const MovableGroupRecord& group, int slideId, int depth,
                     const std::set<std::string>& expanded, std::set<std::string>& seen) {
    if (!seen.insert(group.id).second) {
        return;  // a cycle in a damaged file
    }
    const auto children = childGroupsOf(groups, group.id);
    SimRow row;
    row.kind = SimRow::Kind::Group;
    row.slideId = slideId;
    row.groupId = group.id;
    row.depth = depth;
    row.expanded = expanded.contains(group.id);
    row.hasContent = !group.targetObjectIds.empty() || !children.empty();
    row.count = static_cast<int>(group.targetObjectIds.size());
    rows.push_back(row);
    if (!row.expanded) {
        return;
    }
    for (const std::string& objectId : group.targetObjectIds) {
        rows.push_back(simRow(SimRow::Kind::Target, slideId, group.id, objectId, depth + 1));
    }
    // Depends on the targets alone, so a group holding only child groups still offers a drop zone
    // above them.
    if (group.targetObjectIds.empty()) {
        rows.push_back(simRow(SimRow::Kind::DropZone, slideId, group.id, {}, depth + 1));
    }
    for (const MovableGroupRecord* child : children) {
        appendGroupRows(rows, groups, *child, slideId, depth + 1, expanded, seen);
    }
}

}  // namespace

// The pointers lead into `groups`, so they hold only while that vector is left unchanged. A parent
// that is the root counts as no parent, and the root record itself is left out.
std::vector<const MovableGroupRecord*> pageGroups(const std::vector<MovableGroupRecord>& groups,
                                                  int slideId) {
    std::vector<const MovableGroupRecord*> page;
    for (const MovableGroupRecord& g : groups) {
        const bool topLevel = !g.parentGroupId || *g.parentGroupId == ROOT_GROUP_ID;
        if (!isRootGroup(g) && topLevel && g.triggerSlideId == slideId) {
            page.push_back(&g);
        }
    }
    // Stable, so groups with equal `order` keep their sequence in the store.
    std::stable_sort(page.begin(), page.end(),
                     [](const auto* a, const auto* b) { return a->order < b->order; });
    return page;
}

std::vector<SimRow> buildSimulationRows(const std::vector<MovableGroupRecord>& groups,
                                        const std::vector<SlideRecord>& slides,
                                        std::optional<int> openPage,
                                        const std::set<std::string>& expandedGroups) {
    std::vector<SimRow> rows;
    std::set<std::string> seen;
    for (const SlideRecord& slide : slides) {
        const auto page = pageGroups(groups, slide.id);
        SimRow header;
        header.slideId = slide.id;
        // An empty `openPage` equals no id, which leaves every page closed.
        header.expanded = openPage == slide.id;
        header.count = static_cast<int>(page.size());
        rows.push_back(header);
        if (!header.expanded) {
            continue;
        }
        if (page.empty()) {
            rows.push_back(simRow(SimRow::Kind::EmptyState, slide.id));
        }
        for (const MovableGroupRecord* group : page) {
            appendGroupRows(rows, groups, *group, slide.id, 0, expandedGroups, seen);
        }
    }
    return rows;
}

}  // namespace tevro
