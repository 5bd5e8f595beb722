// The editing state that is not part of the document: the tool, the selection
// and its primary object, the gizmo's place, status texts, the dirty flag, the
// pending placements and the view options kept across runs.
#pragma once

#include "core/base/LocalStorage.h"
#include "core/base/Store.h"
#include "core/base/prefs/prefChoice.h"
#include "core/records/ValueRecords.h"

#include <optional>
#include <string>
#include <vector>

namespace tevro {

class LayerStore;
class ObjectStore;

enum class ToolMode {
    Move,
    Rotate,
    Scale,
    Edge,
    AddComment,
    AddDimension,
    AddOrdinateDimension,
    AddProtractor,
    AddScrew,
    AddPicture,
    AddTextBoard,
    MeasureDistance,
};
inline constexpr ChoiceNames<ToolMode, 12> TOOL_MODE_NAMES{{
    {ToolMode::Move, "move"},
    {ToolMode::Rotate, "rotate"},
    {ToolMode::Scale, "scale"},
    {ToolMode::Edge, "edge"},
    {ToolMode::AddComment, "addComment"},
    {ToolMode::AddDimension, "addDimension"},
    {ToolMode::AddOrdinateDimension, "addOrdinateDimension"},
    {ToolMode::AddProtractor, "addProtractor"},
    {ToolMode::AddScrew, "addScrew"},
    {ToolMode::AddPicture, "addPicture"},
    {ToolMode::AddTextBoard, "addTextBoard"},
    {ToolMode::MeasureDistance, "measureDistance"},
}};
// Every tool but move, rotate, scale and edge places something.
bool isPlacementTool(ToolMode tool);
// The status text of "tool.guide." + the tool's name.
std::string toolGuideText(ToolMode tool);

enum class CoordSpace { World, Local };
inline constexpr ChoiceNames<CoordSpace, 2> COORD_SPACE_NAMES{
    {{CoordSpace::World, "world"}, {CoordSpace::Local, "local"}}};

enum class DrawMode { FaceAndEdge, FaceAndEdgeAll, FaceOnly, EdgeOnly };
inline constexpr ChoiceNames<DrawMode, 4> DRAW_MODE_NAMES{
    {{DrawMode::FaceAndEdge, "faceAndEdge"},
     {DrawMode::FaceAndEdgeAll, "faceAndEdgeAll"},
     {DrawMode::FaceOnly, "faceOnly"},
     {DrawMode::EdgeOnly, "edgeOnly"}}};

enum class PartsLabelDisplayMode { None, Name, Id, NameAndId };
inline constexpr ChoiceNames<PartsLabelDisplayMode, 4> PARTS_LABEL_DISPLAY_MODE_NAMES{
    {{PartsLabelDisplayMode::None, "none"},
     {PartsLabelDisplayMode::Name, "name"},
     {PartsLabelDisplayMode::Id, "id"},
     {PartsLabelDisplayMode::NameAndId, "nameAndId"}}};

enum class PerspectiveStrength { Weak, Medium, Strong };
inline constexpr ChoiceNames<PerspectiveStrength, 3> PERSPECTIVE_STRENGTH_NAMES{
    {{PerspectiveStrength::Weak, "weak"},
     {PerspectiveStrength::Medium, "medium"},
     {PerspectiveStrength::Strong, "strong"}}};
// The camera's field of view in degrees.
double perspectiveFov(PerspectiveStrength strength);

inline constexpr const char* COORD_SPACE_KEY = "tevro4.coordSpace";
inline constexpr const char* DRAW_MODE_KEY = "tevro4.drawMode";
inline constexpr const char* SHOW_SHADOW_KEY = "tevro4.showShadow";
inline constexpr const char* SHOW_FLOOR_KEY = "tevro4.showFloor";
inline constexpr const char* PARTS_LABEL_DISPLAY_MODE_KEY = "tevro4.partsLabelDisplayMode";
inline constexpr const char* PERSPECTIVE_STRENGTH_KEY = "tevro4.perspectiveStrength";

struct ScreenPoint {
    double x = 0;
    double y = 0;
    friend bool operator==(const ScreenPoint&, const ScreenPoint&) = default;
};

// A comment being placed or edited.
struct CommentPlacement {
    Vec3 position;
    Vec3 arrowPoint;
    Quat quaternion;
    ScreenPoint screen;  // where the text box opens, pixels of the 3D view
    std::optional<std::string> editingId;
    std::optional<std::string> initialText;
    friend bool operator==(const CommentPlacement&, const CommentPlacement&) = default;
};

// A picture to add: the image as a base64 zlib stream, its type and shape.
struct PictureData {
    std::string imageBase64;
    std::string imageMimeType;
    double aspectRatio = 1;  // width over height
    std::optional<std::string> originalFileName;
    friend bool operator==(const PictureData&, const PictureData&) = default;
};

struct EditorState {
    ToolMode toolMode = ToolMode::Move;
    CoordSpace coordSpace = CoordSpace::World;
    std::vector<std::string> selectedObjectIds;  // in the order selected
    std::optional<int> selectedFolderId;
    std::optional<std::string> primarySelectionId;
    int maniLocate = 1;  // 0 at the -z end, 1 the centre, 2 the +z end
    std::string statusMessage;
    std::string paintToolStatus;
    bool isAutoSaving = false;
    bool isDirty = false;
    DrawMode drawMode = DrawMode::FaceAndEdge;
    bool showShadow = true;
    bool showFloor = true;
    PartsLabelDisplayMode partsLabelDisplayMode = PartsLabelDisplayMode::None;
    bool isOrthographic = false;
    PerspectiveStrength perspectiveStrength = PerspectiveStrength::Weak;
    std::optional<CommentPlacement> pendingCommentPlacement;
    std::optional<PictureData> pendingPictureData;
    int picturePlacementRotationStep = 0;  // quarter turns
};

// The primary selection, else the last selected id, else nothing.
std::optional<std::string> primaryOrLastSelectedId(const EditorState& state);

class EditorStore : public Store<EditorState> {
  public:
    // Reads the kept view options; `layers` and `objects` are used only once
    // the selection changes.
    EditorStore(LocalStorage& storage, LayerStore& layers, ObjectStore& objects);

