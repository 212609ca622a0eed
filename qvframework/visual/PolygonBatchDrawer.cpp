/*
 * Draws the registered polygons together as a few large triangle lists: borders, fills, rims and
 * glows, then a shadow shaped by the stencil buffer and the frame's alpha. Border, fill and rim
 * arrays are kept between frames until the buffers are cleared, while the glow contours are
 * rebuilt at each drawAll. setLocation supplies the texture names and the shadow colour, so it
 * belongs before drawing. The order of the passes matters, because each relies on stencil bits or
 * alpha left by earlier ones.
 */
#include "qvframework/visual/PolygonBatchDrawer.h"

#include "qvframework/core/Geometry.h"
#include "qvframework/gfx/GLPrimitives.h"
#include "qvframework/visual/Image.h"
#include "qvframework/gfx/Texture2D.h"
#include "qvframework/visual/BatchDrawing.h"
#include "qvframework/visual/ScreenSizeMgr.h"
#include "qvframework/visual/TexturedPolygon.h"

namespace {

using BatchDrawing::append;

constexpr GLint kFillBit = 8;
constexpr GLint kRimBit = 4;
// Radians, equal to -30 degrees.
constexpr double kShadowAngle = -0.5235988;

GLuint uploadedName(Texture2D* texture) {
  if (!texture) return 0;
  // Uploads on demand, so the name returned below belongs to a texture with current contents.
  if (texture->name == kNoTexture || texture->needsUpload) texture->upload(false);
  return texture->name;
}

}  // namespace

PolygonBatchDrawer& PolygonBatchDrawer::instance() {
  // Allocated once and never deleted, so no destructor runs at program exit.
  static PolygonBatchDrawer* drawer = new PolygonBatchDrawer();
  return *drawer;
}

void PolygonBatchDrawer::addPolygon(TexturedPolygon* polygon) {
  BatchDrawing::addOnce(polygons, polygon);
  // An empty fill array is what makes the next drawAll rebuild the geometry.
  clearBuffers();
}

void PolygonBatchDrawer::removePolygon(TexturedPolygon* polygon) {
  BatchDrawing::remove(polygons, polygon);
  clearBuffers();
}

void PolygonBatchDrawer::clearBuffers() {
  clearStaticGeometry();
  fillVertexCount = borderVertexCount = rimVertexCount = 0;
}

void PolygonBatchDrawer::setLocation(const PolygonTheme& theme) {
  location = theme;
  hasLocation = true;
  // The names are plain copies and do not follow a later upload; rebindTextures refreshes them.
  fillTextureName = uploadedName(theme.fillTexture);
  borderTextureName = uploadedName(textureOfResource(theme.borderResource));
  shadowColor = theme.shadowColor;
}

void PolygonBatchDrawer::clearLocation() { hasLocation = false; }

void PolygonBatchDrawer::rebindTextures() {
  // Passing the stored theme back in uploads textures that need it and fetches their names again.
  if (hasLocation) setLocation(location);
  for (TexturedPolygon* polygon : polygons) polygon->bindTexture();
}

void PolygonBatchDrawer::buildStaticGeometry() {
  // Polygons without fill triangles leave the fill array empty, so this runs again next frame:
  // start from empty arrays every time rather than appending the borders and rims again.
  clearBuffers();
  for (TexturedPolygon* polygon : polygons) {
    polygon->buildBorder();
    append(borderVertices, polygon->borderVertices);
    append(borderTexCoords, polygon->borderTexCoords);
  }
  borderVertexCount = static_cast<int32_t>(borderVertices.size());
  for (TexturedPolygon* polygon : polygons) {
    polygon->buildFill();
    append(fillVertices, polygon->fillVertices);
    append(fillTexCoords, polygon->fillTexCoords);
  }
  fillVertexCount = static_cast<int32_t>(fillVertices.size());
  for (TexturedPolygon* polygon : polygons) {
    polygon->buildRim();
    append(rimVertices, polygon->rimVertices);
    append(rimTexCoords, polygon->rimTexCoords);
    append(rimColors, polygon->rimColors);
  }
  rimVertexCount = static_cast<int32_t>(rimVertices.size());
}

void PolygonBatchDrawer::drawAll() {
  if (fillVertices.empty()) buildStaticGeometry();
  // Without fill triangles all the shared passes are skipped, borders and rims included; the
  // polygons' own draw calls still run.
  if (fillVertexCount > 0) {
    contourVertices.clear();
    contourColors.clear();
    for (TexturedPolygon* polygon : polygons) {
      polygon->buildContours();
      append(contourVertices, polygon->contourVertices);
      append(contourColors, polygon->contourColors);
    }
    drawPasses();
  }
  for (TexturedPolygon* polygon : polygons) polygon->draw();
}

