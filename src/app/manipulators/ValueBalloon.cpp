/*
 * Drives a small frame with two views, a collapsed label and an open editor, one visible at a
 * time. The context given to showAt() holds the value and its callbacks; steps and typed text
 * become deltas that go out through it and are then added to its value, from which the texts and
 * buttons are refreshed. A callback may hide the balloon and so end the context, which is why it
 * is checked again after calling out. Size changes go through placeAt(), which keeps the centre
 * fixed.
 */
#include "app/manipulators/ValueBalloon.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

#include "app/panels/TimerSource.h"
#include "core/records/units.h"

namespace tevro::manipulators {

namespace {

constexpr int FIELD_MIN_WIDTH_PX = 50;
constexpr int FIELD_TEXT_MARGIN_PX = 12;

constexpr char STYLE[] = R"(
#balloonCollapsed, #balloonExpanded {
    background: palette(window); border: 1px solid palette(mid); border-radius: 3px;
    padding: 1px 5px; font-size: 11px; font-family: monospace; color: palette(window-text);
}
#balloonExpanded { padding: 1px 3px; }
QLabel { font-size: 11px; font-family: monospace; }
#balloonSubLabel { font-size: 11px; color: palette(mid); }
#balloonUnit { font-size: 11px; color: palette(mid); min-width: 14px; }
QPushButton {
    padding: 1px 5px; font-size: 11px; border: 1px solid palette(mid); border-radius: 3px;
    background: palette(button); color: palette(button-text); min-width: 18px;
}
QPushButton:disabled { color: palette(mid); }
QLineEdit {
    border: 1px solid palette(mid); border-radius: 3px; padding: 1px 3px; font-size: 11px;
    font-family: monospace; background: palette(base); color: palette(text);
}
)";

QPixmap pencilIcon(const QColor& colour) {
    QPixmap pixmap(10, 10);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    QColor c = colour;
    c.setAlphaF(0.6f);
    p.setPen(QPen(c, 1.6));
    p.drawLine(QPointF(2, 8), QPointF(8, 2));
    p.setPen(QPen(c, 1));
    p.drawLine(QPointF(1, 9), QPointF(2.5, 9));
    return pixmap;
}

}  // namespace

