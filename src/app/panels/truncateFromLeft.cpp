// Tails are tried in increasing length and the first one too wide ends the search.
#include "app/panels/truncateFromLeft.h"

namespace tevro {

// Measures the whole text, then the ellipsis, then ever longer tails, and keeps the start of the
// last tail that fitted.
QString truncateFromLeft(const QString& text, double width,
                         const std::function<double(const QString&)>& measure) {
    if (text.isEmpty() || width <= 0 || measure(text) <= width) {
        return text;
    }
    const QString ellipsis = QString::fromLatin1(TRUNCATION_ELLIPSIS);
    const double ellipsisWidth = measure(ellipsis);
    // The ellipsis is returned even though it is wider than the space, so a cut text never comes
    // back empty.
    if (ellipsisWidth > width) {
        return ellipsis;
    }
    const double room = width - ellipsisWidth;
    qsizetype start = text.size();
    qsizetype fitted = text.size();
    while (start > 0) {
        --start;
        if (start > 0 && text.at(start).isLowSurrogate() && text.at(start - 1).isHighSurrogate()) {
            --start;
        }
        if (measure(text.mid(start)) > room) {
            break;
        }
        // At one unit a character and width 10, room is 7, so "abcdefghijkl" becomes "...fghijkl".
        fitted = start;
    }
    return ellipsis + text.mid(fitted);
}

}  // namespace tevro
