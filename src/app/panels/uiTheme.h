// The colours and the interface zoom in force, for widgets that draw
// themselves: the shell puts them here each time the theme or the zoom changes.
#pragma once

#include <QColor>
#include <QFont>

#include <string>
#include <string_view>
#include <vector>

#include "app/panels/themeTokens.h"

namespace tevro {

// Replaces the tokens and the zoom (0.9, 1, 1.1 or 1.25).
void setUiTheme(std::vector<ResolvedToken> tokens, double zoom);

double uiZoom();
// A size in interface pixels at zoom 1, scaled by the zoom and rounded.
int uiPx(double cssPx);
// A token's colour; black for an unknown token.
QColor uiColor(std::string_view token);
// The application font at a pixel size (before zoom) and a weight.
QFont uiFont(double cssPx, QFont::Weight weight = QFont::Normal);

// "#rgb", "#rgba", "#rrggbb" or "#rrggbbaa" as a colour; black when it is none of them.
QColor colorFromHex(std::string_view hex);

}  // namespace tevro
