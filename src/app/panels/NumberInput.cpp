// The field paints its own frame; the stepping buttons never take the focus, so
// a press keeps the text field editing instead of committing it.
#include "app/panels/NumberInput.h"

#include <QAbstractButton>
#include <QApplication>
#include <QEvent>
#include <QFocusEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QToolButton>

#include <algorithm>
#include <cmath>

#include "app/panels/LanguageTexts.h"
#include "app/panels/MdiIcon.h"
#include "app/panels/TimerSource.h"
#include "app/panels/dimWhenDisabled.h"
#include "app/panels/uiTheme.h"
#include "core/base/i18n/I18n.h"
#include "core/base/prefText.h"
#include "core/records/units.h"

namespace tevro {
namespace {

// Shows a number as a button and, once clicked, swaps it for a text field between two stepping
// buttons. startEditing and leaveEditing make that swap; Return and a lost focus end it through
// commit, Escape through cancel. Typed and stepped numbers alike pass through roundAndClamp before
// onChange reports them. Neither path stores the result in _value: the owner has to answer with
// setValue, or the old number comes back. The _editing flag decides whether refresh may rewrite
// the field and whether the event filter heeds the field's keys and focus.
constexpr double HEIGHT = 24, FONT_PX = 12, SIDE_PAD = 8, GAP = 4, RADIUS = 4;
const QString MISSING = QString::fromUtf8("\u2014");

QString qs(const std::string& text) {
    return QString::fromStdString(text);
}

// NaN counts as missing just like an empty optional, so a caller may dereference the value and
// compare it once this is true.
bool isPresent(std::optional<double> value) {
    return value && !std::isnan(*value);
}

// The shown value: prefix and unit in the secondary colour around the number.
class ValueButton : public QAbstractButton {
  public:
    explicit ValueButton(QWidget* parent) : QAbstractButton(parent) {
        setCursor(Qt::IBeamCursor);
        setFocusPolicy(Qt::StrongFocus);
        // Makes Qt repaint on enter and leave, without which the hover background in paintEvent
        // would lag behind the pointer.
        setAttribute(Qt::WA_Hover);
    }
    void setParts(QString prefix, QString value, QString unit) {
        _prefix = std::move(prefix);
        _value = std::move(value);
        _unit = std::move(unit);
        setText(_prefix + _value + _unit);
        update();
    }
    QString shown() const {
        QString text = _prefix;
        if (!_prefix.isEmpty()) {
            text += ' ';
        }
        text += _value;
        if (!_unit.isEmpty()) {
            text += ' ' + _unit;
        }
        return text;
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        if (isEnabled() && underMouse()) {
            QPainterPath path;
            path.addRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), RADIUS - 1, RADIUS - 1);
            p.fillPath(path, uiColor("bg-button-hover"));
        }
        const QFont font = uiFont(FONT_PX);
        p.setFont(font);
        const QFontMetricsF m(font);
        const double gap = uiPx(GAP);
        const double prefixW = _prefix.isEmpty() ? 0 : m.horizontalAdvance(_prefix) + gap;
        const double unitW = _unit.isEmpty() ? 0 : m.horizontalAdvance(_unit) + gap;
        const double valueW = m.horizontalAdvance(_value);
        const double room = width() - 2 * uiPx(SIDE_PAD);
        // Centres the three parts together, but starts no further left than the padding. With a
        // width of 100, padding 8 and gap 4, parts of 14, 30 and 16 px (prefix and unit include
        // their gap) leave 24 of 84 px, so drawing starts at 8 + 12 = 20; the value follows at 34
        // and the unit at 68.
        double x = uiPx(SIDE_PAD) + std::max(0.0, (room - prefixW - valueW - unitW) / 2);
        const QRectF line(0, 0, width(), height());
        auto draw = [&](const QString& text, const char* token, double w) {
            p.setPen(uiColor(token));
            p.drawText(QRectF(x, line.top(), w, line.height()), Qt::AlignVCenter | Qt::AlignLeft,
                       text);
        };
        if (!_prefix.isEmpty()) {
            draw(_prefix, "fg-secondary", prefixW);
            x += prefixW;
        }
        draw(_value, "fg-primary", valueW + 1);
        x += valueW + gap;
        if (!_unit.isEmpty()) {
            draw(_unit, "fg-secondary", unitW);
        }
    }

  private:
    QString _prefix, _value, _unit;
};

