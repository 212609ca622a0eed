#pragma once

#include <cstdint>
#include <vector>

#include "qvframework/core/Vector.h"
#include "qvframework/gfx/RenderStateStack.h"
#include "qvframework/visual/BaseElement.h"

class SmoothPath;
class Texture2D;

// A fading glow along an open polyline, for instance where something slid along a polygon.
struct PolygonContour {
  std::vector<Vector> points;
  float time = 0;  // seconds left
};

// The triangle arrays of textured polygons: a polygon's own and the batch's merged ones.
struct PolygonGeometry {
  std::vector<Vector> fillVertices, fillTexCoords;
  std::vector<Vector> borderVertices, borderTexCoords;
  std::vector<Vector> rimVertices, rimTexCoords;
  std::vector<RGBAColor> rimColors;
  std::vector<Vector> contourVertices;
  std::vector<RGBAColor> contourColors;

  // Empties fill, border and rim.
  void clearStaticGeometry();
};

// A solid level shape: a closed outline filled with a repeating texture, decorated with border
// pieces cut from an atlas, surrounded by a soft rim band, and showing fading glow contours.
// It never draws itself: it registers with the PolygonBatchDrawer, which asks it for its
// geometry and draws every polygon's geometry together.
//
// Fill, border and rim are built once, in the frame of the parent as it is then, and kept:
// later moves of the parent do not move them. Only the contour strips are rebuilt every frame.
class TexturedPolygon : public BaseElement, public PolygonGeometry {
 public:
  static TexturedPolygon* create();
  // Registers with the batch drawer.
  TexturedPolygon* init() override;
  void dealloc() override;

  // Retains the texture, uploads it if needed, binds it and makes it repeat.
  void setTexture(Texture2D* texture);
  // The same for the current fill texture, after a graphics reset.
  void bindTexture();
  // Quad indices are cut to 16 bits. Range A serves edges within 90° of horizontal, range B
  // steeper or overhanging ones; pieces sit at their quad's atlas offset relative to the
  // reference quad's.
  void setBorder(Texture2D* texture, int32_t referenceQuad, int32_t rangeAFirst, int32_t rangeALast, int32_t rangeBFirst,
                 int32_t rangeBLast);
  // Not retained: the owner keeps the path alive as long as the polygon.
  void setOutline(const SmoothPath* path) { outline = path; }
  void setColors(float ar, float ag, float ab, float aa, float br, float bg, float bb, float ba);
  void addContour(const PolygonContour& contour) { contours.push_back(contour); }

  // Runs the contours' clocks down and drops the dead ones; children and timelines are not
  // updated.
  void update(float dt) override;
  void draw() override {}

  // Called by the batch drawer only. The first three build once (when their arrays are
  // empty); the contours every call.
  void buildFill();
  void buildBorder();
  void buildRim();
  void buildContours();

  // Fill texture coordinates are multiplied by this; the game sets it from the art's
  // resolution class.
  static void setTextureScale(float scale);
  static float textureScale();

  const SmoothPath* outline = nullptr;
  Texture2D* fillTexture = nullptr;
  Texture2D* borderTexture = nullptr;
  int32_t referenceQuad = 0;
  int32_t rangeAFirst = 0, rangeALast = 0;
  int32_t rangeBFirst = 0, rangeBLast = 0;
  float boundsMinX = 0, boundsMinY = 0, boundsMaxX = 0, boundsMaxY = 0;
  std::vector<PolygonContour> contours;  // oldest first
  RGBAColor colorA, colorB;

 private:
  // A point of the outline in the parent's frame.
  Vector toParent(Vector p) const;
  Vector fillTexCoord(Vector p) const;
  // Places one border piece of quad q at the point, turned by the angle (radians).
  void appendBorderPiece(int32_t quad, Vector point, float angle);
  // The sample points of the rim, in winding order.
  std::vector<Vector> rimSamples() const;
  int32_t drawBorderQuad(float angle, int32_t previousQuad) const;
};
