// Beam formulas in SI units; the interface speaks millimetres and kilograms.
#include "core/motion/deflection.h"

#include "core/base/numberFormat.h"
#include "core/records/ObjectRecord.h"
#include "core/records/units.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace tevro {

// Turns a load on a beam into a sag, a verdict against the span limit, display text and a diagram
// path. computeDeflection converts its input to SI units and answers in millimetres, the unit that
// allowableDeflection, formatDeflectionMm and deflectionSagPx take. The pixel sag then scales the
// unit curve of deflectionShape, which deflectionPoints samples and deflectionPath writes as text.
// Bad sizes travel as NaN, which the formatter shows as a dash and deflectionSagPx as a straight
// beam.
double tfPerCm2ToGpa(double tfPerCm2) {
    // Scaling by 10 around the floor rounds to one decimal: 75 gives 7.355, then 73.55 + 0.5
    // floored to 74, so 7.4.
    return std::floor(tfPerCm2 * TF_PER_CM2_TO_GPA * 10 + 0.5) / 10;
}

// The order matters: DEFAULT_SPECIES_INDEX is 11, the spf row, so a row inserted above it shifts
// the default.
const std::array<WoodSpecies, 13>& WOOD_SPECIES_YOUNG() {
    static const std::array<WoodSpecies, 13> species = {{
        {"deflection.species.ipe", tfPerCm2ToGpa(220)},
        {"deflection.species.ulin", tfPerCm2ToGpa(185)},
        {"deflection.species.selanganBatu", tfPerCm2ToGpa(160)},
        {"deflection.species.ramin", tfPerCm2ToGpa(145)},
        {"deflection.species.teak", tfPerCm2ToGpa(125)},
        {"deflection.species.keyaki", tfPerCm2ToGpa(120)},
        {"deflection.species.agathis", tfPerCm2ToGpa(115)},
        {"deflection.species.cypress", tfPerCm2ToGpa(100)},
        {"deflection.species.kusunoki", tfPerCm2ToGpa(90)},
        {"deflection.species.katsura", tfPerCm2ToGpa(85)},
        {"deflection.species.sugi", tfPerCm2ToGpa(80)},
        {"deflection.species.spf", tfPerCm2ToGpa(75)},
        {"deflection.species.kiri", tfPerCm2ToGpa(50)},
    }};
    return species;
}

// Thickness counts cubed: doubling h makes the beam eight times as stiff, doubling b only twice.
double rectMomentOfInertia(double b, double h) {
    return b * h * h * h / 12;
}

DeflectionResult computeDeflection(const DeflectionInput& in) {
    const double L = in.lengthMm / 1000;
    const double W = in.loadKg * STANDARD_GRAVITY;
    const double b = in.widthMm / 1000;
    const double h = in.thicknessMm / 1000;
    const double E = in.youngGpa * 1e9;
    const double I = rectMomentOfInertia(b, h);
    if (!(L > 0) || !(b > 0) || !(h > 0) || !(E > 0) || !(I > 0)) {
        return {std::numeric_limits<double>::quiet_NaN(), I};
    }
    // The part the four cases share; only the divisor differs. A point load bends a cantilever 16
    // times as far as a simple beam, 1/3 against 1/48.
    const double base = W * L * L * L / (E * I);
    double metres = 0;
    if (in.support == BeamSupport::Simple) {
        metres = in.load == BeamLoad::Point ? base / 48 : 5 * base / 384;
    } else {
        metres = in.load == BeamLoad::Point ? base / 3 : base / 8;
    }
    return {metres * 1000, I};
}

AllowableDeflection allowableDeflection(double deflectionMm, double spanMm) {
    if (!std::isfinite(deflectionMm) || !std::isfinite(spanMm) || spanMm <= 0) {
        return {std::numeric_limits<double>::quiet_NaN(), false};
    }
    const double allowable = spanMm / ALLOWABLE_DEFLECTION_RATIO;
    // Strictly greater, so a sag exactly at the limit passes. A 960 mm span allows 4 mm.
    return {allowable, deflectionMm > allowable};
}

