// Drawing one item: GL state per material through a small cache, the uniforms
// of its program, and its draw call (ranges, fat lines, instances).
#include "app/render/Renderer.h"

#include <QOpenGLFunctions>

#include <algorithm>

#include "app/render/Camera.h"
#include "app/render/Drawable.h"
#include "app/render/Environment.h"
#include "app/render/Geometry.h"
#include "app/render/Light.h"
#include "app/render/Texture.h"

#include "app/render/RendererGl.h"

namespace tevro::render {

using namespace renderer_gl;

// Draws one collected item by comparing the wanted GL state with what `_state` remembers and
// sending only the differences. `drawItem` drives it all: it gets geometry, textures and program
// from the resource cache, applies the material's fixed state, makes the program current, sends
// the frame, model and material uniforms, then issues one draw call. Capabilities, depth, culling,
// colour mask and program id are cached in `_state`, so code that changes them directly must also
// update or invalidate that record. Frame and material uniforms are remembered on the program
// itself, because GL keeps uniform values per program.
void Renderer::setCap(Cap cap, bool on) {
    // Indexed by `int(cap)`, so the order here has to match the enumerators of `Cap`.
    static constexpr GLenum CAPS[] = {GL_DEPTH_TEST,          GL_BLEND,        GL_CULL_FACE,
                                      GL_POLYGON_OFFSET_FILL, GL_STENCIL_TEST, GL_PROGRAM_POINT_SIZE};
    const int bit = 1 << int(cap);
    const int known = _state.known & bit;
    // The cached value counts only once its `known` bit is set; until then the call goes through
    // even if the cached bit happens to agree.
    if (known && bool(_state.caps & bit) == on) {
        return;
    }
    _state.known |= bit;
    _state.caps = on ? (_state.caps | bit) : (_state.caps & ~bit);
    if (on) {
        gl(GlCall::State)->glEnable(CAPS[int(cap)]);
    } else {
        gl(GlCall::State)->glDisable(CAPS[int(cap)]);
    }
}

// Fills `want` with the complete state, sends what differs from `_state.draw`, and stores `want`
// as the new record. While `_state.valid` is false nothing recorded is believed and the values are
// sent afresh.
void Renderer::applyMaterialState(const Material& m, bool triangles, bool mirrored) {
    // Through the cache: items in a row mostly share all of it.
    DrawState want;
    want.depthFunc = m.depthTest ? glCompare(m.depthFunc) : 0;
    want.depthWrite = m.depthWrite;
    // The culled face is the opposite of the visible one: a Front material culls GL_BACK. Zero
    // means no culling, which is also the case for lines and points.
    want.cullFace = (triangles && m.side != Side::Double)
                        ? (m.side == Side::Front ? GL_BACK : GL_FRONT)
                        : 0;
    // A mirroring transform reverses the winding of every triangle on screen, so the front face is
    // swapped to keep culling the right side.
    want.frontFace = mirrored ? GL_CW : GL_CCW;
    want.colorWrite = m.colorWrite;
    setCap(Cap::DepthTest, m.depthTest);
    if (m.depthTest && (!_state.valid || _state.draw.depthFunc != want.depthFunc)) {
        gl(GlCall::State)->glDepthFunc(want.depthFunc);
    }
    if (!_state.valid || _state.draw.depthWrite != want.depthWrite) {
        gl(GlCall::State)->glDepthMask(m.depthWrite ? GL_TRUE : GL_FALSE);
    }
    setCap(Cap::Blend, m.transparent);
    // The blend equation and factors are the same for every transparent material here, so one call
    // suffices while the cached state stays valid.
    if (m.transparent && !(_state.valid && _state.blendSet)) {
        gl(GlCall::State)->glBlendEquation(GL_FUNC_ADD);
        gl(GlCall::State)->glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE,
                                               GL_ONE_MINUS_SRC_ALPHA);
        _state.blendSet = true;
    }
    setCap(Cap::CullFace, want.cullFace != 0);
    if (want.cullFace && (!_state.valid || _state.draw.cullFace != want.cullFace)) {
        gl(GlCall::State)->glCullFace(want.cullFace);
    }
    if (!_state.valid || _state.draw.frontFace != want.frontFace) {
        gl(GlCall::State)->glFrontFace(want.frontFace);
    }
    setCap(Cap::PolygonOffset, m.polygonOffset.enabled);
    if (m.polygonOffset.enabled) {
        // Offset, and the stencil settings below, are not compared with earlier values; they are
        // sent for every item that enables them.
        gl(GlCall::State)->glPolygonOffset(m.polygonOffset.factor, m.polygonOffset.units);
    }
    if (!_state.valid || _state.draw.colorWrite != want.colorWrite) {
        const GLboolean c = m.colorWrite ? GL_TRUE : GL_FALSE;
        gl(GlCall::State)->glColorMask(c, c, c, c);
    }
    setCap(Cap::Stencil, m.stencil.enabled);
    if (m.stencil.enabled) {
        gl(GlCall::State)->glStencilFunc(glCompare(m.stencil.func), m.stencil.ref, m.stencil.readMask);
        gl(GlCall::State)->glStencilOp(glStencilOp(m.stencil.fail), glStencilOp(m.stencil.depthFail),
                         glStencilOp(m.stencil.pass));
        gl(GlCall::State)->glStencilMask(m.stencil.writeMask);
    }
    // A depth test left off keeps the last function set.
    if (!m.depthTest && _state.valid) {
        want.depthFunc = _state.draw.depthFunc;
    } else if (!m.depthTest) {
        // No depth function is known yet, so a value that matches no GL enum is stored. The next
        // depth-tested item then differs and sends its own function.
        want.depthFunc = ~0u;
    }
    if (!want.cullFace) {
        // Same rule for culling: with it off, glCullFace was not called, so the record keeps the
        // face GL still has. After GL_BACK, an unculled item and GL_BACK again, no second
        // glCullFace is needed.
        want.cullFace = _state.valid ? _state.draw.cullFace : ~0u;
    }
    _state.draw = want;
    _state.valid = true;
}

