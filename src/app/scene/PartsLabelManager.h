// The part-name labels: one per solid part, showing its part name, its number
// or both as the view's label mode says, sized by the document's annotation
// text size. The labels sit at their part's origin; the label overlay places
// and draws them every frame.
#pragma once

#include <map>
#include <optional>
#include <string>

#include "core/base/Subscription.h"
#include "core/base/prefs/AnnotationTextSizeStore.h"
#include "core/model/BaseModel.h"
#include "core/model/EditorStore.h"

namespace tevro::scene {

// The label text of a part, or nothing when the mode shows no label for it.
std::optional<std::string> partsLabelText(const std::string& partName, std::optional<int> displayId,
                                          PartsLabelDisplayMode mode);

class PartsLabelManager {
  public:
    struct Label {
        const BaseModel* model = nullptr;
        std::string text;
        bool shown = false;
    };

    // Follows the label mode and the text size of the given stores (either may be null).
    void init(EditorStore* editor, AnnotationTextSizeStore* textSize);

    void attachLabel(const std::string& objectId, const BaseModel& model);
    void detachLabel(const std::string& objectId);
    void refreshLabel(const std::string& objectId);
    void replaceModelRef(const std::string& objectId, const BaseModel& model);
    void refreshAll();
    void dispose();

    const std::map<std::string, Label>& labels() const { return _labels; }
    const Label* label(const std::string& objectId) const;
    PartsLabelDisplayMode mode() const { return _mode; }
    // 13, 18 or 24 px, and the halo width 1.5, 2 or 3 px.
    double fontPx() const { return _fontPx; }
    double haloPx() const { return _haloPx; }
    // Raised on every change of a text, a visibility or the size.
    unsigned revision() const { return _revision; }

  private:
    void apply(Label& label);
    void applyTextSize();

    std::map<std::string, Label> _labels;
    PartsLabelDisplayMode _mode = PartsLabelDisplayMode::None;
    AnnotationTextSizeStore* _textSize = nullptr;
    double _fontPx = 18;
    double _haloPx = 2;
    unsigned _revision = 0;
    Subscription _editorSubscription;
    Subscription _textSizeSubscription;
};

}  // namespace tevro::scene
