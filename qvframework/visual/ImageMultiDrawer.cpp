/*
 * Gathers many quads of one texture and sends them to the GPU as one list of triangles. Callers
 * fill numbered entries with setQuad or setQuadRaw; draw then goes through drawAll or drawCount to
 * drawRange, which clamps the range, expands each entry to six vertices and makes the draw call.
 * The two quad arrays have capacity entries each and are indexed alike. The coloured variant keeps
 * a third array in step with them and overrides drawRange to use it.
 */
#include "qvframework/visual/ImageMultiDrawer.h"

#include <algorithm>

#include "qvframework/gfx/GLPrimitives.h"
#include "qvframework/gfx/Shader.h"
#include "qvframework/gfx/Texture2D.h"

// ---- ImageMultiDrawer ----

ImageMultiDrawer* ImageMultiDrawer::createWithTexture(Texture2D* texture, int32_t n) {
  auto* drawer = new ImageMultiDrawer();
  drawer->initWithTexture(texture, n);
  return qvAutorelease(drawer);
}

ImageMultiDrawer* ImageMultiDrawer::initWithTexture(Texture2D* newTexture, int32_t n) {
  BaseElement::init();
  qvAssign(texture, newTexture);
  entriesToDraw = -1;
  // Fills the arrays directly, not through setCapacity, which would return early and keep old
  // entries when the capacity is unchanged.
  capacity = std::max(n, 0);
  texCoordQuads.assign(static_cast<std::size_t>(capacity), Quad());
  vertexQuads.assign(static_cast<std::size_t>(capacity), Quad());
  return this;
}

void ImageMultiDrawer::dealloc() {
  texCoordQuads.clear();
  vertexQuads.clear();
  qvClear(texture);
  BaseElement::dealloc();
}

void ImageMultiDrawer::setCapacity(int32_t n) {
  n = std::max(n, 0);
  if (n == capacity) return;
  capacity = n;
  // assign overwrites old entries as well as adding new ones. Set the final capacity before
  // filling: with 4 entries, setQuad on entry 6 leaves 7 entries of which only entry 6 is filled.
  texCoordQuads.assign(static_cast<std::size_t>(n), Quad());
  vertexQuads.assign(static_cast<std::size_t>(n), Quad());
}

void ImageMultiDrawer::setQuad(int32_t q, float x, float y, int32_t i) {
  if (i < 0) return;
  if (i >= capacity) setCapacity(i + 1);
  // An unknown quad leaves the entry as it is, but the growth above has already happened.
  if (!texture || q < 0 || q >= texture->quadsCount) return;
  const auto quad = static_cast<std::size_t>(q);
  const QuadRect& rect = texture->quadRects[quad];
  const Vector& offset = texture->quadOffsets[quad];
  // The offset puts the quad where it sat in the uncut frame: x 10 with offset 3 and width 20
  // spans 13 to 33.
  const float left = x + offset.x;
  const float top = y + offset.y;
  texCoordQuads[static_cast<std::size_t>(i)] = texture->quadTexCoords[quad];
  vertexQuads[static_cast<std::size_t>(i)] = Quad::fromRect(Rect{left, top, left + rect.width, top + rect.height});
}

// Both corner sets are stored as given: no quad offset is added and the texture is not consulted.
void ImageMultiDrawer::setQuadRaw(const Quad& texQuad, const Quad& vertexQuad, int32_t i) {
  if (i < 0) return;
  if (i >= capacity) setCapacity(i + 1);
  texCoordQuads[static_cast<std::size_t>(i)] = texQuad;
  vertexQuads[static_cast<std::size_t>(i)] = vertexQuad;
}

// Passes mode 0 to the virtual drawRange, so the coloured variant draws with its entry colours
// from here.
void ImageMultiDrawer::drawCount(int32_t n, int32_t) { drawRange(n, 0, 0); }

void ImageMultiDrawer::drawAll() { drawCount(capacity, 0); }

// Changes both arguments in place: with capacity 10, a range of -2 to 15 becomes 0 to 10. A true
// result also means that texture is not null, which the callers rely on.
bool ImageMultiDrawer::clampRange(int32_t& end, int32_t& start) const {
  start = std::max(start, 0);
  end = std::min(end, capacity);
  return texture && end > start;
}

