// The collapsible box: the summary toggles the body.
#include "app/panels/PropertySection.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QToolButton>
#include <QVBoxLayout>
#include <QVariantAnimation>

#include <algorithm>
#include <cmath>

#include "app/panels/MdiIcon.h"
#include "app/panels/uiTheme.h"

namespace tevro {

// Builds a collapsible box: a flat tool button as the summary over a body widget that is shown or
// hidden with the open state. A click flips the state through setOpen and then reports it to
// onToggle, while a direct call of setOpen reports nothing. The body changes at once and only the
// chevron is animated: turnChevron drives _chevronAngle, and refreshChevron repaints the button's
// icon from it at each step. The constructor sets the angle directly, so a new box starts without
// a turn.
PropertySection::PropertySection(const QString& title, bool open, bool framed, QWidget* parent)
    : QFrame(parent), _open(open) {
    setObjectName(framed ? "propertySection" : "propertyGroup");
    if (framed) {
        // Selected by object name, because a plain QFrame rule would also draw the border around
        // nested groups and labels, which are frames too.
        setStyleSheet(QStringLiteral("QFrame#propertySection { border: 1px solid %1; border-radius: "
                                     "%2px; background: transparent; }")
                          .arg(uiColor("border-subtle").name())
                          .arg(uiPx(6)));
    }
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(framed ? uiPx(8) : 0, uiPx(4), framed ? uiPx(8) : 0, uiPx(4));
    column->setSpacing(uiPx(4));

    auto* header = new QHBoxLayout;
    header->setContentsMargins(0, 0, 0, 0);
    _summary = new QToolButton(this);
    _summary->setText(title);
    _summary->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    _summary->setAutoRaise(true);
    _summary->setFont(uiFont(12, QFont::DemiBold));
    _summary->setIconSize(QSize(uiPx(14), uiPx(14)));
    _summary->setStyleSheet(
        QStringLiteral("QToolButton { border: none; padding: 0; color: %1; text-align: left; }")
            .arg(uiColor("fg-heading").name()));
    _summary->setAccessibleName(title);
    header->addWidget(_summary);
    header->addStretch(1);
    _note = new QLabel(this);
    _note->setFont(uiFont(11));
    _note->setStyleSheet(QStringLiteral("color: %1;").arg(uiColor("fg-muted").name()));
    _note->hide();
    header->addWidget(_note);
    column->addLayout(header);

    _body = new QWidget(this);
    _rows = new QVBoxLayout(_body);
    _rows->setContentsMargins(uiPx(4), 0, 0, 0);
    _rows->setSpacing(uiPx(6));
    column->addWidget(_body);
    _body->setVisible(_open);
    _chevronAngle = _open ? 90 : 0;
    refreshChevron();

    connect(_summary, &QToolButton::clicked, this, [this] {
        setOpen(!_open);
        if (onToggle) {
            onToggle(_open);
        }
    });
}

QString PropertySection::title() const { return _summary->text(); }

void PropertySection::setNote(const QString& note) {
    _note->setText(note);
    _note->setVisible(!note.isEmpty());
}

void PropertySection::setOpen(bool open) {
    _open = open;
    _body->setVisible(open);
    turnChevron();
}

void PropertySection::turnChevron() {
    const double target = _open ? 90 : 0;
    if (!_chevronTurn) {
        _chevronTurn = new QVariantAnimation(this);
        _chevronTurn->setEasingCurve(QEasingCurve::InOutQuad);
        connect(_chevronTurn, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
            _chevronAngle = v.toDouble();
            refreshChevron();
        });
    }
    // A turn still running stops with _chevronAngle at the last angle painted, so a quick second
    // click turns back from there without a jump.
    _chevronTurn->stop();
    // Off screen there is nothing to watch: the chevron is where the state says.
    if (!isVisible()) {
        _chevronAngle = target;
        refreshChevron();
        return;
    }
    // The time shrinks with the angle left: closing again at 45 degrees gives 45 / 90 = 0.5, so 75
    // of the 150 ms.
    const double part = std::abs(target - _chevronAngle) / 90;
    _chevronTurn->setDuration(std::max(1, static_cast<int>(SECTION_CHEVRON_TURN_MS * part)));
    _chevronTurn->setStartValue(_chevronAngle);
    _chevronTurn->setEndValue(target);
    _chevronTurn->start();
}

void PropertySection::addRow(QWidget* row) {
    row->setParent(_body);
    _rows->addWidget(row);
}

void PropertySection::refreshChevron() {
    const int px = uiPx(14);
    const qreal ratio = devicePixelRatioF();
    // Sized in device pixels to stay sharp: a 14 px icon at ratio 2 gets 28 by 28 of them, while
    // the painter below still draws in 0 to 14.
    QPixmap chevron(QSize(px, px) * ratio);
    chevron.setDevicePixelRatio(ratio);
    // A new pixmap holds undefined pixels until it is filled.
    chevron.fill(Qt::transparent);
    QPainter p(&chevron);
    p.setRenderHint(QPainter::Antialiasing);
    paintMdiPath(p, QRectF(0, 0, px, px), mdiIconPath("chevron-right"), uiColor("fg-heading"),
                 _chevronAngle);
    // The painter has to let go of the pixmap before the icon takes it.
    p.end();
    _summary->setIcon(QIcon(chevron));
}

}  // namespace tevro
