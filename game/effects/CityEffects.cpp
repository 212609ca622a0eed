/*
 * Emits endless slanted rain and lets some of the drops land on level shapes. initParticle casts a
 * drop's path into the level and notes any hit in a record, updateQuadWithParticle cuts the drop
 * off at the surface, and landDrop adds a splash and a burst of small drops to the object hit. The
 * records in hits run parallel to the particle slots, so removeQuadAt and particleMoved must
 * mirror each change of slot. Each record that holds an object owns one reference to it.
 */
#include "game/effects/CityEffects.h"

#include <cmath>

#include "game/effects/ThemeParticles.h"
#include "qvframework/gfx/GLState.h"
#include "qvframework/visual/Image.h"
#include "qvframework/visual/ImageMultiDrawer.h"
#include "qvframework/visual/Timeline.h"

namespace {

constexpr float kPi = 3.14159265f;
constexpr float kRadiansToDegrees = 180.0f / kPi;
constexpr float kSplashLift = 25;

float length(Vector v) { return std::sqrt(v.x * v.x + v.y * v.y); }

// A removed object has left the level (or is about to): its splashes would go nowhere.
bool inLevel(const BaseElement* object) { return object && object->parent && !object->isMarkedForRemoval(); }

}  // namespace

CityEffects* CityEffects::createFor(float sceneWidth, RainTargets* rainTargets) {
  auto* rain = new CityEffects();
  rain->initWithImageQuadRange(makeImageId(kResource, 0), makeImageId(kResource, 2), kCount);
  // One record for each possible particle, so a slot index is always in range.
  rain->hits.assign(kCount, HitRecord());
  rain->targets = rainTargets;
  rain->duration = kEndless;
  rain->life = 1;
  // Spreads to both sides of the emitter: a scene 1200 wide gets drops from -400 to 1600 around
  // its middle at 600, so the slant leaves no dry edge.
  rain->positionVariance = {sceneWidth / 1.2f, 100};
  rain->angle = 75;
  // Tilts the upright drop along its path: 75 - 90 = -15 degrees.
  rain->startRotation = -15;
  rain->speed = 2500;
  rain->speedVariance = 500;
  rain->uniformScaleVariance = false;
  rain->startScale = {0.7f, 1.5f};
  rain->startScaleVariance = {0, 0.8f};
  rain->startColor = {0.35f, 0.35f, 0.35f, 0.35f};
  rain->startColorVariance = {0, 0, 0, 0.1f};
  rain->endColor = rain->startColor;
  rain->endColorVariance = rain->startColorVariance;
  rain->emissionRate = 20;
  rain->blendMode = GLState::kBlendAdditiveAlpha;
  rain->setPosition(sceneWidth / 2, -300);
  return qvAutorelease(rain);
}

void CityEffects::dealloc() {
  for (HitRecord& record : hits) qvClear(record.object);
  Particles::dealloc();
}

void CityEffects::initParticle(Particle& particle) {
  Particles::initParticle(particle);
  HitRecord& record = hits[static_cast<std::size_t>(particleCount)];
  // Releases what the slot may still hold. The reset below only overwrites the pointer and would
  // leak it.
  qvClear(record.object);
  record = HitRecord();
  ++emittedCount;
  // The 5th, 10th, 15th drop and so on cast a ray. The others keep the blank record and fall
  // through everything.
  if (!targets || emittedCount % kRayEvery != 0) return;
  RainTargets::Hit hit;
  // A straight line over the drop's whole life: at speed 2500 and life 1 the ray is 2500 pixels
  // long.
  const Vector end = particle.position + particle.velocity * particle.life;
  if (!targets->castRain(particle.position, end, hit)) return;
  const float speed = length(particle.velocity);
  // Time to the hit point plus the sinking time: 1000 pixels at speed 2500 give 0.4 + 0.2 = 0.6
  // seconds.
  if (speed > 0) particle.life = length(hit.point - particle.position) / speed + kSinkTime;
  record.hit = true;
  record.remaining = particle.height * particle.scale.y;
  record.point = hit.point;
  record.surfaceAngle = std::atan2(hit.normal.y, hit.normal.x) * kRadiansToDegrees;
  // A copy of the uncut texture quad. Each frame cuts from this copy, since cutting an already cut
  // quad would shrink it twice.
  record.texCoords = drawer->texCoordQuads[static_cast<std::size_t>(particleCount)];
  // Retained because the object may leave the level while the drop is still falling.
  record.object = qvRetain(hit.object);
}

