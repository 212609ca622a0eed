/*
 * Configures the particle effects of the result screen, the gremlin's landing and the banner's
 * leaves. Each factory fills in the settings and returns an autoreleased system without calling a
 * start method. Confetti and stars also hook into spawning: their initParticle relies on
 * particleCount still being the index of the particle being made, which ties it to a child element
 * or to a savedVelocity slot. The stars recompute velocity and colour every update from that saved
 * value.
 */
#include "game/effects/LevelParticles.h"

#include <algorithm>
#include <cmath>

#include "qvframework/core/BuildSettings.h"
#include "qvframework/core/QvArray.h"
#include "qvframework/core/QvRandom.h"
#include "qvframework/gfx/GLState.h"
#include "qvframework/ui/FilteredElement.h"
#include "qvframework/visual/FlashAnimation.h"
#include "qvframework/visual/KeyFrame.h"
#include "qvframework/visual/Timeline.h"
#include "qvframework/visual/Track.h"

namespace {
constexpr float kTwoPi = 6.28318530717959f;
constexpr float kRadiansToDegrees = 180.0f / 3.14159265358979f;
constexpr float kDesignWidth = static_cast<float>(QvF::BuildSettings::designWidth);
constexpr float kDesignHeight = static_cast<float>(QvF::BuildSettings::designHeight);
constexpr int32_t kConfettiElement = 35;  // "result_confetti.pb"

// The first timeline a piece's parts own: the kind it was cut for.
int32_t ownTimeline(const BaseElement* piece) {
  // Kinds form the outer loop, so the lowest kind found in any part wins. A part may have a
  // timeline slot that is empty, hence both the count and the pointer are tested. A piece whose
  // parts have nothing in slots 0 and 1 but a timeline in slot 2 gives 2; a piece without parts
  // gives -1.
  for (int32_t kind = 0; kind < ParticlesResultScreenConfetti::kKinds; ++kind) {
    for (int32_t i = 0; i < piece->childrenCount(); ++i) {
      const BaseElement* part = piece->getChild(i);
      if (part && part->timelinesCount() > kind && part->getTimeline(kind)) return kind;
    }
  }
  return -1;
}
}  // namespace

ParticlesResultScreenConfetti* ParticlesResultScreenConfetti::create() {
  auto* confetti = new ParticlesResultScreenConfetti();
  QvArray<BaseElement>* kinds = QvArray<BaseElement>::create();
  for (int32_t kind = 0; kind < kKinds; ++kind) {
    FlashAnimation* piece = createFilteredElement(kConfettiElement, false, {kind});
    // A kind that cannot be built is left out, so a position in kinds need not equal the kind
    // number. That is why initParticle asks ownTimeline instead of using an index.
    if (!piece || piece->childrenCount() == 0) continue;
    piece->setTimelineLoopTypeRecursively(kind, LOOP_REPLAY);
    piece->setAnchor(BaseElement::CENTER);
    kinds->addObject(piece);
  }
  // Guarantees at least one element to make particles from.
  if (kinds->count() == 0) kinds->addObject(BaseElement::create());
  confetti->initWithElements(kinds, kCapacity);
  confetti->duration = kDuration;
  // Positive y is down, so the angle of -90 below throws upwards. A piece going straight up at 500
  // loses 500 a second: it turns after one second, about 250 units up, and then falls.
  confetti->gravity = {0, 500};
  confetti->positionVariance = {100, 100};
  confetti->angle = -90;
  confetti->angleVariance = 70;
  confetti->startRotationVariance = 60;
  confetti->speed = 500;
  confetti->speedVariance = 100;
  confetti->startScale = {0.45f, 0.45f};
  confetti->startScaleVariance = {0.25f, 0.25f};
  confetti->endScale = {0.5f, 0.5f};
  confetti->life = kDuration;
  confetti->startColor = {1, 1, 1, 1};
  confetti->endColor = {1, 1, 1, 1};
  confetti->blendMode = GLState::kBlendPremultiplied;
  return qvAutorelease(confetti);
}

