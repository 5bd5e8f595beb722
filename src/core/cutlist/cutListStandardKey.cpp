// Classification of design objects for the cut list.
#include "core/cutlist/cutListStandardKey.h"

#include "core/geometry/steelProfileGeometry.h"
#include "core/geometry/tubeGeometry.h"
#include "core/records/ModelEnvironment.h"
#include "core/records/units.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace tevro {
namespace {

// The eight types whose objects are cut from standard stock; a merged solid
// enters the list only with a base of one of these.
constexpr std::array<ObjectType, 8> STOCK_TYPES{
    ObjectType::Lumber, ObjectType::Board,        ObjectType::Cylinder,  ObjectType::RoundBoard,
    ObjectType::Tube,   ObjectType::SteelProfile, ObjectType::WaveBoard, ObjectType::WireMesh,
};

bool isStockType(ObjectType type) {
    return std::find(STOCK_TYPES.begin(), STOCK_TYPES.end(), type) != STOCK_TYPES.end();
}

// The model's accessors read the record only.
const CommercialFields* commercial(const ObjectRecord& record) {
    // commercialOf takes a mutable record, hence the cast. The result goes back as a pointer to
    // const, so callers here cannot write through it.
    return commercialOf(const_cast<ObjectRecord&>(record));
}

// Absence has two levels: a null pointer when there is no such field to read, and an empty
// optional when the field is there but unset. Callers test both.
const std::optional<StandardRef>* standardRef(const ObjectRecord& record) {
    return standardRefOf(const_cast<ObjectRecord&>(record));
}

// The requires test is settled at compile time for each record type, so a type without the field
// gives null and needs no case of its own. The pointer leads into the record and is good only
// while that record lives.
const std::optional<Vec3>* legacyStandardSize(const ObjectRecord& record) {
    return std::visit(
        [](const auto& f) -> const std::optional<Vec3>* {
            if constexpr (requires { f.legacyStandardSize; }) {
                return &f.legacyStandardSize;
            } else {
                return nullptr;
            }
        },
        record.fields);
}

// The stock a processed solid was cut from: its first source material.
const SourceMaterial* firstSource(const ObjectRecord& record) {
    // Since only a BooleanRecord can pass, a non-null result also tells callers that the record is
    // a processed solid with at least one source.
    const auto* solid = record.tryAs<BooleanRecord>();
    if (solid == nullptr || solid->sourceMaterials.empty()) {
        return nullptr;
    }
    return &solid->sourceMaterials.front();
}

// A text that is there and not empty.
const std::string* nonEmpty(const std::optional<std::string>& text) {
    return text && !text->empty() ? &*text : nullptr;
}

std::string brandNameOf(const ObjectRecord& record) {
    const CommercialFields* c = commercial(record);
    return c && c->brandName ? *c->brandName : std::string();
}

// Gives nothing when the type has no standard reference, when the reference is unset, or when the
// lookup fails, so the caller can go on to its next fallback.
std::optional<Vec3> sizeOfStandard(const ObjectRecord& record) {
    const auto* ref = standardRef(record);
    if (ref == nullptr || !ref->has_value()) {
        return std::nullopt;
    }
    const auto standard = findStandard((*ref)->setId, (*ref)->standardId);
    if (!standard) {
        return std::nullopt;
    }
    return standard->size;
}

// Fixed decimals make the text comparable: 1.82 becomes 1.820000, and sizes that differ only
// beyond the sixth decimal get the same key.
std::string keyOf(const std::string& name, const std::string& type, const Vec3& size) {
    return name + ',' + type + ',' + toFixed(size.x, 6) + ',' + toFixed(size.y, 6) + ',' +
           toFixed(size.z, 6);
}

}  // namespace

const ObjectRecord* cutListBaseRecord(const ObjectRecord& record) {
    const auto* merged = record.tryAs<MergedRecord>();
    // The sign is tested before the cast to an unsigned index. An empty list fails the second test
    // even for index 0.
    if (merged == nullptr || merged->baseMaterialIndex < 0 ||
        static_cast<std::size_t>(merged->baseMaterialIndex) >= merged->originalModels.size()) {
        return nullptr;
    }
    return &merged->originalModels[static_cast<std::size_t>(merged->baseMaterialIndex)];
}

// A processed solid enters even without sources. For a merged solid the three flags are read from
// the merged record itself, not from its base, and a base that is a processed or merged solid
// keeps it out.
bool isCutListAggregatable(const ObjectRecord& record) {
    if (!record.visible || record.noAggregated || record.dummy) {
        return false;
    }
    if (isStockType(record.type()) || record.type() == ObjectType::Boolean) {
        return true;
    }
    if (record.type() == ObjectType::Merged) {
        const ObjectRecord* base = cutListBaseRecord(record);
        return base != nullptr && isStockType(base->type());
    }
    return false;
}

