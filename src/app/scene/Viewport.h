// The widget that holds the 3D view: it mounts the scene controller into
// itself when first shown and unmounts it when it goes, and hands the first
// file dropped on it to `onFileDropped`.
#pragma once

#include <QString>
#include <QWidget>

#include <functional>

namespace tevro::scene {

class SceneController;

class Viewport : public QWidget {
  public:
    explicit Viewport(QWidget* parent = nullptr);
    ~Viewport() override;

    SceneController& controller() const;
    // The first local file of a drop (further files are ignored).
    std::function<void(const QString& path)> onFileDropped;

  protected:
    void showEvent(QShowEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

  private:
    bool _mounted = false;
};

}  // namespace tevro::scene
