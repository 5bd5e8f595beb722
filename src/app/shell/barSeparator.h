// The thin vertical rule between groups of a bar, with equal space on both sides.
#pragma once

class QWidget;

namespace tevro {

QWidget* barSeparator(QWidget* parent, int sideSpacePx, int heightPx);

}  // namespace tevro
