/*
 * Keeps the whole text in _full and hands QLabel only what fits, cut again whenever the text,
 * size, font or style changes. The preferred width comes from _full, while the minimum width is
 * zero so that a layout can shrink the label.
 */
#include "app/panels/ElidedLabel.h"

#include <QEvent>

#include "app/panels/plainText.h"

namespace tevro {

ElidedLabel::ElidedLabel(const QString& text, QWidget* parent) : QLabel(parent) {
    setProperty(ELIDES_ON_PURPOSE_PROPERTY, true);
    setTextFormat(Qt::PlainText);
    setWordWrap(false);
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    setFullText(text);
}

void ElidedLabel::setFullText(const QString& text) {
    _full = text;
    setToolTip(text.isEmpty() ? QString() : plainToolTip(text));
    updateGeometry();
    fit();
}

// Measures _full, because the shown text may already be cut and would then ask for no more than
// its cut width.
QSize ElidedLabel::sizeHint() const {
    const QMargins m = contentsMargins();
    return {fontMetrics().horizontalAdvance(_full) + m.left() + m.right() + 2 * margin() + 1,
            QLabel::sizeHint().height()};
}

QSize ElidedLabel::minimumSizeHint() const {
    return {0, QLabel::minimumSizeHint().height()};
}

void ElidedLabel::resizeEvent(QResizeEvent* event) {
    QLabel::resizeEvent(event);
    fit();
}

void ElidedLabel::changeEvent(QEvent* event) {
    QLabel::changeEvent(event);
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) {
        fit();
    }
}

QString ElidedLabel::fitted(const QString& full, int room) const {
    return fontMetrics().elidedText(full, Qt::ElideRight, room);
}

void ElidedLabel::fit() {
    setText(fitted(_full, contentsRect().width() - 2 * margin()));
}

}  // namespace tevro
