// Each toast is a frame in the severity's colours: the message, then a close button.
#include "app/panels/SnackbarProvider.h"

#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QRegion>

#include "app/panels/IconButton.h"
#include "app/panels/MdiIcon.h"
#include "app/panels/overlayLayers.h"
#include "app/panels/plainText.h"
#include "app/panels/uiTheme.h"
#include "core/base/i18n/I18n.h"

namespace tevro {
namespace {

// Keeps each live toast under one id in three places: the ordered list _toasts, its frame in
// _widgetOf and, while a timeout is pending, _timerOf. show() fills them, and expiry, the close
// button and overflow all end in removeAt(), which clears the three together. removeAt() leaves
// the others where they were, so its callers run relayout() afterwards. relayout() rebuilds the
// geometry from the list alone, and the event filter reruns it when the window resizes.
constexpr int TOAST_MIN_W = 240, TOAST_MAX_W = 560, TOAST_GAP = 8, SIDE = 12, BOTTOM = 48;

}  // namespace

SnackbarProvider::SnackbarProvider(QWidget* window, int maxStack, TimerSource& timers)
    : QWidget(window), _window(window), _maxStack(maxStack), _timers(timers) {
    setOverlayLayer(this, TOAST_LAYER);
    setAccessibleName(QStringLiteral("notifications"));
    // The layer is placed by hand, not by a layout, so it has to watch the window to learn of a
    // new size.
    window->installEventFilter(this);
    registerToastTarget(this);
    hide();
}

SnackbarProvider::~SnackbarProvider() {
    unregisterToastTarget(this);
    // Pending callbacks capture this, so they must not outlive the widget. The timer source is
    // held by reference and must still exist here.
    for (const auto& [id, handle] : _timerOf) {
        _timers.cancelTimer(handle);
    }
}

int SnackbarProvider::show(const std::string& message, const NotifyOptions& options) {
    ToastItem item;
    item.id = _nextId++;
    item.message = message;
    item.severity = options.severity.value_or(ToastSeverity::Info);
    item.duration = options.duration.value_or(DEFAULT_TOAST_DURATION_MS);
    item.dismissible = options.dismissible.value_or(true);

    auto* frame = new QFrame(this);
    frame->setProperty("toast", toastSeverityName(item.severity));
    const bool alarming =
        item.severity == ToastSeverity::Error || item.severity == ToastSeverity::Warning;
    frame->setProperty("ariaRole", alarming ? "alert" : "status");
    auto* row = new QHBoxLayout(frame);
    row->setContentsMargins(uiPx(12), uiPx(8), uiPx(item.dismissible ? 8 : 12), uiPx(8));
    row->setSpacing(uiPx(8));
    auto* text = new QLabel(frame);
    text->setTextFormat(Qt::PlainText);
    text->setWordWrap(true);
    text->setText(breakableText(QString::fromStdString(item.message)));
    row->addWidget(text, 1);
    if (item.dismissible) {
        auto* close = new IconButton(mdiIconPath("close"), IconButton::Size::Sm, frame);
        close->setAccessibleName(QString::fromStdString(t("common.close")));
        close->setHoverFill(QColor(0, 0, 0, 51));
        const int id = item.id;
        connect(close, &QPushButton::clicked, this, [this, id] { dismiss(id); });
        row->addWidget(close, 0, Qt::AlignTop);
    }
    _widgetOf[item.id] = frame;
    _toasts.push_back(item);

    // Pushes out the oldest first: with a limit of 5, a sixth toast removes index 0 and the new
    // one stays last.
    while (_toasts.size() > static_cast<std::size_t>(_maxStack)) {
        removeAt(0);
    }
    // A duration of zero or less starts no timer, so such a toast stays until it is dismissed or
    // pushed out.
    if (item.duration > 0) {
        const int id = item.id;
        _timerOf[id] = _timers.startTimer(item.duration, [this, id] {
            // The timer has already fired, so its entry goes first; otherwise removeAt() would
            // cancel a spent handle.
            _timerOf.erase(id);
            dismiss(id);
        });
    }
    relayout();
    return item.id;
}

// An id that is no longer listed is ignored, so dismissing the same toast twice does nothing the
// second time.
void SnackbarProvider::dismiss(int id) {
    for (std::size_t i = 0; i < _toasts.size(); ++i) {
        if (_toasts[i].id == id) {
            removeAt(i);
            relayout();
            return;
        }
    }
}

void SnackbarProvider::dismissAll() {
    while (!_toasts.empty()) {
        removeAt(0);
    }
    relayout();
}

QFrame* SnackbarProvider::toastWidget(int id) const {
    auto it = _widgetOf.find(id);
    return it == _widgetOf.end() ? nullptr : it->second;
}

void SnackbarProvider::removeAt(std::size_t index) {
    const int id = _toasts[index].id;
    if (auto it = _timerOf.find(id); it != _timerOf.end()) {
        _timers.cancelTimer(it->second);
        _timerOf.erase(it);
    }
    if (auto it = _widgetOf.find(id); it != _widgetOf.end()) {
        it->second->hide();
        // Removal can start in the click of the close button inside this frame, so the frame must
        // survive until that signal returns. Hiding it first makes it vanish at once.
        it->second->deleteLater();
        _widgetOf.erase(it);
    }
    _toasts.erase(_toasts.begin() + static_cast<std::ptrdiff_t>(index));
}

// Works in two passes, since the stack hangs from the bottom and its top is known only once all
// heights are summed.
void SnackbarProvider::relayout() {
    if (_toasts.empty()) {
        hide();
        return;
    }
    // The layer spans the window's width; only the toasts take the pointer.
    const int room = std::max(0, _window->width() - 2 * uiPx(SIDE));
    const int maxW = std::min(uiPx(TOAST_MAX_W), room);
    // Keeps the clamp bounds in order in a narrow window. At zoom 1 a width of 1000 gives 240 to
    // 560, while 200 leaves room for 176 and both bounds become 176.
    const int minW = std::min(uiPx(TOAST_MIN_W), maxW);
    std::vector<QRect> rects;
    int total = 0;
    for (const ToastItem& item : _toasts) {
        QFrame* frame = _widgetOf.at(item.id);
        // Applies the style before measuring, as it can change the font and with it the size hint.
        frame->ensurePolished();
        const int wanted = std::clamp(frame->sizeHint().width(), minW, maxW);
        // The message wraps, so its height depends on the width chosen just above.
        const int height = frame->layout()->hasHeightForWidth()
                               ? frame->layout()->totalHeightForWidth(wanted)
                               : frame->sizeHint().height();
        rects.emplace_back(0, 0, wanted, height);
        total += height;
    }
    total += uiPx(TOAST_GAP) * static_cast<int>(rects.size() - 1);
    const int bottom = _window->height() - uiPx(BOTTOM);
    // At zoom 1, a window 600 high and a stack of 100 give a bottom of 552 and a top of 452. A
    // stack taller than that space starts at 0 and the layer is cut to it.
    setGeometry(0, std::max(0, bottom - total), _window->width(), std::min(total, bottom));
    QRegion mask;
    int y = 0;
    for (std::size_t i = 0; i < _toasts.size(); ++i) {
        QRect r = rects[i];
        r.moveTo((width() - r.width()) / 2, y);
        _widgetOf.at(_toasts[i].id)->setGeometry(r);
        _widgetOf.at(_toasts[i].id)->show();
        mask += r;
        y += r.height() + uiPx(TOAST_GAP);
    }
    // Without the mask, the gaps and the areas beside the toasts would swallow clicks meant for
    // the window below.
    setMask(mask);
    // Qualified because the show() that takes a message hides the one of QWidget.
    QWidget::show();
    stackOverlays(_window, this);
}

bool SnackbarProvider::eventFilter(QObject* watched, QEvent* event) {
    if (watched == _window && event->type() == QEvent::Resize) {
        relayout();
    }
    return false;
}

}  // namespace tevro
