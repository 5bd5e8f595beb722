// Wire mesh sheets: all four handles.
#pragma once

#include "core/model/ProfileModel.h"

#include <memory>

namespace tevro {

class WireMeshModel : public ProfileModel {
  public:
    using ProfileModel::ProfileModel;
    static std::unique_ptr<WireMeshModel> fromPlain(const ObjectRecord& record);
    SceneObject createMesh() const override;

  protected:
    bool resizesLengthOnly() const override { return false; }
};

}  // namespace tevro
