// The colour popover.
#include "app/panels/ColorPopover.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QSlider>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

#include "app/panels/HsvPicker.h"
#include "app/panels/accessibleRoles.h"
#include "app/panels/plainText.h"
#include "app/panels/uiTheme.h"

namespace tevro {
namespace {

constexpr int EDGE_MARGIN_PX = 4;
constexpr int ANCHOR_GAP_PX = 2;

QString swatchStyle(const std::string& hex, bool marked) {
    return QStringLiteral("QToolButton { background: %1; border: %2; border-radius: %3px; }"
                          "QToolButton:hover { border: 1px solid %4; }")
        .arg(QString::fromStdString(hex))
        .arg(marked ? QStringLiteral("2px solid %1").arg(uiColor("accent").name())
                    : QStringLiteral("1px solid %1").arg(uiColor("border-subtle").name()))
        .arg(uiPx(4))
        .arg(uiColor("accent").name());
}

}  // namespace

// QRect's bottom() and right() are the last pixels inside, hence the + 1. For an anchor at y 400,
// 24 high, a popover 300 high and a window 600 high, top is 423 + 1 + 2 = 426. Its end at 726
// passes 596, and above is 400 - 300 - 2 = 98, so it opens at 98. With no room on either side it
// stays under the anchor.
QPoint placeColorPopover(const QRect& anchor, const QSize& size, const QSize& window) {
    int top = anchor.bottom() + 1 + ANCHOR_GAP_PX;
    int left = anchor.left();
    const int above = anchor.top() - size.height() - ANCHOR_GAP_PX;
    if (top + size.height() > window.height() - EDGE_MARGIN_PX && above >= EDGE_MARGIN_PX) {
        top = above;
    }
    // Lines the right edges up: an anchor at x 500, 80 wide, and a popover 240 wide in a window
    // 700 wide give 579 + 1 - 240 = 340. The max stops it from leaving the window on the left.
    if (left + size.width() > window.width() - EDGE_MARGIN_PX) {
        left = std::max(EDGE_MARGIN_PX, anchor.right() + 1 - size.width());
    }
    return {left, top};
}

// A value that is no hex colour is kept as given. The accessible name must be set before
// makeHexRow, which reads it, and the chip and hex field must exist before the closing
// refreshValue.
ColorPopover::ColorPopover(const ColorPopoverOptions& options, QWidget* owner)
    : QFrame(owner, Qt::Popup | Qt::FramelessWindowHint),
      _value(normalizeHex(options.value).value_or(options.value)),
      _owner(owner) {
    setObjectName("colorPopover");
    setAccessibleName(options.ariaLabel);
    setAccessibleRole(this, QAccessible::Dialog);
    setFixedWidth(uiPx(COLOR_POPOVER_WIDTH_PX));
    setStyleSheet(QStringLiteral("QFrame#colorPopover { background: %1; border: 1px solid %2; "
                                 "border-radius: %3px; }")
                      .arg(uiColor("bg-panel").name(), uiColor("border").name())
                      .arg(uiPx(3)));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(uiPx(8), uiPx(8), uiPx(8), uiPx(8));
    column->setSpacing(uiPx(8));
    column->addWidget(makeSwatchGrid(options));
    _picker = new HsvPicker(this);
    _picker->setHex(_value);
    // The picker is the source here, so its colour goes to the chip, the text and the swatch mark
    // but is not set on the picker again.
    _picker->onChange = [this](const std::string& hex) {
        _value = hex;
        refreshValue();
        if (onChangeLive) {
            onChangeLive(hex);
        }
    };
    column->addWidget(_picker);
    column->addWidget(makeHexRow());
    if (options.opacity) {
        column->addWidget(makeOpacityPart(options));
    }
    refreshValue();
}

QWidget* ColorPopover::makeSwatchGrid(const ColorPopoverOptions& options) {
    const std::vector<ColorSwatch> swatches =
        options.swatches.empty() ? presetSwatches() : options.swatches;
    // At least one column, as the count is a divisor below.
    const int columns = std::max(1, options.swatchColumns);
    auto* grid = new QWidget(this);
    auto* layout = new QGridLayout(grid);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(uiPx(4));
    const int inner = uiPx(COLOR_POPOVER_WIDTH_PX - 16);
    // The 16 is the two side margins of 8. What the gaps leave is shared out in whole pixels: if
    // uiPx leaves numbers unchanged, 8 columns give (224 - 4 * 7) / 8 = 24, the half pixel
    // dropped.
    const int side = (inner - uiPx(4) * (columns - 1)) / columns;
    for (std::size_t i = 0; i < swatches.size(); ++i) {
        const ColorSwatch& s = swatches[i];
        auto* button = new QToolButton(grid);
        button->setFixedSize(side, side);
        button->setAccessibleName(QString::fromStdString(s.label));
        button->setToolTip(plainToolTip(QString::fromStdString(
            s.label == s.hex ? s.hex : s.label + " " + s.hex)));
        // Copied, because s refers into a vector that ends with this function. The click reports
        // the swatch's text as given and then hides, so onPick runs before onClose.
        const std::string hex = s.hex;
        connect(button, &QToolButton::clicked, this, [this, hex] {
            if (onPick) {
                onPick(hex);
            }
            hide();
        });
        layout->addWidget(button, int(i) / columns, int(i) % columns);
        _swatches.push_back(button);
        // Shares its index with _swatches, and is normalized so that markedSwatch can compare by
        // plain equality.
        _swatchHexes.push_back(normalizeHex(s.hex).value_or(s.hex));
    }
    return grid;
}

QWidget* ColorPopover::makeHexRow() {
    auto* row = new QWidget(this);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(uiPx(8));
    _chip = new QWidget(row);
    _chip->setFixedSize(uiPx(24), uiPx(24));
    layout->addWidget(_chip);
    _hex = new QLineEdit(row);
    QFont mono(QStringLiteral("monospace"));
    mono.setStyleHint(QFont::Monospace);
    mono.setPixelSize(uiPx(12));
    _hex->setFont(mono);
    _hex->setFixedHeight(uiPx(24));
    _hex->setAccessibleName(accessibleName());
    connect(_hex, &QLineEdit::returnPressed, this, &ColorPopover::commitHex);
    // Enter emits returnPressed and then editingFinished. commitHex clears the modified flag
    // through refreshValue, so the second signal does not commit again, and leaving the field
    // unedited reports nothing.
    connect(_hex, &QLineEdit::editingFinished, this, [this] {
        if (_hex->isModified()) {
            commitHex();
        }
    });
    layout->addWidget(_hex, 1);
    return row;
}

QWidget* ColorPopover::makeOpacityPart(const ColorPopoverOptions& options) {
    auto* part = new QWidget(this);
    part->setObjectName("opacityPart");
    part->setStyleSheet(QStringLiteral("QWidget#opacityPart { border-top: 1px solid %1; }")
                            .arg(uiColor("border-subtle").name()));
    auto* column = new QVBoxLayout(part);
    column->setContentsMargins(0, uiPx(8), 0, 0);
    auto* line = new QHBoxLayout;
    const QString label = options.opacityLabel.isEmpty() ? options.ariaLabel : options.opacityLabel;
    auto* name = new QLabel(part);
    setPlainText(name, label);
    name->setFont(uiFont(11));
    _percent = new QLabel(part);
    _percent->setFont(uiFont(11));
    for (QLabel* l : {name, _percent}) {
        l->setStyleSheet(QStringLiteral("color: %1;").arg(uiColor("fg-secondary").name()));
    }
    line->addWidget(name, 1);
    line->addWidget(_percent);
    column->addLayout(line);
    _slider = new QSlider(Qt::Horizontal, part);
    _slider->setRange(0, 100);
    _slider->setSingleStep(1);
    _slider->setAccessibleName(label);
    connect(_slider, &QSlider::valueChanged, this, [this](int v) {
        _percent->setText(QString::number(v) + "%");
        if (onOpacityChange) {
            onOpacityChange(v / 100.0);
        }
    });
    column->addWidget(_slider);
    // Comes after _slider and _percent are made, since setOpacity returns at once without a
    // slider. The constructor has checked that options.opacity holds a value.
    setOpacity(*options.opacity);
    return part;
}

// Takes a fraction and rounds it to whole percent: 0.256 becomes 26. Signals are blocked so that a
// value set from code is not reported through onOpacityChange; the slider's handler then does not
// write the percent label either, so it is set here.
void ColorPopover::setOpacity(double opacity) {
    if (!_slider) {
        return;
    }
    const int percent = static_cast<int>(std::lround(opacity * 100));
    const QSignalBlocker block(_slider);
    _slider->setValue(percent);
    _percent->setText(QString::number(percent) + "%");
}

void ColorPopover::setValue(const std::string& hex) {
    _value = normalizeHex(hex).value_or(hex);
    _picker->setHex(_value);
    refreshValue();
}

// The loop does not run when the current value is no hex colour, which gives -1. Among equal
// swatches the first is marked.
int ColorPopover::markedSwatch() const {
    const auto current = normalizeHex(_value);
    for (std::size_t i = 0; current && i < _swatchHexes.size(); ++i) {
        if (_swatchHexes[i] == *current) {
            return int(i);
        }
    }
    return -1;
}

void ColorPopover::refreshValue() {
    const int marked = markedSwatch();
    for (std::size_t i = 0; i < _swatches.size(); ++i) {
        _swatches[i]->setStyleSheet(swatchStyle(_swatchHexes[i], int(i) == marked));
    }
    _chip->setStyleSheet(QStringLiteral("background: %1; border: 1px solid %2; border-radius: %3px;")
                             .arg(QString::fromStdString(_value), uiColor("border-subtle").name())
                             .arg(uiPx(4)));
    _hex->setText(QString::fromStdString(_value));
    _hex->setModified(false);
}

// Text that normalizeHex rejects is thrown away: refreshValue writes the last value back. An
// accepted one reaches the picker, chip and marks before it is reported.
void ColorPopover::commitHex() {
    const auto hex = normalizeHex(_hex->text().toStdString());
    if (!hex) {
        refreshValue();
        return;
    }
    _value = *hex;
    _picker->setHex(_value);
    refreshValue();
    if (onChangeLive) {
        onChangeLive(*hex);
    }
}

void ColorPopover::openAt(const QRect& anchor) {
    QWidget* window = _owner ? _owner->window() : nullptr;
    if (!window) {
        return;
    }
    // The size must be settled first, as the placement compares it with the window. The point
    // found is in window pixels, while a popup is moved in global ones.
    adjustSize();
    const QPoint at = placeColorPopover(anchor, size(), window->size());
    move(window->mapToGlobal(at));
    show();
    _hex->setFocus(Qt::PopupFocusReason);
}

void ColorPopover::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        // Unlike close(), this does not set off WA_DeleteOnClose, so the popover object remains.
        hide();
        return;
    }
    QFrame::keyPressEvent(event);
}

// One place for every way out: Escape, a swatch pick, the field's toggle and a mouse-down outside
// all end in a hide.
void ColorPopover::hideEvent(QHideEvent* event) {
    QFrame::hideEvent(event);
    if (onClose) {
        onClose();
    }
}

}  // namespace tevro
