// The row building blocks of the property panel.
#include "app/panels/propertyRows.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QVBoxLayout>

#include <cmath>

#include "app/panels/ColorField.h"
#include "app/panels/ElidedLabel.h"
#include "app/panels/HeightGrip.h"
#include "app/panels/NumberInput.h"
#include "app/panels/PropertyEditor.h"
#include "app/panels/dimWhenDisabled.h"
#include "app/panels/plainText.h"
#include "app/panels/uiTheme.h"

namespace tevro {
namespace {

// Ends the editor's typing step when the field lets go of the focus.
class TypingFocusWatch : public QObject {
  public:
    // The watch is a child of the field, so Qt deletes it together with the field and callers need
    // not keep the pointer. The editor is held by reference and must outlive the field.
    TypingFocusWatch(PropertyEditor& editor, QWidget* field) : QObject(field), _editor(editor) {
        field->installEventFilter(this);
    }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // A focus loss of whatever reason ends the step, so later typing in this field starts a
        // new one.
        if (event->type() == QEvent::FocusOut) {
            _editor.endTyping();
        }
        // The event is only observed: passing it on lets the field still do its own focus
        // handling.
        return QObject::eventFilter(watched, event);
    }

  private:
    PropertyEditor& _editor;
};

// QString::arg fills the lowest numbered marker left, in every place it stands. The order of the
// calls must therefore follow %1 to %8, and the first call fills the type name of both rules at
// once.
QString propertyFieldStyle(const char* type) {
    return QStringLiteral("%1 { min-height: %2px; padding: 0 %3px; border: 1px solid %4; "
                          "border-radius: %5px; background: %6; color: %7; }"
                          "%1:focus { border: 1px solid %8; }")
        .arg(QLatin1String(type))
        .arg(uiPx(22))
        .arg(uiPx(8))
        .arg(uiColor("border-input").name())
        .arg(uiPx(3))
        .arg(uiColor("bg-input").name())
        .arg(uiColor("fg-primary").name())
        .arg(uiColor("accent").name());
}

}  // namespace

// The style is tied to the object name because a bare QFrame rule would also reach the children;
// QLabel is a QFrame too, so each label in the block would get a border of its own.
QFrame* propertyHeaderBlock() {
    auto* block = new QFrame;
    block->setObjectName("propertyHeader");
    block->setStyleSheet(QStringLiteral("QFrame#propertyHeader { border: 1px solid %1; "
                                        "border-radius: %2px; }")
                             .arg(uiColor("border-subtle").name())
                             .arg(uiPx(6)));
    auto* rows = new QVBoxLayout(block);
    rows->setContentsMargins(uiPx(8), uiPx(8), uiPx(8), uiPx(8));
    rows->setSpacing(uiPx(4));
    return block;
}

// The row comes back without a parent, so the caller has to put it into a layout or own it. A
// given `value` becomes a child of the row; a null one leaves just the label.
QWidget* propertyRow(const QString& label, QWidget* value) {
    auto* row = new QWidget;
    auto* grid = new QGridLayout(row);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(uiPx(8));
    grid->setColumnStretch(0, 2);
    grid->setColumnStretch(1, 3);
    // A label too long for its column is cut at its end, never at its start.
    auto* text = new ElidedLabel(label);
    text->setFont(uiFont(12));
    text->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    text->setStyleSheet(QStringLiteral("color: %1;").arg(uiColor("fg-muted").name()));
    text->setTextInteractionFlags(Qt::NoTextInteraction);
    grid->addWidget(text, 0, 0);
    if (value) {
        // With the horizontal size hint ignored, the 2 : 3 stretch alone decides the width.
        // Otherwise a long text or a wide select would push the value column out of line with the
        // other rows.
        value->setSizePolicy(QSizePolicy::Ignored, value->sizePolicy().verticalPolicy());
        grid->addWidget(value, 0, 1);
        // A name the control brought along is kept. checkboxRow passes an empty label, which
        // leaves its box to be announced by its own text.
        if (value->accessibleName().isEmpty()) {
            value->setAccessibleName(label);
        }
    }
    return row;
}

QWidget* checkboxRow(const QString& label, std::optional<bool> checked,
                     std::function<void(bool)> onChange, QCheckBox** box) {
    // An empty `checked` stands for a mixed selection, which is the one case that needs three
    // states.
    auto* check = new QCheckBox;
    check->setText(literalButtonText(label));
    check->setFont(uiFont(13));
    check->setToolTip(plainToolTip(label));
    check->setTristate(!checked.has_value());
    check->setCheckState(!checked ? Qt::PartiallyChecked
                                  : (*checked ? Qt::Checked : Qt::Unchecked));
    // A click on a mixed box gives a plain state, never the mixed one again.
    QObject::connect(check, &QCheckBox::clicked, check, [check, onChange](bool on) {
        // Qt steps a tristate box from partly checked to checked, so the first click on a mixed
        // box reports true. Dropping the third state here makes the following clicks toggle
        // between on and off.
        check->setTristate(false);
        if (onChange) {
            onChange(on);
        }
    });
    // The box handed out still belongs to the row; the pointer is valid as long as the row lives.
    if (box) {
        *box = check;
    }
    return propertyRow(QString(), check);
}

