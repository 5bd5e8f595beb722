/*
 * Totals the design's objects into lists of paint, screws and bought parts, and writes unit prices
 * back to the objects. The aggregates gather quantities under a key, build rows, sort them and sum
 * the grand totals from the finished rows. Screws and parts find their rows through stored
 * indices, which hold only until the sort. The two price functions collect the ids of matching
 * objects first, then edit them between saveSnapshot and commitPendingSnapshot.
 */
#include "core/cutlist/cutListAggregates.h"

#include "core/cutlist/cutListStandardKey.h"
#include "core/model/BaseModel.h"
#include "core/model/modelFromPlain.h"
#include "core/model/partModelRecord.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <numbers>
#include <unordered_map>

namespace tevro {

namespace {

constexpr double PI = std::numbers::pi;

int orderOf(const TextOrder& order, const std::string& a, const std::string& b) {
    if (order) {
        return order(a, b);
    }
    return a.compare(b);
}

std::optional<std::string> facePaint(const ObjectRecord& r, std::string_view face) {
    if (r.faceOverrides) {
        for (const auto& [key, paint] : *r.faceOverrides) {
            if (key == face) {
                return paint;
            }
        }
    }
    return r.defaultPaintId;
}

// The painted areas of one object, face by face where faces have their own paint.
std::vector<std::pair<std::optional<std::string>, double>> paintedAreas(const ObjectRecord& r) {
    const Vec3& s = r.size;
    switch (r.type()) {
        case ObjectType::Lumber:
        case ObjectType::Board: {
            // Paired by index with FACE_KEYS, so the order here has to follow that array: the two
            // faces across x, then y, then z.
            const double areas[6] = {s.y * s.z, s.y * s.z, s.x * s.z,
                                     s.x * s.z, s.x * s.y, s.x * s.y};
            std::vector<std::pair<std::optional<std::string>, double>> out;
            for (std::size_t i = 0; i < FACE_KEYS.size(); ++i) {
                out.emplace_back(facePaint(r, FACE_KEYS[i]), areas[i]);
            }
            return out;
        }
        case ObjectType::Cylinder: {
            const double d = s.x;
            // Side plus both end discs: 0.1 m across and 1 m long gives 0.314 + 0.016 = 0.330 m².
            return {{r.defaultPaintId, PI * d * s.z + 2 * PI * (d / 2) * (d / 2)}};
        }
        case ObjectType::Tube: {
            const double d = s.x;
            // A wall of half the diameter or more leaves no bore, and the sum below then equals
            // the cylinder's. With d = 0.1, a wall of 0.01 and a length of 1 m, di is 0.08 and the
            // area 0.314 outside + 0.251 inside + 0.006 for the end rings = 0.571 m².
            const double di = std::max(0.0, d - 2 * r.as<TubeRecord>().thickness);
            return {{r.defaultPaintId, PI * d * s.z + PI * di * s.z +
                                           2 * PI * ((d / 2) * (d / 2) - (di / 2) * (di / 2))}};
        }
        default: return {};
    }
}

// Also true for a paint with no specs at all, as all_of holds for an empty range.
bool colourOnly(const Paint& paint) {
    return std::all_of(paint.specs.begin(), paint.specs.end(), [](const PaintSpec& s) {
        return s.capacity == 0 && s.area == 0 && s.price == 0;
    });
}

// Picks the cheapest cover using cans of a single spec; sizes are not mixed. For 7 m², two cans
// for 5 m² at 1000 cost 2000, while one can for 15 m² at 1800 wins, used to 7 / 15 = 0.47. On
// equal cost the earlier spec stays.
PaintRow paintRow(const Paint& paint, double area) {
    PaintRow row{paint.id, paint, area, std::nullopt, 0, 0, 0, 0};
    if (colourOnly(paint)) {
        return row;
    }
    std::optional<double> bestCost;
    for (const PaintSpec& spec : paint.specs) {
        // Keeps a coverage of zero, below zero or NaN from becoming a divisor. If no spec is left,
        // the row has no bestSpec and a cost of 0.
        if (!(spec.area > 0)) {
            continue;
        }
        const int cans = int(std::ceil(area / spec.area));
        const double cost = cans * spec.price;
        if (!bestCost || cost < *bestCost) {
            bestCost = cost;
            row.bestSpec = spec;
            row.numCans = cans;
            row.unitPrice = spec.price;
            row.totalCost = cost;
            row.utilizationRatio = area / (cans * spec.area);
        }
    }
    return row;
}

}  // namespace

bool countsForAggregates(const ObjectRecord& r) {
    return r.visible && !r.noAggregated && !r.dummy;
}

// Sums the areas per paint in the order first met, then makes the rows. An area without a paint
// id, or with one that does not resolve, goes to unpaintedArea.
PaintAggregate aggregatePaint(const std::vector<std::unique_ptr<BaseModel>>& objects,
                              const PaintSource& paints, const TextOrder& nameOrder) {
    PaintAggregate out;
    std::vector<std::string> order;  // paint ids as first met
    std::unordered_map<std::string, double> areas;
    std::unordered_map<std::string, std::optional<Paint>> resolved;
    // Asks the source once per id, failures included. References to unordered_map elements survive
    // later insertions, so the returned one stays valid while more ids are looked up.
    const auto lookup = [&](const std::string& id) -> const std::optional<Paint>& {
        auto it = resolved.find(id);
        if (it == resolved.end()) {
            it = resolved.emplace(id, paints.resolvePaint(id)).first;
        }
        return it->second;
    };
    for (const auto& object : objects) {
        const ObjectRecord& r = object->record();
        if (!countsForAggregates(r)) {
            continue;
        }
        for (const auto& [id, area] : paintedAreas(r)) {
            const std::optional<Paint>* paint = id ? &lookup(*id) : nullptr;
            if (!paint || !*paint) {
                out.unpaintedArea += area;
                continue;
            }
            // Keyed by the resolved paint's own id, not the one on the object, so different ids
            // that resolve to the same paint share one row.
            const std::string& key = (*paint)->id;
            if (!areas.count(key)) {
                order.push_back(key);
            }
            areas[key] += area;
        }
    }
    for (const std::string& id : order) {
        const double area = areas[id];
        // Areas this small are missing from the rows and so from the grand totals; they are not
        // added to unpaintedArea either.
        if (area < PAINT_MIN_AREA_M2) {
            continue;
        }
        out.rows.push_back(paintRow(*lookup(id), area));  // every id here resolved
    }
    std::stable_sort(out.rows.begin(), out.rows.end(), [&](const PaintRow& a, const PaintRow& b) {
        const int byName = orderOf(nameOrder, a.paint.name, b.paint.name);
        return byName != 0 ? byName < 0 : a.paintId < b.paintId;
    });
    for (const PaintRow& row : out.rows) {
        out.grandTotalArea += row.totalArea;
        out.grandTotalCost += row.totalCost;
    }
    return out;
}

int screwPiecesOf(const std::string& layout) {
    static const std::map<std::string, int> pieces{
        {"layout1", 1},  {"layout2", 2},  {"layout2B", 2}, {"layout3A", 3},
        {"layout3B", 3}, {"layout4", 4}, {"layout5", 5}};
    const auto it = pieces.find(layout);
    return it == pieces.end() ? 1 : it->second;
}

// One row per type, diameter and whole-millimetre length, counting pieces rather than objects: two
// "layout4" objects of the same type and diameter, both 0.065 m long, make one row with lengthMm
// 65 and count 8.
ScrewAggregate aggregateScrews(const std::vector<std::unique_ptr<BaseModel>>& objects) {
    ScrewAggregate out;
    std::map<std::string, std::size_t> rowOf;
    for (const auto& object : objects) {
        const ObjectRecord& r = object->record();
        const ScrewRecord* screw = r.tryAs<ScrewRecord>();
        if (!screw || !r.visible || r.noAggregated || screw->diameterIndex < 0 ||
            screw->diameterIndex >= int(SCREW_SIZES.size())) {
            continue;
        }
        const double lengthMm = std::round(screw->screwLength * 1000);
        if (!std::isfinite(lengthMm) || lengthMm <= 0) {
            continue;
        }
        const std::string key = screw->screwType + ":" + std::to_string(screw->diameterIndex) +
                                ":" + std::to_string(int(lengthMm));
        // The offered index is the position a row pushed now would get; for a known key
        // try_emplace keeps the old one.
        const auto [it, fresh] = rowOf.try_emplace(key, out.rows.size());
        if (fresh) {
            out.rows.push_back({screw->screwType, SCREW_SIZES[std::size_t(screw->diameterIndex)],
                                int(lengthMm), 0});
        }
        out.rows[it->second].count += screwPiecesOf(screw->layout);
    }
    // Nails come after the other types, which are ordered by type text; within a type the diameter
    // index decides, then the length.
    std::stable_sort(out.rows.begin(), out.rows.end(), [](const ScrewRow& a, const ScrewRow& b) {
        const bool aNail = a.screwType == "nail";
        const bool bNail = b.screwType == "nail";
        if (aNail != bNail) {
            return bNail;
        }
        if (a.screwType != b.screwType) {
            return a.screwType < b.screwType;
        }
        if (a.standard.index != b.standard.index) {
            return a.standard.index < b.standard.index;
        }
        return a.lengthMm < b.lengthMm;
    });
    for (const ScrewRow& row : out.rows) {
        out.grandTotalCount += row.count;
    }
    return out;
}

// The text is part of the key of bought parts and applyPartUnitPrice compares against it, so it
// decides which sizes count as equal. 0.0381 m gives "38.1", 0.089 m gives "89", and -0.00001 m
// gives "0" instead of "-0".
std::string sizeTextMm(const Vec3& sizeM) {
    const auto one = [](double m) {
        char text[64];
        std::snprintf(text, sizeof text, "%.1f", m * 1000);
        std::string s = text;
        if (s.size() > 2 && s.compare(s.size() - 2, 2, ".0") == 0) {
            s.resize(s.size() - 2);
        }
        return s == "-0" ? std::string("0") : s;
    };
    return one(sizeM.x) + " x " + one(sizeM.y) + " x " + one(sizeM.z);
}

namespace {

// Adds one piece to the row for its name and size. The first piece sets the row's unit weight and
// price; a value that is missing or not above 0 leaves that field and its total empty.
void addPurchasedPart(PartsAggregate& out, std::map<std::string, std::size_t>& rowOf,
                      const ObjectRecord& r, const PolygonRecord& polygon) {
    const std::string sizeText = sizeTextMm(r.size);
    const auto [it, fresh] = rowOf.try_emplace(r.name + "|" + sizeText, out.rows.size());
    if (fresh) {
        PartsRow row{r.name, sizeText, r.size, 0, {}, {}, {}, {}};
        if (polygon.weightG && *polygon.weightG > 0) {
            row.unitWeightG = *polygon.weightG;
        }
        if (polygon.unitPrice && *polygon.unitPrice > 0) {
            row.unitPrice = *polygon.unitPrice;
        }
        out.rows.push_back(row);
    }
    PartsRow& row = out.rows[it->second];
    ++row.count;
    if (row.unitWeightG) {
        row.totalWeightKg = *row.unitWeightG * row.count / 1000;
    }
    if (row.unitPrice) {
        row.totalPrice = *row.unitPrice * row.count;
    }
}

}  // namespace

PartsAggregate aggregatePurchasedParts(const std::vector<std::unique_ptr<BaseModel>>& objects,
                                       const TextOrder& nameOrder) {
    PartsAggregate out;
    std::map<std::string, std::size_t> rowOf;
    // Set aside until all rows exist, since a leaf may stand before its main part in the object
    // list.
    std::vector<const ObjectRecord*> subParts;
    for (const auto& object : objects) {
        const ObjectRecord& r = object->record();
        const PolygonRecord* polygon = r.tryAs<PolygonRecord>();
        if (!polygon || !countsForAggregates(r)) {
            continue;
        }
        if (polygon->modelName && isSubPartModelName(*polygon->modelName)) {
            subParts.push_back(&r);
        } else {
            addPurchasedPart(out, rowOf, r, *polygon);
        }
    }
    // A hinge's second leaf comes with the hinge, which is bought as one piece:
    // the leaf is no row of its own; its weight goes to its main part's row (the
    // same name), shared over that row's pieces.
    std::map<std::size_t, double> leafGrams;
    for (const ObjectRecord* leaf : subParts) {
        const auto main = std::find_if(out.rows.begin(), out.rows.end(),
                                       [&](const PartsRow& row) { return row.name == leaf->name; });
        const std::optional<double>& grams = leaf->as<PolygonRecord>().weightG;
        if (main != out.rows.end() && grams && *grams > 0) {
            leafGrams[std::size_t(main - out.rows.begin())] += *grams;
        }
    }
    for (const auto& [index, grams] : leafGrams) {
        PartsRow& row = out.rows[index];
        // Two hinges of 50 g with a 30 g leaf each: 60 / 2 adds 30, giving 80 g per piece and 0.16
        // kg in all. This has to precede the sort, because leafGrams refers to rows by index.
        row.unitWeightG = row.unitWeightG.value_or(0) + grams / row.count;
        row.totalWeightKg = *row.unitWeightG * row.count / 1000;
    }
    std::stable_sort(out.rows.begin(), out.rows.end(), [&](const PartsRow& a, const PartsRow& b) {
        const int byName = orderOf(nameOrder, a.name, b.name);
        return byName != 0 ? byName < 0 : orderOf(nameOrder, a.sizeText, b.sizeText) < 0;
    });
    for (const PartsRow& row : out.rows) {
        out.grandTotalCount += row.count;
        // A total stays empty when no row has a value for it, which tells "unknown" from 0.
        if (row.totalWeightKg) {
            out.grandTotalWeightKg = out.grandTotalWeightKg.value_or(0) + *row.totalWeightKg;
        }
        if (row.totalPrice) {
            out.grandTotalPrice = out.grandTotalPrice.value_or(0) + *row.totalPrice;
        }
    }
    return out;
}

namespace {

// The field that holds the unit price of a record, when its type has one.
std::optional<double>* unitPriceField(ObjectRecord& record) {
    // Resolved at compile time per record type, with a commercial block taking precedence over a
    // plain unitPrice. The pointer leads into the record itself, so writing through it edits the
    // record.
    return std::visit(
        [](auto& f) -> std::optional<double>* {
            if constexpr (requires { f.commercial; }) {
                return &f.commercial.unitPrice;
            } else if constexpr (requires { f.unitPrice; }) {
                return &f.unitPrice;
            } else {
                return nullptr;
            }
        },
        record.fields);
}

void setUnitPrice(ObjectRecord& record, std::optional<double> price) {
    if (std::optional<double>* unitPrice = unitPriceField(record)) {
        *unitPrice = price;
    }
}

}  // namespace

// Sets the price on objects with this stock key; an empty price clears it. Ids are collected
// first, so the loop is not walking the store's objects while editEach changes them.
void applyMaterialUnitPrice(ObjectStore& objects, const std::string& standardKey,
                            std::optional<double> price) {
    objects.saveSnapshot();
    // A merged solid's originals are priced one by one, as the list counts them.
    const auto priced = [&](const ObjectRecord& r) {
        const std::unique_ptr<BaseModel> model = modelFromPlain(r);
        return model && cutListStandardKey(model->record()) == standardKey;
    };
    // A merged record is listed as soon as one original matches, so its originals are tested again
    // here; other records were already matched when their ids were collected.
    const auto setPrices = [&](ObjectRecord& r) {
        if (MergedRecord* merged = r.tryAs<MergedRecord>()) {
            for (ObjectRecord& original : merged->originalModels) {
                if (priced(original)) {
                    setUnitPrice(original, price);
                }
            }
        } else {
            setUnitPrice(r, price);
        }
    };
    std::vector<std::string> ids;
    for (const auto& object : objects.objects()) {
        const ObjectRecord& r = object->record();
        if (r.type() == ObjectType::Boolean) {
            continue;
        }
        if (const MergedRecord* merged = r.tryAs<MergedRecord>()) {
            if (std::any_of(merged->originalModels.begin(), merged->originalModels.end(), priced)) {
                ids.push_back(r.id);
            }
        } else if (cutListStandardKey(r) == standardKey) {
            ids.push_back(r.id);
        }
    }
    objects.editEach(ids, setPrices);
    objects.commitPendingSnapshot();
}

// Compares the same name and size text that key a row in aggregatePurchasedParts, so a row's own
// strings find its pieces. Visibility and the aggregation flags are not checked, so hidden pieces
// are priced too.
void applyPartUnitPrice(ObjectStore& objects, const std::string& name,
                        const std::string& sizeText, std::optional<double> price) {
    objects.saveSnapshot();
    std::vector<std::string> ids;
    for (const auto& object : objects.objects()) {
        const ObjectRecord& r = object->record();
        if (r.type() == ObjectType::Polygon && r.name == name && sizeTextMm(r.size) == sizeText) {
            ids.push_back(r.id);
        }
    }
    for (const std::string& id : ids) {
        objects.edit<PolygonRecord>(id, [price](PolygonRecord& f) { f.unitPrice = price; });
    }
    objects.commitPendingSnapshot();
}

}  // namespace tevro
