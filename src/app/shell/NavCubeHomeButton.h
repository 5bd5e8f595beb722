// The small house in the corner of the navigation cube: back to the home view.
#pragma once

#include <QAbstractButton>

#include <functional>

#include "app/panels/LanguageTexts.h"

namespace tevro {

class NavCubeHomeButton : public QAbstractButton {
    Q_OBJECT
  public:
    explicit NavCubeHomeButton(std::function<void()> goHome, QWidget* parent = nullptr);

    QSize sizeHint() const override;

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    LanguageTexts _texts;
};

}  // namespace tevro
