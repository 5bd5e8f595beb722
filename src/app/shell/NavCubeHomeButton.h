// The small house in the corner of the navigation cube: back to the home view.
#pragma once

#include <QAbstractButton>

#include <functional>

namespace tevro {

class NavCubeHomeButton : public QAbstractButton {
    Q_OBJECT
  public:
    explicit NavCubeHomeButton(std::function<void()> goHome, QWidget* parent = nullptr);

    QSize sizeHint() const override;

  protected:
    void paintEvent(QPaintEvent* event) override;
};

}  // namespace tevro
