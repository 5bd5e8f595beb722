// The tool window paints its rounded body and the arrow on the trigger's side.
#include "app/panels/Tooltip.h"

#include <QPropertyAnimation>
#include <QAbstractScrollArea>
#include <QApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>
#include <QVBoxLayout>
#include <QWidget>

#include "app/panels/uiTheme.h"

namespace tevro {

// The body sits inside a margin that leaves room for the arrow on every side.
class TooltipPopup : public QWidget {
  public:
    // Shows a text in a window of its own beside a widget, after a delay, and takes it away again.
    // The event filter turns hover and focus into requestShow and requestHide, which start or
    // cancel timers; showNow and hideNow create and destroy the popup, and place works out its
    // position. A non-null _popup is the shown state, and while it lasts the filter also sits on
    // the application, so that keys and scrolling elsewhere can close the popup. A timer handle of
    // 0 means not running, so a TimerSource must not hand out 0.
    TooltipPopup()
        : QWidget(nullptr, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus) {
        setAttribute(Qt::WA_TranslucentBackground);
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_ShowWithoutActivating);
        setAccessibleName(QStringLiteral("tooltip"));
        auto* layout = new QVBoxLayout(this);
        const int m = margin();
        layout->setContentsMargins(m + uiPx(8), m + uiPx(4), m + uiPx(8), m + uiPx(4));
        _label = new QLabel(this);
        _label->setProperty("tooltipText", true);
        _label->setTextFormat(Qt::PlainText);
        _label->setWordWrap(true);
        layout->addWidget(_label);
    }

    static int margin() { return uiPx(TOOLTIP_ARROW + 1); }

    void setContent(const QString& text) {
        _label->setText(text);
        // At most 320 px wide: a short text keeps its own width, a long one wraps.
        const QFontMetrics metrics(_label->font());
        int widest = 0;
        for (const QString& line : text.split('\n')) {
            widest = std::max(widest, metrics.horizontalAdvance(line));
        }
        // 304 is the 320 px body less 8 px of padding on both sides. The extra pixel keeps
        // rounding from wrapping a text that just fits.
        _label->setFixedWidth(std::min(widest + 1, uiPx(320 - 16)));
        adjustSize();
    }
    QLabel* label() const { return _label; }

    // The window without its arrow margin. Positions are computed for this body, and place() takes
    // the margin off again when it moves the window.
    QSize bodySize() const { return size() - QSize(2 * margin(), 2 * margin()); }

    void setArrow(TooltipPlacement placement, double offset) {
        _placement = placement;
        _arrowOffset = offset;
        update();
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const int m = margin();
        const QRectF body(m, m, width() - 2 * m, height() - 2 * m);
        QPainterPath path;
        path.addRoundedRect(body, uiPx(3), uiPx(3));
        // The arrow is 2 * a wide at the body and reaches out by `out`, which has to stay within
        // margin(), or the window's edge cuts the tip off.
        const double a = uiPx(TOOLTIP_ARROW), out = uiPx(5);
        QPolygonF arrow;
        switch (_placement) {
            case TooltipPlacement::Top:  // below the body, pointing down
                arrow << QPointF(body.left() + _arrowOffset - a, body.bottom())
                      << QPointF(body.left() + _arrowOffset + a, body.bottom())
                      << QPointF(body.left() + _arrowOffset, body.bottom() + out);
                break;
            case TooltipPlacement::Bottom:
                arrow << QPointF(body.left() + _arrowOffset - a, body.top())
                      << QPointF(body.left() + _arrowOffset + a, body.top())
                      << QPointF(body.left() + _arrowOffset, body.top() - out);
                break;
            case TooltipPlacement::Left:
                arrow << QPointF(body.right(), body.top() + _arrowOffset - a)
                      << QPointF(body.right(), body.top() + _arrowOffset + a)
                      << QPointF(body.right() + out, body.top() + _arrowOffset);
                break;
            case TooltipPlacement::Right:
                arrow << QPointF(body.left(), body.top() + _arrowOffset - a)
                      << QPointF(body.left(), body.top() + _arrowOffset + a)
                      << QPointF(body.left() - out, body.top() + _arrowOffset);
                break;
        }
        path.addPolygon(arrow);
        // simplified() joins body and arrow into one outline, so they are filled as a single
        // shape.
        painter.fillPath(path.simplified(), uiColor("tooltip-bg"));
    }

