// Painting in the 3D view.
#include "app/scene/ViewPainter.h"

#include <QPainter>
#include <QPixmap>
#include <QSvgRenderer>

#include <algorithm>
#include <unordered_set>

#include "app/panels/notify.h"
#include "app/render/Drawable.h"
#include "app/render/GlView.h"
#include "app/scene/SceneController.h"
#include "app/scene/modelLookup.h"
#include "app/scene/screenRect.h"
#include "core/base/i18n/I18n.h"
#include "core/base/prefs/LeftPanelStore.h"
#include "core/model/EditorStore.h"
#include "core/model/ObjectStore.h"
#include "core/model/SelectionCommands.h"
#include "core/paint/PaintSource.h"
#include "core/paint/PaintToolStore.h"
#include "core/paint/paintIdForFace.h"

namespace tevro::scene {

namespace {

// Paints parts in the 3D view by stroke, click or rectangle, and shows beforehand how the paint
// would look. Targets come from the scene controller, and real changes go through the selection
// commands. Previews touch only the drawn meshes: they swap in cloned materials, remember the
// originals, and put them back only where the clone is still in place. A stroke or click takes off
// the hover preview before its command runs, a rectangle the area preview.
constexpr int AREA_TOAST_MS = 1500;

// A brush, an eraser and a dropper: each path in black, then thinner in white.
QCursor svgCursor(const char* pathA, const char* pathB, int hotX, int hotY) {
    const QString stroke =
        QStringLiteral("<path d='%1' fill='none' stroke='%3' stroke-width='%4' "
                       "stroke-linecap='round' stroke-linejoin='round'/>"
                       "<path d='%2' fill='none' stroke='%3' stroke-width='%4' "
                       "stroke-linecap='round' stroke-linejoin='round'/>");
    // The white line of 1.4 lies over the black one of 3.5, which leaves about 1 unit of black on
    // either side, so the cursor shows on light and dark parts alike.
    const QString svg =
        QStringLiteral("<svg xmlns='http://www.w3.org/2000/svg' width='24' height='24' "
                       "viewBox='0 0 24 24'>") +
        stroke.arg(pathA, pathB, "#000", "3.5") + stroke.arg(pathA, pathB, "#fff", "1.4") +
        QStringLiteral("</svg>");
    QSvgRenderer renderer(svg.toUtf8());
    QPixmap pixmap(24, 24);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    renderer.render(&painter);
    // Painting has to end before the pixmap is handed to the cursor.
    painter.end();
    return QCursor(pixmap, hotX, hotY);
}

// Built at the first call, since a pixmap needs the running application. The hot spot 3, 21 is the
// tip where the brush path starts.
const QCursor& paintCursor() {
    static const QCursor cursor =
        svgCursor("M3 21 L6.5 13.5 L10.5 17.5 Z", "M9 14 L19 4", 3, 21);
    return cursor;
}
const QCursor& eraseCursor() {
    static const QCursor cursor =
        svgCursor("M3 20 L9 20 L20 9 L14 3 L3 14 Z", "M9 20 L9 14 L3 14", 3, 20);
    return cursor;
}
const QCursor& pickCursor() {
    static const QCursor cursor =
        svgCursor("M3 21 L4 17 L14 7 L17 10 L7 20 Z", "M15 6 L18 3 L21 6 L18 9", 3, 21);
    return cursor;
}

// Copies field by field, so a new material field that affects drawing must be added here, or
// previews will show its default instead.
void copyLook(const render::Material& from, render::Material& to) {
    to.shading = from.shading;
    to.color = from.color;
    to.map = from.map;
    to.vertexColors = from.vertexColors;
    to.opacity = from.opacity;
    to.transparent = from.transparent;
    to.visible = from.visible;
    to.depthTest = from.depthTest;
    to.depthWrite = from.depthWrite;
    to.depthFunc = from.depthFunc;
    to.side = from.side;
    to.polygonOffset = from.polygonOffset;
    to.colorWrite = from.colorWrite;
    to.stencil = from.stencil;
    to.roughness = from.roughness;
    to.metalness = from.metalness;
    to.emissive = from.emissive;
    to.emissiveIntensity = from.emissiveIntensity;
    to.normalMap = from.normalMap;
    to.normalScale = from.normalScale;
    to.roughnessMap = from.roughnessMap;
    to.emissiveMap = from.emissiveMap;
    to.envMapIntensity = from.envMapIntensity;
    to.saturation = from.saturation;
}

// The shared handle of a node that sits in its parent's list.
std::shared_ptr<render::Drawable> sharedDrawable(render::Node* node) {
    if (!node || !node->parent()) {
        return nullptr;
    }
    // The parent's list holds the shared pointers, so the handle is looked up there by address; a
    // child that is no drawable gives null.
    for (const auto& child : node->parent()->children()) {
        if (child.get() == node) {
            return std::dynamic_pointer_cast<render::Drawable>(child);
        }
    }
    return nullptr;
}

// Names one paint target within a stroke: part "a1" gives "a1:+Z" for a face, or the id with the
// name of the scope for the whole part.
std::string targetKey(const std::string& id, const std::string& rest) {
    return id + ":" + rest;
}

}  // namespace

ViewPainter::~ViewPainter() {
    // The controller is going: put the materials back without asking it for a frame.
    _dying = true;
    clearPaintHoverHighlight();
    clearAreaPaintPreview();
}

bool ViewPainter::isPaintPanelOpen() const {
    const LeftPanelStore* panel = _scene.stores().leftPanel;
    return panel && panel->state().paintToolsActive();
}

bool ViewPainter::isInPaintMode() const {
    const PaintToolStore* tool = _scene.stores().paintTool;
    if (!isPaintPanelOpen() || !tool) {
        return false;
    }
    // Picking counts as painting even with no tool chosen, because the dropper is there to fetch
    // one.
    return tool->state().activeTool.kind != PaintToolKind::None ||
           tool->state().paintScope == PaintScope::Pick;
}

std::optional<ViewPaint> programViewPaint(const std::string& paintId) {
    const std::optional<Paint> paint = paintSource().resolvePaint(paintId);
    if (!paint) {
        return std::nullopt;
    }
    // A missing maker becomes an empty string, which the dropper click takes as a sign to show the
    // name alone.
    return ViewPaint{{paint->color, paint->finish}, paint->name, paint->maker.value_or("")};
}

std::optional<QCursor> ViewPainter::resolvePaintCursor() const {
    const PaintToolStore* tool = _scene.stores().paintTool;
    if (!isPaintPanelOpen() || !tool) {
        return std::nullopt;
    }
    const PaintToolState& s = tool->state();
    // Tested before the tool kind, so the dropper cursor shows even while no tool is active.
    if (s.paintScope == PaintScope::Pick) {
        return pickCursor();
    }
    if (s.activeTool.kind == PaintToolKind::None) {
        return std::nullopt;
    }
    return s.paintScope == PaintScope::Erase ? eraseCursor() : paintCursor();
}

bool ViewPainter::isPaintableObject(const std::string& id) const {
    const ObjectStore* objects = _scene.stores().objects;
    const BaseModel* model = objects ? objects->findObject(id) : nullptr;
    return model && isPaintableType(model->type());
}

// Needs the paint tool store to be present. Gives no id for a tool that is not a paint, which the
// callers pass on as "take the paint off".
std::optional<std::string> ViewPainter::toolPaintId() const {
    const PaintTool& tool = _scene.stores().paintTool->state().activeTool;
    return tool.kind == PaintToolKind::Paint ? std::optional<std::string>(tool.paintId)
                                             : std::nullopt;
}

std::optional<ViewPaint> ViewPainter::toolPaint() const {
    const std::optional<std::string> id = toolPaintId();
    // Without a resolver, or with an id it does not know, there is no paint and the previews are
    // built from the unpainted look.
    return id && resolvePaint ? resolvePaint(*id) : std::nullopt;
}

ColorRgb ViewPainter::baseColorOf(const std::string& id) const {
    const ObjectStore* objects = _scene.stores().objects;
    const BaseModel* model = objects ? objects->findObject(id) : nullptr;
    // White stands in for the color of a part that is not in the store.
    return model ? model->record().color : ColorRgb{1, 1, 1};
}

// ---------------------------------------------------------------- strokes and clicks

std::optional<manipulators::PickCandidate> ViewPainter::resolvePaintCandidateAt(QPointF canvasPx) {
    if (!_scene.canvas()) {
        return std::nullopt;
    }
    // The ray must be set first, as the candidates are collected along it.
    _scene.setPickRay(canvasPx);
    return firstPaintableCandidate(_scene.collectPickCandidates().candidates);
}

std::optional<manipulators::PickCandidate> ViewPainter::firstPaintableCandidate(
    const std::vector<manipulators::PickCandidate>& candidates) const {
    // Candidates that cannot be painted are passed over, so a paintable part later in the list is
    // still reached.
    for (const manipulators::PickCandidate& c : candidates) {
        if (c.container && isPaintableObject(c.container->tags.objectId)) {
            return c;
        }
    }
    return std::nullopt;
}

bool ViewPainter::beginPaintStroke(QPointF canvasPx) {
    ObjectStore* objects = _scene.stores().objects;
    if (!objects || !_scene.stores().paintTool) {
        return false;
    }
    const std::optional<manipulators::PickCandidate> candidate = resolvePaintCandidateAt(canvasPx);
    if (!candidate) {
        return false;
    }
    // Saved before the first change. The paints of the stroke defer their history and
    // endPaintStroke() commits, so that a whole drag makes one history step.
    objects->saveSnapshot();
    _paintDragActive = true;
    _paintDragLastKey = applyPaintToCandidate(*candidate, true);
    return true;
}

void ViewPainter::continuePaintStroke(QPointF canvasPx) {
    if (!_paintDragActive) {
        return;
    }
    const std::optional<manipulators::PickCandidate> candidate = resolvePaintCandidateAt(canvasPx);
    if (!candidate) {
        return;
    }
    // The last key keeps a part from being painted at each mouse move: passing over a1:+X, a1:+X,
    // a1:+Y paints twice. When nothing could be painted the old key stays, so a gap between two
    // moves over the same face brings no second paint.
    if (std::optional<std::string> key = applyPaintToCandidate(*candidate, true, _paintDragLastKey)) {
        _paintDragLastKey = std::move(key);
    }
}

bool ViewPainter::endPaintStroke() {
    if (!_paintDragActive) {
        return false;
    }
    // The stroke is closed before the commit. The result tells the caller whether there was a
    // stroke to end.
    _paintDragActive = false;
    _paintDragLastKey.reset();
    if (ObjectStore* objects = _scene.stores().objects) {
        objects->commitPendingSnapshot();
    }
    return true;
}

std::optional<std::string> ViewPainter::intersectionToFaceKey(const render::Intersection& hit) {
    // A mesh drawn with one material has no faces to tell apart.
    const auto* drawable = dynamic_cast<const render::Drawable*>(hit.object);
    if (!drawable || !drawable->hasMaterialArray() || hit.faceIndex < 0) {
        return std::nullopt;
    }
    // The material slot that was hit stands for the face; a slot without a face name gives no key.
    const std::optional<std::string_view> key = paintFaceKey(int(hit.materialIndex));
    return key ? std::optional<std::string>(*key) : std::nullopt;
}

std::optional<std::string> ViewPainter::applyPaintToCandidate(
    const manipulators::PickCandidate& candidate, bool deferHistory,
    const std::optional<std::string>& skipIfSameAs) {
    SelectionCommands* commands = _scene.stores().commands;
    const PaintToolStore* tools = _scene.stores().paintTool;
    if (!candidate.container || candidate.container->tags.objectId.empty() || !commands || !tools) {
        return std::nullopt;
    }
    const PaintToolState& tool = tools->state();
    if (tool.activeTool.kind == PaintToolKind::None) {
        return std::nullopt;
    }
    // Copied: painting rebuilds the mesh that holds the container's tags.
    const std::string id = candidate.container->tags.objectId;
    const std::optional<std::string> paintId = toolPaintId();
    const PaintOptions options{deferHistory};
    std::string key;
    std::string face;
    if (tool.paintScope == PaintScope::Face) {
        // A part drawn with a single material reports no face, so the paint goes to +Z.
        face = intersectionToFaceKey(candidate.source).value_or("+Z");
        key = targetKey(id, face);
    } else {
        // The scope takes the place of the face, so a change of scope during a stroke makes a new
        // key and the part is painted again.
        key = targetKey(id, choiceToText(tool.paintScope, PAINT_SCOPE_NAMES));
    }
    // Returns the key rather than nothing, so the caller can tell "already painted" from "could
    // not paint".
    if (skipIfSameAs && key == *skipIfSameAs) {
        return key;
    }
    // The rebuild writes the new look into the drawn materials: none may be a preview's.
    clearPaintHoverHighlight();
    // Erasing passes no paint whatever the tool holds. The other scopes pass the id of the tool,
    // which is empty for a tool that is not a paint.
    switch (tool.paintScope) {
        case PaintScope::Erase:
            commands->applyPaintToObject(id, std::nullopt, options);
            break;
        case PaintScope::Whole:
            commands->applyPaintToObject(id, paintId, options);
            break;
        case PaintScope::Face:
            commands->applyPaintToFace(id, face, paintId, options);
            break;
        case PaintScope::Pick:
            // Picking changes no part; its click is handled in tryHandlePaintModeClick().
            return std::nullopt;
    }
    return key;
}

// True means the click is used up, even when nothing changed. Only a closed paint panel or a
// missing tool store gives false and leaves the click to the caller.
bool ViewPainter::tryHandlePaintModeClick(
    const std::vector<manipulators::PickCandidate>& candidates) {
    PaintToolStore* tools = _scene.stores().paintTool;
    if (!isPaintPanelOpen() || !tools) {
        return false;
    }
    const std::optional<manipulators::PickCandidate> candidate = firstPaintableCandidate(candidates);
    if (tools->state().paintScope == PaintScope::Pick) {
        const ObjectStore* objects = _scene.stores().objects;
        const BaseModel* model =
            candidate && objects ? objects->findObject(candidate->container->tags.objectId)
                                 : nullptr;
        // A dropper click that finds no paintable part is used up, and the tool and scope stay as
        // they were.
        if (!model) {
            return true;
        }
        const std::optional<std::string> face = intersectionToFaceKey(candidate->source);
        // Without a face the lookup is asked about the part as a whole.
        const std::optional<std::string> paintId = paintIdForFace(
            model->record(), face ? std::optional<std::string_view>(*face) : std::nullopt);
        const std::optional<ViewPaint> paint =
            paintId && resolvePaint ? resolvePaint(*paintId) : std::nullopt;
        if (!paint) {
            return true;
        }
        const std::string status = paint->maker.empty() ? paint->name
                                                        : paint->name + " / " + paint->maker;
        // Makes the found paint the active tool, with its color and a text of name and maker, or
        // the name alone when there is no maker.
        tools->applyPickedPaint({PaintToolKind::Paint, *paintId, paint->look.color, status});
        return true;
    }
    // A click on nothing paintable clears the selection, also when no tool is active.
    if (!candidate) {
        _scene.selectObject(std::nullopt);
        return true;
    }
    // With no tool active, a click on a paintable part is used up without painting it.
    if (tools->state().activeTool.kind != PaintToolKind::None) {
        applyPaintToCandidate(*candidate);
    }
    return true;
}

// ---------------------------------------------------------------- rectangle paint

std::vector<std::string> ViewPainter::collectAreaPaintTargets(const ScreenRect& rect,
                                                              double width, double height) {
    std::vector<std::string> ids;
    // A view without area has no pixels to project the meshes to.
    if (width <= 0 || height <= 0) {
        return ids;
    }
    render::Camera& camera = _scene.getActiveCamera();
    // The camera matrix must be current before meshes are tested against the rectangle, or a
    // camera just moved would give the parts of its former position.
    camera.updateWorldMatrix();
    const ModelLookup models(_scene.stores().objects);
    for (const MeshRegistry::Registered& r : _scene.currentMeshes()) {
        const BaseModel* model = r.node ? models.find(r.id) : nullptr;
        // Type and selection rules come first and the test of the mesh against the rectangle last,
        // so it runs only for parts that could be painted.
        if (model && isPaintableType(model->type()) &&
            _scene.isMeshSelectableByArea(r.id, models) &&
            meshIntersectsScreenRect(*r.node, rect, camera, width, height)) {
            ids.push_back(r.id);
        }
    }
    return ids;
}

void ViewPainter::performAreaPaint(const ScreenRect& rect, double width, double height) {
    // Done before the early returns, so the preview goes away even when nothing is painted, and
    // before the command, so that it meets the original materials.
    clearAreaPaintPreview();
    const PaintToolStore* tools = _scene.stores().paintTool;
    SelectionCommands* commands = _scene.stores().commands;
    if (!tools || !commands || tools->state().paintScope == PaintScope::Pick ||
        tools->state().activeTool.kind == PaintToolKind::None) {
        return;
    }
    const std::vector<std::string> ids = collectAreaPaintTargets(rect, width, height);
    if (ids.empty()) {
        return;
    }
    const std::optional<std::string> paintId = toolPaintId();
    // A rectangle paints whole parts, also in face scope. An empty id takes their paint off, and
    // the message below is chosen by the same test.
    commands->applyPaintToObjects(ids, paintId);
    NotifyOptions options;
    options.severity = ToastSeverity::Success;
    options.duration = AREA_TOAST_MS;
    notify(t(paintId ? "notify.paintAreaPainted" : "notify.paintAreaErased",
             {{"count", std::to_string(ids.size())}}),
           options);
}

void ViewPainter::updateAreaPaintPreview(const ScreenRect& rect, double width, double height) {
    const PaintToolStore* tools = _scene.stores().paintTool;
    if (!_scene.getRenderer() || !tools) {
        return;
    }
    // The tool may have changed while the box was open, so a preview already shown is removed.
    if (tools->state().paintScope == PaintScope::Pick ||
        tools->state().activeTool.kind == PaintToolKind::None) {
        clearAreaPaintPreview();
        return;
    }
    const std::vector<std::string> ids = collectAreaPaintTargets(rect, width, height);
    // The ids joined by commas identify the covered set. While the box grows without reaching
    // another part, the key stays "a1,b2" and no material is touched.
    std::string key;
    for (const std::string& id : ids) {
        key += (key.empty() ? "" : ",") + id;
    }
    if (_paintAreaPreviewKey == key) {
        return;
    }
    _paintAreaPreviewKey = key;
    // Parts that stay under the growing box keep their preview; only the
    // difference is put back or cloned, so a large box stays quick.
    const std::unordered_set<std::string> wanted(ids.begin(), ids.end());
    std::unordered_set<std::string> shown;
    std::vector<AreaPreview> kept;
    // A part has one entry per mesh, and all entries with its id are kept or restored together.
    // When the box goes from a1, b2 to b2, c3, a1 is restored, b2 stays and c3 is cloned below.
    for (AreaPreview& entry : _paintAreaPreview) {
        if (wanted.count(entry.id)) {
            shown.insert(entry.id);
            kept.push_back(std::move(entry));
        } else {
            restore(entry);
        }
    }
    _paintAreaPreview = std::move(kept);
    const std::optional<ViewPaint> paint = toolPaint();
    const ModelLookup models(_scene.stores().objects);
    for (const std::string& id : ids) {
        if (!shown.count(id)) {
            previewWhole(id, models.find(id), paint ? &paint->look : nullptr);
        }
    }
    _scene.requestRender();
}

void ViewPainter::previewWhole(const std::string& id, const BaseModel* model,
                               const PaintLook* paint) {
    render::Node* root = _scene.getRenderNode(id);
    if (!root) {
        return;
    }
    const ColorRgb base = model ? model->record().color : ColorRgb{1, 1, 1};
    std::vector<render::Drawable*> meshes;
    root->traverse([&](render::Node& node) {
        // Hidden meshes get no preview. The cast relies on nodes of kind Mesh being drawables.
        if (node.kind() == render::NodeKind::Mesh && node.visible) {
            meshes.push_back(static_cast<render::Drawable*>(&node));
        }
    });
    for (render::Drawable* mesh : meshes) {
        AreaPreview entry{id, sharedDrawable(mesh), mesh->materials, {}};
        // All or nothing: if one material of six is missing or cannot be cloned, the list is
        // emptied and the mesh keeps its own materials, so no mesh is shown half painted.
        for (const auto& material : mesh->materials) {
            auto clone = material ? cloneMaterialAsPainted(*material, paint, base) : nullptr;
            if (!clone) {
                entry.temp.clear();
                break;
            }
            entry.temp.push_back(std::move(clone));
        }
        // Also leaves out meshes without materials and those without a shared handle, which the
        // entry needs to restore them later.
        if (!entry.mesh || entry.temp.empty()) {
            continue;
        }
        // Assigned before the entry is moved away. Mesh and entry then hold the same clones, which
        // is what restore() compares.
        mesh->materials = entry.temp;
        _paintAreaPreview.push_back(std::move(entry));
    }
}

void ViewPainter::restore(AreaPreview& entry) {
    // Another list means the mesh was given new materials since the preview; putting the originals
    // back would undo that.
    if (entry.mesh->materials == entry.temp) {
        entry.mesh->materials = entry.original;
    }
    for (const auto& temp : entry.temp) {
        // The clones are released only after the mesh has let go of them.
        temp->dispose();
    }
}

void ViewPainter::clearAreaPaintPreview() {
    for (AreaPreview& entry : _paintAreaPreview) {
        restore(entry);
    }
    // A frame is needed only if something was put back, and none is asked for during destruction.
    if (!_paintAreaPreview.empty() && !_dying) {
        _scene.requestRender();
    }
    _paintAreaPreview.clear();
    // Without this, a new box over the same parts would match the old key and show no preview.
    _paintAreaPreviewKey.reset();
}

// ---------------------------------------------------------------- hover preview

void ViewPainter::updatePaintHoverHighlight(QPointF ndc) {
    std::vector<render::Node*> roots;
    for (const MeshRegistry::Registered& r : _scene.currentMeshes()) {
        // Only registered nodes that are meshes themselves enter the ray test.
        if (r.node && r.node->kind() == render::NodeKind::Mesh) {
            roots.push_back(r.node);
        }
    }
    render::Raycaster raycaster;
    render::Camera& camera = _scene.getActiveCamera();
    camera.updateWorldMatrix();
    raycaster.setFromCamera(QVector2D(ndc), camera);
    const std::vector<render::Intersection> hits = raycaster.intersectObjects(roots, false);
    auto* mesh = hits.empty() ? nullptr : dynamic_cast<render::Drawable*>(hits.front().object);
    if (!mesh || mesh->materials.empty()) {
        clearPaintHoverHighlight();
        return;
    }
    const render::Intersection& hit = hits.front();
    const bool face = mesh->hasMaterialArray();
    // With several materials, a hit without a face does not tell which of them to replace.
    if (face && hit.faceIndex < 0) {
        clearPaintHoverHighlight();
        return;
    }
    const std::size_t index = face ? hit.materialIndex : 0;
    // Moving within one face keeps the clone already shown: slot 2 to slot 2 returns here, slot 2
    // to slot 3 goes on. With a single material the slot is 0 all over the mesh.
    if (_paintHover && _paintHover->mesh.get() == mesh && _paintHover->face == face &&
        (!face || _paintHover->materialIndex == index)) {
        return;
    }
    // Must come before the material is read below, or a clone still in its slot could be recorded
    // as the original.
    clearPaintHoverHighlight();
    if (index >= mesh->materials.size() || !mesh->materials[index]) {
        return;
    }
    const std::optional<ViewPaint> paint = toolPaint();
    std::shared_ptr<render::Material> original = mesh->materials[index];
    std::shared_ptr<render::Material> clone = cloneMaterialAsPainted(
        *original, paint ? &paint->look : nullptr, baseColorOf(mesh->tags.objectId));
    std::shared_ptr<render::Drawable> shared = sharedDrawable(mesh);
    // No preview without a shared handle: it keeps the mesh alive until the original is put back,
    // even if the scene drops the mesh meanwhile.
    if (!clone || !shared) {
        return;
    }
    mesh->materials[index] = clone;
    _paintHover = HoverPreview{std::move(shared), index, face, std::move(original), clone};
    _scene.requestRender();
}

void ViewPainter::clearPaintHoverHighlight() {
    if (!_paintHover) {
        return;
    }
    // Taken out of the member first, so no hover preview is recorded any more when the calls below
    // run.
    HoverPreview hover = std::move(*_paintHover);
    _paintHover.reset();
    std::vector<std::shared_ptr<render::Material>>& materials = hover.mesh->materials;
    // The slot must still exist, the mesh must still be of the same kind, single or multiple, and
    // the slot must hold the clone. Otherwise the mesh has changed since, and its present material
    // stays.
    if (hover.materialIndex < materials.size() && hover.mesh->hasMaterialArray() == hover.face &&
        materials[hover.materialIndex] == hover.temp) {
        materials[hover.materialIndex] = hover.original;
    }
    hover.temp->dispose();
    if (!_dying) {
        _scene.requestRender();
    }
}

std::shared_ptr<render::Material> ViewPainter::cloneMaterialAsPainted(
    const render::Material& material, const PaintLook* paint, ColorRgb baseColor) {
    // Only standard materials can be shown as painted; null tells the callers to leave the mesh
    // alone.
    if (material.shading != render::Shading::Standard) {
        return nullptr;
    }
    // Only whether a map is there matters to the rules; the map itself stays the renderer's.
    const Texture presence;
    const MaterialParams params = resolvePaintMaterialParams(
        paint, material.map ? &presence : nullptr, baseColor, material.map != nullptr);
    auto clone = std::make_shared<render::Material>();
    // Copied first, so that the values from the paint rules below replace those of the original.
    copyLook(material, *clone);
    clone->color = QVector3D(float(params.color.r), float(params.color.g), float(params.color.b));
    clone->map = params.map ? material.map : nullptr;
    clone->roughness = float(params.roughness);
    clone->metalness = float(params.metalness);
    clone->opacity = float(params.opacity);
    clone->transparent = params.transparent;
    // A transparent clone writes no depth, so it does not hide what is drawn behind it afterwards.
    clone->depthWrite = !params.transparent;
    clone->saturation = float(SATURATION_DOWN_FACTOR);
    clone->needsUpdate();
    return clone;
}

}  // namespace tevro::scene
