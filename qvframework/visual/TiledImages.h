#pragma once

#include <cstdint>

#include "qvframework/visual/Image.h"

// Backgrounds, bars, panels and buttons of any size made from small atlas quads. The caller sets
// the element's size (or the length along the pieces) and the image fills it.

// One quad repeated over the whole box.
class TiledImage : public Image {
 public:
  static TiledImage* createWithTexture(Texture2D* texture, bool batched);
  static TiledImage* createWithResIDQuad(int32_t imageId, bool batched);

  void draw() override;
  TiledImage* initWithTexture(Texture2D* newTexture) override { return initWithTextureAndMode(newTexture, false); }
  virtual TiledImage* initWithTextureAndMode(Texture2D* newTexture, bool batchedDraw);

  // Where the tiling starts inside the first tile.
  float offsetX = 0, offsetY = 0;
  // All tiles go to GL in one call.
  bool batched = false;
};

// A cap quad at each end and a middle between them, along the width (horizontal kinds) or the
// height (vertical kinds): the tiled kinds repeat the middle, the stretchable kinds stretch it
// and may take each piece from a different texture. Across, the element is as large as the
// largest piece and each piece is centred. A box too short for both caps shows the first cap's
// leading part and the last cap's trailing part, meeting in the middle.
class ThreePieceImage : public Image {
 public:
  void dealloc() override;
  void draw() override;
  ThreePieceImage* initWithTexture(Texture2D* newTexture) override { return initWithTextureAndMode(newTexture, false); }
  // Image init, the three quads unset, the batch mode (tiled kinds only).
  virtual ThreePieceImage* initWithTextureAndMode(Texture2D* newTexture, bool batchedDraw);
  // The quads of the three image ids (low 16 bits); the stretchable kinds also take each piece's
  // texture from its id's resource. Sets the size across the pieces and the centring offsets.
  virtual void setQuads(int32_t firstId, int32_t middleId, int32_t lastId);

  // The texture a piece (0 first, 1 middle, 2 last) is drawn from.
  Texture2D* pieceTexture(int32_t piece) const;

  int32_t firstQuad = -1, middleQuad = -1, lastQuad = -1;
  float firstOffset = 0, middleOffset = 0, lastOffset = 0;
  bool batched = false;
  // Stretchable kinds: the first, middle and last piece's textures (retained).
  Texture2D* pieceTextures[3] = {nullptr, nullptr, nullptr};

 protected:
  template <class T>
  static T* createThreePiece(Texture2D* texture, bool batchedDraw) {
    auto* image = new T();
    image->initWithTextureAndMode(texture, batchedDraw);
    return qvAutorelease(image);
  }
  template <class T>
  static T* createThreePieceWithQuads(int32_t firstId, int32_t middleId, int32_t lastId, bool batchedDraw) {
    T* image = createThreePiece<T>(textureOfResource(imageResourceId(firstId)), batchedDraw);
    image->setQuads(firstId, middleId, lastId);
    return image;
  }

  // Set by each kind's constructor.
  bool horizontal_ = true;
  bool stretchMiddle_ = false;
};

class HorizontallyTiledImage : public ThreePieceImage {
 public:
  HorizontallyTiledImage() { horizontal_ = true; }
  static HorizontallyTiledImage* createWithTexture(Texture2D* texture, bool batched);
  static HorizontallyTiledImage* createWithQuads(int32_t firstId, int32_t middleId, int32_t lastId, bool batched);
};

class VerticallyTiledImage : public ThreePieceImage {
 public:
  VerticallyTiledImage() { horizontal_ = false; }
  static VerticallyTiledImage* createWithTexture(Texture2D* texture, bool batched);
  static VerticallyTiledImage* createWithResID(int32_t resourceId, bool batched);
  static VerticallyTiledImage* createWithQuads(int32_t firstId, int32_t middleId, int32_t lastId, bool batched);
};

// Never batched.
class HorizontallyStretchableImage : public ThreePieceImage {
 public:
  HorizontallyStretchableImage() { horizontal_ = true, stretchMiddle_ = true; }
  static HorizontallyStretchableImage* createWithTexture(Texture2D* texture);
  static HorizontallyStretchableImage* createWithQuads(int32_t firstId, int32_t middleId, int32_t lastId);
};

class VerticallyStretchableImage : public ThreePieceImage {
 public:
  VerticallyStretchableImage() { horizontal_ = false, stretchMiddle_ = true; }
  static VerticallyStretchableImage* createWithTexture(Texture2D* texture);
  static VerticallyStretchableImage* createWithQuads(int32_t firstId, int32_t middleId, int32_t lastId);
};