  private:
    QLabel* _label;
    TooltipPlacement _placement = TooltipPlacement::Top;
    double _arrowOffset = 12;
};

// Intersects the viewports of the scroll areas around the trigger, in window coordinates and
// separately for each axis. An inner area from 50 to 300 inside an outer one from 100 to 500
// leaves 100 to 300.
std::optional<ScrollBounds> findScrollBounds(QWidget* trigger, double viewportWidth,
                                             double viewportHeight) {
    QWidget* window = trigger->window();
    std::optional<double> left, top, right, bottom;
    // The walk includes the trigger's window and stops there, as widgets beyond it are outside
    // these coordinates.
    for (QWidget* w = trigger->parentWidget(); w && w != window->parentWidget();
         w = w->parentWidget()) {
        auto* area = qobject_cast<QAbstractScrollArea*>(w);
        if (!area) {
            continue;
        }
        const QRect box(area->viewport()->mapTo(window, QPoint(0, 0)), area->viewport()->size());
        // An area counts on an axis only if it can scroll there by more than 2 px; a smaller range
        // is treated as not scrolling.
        if (area->verticalScrollBar()->maximum() > 2) {
            top = std::max(top.value_or(box.top()), double(box.top()));
            bottom = std::min(bottom.value_or(box.top() + box.height()),
                              double(box.top() + box.height()));
        }
        if (area->horizontalScrollBar()->maximum() > 2) {
            left = std::max(left.value_or(box.left()), double(box.left()));
            right = std::min(right.value_or(box.left() + box.width()),
                             double(box.left() + box.width()));
        }
    }
    if (!left && !top && !right && !bottom) {
        return std::nullopt;
    }
    // An axis without a scrolling area gets the whole window, and areas that reach past the window
    // are cut to it.
    return ScrollBounds{std::max(0.0, left.value_or(0)), std::max(0.0, top.value_or(0)),
                        std::min(viewportWidth, right.value_or(viewportWidth)),
                        std::min(viewportHeight, bottom.value_or(viewportHeight))};
}

// The trigger becomes the parent and deletes the tooltip with itself. `timers` is kept by
// reference and must outlive it.
Tooltip::Tooltip(QWidget* trigger, QString content, TooltipOptions options, TimerSource& timers)
    : QObject(trigger),
      _trigger(trigger),
      _content(std::move(content)),
      _options(options),
      _timers(timers) {
    trigger->installEventFilter(this);
    trigger->setAttribute(Qt::WA_Hover);
}

Tooltip::~Tooltip() {
    // The timer callbacks hold `this`, so none may stay pending.
    cancelTimers();
    if (_popup) {
        qApp->removeEventFilter(this);
    }
}

void Tooltip::setContent(const QString& content) {
    _content = content;
    if (_popup) {
        _popup->setContent(_content);
        place();
    }
}

void Tooltip::setOptions(const TooltipOptions& options) {
    _options = options;
    if (_options.disabled) {
        // Drops a pending show as well, which would otherwise open the popup after it was
        // disabled.
        cancelTimers();
        hideNow();
    } else if (_popup) {
        place();
    }
}

void Tooltip::setAvoidWindowButtons(bool avoid) {
    _avoidOverride = avoid;
}

bool Tooltip::isShown() const {
    return static_cast<bool>(_popup);
}

QWidget* Tooltip::popup() const {
    return _popup.get();
}

void Tooltip::requestShow() {
    if (_options.disabled) {
        return;
    }
    // Coming back within the leave delay keeps the popup that is already up.
    if (_leaveTimer) {
        _timers.cancelTimer(std::exchange(_leaveTimer, 0));
    }
    if (_popup) {
        return;
    }
    if (_options.enterDelay <= 0) {
        showNow();
        return;
    }
    // A repeated request starts the delay afresh: with a delay of 500, requests at 0 and 300 show
    // the popup at 800.
    if (_enterTimer) {
        _timers.cancelTimer(_enterTimer);
    }
    _enterTimer = _timers.startTimer(_options.enterDelay, [this] {
        // Cleared first, so that a later cancel does not use the handle of a fired timer.
        _enterTimer = 0;
        showNow();
    });
}

