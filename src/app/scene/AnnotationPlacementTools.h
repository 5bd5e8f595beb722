// The view's annotation placement tools: comments (a translucent preview
// follows the pointed point, a click opens the text box), text boards (on the
// hovered face or the floor, in quarter turns) and protractors (at the pointed
// point, in twelve orientations). The scene controller owns one and hands it
// clicks, moves, right presses, keys and tool changes.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "app/manipulators/snapping.h"
#include "app/scene/PickCandidates.h"
#include "app/scene/ScenePreview.h"
#include "app/scene/annotationPass.h"
#include "core/model/EditorStore.h"
#include "core/records/SlideRecord.h"

namespace tevro::render {
class Camera;
}  // namespace tevro::render

namespace tevro::scene {

class SceneController;
struct PointerClick;
struct ViewKey;

inline constexpr double COMMENT_PREVIEW_OPACITY = 0.4;
inline constexpr double TEXT_BOARD_PREVIEW_OPACITY = 0.5;
inline constexpr int ANNOTATION_PREVIEW_RENDER_ORDER = 1000;
// Where a new comment's text sits from the point its arrow points at.
inline constexpr Vec3 COMMENT_TEXT_OFFSET{0.08, 0.06, 0};

// Patterns 1-4 lie flat, 5-8 stand up; then quarter turns about Y or Z.
Quat quaternionFromCommentDispPattern(int pattern);
// Patterns 1-4 flat, 5-8 stood up about X, 9-12 about Z; then quarter turns about Y.
Quat dispPatternQuaternion(int pattern);
int nextDispPattern(int pattern);
// "+X", "-X", "+Y", "-Y", "+Z", "-Z" for 0..5; "+Y" for anything else.
std::string faceKeyFromMaterialIndex(std::optional<std::uint32_t> materialIndex);
// The shortest turn carrying unit vector `from` onto unit vector `to`.
Quat quaternionFromUnitVectors(const Vec3& from, const Vec3& to);

struct TextBoardPreviewKey {
    bool onFace = false;  // else the floor
    std::string objectId;
    std::string faceKey;
    int step = 0;
    bool operator==(const TextBoardPreviewKey&) const = default;
};
bool isSameTextBoardPreviewKey(const std::optional<TextBoardPreviewKey>& a,
                               const std::optional<TextBoardPreviewKey>& b);

class AnnotationPlacementTools {
  public:
    explicit AnnotationPlacementTools(SceneController& view);
    ~AnnotationPlacementTools();
    AnnotationPlacementTools(const AnnotationPlacementTools&) = delete;
    AnnotationPlacementTools& operator=(const AnnotationPlacementTools&) = delete;

    bool handleClick(const PointerClick& click);
    bool handleRightPress();
    void handlePointerMove();
    bool handleKey(const ViewKey& key);
    void handleToolChange(ToolMode before, ToolMode after);
    void cancelAll();
    // Every frame: the comment preview's text and marker, the protractor
    // preview's texts, at their pixel sizes.
    void scalePreviews(const AnnotationCamera& camera, double textScale);

    // Comment tool.
    void updateCommentPreview();
    void clearCommentPreview();
    bool beginCommentPlacementFromIntersection(const Vec3& hitPoint, const PointerClick& click);
    // Text-board tool.
    void updateTextBoardPreview();
    void clearTextBoardPreview();
    void handleTextBoardPlacementClick();
    // Protractor tool.
    void updateProtractorPlacementPreview();
    void clearProtractorPlacement();
    void handleProtractorPlacementClick();
    void cycleProtractorDispPattern();

    // Comment handles, in the move tool with one comment selected: the handle
    // ("arrow", "middle", "text") of that comment the click hit first, or none.
    std::optional<std::string> commentHandleClicked(const PickCandidates& picked) const;
    // At the press of a gizmo drag: the comment's ends and the handle that
    // drags them ("middle" when none is active).
    void beginCommentHandleDrag(const std::optional<std::string>& activeHandle);
    bool isDraggingCommentHandle() const { return _commentDrag.has_value(); }
    // The gizmo moved by `delta` since the press: the comment's new ends go to
    // its record and its mesh moves; with `snapMeshes` the tip of the arrow
    // and middle handles snaps onto a point (returned for the snap markers).
    std::optional<manipulators::MoveSnapResult> applyCommentHandleDrag(
        const Vec3& delta, const std::vector<manipulators::SnapMesh>* snapMeshes,
        const render::Camera& camera);
    void endCommentHandleDrag() { _commentDrag.reset(); }

    int commentDispPattern() const { return _commentDispPattern; }
    int textBoardRotationStep() const { return _textBoardPlacementRotationStep; }
    int protractorDispPattern() const { return _protractorDispPattern; }
    const ScenePreview* commentPreview() const { return _commentPreview.get(); }
    const ScenePreview* textBoardPreview() const { return _textBoardPreview.get(); }
    const ScenePreview* protractorPreview() const { return _protractorPreview.get(); }
    // Counts text-board preview builds (a move on the same face only moves it).
    int textBoardPreviewBuilds() const { return _textBoardPreviewBuilds; }

  private:
    ToolMode tool() const;
    void finishPlacement(const std::string& id);
    struct BoardPlacement {
        ObjectPose pose;
        TextBoardPreviewKey key;
    };
    std::optional<BoardPlacement> textBoardPlacement();
    void rebuildTextBoardPreviewMesh(const ObjectPose& pose);

    SceneController& _view;

    std::unique_ptr<ScenePreview> _commentPreview;
    std::optional<std::pair<std::array<long long, 3>, int>> _commentPreviewKey;
    int _commentDispPattern = 1;

    std::unique_ptr<ScenePreview> _textBoardPreview;
    std::optional<TextBoardPreviewKey> _textBoardPreviewKey;
    int _textBoardPlacementRotationStep = 0;
    int _textBoardPreviewBuilds = 0;

    std::unique_ptr<ScenePreview> _protractorPreview;
    int _protractorDispPattern = 1;

    struct CommentDrag {
        std::string id;
        Vec3 startPosition;
        Vec3 startArrowPoint;
        std::string handle;
    };
    std::optional<CommentDrag> _commentDrag;
};

}  // namespace tevro::scene
