#pragma once

#include <cstdint>
#include <vector>

#include "qvframework/gfx/Quad.h"
#include "qvframework/gfx/RenderStateStack.h"
#include "qvframework/visual/BaseElement.h"

class Texture2D;
class TexturedShader;

// One element drawing many quads of one texture in a single call: each entry is a pair of
// corner sets, texture coordinates and positions in the element's coordinates.
class ImageMultiDrawer : public BaseElement {
 public:
  // Autoreleased; capacity n entries, all zero.
  static ImageMultiDrawer* createWithTexture(Texture2D* texture, int32_t capacity);

  void dealloc() override;
  void draw() override;

  virtual ImageMultiDrawer* initWithTexture(Texture2D* newTexture, int32_t n);
  // Entry i shows quad q of the texture at (x, y) plus the quad's offset; grows to i + 1
  // entries when needed (growing clears every entry).
  virtual void setQuad(int32_t q, float x, float y, int32_t i);
  virtual void setQuadRaw(const Quad& texQuad, const Quad& vertexQuad, int32_t i);
  virtual void drawCount(int32_t n, int32_t unused);
  // Draws entries start .. end - 1.
  virtual void drawRange(int32_t end, int32_t start, int32_t mode);
  virtual void drawAll();
  // Resizes to n entries and clears them all; nothing when n is the capacity already.
  virtual void setCapacity(int32_t n);

  Texture2D* texture = nullptr;
  // Null: the unmasked textured shader.
  TexturedShader* shader = nullptr;
  int32_t capacity = 0;
  std::vector<Quad> texCoordQuads;
  std::vector<Quad> vertexQuads;
  // Entries draw() draws: -1 all of them, 0 none.
  int32_t entriesToDraw = -1;

 protected:
  // The six corners of each entry of start .. end - 1 (two triangles): top-left, top-right,
  // bottom-right, bottom-right, bottom-left, top-left.
  void expandEntries(int32_t end, int32_t start, std::vector<Vector>& positions, std::vector<Vector>& texCoords) const;
  // The entry range clamped to the entries there are; false when it is empty.
  bool clampRange(int32_t& end, int32_t& start) const;
};

// A multi-drawer with a colour per entry (white at first).
class ImageMultiDrawerWithColors : public ImageMultiDrawer {
 public:
  static ImageMultiDrawerWithColors* createWithTexture(Texture2D* texture, int32_t capacity);

  ImageMultiDrawerWithColors* initWithTexture(Texture2D* newTexture, int32_t n) override;
  // Mode 1 draws each entry of 0 .. end - 1 on its own in the current colour; any other mode
  // draws the range in one call with the entry colours.
  void drawRange(int32_t end, int32_t start, int32_t mode) override;
  // Keeps the colours of the entries that stay; new ones are white.
  void setCapacity(int32_t n) override;

  std::vector<RGBAColor> colors;
};
