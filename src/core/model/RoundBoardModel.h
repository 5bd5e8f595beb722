// Round discs, or round bars when longer than wide: a cylinder's behaviour.
#pragma once

#include "core/model/CylinderModel.h"

namespace tevro {

class RoundBoardModel : public CylinderModel {
  public:
    using CylinderModel::CylinderModel;
    static std::unique_ptr<RoundBoardModel> fromPlain(const ObjectRecord& record);
    SceneObject createMesh() const override;
};

}  // namespace tevro
