// The renderer's resource cache: geometry, textures, environments, programs and
// targets uploaded on demand and again when their version changes.
#include "app/render/Renderer.h"

#include <QOpenGLFunctions>

#include <algorithm>

#include "app/render/Environment.h"
#include "app/render/Geometry.h"
#include "app/render/Texture.h"

#include "app/render/RendererGl.h"

namespace tevro::render {

using namespace renderer_gl;

// Keeps one GL record per resource id and brings it up to date when it is asked for. Each `ensure`
// function looks up or creates the record, registers a new owner through `watch`, and returns
// early if the stored version still matches; otherwise it uploads and stores the new version last.
// Programs are the exception: they are matched by feature set, not version. The `delete` functions
// free what a record holds, reset it to empty and keep `_counts` in step with the GL objects
// alive. Uploads change GL bindings, so callers must bind what they need afterwards.
Renderer::GeometryGl& Renderer::ensureGeometry(Geometry& geometry, bool fatLines) {
    GeometryGl& e = _geometries[geometry.id()];
    if (!e.owner) {
        e.owner = &geometry;
        watch(geometry);
    }
    if (fatLines) {
        // The fat form has its own version and vertex array, so a geometry drawn both ways keeps
        // two uploads that go stale independently.
        if (e.fatVersion != geometry.version()) {
            uploadFatLines(e, geometry);
        }
        return e;
    }
    if (e.version == geometry.version()) {
        return e;
    }
    const MeshData& d = geometry.data();
    const std::size_t n = d.vertexCount();
    if (!e.vao) {
        gl(GlCall::Other)->glGenVertexArrays(1, &e.vao);
        ++_counts.vertexArrays;
    }
    // Bound before anything else, because attribute pointers, their enabled flags and the element
    // buffer are all recorded in the bound vertex array.
    gl(GlCall::Buffer)->glBindVertexArray(e.vao);
    // Uploads one attribute array, or removes it. An array counts as present only if its length
    // fits the vertex count: 100 vertices need exactly 300 floats of normals. Otherwise the
    // attribute is disabled and the shader reads the constant set in `drawItem`. The attribute
    // doubles as index into `buffers`, which has room for slots 0 to 3 only.
    auto upload = [&](Attribute a, const std::vector<float>& values, int components) {
        const bool present = n > 0 && values.size() == n * std::size_t(components);
        if (!present) {
            gl(GlCall::Buffer)->glDisableVertexAttribArray(a);
            if (e.buffers[a]) {
                gl(GlCall::Other)->glDeleteBuffers(1, &e.buffers[a]);
                e.buffers[a] = 0;
                --_counts.buffers;
            }
            return;
        }
        if (!e.buffers[a]) {
            gl(GlCall::Other)->glGenBuffers(1, &e.buffers[a]);
            ++_counts.buffers;
        }
        gl(GlCall::Buffer)->glBindBuffer(GL_ARRAY_BUFFER, e.buffers[a]);
        gl(GlCall::Upload)->glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(values.size() * sizeof(float)), values.data(),
                          GL_DYNAMIC_DRAW);
        gl(GlCall::Buffer)->glEnableVertexAttribArray(a);
        // Stride 0 means tightly packed, as each attribute has a buffer to itself.
        gl(GlCall::Buffer)->glVertexAttribPointer(a, components, GL_FLOAT, GL_FALSE, 0, nullptr);
    };
    upload(POSITION, d.positions, 3);
    upload(NORMAL, d.normals, 3);
    upload(UV, d.uvs, 2);
    upload(COLOR, geometry.colors(), 3);
    if (!d.indices.empty()) {
        if (!e.index) {
            gl(GlCall::Other)->glGenBuffers(1, &e.index);
            ++_counts.buffers;
        }
        gl(GlCall::Buffer)->glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, e.index);
        gl(GlCall::Upload)->glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                          GLsizeiptr(d.indices.size() * sizeof(std::uint32_t)), d.indices.data(),
                          GL_DYNAMIC_DRAW);
    } else if (e.index) {
        // The geometry lost its indices. The element binding is cleared in this vertex array
        // before the buffer goes, and the zero in `index` makes `drawItem` switch to glDrawArrays.
        gl(GlCall::Buffer)->glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
        gl(GlCall::Other)->glDeleteBuffers(1, &e.index);
        e.index = 0;
        --_counts.buffers;
    }
    // Unbound so that a later element buffer binding cannot end up recorded in this geometry's
    // vertex array.
    gl(GlCall::Buffer)->glBindVertexArray(0);
    e.version = geometry.version();
    return e;
}