// Relies on `_state.program` being what GL has bound. Code that binds a program some other way
// must reset it, as `ensureProgram` does with ~0u.
void Renderer::useProgram(unsigned id) {
    if (_state.program == id) {
        return;
    }
    _state.program = id;
    gl(GlCall::Program)->glUseProgram(id);
}

// Writes to the program currently in use, so `useProgram` has to come first. The stamp in
// `program.frame` makes later items with the same program return at once.
void Renderer::setFrameUniforms(Program& program, const FrameState& frame) {
    // Once per program and render: camera, lights, shadow and environment.
    if (program.frame == _frame) {
        return;
    }
    program.frame = _frame;
    const ProgramUniforms& u = program.uniforms;
    const Camera& camera = *frame.camera;
    gl(GlCall::Uniform)->glUniformMatrix4fv(u.view, 1, GL_FALSE, camera.viewMatrix().constData());
    gl(GlCall::Uniform)->glUniformMatrix4fv(u.projection, 1, GL_FALSE, camera.projectionMatrix().constData());
    const QVector3D eye = camera.worldPosition();
    gl(GlCall::Uniform)->glUniform3f(u.cameraPosition, eye.x(), eye.y(), eye.z());
    const LightSet& lights = frame.lights;
    gl(GlCall::Uniform)->glUniform3f(u.ambient, lights.ambient.x(), lights.ambient.y(), lights.ambient.z());
    gl(GlCall::Uniform)->glUniform3f(u.hemisphereSky, lights.hemisphereSky.x(), lights.hemisphereSky.y(), lights.hemisphereSky.z());
    gl(GlCall::Uniform)->glUniform3f(u.hemisphereGround, lights.hemisphereGround.x(), lights.hemisphereGround.y(), lights.hemisphereGround.z());
    gl(GlCall::Uniform)->glUniform1i(u.lightCount, lights.count);
    // The whole arrays are sent whatever the count; slots without a light hold the zeros that
    // `LightSet` starts with, and `lightCount` says how many are real.
    gl(GlCall::Uniform)->glUniform3fv(u.lightDirections, ShaderPrograms::MAX_DIRECTIONAL_LIGHTS, lights.directions);
    gl(GlCall::Uniform)->glUniform3fv(u.lightColors, ShaderPrograms::MAX_DIRECTIONAL_LIGHTS, lights.colors);
    // Without a shadow map these uniforms keep older values, which is harmless because
    // `featuresFor` then picks programs that do not receive shadows.
    if (frame.shadow) {
        gl(GlCall::Uniform)->glUniformMatrix4fv(u.shadowMatrix, 1, GL_FALSE, frame.shadowMatrix.constData());
        gl(GlCall::Uniform)->glUniform1f(u.shadowBias, frame.shadowBias);
        gl(GlCall::Uniform)->glUniform1f(u.shadowNormalBias, frame.shadowNormalBias);
        gl(GlCall::Uniform)->glUniform2f(u.shadowTexel, frame.shadowTexel, frame.shadowTexel);
        gl(GlCall::Uniform)->glUniform1i(u.shadowLight, lights.shadowIndex);
    }
    if (frame.environment) {
        // The highest mip index: 6 levels give 5, while 0 or 1 level gives 0. The max also keeps
        // the unsigned subtraction from wrapping on an empty list.
        gl(GlCall::Uniform)->glUniform1f(u.envMaxLod,
                         float(std::max<std::size_t>(1, frame.environment->levels().size()) - 1));
        // Nine coefficients of three channels, flattened to 27 floats for a vec3 array;
        // coefficient 2, channel 1 lands at index 7.
        float harmonics[27];
        for (int k = 0; k < 9; ++k) {
            for (int c = 0; c < 3; ++c) {
                harmonics[k * 3 + c] = frame.environment->diffuseHarmonics()[k][c];
            }
        }
        gl(GlCall::Uniform)->glUniform3fv(u.envHarmonics, 9, harmonics);
    }
    gl(GlCall::Uniform)->glUniform2f(u.resolution, float(frame.viewport.width()), float(frame.viewport.height()));
}

