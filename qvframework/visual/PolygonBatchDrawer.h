#pragma once

#include <GLES2/gl2.h>

#include <cstdint>
#include <vector>

#include "qvframework/core/Vector.h"
#include "qvframework/gfx/RenderStateStack.h"
#include "qvframework/visual/PolygonTheme.h"
#include "qvframework/visual/TexturedPolygon.h"

// Draws every registered TexturedPolygon of the level together: their static geometry merged
// into shared arrays (rebuilt only when the set of polygons changes), their glow contours, and
// a drop shadow cut out with the stencil buffer (bits 8 and 4). One per process, never destroyed.
// Main thread only.
class PolygonBatchDrawer : public PolygonGeometry {
 public:
  static PolygonBatchDrawer& instance();

  // Registration empties the shared arrays; the next drawAll rebuilds them.
  void addPolygon(TexturedPolygon* polygon);
  void removePolygon(TexturedPolygon* polygon);
  void clearBuffers();

  // Takes the fill texture, the border atlas and the shadow colour of the theme.
  void setLocation(const PolygonTheme& theme);
  // Forgets the theme; texture names and colour stay.
  void clearLocation();
  // After the graphics context was restored.
  void rebindTextures();
  void drawAll();

  const std::vector<TexturedPolygon*>& registeredPolygons() const { return polygons; }

  bool hasLocation = false;
  PolygonTheme location;
  GLuint fillTextureName = 0;
  GLuint borderTextureName = 0;
  RGBAColor shadowColor{0, 0, 0, 0};
  int32_t fillVertexCount = 0, borderVertexCount = 0, rimVertexCount = 0;

 private:
  PolygonBatchDrawer() = default;
  void buildStaticGeometry();
  void drawPasses();

  // In registration order, so that the border pieces' random draws repeat in seeded runs.
  std::vector<TexturedPolygon*> polygons;
};