void PolygonBatchDrawer::drawPasses() {
  flushQuadBatch();  // the passes below change blend and stencil state directly
  // Border pieces, with the caller's blending.
  drawTexturedArraysMasked(borderVertices.data(), borderTexCoords.data(), borderVertexCount, GL_TRIANGLES,
                           borderTextureName, false);

  // Fills, marking their pixels with the fill bit.
  glDisable(GL_BLEND);
  glEnable(GL_STENCIL_TEST);
  glStencilFunc(GL_ALWAYS, kFillBit, kFillBit);
  // Replacing in all three cases marks the pixel whatever the stencil and depth tests say.
  glStencilOp(GL_REPLACE, GL_REPLACE, GL_REPLACE);
  drawTexturedArraysMasked(fillVertices.data(), fillTexCoords.data(), fillVertexCount, GL_TRIANGLES, fillTextureName,
                           false);

  // Rims, marking theirs with the rim bit.
  glEnable(GL_BLEND);
  // GL_REPLACE stores the whole reference value, since the mask here affects only the comparison.
  // With all stencil bits writable, a rim over a fill turns 8 into 4, which keeps the glows off
  // the rims.
  glStencilFunc(GL_ALWAYS, kRimBit, kRimBit);
  glStencilOp(GL_REPLACE, GL_REPLACE, GL_REPLACE);
  // Colour is blended, but the rim's alpha replaces the frame's alpha, which the shadow passes
  // read later.
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ZERO);
  drawColoredTexturedTriangles(rimVertices.data(), rimColors.data(), rimTexCoords.data(), rimVertexCount,
                               fillTextureName, GL_TRIANGLES);

  // Glows, only over fills.
  if (!contourVertices.empty()) {
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    // Glows leave the frame's alpha untouched for the shadow passes. The mask stays this way until
    // the shadow mask sets its own.
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_FALSE);
    glStencilFunc(GL_EQUAL, kFillBit, kFillBit);
    glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
    drawColoredPolygon(contourVertices.data(), contourColors.data(), static_cast<int32_t>(contourVertices.size()),
                       GL_TRIANGLES);
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  }
  glDisable(GL_STENCIL_TEST);

  // Shadow mask: the shifted rims take alpha away from the frame.
  RenderStateStack::pushMatrix();
  Vector shift = rotateVector(Vector{0, 5}, kShadowAngle);
  RenderStateStack::translate(shift.x, shift.y);
  glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_TRUE);
  glBlendFunc(GL_SRC_ALPHA, GL_DST_ALPHA);
  // The result is destination minus source, each multiplied by its own alpha. Only alpha is
  // written: a frame alpha of 1 under a rim alpha of 0.5 becomes 1 - 0.25 = 0.75.
  glBlendEquation(GL_FUNC_REVERSE_SUBTRACT);
  drawColoredPolygon(rimVertices.data(), rimColors.data(), rimVertexCount, GL_TRIANGLES);
  glBlendEquation(GL_FUNC_ADD);
  RenderStateStack::popMatrix();

  // Cut-out: fills shifted a little further clear the rim bit where they cover it.
  RenderStateStack::pushMatrix();
  shift = rotateVector(Vector{0, 8}, kShadowAngle);
  RenderStateStack::translate(shift.x, shift.y);
  glEnable(GL_STENCIL_TEST);
  glStencilFunc(GL_EQUAL, kRimBit, kRimBit);
  // Where the rim bit is set and the depth test passes, the stencil value becomes zero. Colour
  // writes are off, so this pass changes nothing but the stencil.
  glStencilOp(GL_KEEP, GL_KEEP, GL_ZERO);
  glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
  glDisable(GL_BLEND);
  drawPolygon(fillVertices.data(), fillVertexCount, RGBAColor{1, 1, 1, 1}, GL_TRIANGLES);
  glEnable(GL_BLEND);
  glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
  RenderStateStack::popMatrix();
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);

  // The shadow itself, on the rim pixels left.
  glBlendFunc(GL_DST_ALPHA, GL_ONE);
  const ScreenSizeMgr& screen = ScreenSizeMgr::instance();
  drawRectWithColor(-screen.offset.x, -screen.offset.y, screen.extendedSize.x, screen.extendedSize.y, shadowColor);
  glDisable(GL_STENCIL_TEST);
  // Leaves blending on with premultiplied-alpha factors for the polygons' own draw calls that
  // follow.
  glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
}
