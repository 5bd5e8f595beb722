// How the cut list sees a design object: whether it enters the list at all, the
// stock it is cut from (its kind, size, type and names), whether that stock is
// cut by length only, and what the summary needs for prices and weights. Each
// function reads a model's plain record (`model.record()`).
#pragma once

#include "core/records/ObjectRecord.h"

#include <optional>
#include <string>

namespace tevro {

// The model a merged solid's stock follows: the original at its base index,
// or null when the index lies outside the list (and for every other type).
const ObjectRecord* cutListBaseRecord(const ObjectRecord& record);

// Visible by its own flag, neither kept out of the totals nor a dummy, and of
// a stock type; a merged solid only with a base of one of the eight stock
// types. The folder's visibility does not matter.
bool isCutListAggregatable(const ObjectRecord& record);

// "Lumber", "Board", "Cylinder", ... "Plywood", "Boolean" or "Unknown".
std::string cutListTypeName(const ObjectRecord& record);

// True for stock cut by length only: lengths of lumber, bar, tube and profile.
bool isOneDimensionalStock(const ObjectRecord& record);

// The stock's name as shown.
std::string cutListDisplayName(const ObjectRecord& record);

// The brand written in front of the name in the stock key; empty when none.
std::string cutListBrandName(const ObjectRecord& record);

// The size of the stock the part is cut from, metres. A standard is looked up
// now, so a stock kind follows its standard's current definition; a deleted
// standard falls back to the recorded size and then to the part's own size.
Vec3 cutListStandardSize(const ObjectRecord& record);

// The identity of a stock kind, "<brand><name>,<type>,<x>,<y>,<z>" with the
// stock size in metres at six decimals. Parts share stock only by equal keys.
std::string cutListStandardKey(const ObjectRecord& record);

// The record the stock piece is drawn from: a processed solid's first source
// material as a new lumber or board, a merged solid's base, or the object
// itself. Nothing for a processed solid without sources or a merged solid
// without a stock-type base.
std::optional<ObjectRecord> cutListStockRecord(const ObjectRecord& record);

// A round board thinner than it is across (of that size) lies in the cut list
// as the disc it is, flat on its face; every other part keeps its own axes.
bool liesAsDisc(const ObjectRecord& record, const Vec3& size);

// A part or stock of that size as it lies in the cut list: x across the
// stock, y up, z along it. A disc is its diameter square and its thickness high.
Vec3 cutListLaidSize(const ObjectRecord& record, const Vec3& size);

// The part's length along its stock.
inline double cutListPartLength(const ObjectRecord& record) {
    return cutListLaidSize(record, record.size).z;
}

// Money per stock piece or part; a merged solid's is its base's, a processed
// solid has none.
std::optional<double> unitPriceOf(const ObjectRecord& record);

// Grams per cubic centimetre; a processed solid's is its first source
// material's, a merged solid's its base's.
std::optional<double> specificGravityOf(const ObjectRecord& record);

// The area across the length of stock of that size, square metres: a tube's
// wall ring (the whole circle when it is drawn solid), a steel profile's
// section, else width times thickness.
double stockSectionArea(const ObjectRecord& record, const Vec3& size);

// A polygon part model's own weight when above 0; for others the section's
// area times the length times the specific gravity, when both are known and
// the volume is above 0.
std::optional<double> weightGramsOf(const ObjectRecord& record);

}  // namespace tevro
