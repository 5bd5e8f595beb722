// User data (names of parts, folders, paints, files) is always shown as plain
// text: Qt would otherwise take a text that looks like markup as rich text.
#pragma once

#include <QString>

class QLabel;

namespace tevro {

// A hover title that shows the text literally, line breaks kept.
QString plainToolTip(const QString& text);
// A button label with "&" kept as a character, not a shortcut mark.
QString literalButtonText(const QString& text);
// The text with invisible break chances inside runs too long for a line (a
// file path, an address), so that a word-wrapping label breaks them too.
QString breakableText(const QString& text);
// Sets the label to show the text as plain text.
void setPlainText(QLabel* label, const QString& text);

}  // namespace tevro
