// The floor under a level's start-up: the same headless video driver, GLES2 context and render
// buffers levelrun opens, one cleared frame written as a PNG, nothing of the game.
//   bare_gles2_start OUT.png
#include <GLES2/gl2.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "qvframework/app/linux/SdlSurface.h"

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
  surface->present();
  if (!surface->capture(argv[1], error)) {
    std::fprintf(stderr, "bare_gles2_start: %s\n", error.c_str());
    return 1;
  }
  return 0;
}
