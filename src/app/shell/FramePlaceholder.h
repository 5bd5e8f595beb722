// Holds the place of a bar or panel of the frame until its own widget comes:
// the bar's height (or the panel's width) in the colours of its kind.
#pragma once

#include <QWidget>

namespace tevro {

class FramePlaceholder : public QWidget {
    Q_OBJECT
  public:
    enum class Axis { Height, Width, None };
    // `role` picks the colours: "barPlaceholder", "statusBar", "panelPlaceholder".
    FramePlaceholder(const QString& name, const char* role, Axis axis, int cssPx,
                     QWidget* parent = nullptr);

  protected:
    void changeEvent(QEvent* event) override;

  private:
    void applySize();

    Axis _axis;
    int _cssPx;
};

}  // namespace tevro
