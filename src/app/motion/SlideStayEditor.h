// The editor of the open page's slide when no group is selected: its own stay
// time, playing or stopping the page, a continuation slide, and the first
// motions of a page that has none.
#pragma once

#include <QWidget>

#include <functional>
#include <optional>
#include <string>

#include "app/panels/LanguageTexts.h"
#include "core/records/SlideRecord.h"

class QCheckBox;
class QLabel;

namespace tevro {

class Button;
class NumberInput;

// The stay a newly checked own stay starts with, in seconds.
inline constexpr double OWN_STAY_DEFAULT_SEC = 2;

struct SlideStayState {
    bool isPlaying = false;        // motion plays
    bool sequencePlaying = false;  // the slide show runs
    bool locked = false;
    bool hasMotion = false;  // the page has top-level groups
};

class SlideStayEditor : public QWidget {
    Q_OBJECT
  public:
    explicit SlideStayEditor(QWidget* parent = nullptr);

    std::function<void()> onPlay;
    std::function<void()> onStop;
    std::function<void()> onAddContinuation;
    std::function<void(const std::string& kind)> onAddGroup;
    std::function<void(std::optional<double> seconds)> onSetStaySec;

    void setSlide(const SlideRecord& slide, const SlideStayState& state);

    QLabel* titleLabel() const { return _title; }
    QCheckBox* ownStayBox() const { return _own; }
    NumberInput* stayField() const { return _stay; }
    Button* playButton() const { return _play; }
    Button* continuationButton() const { return _continuation; }
    QWidget* noMotionSection() const { return _noMotion; }
    Button* addRotateButton() const { return _addRotate; }
    Button* addMoveButton() const { return _addMove; }

  private:
    SlideRecord _slide;
    SlideStayState _state;
    QLabel* _title = nullptr;
    QCheckBox* _own = nullptr;
    QWidget* _stayRow = nullptr;
    NumberInput* _stay = nullptr;
    Button* _play = nullptr;
    Button* _continuation = nullptr;
    QWidget* _noMotion = nullptr;
    Button* _addRotate = nullptr;
    Button* _addMove = nullptr;
    LanguageTexts _texts;
};

}  // namespace tevro
