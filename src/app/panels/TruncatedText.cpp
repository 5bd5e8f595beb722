// Fits again whenever the value, the width or the font changes.
#include "app/panels/TruncatedText.h"

#include <QFontMetricsF>

#include "app/panels/truncateFromLeft.h"

namespace tevro {

// Feeds a label that shows either a placeholder or a measured cut of its value, and fits again
// after each change made here.
TruncatedText::TruncatedText(const QString& value, const QString& emptyText, QWidget* parent)
    : ElidedLabel(value, parent), _emptyText(emptyText) {
    setProperty("truncatedText", true);
    // Base construction cannot reach this class's fitted(), so fit() must run here, once
    // _emptyText is set.
    fit();
}

void TruncatedText::setEmptyText(const QString& emptyText) {
    _emptyText = emptyText;
    fit();
}

QString TruncatedText::fitted(const QString& full, int room) const {
    if (full.isEmpty()) {
        return _emptyText;
    }
    const QFontMetricsF metrics(font());
    return truncateFromLeft(full, room,
                            [&](const QString& s) { return metrics.horizontalAdvance(s); });
}

}  // namespace tevro
