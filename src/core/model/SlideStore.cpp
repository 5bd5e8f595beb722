// The slides of the document in show order.
#include "core/model/SlideStore.h"

#include "core/model/movableGroupTree.h"
#include "core/records/newUuid.h"

#include <algorithm>
#include <map>
#include <set>
#include <string>

namespace tevro {

namespace {

// Keeps the slides in show order and carries the movable groups along when a slide is removed or
// restored. Slides are found by id, while their place in the vector is the show order. Removal
// hands back a record of the slide, its groups and their old positions, and restoring reads that
// record and writes any replaced ids into it. Edits go through update() and then call the dirty
// hook, whereas restoreSlides and resetAlbum replace the content without calling it.
auto findSlide(std::vector<SlideRecord>& slides, int id) {
    return std::find_if(slides.begin(), slides.end(), [&](const auto& s) { return s.id == id; });
}

// Groups whose id another group took meanwhile get a fresh one; their
// children follow.
void renewTakenGroupIds(std::vector<PlacedGroup>& restored,
                        const std::vector<MovableGroupRecord>& present) {
    std::map<std::string, std::string> renamed;
    for (auto& placed : restored) {
        if (findGroup(present, placed.group.id)) {
            const std::string fresh = newUuid();
            renamed[placed.group.id] = fresh;
            placed.group.id = fresh;
        }
    }
    // A second pass, because a child may stand before its parent in the list and the new ids must
    // all be known first. Parents that were not renamed stay as they are.
    for (auto& placed : restored) {
        if (placed.group.parentGroupId) {
            if (const auto it = renamed.find(*placed.group.parentGroupId); it != renamed.end()) {
                placed.group.parentGroupId = it->second;
            }
        }
    }
}

}  // namespace

// Gaps are not filled, but the id of a removed last-numbered slide comes up again: after removing
// 3 from 1, 2, 3 the next slide is 3 too. That is why restoreRemovedSlide checks for a taken id.
int nextSlideId(const std::vector<SlideRecord>& slides) {
    int largest = 0;
    for (const auto& s : slides) {
        largest = std::max(largest, s.id);
    }
    return largest + 1;
}

SlideStore::SlideStore(MovableGroupStore& groups, std::function<void()> markDirty)
    : _groups(groups), _markDirty(std::move(markDirty)) {}

// The id passed in is overwritten; the returned record has the real one. Without `afterId`, or
// with one that is unknown, the slide goes to the end.
SlideRecord SlideStore::addSlide(SlideRecord slide, std::optional<int> afterId) {
    slide.id = nextSlideId(state().slides);
    update([&](SlideState& s) {
        auto after = afterId ? findSlide(s.slides, *afterId) : s.slides.end();
        s.slides.insert(after == s.slides.end() ? after : after + 1, slide);
    });
    _markDirty();
    return slide;
}

std::optional<SlideRemoval> SlideStore::removeSlide(int id) {
    const std::vector<SlideRecord>& slides = state().slides;
    const auto it = std::find_if(slides.begin(), slides.end(), [&](const auto& s) { return s.id == id; });
    if (it == slides.end()) {
        return std::nullopt;
    }
    SlideRemoval removal{*it, std::size_t(it - slides.begin()), {}};
    // A set, because a sub-group may be reached both through its parent and through its own
    // trigger slide.
    std::set<std::string> doomed;
    for (const auto& g : _groups.state().groups) {
        if (g.triggerSlideId == id) {
            for (const auto& member : groupSubtree(_groups.state().groups, g.id)) {
                doomed.insert(member);
            }
        }
    }
    // Positions are noted in ascending order and before anything is removed, since each removal
    // shifts the groups behind it.
    const std::vector<MovableGroupRecord>& groups = _groups.state().groups;
    for (std::size_t i = 0; i < groups.size(); ++i) {
        if (doomed.contains(groups[i].id)) {
            removal.groups.push_back({i, groups[i]});
        }
    }
    for (const auto& placed : removal.groups) {
        _groups.removeGroup(placed.group.id);
    }
    update(
        [&](SlideState& s) { std::erase_if(s.slides, [&](const auto& x) { return x.id == id; }); });
    _markDirty();
    return removal;
}

void SlideStore::restoreRemovedSlide(SlideRemoval& removal) {
    const auto& slides = state().slides;
    const bool idTaken = std::any_of(slides.begin(), slides.end(),
                                     [&](const auto& s) { return s.id == removal.slide.id; });
    if (idTaken) {
        const int newId = nextSlideId(slides);
        // Done while `removal.slide.id` still holds the old id to compare with. Sub-groups
        // triggered by another slide keep their trigger.
        for (auto& placed : removal.groups) {
            if (placed.group.triggerSlideId == removal.slide.id) {
                placed.group.triggerSlideId = newId;
            }
        }
        removal.slide.id = newId;
    }
    renewTakenGroupIds(removal.groups, _groups.state().groups);
    std::vector<MovableGroupRecord> groups = _groups.state().groups;
    // Ascending positions put each group back exactly if the list is otherwise unchanged: with A,
    // D left and B at 1, C at 2, the result is A, B, C, D. A position past the end of a shortened
    // list becomes the end.
    for (const auto& placed : removal.groups) {
        groups.insert(groups.begin() + std::ptrdiff_t(std::min(placed.index, groups.size())),
                      placed.group);
    }
    _groups.setGroups(std::move(groups));
    update([&](SlideState& s) {
        const auto at = std::ptrdiff_t(std::min(removal.index, s.slides.size()));
        s.slides.insert(s.slides.begin() + at, removal.slide);
    });
    _markDirty();
}

void SlideStore::updateSlide(int id, const std::function<void(SlideRecord&)>& patch) {
    update([&](SlideState& s) {
        if (auto it = findSlide(s.slides, id); it != s.slides.end()) {
            patch(*it);
            // The patch may overwrite the whole record, so the id is put back to keep the slide
            // findable.
            it->id = id;
        }
    });
    _markDirty();
}

void SlideStore::moveSlide(int id, SlideStep step) {
    update([&](SlideState& s) {
        auto it = findSlide(s.slides, id);
        if (it == s.slides.end()) {
            return;
        }
        // The first slide moved up and the last moved down stay where they are.
        if (step == SlideStep::Up && it != s.slides.begin()) {
            std::iter_swap(it, it - 1);
        } else if (step == SlideStep::Down && it + 1 != s.slides.end()) {
            std::iter_swap(it, it + 1);
        }
    });
    _markDirty();
}

void SlideStore::reorderSlide(int id, std::optional<int> beforeId) {
    update([&](SlideState& s) {
        auto it = findSlide(s.slides, id);
        // A slide placed before itself must stop here: once erased it would not be found as the
        // target and would land at the end.
        if (it == s.slides.end() || beforeId == id) {
            return;
        }
        SlideRecord moving = std::move(*it);
        s.slides.erase(it);
        // Looked up only after the erase, which invalidates iterators. In 1, 2, 3, 4, moving 4
        // before 2 gives 1, 4, 2, 3; no target or an unknown one means the end.
        auto before = beforeId ? findSlide(s.slides, *beforeId) : s.slides.end();
        s.slides.insert(before, std::move(moving));
    });
    _markDirty();
}

void SlideStore::restoreSlides(std::vector<SlideRecord> slides) {
    // The records are values, so the caller's list is never shared.
    update([&](SlideState& s) { s.slides = std::move(slides); });
}

void SlideStore::resetAlbum() {
    update([](SlideState& s) { s.slides.clear(); });
}

bool waitForMotionValue(const MovableGroupStore& groups, const SlideStore& slides) {
    // A manual choice wins even when it is false.
    if (const std::optional<bool> chosen = groups.state().sequenceWaitForMotionManual) {
        return *chosen;
    }
    std::set<int> ids;
    for (const SlideRecord& slide : slides.state().slides) {
        ids.insert(slide.id);
    }
    return !ids.empty() && !groupsForSlides(groups.state().groups, ids).empty();
}

}  // namespace tevro
