// The document's annotation text size (small, medium, large) and the sizes of
// annotation texts, labels and lines that follow from it. It travels in the
// project file, not in the preferences.
#pragma once

#include "core/base/Store.h"
#include "core/base/prefs/prefChoice.h"

namespace tevro {

enum class AnnotationTextSize { Small, Medium, Large };

inline constexpr ChoiceNames<AnnotationTextSize, 3> ANNOTATION_TEXT_SIZE_NAMES = {
    {{AnnotationTextSize::Small, "small"},
     {AnnotationTextSize::Medium, "medium"},
     {AnnotationTextSize::Large, "large"}}};

struct AnnotationTextSizeState {
    AnnotationTextSize textSize = AnnotationTextSize::Medium;
};

class AnnotationTextSizeStore : public Store<AnnotationTextSizeState> {
  public:
    AnnotationTextSizeStore() = default;

    // Sets the size and tells the listeners, also when it is the same.
    void setTextSize(AnnotationTextSize size);

    // Size factor of annotation texts in the 3D view: 0.5, 0.75, 1.
    double annotationTextScale() const;
    // Label text size in pixels: 13, 18, 24.
    double annotationLabelPx() const;
    // Annotation line width: 1.5, 2, 3.
    double annotationLineWidth() const;
};

}  // namespace tevro
