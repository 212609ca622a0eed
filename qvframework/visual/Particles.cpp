/*
 * Gives every particle of the base system a textured quad in a multi drawer, at the same index as
 * its record. The init methods all end in initWithTextureFirstLastQuad, which must run before a
 * particle is added because initParticle writes to the drawer. Birth picks texture coordinates and
 * size once, each update rewrites only the corners and colour, and removal copies the last quad
 * over the gap, so the first particleCount quads are the live ones.
 */
#include "qvframework/visual/Particles.h"

#include <algorithm>
#include <cmath>

#include "qvframework/core/QvRandom.h"
#include "qvframework/gfx/GLPrimitives.h"
#include "qvframework/gfx/Texture2D.h"
#include "qvframework/visual/Image.h"
#include "qvframework/visual/ImageMultiDrawer.h"
#include "qvframework/visual/ScreenSizeMgr.h"

Particles* Particles::initWithImageId(int32_t imageId, int32_t n) { return initWithImageQuadRange(imageId, imageId, n); }

Particles* Particles::initWithImageQuadRange(int32_t firstImageId, int32_t lastImageId, int32_t n) {
  return initWithTextureFirstLastQuad(textureOfResource(imageResourceId(firstImageId)), imageQuadIndex(firstImageId),
                                      imageQuadIndex(lastImageId), n);
}

Particles* Particles::initWithTexture(Texture2D* newTexture, int32_t n) {
  const int32_t quads = newTexture ? newTexture->quadsCount : 0;
  return initWithTextureFirstLastQuad(newTexture, 0, quads - 1, n);
}

Particles* Particles::initWithTextureFirstLastQuad(Texture2D* newTexture, int32_t first, int32_t last, int32_t n) {
  // Goes first because it sets capacity, clamped to zero or more, which then sizes the drawer.
  initWithTotalParticles(n);
  qvClear(drawer);
  drawer = ImageMultiDrawerWithColors::createWithTexture(newTexture, capacity);
  drawer->retain();
  const Vector& screen = ScreenSizeMgr::instance().screenSize;
  setSize(screen.x, screen.y);
  qvAssign(texture, newTexture);
  firstQuad = static_cast<uint16_t>(first);
  lastQuad = static_cast<uint16_t>(last);
  return this;
}

void Particles::dealloc() {
  qvClear(texture);
  qvClear(drawer);
  particles.clear();
  ParticlesSystem::dealloc();
}

void Particles::initParticle(Particle& particle) {
  ParticlesSystem::initParticle(particle);
  // A range the atlas does not have (no texture, reversed, past its quads) shows nothing.
  const int32_t quads = texture ? texture->quadsCount : 0;
  // A null texture passed to initWithTexture gives last = -1, stored through the uint16_t cast as
  // 65535. The min with quads - 1 = -1 still makes the range empty.
  const int32_t last = std::min(lastQuad, quads - 1);
  Quad texCoords;
  particle.width = particle.height = 0;
  if (firstQuad <= last) {
    // With quads 3 to 5 the span is 3, and a draw of 0, 1 or 2 picks quad 3, 4 or 5.
    const auto span = static_cast<uint32_t>(last - firstQuad + 1);
    const auto q = static_cast<std::size_t>(firstQuad + static_cast<int32_t>(QvF::Random::uniform(span)));
    texCoords = texture->quadTexCoords[q];
    particle.width = texture->quadRects[q].width;
    particle.height = texture->quadRects[q].height;
  }
  // particleCount is still the new particle's own index, as addParticle raises it last. The empty
  // position quad is filled by the updateQuadWithParticle call that follows.
  drawer->setQuadRaw(texCoords, Quad(), particleCount);
}

void Particles::updateQuadWithParticle(const Particle& p, int32_t index) {
  const float hw = p.width * p.scale.x * 0.5f;
  const float hh = p.height * p.scale.y * 0.5f;
  const float c = std::cos(p.rotation);
  const float s = std::sin(p.rotation);
  const auto corner = [&](float cx, float cy) {
    return Vector{p.position.x + cx * c - cy * s, p.position.y + cx * s + cy * c};
  };
  const auto slot = static_cast<std::size_t>(index);
  drawer->vertexQuads[slot] = Quad{corner(-hw, -hh), corner(hw, -hh), corner(-hw, hh), corner(hw, hh)};
  drawer->colors[slot] = p.color;
}

void Particles::removeQuadAt(const Particle&, int32_t index) {
  // The base system calls this before lowering particleCount, so the dead particle is still
  // counted and last is a valid index.
  const int32_t last = particleCount - 1;
  if (index == last) return;
  const auto to = static_cast<std::size_t>(index);
  const auto from = static_cast<std::size_t>(last);
  drawer->vertexQuads[to] = drawer->vertexQuads[from];
  drawer->texCoordQuads[to] = drawer->texCoordQuads[from];
  drawer->colors[to] = drawer->colors[from];
}

void Particles::draw() {
  preDraw();
  if (batched && !batchOpenedOutside) {
    beginQuadBatch();
    drawer->drawRange(particleCount, 0, 1);
    endQuadBatch();
  } else {
    drawer->drawRange(particleCount, 0, batched ? 1 : 0);
  }
  postDraw();
}