void ParticlesResultScreenConfetti::initParticle(Particle& particle) {
  ParticlesBaseElement::initParticle(particle);
  // The child at the new particle's index is the piece that shows it.
  BaseElement* piece = getChild(particleCount);
  const int32_t kind = piece ? ownTimeline(piece) : -1;
  if (kind < 0) return;
  // The file's tree showed the start of timeline 0 when it was built, hiding the other kinds.
  for (int32_t i = 0; i < piece->childrenCount(); ++i) {
    if (BaseElement* part = piece->getChild(i)) part->visible = true;
  }
  piece->playTimeline(kind);
  // Out of step with each other, so the pieces do not flutter as one.
  const BaseElement* first = piece->getChild(0);
  if (Timeline* own = first ? first->getTimeline(kind) : nullptr) {
    // The length is taken in whole milliseconds, and the + 1 lets the draw reach the full length:
    // a 0.5 second timeline gives 0 to 500, a head start of 0 to 0.5 seconds. One draw serves all
    // parts of the piece, which keeps them in step with each other.
    const auto lengthMs = static_cast<uint32_t>(own->calculateLength() * 1000.0f);
    const float headStart = static_cast<float>(QvF::Random::uniform(lengthMs + 1)) / 1000.0f;
    for (int32_t i = 0; i < piece->childrenCount(); ++i) {
      BaseElement* part = piece->getChild(i);
      if (Timeline* timeline = part ? part->getTimeline(kind) : nullptr) timeline->update(headStart);
    }
  }
}

ParticlesResultScreenStars* ParticlesResultScreenStars::createWithQuads(int32_t firstImageId, int32_t lastImageId) {
  auto* stars = new ParticlesResultScreenStars();
  stars->initWithImageQuadRange(firstImageId, lastImageId, kCapacity);
  // Must cover the full capacity before anything is emitted, because initParticle and
  // particleMoved write to it by index without growing it.
  stars->savedVelocity.assign(kCapacity, Vector{});
  stars->duration = kDuration;
  stars->rotationSpeed = 300;
  stars->rotationSpeedVariance = 50;
  stars->speed = 500;
  stars->speedVariance = 130;
  stars->startScale = {0.8f, 0.8f};
  stars->startScaleVariance = {0.4f, 0.4f};
  stars->endScale = {1.4f, 1.4f};
  stars->endScaleVariance = {0.4f, 0.4f};
  // No life variance is set. update depends on this, since it works out a star's age as life minus
  // what the star has left.
  stars->life = 1;
  stars->startColor = {1, 1, 1, 1};
  stars->endColor = {1, 1, 1, 1};
  stars->blendMode = GLState::kBlendAdditiveAlpha;
  return qvAutorelease(stars);
}

// ringStep has to be set before the stars are emitted, as initParticle reads it for each one.
// Eight stars give a step of about 0.785 radians, or 45 degrees; n of 0 or less gives 0 and avoids
// the division. remainingTime is refilled so that a second burst does not begin already faded.
void ParticlesResultScreenStars::start(int32_t n) {
  resetSystem();
  ringStep = n > 0 ? kTwoPi / static_cast<float>(n) : 0.0f;
  startSystemWithParticles(n);
  remainingTime = duration;
}

void ParticlesResultScreenStars::initParticle(Particle& particle) {
  // The star's index times the step is its place on the ring, with a jitter of up to 0.05 radians,
  // about 3 degrees. With four stars, index 2 lands near 180 degrees, left of the centre.
  const float a = static_cast<float>(particleCount) * ringStep + 0.05f * QvF::Random::signedUnit();
  const float r = 100.0f + 100.0f * QvF::Random::signedUnit();
  // Source position and angle are written before the base call, which builds the particle from
  // them. Using the same angle for place and flight sends the star straight outwards, from a
  // radius between 0 and 200.
  sourcePosition = {kDesignWidth / 2 + std::cos(a) * r, kDesignHeight / 2 - 30 + std::sin(a) * r};
  angle = a * kRadiansToDegrees;
  Particles::initParticle(particle);
  savedVelocity[static_cast<std::size_t>(particleCount)] = particle.velocity;
}

// savedVelocity runs parallel to the particle slots. When a live star changes slot its start
// velocity must follow, or update would send it off in another star's direction.
void ParticlesResultScreenStars::particleMoved(int32_t from, int32_t to) {
  savedVelocity[static_cast<std::size_t>(to)] = savedVelocity[static_cast<std::size_t>(from)];
}

