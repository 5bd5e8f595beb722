// The translucent copy of a part that follows the pointer while the part is
// dragged in the cut-list view, green while it would snap into place.
#pragma once

#include "core/geometry/SceneObject.h"
#include "core/model/BaseModel.h"

#include <memory>

namespace tevro {

inline constexpr std::uint32_t GHOST_COLOR = 0x66AAFF;
inline constexpr std::uint32_t GHOST_SNAPPED_COLOR = 0x88FF88;
inline constexpr std::uint32_t GHOST_EDGE_COLOR = 0x003366;
inline constexpr double GHOST_OPACITY = 0.75;

class GhostModel {
  public:
    GhostModel();

    // The group, turned like the view's layout so the ghost lies as the parts do.
    const SceneObject& Objects() const { return _objectsGrp; }
    const SceneObject* Mesh() const { return _objectsGrp.children.empty() ? nullptr : &_objectsGrp.children.front(); }
    bool IsSnaped() const { return _isSnaped; }
    void SetIsSnaped(bool snapped);
    const Vec3& Position() const { return _objectsGrp.position; }
    void SetPosition(const Vec3& position) { _objectsGrp.position = position; }
    void Build(const BaseModel& model);
    void Show() { _objectsGrp.visible = true; }
    void Hide() { _objectsGrp.visible = false; }
    void Dispose();
    const BaseModel* Model() const { return _model.get(); }
    Vec3 Size() const { return _model ? _model->record().size : Vec3{}; }
    void applyMaterial();

  private:
    SceneObject _objectsGrp;
    std::unique_ptr<BaseModel> _model;
    bool _isSnaped = false;
};

}  // namespace tevro