// The feature flags decide which maps are bound, and `featuresFor` sets the normal, roughness and
// emissive ones only for Standard shading. A missing texture leaves its unit as it was.
void Renderer::bindMaterialTextures(const Material& m, const ProgramFeatures& features) {
    auto bind = [&](const std::shared_ptr<Texture>& t, int unit) {
        if (t) {
            // Fetched before the unit is selected, because an upload inside `ensureTexture`
            // switches the active unit to 0.
            const GLuint name = ensureTexture(*t);
            gl(GlCall::Texture)->glActiveTexture(GL_TEXTURE0 + unit);
            gl(GlCall::Texture)->glBindTexture(GL_TEXTURE_2D, name);
        }
    };
    bind(m.map, ShaderPrograms::MAP);
    if (features.normalMap) {
        bind(m.normalMap, ShaderPrograms::NORMAL_MAP);
    }
    if (features.roughnessMap) {
        bind(m.roughnessMap, ShaderPrograms::ROUGHNESS_MAP);
    }
    if (features.emissiveMap) {
        bind(m.emissiveMap, ShaderPrograms::EMISSIVE_MAP);
    }
}

// Collects the plain values into a `MaterialUniformValues` and compares them with the set last
// sent to this program. Values that do not apply stay at their defaults, so batched materials
// differing only in colour compare equal. The program must be in use.
void Renderer::setMaterialUniforms(Program& program, const Material& m,
                                   const ProgramFeatures& features, const FrameState& frame) {
    const ProgramUniforms& u = program.uniforms;
    const bool standard = m.shading == Shading::Standard;
    MaterialUniformValues values;
    // Batched programs take colour, opacity and emissive from the part table.
    if (!features.batched) {
        // Colours are stored in sRGB but sent linear: a channel of 0.5 becomes about 0.214.
        values.color = srgbToLinear(m.color);
        values.opacity = m.opacity;
    }
    if (standard) {
        values.roughness = m.roughness;
        values.metalness = m.metalness;
        if (!features.batched) {
            // Intensity scales the colour after linearisation, so it acts on light rather than on
            // the encoded value.
            values.emissive = srgbToLinear(m.emissive) * m.emissiveIntensity;
        }
        values.envIntensity = frame.environmentIntensity * m.envMapIntensity;
    }
    // Parts of one look in a row set their values once.
    const bool newValues = program.material != values;
    if (newValues) {
        program.material = values;
        if (!features.batched) {
            const QVector3D& color = values.color;
            gl(GlCall::Uniform)->glUniform3f(u.color, color.x(), color.y(), color.z());
            gl(GlCall::Uniform)->glUniform1f(u.opacity, m.opacity);
        }
    }
    // Texture transforms are not part of the compared values, so they are sent on every call, even
    // when the material's numbers are unchanged.
    if (m.map) {
        gl(GlCall::Uniform)->glUniformMatrix3fv(u.mapTransform, 1, GL_FALSE, m.map->uvTransform().constData());
    }
    if (features.points) {
        // The size is scaled by the pixel ratio: 4 at a ratio of 2 sends 8. GL ignores a size
        // written by the vertex shader unless the capability below is on.
        gl(GlCall::Uniform)->glUniform1f(u.pointSize, m.pointSize * _pixelRatio);
        setCap(Cap::PointSize, true);
    }
    if (standard) {
        if (newValues) {
            gl(GlCall::Uniform)->glUniform1f(u.roughness, m.roughness);
            gl(GlCall::Uniform)->glUniform1f(u.metalness, m.metalness);
            if (!features.batched) {
                const QVector3D& e = values.emissive;
                gl(GlCall::Uniform)->glUniform3f(u.emissive, e.x(), e.y(), e.z());
            }
            gl(GlCall::Uniform)->glUniform1f(u.envIntensity, values.envIntensity);
        }
        if (features.normalMap) {
            gl(GlCall::Uniform)->glUniformMatrix3fv(u.normalMapTransform, 1, GL_FALSE,
                                    m.normalMap->uvTransform().constData());
            gl(GlCall::Uniform)->glUniform2f(u.normalScale, m.normalScale.x(), m.normalScale.y());
        }
        if (features.roughnessMap) {
            gl(GlCall::Uniform)->glUniformMatrix3fv(u.roughnessMapTransform, 1, GL_FALSE,
                                    m.roughnessMap->uvTransform().constData());
        }
        if (features.emissiveMap) {
            gl(GlCall::Uniform)
                ->glUniformMatrix3fv(u.emissiveMapTransform, 1, GL_FALSE,
                                     m.emissiveMap->uvTransform().constData());
        }
    }
}

