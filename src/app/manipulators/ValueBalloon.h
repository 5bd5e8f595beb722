// The small label beside a gizmo handle that shows the value the handle
// changes; clicked or typed into, it becomes a one-line editor with − and +.
// It knows nothing of parts: every change leaves as a delta through the
// context's `onApplyDelta`. A child widget of the 3D view's container, placed
// by its centre in that container's pixels.
#pragma once

#include <QFrame>
#include <QPointer>

#include <optional>
#include <string>

#include "app/manipulators/balloonValue.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace tevro {
class TimerSource;
}

namespace tevro::manipulators {

inline constexpr int REPEAT_INITIAL_DELAY_MS = 400;
inline constexpr int REPEAT_INTERVAL_MS = 60;

class ValueBalloon : public QFrame {
    Q_OBJECT
  public:
    // `timers` drive the buttons' repeat; the program's own when null.
    explicit ValueBalloon(TimerSource* timers = nullptr);
    ~ValueBalloon() override;

    // Moves into `container`; nothing when it is there already.
    void attach(QWidget* container);
    // Takes the context and shows its value at the point, collapsed unless open already.
    void showAt(QPointF screenPos, BalloonContext context);
    void updateValue(double value);
    void setSubLabel(const std::string& text);
    void setScreenPos(QPointF screenPos);
    // Hides unless persistent.
    void hideBalloon();
    void forceHide();
    void setPersistent(bool persistent) { _persistent = persistent; }
    bool isPersistent() const { return _persistent; }
    bool isShown() const { return _shown; }
    bool isExpanded() const { return _expanded; }
    bool hitTestScreen(QPointF point) const;
    bool beginInputWithChar(const QString& character);
    void expand();
    void collapse();
    void applyStep(int direction);
    void applyInputValue();
    // The display unit lengths are shown in; the settings' when not set.
    void setUnitSystem(std::optional<UnitSystem> system);

    const std::optional<BalloonContext>& context() const { return _ctx; }
    // The parts, for tests and pictures.
    QLabel* valueLabel() const { return _valueLabel; }
    QLabel* subLabel() const { return _subLabel; }
    QLineEdit* inputField() const { return _inputField; }
    QPushButton* minusButton() const { return _minusButton; }
    QPushButton* plusButton() const { return _plusButton; }
    QWidget* collapsedView() const { return _collapsed; }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void refreshTexts();
    void refreshStepButtons();
    void startRepeat(int direction);
    void stopRepeat();
    void repeatTick(int direction);
    void placeAt(QPointF centre);

    TimerSource& _timers;
    UnitSystem unitSystem() const;

    std::optional<UnitSystem> _system;
    QWidget* _collapsed = nullptr;
    QWidget* _expandedView = nullptr;
    QLabel* _valueLabel = nullptr;
    QLabel* _pencil = nullptr;
    QLabel* _subLabel = nullptr;
    QLineEdit* _inputField = nullptr;
    QLabel* _unitLabel = nullptr;
    QPushButton* _minusButton = nullptr;
    QPushButton* _plusButton = nullptr;
    std::optional<BalloonContext> _ctx;
    QPointF _centre;
    bool _shown = false;
    bool _expanded = false;
    bool _persistent = false;
    int _repeatTimer = 0;
    bool _holding = false;
};

}  // namespace tevro::manipulators
