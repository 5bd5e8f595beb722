// Stencil-masked feature-edge outline.
#include "app/render/OutlineRenderer.h"

#include <QMatrix3x3>

#include <array>

#include "app/render/Renderer.h"
#include "app/render/featureEdges.h"

namespace tevro::render {

namespace {

// Draws part outlines in two passes from two private scenes, one holding a mask and one the fat
// lines. Each outlined mesh has an entry, keyed by its address, with one drawable in each scene;
// syncTransforms() copies the mesh's world pose and visibility to both and has to run after a move
// and before renderOutline(). The line geometry is looked up by mesh data, so meshes with the same
// data share it. An entry must be removed before its mesh goes away, since the map holds only the
// bare address.
constexpr std::array<std::string_view, 6> NOT_OUTLINED = {"dimension", "protractor", "comment",
                                                          "screw",     "picture",    "textBoard"};

// Splits a matrix into the three parts a node stores: the columns are the images of the local
// axes, so their lengths are the scale and their directions the rotation.
void decompose(const QMatrix4x4& m, QVector3D& position, QQuaternion& rotation, QVector3D& scale) {
    position = QVector3D(m.column(3));
    QVector3D axes[3] = {QVector3D(m.column(0)), QVector3D(m.column(1)), QVector3D(m.column(2))};
    scale = QVector3D(axes[0].length(), axes[1].length(), axes[2].length());
    for (int i = 0; i < 3; ++i) {
        // An axis scaled to zero has no direction, and dividing by its length would give NaN.
        if (scale[i] > 0) {
            axes[i] /= scale[i];
        }
    }
    // A mirrored part's axes are left-handed, which no rotation gives: the
    // reflection goes into a negative scale.
    if (QVector3D::dotProduct(QVector3D::crossProduct(axes[0], axes[1]), axes[2]) < 0) {
        // Flipping one axis is enough whichever axis was mirrored. For a scale of (1, 1, -1), x
        // becomes (-1, 0, 0) with scale -1, and the rotation is a half turn about y; together they
        // give the same matrix.
        axes[0] = -axes[0];
        scale[0] = -scale[0];
    }
    rotation = QQuaternion::fromAxes(axes[0], axes[1], axes[2]).normalized();
}

// The mask marks every silhouette, whatever stands in front of it.
std::shared_ptr<Material> maskMaterial(Side side) {
    auto m = std::make_shared<Material>(Shading::Unlit);
    // With colour and depth writes off, the pass leaves the finished picture and its depth as they
    // were and changes only the stencil.
    m->colorWrite = false;
    m->depthWrite = false;
    m->depthTest = false;
    m->side = side;
    m->stencil = {true,
                  CompareFunc::Always,
                  1,
                  0xFF,
                  0xFF,
                  StencilOp::Keep,
                  StencilOp::Keep,
                  StencilOp::Replace};
    return m;
}

}  // namespace

OutlineRenderer::OutlineRenderer(Renderer* renderer, Options options)
    : _renderer(renderer), _linewidth(options.linewidth), _thresholdAngle(options.thresholdAngle) {
    _maskMaterial = maskMaterial(Side::Double);
    // A closed mesh's faces turned to the viewer alone cover its silhouette: half
    // the triangles.
    _closedMaskMaterial = maskMaterial(Side::Front);
    // The lines show outside all silhouettes and in front of the scene's depth.
    _outlineMaterial = std::make_shared<Material>(Shading::Unlit, options.color);
    _outlineMaterial->lineWidth = options.linewidth;
    // LessEqual lets a line through that lies at exactly the depth already stored for the surface.
    _outlineMaterial->depthFunc = CompareFunc::LessEqual;
    _outlineMaterial->depthWrite = false;
    // The lines test for stencil 0 but write nothing to it, so crossing lines don't cut gaps into
    // each other.
    _outlineMaterial->stencil = {
        true, CompareFunc::Equal, 0, 0xFF, 0x00, StencilOp::Keep, StencilOp::Keep, StencilOp::Keep};
}

OutlineRenderer::~OutlineRenderer() {
    dispose();
}

bool OutlineRenderer::isOutlinedType(std::string_view objectType) {
    if (objectType.empty()) {
        return false;
    }
    for (std::string_view t : NOT_OUTLINED) {
        if (t == objectType) {
            return false;
        }
    }
    return true;
}

void OutlineRenderer::copyPose(const Node& from, Entry& entry) {
    // Most frames nothing moved: the pose is taken apart only when it changed.
    if (entry.posed && entry.world == from.worldMatrix() && entry.visible == from.visible) {
        return;
    }
    entry.posed = true;
    entry.world = from.worldMatrix();
    entry.visible = from.visible;
    for (Node* n : {static_cast<Node*>(entry.line.get()), static_cast<Node*>(entry.mask.get())}) {
        // Both drawables hang directly under their scenes, so the mesh's world pose serves as
        // their local pose, whatever parents the mesh itself has.
        decompose(from.worldMatrix(), n->position, n->quaternion, n->scale);
        n->visible = from.visible;
    }
}

void OutlineRenderer::add(Drawable& mesh, std::string_view objectType) {
    // Returning here leaves an existing entry in place; refresh() is the call that drops the entry
    // of a mesh newly tagged skipOutline.
    if (!isOutlinedType(objectType) || mesh.tags.skipOutline) {
        return;
    }
    const std::shared_ptr<Geometry>& outlined =
        mesh.tags.outlineGeometry ? mesh.tags.outlineGeometry : mesh.geometry;
    // A mesh that has lost its geometry has nothing to trace, so an earlier entry must not linger.
    if (!outlined) {
        remove(mesh);
        return;
    }
    // The edges are searched for only when linesOf() finds no lines kept for this mesh data.
    addEntry(mesh, outlined, [&] { return meshEdges(outlined->data(), _thresholdAngle); });
}

void OutlineRenderer::add(Drawable& mesh, std::string_view objectType, MeshEdges edges) {
    if (!isOutlinedType(objectType) || mesh.tags.skipOutline) {
        return;
    }
    const std::shared_ptr<Geometry> outlined =
        mesh.tags.outlineGeometry ? mesh.tags.outlineGeometry : mesh.geometry;
    if (!outlined) {
        remove(mesh);
        return;
    }
    // Moving out of edges is possible because linesOf() calls this function at most once.
    addEntry(mesh, outlined, [&] { return std::move(edges); });
}

void OutlineRenderer::addEntry(Drawable& mesh, const std::shared_ptr<Geometry>& outlined,
                               const std::function<MeshEdges()>& findEdges) {
    // emplace() does not overwrite an existing key, so the old entry has to go first; this also
    // takes its two drawables out of the scenes.
    remove(mesh);
    Entry entry;
    entry.lines = linesOf(*outlined, findEdges);
    entry.line = makeFatLines(entry.lines->geometry, _outlineMaterial);
    entry.mask = makeMesh(outlined, entry.lines->closed ? _closedMaskMaterial : _maskMaterial);
    // Refreshes the ancestors too, so that copyPose() reads a current matrix even when the mesh
    // has just been attached.
    mesh.updateWorldMatrix(true, false);
    copyPose(mesh, entry);
    _outlineScene.add(entry.line);
    _maskScene.add(entry.mask);
    _entries.emplace(&mesh, std::move(entry));
}

std::shared_ptr<const OutlineRenderer::Lines> OutlineRenderer::linesOf(
    const Geometry& outlined, const std::function<MeshEdges()>& findEdges) {
    // The key is the shared mesh data and not the Geometry object, so two geometries over the same
    // data get one set of lines.
    const std::shared_ptr<const MeshData> source = outlined.sharedData();
    if (std::shared_ptr<const Lines> kept = _sharedLines.find(source)) {
        return kept;
    }
    MeshEdges edges = findEdges();
    MeshData segments;
    segments.positions = std::move(edges.features);
    auto lines = std::make_shared<const Lines>(
        Lines{std::make_shared<Geometry>(std::move(segments)), edges.closed});
    _sharedLines.keep(source, lines);
    return lines;
}

std::shared_ptr<const Geometry> OutlineRenderer::linesOf(const Node& mesh) const {
    const auto it = _entries.find(&mesh);
    return it == _entries.end() ? nullptr : it->second.lines->geometry;
}

void OutlineRenderer::remove(const Node& mesh) {
    auto it = _entries.find(&mesh);
    if (it == _entries.end()) {
        return;
    }
    it->second.line->removeFromParent();
    it->second.mask->removeFromParent();
    // Lines other parts still draw stay uploaded; the last holder's release frees
    // them. The mask's geometry belongs to the part.
    if (it->second.lines.use_count() == 1) {
        it->second.lines->geometry->dispose();
    }
    _entries.erase(it);
}

void OutlineRenderer::refresh(Drawable& mesh, std::string_view objectType) {
    if (!isOutlinedType(objectType)) {
        return;
    }
    if (mesh.tags.skipOutline) {
        remove(mesh);
        return;
    }
    add(mesh, objectType);  // add replaces an existing entry
}

void OutlineRenderer::syncTransforms(const std::vector<Node*>& meshes) {
    // While disabled, entries keep their old poses: after enabling, sync again before drawing, or
    // moved meshes are outlined where they used to be.
    if (!_enabled) {
        return;
    }
    for (Node* mesh : meshes) {
        // A null pointer is treated like a mesh without an entry and skipped.
        auto it = mesh ? _entries.find(mesh) : _entries.end();
        if (it == _entries.end()) {
            continue;
        }
        mesh->updateWorldMatrix(true, false);
        copyPose(*mesh, it->second);
    }
}

void OutlineRenderer::renderOutline(Camera& camera, Renderer* renderer) {
    Renderer* r = renderer ? renderer : _renderer;
    if (!_enabled || _entries.empty() || !r) {
        return;
    }
    // The order matters: marks left from an earlier draw would suppress lines, and the mask of all
    // parts must be complete before the first line is tested against it.
    r->clearStencil();
    r->render(_maskScene, camera);
    r->render(_outlineScene, camera);
}

std::function<void()> OutlineRenderer::overrideLinewidth(float width) {
    const float previous = _outlineMaterial->lineWidth;
    _outlineMaterial->lineWidth = width;
    // The returned function captures this, so it must not outlive the renderer. Nested overrides
    // have to be undone in reverse order, since each restores the width it found. getLinewidth()
    // keeps reporting the constructed width throughout.
    return [this, previous] { _outlineMaterial->lineWidth = previous; };
}

void OutlineRenderer::dispose() {
    for (auto& [mesh, entry] : _entries) {
        entry.line->removeFromParent();
        entry.mask->removeFromParent();
        entry.lines->geometry->dispose();
    }
    _entries.clear();
    _maskMaterial->dispose();
    _closedMaskMaterial->dispose();
    _outlineMaterial->dispose();
}

}  // namespace tevro::render
