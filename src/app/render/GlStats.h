// Counts of the GL objects a renderer holds, for leak checks and statistics.
#pragma once

namespace tevro::render {

struct GlStats {
    // For what scenes hold: geometry, textures, environments, material programs.
    int buffers = 0;
    int vertexArrays = 0;
    int textures = 0;
    int programs = 0;
    // The renderer's own: render targets, the shadow map, shared line quads.
    int framebuffers = 0;
    int renderbuffers = 0;
    int ownTextures = 0;
    int ownBuffers = 0;
    int ownPrograms = 0;
    int ownVertexArrays = 0;

    int sceneObjects() const { return buffers + vertexArrays + textures + programs; }
    int total() const {
        return sceneObjects() + framebuffers + renderbuffers + ownTextures + ownBuffers +
               ownPrograms + ownVertexArrays;
    }
};

// GL calls by what they do, for the frame counters.
enum class GlCall { Program, Uniform, Texture, Buffer, State, Upload, Draw, Other };
inline constexpr int GL_CALL_KINDS = 8;

// The passes draw calls are counted in.
enum class RenderPass { Shadow, Opaque, Transparent, Overlay };
inline constexpr int RENDER_PASSES = 4;

// What one frame cost, over every render call since the frame began (the
// scene, the outline's mask and lines, any overlay).
struct FrameCounters {
    long long drawCalls[RENDER_PASSES] = {};
    long long glCalls[GL_CALL_KINDS] = {};
    long long uploadBytes = 0;  // buffer and texture data sent to GL
    int renders = 0;
    // World matrices the renders computed (none when nothing moved).
    long long worldMatrices = 0;
    // CPU milliseconds the calling thread spent in each pass, and before them
    // (collecting, sorting, batching, clearing).
    double passMs[RENDER_PASSES] = {};
    double prepareMs = 0;

    long long draws(RenderPass pass) const { return drawCalls[int(pass)]; }
    long long calls(GlCall kind) const { return glCalls[int(kind)]; }
    long long totalDraws() const {
        long long n = 0;
        for (long long d : drawCalls) {
            n += d;
        }
        return n;
    }
    long long totalGlCalls() const {
        long long n = 0;
        for (long long c : glCalls) {
            n += c;
        }
        return n;
    }
};

// What the last render calls drew (reset by every render unless told otherwise).
struct RenderInfo {
    int drawCalls = 0;
    long long triangles = 0;
    long long lines = 0;
    long long points = 0;
};

}  // namespace tevro::render
