// A labelled setting: the label, an optional description, then the control in
// a box of its own width (the full width for 0), indented, centred or pushed
// to the right.
#pragma once

#include <QWidget>

class QLabel;

namespace tevro {

class OptionRow : public QWidget {
    Q_OBJECT
  public:
    enum class Align { Indent, Center, Right };

    OptionRow(const QString& label, const QString& description, QWidget* control,
              Align align = Align::Indent, int controlWidthPx = 256, QWidget* parent = nullptr);

    // A label that follows a value ("Volume (50%)"); only for rows made with a label.
    void setLabel(const QString& label);

  private:
    QLabel* _title = nullptr;
};

}  // namespace tevro