double deflectionShape(BeamSupport support, BeamLoad load, double t) {
    t = std::clamp(t, 0.0, 1.0);
    if (support == BeamSupport::Simple) {
        if (load == BeamLoad::Point) {
            // Folds the span about its middle so one cubic serves both halves: t = 0.25 and t =
            // 0.75 both give e = 0.5 and a share of 0.6875.
            const double e = t <= 0.5 ? 2 * t : 2 * (1 - t);
            return (3 * e - e * e * e) / 2;
        }
        // 5/16 is the polynomial's own value at t = 0.5, so dividing by it makes the peak 1.
        return (t - 2 * t * t * t + t * t * t * t) / (5.0 / 16);
    }
    if (load == BeamLoad::Point) {
        return t * t * (3 - t) / 2;
    }
    // As in the point case, the fixed end is t = 0 and the free end reaches (6 - 4 + 1) / 3 = 1.
    return t * t * (6 - 4 * t + t * t) / 3;
}

DeflectionDefaults deflectionDefaults(const std::string& language) {
    const bool english = language.size() >= 2 && std::tolower(language[0]) == 'e' &&
                         std::tolower(language[1]) == 'n';
    return english ? DeflectionDefaults{914.4, 9.0718474} : DeflectionDefaults{910, 10};
}

std::optional<DeflectionSizes> deflectionSizesFromSelection(
    const std::vector<const ObjectRecord*>& selected) {
    if (selected.size() != 1 || !selected.front()) {
        return std::nullopt;
    }
    const ObjectRecord& r = *selected.front();
    if (r.type() != ObjectType::Lumber && r.type() != ObjectType::Board) {
        return std::nullopt;
    }
    // Record sizes are scaled by 1000 to millimetres, with x as width, y as thickness and z as
    // length. One unusable size rejects the whole selection.
    const DeflectionSizes sizes{r.size.x * 1000, r.size.y * 1000, r.size.z * 1000};
    for (double v : {sizes.widthMm, sizes.thicknessMm, sizes.lengthMm}) {
        if (!std::isfinite(v) || v <= 0) {
            return std::nullopt;
        }
    }
    return sizes;
}

std::string formatDeflectionMm(double mm, UnitSystem system) {
    if (!std::isfinite(mm)) {
        return "—";
    }
    const std::string metric = formatFixed(mm, 1) + " mm";
    if (system == UnitSystem::Imperial) {
        return formatFixed(mm / MM_PER_INCH, 3) + "\" (" + metric + ")";
    }
    return metric;
}

double deflectionSagPx(double deflectionMm, double spanMm) {
    if (!std::isfinite(deflectionMm) || deflectionMm <= 0 || !(spanMm > 0)) {
        return 0;
    }
    // Drawn to the beam's own scale: 10 mm on a 1000 mm span is 3.2 px. The cap takes over once
    // the sag passes 28.125% of the span (90 / 320).
    return std::min(DEFLECTION_MAX_SAG, deflectionMm / spanMm * DEFLECTION_BEAM_LENGTH * 1);
}

std::vector<DiagramPoint> deflectionPoints(BeamSupport support, BeamLoad load, double sagPx) {
    std::vector<DiagramPoint> points;
    // The 41 points include both ends, and an even step count puts i = 20 exactly at midspan,
    // where a simple beam peaks.
    for (int i = 0; i <= 40; ++i) {
        const double t = i / 40.0;
        points.push_back({DEFLECTION_BEAM_LEFT + DEFLECTION_BEAM_LENGTH * t,
                          DEFLECTION_BASELINE_Y + deflectionShape(support, load, t) * sagPx});
    }
    return points;
}

std::string deflectionPath(BeamSupport support, BeamLoad load, double sagPx) {
    std::string out;
    for (const DiagramPoint& p : deflectionPoints(support, load, sagPx)) {
        out += out.empty() ? "M " : " L ";
        out += formatFixed(p.x, 2) + " " + formatFixed(p.y, 2);
    }
    return out;
}

}  // namespace tevro
