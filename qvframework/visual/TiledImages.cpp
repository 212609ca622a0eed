/*
 * Draws images of a chosen size from small atlas quads: one quad repeated over a box, or two end
 * caps with a repeated or stretched middle. For the three-piece kinds the constructor fixes the
 * direction and the kind of middle, init then takes the texture, and setQuads last picks and
 * measures the pieces. That order matters, because init unsets the quads and reads the kind.
 * Drawing works out the positions afresh from the current width and height, so the length along
 * the pieces can change between frames.
 */
#include "qvframework/visual/TiledImages.h"

#include <algorithm>

#include "qvframework/gfx/GLPrimitives.h"
#include "qvframework/gfx/Texture2D.h"

namespace {

// The quad's rectangle, or an empty one for a texture without it.
QuadRect quadRect(const Texture2D* texture, int32_t quad) {
  // An unset quad is -1 and ends up here, so a missing piece measures as empty instead of indexing
  // outside quadRects.
  if (!texture || quad < 0 || quad >= texture->quadsCount) return QuadRect();
  return texture->quadRects[static_cast<std::size_t>(quad)];
}

}  // namespace

// ---- TiledImage ----

TiledImage* TiledImage::createWithTexture(Texture2D* texture, bool batched) {
  auto* image = new TiledImage();
  image->initWithTextureAndMode(texture, batched);
  return qvAutorelease(image);
}

TiledImage* TiledImage::createWithResIDQuad(int32_t imageId, bool batched) {
  TiledImage* image = createWithTexture(textureOfResource(imageResourceId(imageId)), batched);
  image->setDrawQuad(imageQuadIndex(imageId));
  return image;
}

TiledImage* TiledImage::initWithTextureAndMode(Texture2D* newTexture, bool batchedDraw) {
  // The qualified call matters: this class overrides initWithTexture to call this method, so a
  // virtual call would recurse without end.
  Image::initWithTexture(newTexture);
  batched = batchedDraw;
  return this;
}

void TiledImage::draw() {
  // The batch encloses preDraw and postDraw as well. A return between begin and end would leave it
  // open, which is why a missing texture skips just the tiles.
  if (batched) beginQuadBatch();
  preDraw();
  if (texture) drawTiledQuad(texture, quad, drawX, drawY, width, height, offsetX, offsetY);
  postDraw();
  if (batched) endQuadBatch();
}

// ---- ThreePieceImage ----

ThreePieceImage* ThreePieceImage::initWithTextureAndMode(Texture2D* newTexture, bool batchedDraw) {
  Image::initWithTexture(newTexture);
  firstQuad = middleQuad = lastQuad = -1;
  // A stretchable kind ignores the request, as its three pieces can come from three textures. The
  // flag it tests must be set before init runs.
  batched = batchedDraw && !stretchMiddle_;
  return this;
}

void ThreePieceImage::dealloc() {
  // Taken by reference so that qvClear works on the member itself, not on a copy of the pointer.
  for (Texture2D*& piece : pieceTextures) qvClear(piece);
  Image::dealloc();
}

// The index is not checked and must be 0 to 2. Tiled kinds ignore it: their pieces share one
// texture, so from the ids given to setQuads they use just the quad index.
Texture2D* ThreePieceImage::pieceTexture(int32_t piece) const {
  // A stretchable image whose pieces were never set draws them from its own texture.
  if (stretchMiddle_ && pieceTextures[piece]) return pieceTextures[piece];
  return texture;
}

void ThreePieceImage::setQuads(int32_t firstId, int32_t middleId, int32_t lastId) {
  const int32_t ids[3] = {firstId, middleId, lastId};
  if (stretchMiddle_) {
    // Has to come before the measuring below, which looks up each piece's rectangle in the texture
    // assigned here.
    for (int32_t i = 0; i < 3; ++i) qvAssign(pieceTextures[i], textureOfResource(imageResourceId(ids[i])));
  }
  firstQuad = imageQuadIndex(firstId);
  middleQuad = imageQuadIndex(middleId);
  lastQuad = imageQuadIndex(lastId);
  const int32_t quads[3] = {firstQuad, middleQuad, lastQuad};
  float across[3];
  for (int32_t i = 0; i < 3; ++i) {
    const QuadRect rect = quadRect(pieceTexture(i), quads[i]);
    across[i] = horizontal_ ? rect.height : rect.width;
  }
  const float largest = std::max({across[0], across[1], across[2]});
  // Replaces whatever size the caller gave across the pieces; the size along them is left alone.
  if (horizontal_) height = largest;
  else width = largest;
  // Half the spare room goes before each piece: sizes across of 20, 30 and 24 give a largest of 30
  // and offsets of 5, 0 and 3.
  firstOffset = (largest - across[0]) / 2;
  middleOffset = (largest - across[1]) / 2;
  lastOffset = (largest - across[2]) / 2;
}

