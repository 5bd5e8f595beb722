// Steel and aluminium sections: only the length is dragged.
#pragma once

#include "core/model/ProfileModel.h"

#include <memory>

namespace tevro {

class SteelProfileModel : public ProfileModel {
  public:
    using ProfileModel::ProfileModel;
    static std::unique_ptr<SteelProfileModel> fromPlain(const ObjectRecord& record);
    SceneObject createMesh() const override;

  protected:
    bool resizesLengthOnly() const override { return true; }
};

}  // namespace tevro
