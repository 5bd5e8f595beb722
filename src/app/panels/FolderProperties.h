// The property panel's view of a selected folder: its name, colour and counts.
#pragma once

#include <QFrame>

class QLineEdit;

namespace tevro {

struct DesignStores;
class ColorField;

class FolderProperties : public QFrame {
    Q_OBJECT
  public:
    FolderProperties(DesignStores& design, int layerId, QWidget* parent = nullptr);

    QLineEdit* nameField() const { return _name; }
    ColorField* colorField() const { return _color; }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void commitName();

    DesignStores& _design;
    int _layerId;
    QLineEdit* _name = nullptr;
    ColorField* _color = nullptr;
};

}  // namespace tevro