QToolButton* chevronButton(const char* labelKey, LanguageTexts& texts, QWidget* parent) {
    auto* button = new QToolButton(parent);
    button->setFocusPolicy(Qt::NoFocus);
    button->setAutoRaise(true);
    button->setCursor(Qt::PointingHandCursor);
    texts.accessibleName(button, labelKey);
    texts.tooltip(button, labelKey);
    button->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    return button;
}

// The colours are the theme's of the moment: set again whenever it changes.
void paintChevron(QToolButton* button, const char* icon) {
    const int iconPx = uiPx(16.8);  // 1.05 rem
    button->setIcon(mdiButtonIcon(icon, iconPx,
                                  {uiColor("fg-secondary"), std::nullopt, uiColor("fg-primary")}));
    button->setIconSize(QSize(iconPx, iconPx));
    button->setFixedWidth(iconPx + 2 * uiPx(GAP));
    button->setStyleSheet(QStringLiteral("QToolButton { border: none; background: transparent; }"
                                         "QToolButton:hover { background: %1; }")
                              .arg(uiColor("bg-button-hover").name(QColor::HexArgb)));
}

}  // namespace

NumberInput::NumberInput(QWidget* parent, TimerSource* timers)
    : QWidget(parent), _timers(timers ? *timers : TimerSource::system()) {
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    auto* frame = new QHBoxLayout(this);
    frame->setContentsMargins(1, 1, 1, 1);
    frame->setSpacing(0);

    _display = new ValueButton(this);
    _display->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    connect(_display, &QAbstractButton::clicked, this, [this] { startEditing(); });
    frame->addWidget(_display);

    _editRow = new QWidget(this);
    auto* row = new QHBoxLayout(_editRow);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    _decrease = chevronButton("common.decrease", _texts, _editRow);
    _edit = new QLineEdit(_editRow);
    _edit->setFrame(false);
    _edit->setAlignment(Qt::AlignCenter);
    _edit->setMinimumWidth(0);
    _edit->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Expanding);
    _edit->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    _increase = chevronButton("common.increase", _texts, _editRow);
    row->addWidget(_decrease);
    row->addWidget(_edit, 1);
    row->addWidget(_increase);
    frame->addWidget(_editRow);
    _editRow->hide();
    // A press on a stepping button gives the focus to the first ancestor that
    // takes it: here that is the row, which hands it to the text field it has.
    _editRow->setFocusPolicy(Qt::ClickFocus);
    _editRow->setFocusProxy(_edit);

    _edit->installEventFilter(this);
    _decrease->installEventFilter(this);
    _increase->installEventFilter(this);
    connect(_edit, &QLineEdit::returnPressed, this, [this] { commit(); });
    // The border colour depends on where the focus is, and a move between child widgets does not
    // by itself repaint this one.
    connect(qApp, &QApplication::focusChanged, this, [this] { update(); });
    followTheme();
    refresh();
}

// Colours and sizes are baked into the style sheets and icons, so a theme change needs all of this
// run again. The field and both buttons must exist before the first call.
void NumberInput::followTheme() {
    _edit->setFont(uiFont(FONT_PX));
    _edit->setStyleSheet(QStringLiteral("QLineEdit { background: transparent; border: none;"
                                        " padding: 0px %1px; color: %2; }")
                             .arg(uiPx(GAP))
                             .arg(uiColor("fg-primary").name()));
    paintChevron(_decrease, "chevron-left");
    paintChevron(_increase, "chevron-right");
    setFixedHeight(uiPx(HEIGHT));
}

NumberInput::~NumberInput() {
    // The timer callbacks capture this, so none may outlive the input.
    stopRepeat();
}

// Neither clamps nor calls onChange, so the owner may call it from within onChange without
// starting a loop.
void NumberInput::setValue(std::optional<double> value) {
    _value = value;
    refresh();
}

void NumberInput::setUnit(const QString& unit) {
    _unit = unit;
    refresh();
}

void NumberInput::setPrefix(const QString& prefix) {
    _prefix = prefix;
    refresh();
}

void NumberInput::setStep(double step) {
    _step = step;
}

void NumberInput::setRange(double min, double max) {
    _min = min;
    _max = max;
}

void NumberInput::setInteger(bool integer) {
    _integer = integer;
}

void NumberInput::setLengthMode(bool lengthMode) {
    _lengthMode = lengthMode;
    refresh();
}

