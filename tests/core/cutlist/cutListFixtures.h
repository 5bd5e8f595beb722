// Design objects for the cut-list tests: lumber and boards of a stock kind
// given by their recorded standard size.
#pragma once

#include "core/cutlist/CutListDiagram.h"
#include "core/model/modelFromPlain.h"
#include "core/records/recordFactories.h"

#include <memory>
#include <string>
#include <tuple>
#include <vector>

namespace tevro::cutlistTest {

// Size is what the part measures and stock is the standard piece it is cut from; both are in
// metres.
inline ObjectRecord stockPart(ObjectType type, const std::string& id, Vec3 size, Vec3 stock,
                              const std::string& name = "Pine") {
    ObjectRecord r = newObjectRecord(type);
    r.id = id;
    r.name = name;
    r.size = size;
    std::visit(
        [&stock](auto& f) {
            // Only record types that have this field get the stock size. For the others the branch
            // is dropped at compile time, so the helper still builds them but the stock argument
            // has no effect.
            if constexpr (requires { f.legacyStandardSize; }) {
                f.legacyStandardSize = stock;
            }
        },
        r.fields);
    return r;
}

// Width, thickness and length, in that order.
inline const Vec3 TWO_BY_FOUR{0.089, 0.038, 1.82};
inline const Vec3 ONE_BY_FOUR{0.089, 0.019, 1.82};
inline const Vec3 PLY_SHEET{0.91, 0.012, 1.82};

// A negative width means the full width of the stock; a width such as 0.03 gives a part ripped
// from it. The thickness is the stock's in either case.
inline ObjectRecord lumber(const std::string& id, double length, Vec3 stock = TWO_BY_FOUR,
                           double width = -1) {
    return stockPart(ObjectType::Lumber, id, {width < 0 ? stock.x : width, stock.y, length},
                     stock, "Pine");
}

inline ObjectRecord board(const std::string& id, double width, double length,
                          Vec3 stock = PLY_SHEET) {
    return stockPart(ObjectType::Board, id, {width, stock.y, length}, stock, "Ply");
}

// The models keep the order of the records, and the caller owns them.
inline std::vector<std::unique_ptr<BaseModel>> models(const std::vector<ObjectRecord>& records) {
    std::vector<std::unique_ptr<BaseModel>> out;
    for (const ObjectRecord& r : records) {
        out.push_back(modelFromPlain(r));
    }
    return out;
}

// Where every part of a list lies: its piece, id and place on the piece.
struct Layout {
    std::vector<std::tuple<int, std::string, double, double>> parts;  // base, id, x, z
    bool operator==(const Layout&) const = default;
};

inline Layout layoutOf(const CutListDiagram& diagram) {
    Layout out;
    for (const CutListBase* base : diagram.Bases()) {
        for (const auto& p : base->PartsList()) {
            out.parts.emplace_back(base->BaseID, p->ID(), p->RelativeLocation().x,
                                   p->RelativeLocation().z);
        }
    }
    return out;
}

}  // namespace tevro::cutlistTest
