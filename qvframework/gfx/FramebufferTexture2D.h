#pragma once

#include <GLES2/gl2.h>

#include "qvframework/core/Vector.h"
#include "qvframework/gfx/Texture2D.h"

// A screen-sized texture that can be drawn into: it owns a framebuffer with the texture as its
// colour buffer and depth and stencil renderbuffers of the same size, so stencil-based drawers
// work inside it as on the screen. Rendering thread only.
class FramebufferTexture2D : public Texture2D {
 public:
  void dealloc() override;
  // After a context loss: a new empty texture of the size and new buffers; the content must be
  // drawn again.
  void reload() override;

  virtual FramebufferTexture2D* initWithScreenSize();
  // Sizes are truncated to whole pixels.
  virtual FramebufferTexture2D* initWithSize(float width, float height);
  // Draws the texture over the whole visible area (the picture is upside down in the texture).
  virtual void drawFullScreen();

  // Makes the framebuffer and renderbuffers: one packed depth-stencil renderbuffer when the
  // driver offers it, else separate depth and stencil ones. Errors only clear `complete`.
  void initBuffers();
  // The two storage paths; initBuffers picks one from the extension string.
  void initBuffersWith(bool packedDepthStencil);
  // Binds the texture's framebuffer; clear empties the colour and stencil buffers (not depth)
  // with the current clear colour.
  void beginRendering(bool clear);
  void endRendering();

  // Top-left, top-right, bottom-right, bottom-left of the visible area, and their texture
  // coordinates.
  Vector screenVertices[4];
  Vector screenTexCoords[4];
  GLuint savedRenderbuffer = 0;
  GLuint savedFramebuffer = 0;
  GLuint depthRenderbuffer = 0;
  GLuint framebuffer = 0;
  GLuint stencilRenderbuffer = 0;
  bool complete = false;

 private:
  void rememberBindings();
  void restoreBindings();
  void deleteBuffers();
};
