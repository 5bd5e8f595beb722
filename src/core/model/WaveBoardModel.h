// Corrugated sheets: all four handles, and the profile edges always show.
#pragma once

#include "core/model/ProfileModel.h"

#include <memory>

namespace tevro {

class WaveBoardModel : public ProfileModel {
  public:
    using ProfileModel::ProfileModel;
    static std::unique_ptr<WaveBoardModel> fromPlain(const ObjectRecord& record);
    SceneObject createMesh() const override;

  protected:
    bool resizesLengthOnly() const override { return false; }
};

}  // namespace tevro
