/*
 * Carries a small pill window beside the pointer during a drag and switches its colour and badge
 * between move and copy. Showing it builds the window and installs an event filter on the whole
 * application; each drag event then goes through the filter to the placing step, which restyles
 * only when the copy state changes. Hiding undoes the filter and the application property and
 * drops the widget pointers, so the window pointer alone tells whether a chip is showing.
 */
#include "app/motion/GroupDragChip.h"

#include <QApplication>
#include <QDragMoveEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainterPath>
#include <QRegion>

#include "app/panels/uiTheme.h"

namespace tevro {

GroupDragChip::GroupDragChip() = default;

GroupDragChip::~GroupDragChip() {
    hide();
}

QWidget* GroupDragChip::widget() const {
    return _chip;
}

void GroupDragChip::show(const QString& name, const QString& glyph, const QString& moveText,
                         const QString& copyText) {
    // Without this, a second show would lose the pointer to the first window and leave it on
    // screen.
    hide();
    _moveText = moveText;
    _copyText = copyText;
    _copy = false;
    // A window cut to the pill's shape: see-through windows need a
    // compositor, which not every desktop runs.
    _chip = new QWidget(nullptr, Qt::ToolTip | Qt::FramelessWindowHint);
    _chip->setAttribute(Qt::WA_TransparentForMouseEvents);
    _chip->setAttribute(Qt::WA_ShowWithoutActivating);
    // close() in hide() thereby deletes the window and its child widgets, which is why hide() only
    // clears the pointers.
    _chip->setAttribute(Qt::WA_DeleteOnClose);
    auto* outer = new QHBoxLayout(_chip);
    outer->setContentsMargins(0, 0, 0, 0);
    _pill = new QFrame(_chip);
    _pill->setObjectName("groupDragChip");
    outer->addWidget(_pill);
    auto* row = new QHBoxLayout(_pill);
    row->setContentsMargins(uiPx(10), uiPx(4), uiPx(10), uiPx(4));
    row->setSpacing(uiPx(6));
    _text = new QLabel(glyph + QStringLiteral(" ") + name, _pill);
    _text->setFont(uiFont(12, QFont::DemiBold));
    _badge = new QLabel(_pill);
    _badge->setFont(uiFont(10, QFont::DemiBold));
    row->addWidget(_text);
    row->addWidget(_badge);
    restyle();
    // While the chip shows, rows show no hover, as during a panel resize.
    qApp->setProperty("resizingSidePanel", true);
    qApp->installEventFilter(this);
    follow(QCursor::pos(), false);
    _chip->show();
}

void GroupDragChip::hide() {
    if (!_chip) {
        return;
    }
    qApp->removeEventFilter(this);
    qApp->setProperty("resizingSidePanel", false);
    _chip->close();
    _chip = nullptr;
    _pill = nullptr;
    _text = nullptr;
    _badge = nullptr;
}

// The size is settled first because the badge text may have changed the width, and the mask is cut
// from that size: a height of 24 gives corner radii of 12.
void GroupDragChip::follow(const QPoint& globalPos, bool copy) {
    if (!_chip) {
        return;
    }
    if (copy != _copy) {
        _copy = copy;
        restyle();
    }
    _chip->adjustSize();
    QPainterPath pill;
    pill.addRoundedRect(QRectF(_chip->rect()), _chip->height() / 2.0, _chip->height() / 2.0);
    _chip->setMask(QRegion(pill.toFillPolygon().toPolygon()));
    _chip->move(globalPos + QPoint(uiPx(12), uiPx(8)));
}

void GroupDragChip::restyle() {
    const QColor fill = uiColor(_copy ? "accent2" : "accent");
    const QColor text = uiColor(_copy ? "accent2-fg" : "accent-fg");
    // The darker rim stands in for a shadow on the cut window.
    _pill->setStyleSheet(QStringLiteral("#groupDragChip { background: %1; border: 1px solid %2; }"
                                        "QLabel { color: %3; background: transparent; }")
                             .arg(fill.name(), fill.darker(140).name(), text.name()));
    _badge->setText(_copy ? _copyText : _moveText);
}

// A drag-enter event derives from the drag-move event, so one cast serves both. The global cursor
// position is used because event positions are relative to the receiving widget.
bool GroupDragChip::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::DragMove || event->type() == QEvent::DragEnter) {
        const auto* move = static_cast<QDragMoveEvent*>(event);
        follow(QCursor::pos(), move->modifiers().testFlag(Qt::ShiftModifier));
    }
    return QObject::eventFilter(watched, event);
}

}  // namespace tevro
