// Which objects the parts diagram copies.
#include "core/model/isPartsFigureTarget.h"

#include "core/model/MergedModel.h"

#include <algorithm>
#include <array>
#include <optional>

namespace tevro {

namespace {

// The stock materials a parts diagram shows.
constexpr std::array STOCK_TYPES{
    ObjectType::Lumber, ObjectType::Board,        ObjectType::Cylinder,  ObjectType::RoundBoard,
    ObjectType::Tube,   ObjectType::SteelProfile, ObjectType::WaveBoard, ObjectType::WireMesh};

// Decides by type whether an object is copied into the parts diagram, with merges judged by the
// part they are built on.
bool isStockType(ObjectType type) {
    return std::find(STOCK_TYPES.begin(), STOCK_TYPES.end(), type) != STOCK_TYPES.end();
}

}  // namespace

bool isPartsFigureTarget(const BaseModel& model) {
    if (model.record().dummy) {
        return false;
    }
    // A merge is tested before the plain type check because its base part decides. A merge without
    // a base record is left out, even if its own type would pass.
    if (const auto* merged = dynamic_cast<const MergedModel*>(&model)) {
        const std::optional<ObjectRecord> base = merged->getBaseModel();
        return base && isStockType(base->type());
    }
    return model.type() == ObjectType::Boolean || isStockType(model.type());
}

}  // namespace tevro
