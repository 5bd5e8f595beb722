// The small dialog that asks for the one value a printer part starts with: a
// panel's thickness, a hole's or a frustum's top diameter, or a text. Shapes
// without such a value show nothing.
#pragma once

#include <QObject>
#include <QPointer>

#include <functional>
#include <optional>
#include <string>

#include "app/panels/Modal.h"
#include "app/catalog/standardPanelModel.h"

class QLabel;
class QLineEdit;
class QWidget;

namespace tevro {

class Button;
class NumberInput;

struct ExtrudeInitValue {
    std::optional<double> number;  // metres, for the number kind
    std::optional<std::string> text;
};

class ExtrudeInitDialog : public QObject {
    Q_OBJECT
  public:
    explicit ExtrudeInitDialog(QWidget* window);
    ~ExtrudeInitDialog() override;

    std::function<void(const ExtrudeInitValue&)> onLiveChange, onConfirm, onAddToDrawing;
    std::function<void()> onCancel;

    // Opening (or a new shape while open) resets the field to the initial value
    // and reports it once through onLiveChange.
    void open(const std::string& shape, double initialNumber, const std::string& initialText);
    void close();
    bool isOpen() const;
    // The field's number, or its text with "Text" for an empty one.
    ExtrudeInitValue value() const;

    Modal* modal() const { return _modal; }
    QLabel* message() const { return _message; }
    NumberInput* numberField() const { return _number; }
    QLineEdit* textField() const { return _text; }
    Button* okButton() const { return _ok; }
    Button* cancelButton() const { return _cancel; }
    Button* addButton() const { return _add; }

  private:
    void report(const std::function<void(const ExtrudeInitValue&)>& callback) const;

    QPointer<Modal> _modal;
    std::optional<ExtrudeInputKind> _kind;
    std::string _shape;
    QLabel* _message = nullptr;
    NumberInput* _number = nullptr;
    QLineEdit* _text = nullptr;
    Button* _ok = nullptr;
    Button* _cancel = nullptr;
    Button* _add = nullptr;
};

}  // namespace tevro
