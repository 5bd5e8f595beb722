// The thin vertical rule between groups of a bar, with equal space on both sides.
#pragma once

class QWidget;

namespace tevro {

// Set on the separator's box, so that a bar can find where its groups begin.
inline constexpr const char* BAR_SEPARATOR_PROPERTY = "barSeparator";

QWidget* barSeparator(QWidget* parent, int sideSpacePx, int heightPx);
// The space on both sides of a separator made by barSeparator.
void setBarSeparatorSpace(QWidget* separator, int sideSpacePx);

}  // namespace tevro
