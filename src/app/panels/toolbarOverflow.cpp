// Toolbar overflow by priority.
#include "app/panels/toolbarOverflow.h"

#include <algorithm>

namespace tevro {

// Adds up the natural widths and, when they exceed the room beside the tail, hides sections from
// the lowest priority upward until the rest fit. The settling function repeats this rule, counting
// the overflow button only while its current set is non-empty.
std::optional<std::set<std::string>> hiddenToolbarSections(
    const std::vector<MeasuredSection>& sections, double width, double tailWidth,
    double overflowButtonWidth) {
    if (width <= 0) {
        return std::nullopt;
    }
    double total = 0;
    for (const MeasuredSection& section : sections) {
        total += section.width;
    }
    std::set<std::string> hidden;
    if (total <= width - tailWidth) {
        return hidden;
    }
    std::vector<const MeasuredSection*> byPriority;
    for (const MeasuredSection& section : sections) {
        byPriority.push_back(&section);
    }
    // The sort is stable, so of two sections with equal priority the one listed first is hidden
    // first.
    std::stable_sort(byPriority.begin(), byPriority.end(),
                     [](const MeasuredSection* a, const MeasuredSection* b) {
                         return a->priority < b->priority;
                     });
    const double room = width - tailWidth - overflowButtonWidth;
    double running = total;
    for (const MeasuredSection* section : byPriority) {
        // With three sections of 100, width 300, tail 40 and button 30, room is 230: hiding one
        // leaves 200, which fits.
        if (running <= room) {
            break;
        }
        hidden.insert(section->key);
        running -= section->width;
    }
    return hidden;
}

std::set<std::string> settleHiddenSections(const std::vector<MeasuredSection>& sections,
                                           double width, double tailWidth,
                                           double overflowButtonWidth,
                                           std::set<std::string> current) {
    // Whether anything hides is decided without the button width, so the set cannot flip back to
    // empty between passes.
    for (int pass = 0; pass < 3; ++pass) {
        const double shownButton = current.empty() ? 0 : overflowButtonWidth;
        const auto next = hiddenToolbarSections(sections, width, tailWidth, shownButton);
        if (!next || *next == current) {
            break;
        }
        current = *next;
    }
    return current;
}

}  // namespace tevro