// Creates the one quad that all fat lines are instanced from. It is counted in `ownBuffers`, apart
// from the buffers of geometries, and `deleteGeometry` leaves it alone. Both buffers are made
// together, so testing one is enough.
void Renderer::ensureFatQuad() {
    if (_fatQuadVertices) {
        return;
    }
    gl(GlCall::Other)->glGenBuffers(1, &_fatQuadVertices);
    gl(GlCall::Other)->glGenBuffers(1, &_fatQuadIndices);
    _counts.ownBuffers += 2;
    gl(GlCall::Buffer)->glBindBuffer(GL_ARRAY_BUFFER, _fatQuadVertices);
    gl(GlCall::Upload)->glBufferData(GL_ARRAY_BUFFER, sizeof FAT_QUAD, FAT_QUAD, GL_STATIC_DRAW);
    // Filled through the array target: core profile binds element buffers only to a VAO.
    gl(GlCall::Buffer)->glBindBuffer(GL_ARRAY_BUFFER, _fatQuadIndices);
    gl(GlCall::Upload)->glBufferData(GL_ARRAY_BUFFER, sizeof FAT_QUAD_INDICES, FAT_QUAD_INDICES, GL_STATIC_DRAW);
}

// Rebuilds the per-segment buffers on the CPU and records the fat vertex array. The segment
// attributes get a divisor and are enabled here, but their pointers are set by `drawItem`, which
// shifts them to the range it draws.
void Renderer::uploadFatLines(GeometryGl& e, const Geometry& geometry) {
    ensureFatQuad();
    // Segments as (start, end) pairs, resolved through the index when there is one.
    const MeshData& d = geometry.data();
    const std::size_t n = d.vertexCount();
    // Colours are used only when there is one per vertex; a partial array is treated as none.
    const bool hasColors = geometry.colors().size() == n * 3;
    std::vector<float> ends, colors, distances;
    // Rounded down to whole pairs: 7 elements give 6, or three segments.
    const std::size_t elements = d.elementCount() / 2 * 2;
    ends.reserve(elements * 3);
    float travelled = 0;
    for (std::size_t k = 0; k < elements; k += 2) {
        // Without an index, element k is simply vertex k.
        std::uint32_t idx[2] = {d.indices.empty() ? std::uint32_t(k) : d.indices[k],
                                d.indices.empty() ? std::uint32_t(k + 1) : d.indices[k + 1]};
        QVector3D p[2];
        for (int j = 0; j < 2; ++j) {
            const std::uint32_t i = idx[j] < n ? idx[j] : 0;
            p[j] = QVector3D(d.positions[i * 3], d.positions[i * 3 + 1], d.positions[i * 3 + 2]);
            ends.insert(ends.end(), {p[j].x(), p[j].y(), p[j].z()});
            if (hasColors) {
                const auto& c = geometry.colors();
                colors.insert(colors.end(), {c[i * 3], c[i * 3 + 1], c[i * 3 + 2]});
            }
        }
        // Dashes run on along the whole set of segments.
        distances.push_back(travelled);
        // Each segment stores the distance at both ends: lengths 2 and 3 give 0, 2, 2, 5. Space
        // between separate segments adds nothing.
        travelled += (p[1] - p[0]).length();
        distances.push_back(travelled);
    }
    if (!e.fatVao) {
        gl(GlCall::Other)->glGenVertexArrays(1, &e.fatVao);
        // The three buffers live and die with the vertex array, so `fatVao` alone tells whether
        // they exist.
        gl(GlCall::Other)->glGenBuffers(3, e.fatBuffers);
        ++_counts.vertexArrays;
        _counts.buffers += 3;
    }
    gl(GlCall::Buffer)->glBindVertexArray(e.fatVao);
    gl(GlCall::Buffer)->glBindBuffer(GL_ARRAY_BUFFER, _fatQuadVertices);
    gl(GlCall::Buffer)->glEnableVertexAttribArray(POSITION);
    // The quad's corners keep the default divisor of 0 and advance per vertex, unlike the segment
    // attributes below.
    gl(GlCall::Buffer)->glVertexAttribPointer(POSITION, 3, GL_FLOAT, GL_FALSE, 0, nullptr);
    gl(GlCall::Buffer)->glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, _fatQuadIndices);
    auto fill = [&](GLuint buffer, const std::vector<float>& values) {
        gl(GlCall::Buffer)->glBindBuffer(GL_ARRAY_BUFFER, buffer);
        // The store is replaced even when there is no data, so a geometry that lost its colours
        // does not keep the old ones.
        gl(GlCall::Upload)->glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(values.size() * sizeof(float)),
                          values.empty() ? nullptr : values.data(), GL_DYNAMIC_DRAW);
    };
    fill(e.fatBuffers[0], ends);
    fill(e.fatBuffers[1], colors);
    fill(e.fatBuffers[2], distances);
    for (GLuint a :
         {SEGMENT_START, SEGMENT_END, COLOR_START, COLOR_END, DISTANCE_START, DISTANCE_END}) {
        // Divisor 1 advances the attribute once per instance, so all corners of the quad see the
        // same segment.
        gl(GlCall::Buffer)->glVertexAttribDivisor(a, 1);
    }
    gl(GlCall::Buffer)->glEnableVertexAttribArray(SEGMENT_START);
    gl(GlCall::Buffer)->glEnableVertexAttribArray(SEGMENT_END);
    gl(GlCall::Buffer)->glEnableVertexAttribArray(DISTANCE_START);
    gl(GlCall::Buffer)->glEnableVertexAttribArray(DISTANCE_END);
    if (hasColors) {
        gl(GlCall::Buffer)->glEnableVertexAttribArray(COLOR_START);
        gl(GlCall::Buffer)->glEnableVertexAttribArray(COLOR_END);
    } else {
        // Needed when an earlier upload had colours: the vertex array would otherwise go on
        // reading a buffer that is now empty.
        gl(GlCall::Buffer)->glDisableVertexAttribArray(COLOR_START);
        gl(GlCall::Buffer)->glDisableVertexAttribArray(COLOR_END);
    }
    gl(GlCall::Buffer)->glBindVertexArray(0);
    e.fatVersion = geometry.version();
}

