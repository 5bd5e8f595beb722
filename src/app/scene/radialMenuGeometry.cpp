/*
 * Turns a sector count, a centre and a scale into ring outlines and label points, finds the sector
 * under a pointer offset, and breaks labels into short lines. Drawing works in radians and the hit
 * test in degrees, but both centre sector 0 on straight up and must change together. Labels are
 * decoded from UTF-8 to code points before they are measured or cut, so a cut never falls inside a
 * character. The functions share only the constants and keep no state.
 */
#include "app/scene/radialMenuGeometry.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>

#include "core/base/utf8.h"
#include "core/geometry/OutlineFont.h"

namespace tevro::scene {

namespace {

constexpr double PI = std::numbers::pi;
constexpr double LABEL_LINE_HEIGHT = 1.15;

std::string three(double v) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.3f", v);
    return buffer;
}

std::string utf8Of(const std::u32string& text) {
    std::string out;
    for (char32_t c : text) {
        appendUtf8(out, c);
    }
    return out;
}

std::u32string trimmed(const std::string& label) {
    std::u32string text = decodeUtf8(label);
    const auto isSpace = [](char32_t c) { return c == U' ' || c == U'\t' || c == U'\n' || c == 0x3000; };
    while (!text.empty() && isSpace(text.front())) {
        text.erase(text.begin());
    }
    while (!text.empty() && isSpace(text.back())) {
        text.pop_back();
    }
    return text;
}

// Fills each line greedily. A word wider than the limit stays whole on its own line. With limit 4,
// "ab cd efgh" gives "ab cd" (2.5) and "efgh", as all three would measure 5.
std::vector<std::string> wrapByWords(const std::u32string& text, int limit) {
    std::vector<std::u32string> lines;
    std::u32string line;
    std::size_t start = 0;
    while (start <= text.size()) {
        // For the last word find returns npos, which becomes the text's end; start then passes the
        // size and the loop stops.
        const std::size_t space = std::min(text.find(U' ', start), text.size());
        const std::u32string word = text.substr(start, space - start);
        start = space + 1;
        if (word.empty()) {
            continue;
        }
        const std::u32string joined = line.empty() ? word : line + U' ' + word;
        if (line.empty() || radialLabelWidth(joined) <= limit) {
            line = joined;
        } else {
            lines.push_back(line);
            line = word;
        }
    }
    if (!line.empty()) {
        lines.push_back(line);
    }
    std::vector<std::string> out;
    for (const auto& l : lines) {
        out.push_back(utf8Of(l));
    }
    return out;
}

std::vector<std::string> wrapByCharacters(const std::u32string& text, int limit) {
    std::vector<std::string> out;
    std::u32string line;
    for (char32_t c : text) {
        std::u32string next = line + c;
        // A line takes at least one character, so even a limit below one character's width makes
        // progress.
        if (!line.empty() && radialLabelWidth(next) > limit) {
            out.push_back(utf8Of(line));
            line = std::u32string(1, c);
        } else {
            line = std::move(next);
        }
    }
    if (!line.empty()) {
        out.push_back(utf8Of(line));
    }
    return out;
}

}  // namespace

RadialPoint radialPoint(double cx, double cy, double r, double angle) {
    // The quarter turn moves angle 0 from the right to the top. As y grows downward, rising angles
    // run clockwise: 0 gives (cx, cy - r), PI / 2 gives (cx + r, cy).
    return {cx + r * std::cos(angle - PI / 2), cy + r * std::sin(angle - PI / 2)};
}

std::string radialSectorPath(double cx, double cy, double innerRadius, double outerRadius,
                             double startAngle, double endAngle) {
    const RadialPoint innerStart = radialPoint(cx, cy, innerRadius, startAngle);
    const RadialPoint outerStart = radialPoint(cx, cy, outerRadius, startAngle);
    const RadialPoint outerEnd = radialPoint(cx, cy, outerRadius, endAngle);
    const RadialPoint innerEnd = radialPoint(cx, cy, innerRadius, endAngle);
    // SVG draws the shorter arc unless this flag is set. It matters for a single sector, which
    // spans nearly the full circle; two sectors already stay below PI each.
    const char* large = endAngle - startAngle > PI ? "1" : "0";
    return "M " + three(innerStart.x) + " " + three(innerStart.y) + " L " + three(outerStart.x) +
           " " + three(outerStart.y) + " A " + three(outerRadius) + " " + three(outerRadius) +
           " 0 " + large + " 1 " + three(outerEnd.x) + " " + three(outerEnd.y) + " L " +
           three(innerEnd.x) + " " + three(innerEnd.y) + " A " + three(innerRadius) + " " +
           three(innerRadius) + " 0 " + large + " 0 " + three(innerStart.x) + " " +
           three(innerStart.y) + " Z";
}