void NumberInput::setLengthDecimals(int decimals) {
    _lengthDecimals = decimals;
    refresh();
}

void NumberInput::setAccessibleLabel(const QString& label) {
    setAccessibleName(label);
    _display->setAccessibleName(label);
    _editRow->setAccessibleName(label);
    _edit->setAccessibleName(label);
}

QString NumberInput::valueText() const {
    if (!isPresent(_value)) {
        return MISSING;
    }
    if (_lengthMode) {
        LengthFormat format;
        format.decimals = _lengthDecimals;
        format.trimTrailingZeros = true;
        return qs(formatLength(*_value, format));
    }
    return qs(numberToText(*_value));
}

QString NumberInput::displayText() const {
    return static_cast<ValueButton*>(_display)->shown();
}

// Gives a length without its unit, and for a missing value an empty text, so the user starts from
// a blank field and not from the dash.
QString NumberInput::editTextFor(std::optional<double> value) const {
    if (!isPresent(value)) {
        return {};
    }
    if (_lengthMode) {
        LengthFormat format;
        format.withUnit = false;
        format.decimals = _lengthDecimals;
        format.trimTrailingZeros = true;
        return qs(formatLength(*value, format));
    }
    return qs(numberToText(*value));
}

QString NumberInput::editText() const {
    return editTextFor(_value);
}

void NumberInput::refresh() {
    // A length shows its unit in the number itself; a missing value keeps the unit.
    const bool missing = !isPresent(_value);
    const QString prefix = _lengthMode ? QString() : _prefix;
    const QString unit = _lengthMode && !missing ? QString() : _unit;
    static_cast<ValueButton*>(_display)->setParts(prefix, valueText(), unit);
    // A value that arrives during editing, such as the owner's answer to a step, must not replace
    // what is being typed.
    if (!_editing) {
        _edit->setText(editText());
    }
}

void NumberInput::startEditing() {
    if (!isEnabled() || _editing) {
        return;
    }
    // Set before the focus moves, since the event filter heeds Escape and focus loss only while
    // this is true. The row has to be shown before setFocus, as a hidden field cannot take the
    // focus yet.
    _editing = true;
    _edit->setText(editText());
    _display->hide();
    _editRow->show();
    _edit->setFocus(Qt::OtherFocusReason);
    _edit->selectAll();
}

void NumberInput::leaveEditing() {
    // Cleared first: clearFocus below sends FocusOut at once, and the filter would otherwise
    // commit in the middle of leaving. refresh at the end also needs it false to put the stored
    // value back into the field.
    _editing = false;
    stopRepeat();
    if (_edit->hasFocus()) {
        _edit->clearFocus();
    }
    _editRow->hide();
    _display->show();
    refresh();
}

// Reports a typed number only if it differs from the stored value. A result that is not finite,
// such as the NaN left by an unreadable length, just ends the editing with the old value. Should
// roundAndClamp bring a typed 12 down to a maximum of 10 while the value is 10 already, onChange
// is not called.
void NumberInput::commit() {
    if (!_editing) {
        return;
    }
    const double current = isPresent(_value) ? *_value : 0;
    const std::string text = _edit->text().toStdString();
    double result = std::nan("");
    if (_lengthMode) {
        if (const auto metres = parseLengthText(text, current)) {
            result = *metres;
        }
    } else {
        result = parseNumberEntry(text, current);
    }
    if (std::isfinite(result)) {
        const double next = _lengthMode ? roundAndClamp(result, _min, _max, false, 0)
                                        : roundAndClamp(result, _min, _max, _integer, _step);
        if (!_value || next != *_value) {
            // Editing ends before the owner hears of the number, so a setValue from the handler
            // also reaches the field, and a focus change made there cannot commit a second time.
            leaveEditing();
            if (onChange) {
                onChange(next);
            }
            return;
        }
    }
    leaveEditing();
}

void NumberInput::cancel() {
    if (_editing) {
        leaveEditing();
    }
}

