// Box answers, selection and hover colouring, folder tint and edge highlight.
#include "core/model/BaseModel.h"

#include "core/geometry/boxGeometry.h"
#include "core/geometry/featureEdges.h"
#include "core/records/poseMath.h"
#include "core/records/writeObjectRecord.h"

#include <cmath>
#include <numbers>

namespace tevro {

namespace {

// Answers geometric questions from the record's box and keeps the look of the attached mesh in
// step with the selected, primary, hovered and folder tint state. The setters store a change and
// call refreshAppearance, which redraws everything from that state. The look underneath a tint is
// parked in the mesh's tags, and the presence of a saved value is what marks that tint as showing.
// Saved lists match materials by index, so gatherMaterials must give the same order when saving
// and restoring. After materials are replaced, reapplyAppearanceAfterMaterialRebuild has to drop
// the stale lists.
constexpr double H = 0.5;

}  // namespace

// Points of a unit cube centred on the origin: 8 corners, then 12 edge midpoints, then 6 face
// centres. They are multiplied by the record's size, so for a size of (2, 0.1, 0.4) the entry {H,
// H, 0} becomes (1, 0.05, 0).
const std::array<Vec3, 26> BOX_SNAP_POINTS{{
    {H, H, H},   {-H, H, H},  {-H, -H, H}, {H, -H, H},  {H, H, -H},  {-H, H, -H}, {-H, -H, -H},
    {H, -H, -H}, {0, H, H},   {-H, H, 0},  {0, H, -H},  {H, H, 0},   {H, 0, H},   {-H, 0, H},
    {H, 0, -H},  {-H, 0, -H}, {0, -H, H},  {-H, -H, 0}, {0, -H, -H}, {H, -H, 0},  {0, 0, H},
    {0, 0, -H},  {0, H, 0},   {0, -H, 0},  {H, 0, 0},   {-H, 0, 0},
}};

// The edge-tool switch lives with the painted materials, which read it too.

Vec3 meshLocalToWorld(const SceneObject& mesh, const Vec3& local) {
    return localToWorld(local, mesh.position, mesh.quaternion, mesh.scale);
}

BaseModel::BaseModel(ObjectRecord record) : _record(std::move(record)) {
    if (type() != ObjectType::Lumber && type() != ObjectType::Board) {
        _record.faceOverrides.reset();  // only box parts have named faces
    }
}

// Rotation and scale of the mesh are left as they were.
void BaseModel::placeRebuilt(SceneObject& mesh, const Vec3& size, const Vec3& position) {
    mesh.position = position;
    mesh.tags.objectSize = size;
}

// The lines are derived from mesh.geometry, so the new geometry must be in place before this runs.
// Only direct children are looked at.
void BaseModel::rebuildEdgeLines(SceneObject& mesh) {
    for (SceneObject& child : mesh.children) {
        if (child.tags.isEdgeLine) {
            child.geometry = featureEdges(mesh.geometry, EDGE_LINE_ANGLE_DEG);
        }
    }
}

// Approximates a circle in the mesh's local plane at height z by 32 chords of 11.25 degrees; k = 8
// runs from 90 to 101.25 degrees. The last chord ends at a full turn, which closes the ring.
void BaseModel::appendCircleEdges(std::vector<SnapSegment>& out, const SceneObject& mesh,
                                  double radius, double z) {
    constexpr int CHORDS = 32;
    for (int k = 0; k < CHORDS; ++k) {
        const double a0 = 2 * std::numbers::pi * k / CHORDS;
        const double a1 = 2 * std::numbers::pi * (k + 1) / CHORDS;
        out.push_back({meshLocalToWorld(mesh, {radius * std::cos(a0), radius * std::sin(a0), z}),
                       meshLocalToWorld(mesh, {radius * std::cos(a1), radius * std::sin(a1), z})});
    }
}

void BaseModel::rebuildMeshInPlace(SceneObject& mesh, const Vec3& size, const Vec3& position,
                                   const RebuildOptions&) {
    mesh.geometry = boxGeometry(size);
    placeRebuilt(mesh, size, position);
    rebuildEdgeLines(mesh);
    for (SceneMaterial& m : mesh.materials) {
        // Only materials that already carry a legacy texture id follow the record; the others keep
        // what they show.
        if (m.legacyTextureId) {
            m.legacyTextureId = _record.textureId;
            m.markUpdated();
        }
    }
}

std::vector<SnapSegment> BaseModel::getSnapEdges(const SceneObject& mesh) const {
    const Vec3 h = _record.size * 0.5;
    // Corners 0 to 3 go round the -z face and 4 to 7 round the +z face in the same order, so
    // corner i + 4 lies straight across from corner i. The pair table relies on this: four edges
    // per face, then the four that join them.
    const std::array<Vec3, 8> c{{{-h.x, -h.y, -h.z},
                                 {h.x, -h.y, -h.z},
                                 {h.x, h.y, -h.z},
                                 {-h.x, h.y, -h.z},
                                 {-h.x, -h.y, h.z},
                                 {h.x, -h.y, h.z},
                                 {h.x, h.y, h.z},
                                 {-h.x, h.y, h.z}}};
    static constexpr std::array<std::pair<int, int>, 12> PAIRS{{{0, 1},
                                                                {1, 2},
                                                                {2, 3},
                                                                {3, 0},
                                                                {4, 5},
                                                                {5, 6},
                                                                {6, 7},
                                                                {7, 4},
                                                                {0, 4},
                                                                {1, 5},
                                                                {2, 6},
                                                                {3, 7}}};
    std::vector<SnapSegment> out;
    for (const auto& [a, b] : PAIRS) {
        out.push_back({meshLocalToWorld(mesh, c[static_cast<std::size_t>(a)]),
                       meshLocalToWorld(mesh, c[static_cast<std::size_t>(b)])});
    }
    return out;
}

std::optional<std::vector<Vec3>> BaseModel::getResizeSnapSources(const SceneObject&, int) const {
    return std::nullopt;
}

// Uses the record's size, not the mesh geometry, so the two must agree for the points to lie on
// the visible box.
std::vector<Vec3> BaseModel::boxSnapPointsWorld(const SceneObject& mesh) const {
    std::vector<Vec3> out;
    out.reserve(BOX_SNAP_POINTS.size());
    for (const Vec3& p : BOX_SNAP_POINTS) {
        out.push_back(meshLocalToWorld(mesh, scaled(p, _record.size)));
    }
    return out;
}

std::vector<Vec3> BaseModel::getSnapVertices(const SceneObject& mesh) const {
    return boxSnapPointsWorld(mesh);
}

std::optional<std::vector<Vec3>> BaseModel::getSelectionBboxPoints(const SceneObject&) const {
    return std::nullopt;
}

// Works from the record alone and needs no mesh, so unlike the snap points it applies no mesh
// scale.
std::vector<Vec3> BaseModel::getFloorPlacementVertices() const {
    std::vector<Vec3> out;
    const Vec3 h = _record.size * 0.5;
    for (double sx : {-1.0, 1.0}) {
        for (double sy : {-1.0, 1.0}) {
            for (double sz : {-1.0, 1.0}) {
                out.push_back(localToWorld({sx * h.x, sy * h.y, sz * h.z}, _record.position,
                                           _record.quaternion));
            }
        }
    }
    return out;
}

void BaseModel::offsetVertically(ObjectRecord& record, double dy) const {
    record.position = record.position + Vec3{0, dy, 0};
}

// Shifts a copy, so the model's own record stays unchanged and the caller gets the result as JSON.
Json BaseModel::applyVerticalOffset(double dy) const {
    ObjectRecord lifted = _record;
    offsetVertically(lifted, dy);
    return writeObjectRecord(lifted);
}

ResizeHandleConfig BaseModel::getResizeHandleConfig() const {
    return {};
}

std::optional<Vec3> BaseModel::getManipulatorAnchor(const ManipulatorContext&) const {
    return std::nullopt;
}

// Null detaches: the refresh then returns at once, and later setters only store their state.
// Attaching a mesh applies whatever state was stored meanwhile.
void BaseModel::attachMesh(SceneObject* mesh) {
    _mesh = mesh;
    refreshAppearance();
}

void BaseModel::setSelected(bool selected) {
    if (selected == _selected) {
        return;
    }
    _selected = selected;
    refreshAppearance();
}

void BaseModel::setPrimary(bool primary) {
    if (primary == _isPrimary) {
        return;
    }
    _isPrimary = primary;
    // The primary flag only picks between two selection colours, so an unselected object has
    // nothing to redraw.
    if (_selected) {
        refreshAppearance();
    }
}

void BaseModel::setHovered(bool hovered) {
    if (hovered == _hovered) {
        return;
    }
    _hovered = hovered;
    refreshAppearance();
}

void BaseModel::setFolderTint(const std::optional<ColorRgb>& tint) {
    if (!tint) {
        if (!_folderTint) {
            return;
        }
        _folderTint.reset();
    } else {
        if (_folderTint == tint) {
            return;
        }
        _folderTint = tint;
    }
    refreshAppearance();
}

// Copies the state without drawing it; it becomes visible at the next refresh, for instance in
// attachMesh.
void BaseModel::inheritAppearanceState(const BaseModel& other) {
    _selected = other._selected;
    _isPrimary = other._isPrimary;
    _hovered = other._hovered;
    _folderTint = other._folderTint;
}

// Lists the mesh's own materials of every kind first, then the Standard ones of descendant meshes,
// depth first. The pointers lead into the material vectors, so adding or removing materials or
// children makes them invalid.
std::vector<SceneMaterial*> BaseModel::gatherMaterials(SceneObject& mesh) {
    std::vector<SceneMaterial*> out;
    for (SceneMaterial& m : mesh.materials) {
        out.push_back(&m);
    }
    auto visit = [&out](auto& self, SceneObject& node) -> void {
        for (SceneObject& child : node.children) {
            if (child.kind == SceneObjectKind::Mesh) {
                for (SceneMaterial& m : child.materials) {
                    if (m.kind == MaterialKind::Standard) {
                        out.push_back(&m);
                    }
                }
            }
            // Children that are not meshes add no materials themselves but are still searched.
            self(self, child);
        }
    };
    visit(visit, mesh);
    return out;
}

void BaseModel::refreshAppearance() {
    if (_mesh == nullptr) {
        return;
    }
    touchMesh();
    SceneObject& mesh = *_mesh;
    const auto materials = gatherMaterials(mesh);
    for (SceneMaterial* m : materials) {
        if (!m->hasEmissive()) {
            continue;
        }
        // Hover glows only on unselected objects; otherwise the saved base glow returns, or black
        // at zero intensity if none was saved.
        if (_hovered && !_selected) {
            m->emissive = colorFromHex(HOVER_EMISSIVE_COLOR);
            m->emissiveIntensity = HOVER_EMISSIVE_INTENSITY;
        } else {
            m->emissive = mesh.tags.baseEmissive.value_or(ColorRgb{0, 0, 0});
            m->emissiveIntensity = mesh.tags.baseEmissiveIntensity.value_or(0);
        }
        m->markUpdated();
    }
    // The folder tint must come before the selection tint. A newly selected object then saves the
    // folder colour as its base, and deselecting it brings that colour back instead of the
    // untinted one.
    applyFolderTint(mesh, materials);
    // While the edge tool is active a selected object is drawn as unselected, though _selected
    // stays set.
    const bool on = _selected && !isEdgeToolActive();
    applySelectionTint(mesh, materials, on);
    refreshEdgeHighlight(mesh, on);
    applySelectionVisual(mesh, on);
}

void BaseModel::applyFolderTint(SceneObject& mesh, const std::vector<SceneMaterial*>& materials) {
    SceneTags& tags = mesh.tags;
    // Saved base colours mean the materials currently wear the selection colour, so the folder
    // tint must go into the saved list instead. Take a brown object that is selected and then
    // tinted green: folderBaseColor keeps brown, baseColor becomes green and the material keeps
    // its selection colour. Deselecting shows green; clearing the tint afterwards restores brown.
    const bool selectionShowing = tags.baseColor.has_value();
    if (_folderTint) {
        // Saved only once, since on a change from one tint to another the current colours are
        // already the first tint.
        if (!tags.folderBaseColor) {
            if (selectionShowing) {
                tags.folderBaseColor = *tags.baseColor;
            } else {
                std::vector<std::optional<ColorRgb>> saved;
                for (const SceneMaterial* m : materials) {
                    // A material without a colour is saved as white, so clearing the tint leaves
                    // it white rather than unset.
                    saved.push_back(m->color.value_or(ColorRgb{1, 1, 1}));
                }
                tags.folderBaseColor = std::move(saved);
            }
        }
        if (selectionShowing) {
            for (auto& entry : *tags.baseColor) {
                entry = *_folderTint;
            }
        } else {
            for (SceneMaterial* m : materials) {
                m->color = *_folderTint;
                m->markUpdated();
            }
        }
    } else if (tags.folderBaseColor) {
        const auto& saved = *tags.folderBaseColor;
        for (std::size_t i = 0; i < saved.size(); ++i) {
            if (selectionShowing) {
                if (i < tags.baseColor->size()) {
                    (*tags.baseColor)[i] = saved[i];
                }
            } else if (i < materials.size()) {
                materials[i]->color = saved[i];
                materials[i]->markUpdated();
            }
        }
        tags.folderBaseColor.reset();
    }
}

void BaseModel::applySelectionTint(SceneObject& mesh, const std::vector<SceneMaterial*>& materials,
                                   bool on) {
    SceneTags& tags = mesh.tags;
    // The three lists are written and cleared together, so they count as saved only when all are
    // present.
    const bool saved = tags.baseColor && tags.baseTransparent && tags.baseOpacity;
    if (on) {
        // A change between primary and secondary arrives here with the tint already on; saving
        // again would make the selection colour the base.
        if (!saved) {
            std::vector<std::optional<ColorRgb>> colors;
            std::vector<bool> transparent;
            std::vector<double> opacity;
            for (const SceneMaterial* m : materials) {
                colors.push_back(m->color);
                transparent.push_back(m->transparent);
                opacity.push_back(m->opacity);
            }
            tags.baseColor = std::move(colors);
            tags.baseTransparent = std::move(transparent);
            tags.baseOpacity = std::move(opacity);
        }
        const ColorRgb tint =
            colorFromHex(_isPrimary ? PRIMARY_SELECTION_COLOR : SECONDARY_SELECTION_COLOR);
        const double opacity = _isPrimary ? PRIMARY_SELECTION_OPACITY : SECONDARY_SELECTION_OPACITY;
        for (SceneMaterial* m : materials) {
            m->color = tint;
            m->opacity = opacity;
            m->transparent = true;
            m->markUpdated();
        }
        return;
    }
    if (!saved) {
        return;
    }
    for (std::size_t i = 0; i < materials.size(); ++i) {
        SceneMaterial* m = materials[i];
        if (i < tags.baseColor->size()) {
            m->color = (*tags.baseColor)[i];
        }
        // A material beyond the saved lists falls back to opaque, while its colour stays as it is.
        m->transparent = i < tags.baseTransparent->size() && (*tags.baseTransparent)[i];
        m->opacity = i < tags.baseOpacity->size() ? (*tags.baseOpacity)[i] : 1.0;
        m->markUpdated();
    }
    tags.baseColor.reset();
    tags.baseTransparent.reset();
    tags.baseOpacity.reset();
}

// The saved values belong to the replaced materials, so they are forgotten and the refresh saves
// afresh. The new materials must carry their own colours at this point, or a tint would be saved
// as the base.
void BaseModel::reapplyAppearanceAfterMaterialRebuild() {
    if (_mesh != nullptr) {
        touchMesh();
        SceneTags& tags = _mesh->tags;
        tags.baseColor.reset();
        tags.baseTransparent.reset();
        tags.baseOpacity.reset();
        tags.folderBaseColor.reset();
    }
    refreshAppearance();
}

void BaseModel::updateSelectionBaseColor(const ColorRgb& color) {
    if (_mesh == nullptr) {
        return;
    }
    touchMesh();
    SceneTags& tags = _mesh->tags;
    // The folder list holds the colour beneath both tints, so it takes precedence when present.
    // With neither list nothing is written, and the materials themselves are not touched here.
    auto& entries = tags.folderBaseColor ? tags.folderBaseColor : tags.baseColor;
    if (entries) {
        for (auto& entry : *entries) {
            entry = color;
        }
    }
}

void BaseModel::highlightEdgeLine(SceneObject& line, bool on, bool depthAndOrder) {
    SceneMaterial& m = line.materials.front();
    SceneTags& t = line.tags;
    if (on) {
        // The saved colour marks the line as highlighted and guards against saving the highlight
        // as the base. The line therefore needs a colour and at least one material, which
        // refreshEdgeHighlight checks before calling.
        if (!t.baseEdgeColor) {
            t.baseEdgeColor = m.color;
            t.baseEdgeLinewidth = m.lineWidth;
            if (depthAndOrder) {
                t.baseEdgeDepthTest = m.depthTest;
                t.baseEdgeDepthWrite = m.depthWrite;
                t.baseEdgeRenderOrder = line.renderOrder;
            }
        }
        m.color = colorFromHex(SELECTED_EDGE_COLOR);
        m.lineWidth = SELECTED_EDGE_WIDTH;
        if (depthAndOrder) {
            // Without the depth test the highlighted edges also show through geometry in front of
            // them.
            m.depthTest = false;
            m.depthWrite = false;
            line.renderOrder = SELECTED_EDGE_RENDER_ORDER;
        }
        m.markUpdated();
        return;
    }
    if (t.baseEdgeColor) {
        m.color = *t.baseEdgeColor;
    }
    // Values that were never saved fall back to the current ones, so switching off a line that was
    // not highlighted changes nothing visible.
    m.lineWidth = t.baseEdgeLinewidth.value_or(m.lineWidth);
    m.depthTest = t.baseEdgeDepthTest.value_or(m.depthTest);
    m.depthWrite = t.baseEdgeDepthWrite.value_or(m.depthWrite);
    line.renderOrder = t.baseEdgeRenderOrder.value_or(line.renderOrder);
    m.markUpdated();
    t.baseEdgeColor.reset();
    t.baseEdgeLinewidth.reset();
    t.baseEdgeDepthTest.reset();
    t.baseEdgeDepthWrite.reset();
    t.baseEdgeRenderOrder.reset();
}

void BaseModel::refreshEdgeHighlight(SceneObject& mesh, bool on) {
    for (SceneObject& line : mesh.children) {
        if (line.tags.isEdgeLine && line.kind == SceneObjectKind::LineSegments &&
            !line.materials.empty() && line.materials.front().color) {
            highlightEdgeLine(line, on, true);
        }
    }
}

// Does nothing here; refreshAppearance calls it last, after colours and edges are settled, and
// also with false when the selection is not shown.
void BaseModel::applySelectionVisual(SceneObject&, bool) {}

std::optional<HoverRect> BaseModel::getHoverRect(const SceneObject&) const {
    return std::nullopt;
}

}  // namespace tevro
