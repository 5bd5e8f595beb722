// The ring of the radial menu: sectors measured clockwise from straight up,
// their outline paths, the hit test, keeping the ring inside the view, and
// fitting each label into its sector (wide characters count 1, others 0.5).
#pragma once

#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace tevro::scene {

inline constexpr int RADIAL_PRESS_MS = 300;
inline constexpr double RADIAL_CANCEL_MOVE_PX = 5;

struct RadialMenuGeometry {
    double hubRadius = 50;
    double innerRadius = 63;
    double outerRadius = 125;
    double gapPx = 12;
};
inline constexpr RadialMenuGeometry RADIAL_MENU_GEOMETRY{};

inline constexpr int RADIAL_LABEL_MAX_LINES = 2;
inline constexpr int RADIAL_LABEL_DEFAULT_CHARS = 4;
inline constexpr double RADIAL_LABEL_FONT_PX = 12;

struct RadialPoint {
    double x = 0;
    double y = 0;
};

struct RadialSector {
    int index = 0;
    double startAngle = 0;  // radians from straight up, clockwise
    double endAngle = 0;
    double midAngle = 0;
    std::string path;  // SVG path data of the ring piece
    double labelX = 0;
    double labelY = 0;
};

struct RadialBounds {
    double left = 0;
    double top = 0;
    double width = 0;
    double height = 0;
};

RadialPoint radialPoint(double cx, double cy, double r, double angle);
std::string radialSectorPath(double cx, double cy, double innerRadius, double outerRadius,
                             double startAngle, double endAngle);
std::vector<RadialSector> computeRadialSectors(int n, double cx, double cy, double s = 1);
RadialPoint clampRadialCenter(double x, double y, const RadialBounds& bounds, double s = 1);
// Degrees in [0, 360).
double radialAngleFromUp(double dx, double dy);

struct RadialHub {};
struct RadialNone {};
using RadialHit = std::variant<RadialNone, RadialHub, int>;
RadialHit hitTestRadialMenu(double dx, double dy, int n, double s = 1);

// Label fitting, on UTF-8 text.
bool isWideChar(char32_t c);
double radialLabelWidth(const std::u32string& label);
enum class RadialScript { Hiragana, Katakana, Kanji, Other };
RadialScript radialScriptClass(char32_t c);
int radialLabelMaxChars(int n, double fontPx = RADIAL_LABEL_FONT_PX);
std::optional<std::vector<std::string>> splitRadialLabelAtScript(const std::string& label,
                                                                 int limit);
std::vector<std::string> capRadialLabelLines(std::vector<std::string> lines);
std::vector<std::string> wrapRadialLabel(const std::string& label,
                                         int limit = RADIAL_LABEL_DEFAULT_CHARS);

}  // namespace tevro::scene
