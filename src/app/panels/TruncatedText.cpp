// Fits again whenever the value, the width or the font changes.
#include "app/panels/TruncatedText.h"

#include <QEvent>
#include <QFontMetricsF>

#include "app/panels/ElidedLabel.h"
#include "app/panels/plainText.h"
#include "app/panels/truncateFromLeft.h"

namespace tevro {

TruncatedText::TruncatedText(const QString& value, const QString& emptyText, QWidget* parent)
    : QLabel(parent), _value(value), _emptyText(emptyText) {
    setProperty("truncatedText", true);
    setProperty(ELIDES_ON_PURPOSE_PROPERTY, true);
    setTextFormat(Qt::PlainText);
    setWordWrap(false);
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    fit();
}

void TruncatedText::setValue(const QString& value) {
    _value = value;
    fit();
}

void TruncatedText::setEmptyText(const QString& emptyText) {
    _emptyText = emptyText;
    fit();
}

QSize TruncatedText::minimumSizeHint() const {
    return {0, QLabel::minimumSizeHint().height()};
}

void TruncatedText::resizeEvent(QResizeEvent* event) {
    QLabel::resizeEvent(event);
    fit();
}

void TruncatedText::changeEvent(QEvent* event) {
    QLabel::changeEvent(event);
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) {
        fit();
    }
}

void TruncatedText::fit() {
    if (_value.isEmpty()) {
        setToolTip({});
        setText(_emptyText);
        return;
    }
    setToolTip(plainToolTip(_value));
    const QFontMetricsF metrics(font());
    const double room = contentsRect().width();
    setText(truncateFromLeft(_value, room,
                             [&](const QString& s) { return metrics.horizontalAdvance(s); }));
}

}  // namespace tevro
