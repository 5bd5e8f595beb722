// Menu rows.
#include "app/panels/MenuEntryRow.h"

#include <QFont>
#include <QFrame>
#include <QPainter>

#include <algorithm>

#include "app/panels/keyText.h"

namespace tevro {

// Measures and paints one menu row from a single MenuEntryLook. setLook stores the look and passes
// the text and the enabled and checked states on to the button base. sizeHint and paintEvent both
// read the stored look and must count the same parts and widths, or the chip runs into the label.
// The enter and leave handlers flip the hover flag that paintEvent reads and ask for a repaint. A
// row takes no focus, so a click leaves the focus where it was.
MenuEntryRow::MenuEntryRow(MenuEntryLook look, QWidget* parent) : QAbstractButton(parent) {
    setLook(std::move(look));
    setFocusPolicy(Qt::NoFocus);
}

// The button must be checkable before setChecked, which has no effect otherwise. The tick is
// painted from the look and not from isChecked(), so a click alone does not move it: the owner
// gives a new look.
void MenuEntryRow::setLook(MenuEntryLook look) {
    _look = std::move(look);
    setText(_look.label);
    setEnabled(!_look.disabled);
    setCheckable(_look.checked.has_value());
    setChecked(_look.checked.value_or(false));
    setCursor(_look.disabled ? Qt::ArrowCursor : Qt::PointingHandCursor);
    setAccessibleName(_look.label);
    updateGeometry();
    update();
}

namespace {

constexpr int ICON_PX = 16;
constexpr int ICON_GAP = 8;
constexpr int CHIP_MARGIN = 12;
constexpr int CHIP_PADDING = 6;
constexpr int CHIP_HEIGHT = 20;
const QString CAP_JOINER = QStringLiteral("+");

QFont chipFont() {
    // The generic family, which the program resolves to its own face; the
    // system's fixed font changes with what the computer has installed.
    QFont mono(QStringLiteral("monospace"));
    mono.setStyleHint(QFont::Monospace);
    mono.setPixelSize(11);
    return mono;
}

}  // namespace

QStringList MenuEntryRow::caps() const {
    QStringList caps;
    for (const std::string& cap : splitShortcutForPlatform(_look.shortcut.toStdString())) {
        caps << QString::fromStdString(cap);
    }
    return caps;
}

// Measures the caps as one joined string: with 7 px per character, Ctrl+S takes 42 px and the chip
// 54. paintEvent advances piece by piece, which adds up to the same in a fixed-width face.
int MenuEntryRow::chipWidth(const QStringList& caps, const QFontMetrics& mono) {
    return CHIP_PADDING * 2 + mono.horizontalAdvance(caps.join(CAP_JOINER));
}

QSize MenuEntryRow::sizeHint() const {
    QFont labelFont = font();
    labelFont.setPixelSize(_look.fontPx);
    const QFontMetrics fm(labelFont);
    int width = _look.sidePadding * 2 + fm.horizontalAdvance(_look.label);
    if (_look.hasCheckColumn) {
        width += 16;
    }
    if (!_look.icon.isNull()) {
        width += ICON_PX + ICON_GAP;
    }
    int height = fm.height();
    if (!_look.shortcut.isEmpty()) {
        width += CHIP_MARGIN + chipWidth(caps(), QFontMetrics(chipFont()));
        // Label and chip share a line, so the taller one counts: a 17 px font with a chip and a
        // padding of 6 gives 20 + 12 = 32 px.
        height = std::max(height, CHIP_HEIGHT);
    }
    return {width, height + _look.verticalPadding * 2};
}

void MenuEntryRow::paintEvent(QPaintEvent*) {
    QPainter p(this);
    if (_look.disabled) {
        p.setOpacity(0.4);
    } else if (_hover || isDown()) {
        p.fillRect(rect(), palette().color(QPalette::Midlight));
    }
    int x = _look.sidePadding;
    QFont labelFont = font();
    labelFont.setPixelSize(_look.fontPx);
    p.setFont(labelFont);
    QColor text = palette().color(QPalette::WindowText);
    if (_look.danger) {
        text = QColor(0xd1, 0x40, 0x40);
    }
    if (_look.hasCheckColumn) {
        if (_look.checked.value_or(false)) {
            p.setPen(text);
            p.drawText(QRect(x, 0, 16, height()), Qt::AlignVCenter | Qt::AlignLeft,
                       QStringLiteral("\u2713"));
        }
        x += 16;
    }
    if (!_look.icon.isNull()) {
        _look.icon.paint(&p, QRect(x, (height() - ICON_PX) / 2, ICON_PX, ICON_PX));
        x += ICON_PX + ICON_GAP;
    }
    p.setPen(text);
    p.drawText(QRect(x, 0, width() - x, height()), Qt::AlignVCenter | Qt::AlignLeft, _look.label);
    if (!_look.shortcut.isEmpty()) {
        const QFont mono = chipFont();
        const QFontMetrics fm(mono);
        const QStringList all = caps();
        const int chipW = chipWidth(all, fm);
        const QRect chip(width() - _look.sidePadding - chipW, (height() - CHIP_HEIGHT) / 2, chipW,
                         CHIP_HEIGHT);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(palette().color(QPalette::Dark));
        p.setBrush(palette().color(QPalette::Button));
        // Half a pixel inwards puts the 1 px outline on whole pixels, so antialiasing does not
        // smear its straight edges over two.
        p.drawRoundedRect(QRectF(chip).adjusted(0.5, 0.5, -0.5, -0.5), 3, 3);
        p.setFont(mono);
        int capX = chip.left() + CHIP_PADDING;
        for (int i = 0; i < all.size(); ++i) {
            if (i > 0) {
                p.setPen(palette().color(QPalette::PlaceholderText));
                p.drawText(QRect(capX, chip.top(), fm.horizontalAdvance(CAP_JOINER), CHIP_HEIGHT),
                           Qt::AlignCenter, CAP_JOINER);
                capX += fm.horizontalAdvance(CAP_JOINER);
            }
            p.setPen(palette().color(QPalette::Text));
            p.drawText(QRect(capX, chip.top(), fm.horizontalAdvance(all[i]), CHIP_HEIGHT),
                       Qt::AlignCenter, all[i]);
            capX += fm.horizontalAdvance(all[i]);
        }
    }
}

void MenuEntryRow::enterEvent(QEnterEvent* event) {
    _hover = true;
    update();
    QAbstractButton::enterEvent(event);
}

void MenuEntryRow::leaveEvent(QEvent* event) {
    _hover = false;
    update();
    QAbstractButton::leaveEvent(event);
}

QWidget* makeMenuSeparator(QWidget* parent) {
    auto* holder = new QWidget(parent);
    holder->setFixedHeight(9);
    holder->setAccessibleName(QStringLiteral("separator"));
    auto* line = new QFrame(holder);
    line->setFrameShape(QFrame::HLine);
    // The holder clips its child, so a line this long spans the menu's width without following
    // resizes. At y 4 it leaves 4 of the holder's 9 px below it.
    line->setGeometry(0, 4, 10000, 1);
    return holder;
}

}  // namespace tevro