void ImageMultiDrawer::expandEntries(int32_t end, int32_t start, std::vector<Vector>& positions,
                                     std::vector<Vector>& texCoords) const {
  positions.clear();
  texCoords.clear();
  for (int32_t i = start; i < end; ++i) {
    const Quad& v = vertexQuads[static_cast<std::size_t>(i)];
    const Quad& t = texCoordQuads[static_cast<std::size_t>(i)];
    // Both lists must use the same corner order, since vertex k takes its position and its texture
    // coordinate from the same index. Three entries give 18 vertices. An entry not yet filled has
    // all corners at zero, so its triangles have no area and show nothing.
    positions.insert(positions.end(), {v.topLeft, v.topRight, v.bottomRight, v.bottomRight, v.bottomLeft, v.topLeft});
    texCoords.insert(texCoords.end(), {t.topLeft, t.topRight, t.bottomRight, t.bottomRight, t.bottomLeft, t.topLeft});
  }
}

void ImageMultiDrawer::drawRange(int32_t end, int32_t start, int32_t) {
  if (!clampRange(end, start)) return;
  std::vector<Vector> positions, texCoords;
  expandEntries(end, start, positions, texCoords);
  // Must come before the draw calls, which are handed texture->name.
  if (texture->name == kNoTexture || texture->needsUpload) texture->upload(false);
  const auto count = static_cast<int32_t>(positions.size());
  if (shader) drawTexturedArrays(positions.data(), texCoords.data(), count, GL_TRIANGLES, texture->name, shader);
  else drawTexturedArraysMasked(positions.data(), texCoords.data(), count, GL_TRIANGLES, texture->name, false);
}

void ImageMultiDrawer::draw() {
  preDraw();
  if (entriesToDraw == -1) drawAll();
  else if (entriesToDraw > 0) drawCount(entriesToDraw, 0);
  postDraw();
}

// ---- ImageMultiDrawerWithColors ----

ImageMultiDrawerWithColors* ImageMultiDrawerWithColors::createWithTexture(Texture2D* texture, int32_t n) {
  auto* drawer = new ImageMultiDrawerWithColors();
  drawer->initWithTexture(texture, n);
  return qvAutorelease(drawer);
}

ImageMultiDrawerWithColors* ImageMultiDrawerWithColors::initWithTexture(Texture2D* newTexture, int32_t n) {
  ImageMultiDrawer::initWithTexture(newTexture, n);
  // The base init sets capacity without calling setCapacity, so the colours are sized here, after
  // it has clamped n.
  colors.assign(static_cast<std::size_t>(capacity), RGBAColor());
  return this;
}

void ImageMultiDrawerWithColors::setCapacity(int32_t n) {
  n = std::max(n, 0);
  if (n == capacity) return;
  ImageMultiDrawer::setCapacity(n);
  // resize keeps the existing colours although the base call has just cleared the quads, so
  // colours may be set before the entries are refilled.
  colors.resize(static_cast<std::size_t>(n), RGBAColor());
}

void ImageMultiDrawerWithColors::drawRange(int32_t end, int32_t start, int32_t mode) {
  if (mode == 1) {
    // One quad at a time in the current colour (the entry colours are not used).
    int32_t first = 0;
    if (!clampRange(end, first)) return;
    for (int32_t i = 0; i < end; ++i) {
      texture->drawTexturedQuad(texCoordQuads[static_cast<std::size_t>(i)], vertexQuads[static_cast<std::size_t>(i)], false);
    }
    return;
  }
  if (!clampRange(end, start)) return;
  std::vector<Vector> positions, texCoords;
  expandEntries(end, start, positions, texCoords);
  std::vector<RGBAColor> vertexColors;
  // One colour per vertex: each entry's colour is repeated six times to match the six corners from
  // expandEntries.
  for (int32_t i = start; i < end; ++i) vertexColors.insert(vertexColors.end(), 6, colors[static_cast<std::size_t>(i)]);
  if (texture->name == kNoTexture || texture->needsUpload) texture->upload(false);
  // The cast gives null when shader is null or of another class.
  drawColoredTexturedArrays(positions.data(), vertexColors.data(), texCoords.data(), static_cast<int32_t>(positions.size()),
                            texture->name, GL_TRIANGLES, dynamic_cast<ColoredTexturedShader*>(shader));
}