// Frees both the plain and the fat form. Only objects that exist are deleted and counted, so a
// record that was never uploaded leaves the counters untouched.
void Renderer::deleteGeometry(GeometryGl& g) {
    for (GLuint& b : g.buffers) {
        if (b) {
            gl(GlCall::Other)->glDeleteBuffers(1, &b);
            --_counts.buffers;
        }
    }
    if (g.index) {
        gl(GlCall::Other)->glDeleteBuffers(1, &g.index);
        --_counts.buffers;
    }
    if (g.vao) {
        gl(GlCall::Other)->glDeleteVertexArrays(1, &g.vao);
        --_counts.vertexArrays;
    }
    if (g.fatVao) {
        gl(GlCall::Other)->glDeleteVertexArrays(1, &g.fatVao);
        gl(GlCall::Other)->glDeleteBuffers(3, g.fatBuffers);
        --_counts.vertexArrays;
        _counts.buffers -= 3;
    }
    // Clears owner and versions too, so the next `ensureGeometry` on this record registers and
    // uploads from scratch.
    g = GeometryGl{};
}

// Returns the GL name without promising a binding: a cached texture binds nothing, while an upload
// leaves it on unit 0. The caller selects its unit afterwards.
unsigned Renderer::ensureTexture(Texture& texture) {
    TextureGl& e = _textures[texture.id()];
    if (!e.owner) {
        e.owner = &texture;
        watch(texture);
    }
    if (e.version == texture.version()) {
        return e.texture;
    }
    if (!e.texture) {
        gl(GlCall::Other)->glGenTextures(1, &e.texture);
        ++_counts.textures;
    }
    gl(GlCall::Texture)->glActiveTexture(GL_TEXTURE0);
    gl(GlCall::Texture)->glBindTexture(GL_TEXTURE_2D, e.texture);
    // Until its image arrives a texture is one white pixel, so it draws its colour alone.
    QImage image = texture.image().isNull()
                       ? QImage(1, 1, QImage::Format_RGBA8888)
                       : texture.image().convertToFormat(QImage::Format_RGBA8888);
    if (texture.image().isNull()) {
        image.fill(Qt::white);
    }
    // Texture coordinate v = 0 is the bottom row of the image.
    image = image.mirrored(false, true);
    // With the sRGB format the GPU converts texels to linear when sampling, matching the linear
    // colours sent by `setMaterialUniforms`. Other textures are read as stored.
    const GLint internal = texture.colorSpace == ColorSpace::Srgb ? GL_SRGB8_ALPHA8 : GL_RGBA8;
    // Rows of 4-byte pixels are always a multiple of 4 bytes, so this alignment fits any width.
    gl(GlCall::Texture)->glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    gl(GlCall::Upload)->glTexImage2D(GL_TEXTURE_2D, 0, internal, image.width(), image.height(), 0, GL_RGBA,
                      GL_UNSIGNED_BYTE, image.constBits());
    gl(GlCall::Texture)->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, glWrap(texture.wrapS));
    gl(GlCall::Texture)->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, glWrap(texture.wrapT));
    gl(GlCall::Texture)->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, glFilter(texture.minFilter));
    // GL has no mipmapped magnification, so every filter but Nearest becomes plain linear.
    gl(GlCall::Texture)->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER,
                         texture.magFilter == Filter::Nearest ? GL_NEAREST : GL_LINEAR);
    // A mipmapping filter without the smaller levels would leave the texture incomplete. They are
    // derived from level 0, so this has to follow the upload.
    if (texture.minFilter == Filter::LinearMipmapLinear) {
        gl(GlCall::Texture)->glGenerateMipmap(GL_TEXTURE_2D);
    }
    if (_maxAnisotropy > 1) {
        gl(GlCall::Texture)->glTexParameterf(GL_TEXTURE_2D, TEXTURE_MAX_ANISOTROPY,
                             float(std::clamp(texture.anisotropy, 1, _maxAnisotropy)));
    }
    e.version = texture.version();
    return e.texture;
}

