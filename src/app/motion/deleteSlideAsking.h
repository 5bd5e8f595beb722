// Deleting a slide from any panel: a slide with motions asks first, with the
// count of its groups and their descendants, and the deletion is one step of
// the document history, so that its motions are never lost without a way back.
#pragma once

#include <functional>

namespace tevro {

class MovableGroupStore;
class ObjectStore;
class SlideStore;

// `done(true)` once the slide is gone; `done(false)` when the question was
// refused or the slide no longer exists. The stores must outlive the question.
void deleteSlideAsking(SlideStore& slides, MovableGroupStore& groups, ObjectStore& objects,
                       int slideId, std::function<void(bool deleted)> done = {});

}  // namespace tevro
