// How far a shelf board or a bar sags: the four textbook beam cases, the
// span / 240 limit, the bent shape for the diagram, the wood species' moduli,
// and the sizes of one selected board or lumber.
#pragma once

#include "core/records/DiagramPoint.h"
#include "core/records/evaluateExpression.h"

#include <array>
#include <optional>
#include <string>
#include <vector>

namespace tevro {

struct ObjectRecord;

enum class BeamSupport { Simple, Cantilever };
enum class BeamLoad { Point, Distributed };

struct DeflectionInput {
    double lengthMm = 0;
    double loadKg = 0;
    double widthMm = 0;      // across the board
    double thicknessMm = 0;  // along the load
    double youngGpa = 0;
    BeamSupport support = BeamSupport::Simple;
    BeamLoad load = BeamLoad::Point;
};

struct DeflectionResult {
    double deflectionMm = 0;  // NaN for invalid input
    double momentOfInertia = 0;  // m^4
};

struct AllowableDeflection {
    double allowableMm = 0;
    bool exceeds = false;
};

inline constexpr double STANDARD_GRAVITY = 9.80665;
inline constexpr double ALLOWABLE_DEFLECTION_RATIO = 240;
inline constexpr double TF_PER_CM2_TO_GPA = 0.0980665;

struct WoodSpecies {
    const char* labelKey;
    double youngGpa;
};

// One decimal, halves up.
double tfPerCm2ToGpa(double tfPerCm2);
const std::array<WoodSpecies, 13>& WOOD_SPECIES_YOUNG();
inline constexpr int DEFAULT_SPECIES_INDEX = 11;
inline constexpr double DEFAULT_WIDTH_MM = 89;
inline constexpr double DEFAULT_THICKNESS_MM = 19;

double rectMomentOfInertia(double bMetres, double hMetres);
DeflectionResult computeDeflection(const DeflectionInput& input);
AllowableDeflection allowableDeflection(double deflectionMm, double spanMm);
// The deflection at t along the span as a share of the maximum.
double deflectionShape(BeamSupport support, BeamLoad load, double t);

struct DeflectionDefaults {
    double lengthMm = 0;
    double loadKg = 0;
};
DeflectionDefaults deflectionDefaults(const std::string& language);

struct DeflectionSizes {
    double widthMm = 0;
    double thicknessMm = 0;
    double lengthMm = 0;
};
std::optional<DeflectionSizes> deflectionSizesFromSelection(
    const std::vector<const ObjectRecord*>& selected);

std::string formatDeflectionMm(double mm, UnitSystem system);

// The diagram, in its 420 x 180 view.
inline constexpr double DEFLECTION_BEAM_LEFT = 50;
inline constexpr double DEFLECTION_BEAM_LENGTH = 320;
inline constexpr double DEFLECTION_BASELINE_Y = 70;
inline constexpr double DEFLECTION_MAX_SAG = 90;
double deflectionSagPx(double deflectionMm, double spanMm);
std::vector<DiagramPoint> deflectionPoints(BeamSupport support, BeamLoad load, double sagPx);
// "M x y L x y ..." with two decimals.
std::string deflectionPath(BeamSupport support, BeamLoad load, double sagPx);

}  // namespace tevro
