// Round pipes: only the length is dragged and the section stays round.
#pragma once

#include "core/model/ProfileModel.h"

#include <memory>

namespace tevro {

class TubeModel : public ProfileModel {
  public:
    using ProfileModel::ProfileModel;
    static std::unique_ptr<TubeModel> fromPlain(const ObjectRecord& record);
    SceneObject createMesh() const override;

  protected:
    bool resizesLengthOnly() const override { return true; }
    bool keepsBoxEdgeLines() const override { return false; }
};

}  // namespace tevro