ValueBalloon::ValueBalloon(TimerSource* timers)
    : _timers(timers ? *timers : TimerSource::system()) {
    setObjectName("manipulatorBalloon");
    setStyleSheet(STYLE);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    // The layout holds the frame at its size hint, so it shrinks and grows with its texts and with
    // the view that is visible.
    outer->setSizeConstraint(QLayout::SetFixedSize);

    _collapsed = new QFrame(this);
    _collapsed->setObjectName("balloonCollapsed");
    _collapsed->setCursor(Qt::PointingHandCursor);
    auto* column = new QVBoxLayout(_collapsed);
    column->setContentsMargins(5, 1, 5, 1);
    column->setSpacing(1);
    auto* row = new QHBoxLayout;
    row->setSpacing(4);
    _valueLabel = new QLabel(QStringLiteral("0 mm"), _collapsed);
    _pencil = new QLabel(_collapsed);
    _pencil->setPixmap(pencilIcon(palette().color(QPalette::WindowText)));
    row->addWidget(_valueLabel);
    row->addWidget(_pencil);
    column->addLayout(row);
    _subLabel = new QLabel(_collapsed);
    _subLabel->setObjectName("balloonSubLabel");
    _subLabel->setAlignment(Qt::AlignCenter);
    _subLabel->hide();
    column->addWidget(_subLabel, 0, Qt::AlignHCenter);
    _collapsed->installEventFilter(this);

    _expandedView = new QFrame(this);
    _expandedView->setObjectName("balloonExpanded");
    auto* editor = new QHBoxLayout(_expandedView);
    editor->setContentsMargins(3, 1, 3, 1);
    editor->setSpacing(3);
    _minusButton = new QPushButton(QStringLiteral("\u2212"), _expandedView);
    _plusButton = new QPushButton(QStringLiteral("+"), _expandedView);
    _inputField = new QLineEdit(QStringLiteral("0"), _expandedView);
    _inputField->setFixedWidth(FIELD_MIN_WIDTH_PX);
    // Inch fractions are longer than the field's usual width: it grows to show them whole.
    QObject::connect(_inputField, &QLineEdit::textChanged, _inputField, [field = _inputField](const QString& text) {
        // A text 60 px wide gives 60 + 12 = 72 px; up to 38 px wide the field stays at its minimum
        // of 50.
        field->setFixedWidth(std::max(FIELD_MIN_WIDTH_PX,
                                      field->fontMetrics().horizontalAdvance(text) + FIELD_TEXT_MARGIN_PX));
    });
    _inputField->setAlignment(Qt::AlignCenter);
    _inputField->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    _unitLabel = new QLabel(QStringLiteral("mm"), _expandedView);
    _unitLabel->setObjectName("balloonUnit");
    editor->addWidget(_minusButton);
    editor->addWidget(_inputField);
    editor->addWidget(_unitLabel);
    editor->addWidget(_plusButton);
    for (QWidget* w : {static_cast<QWidget*>(_minusButton), static_cast<QWidget*>(_plusButton),
                       static_cast<QWidget*>(_inputField)}) {
        w->installEventFilter(this);
        // The buttons take no focus, so a click on them leaves the cursor in the field.
        w->setFocusPolicy(w == _inputField ? Qt::StrongFocus : Qt::NoFocus);
    }
    _expandedView->hide();
    outer->addWidget(_collapsed);
    outer->addWidget(_expandedView);
    // An explicit hide keeps Qt from showing the balloon along with its parent; showAt() brings it
    // up.
    QFrame::hide();
}

ValueBalloon::~ValueBalloon() {
    // The repeat timer's callback captures this, so it must be cancelled before the object goes; a
    // hold still open also gets its onHoldEnd.
    stopRepeat();
}

UnitSystem ValueBalloon::unitSystem() const {
    return _system ? *_system : resolveLengthUnit();
}

void ValueBalloon::setUnitSystem(std::optional<UnitSystem> system) {
    _system = system;
    refreshTexts();
}

void ValueBalloon::attach(QWidget* container) {
    if (container && parentWidget() != container) {
        // Qt makes a widget invisible when its parent changes, so a move has to be followed by
        // showAt() for the balloon to be seen.
        setParent(container);
        if (!_shown) {
            QFrame::hide();
        }
    }
}

void ValueBalloon::showAt(QPointF screenPos, BalloonContext context) {
    _ctx = std::move(context);
    // Set before the calls below, since placeAt() does nothing while the balloon counts as hidden.
    _shown = true;
    _centre = screenPos;
    setSubLabel({});
    refreshTexts();
    refreshStepButtons();
    QFrame::show();
    raise();
    placeAt(_centre);
}

void ValueBalloon::updateValue(double value) {
    if (!_ctx) {
        return;
    }
    _ctx->currentValue = value;
    refreshTexts();
    refreshStepButtons();
}

void ValueBalloon::setSubLabel(const std::string& text) {
    _subLabel->setText(QString::fromStdString(text));
    _subLabel->setVisible(!text.empty());
    placeAt(_centre);
}

void ValueBalloon::setScreenPos(QPointF screenPos) {
    _centre = screenPos;
    placeAt(_centre);
}

void ValueBalloon::placeAt(QPointF centre) {
    if (!_shown) {
        return;
    }
    // The size must be current before it is halved. With the centre at x = 200 and a width of 45,
    // the left edge is 177.5, rounded to 178.
    adjustSize();
    const QSize s = size();
    move(int(std::lround(centre.x() - s.width() / 2.0)),
         int(std::lround(centre.y() - s.height() / 2.0)));
}

