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

QString breakableText(const QString& text) {
    // Runs up to this long wrap only at their ends, as ordinary words do.
    constexpr int LONGEST_UNBROKEN = 24;
    constexpr QChar ZERO_WIDTH_SPACE(0x200B);
    QString out;
    out.reserve(text.size() + text.size() / 4);
    int run = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c.isSpace()) {
            run = 0;
        } else if (++run > LONGEST_UNBROKEN && !c.isLowSurrogate()) {
            out += ZERO_WIDTH_SPACE;
        }
        out += c;
    }
    return out;
}

void setPlainText(QLabel* label, const QString& text) {
    label->setTextFormat(Qt::PlainText);
    label->setText(text);
}

}  // namespace tevro
