#pragma once

#include <cstdint>

#include "qvframework/visual/ParticlesSystem.h"

class ImageMultiDrawerWithColors;
class Texture2D;

// Particles that are textured quads of one atlas (a random quad of a range each), all drawn in
// one call with their own colours.
class Particles : public ParticlesSystem {
 public:
  // One quad: the image id's.
  virtual Particles* initWithImageId(int32_t imageId, int32_t capacity);
  // The quads firstImageId .. lastImageId of the first id's texture.
  virtual Particles* initWithImageQuadRange(int32_t firstImageId, int32_t lastImageId, int32_t capacity);
  // Every quad of the texture.
  virtual Particles* initWithTexture(Texture2D* newTexture, int32_t capacity);
  virtual Particles* initWithTextureFirstLastQuad(Texture2D* newTexture, int32_t first, int32_t last, int32_t capacity);

  void dealloc() override;
  void draw() override;
  void initParticle(Particle& particle) override;
  void updateQuadWithParticle(const Particle& particle, int32_t index) override;
  void removeQuadAt(const Particle& particle, int32_t index) override;

  ImageMultiDrawerWithColors* drawer = nullptr;
  Texture2D* texture = nullptr;
  int32_t firstQuad = 0;
  int32_t lastQuad = 0;
  // Quads one by one into a quad batch (in the current colour) instead of one coloured call.
  bool batched = false;
  // The caller holds a quad batch open around the draw.
  bool batchOpenedOutside = false;
};