// Draws all ranges of an item with one multi-draw. The caller must have bound the vertex array.
// The scratch vectors are members, so their storage is reused from one item to the next.
void Renderer::drawRanges(const Item& item, unsigned mode, bool indexed) {
    std::vector<GLsizei>& counts = _multiCounts;
    counts.clear();
    for (std::size_t k = 0; k < item.rangeCount; ++k) {
        counts.push_back(GLsizei(_ranges[item.firstRange + k].second));
    }
    if (indexed) {
        std::vector<const void*>& offsets = _multiOffsets;
        offsets.clear();
        for (std::size_t k = 0; k < item.rangeCount; ++k) {
            // GL wants byte offsets into the index buffer, while ranges count elements: a range
            // starting at index 6 becomes offset 24.
            offsets.push_back(reinterpret_cast<const void*>(_ranges[item.firstRange + k].first *
                                                            sizeof(std::uint32_t)));
        }
        gl(GlCall::Draw)->glMultiDrawElements(mode, counts.data(), GL_UNSIGNED_INT,
                                              offsets.data(), GLsizei(item.rangeCount));
    } else {
        std::vector<GLint>& firsts = _multiFirsts;
        firsts.clear();
        for (std::size_t k = 0; k < item.rangeCount; ++k) {
            firsts.push_back(GLint(_ranges[item.firstRange + k].first));
        }
        gl(GlCall::Draw)->glMultiDrawArrays(mode, firsts.data(), counts.data(),
                                            GLsizei(item.rangeCount));
    }
}

