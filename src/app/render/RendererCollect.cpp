// Collecting a scene into items: lights, frustum culling, and the faces of one
// part that draw alike joined into one item.
#include "app/render/Renderer.h"

#include <algorithm>
#include <span>

#include "app/render/Camera.h"
#include "app/render/Drawable.h"
#include "app/render/Light.h"
#include "app/render/WorldBounds.h"

#include "app/render/RendererGl.h"

namespace tevro::render {

using namespace renderer_gl;

QSizeF Renderer::viewportSize() const {
    // In logical pixels on the canvas and target pixels offscreen: the units of line widths.
    if (!_viewport.isEmpty()) {
        return QSizeF(_viewport.size());
    }
    return _target ? QSizeF(_target->size()) : QSizeF(_size);
}

// Walks the tree depth first and adds to items and lights. An invisible node hides its whole
// subtree, whereas a drawable that fails the layer or frustum test drops out alone and its
// children are still visited.
void Renderer::collect(Node& node, const Camera& camera, const float planes[6][4],
                       std::vector<Item>& items, LightSet& lights) {
    if (!node.visible) {
        return;
    }
    if (node.kind() == NodeKind::Light) {
        auto& light = static_cast<Light&>(node);
        const QVector3D c = srgbToLinear(light.color) * light.intensity;
        if (light.lightKind() == LightKind::Ambient) {
            lights.ambient += c;
        } else if (light.lightKind() == LightKind::Hemisphere) {
            lights.hemisphereSky += c;
            lights.hemisphereGround += srgbToLinear(light.groundColor) * light.intensity;
        } else if (lights.count < ShaderPrograms::MAX_DIRECTIONAL_LIGHTS) {
            // A target outside the tree gets no update from a parent, so its matrix is refreshed
            // before direction() is read.
            if (light.target && !light.target->parent()) {
                light.target->updateWorldMatrix();
            }
            const QVector3D towardsLight = -light.direction();
            // Both arrays are flat, three floats to a light: the light at index 2 fills 6 to 8.
            // Lights beyond the maximum are left out.
            for (int k = 0; k < 3; ++k) {
                lights.directions[lights.count * 3 + k] = towardsLight[k];
                lights.colors[lights.count * 3 + k] = c[k];
            }
            // Only the first light that casts a shadow gets one; its index tells which entry the
            // shadow belongs to.
            if (light.castShadow && !lights.shadowLight) {
                lights.shadowLight = &light;
                lights.shadowIndex = lights.count;
            }
            ++lights.count;
        }
    } else if (node.isDrawable() && node.layers.test(camera.layers)) {
        auto& d = static_cast<Drawable&>(node);
        const Sphere sphere = worldBoundingSphere(d);
        // An empty sphere says nothing about where the part is, so such a part is kept, and its
        // world position stands for the centre below.
        const bool inView = !d.frustumCulled || sphere.isEmpty() || sphereInFrustum(sphere, planes);
        if (d.geometry && !d.materials.empty() && inView) {
            const QVector3D center = sphere.isEmpty() ? d.worldPosition() : sphere.center;
            const float z = camera.project(center).z();
            const auto& data = d.geometry->data();
            const std::size_t total = data.elementCount();
            const std::size_t drawBegin = std::size_t(d.geometry->drawStart());
            // A negative draw count means up to the end. With 36 elements, a start of 30 and a
            // count of 12, the end is held at 36 and not 42.
            const std::size_t drawEnd =
                d.geometry->drawCount() < 0
                    ? total
                    : std::min(total, drawBegin + std::size_t(d.geometry->drawCount()));
            auto add = [&](Material* m, std::size_t start, std::size_t count) {
                const std::size_t b = std::max(start, drawBegin);
                const std::size_t e = std::min(start + count, drawEnd);
                if (m && m->visible && e > b) {
                    items.push_back(Item{&d, m, b, e - b, z, items.size()});
                }
            };
            // Only meshes are split by material; any other drawable uses its first material for
            // the whole draw range.
            if (d.hasMaterialArray() && d.kind() == NodeKind::Mesh) {
                addGroups(d, z, drawBegin, drawEnd, items);
            } else {
                add(d.materials.front().get(), 0, total);
            }
        }
    }
    for (const auto& c : node.children()) {
        collect(*c, camera, planes, items, lights);
    }
}

// Works in two passes: the first clips each group to the draw range and notes the earliest range
// that looks the same, the second makes one item for each such leader.
void Renderer::addGroups(Drawable& d, float z, std::size_t drawBegin, std::size_t drawEnd,
                         std::vector<Item>& items) {
    // Opaque faces that draw alike (a board's six faces of one colour) become one
    // item: one draw call for contiguous faces, one multi-draw otherwise.
    // Transparent faces keep their own items and their order.
    std::vector<GroupRange>& ranges = _groupScratch;
    ranges.clear();
    const std::vector<MaterialGroup>& own = d.geometry->data().groups;
    // Geometry without groups is treated as one group with material index 0 over all its elements.
    const MaterialGroup whole{0, std::uint32_t(d.geometry->data().elementCount()), 0};
    const std::span<const MaterialGroup> groups =
        own.empty() ? std::span<const MaterialGroup>(&whole, 1) : std::span(own);
    for (const MaterialGroup& g : groups) {
        Material* m = d.materialFor(g.materialIndex);
        const std::size_t b = std::max(std::size_t(g.start), drawBegin);
        const std::size_t e = std::min(std::size_t(g.start) + std::size_t(g.count), drawEnd);
        if (!m || !m->visible || e <= b) {
            continue;
        }
        // A range whose look is its own index leads its kind. Later ones point to it, so comparing
        // with leaders alone is enough.
        std::size_t look = ranges.size();
        if (!m->transparent && m->depthTest) {
            for (std::size_t i = 0; i < ranges.size(); ++i) {
                if (ranges[i].look == i && !ranges[i].material->transparent &&
                    ranges[i].material->depthTest && drawsAlike(*ranges[i].material, *m)) {
                    look = i;
                    break;
                }
            }
        }
        ranges.push_back({m, b, e - b, look});
    }
    for (std::size_t i = 0; i < ranges.size(); ++i) {
        if (ranges[i].look != i) {
            continue;
        }
        Item item{&d, ranges[i].material, ranges[i].start, ranges[i].count, z, items.size()};
        const std::size_t first = _ranges.size();
        // With faces starting at 0, 6 and 12, six elements each, and the first and third alike,
        // the first item gets the ranges 0 and 12 and the second the one at 6. If all three are
        // alike, they merge into a single range of 18.
        for (std::size_t j = i; j < ranges.size(); ++j) {
            if (ranges[j].look != i) {
                continue;
            }
            // The size check keeps this item from extending the last range of the item before it.
            if (!_ranges.empty() && _ranges.size() > first &&
                _ranges.back().first + _ranges.back().second == ranges[j].start) {
                _ranges.back().second += ranges[j].count;
            } else {
                _ranges.emplace_back(ranges[j].start, ranges[j].count);
            }
        }
        // A single range fits into the item itself, so it is taken off the shared list again.
        if (_ranges.size() - first == 1) {
            item.start = _ranges.back().first;
            item.count = _ranges.back().second;
            _ranges.pop_back();
        } else {
            // Stored as a position and not a pointer, as _ranges may still grow and move. The
            // count becomes the sum over all ranges, and the ranges must stay in the list until
            // slotFor has read them.
            item.firstRange = first;
            item.rangeCount = _ranges.size() - first;
            item.count = 0;
            for (std::size_t k = first; k < _ranges.size(); ++k) {
                item.count += _ranges[k].second;
            }
        }
        items.push_back(item);
    }
}

}  // namespace tevro::render
