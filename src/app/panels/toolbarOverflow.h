// Which toolbar sections move into the overflow menu when the toolbar is too
// narrow: the least important first, only as many as needed. Plain numbers, so
// the rule can be checked without widgets.
#pragma once

#include <optional>
#include <set>
#include <string>
#include <vector>

namespace tevro {

struct MeasuredSection {
    std::string key;
    double priority = 0;  // larger is more important
    double width = 0;     // natural width with its divider
};

// The hidden keys for an inner width W, a fixed tail T and the overflow button
// width M as it is shown now (0 while hidden); nullopt when W is 0 (not laid out).
std::optional<std::set<std::string>> hiddenToolbarSections(
    const std::vector<MeasuredSection>& sections, double width, double tailWidth,
    double overflowButtonWidth);

// Runs the rule until the hidden set settles, the overflow button counting once
// it shows (within a step).
std::set<std::string> settleHiddenSections(const std::vector<MeasuredSection>& sections,
                                           double width, double tailWidth,
                                           double overflowButtonWidth,
                                           std::set<std::string> current = {});

}  // namespace tevro