// Steps from the stored value, or from 0 when it is missing, so a held button moves on only as the
// owner stores each number. When rounding and limits give back the base, onChange is not called.
void NumberInput::stepOnce(int direction) {
    double size = _step;
    if (_lengthMode) {
        // Outside imperial units the step is divided by 1000 to match the stored lengths, so a
        // step of 5 adds 0.005; imperial lengths use a fixed step whatever setStep was given.
        size = resolveLengthUnit() == UnitSystem::Imperial ? LENGTH_STEP_IMPERIAL : _step / 1000;
    }
    const double base = isPresent(_value) ? *_value : 0;
    const double raw = base + direction * size;
    const double next = _lengthMode ? roundAndClamp(raw, _min, _max, false, 0)
                                    : roundAndClamp(raw, _min, _max, _integer, _step);
    if (next != base && onChange) {
        onChange(next);
    }
    _edit->setText(editTextFor(next));
}

// Steps at once, then waits the delay plus one interval before the second step and one interval
// before each later one. The leading stopRepeat keeps two chains of timers from running together.
void NumberInput::startRepeat(int direction) {
    stopRepeat();
    stepOnce(direction);
    _delayTimer = _timers.startTimer(NUMBER_REPEAT_DELAY_MS, [this, direction] {
        _delayTimer = 0;
        _repeatTimer = _timers.startTimer(NUMBER_REPEAT_INTERVAL_MS,
                                          [this, direction] { repeatTick(direction); });
    });
}

void NumberInput::repeatTick(int direction) {
    _repeatTimer = 0;
    stepOnce(direction);
    _repeatTimer =
        _timers.startTimer(NUMBER_REPEAT_INTERVAL_MS, [this, direction] { repeatTick(direction); });
}

void NumberInput::stopRepeat() {
    if (_delayTimer) {
        _timers.cancelTimer(_delayTimer);
        _delayTimer = 0;
    }
    if (_repeatTimer) {
        _timers.cancelTimer(_repeatTimer);
        _repeatTimer = 0;
    }
}

bool NumberInput::eventFilter(QObject* watched, QEvent* event) {
    if (watched == _decrease || watched == _increase) {
        const int direction = watched == _decrease ? -1 : 1;
        switch (event->type()) {
            case QEvent::MouseButtonPress:
            // Qt sends the second press of a fast pair as a double click, so without this case it
            // would not step.
            case QEvent::MouseButtonDblClick:
                if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
                    startRepeat(direction);
                }
                return true;
            case QEvent::MouseButtonRelease:
            case QEvent::Leave:
            case QEvent::Hide:
                stopRepeat();
                // Press and release are kept from the button, so it emits no clicked of its own;
                // Leave and Hide end the repeat but still go on to it.
                return event->type() == QEvent::MouseButtonRelease;
            default:
                return false;
        }
    }
    if (watched == _edit && _editing) {
        if (event->type() == QEvent::ShortcutOverride || event->type() == QEvent::KeyPress) {
            if (static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
                // The key ends here: nothing above the field sees it.
                event->accept();
                // The key arrives as ShortcutOverride first; cancelling already there would clear
                // _editing, and the KeyPress that follows would slip past this filter.
                if (event->type() == QEvent::KeyPress) {
                    cancel();
                }
                return true;
            }
        }
        // The field's context menu takes the focus as a popup, and editing must survive that; any
        // other loss commits, also when the window is deactivated.
        if (event->type() == QEvent::FocusOut &&
            static_cast<QFocusEvent*>(event)->reason() != Qt::PopupFocusReason) {
            commit();
        }
        if (event->type() == QEvent::Wheel) {
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void NumberInput::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The 1 px border is centred on this path, so an edge at 0.5 covers exactly the outermost
    // pixel, which the layout's margins leave free.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath path;
    path.addRoundedRect(box, RADIUS, RADIUS);
    p.fillPath(path, uiColor("bg-input"));
    const QWidget* focused = QApplication::focusWidget();
    const bool focusInside = focused && (focused == this || isAncestorOf(focused));
    p.setPen(QPen(uiColor(focusInside ? "accent" : "border-input"), 1));
    p.drawPath(path);
}

void NumberInput::changeEvent(QEvent* event) {
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange) {
        followTheme();
    }
    if (event->type() == QEvent::EnabledChange) {
        dimWhenDisabled(this, 0.6);
        _display->setCursor(isEnabled() ? Qt::IBeamCursor : Qt::ForbiddenCursor);
        if (!isEnabled()) {
            // startEditing refuses a disabled input, so editing still under way has to end here.
            cancel();
        }
    }
    QWidget::changeEvent(event);
}

QSize NumberInput::sizeHint() const {
    return {uiPx(96), uiPx(HEIGHT)};
}

}  // namespace tevro
