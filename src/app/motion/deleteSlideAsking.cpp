// The slide deletion question.
#include "app/motion/deleteSlideAsking.h"

#include <string>

#include "app/panels/confirmDialog.h"
#include "core/base/i18n/I18n.h"
#include "core/model/MovableGroupStore.h"
#include "core/model/ObjectStore.h"
#include "core/model/SlideStore.h"
#include "core/model/slideDeletion.h"

namespace tevro {

void deleteSlideAsking(SlideStore& slides, MovableGroupStore& groups, ObjectStore& objects,
                       int slideId, std::function<void(bool deleted)> done) {
    // Keeps its own copy of `done`, because the question's callback needs it after this function
    // has returned. An empty `done` is allowed.
    const auto finish = [done](bool deleted) {
        if (done) {
            done(deleted);
        }
    };
    // Points into the store's list and is used only until the question is put; the callback below
    // works from the id instead.
    const SlideRecord* slide = nullptr;
    for (const SlideRecord& s : slides.state().slides) {
        if (s.id == slideId) {
            slide = &s;
        }
    }
    if (!slide) {
        finish(false);
        return;
    }
    const int count = slideMotionCount(groups, slideId);
    // Without motions nothing but the slide is lost, so it goes without a question.
    if (count == 0) {
        finish(deleteSlide(slides, objects, slideId));
        return;
    }
    ConfirmOptions question;
    question.title = t("dialog.slideDeleteConfirmTitle");
    question.message =
        t("dialog.slideDeleteConfirmTpl", {{"name", slide->name}, {"count", count}});
    question.confirmLabel = t("dialog.slideDeleteConfirmLabel");
    // The slide may have gone or changed while the question was open.
    confirmDialog(question, [&slides, &objects, slideId, finish](bool confirmed) {
        // A refusal never reaches deleteSlide. After a yes its own result is reported, so a slide
        // already gone gives false.
        finish(confirmed && deleteSlide(slides, objects, slideId));
    });
}

}  // namespace tevro
