// The preview of a standard or a part model before it is added: a copy that
// hovers 0.3 m above its resting height over the orbit target and turns one
// degree per frame, in a scene of its own drawn over the main frame after a
// depth clear. In replace mode it shows the standard in place of the parts it
// would replace, which are hidden meanwhile.
#pragma once

#include <QQuaternion>
#include <QVector3D>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/render/Scene.h"
#include "core/records/ObjectRecord.h"
#include "core/records/Standard.h"

namespace tevro {
struct SceneObject;
class BaseModel;
namespace render {
class Camera;
class Light;
class Renderer;
}  // namespace render
namespace scene {
class MeshMirror;
}
}  // namespace tevro

namespace tevro::manipulators {

inline constexpr double PREVIEW_SPIN_STEP_RAD = 3.14159265358979323846 / 180;
inline constexpr double PREVIEW_LIFT_M = 0.3;

enum class PreviewMode { Idle, Add, Replace };

// What the preview needs of the main view; empty members are done without.
struct PreviewViewLink {
    std::function<QVector3D()> cameraTarget;
    // The registered mesh of an object, to hide it while it is replaced.
    std::function<SceneObject*(const std::string& id)> meshOf;
    // Frames the preview meshes in the view (the view's preview fit plugs in here).
    std::function<void(const std::vector<render::Node*>& meshes)> ensureVisible;
    // The main scene, whose environment the preview shares.
    std::function<const render::Scene*()> mainScene;
    std::function<void()> requestRender;
};

struct PreviewReplaceTarget {
    std::string id;
    ObjectType type = ObjectType::Board;
    Vec3 position;
    Quat quaternion;
    Vec3 originalSize;
    bool meshOriginalVisible = true;
};

struct PreviewAddPrepared {
    std::shared_ptr<render::Node> mesh;
    double currentY = 0;
    double floorY = 0;
    Standard standard;
    std::string setId;
};

struct PreviewPolygonPrepared {
    std::shared_ptr<render::Node> mesh;
    std::vector<std::shared_ptr<render::Node>> subMeshes;
    double currentY = 0;
    double floorY = 0;
    std::string modelName;
};

struct PreviewAccepted {
    Standard standard;
    std::string setId;
    Vec3 position;
};

struct PreviewReplacement {
    std::string id;
    Standard standard;
    std::string setId;
};

// The height of a standard's centre above the floor when it rests on it.
double standardFloorOffset(const Standard& standard);

class PreviewSpace {
  public:
    PreviewSpace();
    ~PreviewSpace();
    PreviewSpace(const PreviewSpace&) = delete;
    PreviewSpace& operator=(const PreviewSpace&) = delete;

    void setViewLink(PreviewViewLink link) { _link = std::move(link); }

    // The environment of the main scene is taken over first.
    render::Scene& scene();
    PreviewMode mode() const { return _mode; }
    bool visible() const { return _mode != PreviewMode::Idle && _previewMesh != nullptr; }
    const std::optional<Standard>& currentStandard() const { return _currentStandard; }
    const std::optional<std::string>& currentPolygonModelName() const {
        return _currentPolygonModelName;
    }
    render::Node* previewMesh() const { return _previewMesh.get(); }
    std::vector<render::Node*> subMeshes() const;
    std::vector<render::Node*> replacementMeshes() const;

    void setStandard(const Standard& standard, const std::string& setId);
    void clearStandard();
    void setPolygon(const std::string& modelName);
    void setReplaceMode(const std::vector<ObjectRecord>& objects);
    void releaseReplaceMode();
    std::optional<PreviewAddPrepared> prepareAcceptAdd();
    std::optional<PreviewPolygonPrepared> prepareAcceptAddPolygon();
    std::optional<PreviewAccepted> acceptAdd(const Vec3& position);
    std::vector<PreviewReplacement> acceptReplace();
    // Every frame, with the orbit target.
    void update(const std::optional<QVector3D>& target);
    // Draws the preview over the frame drawn last, in front of it, in the
    // environment of the main scene.
    void drawOver(render::Renderer& renderer, render::Camera& camera, const render::Scene& main);
    void dispose();

  private:
    struct Built {
        std::unique_ptr<BaseModel> model;
        std::unique_ptr<SceneObject> source;
        std::unique_ptr<scene::MeshMirror> mirror;
        std::shared_ptr<render::Node> node;
    };
    std::optional<Built> buildRecord(const ObjectRecord& record);
    std::optional<Built> buildStandard(const Standard& standard, const std::string& setId,
                                       const std::optional<Vec3>& size);
    bool buildPolygonSet(const std::string& modelName);
    void addToScene(Built built, bool main);
    void removePreviews();
    void restoreTargets();
    void placeSpinning();
    double restingHeight() const;
    void leaveReplaceMode();
    void startAdd();

    PreviewViewLink _link;
    render::Scene _scene;
    std::shared_ptr<render::Light> _ambientLight;
    std::shared_ptr<render::Light> _directionalLight;
    PreviewMode _mode = PreviewMode::Idle;
    std::optional<Standard> _currentStandard;
    std::optional<std::string> _currentSetId;
    std::optional<std::string> _currentPolygonModelName;
    std::shared_ptr<render::Node> _previewMesh;
    std::vector<std::shared_ptr<render::Node>> _previewSubMeshes;
    std::vector<QVector3D> _previewSubLocalOffsets;
    std::vector<std::shared_ptr<render::Node>> _replacementMeshes;
    std::vector<Built> _built;  // the models and mirrors behind the meshes
    double _previewSetFloorYForMain = 0;
    QQuaternion _spinRotation;
    QVector3D _addPosition;
    std::vector<PreviewReplaceTarget> _replaceTargets;
    bool _acceptingFreeze = false;
};

}  // namespace tevro::manipulators
