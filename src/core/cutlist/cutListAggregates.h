// The bill of what a design needs besides its stock: the paints with the area
// they cover and the cans to buy, the screws and nails, and the purchased parts
// (part models), shared by the summary panel and the cut-list PDF; and the two
// actions that put a typed unit price into the design's records.
#pragma once

#include "core/geometry/screwGeometry.h"
#include "core/model/ObjectStore.h"
#include "core/paint/PaintSource.h"
#include "core/records/ObjectRecord.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tevro {

class BaseModel;

// Below this a paint's area counts in no total, m².
inline constexpr double PAINT_MIN_AREA_M2 = 0.0001;

struct PaintRow {
    std::string paintId;
    Paint paint;
    double totalArea = 0;  // m²
    std::optional<PaintSpec> bestSpec;
    int numCans = 0;
    double unitPrice = 0;
    double totalCost = 0;
    double utilizationRatio = 0;  // share of the bought cans' coverage used
};

struct PaintAggregate {
    std::vector<PaintRow> rows;
    double grandTotalArea = 0;
    double grandTotalCost = 0;
    double unpaintedArea = 0;  // no paint, or a paint the lookup does not know
};

struct ScrewRow {
    std::string screwType;  // "screw" or "nail"
    ScrewSize standard;
    int lengthMm = 0;
    int count = 0;
};

struct ScrewAggregate {
    std::vector<ScrewRow> rows;
    int grandTotalCount = 0;
};

struct PartsRow {
    std::string name;
    std::string sizeText;
    Vec3 size;  // the first object's, metres
    int count = 0;
    std::optional<double> unitWeightG;
    std::optional<double> totalWeightKg;
    std::optional<double> unitPrice;
    std::optional<double> totalPrice;
};

struct PartsAggregate {
    std::vector<PartsRow> rows;
    int grandTotalCount = 0;
    std::optional<double> grandTotalWeightKg;
    std::optional<double> grandTotalPrice;
};

// A three-way text order (below 0: a first) for names shown to the user; the
// plain character order when none is given.
using TextOrder = std::function<int(const std::string& a, const std::string& b)>;

// Visible, not left out of the aggregates and not a stand-in.
bool countsForAggregates(const ObjectRecord& record);

PaintAggregate aggregatePaint(const std::vector<std::unique_ptr<BaseModel>>& objects,
                              const PaintSource& paints, const TextOrder& nameOrder = {});
ScrewAggregate aggregateScrews(const std::vector<std::unique_ptr<BaseModel>>& objects);
PartsAggregate aggregatePurchasedParts(const std::vector<std::unique_ptr<BaseModel>>& objects,
                                       const TextOrder& nameOrder = {});

// Millimetres with one decimal, a trailing ".0" dropped, joined by " x ".
std::string sizeTextMm(const Vec3& sizeM);

// The pieces a screw object stands for, by its layout.
int screwPiecesOf(const std::string& layout);

// Each is one undo step; nothing removes the price from the matching records.
void applyMaterialUnitPrice(ObjectStore& objects, const std::string& standardKey,
                            std::optional<double> price);
void applyPartUnitPrice(ObjectStore& objects, const std::string& name,
                        const std::string& sizeText, std::optional<double> price);

}  // namespace tevro
