/*
 * Makes a texture that can be drawn into, and draws it back over the visible area. Initialisation
 * sets up the texture, then its framebuffer and renderbuffers, then the corner arrays that
 * drawFullScreen hands to the GL layer. beginRendering and endRendering work as a pair around the
 * drawing. The bindings to return to are kept in one set of fields, so a second beginRendering on
 * the same object before endRendering overwrites them.
 */
#include "qvframework/gfx/FramebufferTexture2D.h"

#include <GLES2/gl2ext.h>

#include "qvframework/gfx/GLPrimitives.h"
#include "qvframework/gfx/ScreenMapping.h"

FramebufferTexture2D* FramebufferTexture2D::initWithScreenSize() {
  const Vector size = ScreenMapping::current().screenSize;
  return initWithSize(size.x, size.y);
}

FramebufferTexture2D* FramebufferTexture2D::initWithSize(float w, float h) {
  Texture2D::initWithPixels(nullptr, kPixelRGBA8888, static_cast<int32_t>(static_cast<uint32_t>(w)),
                            static_cast<int32_t>(static_cast<uint32_t>(h)), true, true);
  initBuffers();
  const ScreenMapping& screen = ScreenMapping::current();
  const float ox = screen.offset.x, oy = screen.offset.y;
  const float ew = screen.extendedSize.x, eh = screen.extendedSize.y;
  // The area starts at minus the offset: with an offset of 10 by 0 and an extended size of 340 by
  // 480, x runs from -10 to 330 and y from 0 to 480.
  screenVertices[0] = {-ox, -oy};
  screenVertices[1] = {ew - ox, -oy};
  screenVertices[2] = {ew - ox, eh - oy};
  screenVertices[3] = {-ox, eh - oy};
  // GL puts the first row of a rendered picture at the bottom, so the top corners read v = 1 and
  // the bottom ones v = 0.
  screenTexCoords[0] = {0, 1};
  screenTexCoords[1] = {1, 1};
  screenTexCoords[2] = {1, 0};
  screenTexCoords[3] = {0, 0};
  return this;
}

void FramebufferTexture2D::rememberBindings() {
  GLint value = 0;
  glGetIntegerv(GL_FRAMEBUFFER_BINDING, &value);
  savedFramebuffer = static_cast<GLuint>(value);
  glGetIntegerv(GL_RENDERBUFFER_BINDING, &value);
  savedRenderbuffer = static_cast<GLuint>(value);
}

void FramebufferTexture2D::restoreBindings() {
  glBindFramebuffer(GL_FRAMEBUFFER, savedFramebuffer);
  glBindRenderbuffer(GL_RENDERBUFFER, savedRenderbuffer);
}

void FramebufferTexture2D::initBuffers() { initBuffersWith(isGLExtensionSupported("GL_OES_packed_depth_stencil")); }

void FramebufferTexture2D::initBuffersWith(bool packedDepthStencil) {
  flushQuadBatch();
  // Drains older errors, so that the checks after the storage calls do not blame this object for
  // them.
  while (glGetError() != GL_NO_ERROR) {
  }
  // Has to come before the first bind below, or restoreBindings would return to this object's own
  // buffers.
  rememberBindings();
  glGenFramebuffers(1, &framebuffer);
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
  upload(false);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, name, 0);

  glGenRenderbuffers(1, &depthRenderbuffer);
  glBindRenderbuffer(GL_RENDERBUFFER, depthRenderbuffer);
  if (packedDepthStencil) {
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8_OES, width, height);
    complete = glGetError() == GL_NO_ERROR;
    // One renderbuffer serves both attachments; deleteBuffers recognises this case by the equal
    // names.
    stencilRenderbuffer = depthRenderbuffer;
  } else {
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT16, width, height);
    complete = glGetError() == GL_NO_ERROR;
    if (complete) {
      glGenRenderbuffers(1, &stencilRenderbuffer);
      glBindRenderbuffer(GL_RENDERBUFFER, stencilRenderbuffer);
      glRenderbufferStorage(GL_RENDERBUFFER, GL_STENCIL_INDEX8, width, height);
      complete = glGetError() == GL_NO_ERROR;
    }
  }
  if (complete) {
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depthRenderbuffer);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER, stencilRenderbuffer);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) complete = false;
  }
  restoreBindings();
}

void FramebufferTexture2D::beginRendering(bool clear) {
  flushQuadBatch();  // what was collected belongs to the previous target
  rememberBindings();
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
  glBindRenderbuffer(GL_RENDERBUFFER, depthRenderbuffer);
  if (clear) glClear(GL_COLOR_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
}

void FramebufferTexture2D::endRendering() {
  // Quads still collected belong in this texture, so they are drawn before the binding goes back.
  flushQuadBatch();
  restoreBindings();
}

void FramebufferTexture2D::drawFullScreen() {
  upload(false);
  drawTexturedArraysMasked(screenVertices, screenTexCoords, 4, GL_TRIANGLE_FAN, name, false);
}

// The old buffers are not deleted, because in the new context their numbers may name other
// objects. The corner arrays need no rebuilding.
void FramebufferTexture2D::reload() {
  // The old names died with the context.
  framebuffer = depthRenderbuffer = stencilRenderbuffer = 0;
  upload(false);
  initBuffers();
}

void FramebufferTexture2D::deleteBuffers() {
  // A packed buffer has both names equal and is deleted once, by the next line. Names that are
  // still 0 are ignored by GL.
  if (stencilRenderbuffer != depthRenderbuffer) glDeleteRenderbuffers(1, &stencilRenderbuffer);
  glDeleteRenderbuffers(1, &depthRenderbuffer);
  glDeleteFramebuffers(1, &framebuffer);
  framebuffer = depthRenderbuffer = stencilRenderbuffer = 0;
}

void FramebufferTexture2D::dealloc() {
  deleteBuffers();
  Texture2D::dealloc();
}
