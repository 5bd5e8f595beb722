// The slides of the document in show order.
#include "core/model/SlideStore.h"

#include <algorithm>

namespace tevro {

namespace {

auto findSlide(std::vector<SlideRecord>& slides, int id) {
    return std::find_if(slides.begin(), slides.end(), [&](const auto& s) { return s.id == id; });
}

}  // namespace

int nextSlideId(const std::vector<SlideRecord>& slides) {
    int largest = 0;
    for (const auto& s : slides) {
        largest = std::max(largest, s.id);
    }
    return largest + 1;
}

SlideStore::SlideStore(MovableGroupStore& groups, std::function<void()> markDirty)
    : _groups(groups), _markDirty(std::move(markDirty)) {}

SlideRecord SlideStore::addSlide(SlideRecord slide, std::optional<int> afterId) {
    slide.id = nextSlideId(state().slides);
    update([&](SlideState& s) {
        auto after = afterId ? findSlide(s.slides, *afterId) : s.slides.end();
        s.slides.insert(after == s.slides.end() ? after : after + 1, slide);
    });
    _markDirty();
    return slide;
}

void SlideStore::removeSlide(int id) {
    std::vector<std::string> onPage;
    for (const auto& g : _groups.state().groups) {
        if (g.triggerSlideId == id) {
            onPage.push_back(g.id);
        }
    }
    for (const auto& groupId : onPage) {
        _groups.removeGroup(groupId);
    }
    update(
        [&](SlideState& s) { std::erase_if(s.slides, [&](const auto& x) { return x.id == id; }); });
    _markDirty();
}

void SlideStore::updateSlide(int id, const std::function<void(SlideRecord&)>& patch) {
    update([&](SlideState& s) {
        if (auto it = findSlide(s.slides, id); it != s.slides.end()) {
            patch(*it);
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
        if (it == s.slides.end() || beforeId == id) {
            return;
        }
        SlideRecord moving = std::move(*it);
        s.slides.erase(it);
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

}  // namespace tevro
