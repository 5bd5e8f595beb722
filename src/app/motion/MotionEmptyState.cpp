/*
 * Builds the prompt shown for adding a motion group and reports the chosen kind through onAdd. The
 * constructor lays out either the full form or the compact one; both share the same button row and
 * handlers. Label texts are registered with the language texts member, which supplies them in
 * place of fixed strings. The widget creates no group itself: the owner does that in response to
 * the kind string.
 */
#include "app/motion/MotionEmptyState.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "app/panels/Button.h"
#include "app/panels/MdiIcon.h"
#include "app/panels/uiText.h"
#include "app/panels/uiTheme.h"

namespace tevro {

const char* groupKindIcon(const std::string& kind) {
    // Any kind other than "move" gets the rotate icon, including an empty or unknown one.
    return kind == "move" ? "arrow-left-right" : "rotate-left";
}

namespace {

Button* emptyStateButton(const char* textKey, const std::string& kind, LanguageTexts& texts,
                         QWidget* parent) {
    auto* button = new Button({}, Button::Variant::Primary, Button::Size::Sm, parent);
    button->setIcon(mdiButtonIcon(groupKindIcon(kind), uiPx(16), {uiColor("accent-fg"), std::nullopt, std::nullopt}));
    // The button is created without a label and gets it from this callback. The key is captured as
    // a bare pointer, so it must stay valid as long as the callback does; the string literals
    // passed below do.
    texts.add([button, textKey] { button->setLabel(QStringLiteral("+ ") + uiText(textKey)); });
    return button;
}

}  // namespace

MotionEmptyState::MotionEmptyState(bool compact, QWidget* parent) : QWidget(parent) {
    setObjectName(compact ? "motionEmptyCompact" : "motionEmpty");
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(uiPx(12), uiPx(compact ? 6 : 24), uiPx(12), uiPx(compact ? 6 : 24));
    column->setSpacing(uiPx(6));
    if (!compact) {
        // One part of the spare height goes above the texts and two parts below the buttons, so 90
        // spare pixels split into 30 and 60 and the block sits above the middle.
        column->addStretch(1);
        auto* heading = _texts.text(new QLabel(this), "panel.simulation.emptyHeading");
        heading->setAlignment(Qt::AlignCenter);
        heading->setFont(uiFont(13, QFont::DemiBold));
        auto* sub = _texts.text(new QLabel(this), "panel.simulation.emptySubheading");
        sub->setAlignment(Qt::AlignCenter);
        sub->setObjectName("muted");
        column->addWidget(heading);
        column->addWidget(sub);
    }
    auto* row = new QHBoxLayout;
    row->setSpacing(uiPx(8));
    _rotate = emptyStateButton("panel.simulation.addRotateGroup", "rotate", _texts, this);
    _move = emptyStateButton("panel.simulation.addSlideGroup", "move", _texts, this);
    row->addStretch(1);
    row->addWidget(_rotate);
    row->addWidget(_move);
    row->addStretch(1);
    column->addLayout(row);
    if (!compact) {
        column->addStretch(2);
    }
    // The handler is looked up at the click, so the owner may set it after construction; until
    // then a click does nothing.
    connect(_rotate, &QPushButton::clicked, this, [this] {
        if (onAdd) {
            onAdd("rotate");
        }
    });
    connect(_move, &QPushButton::clicked, this, [this] {
        if (onAdd) {
            onAdd("move");
        }
    });
}

}  // namespace tevro