std::vector<RadialSector> computeRadialSectors(int n, double cx, double cy, double s) {
    std::vector<RadialSector> sectors;
    if (n <= 0) {
        return sectors;
    }
    const RadialMenuGeometry& g = RADIAL_MENU_GEOMETRY;
    const double slice = 2 * PI / n;
    const double mid = (g.innerRadius + g.outerRadius) / 2 * s;
    // Turns the pixel gap into an angle at the middle radius: 12 / 94, about 0.128 radians,
    // whatever the scale. The cap leaves a sector at least half its slice when there are many.
    const double gap = std::min(g.gapPx * s / mid, slice / 2);
    for (int i = 0; i < n; ++i) {
        // Starts half a slice before the top, so sector 0 is centred on it. With four sectors the
        // middles are up, right, down and left.
        const double base = -slice / 2 + i * slice;
        RadialSector sector;
        sector.index = i;
        sector.startAngle = base + gap / 2;
        sector.endAngle = base + slice - gap / 2;
        sector.midAngle = base + slice / 2;
        sector.path = radialSectorPath(cx, cy, g.innerRadius * s, g.outerRadius * s,
                                       sector.startAngle, sector.endAngle);
        const RadialPoint label = radialPoint(cx, cy, mid, sector.midAngle);
        sector.labelX = label.x;
        sector.labelY = label.y;
        sectors.push_back(std::move(sector));
    }
    return sectors;
}

RadialPoint clampRadialCenter(double x, double y, const RadialBounds& bounds, double s) {
    const double r = RADIAL_MENU_GEOMETRY.outerRadius * s;
    const auto clampAxis = [r](double v, double start, double size) {
        // Keeps the whole ring inside. At scale 1 in a width of 800, x 50 becomes 125 and 790
        // becomes 675. A side shorter than the ring centres it, as std::clamp needs its lower
        // bound not above the upper: a width of 200 gives 100.
        return size < 2 * r ? start + size / 2 : std::clamp(v, start + r, start + size - r);
    };
    return {clampAxis(x, bounds.left, bounds.width), clampAxis(y, bounds.top, bounds.height)};
}

double radialAngleFromUp(double dx, double dy) {
    // atan2 plus 90 lies between -90 and 270, so only directions up and to the left need the 360
    // added: (-1, -1) gives -45, then 315.
    double degrees = std::atan2(dy, dx) * 180 / PI + 90;
    degrees = std::fmod(degrees, 360);
    return degrees < 0 ? degrees + 360 : degrees;
}

// Tests distance first, then angle. The band between hub and ring and the gaps between sectors
// count as the nearest sector, so the pointer finds no dead spots there.
RadialHit hitTestRadialMenu(double dx, double dy, int n, double s) {
    if (n <= 0) {
        return RadialNone{};
    }
    const double distance = std::hypot(dx, dy);
    if (distance <= RADIAL_MENU_GEOMETRY.hubRadius * s) {
        return RadialHub{};
    }
    if (distance > RADIAL_MENU_GEOMETRY.outerRadius * s) {
        return RadialNone{};
    }
    const double slice = 360.0 / n;
    // The half slice matches the drawn sectors. With four, 350 degrees turns to 35 and hits sector
    // 0, while 90 turns to 135 and hits sector 1.
    const double turned = std::fmod(radialAngleFromUp(dx, dy) + slice / 2, 360);
    // The limit guards against rounding up to n at the very end of the circle.
    return std::min(int(std::floor(turned / slice)), n - 1);
}