void ThreePieceImage::draw() {
  if (batched) beginQuadBatch();
  preDraw();
  Texture2D* first = pieceTexture(0);
  Texture2D* middle = pieceTexture(1);
  Texture2D* last = pieceTexture(2);
  if (first && middle && last) {
    // Lengths run along the pieces, positions across them; at() turns (along, across) into
    // the element's x and y.
    const auto at = [this](float along, float acrossPos) {
      // With drawX 100 and drawY 200, at(40, 5) is (140, 205) for a horizontal image and (105,
      // 240) for a vertical one.
      return horizontal_ ? Vector{drawX + along, drawY + acrossPos} : Vector{drawX + acrossPos, drawY + along};
    };
    const auto lengthOf = [this](const QuadRect& r) { return horizontal_ ? r.width : r.height; };
    const QuadRect firstRect = quadRect(first, firstQuad);
    const QuadRect lastRect = quadRect(last, lastQuad);
    const float total = horizontal_ ? width : height;
    const float firstLength = lengthOf(firstRect);
    const float lastLength = lengthOf(lastRect);
    // A total of 100 with caps of 20 and 30 leaves 50 for the middle. At exactly 0 the caps touch
    // and still draw whole; below 0 they have to be cut.
    const float rest = total - (firstLength + lastLength);
    if (rest >= 0) {
      const Vector p1 = at(0, firstOffset);
      drawImageQuad(first, firstQuad, p1.x, p1.y);
      const Vector pm = at(firstLength, middleOffset);
      if (stretchMiddle_) {
        // The middle is stretched over the rest and over the element's size across.
        const Vector end = at(firstLength + rest, middleOffset + (horizontal_ ? height : width));
        // quadTexCoords is indexed directly here, without quadRect's check, so the range is tested
        // first. An unset middle leaves the gap between the caps empty.
        if (middleQuad >= 0 && middleQuad < middle->quadsCount) {
          middle->drawTexturedQuadWithVertices(middle->quadTexCoords[static_cast<std::size_t>(middleQuad)].spannedRect(),
                                               Rect{pm.x, pm.y, end.x, end.y}, false);
        }
      } else if (horizontal_) {
        // The area is exactly one quad high, so the tiles repeat along the width alone.
        drawTiledQuad(middle, middleQuad, pm.x, pm.y, rest, quadRect(middle, middleQuad).height, 0, 0);
      } else {
        drawTiledQuad(middle, middleQuad, pm.x, pm.y, width, rest, 0, 0);
      }
      // firstLength + rest equals total - lastLength, so the last cap ends flush with the far
      // edge: at 70 for a total of 100 and a cap of 30.
      const Vector p3 = at(firstLength + rest, lastOffset);
      drawImageQuad(last, lastQuad, p3.x, p3.y);
    } else {
      // No room for a middle: the first cap keeps its leading part, the last its trailing part.
      const float d1 = std::min(total / 2, firstLength);
      // The last cap gets what the first leaves. A total of 30 with caps of 10 and 40 gives d1 =
      // 10 and d2 = 20; with caps of 20 and 30 both get 15.
      const float d2 = std::min(total - d1, lastLength);
      QuadRect lead = firstRect;
      QuadRect trail = lastRect;
      if (horizontal_) {
        lead.width = d1;
        // Moving the start by the part cut off keeps the cap's outer end: 20 left of a cap of 40
        // starts 20 further into the quad. The rectangles are copies, so the texture's own stay
        // intact.
        trail.x += lastLength - d2;
        trail.width = d2;
      } else {
        lead.height = d1;
        trail.y += lastLength - d2;
        trail.height = d2;
      }
      const Vector p1 = at(0, firstOffset);
      const Vector p3 = at(d1, lastOffset);
      // A total of 0 or less makes both lengths 0 or negative, and neither cap is drawn.
      if (d1 > 0) first->drawRegionAt(lead, p1.x, p1.y, false);
      if (d2 > 0) last->drawRegionAt(trail, p3.x, p3.y, false);
    }
  }
  postDraw();
  if (batched) endQuadBatch();
}

// ---- The four kinds ----

HorizontallyTiledImage* HorizontallyTiledImage::createWithTexture(Texture2D* texture, bool batched) {
  return createThreePiece<HorizontallyTiledImage>(texture, batched);
}

HorizontallyTiledImage* HorizontallyTiledImage::createWithQuads(int32_t firstId, int32_t middleId, int32_t lastId,
                                                                bool batched) {
  return createThreePieceWithQuads<HorizontallyTiledImage>(firstId, middleId, lastId, batched);
}

VerticallyTiledImage* VerticallyTiledImage::createWithTexture(Texture2D* texture, bool batched) {
  return createThreePiece<VerticallyTiledImage>(texture, batched);
}

VerticallyTiledImage* VerticallyTiledImage::createWithResID(int32_t resourceId, bool batched) {
  // The whole id names the resource here and no quad index is taken from it, so setQuads is still
  // to be called.
  return createWithTexture(textureOfResource(resourceId), batched);
}

VerticallyTiledImage* VerticallyTiledImage::createWithQuads(int32_t firstId, int32_t middleId, int32_t lastId,
                                                            bool batched) {
  return createThreePieceWithQuads<VerticallyTiledImage>(firstId, middleId, lastId, batched);
}

HorizontallyStretchableImage* HorizontallyStretchableImage::createWithTexture(Texture2D* texture) {
  return createThreePiece<HorizontallyStretchableImage>(texture, false);
}

HorizontallyStretchableImage* HorizontallyStretchableImage::createWithQuads(int32_t firstId, int32_t middleId,
                                                                            int32_t lastId) {
  // The first id's texture also becomes the image's own, which pieceTexture falls back on for a
  // piece without one.
  return createThreePieceWithQuads<HorizontallyStretchableImage>(firstId, middleId, lastId, false);
}

VerticallyStretchableImage* VerticallyStretchableImage::createWithTexture(Texture2D* texture) {
  return createThreePiece<VerticallyStretchableImage>(texture, false);
}

VerticallyStretchableImage* VerticallyStretchableImage::createWithQuads(int32_t firstId, int32_t middleId,
                                                                        int32_t lastId) {
  return createThreePieceWithQuads<VerticallyStretchableImage>(firstId, middleId, lastId, false);
}
