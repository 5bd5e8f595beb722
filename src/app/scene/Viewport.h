// The widget that holds the 3D view: it mounts the scene controller it is
// given into itself when first shown and unmounts it when it goes (when the
// controller is still there), and hands the first file dropped on it to
// `onFileDropped`.
#pragma once

#include <QString>
#include <QWidget>

#include <functional>

#include "app/scene/SceneViewSource.h"

namespace tevro::scene {

class Viewport : public QWidget {
    Q_OBJECT  // found by type in the window (findChild)
  public:
    explicit Viewport(SceneViewSource view, QWidget* parent = nullptr);
    ~Viewport() override;

    // Null once the controller went.
    SceneController* controller() const { return viewOf(_view); }
    // The first local file of a drop (further files are ignored).
    std::function<void(const QString& path)> onFileDropped;

  protected:
    void showEvent(QShowEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

  private:
    SceneViewSource _view;
    bool _mounted = false;
};

}  // namespace tevro::scene