std::string cutListTypeName(const ObjectRecord& record) {
    switch (record.type()) {
        case ObjectType::Lumber:
            return "Lumber";
        case ObjectType::Board:
            return "Board";
        case ObjectType::Cylinder:
            return "Cylinder";
        case ObjectType::RoundBoard:
            return "RoundBoard";
        case ObjectType::Tube:
            return "Tube";
        case ObjectType::SteelProfile:
            return "SteelProfile";
        case ObjectType::WaveBoard:
            return "WaveBoard";
        case ObjectType::WireMesh:
            return "WireMesh";
        case ObjectType::Boolean: {
            const SourceMaterial* source = firstSource(record);
            if (source == nullptr) {
                return "Boolean";
            }
            // The legacy import writes "plywood" for sheet goods of another kind.
            return source->type == "lumber"  ? "Lumber"
                   : source->type == "board" ? "Board"
                                             : "Plywood";
        }
        case ObjectType::Merged:
            // The base is asked in turn, so a base that is a processed solid answers with the kind
            // of its own first source.
            if (const ObjectRecord* base = cutListBaseRecord(record)) {
                return cutListTypeName(*base);
            }
            return "Unknown";
        default:
            return "Unknown";
    }
}

bool isOneDimensionalStock(const ObjectRecord& record) {
    switch (record.type()) {
        case ObjectType::Lumber:
        case ObjectType::Cylinder:
        case ObjectType::RoundBoard:
        case ObjectType::Tube:
        case ObjectType::SteelProfile:
            return true;
        case ObjectType::Boolean: {
            const SourceMaterial* source = firstSource(record);
            // Any source type other than lumber, and a missing source, counts as not cut by length
            // only.
            return source != nullptr && source->type == "lumber";
        }
        case ObjectType::Merged: {
            const ObjectRecord* base = cutListBaseRecord(record);
            return base != nullptr && isOneDimensionalStock(*base);
        }
        default:
            return false;
    }
}

// An empty comment or brand falls back to the object's own name, so an empty text never hides that
// name. A merged solid shows its base's name and uses its own only when the base index is out of
// range.
std::string cutListDisplayName(const ObjectRecord& record) {
    if (record.type() == ObjectType::Boolean) {
        const SourceMaterial* source = firstSource(record);
        const std::string* comment = source ? nonEmpty(source->commentText) : nullptr;
        return comment ? *comment : record.name;
    }
    if (record.type() == ObjectType::Merged) {
        const ObjectRecord* base = cutListBaseRecord(record);
        return base ? cutListDisplayName(*base) : record.name;
    }
    const CommercialFields* c = commercial(record);
    const std::string* brand = c ? nonEmpty(c->brandName) : nullptr;
    return brand ? *brand : record.name;
}

// Unlike the display name, this has no fallback to the object's name: cutListStandardKey adds the
// name itself, and a fallback would put it in the key twice.
std::string cutListBrandName(const ObjectRecord& record) {
    if (record.type() == ObjectType::Boolean) {
        const SourceMaterial* source = firstSource(record);
        return source && source->commentText ? *source->commentText : std::string();
    }
    if (record.type() == ObjectType::Merged) {
        const ObjectRecord* base = cutListBaseRecord(record);
        return base ? cutListBrandName(*base) : std::string();
    }
    return brandNameOf(record);
}

// The order of the tests sets which size wins: source material, merged base, current standard,
// recorded size, own size. A merged solid without a usable base fails the second test and runs on
// through the later ones.
Vec3 cutListStandardSize(const ObjectRecord& record) {
    if (const SourceMaterial* source = firstSource(record)) {
        return source->standardSize;
    }
    if (const ObjectRecord* base = cutListBaseRecord(record)) {
        return cutListStandardSize(*base);
    }
    if (const auto size = sizeOfStandard(record)) {
        return *size;
    }
    if (const auto* legacy = legacyStandardSize(record); legacy && legacy->has_value()) {
        return **legacy;
    }
    return record.size;
}

// Merged and processed solids are first reduced to the record of their stock, so their parts can
// share a key with plain parts of the same stock. A lumber source with the comment Cedar and a
// size of 0.038 by 0.089 by 1.82 gives "Cedar,Lumber,0.038000,0.089000,1.820000".
std::string cutListStandardKey(const ObjectRecord& record) {
    if (const ObjectRecord* base = cutListBaseRecord(record)) {
        return cutListStandardKey(*base);
    }
    if (firstSource(record) != nullptr) {
        // The optional holds a value here, because a processed solid yields none only when it has
        // no source. The call goes one level deep, as the record made is a lumber or a board. A
        // plywood source is therefore keyed as Board, although cutListTypeName calls the part
        // Plywood.
        return cutListStandardKey(*cutListStockRecord(record));
    }
    return keyOf(cutListBrandName(record) + record.name, cutListTypeName(record),
                 cutListStandardSize(record));
}

