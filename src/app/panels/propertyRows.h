// The rows every section of the property panel is made of: a label beside a
// control (2 : 3), a check box row, a select, text fields and a muted hint.
#pragma once

#include <QString>

#include <functional>
#include <string>
#include <optional>
#include <utility>
#include <vector>

class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QWidget;

namespace tevro {

class NumberInput;
class PropertyEditor;

// A header block of the panel: a bordered box whose rows stand 4 px apart.
QFrame* propertyHeaderBlock();
// Label column and value column, 2 : 3, 8 px apart; the label right-aligned and muted.
QWidget* propertyRow(const QString& label, QWidget* value);
// An empty label column, then a check box with the label (its tooltip the
// whole label). A mixed state shows as partly checked; a click gives a plain state.
QWidget* checkboxRow(const QString& label, std::optional<bool> checked,
                     std::function<void(bool)> onChange, QCheckBox** box = nullptr);

// A colour field beside the label (its accessible name); the opacity slider
// shows only when both `opacity` and `onOpacityChange` are given.
QWidget* colorRow(const QString& label, const std::string& hex,
                  std::function<void(const std::string&)> onChange,
                  std::optional<double> opacity = std::nullopt,
                  std::function<void(double)> onOpacityChange = {},
                  const QString& opacityLabel = {});

struct SelectOption {
    QString value;
    QString text;
};
// A select showing `current`; a choice of another option reports its value.
QComboBox* selectField(const std::vector<SelectOption>& options, const QString& current,
                       std::function<void(const QString&)> onChange);

// A one-line text field whose keystrokes are applied as they come and make
// one undo step while it keeps the focus.
QLineEdit* typedLineField(PropertyEditor& editor, const QString& text, int maxLength,
                          std::function<void(const QString&)> onText);
// A text area of three rows, at least 64 px high, applied the same way; its
// corner grip makes it taller, and `keptHeight` (when given) keeps the height
// the user chose for the next area of the same field.
QPlainTextEdit* typedTextArea(PropertyEditor& editor, const QString& text,
                              std::function<void(const QString&)> onText,
                              int* keptHeight = nullptr);

// A "Font size" field: whole pixels from 1, applied as `fontSize`.
NumberInput* fontSizeField(PropertyEditor& editor, double fontSize);
// A muted 11 px note.
QLabel* hintLabel(const QString& text);
// Half opacity, and the pointer goes through.
void dimRow(QWidget* row);

}  // namespace tevro
