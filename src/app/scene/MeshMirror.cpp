// Core scene objects copied into renderer nodes.
#include "app/scene/MeshMirror.h"

#include "app/render/Geometry.h"
#include "app/render/Material.h"
#include "app/scene/TextureLibrary.h"
#include "app/scene/qtValues.h"

namespace tevro::scene {

namespace {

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

void copyTags(const SceneTags& from, render::NodeTags& to) {
    to.objectId = from.objectId.value_or(std::string());
    to.objectSize =
        from.objectSize ? std::optional<QVector3D>(toQt(*from.objectSize)) : std::nullopt;
    to.isEdgeLine = from.isEdgeLine;
    to.isAabbEdge = from.isAabbEdge;
    to.isAabbContainer = from.isAabbContainer;
    to.skipOutline = from.skipOutline;
    to.isWaveProfileEdge = from.isWaveProfileEdge;
    to.isScrewBoxFrame = from.isScrewBoxFrame;
    to.isExtrudeTextFallback = from.isExtrudeTextFallback;
    to.isFreeformFallback = from.isFreeformFallback;
    to.textAspectRatio =
        from.textAspectRatio ? std::optional<float>(float(*from.textAspectRatio)) : std::nullopt;
    to.svgAspectRatio =
        from.svgAspectRatio ? std::optional<float>(float(*from.svgAspectRatio)) : std::nullopt;
    to.isMovableMarker = from.isMovableMarker;
    to.movableGroupId = from.movableGroupId.value_or(std::string());
    to.isMovableStartBar = from.isMovableStartBar;
    to.isCommentHandle = from.commentHandle.has_value();
    to.baseEdgeColor =
        from.baseEdgeColor ? std::optional<QVector3D>(toQt(*from.baseEdgeColor)) : std::nullopt;
}

}  // namespace

render::NodeKind MeshMirror::kindFor(const SceneObject& source) const {
    switch (source.kind) {
        case SceneObjectKind::Group:
            return render::NodeKind::Group;
        case SceneObjectKind::LineSegments: {
            const bool wide =
                !source.materials.empty() && source.materials.front().lineWidth > 1.01;
            return wide ? render::NodeKind::FatLines : render::NodeKind::LineSegments;
        }
        case SceneObjectKind::Text:
            // Texts are drawn by the annotation pass; here they only hold their place.
            return render::NodeKind::Group;
        case SceneObjectKind::Mesh:
            break;
    }
    return render::NodeKind::Mesh;
}

bool MeshMirror::sameShape(const SceneObject& source, const Mirrored& m, render::NodeKind kind) {
    return m.node && m.kind == kind && m.children.size() == source.children.size() &&
           m.materialVersions.size() == source.materials.size();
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
    to.saturation = (_desaturate && to.shading == render::Shading::Standard) ? PART_SATURATION : 1;
    const auto texture = [this](const std::optional<TextureRef>& ref) {
        return (ref && _textures) ? _textures->textureFor(*ref) : nullptr;
    };
    to.map = texture(from.map);
    to.normalMap = texture(from.normalMap);
    to.normalScale = QVector2D(float(from.normalScaleX), float(from.normalScaleY));
    to.roughnessMap = texture(from.roughnessMap);
}

void MeshMirror::copyGeometry(const SceneObject& source, Mirrored& m) {
    const MeshData& g = source.geometry;
    m.positions = g.positions.data();
    m.positionCount = g.positions.size();
    m.indices = g.indices.data();
    m.indexCount = g.indices.size();
    m.normals = g.normals.data();
    if (auto* drawable = dynamic_cast<render::Drawable*>(m.node.get())) {
        if (drawable->geometry) {
            drawable->geometry->dispose();
        }
        drawable->geometry = std::make_shared<render::Geometry>(g);
        ++_geometryChanges;
    }
}

void MeshMirror::build(const SceneObject& source, Mirrored& out) {
    out = {};
    out.kind = kindFor(source);
    const bool line = source.kind == SceneObjectKind::LineSegments;
    if (out.kind == render::NodeKind::Group) {
        out.node = std::make_shared<render::Node>(render::NodeKind::Group);
    } else {
        std::vector<std::shared_ptr<render::Material>> materials;
        for (const SceneMaterial& m : source.materials) {
            auto material = std::make_shared<render::Material>();
            copyMaterial(m, *material, line);
            materials.push_back(std::move(material));
        }
        if (materials.empty()) {
            materials.push_back(std::make_shared<render::Material>());
        }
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
    update(source, out);
}

namespace {

template <typename T>
void assign(T& to, const T& from, bool& changed) {
    if (!(to == from)) {
        to = from;
        changed = true;
    }
}

}  // namespace

bool MeshMirror::update(const SceneObject& source, Mirrored& m) {
    render::Node& node = *m.node;
    bool changed = false;
    assign(node.position, toQt(source.position), changed);
    assign(node.quaternion, toQt(source.quaternion), changed);
    assign(node.scale, toQt(source.scale), changed);
    assign(node.visible, source.visible, changed);
    assign(node.renderOrder, source.renderOrder, changed);
    assign(node.castShadow, source.castShadow, changed);
    assign(node.receiveShadow, source.receiveShadow, changed);
    render::NodeTags tags = node.tags;
    copyTags(source.tags, tags);
    if (source.tags.outlineGeometry.get() != m.outlineSource) {
        m.outlineSource = source.tags.outlineGeometry.get();
        tags.outlineGeometry =
            m.outlineSource ? std::make_shared<render::Geometry>(*m.outlineSource) : nullptr;
    }
    if (!(tags == node.tags)) {
        node.tags = std::move(tags);
        changed = true;
    }

    if (auto* drawable = dynamic_cast<render::Drawable*>(&node)) {
        const MeshData& g = source.geometry;
        if (g.positions.data() != m.positions || g.positions.size() != m.positionCount ||
            g.indices.data() != m.indices || g.indices.size() != m.indexCount ||
            g.normals.data() != m.normals) {
            copyGeometry(source, m);
            changed = true;
        }
        const bool line = source.kind == SceneObjectKind::LineSegments;
        for (std::size_t i = 0; i < source.materials.size() && i < drawable->materials.size();
             ++i) {
            if (m.materialVersions[i] != source.materials[i].version) {
                copyMaterial(source.materials[i], *drawable->materials[i], line);
                m.materialVersions[i] = source.materials[i].version;
                changed = true;
            }
        }
    }
    return changed;
}

bool MeshMirror::sync(const SceneObject& source) {
    const render::NodeKind kind = kindFor(source);
    if (!sameShape(source, _root, kind)) {
        build(source, _root);
        ++_changes;
        return true;
    }
    bool changed = false;
    // Walk both trees; a subtree whose shape changed is built again in place.
    std::vector<std::pair<const SceneObject*, Mirrored*>> stack{{&source, &_root}};
    while (!stack.empty()) {
        auto [src, m] = stack.back();
        stack.pop_back();
        changed = update(*src, *m) || changed;
        for (std::size_t i = 0; i < src->children.size(); ++i) {
            Mirrored& child = m->children[i];
            if (!sameShape(src->children[i], child, kindFor(src->children[i]))) {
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
    if (changed) {
        ++_changes;
    }
    return false;
}

}  // namespace tevro::scene
