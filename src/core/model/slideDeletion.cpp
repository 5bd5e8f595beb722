// Slide deletion in the document history.
#include "core/model/slideDeletion.h"

#include "core/model/movableGroupTree.h"

namespace tevro {

int slideMotionCount(const MovableGroupStore& groups, int slideId) {
    return int(groupsForSlides(groups.state().groups, {slideId}).size());
}

bool deleteSlide(SlideStore& slides, ObjectStore& objects, int slideId) {
    std::optional<SlideRemoval> removal = slides.removeSlide(slideId);
    if (!removal) {
        return false;
    }
    objects.recordSlideRemoval(std::move(*removal));
    return true;
}

void connectSlideRemovalHistory(ObjectStore& objects, SlideStore& slides) {
    objects.onUndoSlideRemoval = [&slides](SlideRemoval& removal) {
        slides.restoreRemovedSlide(removal);
    };
    // What is on the page now goes again, and is what a later undo puts back.
    objects.onRedoSlideRemoval = [&slides](SlideRemoval& removal) {
        if (std::optional<SlideRemoval> again = slides.removeSlide(removal.slide.id)) {
            removal = std::move(*again);
        }
    };
}

}  // namespace tevro
