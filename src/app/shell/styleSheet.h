// The one style sheet and the one palette built from the resolved colour
// tokens, sizes scaled by the interface zoom.
#pragma once

#include <QPalette>
#include <QString>

#include <vector>

#include "app/panels/themeTokens.h"

namespace tevro {

// Every "$token" of the sheet is replaced by the token's colour and every
// "Npx" scaled by the zoom. A name that is no token stays as "$name".
QString buildStyleSheet(const std::vector<ResolvedToken>& tokens, double zoom);

QPalette buildPalette(const std::vector<ResolvedToken>& tokens);

}  // namespace tevro
