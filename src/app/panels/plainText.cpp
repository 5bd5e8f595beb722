// Plain-text helpers for labels, buttons and hover titles.
#include "app/panels/plainText.h"

#include <QLabel>

namespace tevro {

QString plainToolTip(const QString& text) {
    if (text.isEmpty()) {
        return {};
    }
    return QStringLiteral("<p style='white-space:pre-wrap'>%1</p>").arg(text.toHtmlEscaped());
}

QString literalButtonText(const QString& text) {
    QString out = text;
    out.replace('&', QStringLiteral("&&"));
    return out;
}

void setPlainText(QLabel* label, const QString& text) {
    label->setTextFormat(Qt::PlainText);
    label->setText(text);
}

}  // namespace tevro
