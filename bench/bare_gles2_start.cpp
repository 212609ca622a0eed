// The floor under the game's start-up: the same headless video driver, GLES2 context and render
// buffers the game opens, one shader compiled and linked and one textured quad drawn, the frame
// written as a PNG, nothing of the game. Run with an empty MESA_SHADER_CACHE_DIR, the compile is
// as cold as the game's first run.
//   bare_gles2_start OUT.png
#include <GLES2/gl2.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "qvframework/app/linux/SdlSurface.h"

namespace {

constexpr const char* kVertexShader =
    "attribute vec2 position;\n"
    "varying vec2 uv;\n"
    "void main() {\n"
    "  uv = position * 0.5 + 0.5;\n"
    "  gl_Position = vec4(position, 0.0, 1.0);\n"
    "}\n";
constexpr const char* kFragmentShader =
    "precision mediump float;\n"
    "uniform sampler2D image;\n"
    "varying vec2 uv;\n"
    "void main() { gl_FragColor = texture2D(image, uv); }\n";

GLuint compile(GLenum kind, const char* source) {
  const GLuint shader = glCreateShader(kind);
  glShaderSource(shader, 1, &source, nullptr);
  glCompileShader(shader);
  GLint done = 0;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &done);
  return done ? shader : 0;
}

// One textured quad over the whole frame: a 2 x 2 texture through a compiled program.
bool drawTexturedQuad() {
  const GLuint vertex = compile(GL_VERTEX_SHADER, kVertexShader);
  const GLuint fragment = compile(GL_FRAGMENT_SHADER, kFragmentShader);
  if (!vertex || !fragment) return false;
  const GLuint program = glCreateProgram();
  glAttachShader(program, vertex);
  glAttachShader(program, fragment);
  glBindAttribLocation(program, 0, "position");
  glLinkProgram(program);
  GLint linked = 0;
  glGetProgramiv(program, GL_LINK_STATUS, &linked);
  if (!linked) return false;
  glUseProgram(program);
  const unsigned char texels[] = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255};
  GLuint texture = 0;
  glGenTextures(1, &texture);
  glBindTexture(GL_TEXTURE_2D, texture);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 2, 2, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels);
  const GLfloat corners[] = {-1, -1, 1, -1, -1, 1, 1, 1};
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, corners);
  glEnableVertexAttribArray(0);
  glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
  return glGetError() == GL_NO_ERROR;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: bare_gles2_start OUT.png\n");
    return 2;
  }
  // As levelrun's headless frames: Mesa's software renderer, a 640 x 960 buffer.
  setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
  QvF::Linux::SdlSurface::Options options;
  options.headless = true;
  options.width = 640;
  options.height = 960;
  options.title = "bare_gles2_start";
  std::string error;
  std::unique_ptr<QvF::Linux::SdlSurface> surface = QvF::Linux::SdlSurface::open(options, error);
  if (!surface) {
    std::fprintf(stderr, "bare_gles2_start: %s\n", error.c_str());
    return 1;
  }
  surface->createRenderbuffers(static_cast<float>(options.width), static_cast<float>(options.height));
  surface->bindFramebuffer();
  glClearColor(0, 0, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT);
  if (!drawTexturedQuad()) {
    std::fprintf(stderr, "bare_gles2_start: the textured quad could not be drawn\n");
    return 1;
  }
  surface->present();
  if (!surface->capture(argv[1], error)) {
    std::fprintf(stderr, "bare_gles2_start: %s\n", error.c_str());
    return 1;
  }
  return 0;
}
