// The design view's vignette: an elliptical shade from the centre colour to
// the edge colour, over the whole 3D view, letting the pointer through.
#pragma once

#include <QWidget>

namespace tevro {

class Vignette : public QWidget {
    Q_OBJECT
  public:
    explicit Vignette(QWidget* parent = nullptr);

  protected:
    void paintEvent(QPaintEvent* event) override;
};

}  // namespace tevro