void ValueBalloon::hideBalloon() {
    if (!_persistent) {
        forceHide();
    }
}

void ValueBalloon::forceHide() {
    if (!_shown) {
        return;
    }
    // Must come before the context is reset, because stopRepeat() calls onHoldEnd from it.
    // Clearing _shown next makes the placeAt() calls in collapse() and setSubLabel() do nothing.
    stopRepeat();
    _shown = false;
    _ctx.reset();
    collapse();
    _persistent = false;
    setSubLabel({});
    _minusButton->setEnabled(true);
    _plusButton->setEnabled(true);
    QFrame::hide();
}

bool ValueBalloon::hitTestScreen(QPointF point) const {
    if (!_shown || !parentWidget()) {
        return false;
    }
    const QRect r = geometry();
    // The point must be in the parent's pixels, as geometry() is. The far edges count as inside;
    // QRect::right() would be one pixel less.
    return point.x() >= r.left() && point.x() <= r.left() + r.width() && point.y() >= r.top() &&
           point.y() <= r.top() + r.height();
}

// Opens the editor with a first typed character in place of the value. False means nothing was
// changed: the balloon is hidden or already open.
bool ValueBalloon::beginInputWithChar(const QString& character) {
    if (!_shown || _expanded || !_ctx) {
        return false;
    }
    expand();
    _inputField->setText(character);
    // expand() has queued a selectAll(); this runs after it and puts the cursor at the end, so
    // that the next key adds to the character instead of replacing it.
    QTimer::singleShot(0, _inputField, [field = _inputField] {
        field->deselect();
        field->end(false);
    });
    return true;
}

void ValueBalloon::expand() {
    if (_expanded || !_ctx) {
        return;
    }
    _expanded = true;
    _collapsed->hide();
    _expandedView->show();
    _inputField->setText(
        QString::fromStdString(balloonFieldText(_ctx->currentValue, _ctx->unit, unitSystem())));
    _unitLabel->setText(QString::fromStdString(balloonUnitText(_ctx->unit)));
    placeAt(_centre);
    // Runs from the event loop, once the event that opened the editor has been handled, and is
    // dropped if the field is gone by then.
    QTimer::singleShot(0, _inputField, [field = _inputField] {
        field->setFocus(Qt::OtherFocusReason);
        field->selectAll();
    });
}

// Drops what was typed: the text becomes a change only if applyInputValue() is called first, as
// for Return, and expand() refills the field from the context.
void ValueBalloon::collapse() {
    _expanded = false;
    _expandedView->hide();
    _collapsed->show();
    _inputField->clearFocus();
    placeAt(_centre);
}

void ValueBalloon::applyStep(int direction) {
    if (!_ctx) {
        return;
    }
    const double delta = _ctx->stepSize * direction;
    if (_ctx->onApplyDelta) {
        _ctx->onApplyDelta(delta);
    }
    // The callback may have hidden the balloon and so cleared the context.
    if (!_ctx) {
        return;
    }
    _ctx->currentValue += delta;
    // Written even while the field has focus, which refreshTexts() would leave alone, so the
    // editor shows the stepped value.
    if (_expanded) {
        _inputField->setText(
            QString::fromStdString(balloonFieldText(_ctx->currentValue, _ctx->unit, unitSystem())));
    }
    refreshTexts();
    refreshStepButtons();
}

void ValueBalloon::applyInputValue() {
    if (!_ctx) {
        return;
    }
    const std::optional<double> delta = balloonTypedDelta(_inputField->text().toStdString(),
                                                          _ctx->currentValue, _ctx->unit,
                                                          unitSystem());
    if (!delta) {
        _inputField->setText(
            QString::fromStdString(balloonFieldText(_ctx->currentValue, _ctx->unit, unitSystem())));
        return;
    }
    if (std::abs(*delta) < MIN_TYPED_DELTA) {
        return;
    }
    if (_ctx->onApplyDelta) {
        _ctx->onApplyDelta(*delta);
    }
    if (!_ctx) {
        return;
    }
    _ctx->currentValue += *delta;
    refreshTexts();
    refreshStepButtons();
}

