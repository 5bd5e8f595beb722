// The shadow pass: the map of the first shadow-casting directional light, drawn
// depth-only and kept while the light and its casters stay.
#include "app/render/Renderer.h"

#include <algorithm>
#include <functional>

#include "app/render/Camera.h"
#include "app/render/Drawable.h"
#include "app/render/Light.h"
#include "app/render/Scene.h"
#include "app/render/WorldBounds.h"

#include "app/render/RendererGl.h"

namespace tevro::render {

using namespace renderer_gl;

// Draws the depth of the casting meshes, seen from a light, into a square depth texture that lit
// shaders later sample by comparison. renderShadowMap first makes the texture fit the asked size,
// dropping an old one through deleteShadowMap, then refreshes the light's camera and writes the
// matrix and biases into the frame state. After that it either keeps the map or redraws it by
// walking the scene. _shadowKeep records what the map holds, and it must be cleared together with
// the texture, its framebuffer and _shadowSize.
void Renderer::deleteShadowMap() {
    if (_shadowFbo) {
        gl(GlCall::Other)->glDeleteFramebuffers(1, &_shadowFbo);
        gl(GlCall::Other)->glDeleteTextures(1, &_shadowTexture);
        --_counts.framebuffers;
        --_counts.ownTextures;
    }
    // Size 0 never equals a requested size, which is at least 1, so the next render allocates
    // again. Clearing the keep record stops that new, undrawn texture from passing for a finished
    // map.
    _shadowFbo = _shadowTexture = 0;
    _shadowSize = 0;
    _shadowKeep.valid = false;
}

// The frame state is filled before the keep test, so a reused map still gets its matrix and
// biases. A redraw leaves the shadow framebuffer, its viewport and the depth program bound, so the
// next pass must set its own.
bool Renderer::renderShadowMap(Scene& scene, Light& light, FrameState& frame) {
    const int size = std::max(1, light.shadow.mapSize);
    if (_shadowSize != size) {
        deleteShadowMap();
        gl(GlCall::Other)->glGenTextures(1, &_shadowTexture);
        ++_counts.ownTextures;
        // Binds on the unit that link() gives to uShadowMap, so the lit programs find the map
        // there.
        gl(GlCall::Texture)->glActiveTexture(GL_TEXTURE0 + ShaderPrograms::SHADOW_MAP);
        gl(GlCall::Texture)->glBindTexture(GL_TEXTURE_2D, _shadowTexture);
        gl(GlCall::Upload)->glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, size, size, 0, GL_DEPTH_COMPONENT,
                          GL_FLOAT, nullptr);
        gl(GlCall::Texture)->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        gl(GlCall::Texture)->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        gl(GlCall::Texture)->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        gl(GlCall::Texture)->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        // Hardware depth comparison, filtered between texels.
        gl(GlCall::Texture)->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
        // A lookup counts as lit where the tested depth is at most the stored one. With linear
        // filtering, three passing texels out of four, equally weighted, give 0.75.
        gl(GlCall::Texture)->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
        gl(GlCall::Other)->glGenFramebuffers(1, &_shadowFbo);
        ++_counts.framebuffers;
        gl(GlCall::Buffer)->glBindFramebuffer(GL_FRAMEBUFFER, _shadowFbo);
        gl(GlCall::Other)->glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D,
                                    _shadowTexture, 0);
        // There is no colour attachment. Without GL_NONE for drawing and reading, desktop GL 3.3
        // counts such a framebuffer as incomplete.
        gl(GlCall::Other)->glDrawBuffer(GL_NONE);
        gl(GlCall::Other)->glReadBuffer(GL_NONE);
        _shadowSize = size;
    }
    light.updateShadowCamera();
    const Camera& shadowCamera = light.shadow.camera;
    const QMatrix4x4 lightViewProjection =
        shadowCamera.projectionMatrix() * shadowCamera.viewMatrix();

    // Clip space to shadow-map coordinates 0..1.
    QMatrix4x4 toTexture;
    // QMatrix4x4 multiplies on the right, so a point is scaled first and then moved: -1 becomes
    // -0.5 + 0.5 = 0, and 1 becomes 1. Depth is mapped the same way.
    toTexture.translate(0.5f, 0.5f, 0.5f);
    toTexture.scale(0.5f);
    frame.shadowMatrix = toTexture * lightViewProjection;
    frame.shadowBias = light.shadow.bias;
    frame.shadowNormalBias = light.shadow.normalBias;
    // The filter step in map coordinates: radius 1 on a 2048 map is 1/2048, one texel.
    frame.shadowTexel = light.shadow.radius / float(size);
    // Turning the view moves no shadow: the map stays while the casters and the light do.
    if (!shadowMapAutoUpdate && _shadowKeep.valid && _shadowKeep.scene == &scene &&
        _shadowKeep.viewProjection == lightViewProjection) {
        return true;
    }
    // The record holds the scene's address and the light's matrix, not the casters. While
    // shadowMapAutoUpdate is off, a moved caster shows only after valid is cleared.
    _shadowKeep = {true, &scene, lightViewProjection};

    gl(GlCall::Buffer)->glBindFramebuffer(GL_FRAMEBUFFER, _shadowFbo);
    gl(GlCall::State)->glViewport(0, 0, size, size);
    // Scissor and depth mask also govern glClear, so both are set before the clear below;
    // leftovers from another pass would crop or block it.
    gl(GlCall::State)->glDisable(GL_SCISSOR_TEST);
    gl(GlCall::State)->glDisable(GL_BLEND);
    gl(GlCall::State)->glDisable(GL_STENCIL_TEST);
    gl(GlCall::State)->glDisable(GL_POLYGON_OFFSET_FILL);
    gl(GlCall::State)->glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
    gl(GlCall::State)->glEnable(GL_DEPTH_TEST);
    gl(GlCall::State)->glDepthFunc(GL_LEQUAL);
    gl(GlCall::State)->glDepthMask(GL_TRUE);
    gl(GlCall::State)->glClearDepth(1.0);
    gl(GlCall::State)->glClear(GL_DEPTH_BUFFER_BIT);
    Program* depth = _programs.depthProgram();
    gl(GlCall::Program)->glUseProgram(depth->id);
    // The depth shader has no view uniform, so the light's view and projection go in as one
    // matrix.
    gl(GlCall::Uniform)->glUniformMatrix4fv(depth->uniforms.projection, 1, GL_FALSE,
                            lightViewProjection.constData());

    float planes[6][4];
    frustumPlanes(lightViewProjection, planes);
    Layers shadowLayers;  // the default layer casts
    // A std::function, since the lambda calls itself for the children. An invisible node ends the
    // walk for its whole subtree, while a mesh that is culled or casts nothing still passes it on.
    std::function<void(Node&)> visit = [&](Node& n) {
        if (!n.visible) {
            return;
        }
        if (n.kind() == NodeKind::Mesh && n.castShadow && n.layers.test(shadowLayers)) {
            auto& d = static_cast<Drawable&>(n);
            const Sphere sphere = worldBoundingSphere(d);
            // Culling uses the light's frustum, so a caster outside the viewer's sight still
            // casts. An empty sphere is drawn rather than dropped.
            if (d.geometry && !d.materials.empty() &&
                (!d.frustumCulled || sphere.isEmpty() || sphereInFrustum(sphere, planes))) {
                GeometryGl& g = ensureGeometry(*d.geometry, false);
                gl(GlCall::Uniform)->glUniformMatrix4fv(depth->uniforms.model, 1, GL_FALSE,
                                        d.worldMatrix().constData());
                gl(GlCall::Buffer)->glBindVertexArray(g.vao);
                auto draw = [&](const Material* m, std::size_t start, std::size_t count) {
                    if (!m || !m->visible || count == 0) {
                        return;
                    }
                    // Back faces of closed parts cast, which keeps lit faces free of acne.
                    if (m->side == Side::Double) {
                        gl(GlCall::State)->glDisable(GL_CULL_FACE);
                    } else {
                        gl(GlCall::State)->glEnable(GL_CULL_FACE);
                        gl(GlCall::State)->glCullFace(m->side == Side::Front ? GL_FRONT : GL_BACK);
                    }
                    if (g.index) {
                        // The last argument is an offset in bytes: start 300 with 32-bit indices
                        // is byte 1200.
                        gl(GlCall::Draw)->glDrawElements(
                            GL_TRIANGLES, GLsizei(count), GL_UNSIGNED_INT,
                            reinterpret_cast<const void*>(start * sizeof(std::uint32_t)));
                    } else {
                        gl(GlCall::Draw)->glDrawArrays(GL_TRIANGLES, GLint(start), GLsizei(count));
                    }
                    countDraw();
                };
                // One call for the whole part when its faces all cast alike.
                const auto groups = d.geometry->effectiveGroups();
                const Material* first = d.materials.front().get();
                // A missing or invisible material in any group forces the draw per group, where
                // its faces are skipped. With no groups this is true, and the whole part is drawn
                // with the first material.
                const bool alike =
                    std::all_of(groups.begin(), groups.end(), [&](const MaterialGroup& g) {
                        const Material* m = d.materialFor(g.materialIndex);
                        return m && first && m->visible && m->side == first->side;
                    });
                if (d.hasMaterialArray() && !alike) {
                    for (const MaterialGroup& group : groups) {
                        draw(d.materialFor(group.materialIndex), group.start, group.count);
                    }
                } else {
                    draw(d.materials.front().get(), 0, d.geometry->data().elementCount());
                }
            }
        }
        for (const auto& c : n.children()) {
            visit(*c);
        }
    };
    visit(scene);
    // The colour mask also governs clears, so leaving it shut would keep later passes from writing
    // or clearing colour.
    gl(GlCall::State)->glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    return true;
}

}  // namespace tevro::render
