// The base of the five annotation types (dimension, protractor, comment,
// picture, text board): flat objects in their local x-z plane that folder
// colours never tint. Their meshes are containers whose parts carry roles.
#pragma once

#include "core/model/BaseModel.h"

#include <string>

namespace tevro {

class AnnotationModel : public BaseModel {
  public:
    using BaseModel::BaseModel;
    bool isFolderColorTarget() const override { return false; }

  protected:
    struct PartRoles {
        const char* part;       // on every child that is a part of the annotation
        const char* textGroup;  // the value text
        const char* selection;  // the selection decoration
    };
    // Replaces the mesh's parts with those of a freshly built mesh. During a drag
    // the current value text stays (moved to `textAnchor`) instead of being laid
    // out again; the selection decoration keeps its visibility.
    void replaceParts(SceneObject& mesh, SceneObject built, const Vec3& position,
                      const RebuildOptions& options, const PartRoles& roles,
                      const Vec3& textAnchor);
    static void showRole(SceneObject& mesh, const char* role, bool visible);
};

}  // namespace tevro