// The result is a copy, so changing it leaves the design object as it was.
std::optional<ObjectRecord> cutListStockRecord(const ObjectRecord& record) {
    if (record.type() == ObjectType::Boolean) {
        const SourceMaterial* source = firstSource(record);
        if (source == nullptr) {
            return std::nullopt;
        }
        ObjectRecord stock;
        // The suffix keeps the made record's id apart from the id of the part it comes from.
        stock.id = record.id + "__cutListBase";
        const std::string* comment = nonEmpty(source->commentText);
        stock.name = comment ? *comment : record.name;
        stock.size = source->standardSize;
        stock.color = source->color;
        stock.textureId = source->textureId.value_or(0);
        if (source->type == "lumber") {
            LumberRecord lumber;
            // The standard size goes in here as well as in stock.size, so the recorded size and
            // the own size agree when cutListStandardSize reads this record.
            lumber.legacyStandardSize = source->standardSize;
            stock.fields = lumber;
        } else {
            BoardRecord board;
            board.legacyStandardSize = source->standardSize;
            stock.fields = board;
        }
        return stock;
    }
    if (record.type() == ObjectType::Merged) {
        const ObjectRecord* base = cutListBaseRecord(record);
        // A base outside the eight stock types is refused here, whereas cutListStandardKey follows
        // whatever base there is.
        if (base == nullptr || !isStockType(base->type())) {
            return std::nullopt;
        }
        return *base;
    }
    return record;
}

std::optional<double> unitPriceOf(const ObjectRecord& record) {
    switch (record.type()) {
        case ObjectType::Boolean:
            return std::nullopt;
        case ObjectType::Merged: {
            const ObjectRecord* base = cutListBaseRecord(record);
            return base ? unitPriceOf(*base) : std::nullopt;
        }
        // Polygon and Extrude prices are read straight from their own records; the default branch
        // goes through the commercial fields and gives nothing when there are none.
        case ObjectType::Polygon:
            return record.as<PolygonRecord>().unitPrice;
        case ObjectType::Extrude:
            return record.as<ExtrudeRecord>().unitPrice;
        default: {
            const CommercialFields* c = commercial(record);
            return c ? c->unitPrice : std::nullopt;
        }
    }
}

std::optional<double> specificGravityOf(const ObjectRecord& record) {
    switch (record.type()) {
        case ObjectType::Boolean: {
            const SourceMaterial* source = firstSource(record);
            return source ? source->specificGravity : std::nullopt;
        }
        case ObjectType::Merged: {
            const ObjectRecord* base = cutListBaseRecord(record);
            return base ? specificGravityOf(*base) : std::nullopt;
        }
        case ObjectType::Extrude:
            return record.as<ExtrudeRecord>().specificGravity;
        default: {
            const CommercialFields* c = commercial(record);
            return c ? c->specificGravity : std::nullopt;
        }
    }
}

// The comparison is strict, so a round board as thick as it is wide keeps its axes. The size is
// passed separately because stock and part can differ: a 1.82 m length 0.3 m across is no disc,
// but a 0.02 m slice of it is. A merged solid is never one, whatever its base.
bool liesAsDisc(const ObjectRecord& record, const Vec3& size) {
    return record.type() == ObjectType::RoundBoard && size.z < size.x;
}

// A disc of 0.3 by 0.3 by 0.02 becomes 0.3 by 0.02 by 0.3: the thickness moves to y and the
// diameter fills x and z.
Vec3 cutListLaidSize(const ObjectRecord& record, const Vec3& size) {
    return liesAsDisc(record, size) ? Vec3{size.x, size.z, size.x} : size;
}

// Wall thickness and shape come from the record, the outer measures from the size passed in, so
// one record serves for both its stock and its part. A merged solid matches neither test and gets
// width times thickness.
double stockSectionArea(const ObjectRecord& record, const Vec3& size) {
    if (const auto* tube = record.tryAs<TubeRecord>()) {
        return tubeSectionArea(size.x, tube->thickness);
    }
    if (const auto* profile = record.tryAs<SteelProfileRecord>()) {
        return steelSectionArea(profile->shape, size.x, size.y, profile->thickness);
    }
    return size.x * size.y;
}

std::optional<double> weightGramsOf(const ObjectRecord& record) {
    if (const auto* polygon = record.tryAs<PolygonRecord>()) {
        // A polygon is settled in this branch and never reaches the volume below, so a missing or
        // zero weight gives nothing rather than an estimate.
        if (polygon->weightG && *polygon->weightG > 0) {
            return polygon->weightG;
        }
        return std::nullopt;
    }
    const auto gravity = specificGravityOf(record);
    // The part's own size is used, not the standard's. For lumber of 0.038 by 0.089 by 1.82 the
    // volume is about 0.006155 cubic metres, or 6155 cubic centimetres, which at a gravity of 0.4
    // weighs about 2462 g.
    const double volume = stockSectionArea(record, record.size) * record.size.z;
    // Written as a negated comparison so that a volume that is not a number is turned away along
    // with zero and negative ones.
    if (!gravity || !(volume > 0)) {
        return std::nullopt;
    }
    // Cubic metres to cubic centimetres.
    return volume * 1'000'000 * *gravity;
}

}  // namespace tevro
