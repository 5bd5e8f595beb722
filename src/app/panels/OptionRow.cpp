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
    if (!label.isEmpty()) {
        auto* title = new QLabel(this);
        title->setProperty("optionLabel", true);
        setPlainText(title, label);
        column->addWidget(title);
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
    box->setFixedWidth(uiPx(controlWidthPx));
    auto* boxLayout = new QHBoxLayout(box);
    boxLayout->setContentsMargins(0, 0, 0, 0);
    if (control) {
        control->setParent(box);
        boxLayout->addWidget(control);
    }
    switch (align) {
        case Align::Indent:
            area->addSpacing(uiPx(64));
            area->addWidget(box);
            area->addStretch();
            break;
        case Align::Center:
            area->addStretch();
            area->addWidget(box);
            area->addStretch();
            break;
        case Align::Right:
            area->addStretch();
            area->addWidget(box);
            break;
    }
    column->addLayout(area);
}

}  // namespace tevro
