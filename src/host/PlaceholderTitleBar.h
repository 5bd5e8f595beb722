// A plain title bar until the shell brings its own: the title, a drag area
// and the minimize, maximize and close buttons.
#pragma once

#include <QWidget>

class QLabel;
class QToolButton;

namespace tevro {

class MainWindow;

class PlaceholderTitleBar : public QWidget {
    Q_OBJECT
  public:
    explicit PlaceholderTitleBar(MainWindow& window);

    void refresh();

  protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

  private:
    MainWindow& _window;
    QLabel* _title = nullptr;
    QToolButton* _maximize = nullptr;
};

}  // namespace tevro