void Renderer::deleteTexture(TextureGl& t) {
    if (t.texture) {
        gl(GlCall::Other)->glDeleteTextures(1, &t.texture);
        --_counts.textures;
    }
    t = TextureGl{};
}

// Uploads every level and face of the environment as a cube map. A fresh upload stays bound on the
// environment's unit, but a cached one is returned without binding, so callers cannot rely on it.
unsigned Renderer::ensureEnvironment(Environment& environment) {
    EnvironmentGl& e = _environments[environment.id()];
    if (!e.owner) {
        e.owner = &environment;
        watch(environment);
    }
    if (e.version == environment.version() && e.texture) {
        return e.texture;
    }
    if (!e.texture) {
        gl(GlCall::Other)->glGenTextures(1, &e.texture);
        ++_counts.textures;
    }
    gl(GlCall::Texture)->glActiveTexture(GL_TEXTURE0 + ShaderPrograms::ENV_MAP);
    gl(GlCall::Texture)->glBindTexture(GL_TEXTURE_CUBE_MAP, e.texture);
    gl(GlCall::Texture)->glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    const auto& levels = environment.levels();
    for (std::size_t level = 0; level < levels.size(); ++level) {
        for (int face = 0; face < 6; ++face) {
            // The six face targets are consecutive enums, so `faces` must follow GL's order: +X,
            // -X, +Y, -Y, +Z, -Z.
            gl(GlCall::Upload)->glTexImage2D(GLenum(GL_TEXTURE_CUBE_MAP_POSITIVE_X + face), GLint(level),
                              GL_RGB16F, levels[level].size, levels[level].size, 0, GL_RGB,
                              GL_FLOAT, levels[level].faces[face].data());
        }
    }
    gl(GlCall::Texture)->glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_BASE_LEVEL, 0);
    // Six levels give 5, the same bound `setFrameUniforms` sends as `envMaxLod`. Without this
    // limit GL would expect a chain down to 1x1 and treat a shorter one as incomplete.
    gl(GlCall::Texture)->glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MAX_LEVEL,
                         std::max(0, int(levels.size()) - 1));
    gl(GlCall::Texture)->glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    gl(GlCall::Texture)->glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    for (GLenum wrap : {GL_TEXTURE_WRAP_S, GL_TEXTURE_WRAP_T, GL_TEXTURE_WRAP_R}) {
        gl(GlCall::Texture)->glTexParameteri(GL_TEXTURE_CUBE_MAP, wrap, GL_CLAMP_TO_EDGE);
    }
    // Filters across the edges of neighbouring faces, which matters most on the small levels. This
    // is a switch for the whole context, not for this texture.
    gl(GlCall::State)->glEnable(GL_TEXTURE_CUBE_MAP_SEAMLESS);
    e.version = environment.version();
    return e.texture;
}

