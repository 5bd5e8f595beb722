// The view's tools that put objects on the faces of parts: screws (over a
// lumber or board face a translucent frame and screw set sized to the face,
// narrowed to the part right behind it; a click adds the screw) and pictures
// (the waiting image lies on the pointed face, fitted to it, or on the floor;
// a click adds the picture). The scene controller owns one and hands it
// clicks, moves, right presses and tool changes.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "app/scene/MeshMirror.h"
#include "app/scene/ScenePreview.h"
#include "app/scene/TextureLibrary.h"
#include "app/scene/annotationPass.h"
#include "core/geometry/facePlacement.h"
#include "core/model/EditorStore.h"

namespace tevro::manipulators {
struct HoverTarget;
}  // namespace tevro::manipulators

namespace tevro::scene {

class SceneController;
struct ViewKey;

inline constexpr double SCREW_PREVIEW_OPACITY = 0.5;
inline constexpr double PICTURE_PREVIEW_OPACITY = 0.6;
inline constexpr int FACE_TOOL_PREVIEW_RENDER_ORDER = 1000;

struct ScrewPreviewKey {
    std::string objectId;
    std::string faceKey;
    std::optional<std::string> mateObjectId;
    double mateThickness = 0;  // the placement's depth
};
// Thicknesses within a micrometre are the same.
bool isSameScrewPreviewKey(const std::optional<ScrewPreviewKey>& a, const ScrewPreviewKey& b);

struct PicturePreviewKey {
    bool onFace = false;  // else the floor
    std::string objectId;
    std::string faceKey;
    int step = 0;
};
// Two floor keys of one step are the same; face keys need the same object and face.
bool isSamePicturePreviewKey(const std::optional<PicturePreviewKey>& shown,
                             const PicturePreviewKey& next);

class FacePlacementTools {
  public:
    explicit FacePlacementTools(SceneController& view);
    ~FacePlacementTools();
    FacePlacementTools(const FacePlacementTools&) = delete;
    FacePlacementTools& operator=(const FacePlacementTools&) = delete;

    // True when the tool took the event.
    bool handleClick();
    bool handleRightPress();
    // Escape leaves either tool for "move" (dropping the waiting image).
    bool handleKey(const ViewKey& key);
    void handlePointerMove();
    void handleToolChange(ToolMode before, ToolMode after);
    void cancelAll();
    // Every frame: the dimensions of the screw preview at their pixel size.
    void scalePreviews(const AnnotationCamera& camera, double textScale);

    // Screw tool.
    void updateScrewPreview();
    void handleScrewPlacementClick();
    void hideScrewPreview();
    void disposeScrewPreview();
    // Picture tool.
    void updatePicturePreview();
    void handlePicturePlacementClick();
    void hidePicturePreview();
    void disposePicturePreview();

    // What the tests look at.
    const ScenePreview* screwPreview() const { return _screwPreview.get(); }
    const std::optional<ScrewFacePlacement>& screwPlacement() const { return _screwPlacement; }
    int screwPreviewBuilds() const { return _screwPreviewBuilds; }
    const SceneObject* picturePreview() const { return _picturePreview.get(); }
    const render::Node* picturePreviewNode() const { return _pictureMirror.root().get(); }
    int picturePreviewBuilds() const { return _picturePreviewBuilds; }

  private:
    struct FaceHit {
        const manipulators::HoverTarget* target;
        const ObjectRecord* record;
        const SceneObject* mesh;
        std::string faceKey;
    };
    ToolMode tool() const;
    // The hovered face of a part with a registered mesh and a box face index.
    std::optional<FaceHit> hoveredFace() const;
    std::optional<ScrewFacePlacement> screwPlacementForHover() const;
    std::optional<MateInfo> computeMateThicknessForHover(const FaceHit& face,
                                                         double thickness) const;
    void rebuildScrewPreview(const ScrewFacePlacement& placement);
    struct PicturePlacement {
        PanelPose pose;
        PicturePreviewKey key;
    };
    std::optional<PicturePlacement> picturePlacementForHover() const;
    void applyPicturePreview(const PictureData& picture, const PicturePlacement& placement);
    void finishPlacement(const std::string& id);

    SceneController& _view;

    std::unique_ptr<ScenePreview> _screwPreview;
    std::optional<ScrewPreviewKey> _screwPreviewKey;
    std::optional<ScrewFacePlacement> _screwPlacement;
    int _screwPreviewBuilds = 0;

    // Before the mirror, so that it outlives the mirror's textures.
    TextureLibrary _pictureTextures;
    std::unique_ptr<SceneObject> _picturePreview;
    MeshMirror _pictureMirror{&_pictureTextures, false};
    std::optional<PicturePreviewKey> _picturePreviewKey;
    int _picturePreviewBuilds = 0;
};

}  // namespace tevro::scene
