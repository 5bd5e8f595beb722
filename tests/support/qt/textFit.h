// Finding texts that the window shows cut: a label, button or tab too narrow
// for its text, a text elided with an ellipsis, or a widget whose box its
// parents cut off at the side.
#pragma once

#include <QString>
#include <QStringList>

class QWidget;

namespace tevro::test {

// One line per cut text under `root` among the widgets shown: what it is, its
// text and why it counts as cut. Texts of widgets that elide on purpose count
// only when `strict` is set (see ElidedLabel.h).
QStringList clippedTexts(const QWidget* root, bool strict = false);

// The text a widget shows, empty when it shows none that can be measured.
QString shownText(const QWidget* widget);

}  // namespace tevro::test
