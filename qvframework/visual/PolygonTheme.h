#pragma once

#include <cstdint>

#include "qvframework/gfx/RenderStateStack.h"

class Texture2D;

// The look of a level's solid polygons, filled in by the level theme: the repeating fill
// texture, the atlas of border pieces with the quads to use, the shadow colour and the two
// colours of the glow contours. A record of no theme has every id and colour component -1 and
// no texture.
struct PolygonTheme {
  static constexpr int32_t kBorderQuadCount = 5;
  // Indices into borderQuads.
  enum BorderQuad { kReferenceQuad = 0, kRangeAFirst, kRangeALast, kRangeBFirst, kRangeBLast };

  Texture2D* fillTexture = nullptr;  // not retained: the resource manager keeps it
  int32_t secondId = -1;
  int32_t borderResource = -1;
  int32_t borderQuads[kBorderQuadCount] = {-1, -1, -1, -1, -1};
  RGBAColor shadowColor{-1, -1, -1, -1};
  RGBAColor contourColorA{-1, -1, -1, -1};
  RGBAColor contourColorB{-1, -1, -1, -1};
};
