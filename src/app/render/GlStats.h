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

    int sceneObjects() const { return buffers + vertexArrays + textures + programs; }
    int total() const {
        return sceneObjects() + framebuffers + renderbuffers + ownTextures + ownBuffers +
               ownPrograms;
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
