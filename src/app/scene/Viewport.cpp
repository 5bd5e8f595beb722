// The 3D view's host widget.
#include "app/scene/Viewport.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>

#include <utility>

#include "app/scene/SceneController.h"

namespace tevro::scene {

namespace {

QString firstLocalFile(const QMimeData* mime) {
    if (!mime || !mime->hasUrls()) {
        // An empty string stands for "no local file"; the three drag and drop handlers below rely
        // on it.
        return {};
    }
    // URLs that are not local are passed over, so a web link followed by a file still gives the
    // file.
    for (const QUrl& url : mime->urls()) {
        if (url.isLocalFile()) {
            return url.toLocalFile();
        }
    }
    return {};
}

}  // namespace

Viewport::Viewport(SceneViewSource view, QWidget* parent)
    : QWidget(parent), _view(std::move(view)) {
    setAcceptDrops(true);
    setFocusPolicy(Qt::StrongFocus);
}

Viewport::~Viewport() {
    SceneController* view = controller();
    // A controller that another container has since taken over is left mounted there.
    if (_mounted && view && view->container() == this) {
        view->unmount();
    }
}

void Viewport::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    SceneController* view = controller();
    // A first show without a controller leaves the flag false, so a later show tries again. Once
    // it is set, hiding and showing the widget does not mount twice.
    if (!_mounted && view) {
        _mounted = true;
        view->mount(this);
    }
}

void Viewport::dragEnterEvent(QDragEnterEvent* event) {
    if (!firstLocalFile(event->mimeData()).isEmpty()) {
        event->acceptProposedAction();
    }
}

void Viewport::dragMoveEvent(QDragMoveEvent* event) {
    if (!firstLocalFile(event->mimeData()).isEmpty()) {
        event->acceptProposedAction();
    }
}

void Viewport::dropEvent(QDropEvent* event) {
    const QString path = firstLocalFile(event->mimeData());
    if (path.isEmpty()) {
        return;
    }
    event->acceptProposedAction();
    if (onFileDropped) {
        onFileDropped(path);
    }
}

}  // namespace tevro::scene
