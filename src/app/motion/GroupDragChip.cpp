#include "app/motion/GroupDragChip.h"

#include <QApplication>
#include <QDragMoveEvent>
#include <QFrame>
#include <QGraphicsDropShadowEffect>
#include <QHBoxLayout>
#include <QLabel>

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
    hide();
    _moveText = moveText;
    _copyText = copyText;
    _copy = false;
    // A see-through window around the pill, so that its round ends and its
    // shadow show over whatever lies below.
    _chip = new QWidget(nullptr, Qt::ToolTip | Qt::FramelessWindowHint);
    _chip->setAttribute(Qt::WA_TransparentForMouseEvents);
    _chip->setAttribute(Qt::WA_ShowWithoutActivating);
    _chip->setAttribute(Qt::WA_TranslucentBackground);
    _chip->setAttribute(Qt::WA_DeleteOnClose);
    auto* outer = new QHBoxLayout(_chip);
    outer->setContentsMargins(uiPx(6), uiPx(6), uiPx(6), uiPx(6));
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
    auto* shadow = new QGraphicsDropShadowEffect(_pill);
    shadow->setBlurRadius(uiPx(8));
    shadow->setOffset(0, uiPx(2));
    _pill->setGraphicsEffect(shadow);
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

void GroupDragChip::follow(const QPoint& globalPos, bool copy) {
    if (!_chip) {
        return;
    }
    if (copy != _copy) {
        _copy = copy;
        restyle();
    }
    _chip->adjustSize();
    _chip->move(globalPos + QPoint(uiPx(12) - uiPx(6), uiPx(8) - uiPx(6)));
}

void GroupDragChip::restyle() {
    const QColor fill = uiColor(_copy ? "accent2" : "accent");
    const QColor text = uiColor(_copy ? "accent2-fg" : "accent-fg");
    _pill->setStyleSheet(QStringLiteral("#groupDragChip { background: %1; border-radius: %2px; }"
                                        "QLabel { color: %3; background: transparent; }")
                             .arg(fill.name())
                             .arg(uiPx(12))
                             .arg(text.name()));
    _badge->setText(_copy ? _copyText : _moveText);
}

bool GroupDragChip::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::DragMove || event->type() == QEvent::DragEnter) {
        const auto* move = static_cast<QDragMoveEvent*>(event);
        follow(QCursor::pos(), move->modifiers().testFlag(Qt::ShiftModifier));
    }
    return QObject::eventFilter(watched, event);
}

}  // namespace tevro
