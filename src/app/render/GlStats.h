// Counts of the GL objects a renderer holds, for leak checks and statistics.
#pragma once

namespace tevro::render {

struct GlStats {
    int buffers = 0;
    int vertexArrays = 0;
    int textures = 0;
    int programs = 0;
    int framebuffers = 0;
    int renderbuffers = 0;

    // What scenes own (geometry, textures, material programs), leaving out the
    // render targets' own buffers.
    int sceneObjects() const { return buffers + vertexArrays + textures + programs; }
    int total() const { return sceneObjects() + framebuffers + renderbuffers; }
};

// What the last render calls drew (reset by every render unless told otherwise).
struct RenderInfo {
    int drawCalls = 0;
    long long triangles = 0;
    long long lines = 0;
    long long points = 0;
};

}  // namespace tevro::render
