// The editor of one movable group under the motion tree: range, current value,
// axis capture, preview from this group onward, and the timing of its motion.
// It shows the record it is given and writes every change at once.
#pragma once

#include <QWidget>

#include <functional>

#include "app/panels/LanguageTexts.h"
#include "core/records/MovableGroupRecord.h"

class QLabel;
class QSlider;

namespace tevro {

class Button;
class IconButton;
class MovableGroupStore;
class NumberInput;
class SegmentedControl;
class SimulationScene;
class SlidePlayer;

struct GroupEditorSources {
    MovableGroupStore& groups;
    SlidePlayer& slidePlayer;
    SimulationScene& scene;
};

using GroupPatch = std::function<void(MovableGroupRecord&)>;

class MovableGroupEditor : public QWidget {
    Q_OBJECT
  public:
    explicit MovableGroupEditor(GroupEditorSources sources, QWidget* parent = nullptr);

    std::function<void(const GroupPatch& patch)> onUpdate;

    // Shows the group; `locked` disables every control but the preview buttons.
    void setGroup(const MovableGroupRecord& group, bool locked);
    const MovableGroupRecord& group() const { return _group; }

    QLabel* titleLabel() const { return _title; }
    NumberInput* rangeField() const { return _range; }
    Button* captureButton() const { return _capture; }
    QSlider* currentSlider() const { return _current; }
    QLabel* currentText() const { return _currentText; }
    IconButton* previewButton() const { return _preview; }
    IconButton* pauseButton() const { return _pause; }
    SegmentedControl* triggerChoice() const { return _trigger; }
    NumberInput* delayField() const { return _delay; }
    NumberInput* durationField() const { return _duration; }
    SegmentedControl* modeChoice() const { return _mode; }
    SegmentedControl* repeatChoice() const { return _repeat; }
    NumberInput* repeatField() const { return _repeatCount; }

    // The preview and pause buttons' actions.
    void togglePreview();
    void togglePause();
    void setCurrentFromSlider(int position);

  private:
    void update(const GroupPatch& patch);
    void refresh();

    GroupEditorSources _s;
    MovableGroupRecord _group;
    bool _locked = false;
    QLabel* _title = nullptr;
    NumberInput* _range = nullptr;
    Button* _capture = nullptr;
    QSlider* _current = nullptr;
    QLabel* _currentText = nullptr;
    IconButton* _preview = nullptr;
    IconButton* _pause = nullptr;
    SegmentedControl* _trigger = nullptr;
    NumberInput* _delay = nullptr;
    NumberInput* _duration = nullptr;
    SegmentedControl* _mode = nullptr;
    SegmentedControl* _repeat = nullptr;
    NumberInput* _repeatCount = nullptr;
    LanguageTexts _texts;
};

// "37.3°" and "123mm": the current value as the editor shows it.
QString groupCurrentText(const MovableGroupRecord& group);

}  // namespace tevro
