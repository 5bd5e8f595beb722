// The colour field and how it opens its chooser.
#include "app/panels/ColorField.h"

#include <QColorDialog>
#include <QEvent>

#include "app/panels/ColorPopover.h"
#include "app/panels/accessibleRoles.h"
#include "app/panels/dimWhenDisabled.h"
#include "app/panels/uiTheme.h"

namespace tevro {

ColorField::ColorField(QWidget* parent) : QPushButton(parent) {
    setFixedHeight(uiPx(24));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setCursor(Qt::PointingHandCursor);
    connect(this, &QPushButton::clicked, this, &ColorField::toggle);
    setAccessiblePopupOwner(this);
    refreshLook();
    dimWhenDisabled(this, 0.6);
}

// The popover's onClose captures this field, so it is cleared first: hiding or deleting the
// popover must not call back into a field that is being destroyed.
ColorField::~ColorField() {
    if (_popover) {
        _popover->onClose = nullptr;
        _popover->deleteLater();
    }
}

ColorPopover* ColorField::popover() const { return _popover.data(); }

// Passes the colour on to a popover that still exists, so field and popover agree when the owner
// sets the value from outside.
void ColorField::setValue(const std::string& hex) {
    _value = hex;
    refreshLook();
    if (_popover) {
        _popover->setValue(hex);
    }
}

// Taken up at the next opening: openPopover copies the swatches and the column count into the
// options, and a popover already built keeps its grid.
void ColorField::setSwatches(std::vector<ColorSwatch> swatches, int columns) {
    _swatches = std::move(swatches);
    _columns = columns;
}

void ColorField::refreshLook() {
    QFont mono(QStringLiteral("monospace"));
    mono.setStyleHint(QFont::Monospace);
    mono.setPixelSize(uiPx(12));
    setFont(mono);
    setText(QString::fromStdString(_value));
    // Only a seven-character text that normalizeHex accepts becomes the fill. With "#3366cc" the
    // button takes that colour; with "#abc", four characters long, it stays transparent but still
    // shows the text.
    const bool exact = _value.size() == 7 && normalizeHex(_value).has_value();
    setStyleSheet(QStringLiteral("QPushButton { background: %1; color: %2; border: 1px solid %3; "
                                 "border-radius: %4px; padding: 0 %5px; text-align: left; }"
                                 "QPushButton:hover { border: 1px solid %6; }")
                      .arg(exact ? QString::fromStdString(_value) : QStringLiteral("transparent"),
                           QString::fromStdString(contrastTextColor(_value)),
                           uiColor("border-input").name())
                      .arg(uiPx(4))
                      .arg(uiPx(8))
                      .arg(uiColor("accent").name()));
}

void ColorField::toggle() {
    // A disabled button sends no clicks, but toggle is public and can be called directly.
    if (!isEnabled()) {
        return;
    }
    if (_palette == ColorPalette::Free) {
        openSystemChooser();
        return;
    }
    if (_popover && _popover->isVisible()) {
        _popover->hide();
        return;
    }
    openPopover();
}

void ColorField::openPopover() {
    ColorPopoverOptions options;
    options.value = _value;
    options.ariaLabel = accessibleName();
    options.swatches = _swatches;
    options.swatchColumns = _columns;
    if (onOpacityChange) {
        options.opacity = _opacity;
    }
    options.opacityLabel = _opacityLabel;
    // Escape and a swatch pick use hide(), which does not trigger WA_DeleteOnClose, so a hidden
    // popover can still be here and is dropped before the new one is built.
    if (_popover) {
        _popover->deleteLater();
    }
    _popover = new ColorPopover(options, this);
    _popover->setAttribute(Qt::WA_DeleteOnClose);
    // A swatch pick is only reported: _value and the look stay as they are until setValue is
    // called. The live handler below updates both before it reports.
    _popover->onPick = [this](const std::string& hex) {
        if (onChange) {
            onChange(hex);
        }
    };
    _popover->onChangeLive = [this](const std::string& hex) {
        _value = hex;
        refreshLook();
        if (onChange) {
            onChange(hex);
        }
    };
    _popover->onOpacityChange = [this](double opacity) {
        _opacity = opacity;
        if (onOpacityChange) {
            onOpacityChange(opacity);
        }
    };
    setAccessibleExpanded(this, true);
    // Runs from the popover's hideEvent, so the expanded state is reset whichever way the popover
    // goes away.
    _popover->onClose = [this] { setAccessibleExpanded(this, false); };
    QWidget* w = window();
    _popover->openAt(QRect(mapTo(w, QPoint(0, 0)), size()));
}

void ColorField::openSystemChooser() {
    auto* dialog = new QColorDialog(QColor(QString::fromStdString(_value)), this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // Reports each colour as it changes in the dialog, not just the accepted one, and leaves
    // _value alone. name() gives "#rrggbb" without alpha.
    connect(dialog, &QColorDialog::currentColorChanged, this, [this](const QColor& c) {
        if (onChange) {
            onChange(c.name().toStdString());
        }
    });
    dialog->open();
}

void ColorField::changeEvent(QEvent* event) {
    QPushButton::changeEvent(event);
    if (event->type() == QEvent::EnabledChange) {
        dimWhenDisabled(this, 0.6);
        setCursor(isEnabled() ? Qt::PointingHandCursor : Qt::ForbiddenCursor);
    }
}

}  // namespace tevro