    void setToolMode(ToolMode tool);
    void setCoordSpace(CoordSpace space);
    void toggleCoordSpace();

    void selectObject(const std::optional<std::string>& id);
    void toggleSelectObject(const std::string& id);
    void selectObjects(const std::vector<std::string>& ids);
    void clearSelection();
    void selectFolder(int folderId);
    void setPrimarySelection(const std::optional<std::string>& id);
    void setManiLocate(double value);

    void setStatusMessage(const std::string& text) { setField(&EditorState::statusMessage, text); }
    void setPaintToolStatus(const std::string& text) {
        setField(&EditorState::paintToolStatus, text);
    }
    void setAutoSaving(bool on) { setField(&EditorState::isAutoSaving, on); }
    void setDirty(bool dirty) { setField(&EditorState::isDirty, dirty); }

    void setDrawMode(DrawMode mode);
    void setPartsLabelDisplayMode(PartsLabelDisplayMode mode);
    void setPerspectiveStrength(PerspectiveStrength strength);
    void toggleShadow();
    void toggleFloor();
    void toggleOrthographic();
    // A played slide's view options, kept out of the preferences.
    void setShowShadowForSlide(bool on) { setField(&EditorState::showShadow, on); }
    void setShowFloorForSlide(bool on) { setField(&EditorState::showFloor, on); }
    void setPerspectiveStrengthForSlide(PerspectiveStrength strength) {
        setField(&EditorState::perspectiveStrength, strength);
    }

    void beginCommentPlacement(const CommentPlacement& placement);
    void endCommentPlacement();
    void beginPicturePlacement(const PictureData& picture);
    void endPicturePlacement();
    void cyclePicturePlacementRotation();

    // What switching the application mode leaves behind: no selection, the
    // move tool, no pending picture.
    void resetForModeChange();

    // When every found object of the ids lies in one folder, that folder becomes active.
    void syncActiveLayerToSelection(const std::vector<std::string>& ids);

  private:
    void keep(const char* key, std::string_view text);

    LocalStorage& _storage;
    LayerStore& _layers;
    const ObjectStore& _objects;
};

}  // namespace tevro
