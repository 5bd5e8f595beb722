// Plain labels over a control box.
#include "app/panels/OptionRow.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "app/panels/plainText.h"
#include "app/panels/uiTheme.h"

namespace tevro {

OptionRow::OptionRow(const QString& label, const QString& description, QWidget* control,
                     Align align, int controlWidthPx, QWidget* parent)
    : QWidget(parent) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, uiPx(4), 0, uiPx(4));
    column->setSpacing(0);
    // The description is nested under the label, so a row with an empty label shows neither, and
    // _title stays null, which makes setLabel do nothing.
    if (!label.isEmpty()) {
        _title = new QLabel(this);
        _title->setProperty("optionLabel", true);
        setPlainText(_title, label);
        column->addWidget(_title);
        column->addSpacing(uiPx(2));
        if (!description.isEmpty()) {
            auto* text = new QLabel(this);
            text->setProperty("optionDescription", true);
            text->setWordWrap(true);
            setPlainText(text, description);
            column->addWidget(text);
            column->addSpacing(uiPx(6));
        }
    }
    auto* area = new QHBoxLayout();
    area->setContentsMargins(0, 0, 0, 0);
    auto* box = new QWidget(this);
    if (controlWidthPx > 0) {
        box->setFixedWidth(uiPx(controlWidthPx));
    }
    auto* boxLayout = new QHBoxLayout(box);
    boxLayout->setContentsMargins(0, 0, 0, 0);
    // Reparenting makes the box own the control, so it is deleted with the row. A null control
    // leaves the box empty.
    if (control) {
        control->setParent(box);
        boxLayout->addWidget(control);
    }
    // At a width of 0 or less the box was not fixed above; it fills the row and align has no
    // effect.
    if (controlWidthPx <= 0) {
        area->addWidget(box, 1);
    } else if (align == Align::Indent) {
        area->addSpacing(uiPx(64));
        area->addWidget(box);
        area->addStretch();
    } else {
        // One stretch in front pushes the box to the right edge; Center adds an equal one behind
        // it, which splits the spare width in half.
        area->addStretch();
        area->addWidget(box);
        if (align == Align::Center) {
            area->addStretch();
        }
    }
    column->addLayout(area);
}

void OptionRow::setLabel(const QString& label) {
    if (_title) {
        setPlainText(_title, label);
    }
}

}  // namespace tevro