QComboBox* selectField(const std::vector<SelectOption>& options, const QString& current,
                       std::function<void(const QString&)> onChange) {
    auto* select = new QComboBox;
    select->setFont(uiFont(12));
    for (const SelectOption& option : options) {
        // The value travels as item data, so the shown text can change with the language without
        // changing what is reported.
        select->addItem(option.text, option.value);
    }
    // A value without an option of its own (a freeform part's shape) shows none.
    select->setCurrentIndex(select->findData(current));
    // `activated` fires for choices of the user only, so setting the index above reports nothing.
    // It also fires when the current option is picked again.
    QObject::connect(select, &QComboBox::activated, select, [select, onChange](int index) {
        if (onChange) {
            onChange(select->itemData(index).toString());
        }
    });
    return select;
}

QLineEdit* typedLineField(PropertyEditor& editor, const QString& text, int maxLength,
                          std::function<void(const QString&)> onText) {
    auto* field = new QLineEdit;
    field->setFont(uiFont(12));
    field->setStyleSheet(propertyFieldStyle("QLineEdit"));
    // Zero or less leaves Qt's own length limit in place.
    if (maxLength > 0) {
        field->setMaxLength(maxLength);
    }
    field->setText(text);
    new TypingFocusWatch(editor, field);
    // `textEdited` stays silent for setText, so filling the field is not taken for an edit.
    // `onText` is called unchecked and must not be empty.
    QObject::connect(field, &QLineEdit::textEdited, field,
                     [&editor, onText](const QString& typed) {
                         // The step has to be open before the edit is applied, or the first
                         // keystroke would fall outside it.
                         editor.beginTyping();
                         onText(typed);
                     });
    // Enter commits what was typed as its own step; the field keeps the focus.
    QObject::connect(field, &QLineEdit::returnPressed, field, [&editor] { editor.endTyping(); });
    return field;
}

QPlainTextEdit* typedTextArea(PropertyEditor& editor, const QString& text,
                              std::function<void(const QString&)> onText, int* keptHeight) {
    auto* area = new QPlainTextEdit;
    area->setFont(uiFont(12));
    area->setStyleSheet(propertyFieldStyle("QPlainTextEdit"));
    area->setPlainText(text);
    // Tab moves on to the next control instead of inserting a tab character, and the focus loss
    // then ends the typing step.
    area->setTabChangesFocus(true);
    // Three text lines plus 12 px, but never under 64 px. Taking uiPx(n) as n, a line spacing of
    // 15 gives 57, so 64 wins; a spacing of 20 gives 72.
    const int rows = area->fontMetrics().lineSpacing() * 3 + uiPx(12);
    const int minHeight = std::max(uiPx(64), rows);
    // A kept height below the minimum is raised to it, and a missing one counts as 0.
    area->setFixedHeight(std::max(minHeight, keptHeight ? *keptHeight : 0));
    auto* grip = new HeightGrip(area, minHeight);
    if (keptHeight) {
        // The grip writes through this pointer on later drags, so the stored height must outlive
        // the area.
        grip->onResized = [keptHeight](int height) { *keptHeight = height; };
    }
    new TypingFocusWatch(editor, area);
    // Connected after the record's text is in: every later change is typed.
    QObject::connect(area, &QPlainTextEdit::textChanged, area, [&editor, area, onText] {
        // Unlike `textEdited`, this signal also fires when code replaces the text, so a later
        // setPlainText on the area would count as typing.
        editor.beginTyping();
        onText(area->toPlainText());
    });
    return area;
}

QLabel* hintLabel(const QString& text) {
    auto* label = new QLabel;
    label->setFont(uiFont(11));
    label->setWordWrap(true);
    label->setStyleSheet(QStringLiteral("color: %1;").arg(uiColor("fg-muted").name()));
    setPlainText(label, text);
    return label;
}

// The attribute covers the row's children as well, while the widgets themselves stay enabled.
void dimRow(QWidget* row) {
    setWidgetOpacity(row, 0.5);
    row->setAttribute(Qt::WA_TransparentForMouseEvents);
}

QWidget* colorRow(const QString& label, const std::string& hex,
                  std::function<void(const std::string&)> onChange,
                  std::optional<double> opacity, std::function<void(double)> onOpacityChange,
                  const QString& opacityLabel) {
    auto* field = new ColorField;
    field->setAccessibleName(label);
    // The value goes in before the callback is attached, so filling the field cannot report a
    // change.
    field->setValue(hex);
    field->onChange = std::move(onChange);
    // Both are needed: an opacity without a callback would have nowhere to report to.
    if (opacity && onOpacityChange) {
        field->setOpacity(opacity);
        field->onOpacityChange = std::move(onOpacityChange);
        field->setOpacityLabel(opacityLabel);
    }
    return propertyRow(label, field);
}

// The rounding is for display: a stored 13.6 shows as 14, and the record keeps 13.6 until the user
// changes the field. The callback is attached after the value is set, so showing the field edits
// nothing.
NumberInput* fontSizeField(PropertyEditor& editor, double fontSize) {
    auto* field = new NumberInput;
    field->setUnit("px");
    field->setRange(1, NO_UPPER_BOUND);
    field->setInteger(true);
    field->setStep(1);
    field->setValue(std::round(fontSize));
    field->onChange = [&editor](double v) {
        // The edit names the four record types that take a font size here. "fontSize" is also the
        // name that refreshEditedMesh looks for when it rebuilds their meshes, so the two must
        // stay spelled alike.
        editor.applyEdit(
            typedEdit<CommentRecord, DimensionRecord, ProtractorRecord, TextBoardRecord>(
                "fontSize", [v](auto& f) { f.fontSize = v; }));
    };
    return field;
}

}  // namespace tevro