void ValueBalloon::refreshTexts() {
    if (!_ctx) {
        return;
    }
    const UnitSystem system = unitSystem();
    _valueLabel->setText(
        QString::fromStdString(balloonLabelText(_ctx->currentValue, _ctx->unit, system)));
    _unitLabel->setText(QString::fromStdString(balloonUnitText(_ctx->unit)));
    // A focused field may hold half-typed text, which a value arriving through updateValue() must
    // not overwrite.
    if (_expanded && !_inputField->hasFocus()) {
        _inputField->setText(
            QString::fromStdString(balloonFieldText(_ctx->currentValue, _ctx->unit, system)));
    }
    placeAt(_centre);
}

void ValueBalloon::refreshStepButtons() {
    if (!_ctx) {
        return;
    }
    const StepButtons enabled = stepButtonsEnabled(*_ctx);
    _minusButton->setEnabled(enabled.minus);
    _plusButton->setEnabled(enabled.plus);
    // Either button going off ends the hold, so a step that reaches a limit stops its own repeat.
    if (!enabled.minus || !enabled.plus) {
        stopRepeat();
    }
}

// Begins a hold: onHoldBegin, one step at once, then repeats until stopRepeat(). Both delays run
// before the first repeat, so steps fall at about 0, 460, 520 and 580 ms.
void ValueBalloon::startRepeat(int direction) {
    stopRepeat();
    if (!_ctx) {
        return;
    }
    _holding = true;
    if (_ctx->onHoldBegin) {
        _ctx->onHoldBegin();
    }
    applyStep(direction);
    if (!_holding) {
        return;  // the step reached a limit
    }
    _repeatTimer = _timers.startTimer(REPEAT_INITIAL_DELAY_MS, [this, direction] {
        _repeatTimer = _timers.startTimer(REPEAT_INTERVAL_MS, [this, direction] {
            repeatTick(direction);
        });
    });
}

void ValueBalloon::repeatTick(int direction) {
    // This timer has fired; its id is cleared so that stopRepeat(), which applyStep() may reach,
    // does not cancel it.
    _repeatTimer = 0;
    applyStep(direction);
    if (_holding) {
        _repeatTimer = _timers.startTimer(REPEAT_INTERVAL_MS, [this, direction] {
            repeatTick(direction);
        });
    }
}

void ValueBalloon::stopRepeat() {
    if (_repeatTimer) {
        _timers.cancelTimer(std::exchange(_repeatTimer, 0));
    }
    // The exchange lets onHoldEnd run once per hold even if it leads back here, and the copy keeps
    // the function alive should it clear the context.
    if (std::exchange(_holding, false) && _ctx && _ctx->onHoldEnd) {
        const std::function<void()> end = _ctx->onHoldEnd;
        end();
    }
}

bool ValueBalloon::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if (watched == _collapsed && type == QEvent::MouseButtonPress) {
        expand();
        return true;
    }
    if (watched == _inputField && type == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            applyInputValue();
            collapse();
            return true;
        }
        if (key == Qt::Key_Escape) {
            collapse();
            return true;
        }
        return false;
    }
    if (watched == _minusButton || watched == _plusButton) {
        auto* button = static_cast<QPushButton*>(watched);
        if (type == QEvent::MouseButtonPress) {
            if (button->isEnabled()) {
                startRepeat(button == _plusButton ? 1 : -1);
            }
            // Consumed even when the button is disabled, so its own click handling does not see
            // the press and the frame behind does not get it.
            return true;
        }
        if (type == QEvent::MouseButtonRelease) {
            stopRepeat();
            return true;
        }
    }
    return QFrame::eventFilter(watched, event);
}

}  // namespace tevro::manipulators
