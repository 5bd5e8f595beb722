// The coloured notice boxes of the online dialogs: an amber warning, a red error.
#pragma once

#include <QLabel>

namespace tevro {

enum class NoticeTone { Warning, Error };

// A word-wrapped plain-text label in the tone's box, hidden until given a text.
QLabel* makeNoticeBox(NoticeTone tone, QWidget* parent);

}  // namespace tevro
