// Core scene objects copied into renderer nodes.
#include "app/scene/MeshMirror.h"

#include "app/render/Geometry.h"
#include "app/render/Material.h"
#include "app/scene/GeometryShelf.h"
#include "app/scene/SdfAtlasTextures.h"
#include "app/scene/TextureLibrary.h"
#include "app/scene/qtValues.h"
#include "core/geometry/sdfText.h"

namespace tevro::scene {

namespace {

// Keeps a tree of renderer nodes in step with a tree of core scene objects. Beside each node a
// Mirrored record holds what was last copied: node kind, buffer addresses and sizes, material
// versions and text generation. A sync compares the source with these records, updates a node in
// place where its shape still fits, and builds the subtree anew where it does not. Overlays are
// synced after the main tree, because they hang on the root node's tags and point back to that
// node.
render::Side toSide(MaterialSide side) {
    switch (side) {
        case MaterialSide::Back:
            return render::Side::Back;
        case MaterialSide::Double:
            return render::Side::Double;
        case MaterialSide::Front:
            break;
    }
    return render::Side::Front;
}

// Writes only on a difference and raises the flag without ever clearing it, so one flag can gather
// the result of many calls.
template <typename T>
void assign(T& to, const T& from, bool& changed) {
    if (!(to == from)) {
        to = from;
        changed = true;
    }
}

template <typename T>
std::optional<QVector3D> toQtOptional(const std::optional<T>& v) {
    return v ? std::optional<QVector3D>(toQt(*v)) : std::nullopt;
}

// Returns a reference, so the empty case needs a string that outlives the call. In the node's tags
// a missing text and an empty one become the same.
const std::string& orEmpty(const std::optional<std::string>& text) {
    static const std::string NONE;
    return text ? *text : NONE;
}

std::optional<float> toFloatOptional(const std::optional<double>& v) {
    return v ? std::optional<float>(float(*v)) : std::nullopt;
}

// Field by field in place: a sync that finds nothing new copies no strings.
void copyTags(const SceneTags& from, render::NodeTags& to, bool& changed) {
    assign(to.objectId, orEmpty(from.objectId), changed);
    assign(to.objectSize, toQtOptional(from.objectSize), changed);
    assign(to.isEdgeLine, from.isEdgeLine, changed);
    assign(to.isAabbEdge, from.isAabbEdge, changed);
    assign(to.isAabbContainer, from.isAabbContainer, changed);
    assign(to.skipOutline, from.skipOutline, changed);
    assign(to.isWaveProfileEdge, from.isWaveProfileEdge, changed);
    assign(to.isScrewBoxFrame, from.isScrewBoxFrame, changed);
    assign(to.isExtrudeTextFallback, from.isExtrudeTextFallback, changed);
    assign(to.isFreeformFallback, from.isFreeformFallback, changed);
    assign(to.textAspectRatio, toFloatOptional(from.textAspectRatio), changed);
    assign(to.svgAspectRatio, toFloatOptional(from.svgAspectRatio), changed);
    assign(to.isMovableMarker, from.isMovableMarker, changed);
    assign(to.movableGroupId, orEmpty(from.movableGroupId), changed);
    assign(to.isMovableStartBar, from.isMovableStartBar, changed);
    assign(to.isCommentHandle, from.commentHandle.has_value(), changed);
    assign(to.baseEdgeColor, toQtOptional(from.baseEdgeColor), changed);
}

}  // namespace

namespace {

// Null means there is nothing to draw: no text, no layout yet, or a layout without a single quad.
// kindFor and buildText both rely on it, so a text is a mesh exactly when this gives a layout.
const SdfTextLayout* drawnLayout(const SceneObject& source) {
    if (source.kind != SceneObjectKind::Text || !source.text || !source.text->layout()) {
        return nullptr;
    }
    const SdfTextLayout& layout = *source.text->layout();
    return layout.mesh.positions.empty() ? nullptr : &layout;
}

std::uint64_t textGenerationOf(const SceneObject& source) {
    return source.text ? source.text->layoutGeneration() : 0;
}

// The glyph quads as the renderer draws them: the slant baked in, v counted
// up from the page's last row (the renderer's way), one material per page.
MeshData textGeometry(const SceneObject& source, const SdfTextLayout& layout) {
    // Works on a copy, as the layout keeps its own coordinates and page numbers, which buildText
    // still reads.
    MeshData g = layout.mesh;
    if (source.shearX != 0) {
        for (std::size_t i = 0; i + 2 < g.positions.size(); i += 3) {
            // Shifts x in proportion to y, so points at y = 0 stay put: with a shear of 0.2 a
            // point at y = 10 moves right by 2.
            g.positions[i] += float(source.shearX) * g.positions[i + 1];
        }
    }
    for (std::size_t i = 1; i < g.uvs.size(); i += 2) {
        g.uvs[i] = 1 - g.uvs[i];
    }
    // In the layout a group's index names its atlas page; here it becomes the group's place in the
    // material list. Groups on pages 0 and 3 get indices 0 and 1, matching the order in which
    // buildText makes the materials.
    for (std::size_t i = 0; i < g.groups.size(); ++i) {
        g.groups[i].materialIndex = std::uint32_t(i);
    }
    return g;
}

std::shared_ptr<render::Texture> glyphPage(const SdfTextLayout& layout, std::uint32_t index) {
    // One number covers two atlases: indices from the base upwards belong to the fallback atlas,
    // counted from zero again, so base + 2 is its page 2.
    if (index >= SdfTextLayout::FALLBACK_PAGE_BASE) {
        return programGlyphPages().page(layout.fallbackAtlas,
                                        int(index - SdfTextLayout::FALLBACK_PAGE_BASE));
    }
    return programGlyphPages().page(layout.atlas, int(index));
}

}  // namespace

render::NodeKind MeshMirror::kindFor(const SceneObject& source) const {
    switch (source.kind) {
        case SceneObjectKind::Group:
            return render::NodeKind::Group;
        case SceneObjectKind::LineSegments: {
            // Only the first material's width decides. A change from 1 to 2 alters the kind, which
            // makes sameShape fail and the node be built again as another type of line.
            const bool wide =
                !source.materials.empty() && source.materials.front().lineWidth > 1.01;
            return wide ? render::NodeKind::FatLines : render::NodeKind::LineSegments;
        }
        case SceneObjectKind::Text:
            // Until its layout arrives a text only holds its place.
            return drawnLayout(source) ? render::NodeKind::Mesh : render::NodeKind::Group;
        case SceneObjectKind::Mesh:
            break;
    }
    return render::NodeKind::Mesh;
}

// Tells whether update can bring the record up to date in place. A fresh record has no node and so
// fails. The equal material and child counts let the callers index both sides together; the
// children's own shapes are not looked at, as syncTree checks them one by one.
bool MeshMirror::sameShape(const SceneObject& source, const Mirrored& m, render::NodeKind kind) {
    return m.node && m.kind == kind && m.children.size() == source.children.size() &&
           m.materialVersions.size() == source.materials.size() &&
           (source.kind != SceneObjectKind::Text ||
            (m.text == source.text.get() && m.textGeneration == textGenerationOf(source)));
}

void MeshMirror::copyMaterial(const SceneMaterial& from, render::Material& to, bool line) const {
    if (line) {
        to.shading = render::Shading::Unlit;
    } else {
        to.shading = from.kind == MaterialKind::Standard ? render::Shading::Standard
                                                         : render::Shading::Unlit;
    }
    to.color = from.color ? toQt(*from.color) : QVector3D(1, 1, 1);
    to.opacity = float(from.opacity);
    to.transparent = from.transparent;
    to.visible = from.visible;
    to.side = toSide(from.side);
    to.roughness = float(from.roughness);
    to.metalness = float(from.metalness);
    to.emissive = toQt(from.emissive);
    to.emissiveIntensity = float(from.emissiveIntensity);
    to.lineWidth = float(from.lineWidth);
    to.depthTest = from.depthTest;
    to.depthWrite = from.depthWrite;
    to.polygonOffset = {from.polygonOffset, float(from.polygonOffsetFactor),
                        float(from.polygonOffsetUnits)};
    to.dashed = from.dashed;
    to.dashSize = float(from.dashSize);
    to.gapSize = float(from.gapSize);
    // Reads the shading chosen above, so it must come after it: lines and unlit materials keep
    // full saturation whatever the mirror's setting.
    to.saturation = (_desaturate && to.shading == render::Shading::Standard) ? PART_SATURATION : 1;
    const auto texture = [this](const std::optional<TextureRef>& ref) {
        // Without a reference or a texture library the slot becomes null, which also clears a
        // texture set by an earlier copy.
        return (ref && _textures) ? _textures->textureFor(*ref) : nullptr;
    };
    to.map = texture(from.map);
    to.normalMap = texture(from.normalMap);
    to.normalScale = QVector2D(float(from.normalScaleX), float(from.normalScaleY));
    to.roughnessMap = texture(from.roughnessMap);
    to.emissiveMap = texture(from.emissiveMap);
}

// The recorded addresses and sizes serve only for comparison in update. Values rewritten in the
// same buffers with the same counts therefore do not count as new geometry.
void MeshMirror::copyGeometry(const SceneObject& source, Mirrored& m) {
    const MeshData& g = source.geometry;
    m.positions = g.positions.data();
    m.positionCount = g.positions.size();
    m.indices = g.indices.data();
    m.indexCount = g.indices.size();
    m.normals = g.normals.data();
    if (auto* drawable = dynamic_cast<render::Drawable*>(m.node.get())) {
        // Buffers other parts still draw stay; the last holder's release frees them.
        if (drawable->geometry && drawable->geometry.use_count() == 1) {
            drawable->geometry->dispose();
        }
        drawable->geometry = _shelf ? _shelf->geometryFor(source.geometry)
                                    : std::make_shared<render::Geometry>(source.geometry);
        ++_geometryChanges;
    }
}

void MeshMirror::copyTextMaterial(const SceneObject& source, render::Material& to) const {
    // copyMaterial overwrites the map with the source material's texture, so the glyph page is set
    // aside and put back. The overrides below must likewise follow that call.
    std::shared_ptr<render::Texture> page = to.map;
    copyMaterial(source.materials.empty() ? SceneMaterial{} : source.materials.front(), to, false);
    to.map = std::move(page);
    to.shading = render::Shading::Unlit;
    to.saturation = 1;
    to.color = render::colorFromHex(source.text->options.color);
    to.distanceField = true;
    to.transparent = true;
}

void MeshMirror::buildText(const SceneObject& source, Mirrored& out) {
    // Needs a layout to draw; build calls this only when kindFor has answered Mesh for a text,
    // which guarantees one.
    const SdfTextLayout& layout = *drawnLayout(source);
    std::vector<std::shared_ptr<render::Material>> materials;
    // A layout without groups still gets one material, showing page 0.
    const std::size_t groups = std::max<std::size_t>(layout.mesh.groups.size(), 1);
    for (std::size_t i = 0; i < groups; ++i) {
        auto material = std::make_shared<render::Material>();
        const std::uint32_t page =
            layout.mesh.groups.empty() ? 0 : layout.mesh.groups[i].materialIndex;
        material->map = glyphPage(layout, page);
        copyTextMaterial(source, *material);
        materials.push_back(std::move(material));
    }
    auto drawable = std::make_shared<render::Drawable>(
        render::NodeKind::Mesh, std::make_shared<render::Geometry>(textGeometry(source, layout)),
        std::move(materials));
    // A text stretches as the pass scales it: bounds from the quads would be stale.
    drawable->frustumCulled = false;
    out.node = std::move(drawable);
    ++_geometryChanges;
}

// Fills the record from nothing and builds all children too, but leaves attaching the new node to
// the caller. The reset drops the record's hold on the old node, so a caller that must detach that
// node has to keep its own pointer first.
void MeshMirror::build(const SceneObject& source, Mirrored& out) {
    _shapeChanged = true;
    out = {};
    out.kind = kindFor(source);
    const bool line = source.kind == SceneObjectKind::LineSegments;
    out.text = source.text.get();
    out.textGeneration = textGenerationOf(source);
    // Done whatever kind was chosen, so a text that is still a bare group for lack of a layout
    // gets onto the list as well.
    if (source.kind == SceneObjectKind::Text && source.text && !source.text->onSync) {
        _unstarted.push_back(source.text);
    }
    if (out.kind == render::NodeKind::Mesh && source.kind == SceneObjectKind::Text) {
        buildText(source, out);
    } else if (out.kind == render::NodeKind::Group) {
        out.node = std::make_shared<render::Node>(render::NodeKind::Group);
    } else {
        std::vector<std::shared_ptr<render::Material>> materials;
        for (const SceneMaterial& m : source.materials) {
            auto material = std::make_shared<render::Material>();
            copyMaterial(m, *material, line);
            materials.push_back(std::move(material));
        }
        // The drawable gets a default material when the source has none. The version list below
        // stays empty in that case, so its size still equals the source's count and sameShape does
        // not force a rebuild at each sync.
        if (materials.empty()) {
            materials.push_back(std::make_shared<render::Material>());
        }
        // The record shares the materials but has its own list, so replacing an entry in the
        // drawable's list leaves this one as it was.
        out.materials = materials;
        out.node = std::make_shared<render::Drawable>(out.kind, nullptr, std::move(materials));
        copyGeometry(source, out);
    }
    for (const SceneMaterial& m : source.materials) {
        out.materialVersions.push_back(m.version);
    }
    out.children.resize(source.children.size());
    for (std::size_t i = 0; i < source.children.size(); ++i) {
        build(source.children[i], out.children[i]);
        out.node->add(out.children[i].node);
    }
    // Copies pose, visibility and tags, which the steps above left out. Materials and geometry
    // have just been recorded, so they are not copied twice.
    update(source, out);
}

// Handles this one node and not its children; syncTree does the walk. Expects a record that passed
// sameShape or was just built. The result tells whether anything on the node was written.
bool MeshMirror::update(const SceneObject& source, Mirrored& m) {
    render::Node& node = *m.node;
    bool posed = false;
    assign(node.position, toQt(source.position), posed);
    assign(node.quaternion, toQt(source.quaternion), posed);
    assign(node.scale, toQt(source.scale), posed);
    // Moving, turning or scaling counts as a change of shape, while visibility, render order,
    // shadows and tags count only as a change.
    _shapeChanged = _shapeChanged || posed;
    bool changed = posed;
    assign(node.visible, source.visible, changed);
    assign(node.renderOrder, source.renderOrder, changed);
    assign(node.castShadow, source.castShadow, changed);
    assign(node.receiveShadow, source.receiveShadow, changed);
    // buildText has switched culling off for texts, and copying the source's flag would switch it
    // back on.
    if (source.kind != SceneObjectKind::Text) {
        assign(node.frustumCulled, source.frustumCulled, changed);
    }
    copyTags(source.tags, node.tags, changed);
    // Compared by address, so a new outline must come as a new object. A null one clears the
    // node's outline.
    if (source.tags.outlineGeometry.get() != m.outlineSource) {
        m.outlineSource = source.tags.outlineGeometry.get();
        node.tags.outlineGeometry =
            m.outlineSource
                ? std::make_shared<render::Geometry>(SharedMeshData(source.tags.outlineGeometry))
                : nullptr;
        changed = true;
    }

    if (auto* drawable = dynamic_cast<render::Drawable*>(&node);
        drawable && source.kind == SceneObjectKind::Text) {
        // The first material's version stands for the whole text: once it differs, the materials
        // of all pages are refreshed. As the colour comes from the text's options, a new colour
        // shows only with a new version or a rebuild. A text still waiting as a group is no
        // drawable and skips this.
        if (!m.materialVersions.empty() && m.materialVersions[0] != source.materials[0].version) {
            for (const auto& material : drawable->materials) {
                copyTextMaterial(source, *material);
            }
            m.materialVersions[0] = source.materials[0].version;
            changed = true;
        }
    } else if (drawable) {
        const MeshData& g = source.geometry;
        if (g.positions.data() != m.positions || g.positions.size() != m.positionCount ||
            g.indices.data() != m.indices || g.indices.size() != m.indexCount ||
            g.normals.data() != m.normals) {
            copyGeometry(source, m);
            changed = true;
            _shapeChanged = true;
        }
        const bool line = source.kind == SceneObjectKind::LineSegments;
        // Into the mirror's own materials: a preview may have lent the slot
        // a stand-in, and the change must still be there when it is put back.
        for (std::size_t i = 0; i < source.materials.size() && i < m.materials.size(); ++i) {
            if (m.materialVersions[i] != source.materials[i].version) {
                copyMaterial(source.materials[i], *m.materials[i], line);
                m.materialVersions[i] = source.materials[i].version;
                changed = true;
            }
        }
    }
    return changed;
}

// The replaced flag speaks of the root alone: it is set when the root's node is a new one that the
// caller must attach. Children built anew are put in place here and only count as a change.
bool MeshMirror::syncTree(const SceneObject& source, Mirrored& root, bool& replaced) {
    replaced = false;
    if (!sameShape(source, root, kindFor(source))) {
        build(source, root);
        replaced = true;
        return true;
    }
    bool changed = false;
    // Walk both trees; a subtree whose shape changed is built again in place.
    std::vector<std::pair<const SceneObject*, Mirrored*>> stack{{&source, &root}};
    while (!stack.empty()) {
        auto [src, m] = stack.back();
        stack.pop_back();
        // The update stands left of the "or" so that it runs even when a change has already been
        // found.
        changed = update(*src, *m) || changed;
        for (std::size_t i = 0; i < src->children.size(); ++i) {
            Mirrored& child = m->children[i];
            if (!sameShape(src->children[i], child, kindFor(src->children[i]))) {
                // Holds the old node past build, which clears the record, so that it can still be
                // taken out of the parent.
                std::shared_ptr<render::Node> old = child.node;
                build(src->children[i], child);
                changed = true;
                // Keep the child order: rebuild the parent's child list.
                std::vector<std::shared_ptr<render::Node>> order;
                for (Mirrored& c : m->children) {
                    order.push_back(c.node);
                }
                if (old) {
                    m->node->remove(old.get());
                }
                // Adding appends at the end, so all children are detached and added again in
                // record order. With A, B, C and a new B, the parent would otherwise hold A, C, B.
                // The new child is not pushed on the stack, since build has already copied its
                // whole subtree.
                for (auto& c : order) {
                    c->removeFromParent();
                }
                for (auto& c : order) {
                    m->node->add(c);
                }
            } else {
                stack.emplace_back(&src->children[i], &child);
            }
        }
    }
    return changed;
}

bool MeshMirror::syncOverlays(const SceneObject& source) {
    bool changed = false;
    if (_overlays.size() != source.overlayChildren.size()) {
        // Added records have no node yet, so syncTree builds them below; surplus records at the
        // end are dropped.
        _overlays.resize(source.overlayChildren.size());
        changed = true;
    }
    for (std::size_t i = 0; i < _overlays.size(); ++i) {
        const std::shared_ptr<render::Node> old = _overlays[i].node;
        bool replaced = false;
        changed = syncTree(source.overlayChildren[i], _overlays[i], replaced) || changed;
        if (replaced && old && old != _overlays[i].node) {
            old->removeFromParent();
        }
    }
    std::vector<std::shared_ptr<render::Node>> nodes;
    nodes.reserve(_overlays.size());
    for (const Mirrored& overlay : _overlays) {
        nodes.push_back(overlay.node);
    }
    if (nodes != _overlayNodes) {
        _overlayNodes = std::move(nodes);
        changed = true;
    }
    // Compared with the root's own tags rather than with the last list: a root that was just
    // rebuilt has empty tags even when the overlays themselves are the same.
    if (_root.node && _root.node->tags.overlayChildren != _overlayNodes) {
        _root.node->tags.overlayChildren = _overlayNodes;
    }
    // Picks on an overlay lead back to its owner.
    for (const auto& node : _overlayNodes) {
        // Repeated on every sync, because either the root or a node inside an overlay may have
        // been replaced since the last one.
        node->traverse([owner = _root.node.get()](render::Node& n) { n.tags.commentContainer = owner; });
    }
    return changed;
}

// Returns whether the root node was replaced, not whether anything changed; changes show in the
// counters. The first sync builds the root and so returns true.
bool MeshMirror::sync(const SceneObject& source) {
    _shapeChanged = false;
    bool replaced = false;
    bool changed = syncTree(source, _root, replaced);
    if (_shapeChanged) {
        ++_shapeChanges;  // before the overlays, which are no part of the tree's shape
    }
    changed = syncOverlays(source) || changed;
    if (changed) {
        ++_changes;
    }
    return replaced;
}

}  // namespace tevro::scene
