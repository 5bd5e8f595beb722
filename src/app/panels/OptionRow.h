// A labelled setting: the label, an optional description, then the control in
// a box of its own width, indented, centred or pushed to the right.
#pragma once

#include <QWidget>

namespace tevro {

class OptionRow : public QWidget {
    Q_OBJECT
  public:
    enum class Align { Indent, Center, Right };

    OptionRow(const QString& label, const QString& description, QWidget* control,
              Align align = Align::Indent, int controlWidthPx = 256, QWidget* parent = nullptr);
};

}  // namespace tevro
