// Escape is taken before any other widget sees it, and only by the top dialog.
#include "app/panels/Modal.h"

#include <QApplication>
#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>
#include <QWindow>

#include <algorithm>
#include <vector>

#include "app/panels/WrapRowLayout.h"
#include "app/panels/overlayLayers.h"
#include "app/panels/plainText.h"
#include "app/panels/uiTheme.h"
#include "core/base/i18n/I18n.h"

namespace tevro {
namespace {

// Open dialogs, oldest first: the last one answers Escape.
std::vector<Modal*>& openModals() {
    static std::vector<Modal*> modals;
    return modals;
}

// An open list or menu (a combo box's, say) takes its own Escape first. The
// combo box closes its list while the key is still on its way to it, so the
// list's widgets count as well as the open popup.
bool isForOpenList(const QObject* watched) {
    if (QApplication::activePopupWidget()) {
        return true;
    }
    if (const auto* window = qobject_cast<const QWindow*>(watched)) {
        return window->type() == Qt::Popup;
    }
    const auto* widget = qobject_cast<const QWidget*>(watched);
    return widget && widget->window()->windowType() == Qt::Popup;
}

}  // namespace

int Modal::maxWidthPx(ModalOptions::Size size) {
    switch (size) {
        case ModalOptions::Size::Sm:
            return 320;
        case ModalOptions::Size::Wide:
            return 600;
        case ModalOptions::Size::Lg:
            return 720;
        case ModalOptions::Size::Md:
            break;
    }
    return 480;
}

bool Modal::anyOpen() {
    return !openModals().empty();
}

Modal::Modal(QWidget* window, ModalOptions options)
    : QWidget(window), _window(window), _options(std::move(options)), _box(new QFrame(this)) {
    setProperty("modalOverlay", true);
    setAttribute(Qt::WA_StyledBackground);
    setOverlayLayer(this, MODAL_LAYER);
    setFocusPolicy(Qt::NoFocus);
    hide();

    _box->setProperty("modalBox", true);
    _box->setAttribute(Qt::WA_NoMousePropagation);
    _box->setAccessibleName(_options.title.value_or(QString()));
    auto* column = new QVBoxLayout(_box);
    column->setContentsMargins(1, 1, 1, 1);
    column->setSpacing(0);

    if (_options.title) {
        auto* bar = new QWidget(_box);
        bar->setProperty("modalTitleBar", true);
        bar->setAttribute(Qt::WA_StyledBackground);
        auto* row = new QHBoxLayout(bar);
        row->setContentsMargins(uiPx(16), uiPx(12), uiPx(16), uiPx(12));
        _title = new QLabel(bar);
        _title->setProperty("modalTitle", true);
        setPlainText(_title, *_options.title);
        row->addWidget(_title, 1);
        _closeButton = new QPushButton(QStringLiteral("×"), bar);
        _closeButton->setProperty("modalClose", true);
        _closeButton->setAutoDefault(false);
        _closeButton->setFocusPolicy(Qt::NoFocus);
        _closeButton->setAccessibleName(QString::fromStdString(t("common.close")));
        connect(_closeButton, &QPushButton::clicked, this, [this] { requestClose(); });
        row->addWidget(_closeButton);
        column->addWidget(bar);
        _titleBar = bar;
    }

    auto* scroll = new QScrollArea(_box);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setStyleSheet(
        "QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }");
    _body = new QWidget(scroll);
    _bodyLayout = new QVBoxLayout(_body);
    _bodyLayout->setContentsMargins(uiPx(16), uiPx(12), uiPx(16), uiPx(12));
    scroll->setWidget(_body);
    column->addWidget(scroll, 1);

    if (_options.withFooter) {
        auto* footer = new QWidget(_box);
        footer->setProperty("modalFooter", true);
        footer->setAttribute(Qt::WA_StyledBackground);
        _footerLayout = new WrapRowLayout(footer, uiPx(8));
        _footerLayout->setContentsMargins(uiPx(16), uiPx(12), uiPx(16), uiPx(12));
        column->addWidget(footer);
        _footer = footer;
    }
    _window->installEventFilter(this);
}

Modal::~Modal() {
    auto& modals = openModals();
    modals.erase(std::remove(modals.begin(), modals.end(), this), modals.end());
    qApp->removeEventFilter(this);
}

void Modal::setOpen(bool open) {
    if (open == _open) {
        return;
    }
    _open = open;
    auto& modals = openModals();
    if (open) {
        modals.push_back(this);
        qApp->installEventFilter(this);
        fitToWindow();
        show();
        stackOverlays(_window, this);
    } else {
        modals.erase(std::remove(modals.begin(), modals.end(), this), modals.end());
        qApp->removeEventFilter(this);
        // Hidden with the focus, a field of the dialog would hand it to the next
        // widget of the window (a text field, say); the window's shortcuts act instead.
        if (QWidget* focused = QApplication::focusWidget(); focused && isAncestorOf(focused)) {
            focused->clearFocus();
        }
        hide();
    }
}

void dropModalLater(QPointer<Modal>& modal) {
    if (Modal* closing = modal.data()) {
        modal.clear();
        closing->setOpen(false);
        closing->deleteLater();
    }
}

void Modal::setTitle(const QString& title) {
    _options.title = title;
    _box->setAccessibleName(title);
    if (_title) {
        setPlainText(_title, title);
    }
}

void Modal::fitToWindow() {
    // Measured with the theme's border and fonts, which arrive with the polish.
    ensurePolished();
    setGeometry(_window->rect());
    const int widest = _options.widthPx > 0 ? _options.widthPx : maxWidthPx(_options.size);
    const int room = _options.widthShare > 0 ? int(_window->width() * _options.widthShare)
                                             : _window->width() - uiPx(32);
    const int width = std::min(uiPx(widest), room);
    _box->setFixedWidth(std::max(0, width));
    const int maxHeight = _options.heightShare > 0 ? int(_window->height() * _options.heightShare)
                                                   : _window->height() * 9 / 10;
    _box->setMaximumHeight(maxHeight);
    const int height = _options.heightPx > 0
                           ? std::min(uiPx(_options.heightPx), _window->height() * 8 / 10)
                           : std::min(naturalHeight(_box->width()), maxHeight);
    _box->setGeometry((this->width() - _box->width()) / 2, (this->height() - height) / 2,
                      _box->width(), height);
}

// The scroll area's own hint knows nothing of wrapping: a text that wraps asks
// for its height at the box's width, and the body scrolls only beyond the limit.
// The box's own border (the theme's) lies inside its width as well.
int Modal::naturalHeight(int boxWidth) const {
    const QMargins margins = _box->layout()->contentsMargins();
    const int border = 2 * _box->frameWidth();
    const int inner = boxWidth - border - margins.left() - margins.right();
    int height = border + margins.top() + margins.bottom();
    if (_titleBar) {
        height += _titleBar->sizeHint().height();
    }
    if (_footer) {
        height += _footer->heightForWidth(inner);
    }
    const int body =
        _body->hasHeightForWidth() ? _body->heightForWidth(inner) : _body->sizeHint().height();
    return height + body;
}

void Modal::requestClose() {
    if (onClose) {
        onClose();
    }
}

void Modal::mousePressEvent(QMouseEvent* event) {
    if (!_options.disableOverlayClose && !_box->geometry().contains(event->pos())) {
        requestClose();
    }
    event->accept();
}

bool Modal::eventFilter(QObject* watched, QEvent* event) {
    if (watched == _window && event->type() == QEvent::Resize && _open) {
        fitToWindow();
    }
    if (_open && !_options.disableEscClose && !openModals().empty() &&
        openModals().back() == this && !isForOpenList(watched) &&
        (event->type() == QEvent::KeyPress || event->type() == QEvent::ShortcutOverride) &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
        if (event->type() == QEvent::KeyPress) {
            requestClose();
        }
        event->accept();
        return true;
    }
    return false;
}

}  // namespace tevro
