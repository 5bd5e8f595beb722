// Boards: lumber's behaviour, plus turning the grain a quarter turn.
#pragma once

#include "core/model/LumberModel.h"

namespace tevro {

// Old edge index i becomes EDGE_INDEX_XZ_SWAP[i] when a board's x and z swap.
inline constexpr std::array<int, 12> EDGE_INDEX_XZ_SWAP{10, 8, 11, 9, 6, 4, 7, 5, 0, 2, 1, 3};

class BoardModel : public LumberModel {
  public:
    using LumberModel::LumberModel;
    static std::unique_ptr<BoardModel> fromPlain(const ObjectRecord& record);

    // The same board turned a quarter turn about its thickness axis, looking the
    // same in the world: size (z, y, x), edge cuts renumbered with their two
    // depths exchanged.
    static ObjectRecord computeXZRotated(const ObjectRecord& record);
};

}  // namespace tevro
