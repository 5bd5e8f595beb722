// The live counterpart of one object record: its fields, its appearance state
// (selected, primary, hovered, folder tint) and the mesh that shows it, with the
// answers snapping, resizing, floor placement and hovering ask of an object.
// This base answers for a part shaped like a box; each object type's class
// overrides what differs.
#pragma once

#include "core/geometry/SceneObject.h"
// The selection and hover colours (SELECTED_EDGE_COLOR, HOVER_COLOR, ...).
#include "core/geometry/paintedMaterial.h"
#include "core/records/ObjectRecord.h"

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace tevro {

struct SnapSegment {
    Vec3 a;
    Vec3 b;
};

struct ResizeHandleConfig {
    struct Handles {
        bool xPlus = true;
        bool xMinus = true;
        bool zPlus = true;
        bool zMinus = true;
    } visibleHandles;
    struct Axes {
        bool x = false;
        bool z = false;
    } symmetricAxes;
    struct MaxSize {
        double x = 0;
        double y = 0;
    };
    std::optional<MaxSize> maxSize;
};

// What the gizmo's placement depends on.
struct ManipulatorContext {
    std::string toolMode;
    std::string activeCommentHandle;
};

struct HoverRect {
    Vec3 center;
    Quat quaternion;
    double width = 0;
    double height = 0;
};

struct RebuildOptions {
    bool skipExpensive = false;  // during a drag: leave text layout and materials
};

// Resize handle numbers of the gizmo.
enum ResizeHandle { HANDLE_X_PLUS = 0, HANDLE_Z_PLUS = 1, HANDLE_Z_MINUS = 2, HANDLE_X_MINUS = 3 };

inline constexpr unsigned PRIMARY_SELECTION_COLOR = 0xFF8888;
inline constexpr double PRIMARY_SELECTION_OPACITY = 0.7;
inline constexpr unsigned SECONDARY_SELECTION_COLOR = 0xFFBBBB;
inline constexpr double SECONDARY_SELECTION_OPACITY = 0.5;
inline constexpr double SELECTED_EDGE_WIDTH = 2;
inline constexpr int SELECTED_EDGE_RENDER_ORDER = 100;
inline constexpr unsigned HOVER_EMISSIVE_COLOR = 0xFFCC00;

// The 26 snap points of the unit box: 8 corners, 12 edge midpoints, 6 face centres.
extern const std::array<Vec3, 26> BOX_SNAP_POINTS;

// While the edge tool is active no model shows its selection tint or edge highlight
// (the flag itself is kept beside the materials).
void setEdgeToolActive(bool active);
bool isEdgeToolActive();

class BaseModel {
  public:
    explicit BaseModel(ObjectRecord record);
    virtual ~BaseModel() = default;
    BaseModel(const BaseModel&) = delete;
    BaseModel& operator=(const BaseModel&) = delete;

    ObjectType type() const { return _record.type(); }
    const std::string& id() const { return _record.id; }
    // The model's fields; operations that change the model itself (in-place
    // rebuilds, aspect syncing) write here and their callers pass it on.
    const ObjectRecord& record() const { return _record; }
    ObjectRecord& record() { return _record; }

    virtual ObjectRecord toPlain() const { return _record; }
    virtual SceneObject createMesh() const = 0;

    virtual void rebuildMeshInPlace(SceneObject& mesh, const Vec3& size, const Vec3& position,
                                    const RebuildOptions& options = {});
    virtual std::vector<SnapSegment> getSnapEdges(const SceneObject& mesh) const;
    virtual std::optional<std::vector<Vec3>> getResizeSnapSources(const SceneObject& mesh,
                                                                  int handle) const;
    virtual std::vector<Vec3> getSnapVertices(const SceneObject& mesh) const;
    virtual std::optional<std::vector<Vec3>> getSelectionBboxPoints(const SceneObject& mesh) const;
    virtual std::vector<Vec3> getFloorPlacementVertices() const;
    // Places a record of this object dy higher.
    virtual void offsetVertically(ObjectRecord& record, double dy) const;
    // The object's plain record placed dy higher.
    Json applyVerticalOffset(double dy) const;
    virtual ResizeHandleConfig getResizeHandleConfig() const;
    virtual bool isShapeEditable() const { return true; }
    virtual bool isEdgeCutEditable() const { return true; }
    virtual std::optional<Vec3> getManipulatorAnchor(const ManipulatorContext& context) const;

    virtual void attachMesh(SceneObject* mesh);
    void detachMesh() { _mesh = nullptr; }
    // The caller may change the mesh: the listener below hears of it.
    SceneObject* getMesh() const {
        touchMesh();
        return _mesh;
    }
    // Runs whenever the model may change its attached mesh or hands it out, so
    // that a view copying the mesh knows it must look again.
    void setMeshTouchedListener(std::function<void()> listener) {
        _meshTouched = std::move(listener);
    }

    void setSelected(bool selected);
    bool isSelected() const { return _selected; }
    void setPrimary(bool primary);
    bool isPrimary() const { return _isPrimary; }
    void setHovered(bool hovered);
    bool isHovered() const { return _hovered; }
    void setFolderTint(const std::optional<ColorRgb>& tint);
    const std::optional<ColorRgb>& folderTint() const { return _folderTint; }
    virtual bool isFolderColorTarget() const { return true; }
    void inheritAppearanceState(const BaseModel& other);

    virtual void refreshAppearance();
    void reapplyAppearanceAfterMaterialRebuild();
    void updateSelectionBaseColor(const ColorRgb& color);
    virtual void refreshEdgeHighlight(SceneObject& mesh, bool on);
    virtual void applySelectionVisual(SceneObject& mesh, bool on);
    virtual std::optional<HoverRect> getHoverRect(const SceneObject& mesh) const;
    virtual bool needsRecursiveRaycast() const { return false; }

  protected:
    // The mesh's materials the tints act on: its own, then the lit materials of
    // its child meshes.
    static std::vector<SceneMaterial*> gatherMaterials(SceneObject& mesh);
    void applyFolderTint(SceneObject& mesh, const std::vector<SceneMaterial*>& materials);
    void applySelectionTint(SceneObject& mesh, const std::vector<SceneMaterial*>& materials,
                            bool on);
    // Box-shaped world corners of the record's pose.
    std::vector<Vec3> boxSnapPointsWorld(const SceneObject& mesh) const;
    // Moves the mesh and tags the size it now shows.
    static void placeRebuilt(SceneObject& mesh, const Vec3& size, const Vec3& position);
    // New edge lines for every edge-line child, from the mesh's own geometry.
    static void rebuildEdgeLines(SceneObject& mesh);
    // The selection colour and width on an edge line, or back to what it had;
    // with `depthAndOrder` it also draws over everything while highlighted.
    static void highlightEdgeLine(SceneObject& line, bool on, bool depthAndOrder);
    // A circle of 32 chords of the radius in the local x-y plane at height z.
    static void appendCircleEdges(std::vector<SnapSegment>& out, const SceneObject& mesh,
                                  double radius, double z);
    // The first child (at any depth) for which `match` holds.
    template <class F>
    static SceneObject* findChild(SceneObject& mesh, F match) {
        for (SceneObject& child : mesh.children) {
            if (match(child)) {
                return &child;
            }
            if (SceneObject* found = findChild(child, match)) {
                return found;
            }
        }
        return nullptr;
    }

    ObjectRecord _record;

  private:
    bool _selected = false;
    bool _isPrimary = true;
    bool _hovered = false;
    std::optional<ColorRgb> _folderTint;
    SceneObject* _mesh = nullptr;
    std::function<void()> _meshTouched;

    void touchMesh() const {
        if (_mesh && _meshTouched) {
            _meshTouched();
        }
    }
};

// A world point of the mesh's local point (the mesh stands at the scene's root).
Vec3 meshLocalToWorld(const SceneObject& mesh, const Vec3& local);

}  // namespace tevro
