// Where two core scene objects differ, for tests that build the same meshes two
// ways (serial and on worker threads) and want them equal in every drawn detail.
#pragma once

#include <string>
#include <tuple>

#include "core/geometry/SceneObject.h"
#include "core/geometry/sdfText.h"

namespace tevro::test {

namespace detail {

// Returns from the function it stands in, which must have `a`, `b` and `path` in scope, and puts
// the field's name into the message. Numbers are compared exactly, with no tolerance, and a bare
// NaN field differs even from itself.
#define TEVRO_DIFFER(field)                   \
    if (!(a.field == b.field)) {              \
        return path + ": " #field " differs"; \
    }

inline std::string textureDifference(const std::optional<TextureRef>& a,
                                     const std::optional<TextureRef>& b, const std::string& path) {
    // Once this test has passed, both textures are present or both absent, so looking at `a` alone
    // is enough before either is read.
    if (a.has_value() != b.has_value()) {
        return path + ": one has the texture";
    }
    if (!a) {
        return {};
    }
    if (a->path != b->path || a->source != b->source || a->dataUrl != b->dataUrl ||
        a->repeatU != b->repeatU || a->repeatV != b->repeatV || a->centerU != b->centerU ||
        a->centerV != b->centerV || a->rotation != b->rotation || a->srgb != b->srgb ||
        a->clampToEdge != b->clampToEdge || a->mipmaps != b->mipmaps || a->nearest != b->nearest ||
        a->flipY != b->flipY || a->fitAspect != b->fitAspect) {
        // The message names the two paths whichever field differs, so they can read the same when
        // only, say, the rotation is different.
        return path + ": texture " + a->path + " / " + b->path + " differs";
    }
    return {};
}

// Compares the plain fields first and the five texture maps after them, and returns at the first
// difference.
inline std::string materialDifference(const SceneMaterial& a, const SceneMaterial& b,
                                      const std::string& path) {
    TEVRO_DIFFER(kind)
    TEVRO_DIFFER(color)
    TEVRO_DIFFER(opacity)
    TEVRO_DIFFER(transparent)
    TEVRO_DIFFER(visible)
    TEVRO_DIFFER(side)
    TEVRO_DIFFER(roughness)
    TEVRO_DIFFER(metalness)
    TEVRO_DIFFER(emissive)
    TEVRO_DIFFER(emissiveIntensity)
    TEVRO_DIFFER(lineWidth)
    TEVRO_DIFFER(depthTest)
    TEVRO_DIFFER(depthWrite)
    TEVRO_DIFFER(polygonOffset)
    TEVRO_DIFFER(polygonOffsetFactor)
    TEVRO_DIFFER(polygonOffsetUnits)
    TEVRO_DIFFER(legacyTextureId)
    TEVRO_DIFFER(normalScaleX)
    TEVRO_DIFFER(normalScaleY)
    TEVRO_DIFFER(name)
    TEVRO_DIFFER(alphaFromMap)
    TEVRO_DIFFER(alphaTest)
    TEVRO_DIFFER(dashed)
    TEVRO_DIFFER(dashSize)
    TEVRO_DIFFER(gapSize)
    TEVRO_DIFFER(version)
    for (auto [x, y, name] : {std::tuple{&a.map, &b.map, "map"},
                              std::tuple{&a.emissiveMap, &b.emissiveMap, "emissiveMap"},
                              std::tuple{&a.normalMap, &b.normalMap, "normalMap"},
                              std::tuple{&a.roughnessMap, &b.roughnessMap, "roughnessMap"},
                              std::tuple{&a.metalnessMap, &b.metalnessMap, "metalnessMap"}}) {
        // The map's name joins the path, giving messages such as "root material 0 map: one has the
        // texture".
        if (std::string d = textureDifference(*x, *y, path + " " + name); !d.empty()) {
            return d;
        }
    }
    return {};
}

// Order counts: the same triangles listed in another order are reported as different.
inline std::string geometryDifference(const MeshData& a, const MeshData& b,
                                      const std::string& path) {
    TEVRO_DIFFER(positions)
    TEVRO_DIFFER(normals)
    TEVRO_DIFFER(uvs)
    TEVRO_DIFFER(indices)
    if (a.groups.size() != b.groups.size()) {
        return path + ": groups differ";
    }
    // The sizes are known to be equal here, so one index serves both lists.
    for (std::size_t i = 0; i < a.groups.size(); ++i) {
        const MaterialGroup& x = a.groups[i];
        const MaterialGroup& y = b.groups[i];
        if (x.start != y.start || x.count != y.count || x.materialIndex != y.materialIndex) {
            return path + ": group " + std::to_string(i) + " differs";
        }
    }
    return {};
}

inline std::string tagsDifference(const SceneTags& a, const SceneTags& b, const std::string& path,
                                  const std::optional<std::string>& partId) {
    // An id matters only where at least one side carries the part's own. With part "p1", the pair
    // "p1" and "s1" is reported, while "s1" and "s2", made afresh by two builds, pass. If the part
    // has no id, a missing id on just one side is reported too.
    if ((a.objectId == partId || b.objectId == partId) && a.objectId != b.objectId) {
        return path + ": objectId differs";
    }
    TEVRO_DIFFER(objectSize)
    TEVRO_DIFFER(isEdgeLine)
    TEVRO_DIFFER(isAabbEdge)
    TEVRO_DIFFER(isAabbContainer)
    TEVRO_DIFFER(skipOutline)
    TEVRO_DIFFER(isWaveProfileEdge)
    TEVRO_DIFFER(isScrewBoxFrame)
    TEVRO_DIFFER(isExtrudeTextFallback)
    TEVRO_DIFFER(textAspectRatio)
    TEVRO_DIFFER(isFreeformFallback)
    TEVRO_DIFFER(svgAspectRatio)
    TEVRO_DIFFER(isMovableMarker)
    TEVRO_DIFFER(movableGroupId)
    TEVRO_DIFFER(baseColor)
    TEVRO_DIFFER(baseTransparent)
    TEVRO_DIFFER(baseOpacity)
    TEVRO_DIFFER(baseEdgeColor)
    TEVRO_DIFFER(chainSourcePoints)
    TEVRO_DIFFER(roles)
    if (bool(a.outlineGeometry) != bool(b.outlineGeometry)) {
        return path + ": one has an outline geometry";
    }
    if (a.outlineGeometry) {
        // The outline's contents are compared, so two builds may each hold their own copy.
        return geometryDifference(*a.outlineGeometry, *b.outlineGeometry, path + " outline");
    }
    return {};
}

// Looks at the object itself before its children and stops at the first mismatch, so a parent's
// difference is reported ahead of one further down. `partId` is handed on unchanged through the
// whole tree, because tagsDifference needs the root's id at every depth.
inline std::string difference(const SceneObject& a, const SceneObject& b, const std::string& path,
                              const std::optional<std::string>& partId) {
    TEVRO_DIFFER(kind)
    TEVRO_DIFFER(position)
    TEVRO_DIFFER(quaternion)
    TEVRO_DIFFER(scale)
    TEVRO_DIFFER(visible)
    TEVRO_DIFFER(castShadow)
    TEVRO_DIFFER(receiveShadow)
    TEVRO_DIFFER(renderOrder)
    TEVRO_DIFFER(pickable)
    TEVRO_DIFFER(frustumCulled)
    TEVRO_DIFFER(shearX)
    if (bool(a.text) != bool(b.text)) {
        return path + ": one has a text";
    }
    // Only the string is compared here; a difference in the text's other settings is not reported.
    if (a.text && a.text->text != b.text->text) {
        return path + ": texts differ";
    }
    if (std::string d = geometryDifference(a.geometry, b.geometry, path); !d.empty()) {
        return d;
    }
    // Checked before the loop, which uses the indices of `a` for both lists.
    if (a.materials.size() != b.materials.size()) {
        return path + ": material counts differ";
    }
    for (std::size_t i = 0; i < a.materials.size(); ++i) {
        const std::string at = path + " material " + std::to_string(i);
        if (std::string d = materialDifference(a.materials[i], b.materials[i], at); !d.empty()) {
            return d;
        }
    }
    if (std::string d = tagsDifference(a.tags, b.tags, path, partId); !d.empty()) {
        return d;
    }
    // Pointers in the tuples avoid copying the child lists. The third entry builds the path:
    // overlay child 0 of child 2 is "root/2/overlay 0".
    for (auto [x, y, name] : {std::tuple{&a.children, &b.children, "/"},
                              std::tuple{&a.overlayChildren, &b.overlayChildren, "/overlay "}}) {
        // Unequal counts are reported at the parent, without saying which child is extra.
        if (x->size() != y->size()) {
            return path + ": child counts differ";
        }
        // Children are paired by index, so the same children in another order count as a
        // difference.
        for (std::size_t i = 0; i < x->size(); ++i) {
            const std::string at = path + name + std::to_string(i);
            if (std::string d = difference((*x)[i], (*y)[i], at, partId); !d.empty()) {
                return d;
            }
        }
    }
    return {};
}

#undef TEVRO_DIFFER

}  // namespace detail

// Empty when equal; else the first difference, with the path of child indices
// that leads to it. Texture pictures must be the very same (shared) ones. Ids
// that a builder makes afresh on every build (a screw's dimension parts) are
// not compared; the part's own id, wherever it stands, is.
inline std::string sceneObjectDifference(const SceneObject& a, const SceneObject& b) {
    // Compared first, so that the id of `a` can stand for the part's own id in both trees.
    if (a.tags.objectId != b.tags.objectId) {
        return "root: objectId differs";
    }
    return detail::difference(a, b, "root", a.tags.objectId);
}

}  // namespace tevro::test
