// Deleting a slide as one step of the document history: the slide's motions
// go with it, so the deletion must be undoable. The hooks replay such a step
// onto the slide and group stores, which keep their other edits out of the history.
#pragma once

#include "core/model/MovableGroupStore.h"
#include "core/model/ObjectStore.h"
#include "core/model/SlideStore.h"

namespace tevro {

// The motions that go with the slide: its top-level groups and all their descendants.
int slideMotionCount(const MovableGroupStore& groups, int slideId);

// Removes the slide and its groups in one undo step; false for an unknown slide.
bool deleteSlide(SlideStore& slides, ObjectStore& objects, int slideId);

// Undo and redo of the objects' history put slides back and take them away again.
void connectSlideRemovalHistory(ObjectStore& objects, SlideStore& slides);

}  // namespace tevro
