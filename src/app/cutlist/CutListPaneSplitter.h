// The bar between the 3D pane and the cut list: dragging it sets the 3D pane's
// width, measured from the left edge of the row that holds both.
#pragma once

#include <QWidget>

namespace tevro {

class CutListSettingsStore;

class CutListPaneSplitter : public QWidget {
  public:
    static constexpr int WIDTH_PX = 4;

    // container: the row whose left edge is the 3D pane's left edge.
    CutListPaneSplitter(CutListSettingsStore& settings, QWidget* container,
                        QWidget* parent = nullptr);
    // Going away ends a drag.
    ~CutListPaneSplitter() override;

  protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

  private:
    void follow(const QPoint& globalPoint);

    CutListSettingsStore& _settings;
    QWidget* _container;
    bool _dragging = false;
    bool _hovered = false;
};

}  // namespace tevro
