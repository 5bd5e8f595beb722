// What the document stores tell the 3D view: which meshes to register, drop or
// rebuild, which model now stands for an object, and when visibilities and
// outlines must be refreshed. The view implements it; the stores own no mesh.
#pragma once

#include "core/geometry/SceneObject.h"
#include "core/records/ValueRecords.h"

#include <functional>
#include <string>
#include <vector>

namespace tevro {

class BaseModel;

enum class Easing { Linear, EaseIn, EaseOut };

class SceneSink {
  public:
    virtual ~SceneSink() = default;

    // Takes the mesh over and binds it to the model (`attachMesh`).
    virtual void addMesh(const std::string& id, SceneObject mesh, BaseModel& model) = 0;
    // A whole design arriving at once (a file opened, a snapshot restored):
    // builds each model's mesh and adds it, in the models' order. A view may
    // build them off its thread; the outcome must be the same as this.
    virtual void addMeshes(const std::vector<BaseModel*>& models);
    // An id without a mesh is ignored.
    virtual void removeMesh(const std::string& id) = 0;
    virtual SceneObject* getMesh(const std::string& id) = 0;
    // Builds the object's mesh again from its current model.
    virtual void rebuildMesh(const std::string& id) = 0;
    virtual void notifyModelReplaced(const std::string& id, BaseModel& model) = 0;
    virtual void syncDrawModeForMesh(const std::string& id, BaseModel& model) = 0;
    virtual void refreshOutlineFor(const std::string& id) = 0;
    virtual void applyAllObjectVisibilities() = 0;
    // The point the orbiting camera looks at; the origin before the view is up.
    virtual Vec3 orbitTarget() const = 0;
    virtual void playSfx(const std::string& name) = 0;

    // What the selection commands ask of the view. A view without animation
    // may keep these: moves then land at once.

    // The gizmo follows the tool and the selection.
    virtual void updateTransformMode() {}
    // The gizmo moves to where the selection now stands.
    virtual void refreshManipulatorPosition() {}
    virtual void cameraShake() {}
    // Calls `onFrame` with the eased progress on every frame for `durationMs`,
    // last with 1, then `onDone`.
    virtual void animate(int durationMs, Easing easing, std::function<void(double)> onFrame,
                         std::function<void()> onDone) {
        (void)durationMs;
        (void)easing;
        onFrame(1);
        onDone();
    }
    virtual void after(int delayMs, std::function<void()> fn) {
        (void)delayMs;
        fn();
    }
};

}  // namespace tevro
