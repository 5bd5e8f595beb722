// The GL path works end to end: a 3.3 core context, an offscreen framebuffer,
// a shader that draws, and pixels read back.
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFunctions_3_3_Core>
#include <QOpenGLVersionFunctionsFactory>

#include <gtest/gtest.h>

#include <array>

#include "app/render/glFormat.h"

namespace tevro {
namespace {

// Draws one orange quad over the left half of a small offscreen target and reads the pixels back,
// so context creation, shader building, drawing and readback are proved together. The helper
// builds one shader stage and records a failed compile without stopping; the link check in the
// test then ends the run, since a stage that did not compile cannot link. The context has to be
// current before the function table is fetched, and the GL objects are deleted while it still is.
GLuint compile(QOpenGLFunctions_3_3_Core* gl, GLenum kind, const char* source) {
    const GLuint shader = gl->glCreateShader(kind);
    gl->glShaderSource(shader, 1, &source, nullptr);
    gl->glCompileShader(shader);
    GLint ok = 0;
    gl->glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    EXPECT_TRUE(ok) << "shader failed to compile";
    return shader;
}

TEST(GlContext, CoreContextRendersIntoOffscreenFramebuffer) {
    QOpenGLContext context;
    context.setFormat(defaultSurfaceFormat());
    ASSERT_TRUE(context.create());
    ASSERT_EQ(context.format().profile(), QSurfaceFormat::CoreProfile);
    // Folds the version into one number, so 3.3 gives 33 and a newer context such as 4.1 gives 41
    // and passes too.
    ASSERT_GE(context.format().majorVersion() * 10 + context.format().minorVersion(), 33);

    QOffscreenSurface surface;
    // The surface takes the format the context really got, which may differ from the one
    // requested; makeCurrent needs the two to be compatible.
    surface.setFormat(context.format());
    surface.create();
    ASSERT_TRUE(context.makeCurrent(&surface));
    auto* gl = QOpenGLVersionFunctionsFactory::get<QOpenGLFunctions_3_3_Core>(&context);
    ASSERT_NE(gl, nullptr);

    constexpr int W = 64, H = 32;
    GLuint fbo = 0, color = 0;
    gl->glGenFramebuffers(1, &fbo);
    gl->glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    gl->glGenRenderbuffers(1, &color);
    gl->glBindRenderbuffer(GL_RENDERBUFFER, color);
    gl->glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, W, H);
    gl->glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color);
    ASSERT_EQ(gl->glCheckFramebufferStatus(GL_FRAMEBUFFER), GLenum(GL_FRAMEBUFFER_COMPLETE));

    const GLuint program = gl->glCreateProgram();
    const GLuint vs = compile(gl, GL_VERTEX_SHADER,
                              "#version 330 core\n"
                              "layout(location = 0) in vec2 p;\n"
                              "void main() { gl_Position = vec4(p, 0.0, 1.0); }\n");
    const GLuint fs = compile(gl, GL_FRAGMENT_SHADER,
                              "#version 330 core\n"
                              "out vec4 c;\n"
                              "void main() { c = vec4(1.0, 0.5, 0.0, 1.0); }\n");
    gl->glAttachShader(program, vs);
    gl->glAttachShader(program, fs);
    gl->glLinkProgram(program);
    GLint linked = 0;
    gl->glGetProgramiv(program, GL_LINK_STATUS, &linked);
    ASSERT_TRUE(linked);

    // A quad over the left half of the target.
    const std::array<float, 12> quad = {-1, -1, 0, -1, 0, 1, -1, -1, 0, 1, -1, 1};
    GLuint vao = 0, vbo = 0;
    // A core profile has no default vertex array, so one must be bound before the attribute setup
    // below, which is recorded in it.
    gl->glGenVertexArrays(1, &vao);
    gl->glBindVertexArray(vao);
    gl->glGenBuffers(1, &vbo);
    gl->glBindBuffer(GL_ARRAY_BUFFER, vbo);
    gl->glBufferData(GL_ARRAY_BUFFER, sizeof quad, quad.data(), GL_STATIC_DRAW);
    gl->glEnableVertexAttribArray(0);
    // Stride 0 means tightly packed pairs: the 12 floats make the 6 vertices drawn below.
    gl->glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);

    gl->glViewport(0, 0, W, H);
    gl->glClearColor(0.0f, 0.0f, 1.0f, 1.0f);
    gl->glClear(GL_COLOR_BUFFER_BIT);
    gl->glUseProgram(program);
    gl->glDrawArrays(GL_TRIANGLES, 0, 6);

    std::array<unsigned char, W * H * 4> pixels{};
    gl->glReadPixels(0, 0, W, H, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    // Four bytes per pixel and W pixels per row: at(8, 16) starts at byte (16 * 64 + 8) * 4 =
    // 4128.
    auto at = [&](int x, int y) { return &pixels[(y * W + x) * 4]; };
    // Clip x from -1 to 0 covers columns 0 to 31 of 64, so column 8 shows the quad and column 56
    // the clear colour.
    const unsigned char* left = at(8, 16);
    const unsigned char* right = at(56, 16);
    EXPECT_EQ(left[0], 255);
    // 0.5 * 255 is 127.5, which may be stored as 127 or 128.
    EXPECT_NEAR(left[1], 128, 1);
    EXPECT_EQ(left[2], 0);
    EXPECT_EQ(right[0], 0);
    EXPECT_EQ(right[2], 255);
    EXPECT_EQ(gl->glGetError(), GLenum(GL_NO_ERROR));

    gl->glDeleteBuffers(1, &vbo);
    gl->glDeleteVertexArrays(1, &vao);
    gl->glDeleteProgram(program);
    gl->glDeleteShader(vs);
    gl->glDeleteShader(fs);
    gl->glDeleteRenderbuffers(1, &color);
    gl->glDeleteFramebuffers(1, &fbo);
    context.doneCurrent();
}

}  // namespace
}  // namespace tevro
