// Variants and sizes are dynamic properties that the style sheet matches.
#include "app/panels/Button.h"

#include <QEvent>
#include <QStyle>

#include "app/panels/dimWhenDisabled.h"
#include "app/panels/plainText.h"

namespace tevro {
namespace {

// These strings are the property values that the style sheet selects on, so a change here needs
// the same change there.
const char* variantName(Button::Variant v) {
    switch (v) {
        case Button::Variant::Primary:
            return "primary";
        case Button::Variant::Ghost:
            return "ghost";
        case Button::Variant::Default:
            break;
    }
    return "default";
}

}  // namespace

Button::Button(const QString& label, Variant variant, Size size, QWidget* parent)
    : QPushButton(parent), _variant(variant), _size(size) {
    // Qt makes push buttons in a dialog auto-default, which would let Enter press them.
    setAutoDefault(false);
    setDefault(false);
    setCursor(Qt::PointingHandCursor);
    setProperty("tevroButton", variantName(variant));
    setProperty("buttonSize", size == Size::Sm ? "sm" : "md");
    setProperty("active", false);
    setLabel(label);
}

void Button::setLabel(const QString& label) {
    // Keeps the caller's text for label(), as the text given to Qt is a converted form.
    _label = label;
    setText(literalButtonText(label));
}

void Button::setVariant(Variant variant) {
    _variant = variant;
    setProperty("tevroButton", variantName(variant));
    repolish();
}

void Button::setButtonSize(Size size) {
    _size = size;
    setProperty("buttonSize", size == Size::Sm ? "sm" : "md");
    repolish();
}

void Button::setActive(bool active) {
    _active = active;
    setProperty("active", active);
    repolish();
}

// Qt does not match property selectors again when a dynamic property changes, so the setters call
// this after setProperty(). The new rules may alter the size as well as the look, hence both
// updates.
void Button::repolish() {
    style()->unpolish(this);
    style()->polish(this);
    updateGeometry();
    update();
}

void Button::changeEvent(QEvent* event) {
    // This event also comes when a parent is enabled or disabled, which a setter on the button
    // itself would miss.
    if (event->type() == QEvent::EnabledChange) {
        dimWhenDisabled(this, 0.4);
        setCursor(isEnabled() ? Qt::PointingHandCursor : Qt::ArrowCursor);
    }
    QPushButton::changeEvent(event);
}

}  // namespace tevro