bool isWideChar(char32_t c) {
    return (c >= 0x3000 && c <= 0x30FF) || (c >= 0x3400 && c <= 0x9FFF) ||
           (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFF00 && c <= 0xFF60);
}

double radialLabelWidth(const std::u32string& label) {
    double width = 0;
    for (char32_t c : label) {
        width += isWideChar(c) ? 1 : 0.5;
    }
    return width;
}

RadialScript radialScriptClass(char32_t c) {
    if (c >= 0x3041 && c <= 0x309F) {
        return RadialScript::Hiragana;
    }
    if (c >= 0x30A0 && c <= 0x30FF) {
        return RadialScript::Katakana;
    }
    if ((c >= 0x3400 && c <= 0x9FFF) || (c >= 0xF900 && c <= 0xFAFF)) {
        return RadialScript::Kanji;
    }
    return RadialScript::Other;
}

int radialLabelMaxChars(int n, double fontPx) {
    if (n <= 0 || fontPx <= 0) {
        return RADIAL_LABEL_DEFAULT_CHARS;
    }
    const double m = (RADIAL_MENU_GEOMETRY.innerRadius + RADIAL_MENU_GEOMETRY.outerRadius) / 2;
    const double r = m - LABEL_LINE_HEIGHT * fontPx / 2;
    // Measures the arc at the inner edge of a text line centred on the middle radius, where room
    // is tightest. Eight sectors at 12 px give a radius of 87.1 and an arc of about 57.3, so 4
    // characters; the result is never below 2.
    const double arc = (2 * PI / n - std::min(RADIAL_MENU_GEOMETRY.gapPx / m, PI / n)) * r;
    return std::max(2, int(std::floor(arc / fontPx)));
}

// Tries every place where the script changes and keeps the most even cut, the earlier one on a
// tie. Two kanji followed by three katakana split into 2 and 3 at limit 4.
std::optional<std::vector<std::string>> splitRadialLabelAtScript(const std::string& label,
                                                                 int limit) {
    const std::u32string text = decodeUtf8(label);
    std::optional<std::size_t> best;
    double bestDifference = 0;
    for (std::size_t i = 1; i < text.size(); ++i) {
        if (radialScriptClass(text[i - 1]) == radialScriptClass(text[i])) {
            continue;
        }
        const double left = radialLabelWidth(text.substr(0, i));
        const double right = radialLabelWidth(text.substr(i));
        // Both parts must fit, and neither may be so short that a lone character is left on a
        // line.
        if (left > limit || right > limit || left < 1.5 || right < 1.5) {
            continue;
        }
        const double difference = std::abs(left - right);
        if (!best || difference < bestDifference) {
            best = i;
            bestDifference = difference;
        }
    }
    if (!best) {
        return std::nullopt;
    }
    return std::vector<std::string>{utf8Of(text.substr(0, *best)), utf8Of(text.substr(*best))};
}

std::vector<std::string> capRadialLabelLines(std::vector<std::string> lines) {
    if (lines.size() <= std::size_t(RADIAL_LABEL_MAX_LINES)) {
        return lines;
    }
    lines.resize(RADIAL_LABEL_MAX_LINES);
    std::u32string last = decodeUtf8(lines.back());
    // Drops a character to make room for the ellipsis, but a line of one character keeps it.
    if (last.size() > 1) {
        last.pop_back();
    }
    lines.back() = utf8Of(last) + "…";
    return lines;
}

// Goes from the gentlest break to the roughest: one line, between words, at a script change, then
// between any characters. A blank label gives no lines.
std::vector<std::string> wrapRadialLabel(const std::string& label, int limit) {
    const std::u32string text = trimmed(label);
    if (text.empty()) {
        return {};
    }
    if (radialLabelWidth(text) <= limit) {
        return {utf8Of(text)};
    }
    if (text.find(U' ') != std::u32string::npos) {
        return capRadialLabelLines(wrapByWords(text, limit));
    }
    // This split has exactly two parts, so it needs no cap.
    if (auto split = splitRadialLabelAtScript(utf8Of(text), limit)) {
        return *split;
    }
    return capRadialLabelLines(wrapByCharacters(text, limit));
}

}  // namespace tevro::scene
