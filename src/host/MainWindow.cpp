// The main window.
#include "host/MainWindow.h"

#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QVBoxLayout>
#include <QWindow>

#include <utility>

#include "host/PlaceholderTitleBar.h"

namespace tevro {
namespace {

// Without the native frame the outermost pixels resize the window.
constexpr int RESIZE_BORDER = 4;

// Only file URLs count, and each becomes a plain path; web links are skipped. Null data or data
// without URLs gives an empty list, which both drag handlers take as nothing for them.
QStringList localFiles(const QMimeData* data) {
    QStringList files;
    if (!data || !data->hasUrls())
        return files;
    for (const QUrl& url : data->urls()) {
        if (url.isLocalFile())
            files << url.toLocalFile();
    }
    return files;
}

}  // namespace

// Starts with the placeholder bar above an empty content widget, so setTitleBar() and setContent()
// always replace something at first. setDecorated() has to come last: it uses _layout and
// _placeholder.
MainWindow::MainWindow(const MainWindowConfig& config, QWidget* parent)
    : QWidget(parent, Qt::Window), _label(config.label), _decorated(config.decorations) {
    setObjectName(QString::fromStdString(config.label));
    setWindowTitle(QString::fromStdString(config.title));
    setMinimumSize(config.minWidth, config.minHeight);
    resize(config.width, config.height);
    setAcceptDrops(true);
    // Without tracking, move events come only while a button is held, and the resize cursors would
    // not appear on hover.
    setMouseTracking(true);
    _layout = new QVBoxLayout(this);
    _layout->setSpacing(0);
    _placeholder = new PlaceholderTitleBar(*this);
    _titleBar = _placeholder;
    _layout->addWidget(_titleBar);
    _content = new QWidget(this);
    _layout->addWidget(_content, 1);
    setDecorated(config.decorations);
}

MainWindow::~MainWindow() = default;

void MainWindow::setContent(QWidget* content) {
    // Setting the same widget again must do nothing, or it would be scheduled for deletion below
    // and then kept as the content.
    if (content == _content)
        return;
    if (_content) {
        _layout->removeWidget(_content);
        // Deferred, so a call made from one of the old widget's own handlers can still return into
        // it.
        _content->deleteLater();
    }
    _content = content;
    if (_content)
        _layout->addWidget(_content, 1);
}

void MainWindow::setTitleBar(QWidget* titleBar) {
    if (_titleBar) {
        _layout->removeWidget(_titleBar);
        // Forgetting the placeholder here keeps setDecorated() and changeEvent() off a widget
        // about to be deleted. They leave a replacement bar alone.
        if (_titleBar == _placeholder)
            _placeholder = nullptr;
        _titleBar->deleteLater();
    }
    _titleBar = titleBar;
    if (_titleBar)
        _layout->insertWidget(0, _titleBar);
}

void MainWindow::setDecorated(bool decorated) {
    // Has to hold the new value before updateMargins() reads it.
    _decorated = decorated;
    const bool wasVisible = isVisible();
    setWindowFlag(Qt::FramelessWindowHint, !decorated);
    // Changing the flags hides a shown window; bring it back as it was.
    if (wasVisible)
        show();
    // With the native frame the native title bar is there: no second one.
    if (_placeholder)
        _placeholder->setVisible(!decorated);
    updateMargins();
}

void MainWindow::updateMargins() {
    // The margin keeps child widgets off the outer strip, so mouse events there reach the window
    // itself. The condition must match the one in edgesAt(): 4 pixels for a normal frameless
    // window, 0 when decorated, maximized or full screen.
    const int border = (!_decorated && !isMaximized() && !isFullScreen()) ? RESIZE_BORDER : 0;
    _layout->setContentsMargins(border, border, border, border);
}

void MainWindow::destroyWindow() {
    // Nothing sets this back, so later closes skip the guard too.
    _destroying = true;
    // A guard that lets the window go at once answers inside closeEvent, where
    // a nested close() is a no-op: the event under way is accepted instead.
    if (!_askingGuard) {
        close();
    }
}

void MainWindow::toggleMaximized() {
    if (isMaximized())
        showNormal();
    else
        showMaximized();
}

void MainWindow::setWindowStateOnceShown(Qt::WindowStates states) {
    if (isVisible()) {
        setWindowState(states);
        return;
    }
    // A later call before the window is shown replaces the state kept here.
    _stateOnceShown = states;
}

void MainWindow::showEvent(QShowEvent* event) {
    // Expose goes to the native QWindow and not to this widget, hence the filter, installed only
    // while a state is waiting.
    if (_stateOnceShown && windowHandle()) {
        windowHandle()->installEventFilter(this);
    }
    QWidget::showEvent(event);
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
    QWindow* handle = windowHandle();
    if (watched == handle && event->type() == QEvent::Expose && _stateOnceShown) {
        handle->removeEventFilter(this);
        // The exchange empties _stateOnceShown before the state is applied, so events raised by
        // setWindowState() cannot apply it twice.
        setWindowState(*std::exchange(_stateOnceShown, std::nullopt));
    }
    return QWidget::eventFilter(watched, event);
}

void MainWindow::startDragging() {
    if (QWindow* handle = windowHandle())
        handle->startSystemMove();
}

void MainWindow::closeEvent(QCloseEvent* event) {
    if (onCloseRequested && !_destroying) {
        _askingGuard = true;
        onCloseRequested();
        _askingGuard = false;
        // The guard may have called destroyWindow() while it ran. If it did, this same event goes
        // on to be accepted; if not, the window stays open until destroyWindow() is called.
        if (!_destroying) {
            event->ignore();
            return;
        }
    }
    Q_EMIT closing();
    event->accept();
}

void MainWindow::changeEvent(QEvent* event) {
    if (event->type() == QEvent::WindowStateChange) {
        // State changes made by the window manager arrive here as well, so margins and the
        // maximize button follow them too.
        updateMargins();
        if (_placeholder)
            _placeholder->refresh();
    }
    QWidget::changeEvent(event);
}

void MainWindow::dragEnterEvent(QDragEnterEvent* event) {
    if (!localFiles(event->mimeData()).isEmpty())
        event->acceptProposedAction();
}

void MainWindow::dropEvent(QDropEvent* event) {
    // In a mixed drop only the local files are passed on.
    const QStringList files = localFiles(event->mimeData());
    if (files.isEmpty())
        return;
    event->acceptProposedAction();
    if (onFilesDropped)
        onFilesDropped(files);
}

Qt::Edges MainWindow::edgesAt(const QPoint& pos) const {
    if (_decorated || isMaximized() || isFullScreen())
        return {};
    Qt::Edges edges;
    // At a width of 800, x from 0 to 3 is the left edge and 796 to 799 the right. A corner sets
    // two edges, so (1, 1) gives left and top.
    if (pos.x() < RESIZE_BORDER)
        edges |= Qt::LeftEdge;
    if (pos.x() >= width() - RESIZE_BORDER)
        edges |= Qt::RightEdge;
    if (pos.y() < RESIZE_BORDER)
        edges |= Qt::TopEdge;
    if (pos.y() >= height() - RESIZE_BORDER)
        edges |= Qt::BottomEdge;
    return edges;
}

void MainWindow::mousePressEvent(QMouseEvent* event) {
    const Qt::Edges edges = edgesAt(event->position().toPoint());
    if (event->button() == Qt::LeftButton && edges && windowHandle()) {
        windowHandle()->startSystemResize(edges);
        return;
    }
    QWidget::mousePressEvent(event);
}

void MainWindow::mouseMoveEvent(QMouseEvent* event) {
    const Qt::Edges edges = edgesAt(event->position().toPoint());
    const bool horizontal = edges & (Qt::LeftEdge | Qt::RightEdge);
    const bool vertical = edges & (Qt::TopEdge | Qt::BottomEdge);
    if (horizontal && vertical) {
        // Top left and bottom right share one diagonal cursor, the other two corners the opposite
        // one.
        const bool main = ((edges & Qt::LeftEdge) && (edges & Qt::TopEdge)) ||
                          ((edges & Qt::RightEdge) && (edges & Qt::BottomEdge));
        setCursor(main ? Qt::SizeFDiagCursor : Qt::SizeBDiagCursor);
    } else if (horizontal) {
        setCursor(Qt::SizeHorCursor);
    } else if (vertical) {
        setCursor(Qt::SizeVerCursor);
    } else {
        unsetCursor();
    }
    QWidget::mouseMoveEvent(event);
}

}  // namespace tevro