// The order matters. `ensureGeometry` and `ensureProgram` may upload or build, which changes the
// bound vertex array and program, so both run before the final binds. State and uniforms follow,
// and the draw call comes last.
void Renderer::drawItem(const Item& item, const FrameState& frame) {
    Drawable& node = *item.node;
    Material& m = *item.material;
    const NodeKind kind = node.kind();
    const bool fat = kind == NodeKind::FatLines;
    GeometryGl& g = ensureGeometry(*node.geometry, fat);

    const ProgramFeatures features =
        featuresFor(node, m, frame.shadow, frame.environmentTexture != 0);
    bindMaterialTextures(m, features);
    Program* program = ensureProgram(m, features);
    // Without a usable program the item is skipped before any state is applied and is not counted
    // as a draw.
    if (!program || !program->id) {
        return;
    }
    const QMatrix4x4& world = node.worldMatrix();
    // Only meshes are culled. A negative determinant marks a mirroring transform, for example a
    // scale of (-1, 1, 1).
    applyMaterialState(m, kind == NodeKind::Mesh, node.worldDeterminant() < 0);
    if (fat) {
        setCap(Cap::CullFace, false);
    }

    const ProgramUniforms& u = program->uniforms;
    useProgram(program->id);
    setFrameUniforms(*program, frame);
    gl(GlCall::Uniform)->glUniformMatrix4fv(u.model, 1, GL_FALSE, world.constData());
    // The inverse transpose of the upper 3x3 part, which keeps normals perpendicular to their
    // surface under uneven scaling.
    gl(GlCall::Uniform)->glUniformMatrix3fv(u.normalMatrix, 1, GL_FALSE, world.normalMatrix().constData());
    setMaterialUniforms(*program, m, features, frame);
    // Attributes the geometry lacks read these constants.
    if (!_state.attributeConstants) {
        // These constants belong to the context, not to a vertex array, so setting them once
        // serves every geometry until the flag is cleared.
        functions(GlCall::Buffer)->glVertexAttrib3f(NORMAL, 0, 0, 0);
        functions(GlCall::Buffer)->glVertexAttrib2f(UV, 0, 0);
        functions(GlCall::Buffer)->glVertexAttrib3f(COLOR, 1, 1, 1);
        _state.attributeConstants = true;
    }

    if (fat) {
        gl(GlCall::Uniform)->glUniform1f(u.lineWidth, m.lineWidth);
        gl(GlCall::Uniform)->glUniform1f(u.dashSize, m.dashSize);
        gl(GlCall::Uniform)->glUniform1f(u.gapSize, m.gapSize);
        gl(GlCall::Uniform)->glUniform1f(u.dashScale, m.dashScale);
        // Used when the geometry has no colours: `uploadFatLines` then leaves these two arrays
        // disabled and each segment reads white.
        functions(GlCall::Buffer)->glVertexAttrib3f(COLOR_START, 1, 1, 1);
        functions(GlCall::Buffer)->glVertexAttrib3f(COLOR_END, 1, 1, 1);
        // Start and count are in elements, two per segment: start 6 and count 10 give segments 3
        // to 7. An odd last element is dropped.
        const std::size_t first = item.start / 2;
        const std::size_t segments = item.count / 2;
        if (segments == 0) {
            return;
        }
        // The draw range picks segments by moving the per-segment attributes.
        gl(GlCall::Buffer)->glBindVertexArray(g.fatVao);
        // glVertexAttribPointer records the buffer bound at that moment, so each call binds its
        // own first. The pointers are stored in `fatVao` and replaced on every draw.
        auto pointer = [&](GLuint a, GLuint buffer, int components, std::size_t stride,
                           std::size_t offset) {
            gl(GlCall::Buffer)->glBindBuffer(GL_ARRAY_BUFFER, buffer);
            gl(GlCall::Buffer)->glVertexAttribPointer(a, components, GL_FLOAT, GL_FALSE, GLsizei(stride),
                                       reinterpret_cast<const void*>(offset));
        };
        // One segment takes 6 floats, 24 bytes: start point, then end point. With `first` at 3,
        // starts are read from byte 72 and ends from byte 84.
        const std::size_t pairBytes = 6 * sizeof(float);
        pointer(SEGMENT_START, g.fatBuffers[0], 3, pairBytes, first * pairBytes);
        pointer(SEGMENT_END, g.fatBuffers[0], 3, pairBytes, first * pairBytes + 3 * sizeof(float));
        pointer(COLOR_START, g.fatBuffers[1], 3, pairBytes, first * pairBytes);
        pointer(COLOR_END, g.fatBuffers[1], 3, pairBytes, first * pairBytes + 3 * sizeof(float));
        // Distances hold 2 floats per segment, so with `first` at 3 the start is at byte 24 and
        // the end at byte 28.
        pointer(DISTANCE_START, g.fatBuffers[2], 1, 2 * sizeof(float), first * 2 * sizeof(float));
        pointer(DISTANCE_END, g.fatBuffers[2], 1, 2 * sizeof(float),
                (first * 2 + 1) * sizeof(float));
        // The null offset reads the shared quad's 18 indices from the element buffer recorded in
        // `fatVao`; each instance is one segment.
        gl(GlCall::Draw)->glDrawElementsInstanced(GL_TRIANGLES, GLsizei(std::size(FAT_QUAD_INDICES)),
                                     GL_UNSIGNED_INT, nullptr, GLsizei(segments));
        countDraw();
        _info.lines += static_cast<long long>(segments);
        return;
    }

    GLenum mode = GL_TRIANGLES;
    if (kind == NodeKind::LineSegments) {
        mode = GL_LINES;
    } else if (kind == NodeKind::Points) {
        mode = GL_POINTS;
    }
    gl(GlCall::Buffer)->glBindVertexArray(g.vao);
    // A single range needs no list, since `start` and `count` already describe it.
    if (item.rangeCount > 1) {
        drawRanges(item, mode, g.index != 0);
    } else if (g.index) {
        gl(GlCall::Draw)->glDrawElements(mode, GLsizei(item.count), GL_UNSIGNED_INT,
                            reinterpret_cast<const void*>(item.start * sizeof(std::uint32_t)));
    } else {
        gl(GlCall::Draw)->glDrawArrays(mode, GLint(item.start), GLsizei(item.count));
    }
    countDraw();
    if (mode == GL_TRIANGLES) {
        // `count` is used for multi-range items as well, so it has to cover all their ranges. A
        // count of 36 adds 12 triangles.
        _info.triangles += item.count / 3;
    } else if (mode == GL_LINES) {
        _info.lines += item.count / 2;
    } else {
        _info.points += item.count;
    }
}

}  // namespace tevro::render