void ParticlesResultScreenStars::update(float dt) {
  Particles::update(dt);
  remainingTime -= dt;
  const float lastThird = duration / 3;
  for (int32_t i = 0; i < particleCount; ++i) {
    Particle& p = particles[static_cast<std::size_t>(i)];
    // Every star lives one second: its age is what it has lived of it.
    const float factor = std::max(kMinSlowdown, easeTransition(life - p.life, p.life, TRANSITION_EASE_OUT));
    // Scaled from the saved start velocity, not from the current one, so the slowdown does not
    // compound from frame to frame. The floor of kMinSlowdown keeps a star drifting at a tenth of
    // its speed.
    p.velocity = savedVelocity[static_cast<std::size_t>(i)] * factor;
    // The last third of 1.4 seconds is about 0.467. With 0.14 seconds left and a factor of 0.5,
    // fade is 0.5 * 0.14 / 0.467 = 0.15.
    const float fade = remainingTime < lastThird ? factor * remainingTime / lastThird : factor;
    p.color = {fade, fade, fade, fade};
    // The colour was changed after the base update, so the quad is written again to show it.
    updateQuadWithParticle(p, i);
  }
}

GremlinParticles* GremlinParticles::createWith(int32_t imageId, float givenAngle) {
  auto* dust = new GremlinParticles();
  dust->initWithImageId(imageId, kCount);
  dust->duration = 0.6f;
  dust->gravity = {0, 500};
  dust->positionVariance = {3, 3};
  dust->angle = givenAngle;
  dust->angleVariance = 100;
  dust->speed = 400;
  dust->speedVariance = 85;
  dust->radialAccel = 100;
  dust->radialAccelVariance = 30;
  dust->startScale = {1, 1};
  dust->startScaleVariance = {0.4f, 0.4f};
  // The puffs disappear by shrinking to nothing; their colour only dims to 0.7.
  dust->endScale = {0, 0};
  dust->life = 0.6f;
  dust->startColor = {1, 1, 1, 1};
  dust->endColor = {0.7f, 0.7f, 0.7f, 0.7f};
  dust->blendMode = GLState::kBlendPremultiplied;
  dust->batched = false;
  dust->batchOpenedOutside = false;
  return qvAutorelease(dust);
}

// Despite its name this is a static factory that makes a new object. The angle of 90 with a
// variance of 90 lets leaves set off anywhere from sideways to straight down.
LeavesDownBackParticles* LeavesDownBackParticles::initWithImages(int32_t firstImageId, int32_t lastImageId) {
  auto* leaves = new LeavesDownBackParticles();
  leaves->initWithImageQuadRange(firstImageId, lastImageId, kCount);
  leaves->duration = 4;
  leaves->gravity = {0, 450};
  leaves->positionVariance = {400, 60};
  leaves->angle = 90;
  leaves->angleVariance = 90;
  leaves->startRotationVariance = 360;
  leaves->rotationSpeedVariance = 600;
  leaves->speed = 320;
  leaves->speedVariance = 50;
  leaves->startScale = {0.48f, 0.48f};
  leaves->startScaleVariance = {0.12f, 0.12f};
  leaves->endScale = {0.36f, 0.36f};
  leaves->endScaleVariance = {0.12f, 0.12f};
  leaves->life = 4;
  leaves->startColor = {1, 1, 1, 1};
  leaves->endColor = {1, 1, 1, 1};
  leaves->blendMode = GLState::kBlendPremultiplied;
  return qvAutorelease(leaves);
}

LeavesDownFrontParticles* LeavesDownFrontParticles::initWithImages(int32_t firstImageId, int32_t lastImageId) {
  auto* leaves = new LeavesDownFrontParticles();
  leaves->initWithImageQuadRange(firstImageId, lastImageId, kCount);
  leaves->duration = 4;
  leaves->gravity = {0, 850};
  // Reaches 90 units past half the design width, so leaves can also start beyond the side edges
  // when the source is centred.
  leaves->positionVariance = {kDesignWidth / 2 + 90, 50};
  leaves->angle = 90;
  leaves->startRotationVariance = 36;
  leaves->rotationSpeedVariance = 400;
  // With no angle variance these go straight down. After one second such a leaf has fallen about
  // 520 + 850 / 2 = 945 units, against 320 + 450 / 2 = 545 for a back leaf that starts straight
  // down.
  leaves->speed = 520;
  leaves->speedVariance = 50;
  leaves->startScale = {0.54f, 0.54f};
  leaves->startScaleVariance = {0.18f, 0.18f};
  leaves->endScale = {0.42f, 0.42f};
  leaves->endScaleVariance = {0.24f, 0.24f};
  leaves->life = 4;
  leaves->startColor = {1, 1, 1, 1};
  leaves->endColor = {1, 1, 1, 1};
  leaves->blendMode = GLState::kBlendPremultiplied;
  return qvAutorelease(leaves);
}
