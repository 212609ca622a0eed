/*
 * Sends a triangle list to GL as one call of its own, outside the quad batch.
 */
#include "qvframework/visual/BatchDrawing.h"

#include "qvframework/gfx/GLPrimitives.h"

namespace BatchDrawing {

void drawColoredTriangles(const std::vector<Vector>& vertices, const std::vector<RGBAColor>& colors, GLenum sourceFactor,
                          GLenum destinationFactor) {
  // Quads queued so far must go out under the blend factors they were queued with.
  flushQuadBatch();
  glBlendFunc(sourceFactor, destinationFactor);
  drawColoredPolygon(vertices.data(), colors.data(), static_cast<int32_t>(std::min(vertices.size(), colors.size())),
                     GL_TRIANGLES);
  glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
}

}  // namespace BatchDrawing
