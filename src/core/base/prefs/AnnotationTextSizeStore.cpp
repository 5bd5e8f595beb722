/*
 * Keeps one size choice as state and derives the text scale, label size and line width from it on
 * each call, so the three cannot disagree.
 */
#include "core/base/prefs/AnnotationTextSizeStore.h"

namespace tevro {

namespace {

double bySize(AnnotationTextSize size, double small, double medium, double large) {
    switch (size) {
        case AnnotationTextSize::Small:
            return small;
        case AnnotationTextSize::Medium:
            return medium;
        case AnnotationTextSize::Large:
            return large;
    }
    // Reached only by a value outside the three enumerators, such as a cast integer; it then
    // measures as medium.
    return medium;
}

}  // namespace

void AnnotationTextSizeStore::setTextSize(AnnotationTextSize size) {
    update([size](AnnotationTextSizeState& s) { s.textSize = size; });
}

double AnnotationTextSizeStore::annotationTextScale() const {
    return bySize(state().textSize, 0.5, 0.75, 1);
}

double AnnotationTextSizeStore::annotationLabelPx() const {
    return bySize(state().textSize, 13, 18, 24);
}

double AnnotationTextSizeStore::annotationLineWidth() const {
    return bySize(state().textSize, 1.5, 2, 3);
}

}  // namespace tevro
