// The slides of the document in show order. Slide edits mark the document
// dirty, through a hook the editor store answers; none is undoable except a
// deletion, which `deleteSlide` (slideDeletion.h) makes a step of the history.
#pragma once

#include "core/base/Store.h"
#include "core/model/MovableGroupStore.h"
#include "core/records/SlideRecord.h"
#include "core/records/SlideRemoval.h"

#include <functional>
#include <optional>
#include <vector>

namespace tevro {

struct SlideState {
    std::vector<SlideRecord> slides;
    friend bool operator==(const SlideState&, const SlideState&) = default;
};

enum class SlideStep { Up, Down };

// The largest id + 1, or 1 for an empty list.
int nextSlideId(const std::vector<SlideRecord>& slides);

class SlideStore : public Store<SlideState> {
  public:
    // `markDirty` is called by every edit, also one that changes nothing.
    SlideStore(MovableGroupStore& groups, std::function<void()> markDirty);

    SlideRecord addSlide(SlideRecord slide, std::optional<int> afterId = std::nullopt);
    // Also removes the groups on the slide's page with their sub-groups; what
    // was removed, none (and nothing changed) for an unknown slide.
    std::optional<SlideRemoval> removeSlide(int id);
    // A removed slide back at its place with its groups; when its id was taken
    // meanwhile it gets the next free one and its groups follow, and a group
    // id taken meanwhile is replaced too (both written into `removal`).
    void restoreRemovedSlide(SlideRemoval& removal);
    void updateSlide(int id, const std::function<void(SlideRecord&)>& patch);
    void moveSlide(int id, SlideStep step);
    void reorderSlide(int id, std::optional<int> beforeId);
    void restoreSlides(std::vector<SlideRecord> slides);
    void resetAlbum();

  private:
    MovableGroupStore& _groups;
    std::function<void()> _markDirty;
};

// Whether the show waits for each slide's motion: the user's choice, else
// whether any group plays on one of the document's slides.
bool waitForMotionValue(const MovableGroupStore& groups, const SlideStore& slides);

}  // namespace tevro