void CityEffects::updateQuadWithParticle(const Particle& particle, int32_t index) {
  Particles::updateQuadWithParticle(particle, index);
  HitRecord& record = hits[static_cast<std::size_t>(index)];
  if (!record.hit) return;
  const float full = particle.height * particle.scale.y;
  const float speed = length(particle.velocity);
  // Both values are divisors below.
  if (full <= 0 || speed <= 0) return;
  const Vector direction = particle.velocity * (1 / speed);
  // The particle's position is the drop's middle, so the tail lies half a length back along the
  // flight.
  const Vector tail = particle.position - direction * (full / 2);
  const float toHit = length(record.point - tail);
  // A drop 100 long with its middle 30 pixels before the surface has its tail 80 away, so 80
  // remains. Once the tail is past the point the distance grows again, and this test keeps the
  // drop from growing back.
  if (toHit < record.remaining) {
    record.remaining = toHit;
    // The count was 0 only on the first frame of contact, so the drop lands once.
    if (record.splashes++ == 0) landDrop(record);
  }
  // Only the part above the surface shows: the quad and its texture cut in proportion.
  const float kept = std::max(0.0f, std::min(1.0f, record.remaining / full));
  const auto slot = static_cast<std::size_t>(index);
  Quad& vertices = drawer->vertexQuads[slot];
  // The top edge stays and the leading bottom edge is drawn up towards it.
  vertices.bottomLeft = vertices.topLeft + (vertices.bottomLeft - vertices.topLeft) * kept;
  vertices.bottomRight = vertices.topRight + (vertices.bottomRight - vertices.topRight) * kept;
  Quad& tex = drawer->texCoordQuads[slot];
  tex = record.texCoords;
  tex.bottomLeft = tex.topLeft + (tex.bottomLeft - tex.topLeft) * kept;
  tex.bottomRight = tex.topRight + (tex.bottomRight - tex.topRight) * kept;
}

void CityEffects::landDrop(HitRecord& record) {
  // The drop still sinks from view, but nothing is added to the object.
  if (!inLevel(record.object)) return;
  // Splash and drops are the object's children: into its own frame.
  BaseElement& object = *record.object;
  // Undoes the object's rotation: for an object turned by 90 degrees, an offset of (0, 10) in the
  // scene becomes (10, 0) in its own frame.
  const float turn = -object.rotation * kPi / 180;
  const Vector offset = record.point - Vector{object.x, object.y};
  const Vector at{offset.x * std::cos(turn) - offset.y * std::sin(turn),
                  offset.x * std::sin(turn) + offset.y * std::cos(turn)};
  const float angle = record.surfaceAngle - object.rotation;
  // A floor's normal points up, at -90 degrees, so adding 90 leaves the splash upright there.
  splash(&object, at.x, at.y, angle + 90);
  CityRainDropsParticles* drops = CityRainDropsParticles::createWith(
      makeImageId(kResource, kFirstDropQuad), makeImageId(kResource, kLastDropQuad), angle, 1.0f, at.x, at.y);
  // The object hears about the end of the burst if it is a particle system delegate. Otherwise the
  // rain does, and its particlesFinished removes the burst.
  drops->delegate = dynamic_cast<ParticleSystemDelegate*>(record.object);
  if (!drops->delegate) drops->delegate = this;
  record.object->addChild(drops);
}

void CityEffects::removeQuadAt(const Particle& particle, int32_t index) {
  // Released before the base call, because particleMoved may overwrite this record without
  // releasing what it holds.
  qvClear(hits[static_cast<std::size_t>(index)].object);
  Particles::removeQuadAt(particle, index);
}

void CityEffects::particleMoved(int32_t from, int32_t to) {
  HitRecord& source = hits[static_cast<std::size_t>(from)];
  hits[static_cast<std::size_t>(to)] = source;  // the reference moves with the record
  // Blanked without a release: the reference now belongs to the target slot.
  source = HitRecord();
}

void CityEffects::particlesFinished(ParticlesSystem* system) { system->markForRemoval(); }

void CityEffects::splash(BaseElement* target, float px, float py, float angle) {
  if (!target) return;
  Image* image = Image::createWithResIDQuad(makeImageId(kResource, kSplashQuad));
  image->setAnchors(BaseElement::CENTER, BaseElement::kNoParentAnchor);
  image->setPosition(px, py);
  image->rotation = angle;
  image->translateY = -kSplashLift;
  Timeline* timeline = Timeline::createWithMaxKeyFrames(4);
  timeline->addKeyFrame(0.0f, keyFrameType(TRACK_COLOR, TRANSITION_LINEAR), 1, 1, 1, 0);
  timeline->addKeyFrame(0.07f, keyFrameType(TRACK_COLOR, TRANSITION_LINEAR), 1, 1, 1, 0.95f);
  timeline->addKeyFrame(0.21f, keyFrameType(TRACK_COLOR, TRANSITION_LINEAR), 1, 1, 1, 0.95f);
  timeline->addKeyFrame(0.34f, keyFrameType(TRACK_COLOR, TRANSITION_LINEAR), 1, 1, 1, 0);
  timeline->addKeyFrame(0.0f, keyFrameType(TRACK_SCALE, TRANSITION_LINEAR), 0.3f, 0.3f);
  timeline->addKeyFrame(0.14f, keyFrameType(TRACK_SCALE, TRANSITION_LINEAR), 0.8f, 0.8f);
  timeline->addKeyFrame(0.34f, keyFrameType(TRACK_SCALE, TRANSITION_LINEAR), 1.2f, 1.2f);
  // Both tracks end at 0.34 seconds, when the image has faded out, and it then leaves its parent.
  timeline->finishCallback = [](Timeline* done) {
    if (done->owner) done->owner->markForRemoval();
  };
  image->addTimelineAndPlay(timeline);
  target->addChild(image);
}
