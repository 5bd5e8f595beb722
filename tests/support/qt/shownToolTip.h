// What a hover title shows the user: Qt takes a title that looks like markup
// for rich text, so "<img src=...>" in a name would be drawn, not shown.
#pragma once

#include <QString>
#include <QTextDocument>

namespace tevro::test {

inline QString shownToolTip(const QString& tip) {
    if (!Qt::mightBeRichText(tip)) {
        return tip;
    }
    QTextDocument document;
    document.setHtml(tip);
    return document.toPlainText();
}

// A name as a hostile file or feed may spell it.
inline const char* const MARKUP_NAME = "<img src='x.png'><b>Shelf &amp; co";  // fit for a file name

}  // namespace tevro::test
