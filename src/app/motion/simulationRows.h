// The motion tree as a flat list of rows: one header per slide, and under the
// open page its groups (nested, in order), their targets and drop zones, or
// the compact empty state of a page without motions.
#pragma once

#include <optional>
#include <set>
#include <string>
#include <vector>

#include "core/records/MovableGroupRecord.h"
#include "core/records/SlideRecord.h"

namespace tevro {

struct SimRow {
    enum class Kind { Page, Group, Target, DropZone, EmptyState };
    Kind kind = Kind::Page;
    int slideId = 0;          // the page the row lies on
    std::string groupId;      // Group, Target, DropZone
    std::string objectId;     // Target
    int depth = 0;            // indentation levels
    bool expanded = false;    // Page: open; Group: showing its content
    bool hasContent = false;  // Group: targets or children
    int count = 0;            // Page: top-level groups; Group: targets
    friend bool operator==(const SimRow&, const SimRow&) = default;
};

// The top-level groups of a slide's page, by order.
std::vector<const MovableGroupRecord*> pageGroups(const std::vector<MovableGroupRecord>& groups,
                                                  int slideId);

std::vector<SimRow> buildSimulationRows(const std::vector<MovableGroupRecord>& groups,
                                        const std::vector<SlideRecord>& slides,
                                        std::optional<int> openPage,
                                        const std::set<std::string>& expandedGroups);

}  // namespace tevro
