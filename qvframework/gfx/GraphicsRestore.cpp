/*
 * Takes a nonzero glCreateProgram result as the sign of a working context before rebuilding
 * shaders and invalidating textures.
 */
#include "qvframework/gfx/GraphicsRestore.h"

#include <GLES2/gl2.h>

#include "qvframework/gfx/Shader.h"
#include "qvframework/gfx/Texture2D.h"

bool restoreGraphicsIfContextReturned() {
  const GLuint probe = glCreateProgram();
  if (probe == 0) return false;
  glDeleteProgram(probe);
  Shader::rebuildAll();
  Texture2D::invalidateAll();
  return true;
}
