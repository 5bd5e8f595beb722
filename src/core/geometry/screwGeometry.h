// Screws and nails driven into one face: the standard sizes and lengths, the
// rules that pick them, the body, thread and slot of one screw, the seven
// layouts with their dimension chains, and the scene object of a screw group.
// Frame: y is the screw axis, the face is y = 0 and the shafts go into -y.
#pragma once

#include "core/geometry/MeshData.h"
#include "core/geometry/SceneObject.h"
#include "core/geometry/slantCut.h"
#include "core/records/ObjectRecord.h"

#include <array>
#include <functional>
#include <string_view>
#include <vector>

namespace tevro {

struct ScrewSize {
    int index;
    const char* label;
    double headDiameterMm;
    double headHeightMm;  // the cylindrical rim of the head
    double headTaperMm;   // the cone under the rim
    double shaftDiameterMm;
};

inline constexpr std::array<ScrewSize, 10> SCREW_SIZES{{
    {0, "1.5mm", 3.6, 0.1, 1.2, 1.5},
    {1, "1.7mm", 3.8, 0.1, 1.2, 1.7},
    {2, "1.9mm", 4, 0.1, 1.2, 1.9},
    {3, "2.1mm", 4.2, 0.2, 1.3, 2.1},
    {4, "2.4mm", 4.8, 0.2, 1.4, 2.4},
    {5, "2.7mm", 5.4, 0.2, 1.6, 2.7},
    {6, "3.3mm", 6, 0.3, 1.7, 3.3},
    {7, "3.8mm", 7, 0.3, 1.9, 3.8},
    {8, "4.2mm", 8.2, 0.3, 2.3, 4.2},
    {9, "4.5mm", 8.7, 0.3, 2.4, 4.5},
}};
inline constexpr int DEFAULT_SCREW_SIZE_INDEX = 6;

inline constexpr std::array<int, 16> SCREW_LENGTHS_MM{13, 16, 20, 22, 25, 30, 35, 40,
                                                      45, 50, 55, 60, 65, 70, 75, 90};

// Lifts the head just above the face so that it never flickers into it.
inline constexpr double SCREW_HEAD_LIFT = 0.0001;
inline constexpr int SCREW_BODY_SEGMENTS = 16;
inline constexpr double SCREW_CREASE_ANGLE_DEG = 60;
inline constexpr double SCREW_THREAD_PITCH = 0.002;
inline constexpr int SCREW_THREAD_POINTS_PER_TURN = 16;
// Degrees a screw turns per metre it stands out of the face (45 per millimetre).
inline constexpr double SCREW_TURN_PER_METRE_DEG = 45000;

// The row of the index; any other index is the default row.
const ScrewSize& screwSizeRow(int diameterIndex);

// The shortest standard length of at least thickness + clamp(thickness, 10, 25), else 90.
int suggestScrewLengthMm(double thicknessMm);
// The row whose shaft is nearest (metres in); the first on a tie.
int nearestScrewDiameterIndex(double shaftDiameterM);
// The nearest standard length (metres in, millimetres out); the first on a tie.
int nearestScrewLengthMm(double lengthM);

int screwThreadTurns(const ScrewSize& size, double length);

// The revolved body, tip at -length, head on the face: closed, creased at 60 degrees.
MeshData buildScrewBodyGeometry(const ScrewSize& size, double length);
// The thread as line segments wound down the shaft; empty without turns.
MeshData buildScrewThreadGeometry(const ScrewSize& size, double length);
// The cross slot on the head, two segments.
MeshData buildScrewSlotGeometry(const ScrewSize& size);

// The screw positions {x, z} on a face of width (x) by depth (z), centred on
// it; "vertical" lays the pattern out turned by a quarter. Unknown layouts: none.
std::vector<PlanPoint> screwLayoutPoints(std::string_view layout, double faceWidth,
                                         double faceDepth,
                                         std::string_view orientation = "horizontal");

// One dimension of a layout's chains: its end points on the face and the
// extension width that stands its line off the measured points.
struct ScrewDimensionSpan {
    Vec3 start;
    Vec3 end;
    double auxWidth = 0;
};

std::vector<ScrewDimensionSpan> screwDimensionSpans(std::string_view layout, double faceWidth,
                                                    double faceDepth, std::string_view orientation);

// The dimension records the chains are drawn with, in the screw's frame.
std::vector<ObjectRecord> screwDimensionRecords(const ObjectRecord& record);

struct ScrewBuildOptions {
    bool skipDimensions = false;  // set during drags: the chains are left out
    // Meshes one dimension record; without it the chains are left out.
    std::function<SceneObject(const ObjectRecord&)> dimensionMesh;
};

// The screws, head rings, guides and dimensions under the invisible box of the
// record's size with its hidden frame, placed and tagged. Throws
// std::invalid_argument "createScrewMesh: obj.type must be \"screw\"" for a
// record of another type.
SceneObject createScrewMesh(const ObjectRecord& record, const ScrewBuildOptions& options = {});

}  // namespace tevro