void Tooltip::requestHide() {
    // Leaving before the delay is over means the popup never appears, so this comes before the
    // test for one.
    if (_enterTimer) {
        _timers.cancelTimer(std::exchange(_enterTimer, 0));
    }
    if (!_popup) {
        return;
    }
    if (_options.leaveDelay <= 0) {
        hideNow();
        return;
    }
    if (_leaveTimer) {
        _timers.cancelTimer(_leaveTimer);
    }
    _leaveTimer = _timers.startTimer(_options.leaveDelay, [this] {
        _leaveTimer = 0;
        hideNow();
    });
}

void Tooltip::cancelTimers() {
    if (_enterTimer) {
        _timers.cancelTimer(std::exchange(_enterTimer, 0));
    }
    if (_leaveTimer) {
        _timers.cancelTimer(std::exchange(_leaveTimer, 0));
    }
}

void Tooltip::showNow() {
    if (!_trigger || _popup) {
        return;
    }
    _popup = std::make_unique<TooltipPopup>();
    _popup->setContent(_content);
    qApp->installEventFilter(this);
    _trigger->setAccessibleDescription(_content);
    // Placed and made transparent before show(), so that it does not flash at a wrong spot or at
    // full opacity.
    place();
    _popup->setWindowOpacity(0);
    _popup->show();
    // The popup owns the animation, so hiding in the middle of the fade destroys both.
    auto* fadeIn = new QPropertyAnimation(_popup.get(), "windowOpacity", _popup.get());
    fadeIn->setDuration(TOOLTIP_FADE_IN_MS);
    fadeIn->setStartValue(0.0);
    fadeIn->setEndValue(1.0);
    fadeIn->start(QAbstractAnimation::DeleteWhenStopped);
}

void Tooltip::hideNow() {
    if (!_popup) {
        return;
    }
    qApp->removeEventFilter(this);
    _popup.reset();
    if (_trigger) {
        _trigger->setAccessibleDescription({});
    }
}

void Tooltip::place() {
    if (!_trigger || !_popup) {
        return;
    }
    QWidget* window = _trigger->window();
    const QPoint at = _trigger->mapTo(window, QPoint(0, 0));
    const TooltipRect trigger{double(at.x()), double(at.y()), double(_trigger->width()),
                              double(_trigger->height())};
    const QSize body = _popup->bodySize();
    bool avoid = false;
#ifdef Q_OS_MACOS
    // A full-screen window on macOS has no window buttons in its corner to keep clear of. An
    // override set by the caller wins over this.
    avoid = !window->isFullScreen();
#endif
    avoid = _avoidOverride.value_or(avoid);
    const double vw = window->width(), vh = window->height();
    _position = computeTooltipPosition(
        trigger, {double(body.width()), double(body.height())}, _options.placement,
        uiPx(_options.offset), vw, vh,
        avoid ? std::optional<TooltipRect>(WINDOW_BUTTON_AREA) : std::nullopt,
        findScrollBounds(_trigger, vw, vh));
    _popup->setArrow(_position.placement, _position.arrowOffset);
    const int m = TooltipPopup::margin();
    // The computed position is that of the body; the window starts one margin further left and up.
    // The sum is in window coordinates until mapToGlobal().
    _popup->move(window->mapToGlobal(
        QPoint(int(std::lround(_position.left)) - m, int(std::lround(_position.top)) - m)));
}

bool Tooltip::eventFilter(QObject* watched, QEvent* event) {
    // While the popup is up, an event for the trigger comes through twice, by the application's
    // filter and by its own. The requests allow for that: a second requestHide() merely restarts
    // the delay.
    if (watched == _trigger) {
        switch (event->type()) {
            case QEvent::Enter:
            case QEvent::FocusIn:
                requestShow();
                break;
            case QEvent::Leave:
            case QEvent::FocusOut:
            case QEvent::Hide:
                requestHide();
                break;
            default:
                break;
        }
    }
    // Tested after the requests above, which may have just opened or closed the popup.
    if (_popup) {
        switch (event->type()) {
            case QEvent::KeyPress:
                if (static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
                    hideNow();
                }
                break;
            case QEvent::Wheel:
            case QEvent::Scroll:
                cancelTimers();
                hideNow();
                break;
            case QEvent::Resize:
                // The application's filter sees resizes of other widgets too; the trigger's window
                // is the one whose size the position is computed from.
                if (_trigger && watched == _trigger->window()) {
                    place();
                }
                break;
            default:
                break;
        }
    }
    // Events are only watched, so Escape or a wheel turn that closes the popup still reaches its
    // receiver.
    return false;
}

}  // namespace tevro
