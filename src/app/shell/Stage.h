// The area behind the 3D view: the view fills it, the layers over it (the
// vignette fills it too; panels and buttons keep their own places).
#pragma once

#include <QWidget>

namespace tevro {

class Stage : public QWidget {
    Q_OBJECT
  public:
    explicit Stage(QWidget* parent = nullptr);

    // Children that fill the stage, in stacking order (the view first).
    void addFilling(QWidget* child);

  protected:
    void resizeEvent(QResizeEvent* event) override;

  private:
    std::vector<QWidget*> _filling;
};

}  // namespace tevro