// Finds the program for a material and feature set. The material remembers its last pair, so
// drawing it again with the same features builds no key string.
Program* Renderer::ensureProgram(Material& material, const ProgramFeatures& features) {
    MaterialGl& e = _materials[material.id()];
    if (!e.owner) {
        e.owner = &material;
        watch(material);
    }
    if (e.lastProgram && e.lastFeatures == features) {
        return e.lastProgram;
    }
    const std::string key = features.key();
    Program* program = nullptr;
    // A key is acquired once per material and noted in `keys`; when the material returns to it,
    // for example as shadows go on and off, it is only looked up.
    if (std::find(e.keys.begin(), e.keys.end(), key) == e.keys.end()) {
        e.keys.push_back(key);
        _state.program = ~0u;  // building one binds it
        program = _programs.acquire(key, features);
    } else {
        program = _programs.find(key);
    }
    e.lastFeatures = features;
    e.lastProgram = program;
    return program;
}

// Builds the framebuffers of a target, or rebuilds them after a version change. A rebuild leaves
// the draw framebuffer bound, whereas a cached record binds nothing.
Renderer::TargetGl& Renderer::ensureTarget(RenderTarget& target) {
    TargetGl& e = _targets[target.id()];
    if (!e.owner) {
        e.owner = &target;
        watch(target);
    }
    if (e.version == target.version() && e.drawFbo) {
        return e;
    }
    // The old objects go first, as size and sample count may both have changed. This empties the
    // whole record, so the owner has to be set again.
    deleteTarget(e);
    e.owner = &target;
    // Renderbuffers need some area for the framebuffer to be complete, so a 0 by 0 target gets 1
    // by 1.
    const QSize size = target.size().expandedTo(QSize(1, 1));
    // Limited to the supported count: 8 requested with a maximum of 4 gives 4. Anything up to 1
    // means no multisampling.
    const int samples = std::min(target.samples(), _maxSamples);
    auto renderbuffer = [&](GLenum format, int sampleCount) {
        GLuint rb = 0;
        gl(GlCall::Other)->glGenRenderbuffers(1, &rb);
        ++_counts.renderbuffers;
        gl(GlCall::Buffer)->glBindRenderbuffer(GL_RENDERBUFFER, rb);
        if (sampleCount > 1) {
            gl(GlCall::Upload)->glRenderbufferStorageMultisample(GL_RENDERBUFFER, sampleCount, format,
                                                  size.width(), size.height());
        } else {
            gl(GlCall::Upload)->glRenderbufferStorage(GL_RENDERBUFFER, format, size.width(), size.height());
        }
        return rb;
    };
    // Leaves the new framebuffer bound; the attachments made after each call depend on that.
    auto framebuffer = [&]() {
        GLuint fb = 0;
        gl(GlCall::Other)->glGenFramebuffers(1, &fb);
        ++_counts.framebuffers;
        gl(GlCall::Buffer)->glBindFramebuffer(GL_FRAMEBUFFER, fb);
        return fb;
    };
    e.resolveFbo = framebuffer();
    e.resolveColor = renderbuffer(GL_RGBA8, 1);
    gl(GlCall::Other)->glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER,
                                   e.resolveColor);
    if (samples > 1) {
        e.drawFbo = framebuffer();
        e.drawColor = renderbuffer(GL_RGBA8, samples);
        gl(GlCall::Other)->glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER,
                                       e.drawColor);
    } else {
        // Without multisampling one framebuffer serves for both drawing and resolving, which
        // `deleteTarget` has to allow for.
        e.drawFbo = e.resolveFbo;
    }
    // Attached to whichever framebuffer was bound last, which is the drawing one in both cases.
    // Its sample count must equal that of the colour buffer or the framebuffer is incomplete.
    e.depthStencil = renderbuffer(GL_DEPTH24_STENCIL8, samples);
    gl(GlCall::Other)->glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER,
                                   e.depthStencil);
    e.size = size;
    e.version = target.version();
    return e;
}

void Renderer::deleteTarget(TargetGl& t) {
    for (GLuint* rb : {&t.drawColor, &t.depthStencil, &t.resolveColor}) {
        if (*rb) {
            gl(GlCall::Other)->glDeleteRenderbuffers(1, rb);
            --_counts.renderbuffers;
        }
    }
    // When both names are the same framebuffer it is left to the next block, so it is deleted and
    // counted once.
    if (t.drawFbo && t.drawFbo != t.resolveFbo) {
        gl(GlCall::Other)->glDeleteFramebuffers(1, &t.drawFbo);
        --_counts.framebuffers;
    }
    if (t.resolveFbo) {
        gl(GlCall::Other)->glDeleteFramebuffers(1, &t.resolveFbo);
        --_counts.framebuffers;
    }
    t = TargetGl{};
}

}  // namespace tevro::render
