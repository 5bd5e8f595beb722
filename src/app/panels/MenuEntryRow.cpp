// Menu rows.
#include "app/panels/MenuEntryRow.h"

#include <QFontDatabase>
#include <QFrame>
#include <QPainter>

#include "app/shell/keyText.h"

namespace tevro {

MenuEntryRow::MenuEntryRow(MenuEntryLook look, QWidget* parent) : QAbstractButton(parent) {
    setLook(std::move(look));
    setFocusPolicy(Qt::NoFocus);
}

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

QString MenuEntryRow::capsText() const {
    QStringList caps;
    for (const std::string& cap : splitShortcutForPlatform(_look.shortcut.toStdString())) {
        caps << QString::fromStdString(cap);
    }
    return caps.join(QLatin1Char(' '));
}

QSize MenuEntryRow::sizeHint() const {
    QFont labelFont = font();
    labelFont.setPixelSize(_look.fontPx);
    const QFontMetrics fm(labelFont);
    int width = _look.sidePadding * 2 + fm.horizontalAdvance(_look.label);
    if (_look.hasCheckColumn) {
        width += 16;
    }
    if (!_look.shortcut.isEmpty()) {
        QFont mono = QFontDatabase::systemFont(QFontDatabase::FixedFont);
        mono.setPixelSize(11);
        width += 32 + QFontMetrics(mono).horizontalAdvance(capsText());
    }
    return {width, fm.height() + _look.verticalPadding * 2};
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
    p.setPen(text);
    p.drawText(QRect(x, 0, width() - x, height()), Qt::AlignVCenter | Qt::AlignLeft, _look.label);
    if (!_look.shortcut.isEmpty()) {
        QFont mono = QFontDatabase::systemFont(QFontDatabase::FixedFont);
        mono.setPixelSize(11);
        p.setFont(mono);
        p.setPen(palette().color(QPalette::PlaceholderText));
        p.drawText(QRect(0, 0, width() - _look.sidePadding, height()),
                   Qt::AlignVCenter | Qt::AlignRight, capsText());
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
    line->setGeometry(0, 4, 10000, 1);
    return holder;
}

}  // namespace tevro
