// The imported outline drawn filled (even-odd, so holes stay open) and
// stroked in the accent colour, fitted into its box with y up.
#pragma once

#include <QWidget>

#include <vector>

#include "core/geometry/outlineLoops.h"

namespace tevro {

class OutlinePreview : public QWidget {
    Q_OBJECT
  public:
    explicit OutlinePreview(QWidget* parent = nullptr);

    void setOutlines(std::vector<Outline> outlines);

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    std::vector<Outline> _outlines;
};

}  // namespace tevro
