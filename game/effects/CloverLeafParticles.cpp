/*
 * Animates four leaf images along computed arcs without any particle system. initWithDelegate
 * builds the leaves fully transparent, start draws new random values for each and shows it, and
 * update moves each by its own progress from 0 to 1. leavesFlying counts the leaves still in the
 * air, and the delegate is called when it reaches 0.
 */
#include "game/effects/CloverLeafParticles.h"

#include <algorithm>

#include "qvframework/core/QvRandom.h"
#include "qvframework/visual/Image.h"
#include "qvframework/visual/ParticleSystemDelegate.h"

namespace {
// Maps the random -1 to 1 onto low to high; a 0 gives the middle, such as 0.65 for 0.5 and 0.8.
float between(float low, float high) { return low + (high - low) * (QvF::Random::signedUnit() + 1.0f) / 2.0f; }
}  // namespace

// A static factory: it makes a new clover and returns it autoreleased.
CloverLeafParticles* CloverLeafParticles::initWithDelegate(ParticleSystemDelegate* listener) {
  auto* clover = new CloverLeafParticles();
  clover->init();
  clover->delegate = listener;
  for (Leaf& leaf : clover->leaves) {
    Image* image = Image::createWithResIDQuad(makeImageId(kLeafImage, kLeafQuad));
    image->setAnchors(CENTER, CENTER);
    image->color = {1, 1, 1, 0};
    // Turning about the stalk: the pivot is the bottom edge, lifted so the stalk sits on the clover.
    image->setRotationCenter(0, image->height / 2);
    image->y = -image->height / 2;
    clover->addChild(image);
    // A reference of its own besides the child list's, released in dealloc.
    leaf.image = qvRetain(image);
  }
  return qvAutorelease(clover);
}

void CloverLeafParticles::start() {
  leavesFlying = 0;
  for (std::size_t i = 0; i < leaves.size(); ++i) {
    Leaf& leaf = leaves[i];
    leaf.flightTime = between(0.5f, 0.8f);
    leaf.d = between(3.0f, 4.5f);
    leaf.e = between(100.0f, 130.0f);
    leaf.elapsed = 0;
    leaf.flying = true;
    // Places the leaf at progress 0 at once, so it is opaque before the first update.
    placeLeaf(*leaf.image, kPaths[i], 0, leaf.d, leaf.e);
    ++leavesFlying;
  }
}

void CloverLeafParticles::placeLeaf(BaseElement& leaf, const LeafPath& path, float t, float d, float e) {
  const float lift = leaf.height / 2;
  leaf.x = path.b * t;
  // The bracket peaks at 1 when t = 2 / d, so a is the height of the arc in pixels. With d = 4 the
  // peak is at t = 0.5 and the leaf ends level with its start; with d = 3 and a = 120 it ends 90
  // pixels above.
  leaf.y = -path.a * (d * t - 0.25f * d * d * t * t) - lift;
  // Leaves flying left turn the other way, which mirrors the pairs in kPaths.
  leaf.rotation = path.c + (path.b < 0 ? -1.0f : 1.0f) * e * t;
  leaf.color = {1, 1, 1, 1 - t};
}

void CloverLeafParticles::update(float dt) {
  BaseElement::update(dt);
  for (std::size_t i = 0; i < leaves.size(); ++i) {
    Leaf& leaf = leaves[i];
    if (!leaf.flying) continue;
    leaf.elapsed += dt;
    // Capped, so a long frame still ends the leaf exactly at its last place with alpha 0.
    const float t = std::min(1.0f, leaf.elapsed / leaf.flightTime);
    placeLeaf(*leaf.image, kPaths[i], t, leaf.d, leaf.e);
    if (t < 1) continue;
    // Cleared so that later updates skip the leaf and it is counted down only once.
    leaf.flying = false;
    // The slowest leaf is the last to land: then, and only then, the clover is done.
    if (--leavesFlying == 0 && delegate) delegate->particlesFinished(nullptr);
  }
}

void CloverLeafParticles::dealloc() {
  for (Leaf& leaf : leaves) qvRelease(leaf.image);
  BaseElement::dealloc();
}
