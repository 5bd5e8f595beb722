// The view's measuring tools: the dimension tool (two points, a drop to the
// floor, a quarter-turn step, the two dimensions of a lumber or board face at
// one click), the ordinate tool (an origin, an axis, then one dimension per
// click measured from the origin) and the measure tool (distances with their
// X, Y and Z legs, Shift keeps one as a dimension). The scene controller owns
// one and hands it the clicks, moves, right presses, keys and tool changes.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/manipulators/AnchoredLabel.h"
#include "app/manipulators/MeasureRenderer.h"
#include "app/scene/ScenePreview.h"
#include "app/scene/annotationPass.h"
#include "core/geometry/SceneObject.h"
#include "core/model/EditorStore.h"
#include "core/records/ObjectRecord.h"

namespace tevro {
class BaseModel;
class DimensionModel;
}  // namespace tevro

namespace tevro::manipulators {
struct HoverTarget;
}  // namespace tevro::manipulators

namespace tevro::render {
class Drawable;
class Node;
class Texture;
}  // namespace tevro::render

namespace tevro::scene {

class SceneController;
struct PointerClick;
struct ViewKey;

inline constexpr double PLACEMENT_MIN_DISTANCE_M = 0.0001;
inline constexpr std::uint32_t ORDINATE_ORIGIN_COLOR = 0x2266FF;
inline constexpr float ORDINATE_ORIGIN_SIZE_PX = 14;
inline constexpr double FACE_PREVIEW_OPACITY = 0.4;
inline constexpr int FACE_PREVIEW_RENDER_ORDER = 1000;

// The hovered vertex, else the hovered face or edge point; none without a target.
std::optional<Vec3> hoverPlacementPoint(const manipulators::HoverTarget* target);

// Material index of a box face -> its face key.
std::optional<std::string> faceAxisOfMaterialIndex(std::uint32_t materialIndex);

struct FaceDimensionInput {
    std::string objectId;
    const BaseModel* model = nullptr;
    std::string faceAxis;
};

struct OrdinateChain {
    std::string groupId;
    Vec3 origin;
    Vec3 axis;
    Vec3 offsetDir;
    double offsetDistance = 0.075;
    std::vector<std::string> dimensionIds;
    std::optional<double> lastDistance;
    int lastTextLevel = 0;
};

// The orientation of an ordinate dimension: along start -> end, its extension
// side turned toward the offset direction.
Quat computeOrdinateQuaternion(const Vec3& start, const Vec3& end, const Vec3& offsetDir);

class DimensionTools {
  public:
    // `dotTexture` is the sprite of the origin marker and the measure dots.
    DimensionTools(SceneController& view, std::shared_ptr<render::Texture> dotTexture);
    ~DimensionTools();
    DimensionTools(const DimensionTools&) = delete;
    DimensionTools& operator=(const DimensionTools&) = delete;

    // What the controller hands on; each answers whether the tool took it.
    bool handleClick(const PointerClick& click);
    bool handleRightPress();
    void handlePointerMove();
    bool handleKey(const ViewKey& key);
    void handleToolChange(ToolMode before, ToolMode after);
    // Everything in progress cancelled (unmount).
    void cancelAll();
    void dispose();

    std::optional<Vec3> getHoverPlacementPoint() const;

    // Dimension tool.
    void handleDimensionPlacementClick();
    void clearDimensionPlacement();
    void clearDimensionFacePreview();
    std::optional<FaceDimensionInput> resolveFaceDimensionInput() const;
    bool tryConfirmFaceDimensionAtClick();
    void updateDimensionFacePreview();
    Quat applyDimensionRotationStep(const Quat& quaternion) const;
    void updateDimensionPlacementPreview();

    // Ordinate tool.
    void handleOrdinateDimensionClick();
    void addOrdinateDimensionAt(const Vec3& point);
    void showOrdinateOriginPreview(const Vec3& point);
    void clearOrdinateOriginPreview();
    void clearOrdinatePlacement();

    // Measure tool.
    void handleMeasureDistanceClick(const PointerClick& click);

    // State, for the frame and for tests.
    const std::optional<Vec3>& dimensionFirstPoint() const { return _dimensionPlacementFirstPoint; }
    int rotationStep() const { return _dimensionPlacementRotationStep; }
    const std::string& facePattern() const { return _dimensionFacePattern; }
    const DimensionModel* previewModel() const;
    const render::Node* previewNode() const;
    int facePreviewCount() const { return int(_dimensionFacePreviewMeshes.size()); }
    const render::Node* facePreviewNode(int i) const;
    const std::optional<Vec3>& ordinateOrigin() const { return _ordinatePendingOrigin; }
    const std::optional<OrdinateChain>& ordinateChain() const { return _ordinateChain; }
    const render::Drawable* ordinateOriginMarker() const { return _ordinateOriginPreview.get(); }
    const std::optional<Vec3>& measureStart() const { return _measureStartPoint; }
    manipulators::MeasureRenderer& measureRenderer() { return *_measureRenderer; }
    // Every frame: the previews' dimensions at their pixel size.
    void scalePreviews(const AnnotationCamera& camera, double textScale);
    // The labels pinned in the world this frame: the placement value and the measure read-outs.
    std::vector<manipulators::AnchoredLabel> labels() const;

  private:
    struct FacePreviewKey {
        std::string objectId;
        std::string faceAxis;
        std::string pattern;
        bool operator==(const FacePreviewKey&) const = default;
    };

    ToolMode tool() const;
    void finishPlacement();
    std::unique_ptr<ScenePreview> makePreview(const Vec3& start, const Vec3& end,
                                              const std::optional<Quat>& quaternion);
    void syncPreview(ScenePreview& preview);
    void removePreview(std::unique_ptr<ScenePreview>& preview);
    DimensionModel& previewDimension();
    void refreshDragLabel();
    std::optional<Vec3> dimensionPreviewEnd() const;
    std::optional<Vec3> measurePoint() const;
    void updateMeasureHover();

    SceneController& _view;
    std::shared_ptr<render::Texture> _dotTexture;

    std::optional<Vec3> _dimensionPlacementFirstPoint;
    std::unique_ptr<ScenePreview> _dimensionPreview;
    manipulators::AnchoredLabel _dimensionPreviewLabel;
    int _dimensionPlacementRotationStep = 0;
    std::vector<std::unique_ptr<ScenePreview>> _dimensionFacePreviewMeshes;
    std::optional<FacePreviewKey> _dimensionFacePreviewKey;
    std::string _dimensionFacePattern = "default";

    std::optional<Vec3> _ordinatePendingOrigin;
    std::optional<std::string> _ordinateOriginObjectId;
    std::optional<OrdinateChain> _ordinateChain;
    std::shared_ptr<render::Drawable> _ordinateOriginPreview;

    std::optional<Vec3> _measureStartPoint;
    std::unique_ptr<manipulators::MeasureRenderer> _measureRenderer;
};

}  // namespace tevro::scene
