// The one record of the tokens and the zoom in force.
#include "app/panels/uiTheme.h"

#include <string>

#include <QApplication>

#include <cmath>

namespace tevro {
namespace {

// Holds one set of tokens and one zoom for the process, created on first use with the light theme
// at zoom 1, so widgets can ask for colours and sizes before the shell has set any. Setting
// replaces both together, and later calls to the colour, size and font functions read the new
// values. Nothing here redraws widgets or locks the record.
struct UiTheme {
    std::vector<ResolvedToken> tokens = resolveThemeTokens(Theme::Light, "sky", "orange");
    double zoom = 1;
};

UiTheme& current() {
    static UiTheme theme;
    return theme;
}

}  // namespace

void setUiTheme(std::vector<ResolvedToken> tokens, double zoom) {
    current().tokens = std::move(tokens);
    // A zoom of zero or below falls back to 1, so sizes cannot collapse or turn negative.
    current().zoom = zoom > 0 ? zoom : 1;
}

double uiZoom() {
    return current().zoom;
}

int uiPx(double cssPx) {
    // At zoom 1.1 a size of 13 gives 14.3 and is rounded to 14.
    return static_cast<int>(std::lround(cssPx * current().zoom));
}

QColor colorFromHex(std::string_view shortOrLong) {
    // "#rgb" and "#rgba" stand for "#rrggbb" and "#rrggbbaa", as in CSS.
    std::string expanded(shortOrLong);
    if ((shortOrLong.size() == 4 || shortOrLong.size() == 5) && shortOrLong[0] == '#') {
        expanded = "#";
        for (char digit : shortOrLong.substr(1)) {
            // Each digit is doubled, so "#f80c" becomes "#ff8800cc".
            expanded += {digit, digit};
        }
    }
    const std::string_view hex = expanded;
    if (hex.size() != 7 && hex.size() != 9) {
        return QColor(Qt::black);
    }
    bool ok = true;
    auto channel = [&](std::size_t at) {
        bool one = false;
        const int v = QString::fromLatin1(hex.data() + at, 2).toInt(&one, 16);
        // One bad pair spoils the whole colour, whatever the other channels hold.
        ok = ok && one;
        return v;
    };
    const int r = channel(1), g = channel(3), b = channel(5);
    const int a = hex.size() == 9 ? channel(7) : 255;
    return ok ? QColor(r, g, b, a) : QColor(Qt::black);
}

QColor uiColor(std::string_view token) {
    // An unknown token gives an empty text, which fails the length test and so comes out black.
    return colorFromHex(tokenValue(current().tokens, token));
}

QFont uiFont(double cssPx, QFont::Weight weight) {
    QFont font = QApplication::font();
    // Qt needs a pixel size above zero, so tiny sizes stop at 1.
    font.setPixelSize(std::max(1, uiPx(cssPx)));
    font.setWeight(weight);
    return font;
}

}  // namespace tevro
