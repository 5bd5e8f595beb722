// Cutting drawings for a laser cutter: each board-like stock piece of the cut
// list becomes its parts' outlines seen along their thickness, grown by the
// kerf, laid out inside a margin of the sheet, as SVG or DXF in millimetres.
// Everything here is a pure function of the cut list as it stands.
#pragma once

#include "core/cutlist/CutListDiagram.h"

#include <array>
#include <string>
#include <vector>

namespace tevro {

class BaseModel;
class CutListBase;

using LaserPoint = std::array<double, 2>;  // [x, y], millimetres
using LaserRing = std::vector<LaserPoint>;

// outer: positive shoelace area; holes: negative; no closing duplicate point.
struct PartOutline {
    LaserRing outer;
    std::vector<LaserRing> holes;
    bool operator==(const PartOutline&) const = default;
};

enum class LaserShapeType { Polyline, Line };

struct LaserShape {
    LaserShapeType type = LaserShapeType::Polyline;
    bool closed = false;
    std::vector<LaserPoint> points;  // polylines
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;  // lines
};

struct LaserTarget {
    std::string displayName;
    std::string rawName;
    int serial = 1;
    int svgWidthMm = 0;   // along the stock's length
    int svgHeightMm = 0;  // across it
    const CutListBase* base = nullptr;  // not owned
};

struct LaserExportParams {
    double marginMm = 5;
    double kerfMm = 0.15;
};
inline constexpr LaserExportParams LASER_EXPORT_DEFAULTS{5, 0.15};

struct LaserSheetStats {
    int partCount = 0;
    long long totalCutLengthMm = 0;
    bool hasOverflow = false;
    int overflowCount = 0;
};

inline constexpr double OUTLINE_UNITS_PER_MM = 1000;
inline constexpr double MIN_TRIANGLE_CROSS = 1;
inline constexpr const char* LASER_STROKE_COLOR = "#FF0000";
inline constexpr double LASER_FILE_STROKE_WIDTH = 0.1;
inline constexpr double LASER_PREVIEW_STROKE_WIDTH = 1.5;
inline constexpr const char* DXF_CUT_LAYER = "CUT";
inline constexpr double LASER_OVERFLOW_TOLERANCE_MM = 0.000001;

// The exportable stock pieces of the item list, in its order: two-dimensional
// stock with parts and a readable stock object.
std::vector<LaserTarget> laserTargets(const CutListDiagram::Items& items);

// The part's silhouette along its local y axis; empty without usable
// triangles. Throws when the part's mesh cannot be built.
std::vector<PartOutline> extractPartOutlines(const BaseModel& part);

// Outers grow and holes shrink by the whole kerf, with round corners.
std::vector<PartOutline> offsetOutlines(const std::vector<PartOutline>& outlines, double kerfMm);

std::vector<LaserShape> layoutLaserShapes(const LaserTarget& target,
                                          const LaserExportParams& params);
LaserSheetStats laserSheetStats(const LaserTarget& target, const LaserExportParams& params);
double laserCutLength(const std::vector<LaserShape>& shapes);

struct LaserSheetSize {
    double widthMm = 0;
    double heightMm = 0;
};
struct LaserSvgOptions {
    double strokeWidth = LASER_FILE_STROKE_WIDTH;
    bool includeSheetOutline = false;
};
// Numbers at three decimals without trailing zeros ("12", "12.5", "0.333").
std::string laserSvgNumber(double value);
std::string buildLaserSvg(const std::vector<LaserShape>& shapes, const LaserSheetSize& sheet,
                          const LaserSvgOptions& options = {});
// ASCII DXF (AC1021) in millimetres, every shape on the layer "CUT".
std::string buildLaserDxf(const std::vector<LaserShape>& shapes);

// The page the sheet's shapes are written on: the stock piece, widened where
// the margin is narrower than the kerf so that every grown outline stays on it.
LaserSheetSize laserPageSize(const LaserTarget& target, const LaserExportParams& params);

enum class LaserSvgMode { File, Preview };
std::string buildSheetSvg(const LaserTarget& target, const LaserExportParams& params,
                          LaserSvgMode mode = LaserSvgMode::File);
std::string buildSheetDxf(const LaserTarget& target, const LaserExportParams& params);

// The file name without extension: "<title>_<material>[_<serial>]".
std::string sanitizeLaserName(const std::string& name);
std::string laserFileBaseName(const std::string& drawingTitle, const LaserTarget& target);

}  // namespace tevro
