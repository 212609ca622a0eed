/*
 * Runs a bomb from placement to removal without giving it a physics body. createAt checks the
 * spot, then initAt starts the animation, the fuse and the sound. update counts the fuse down and
 * afterwards calls blast every frame, which widens a ring and pushes each body it newly reaches,
 * using bodiesHit to remember those already served. The end of the animation, not the size of the
 * ring, schedules the removal. Placement and blast work in metres, while x and y are in scene
 * pixels.
 */
#include "game/level/objects/Bomb.h"

#include <cmath>
#include <cstdio>
#include <vector>

#include "game/effects/BombParticles.h"
#include "game/level/objects/ElementFiles.h"
#include "game/level/objects/Fruit.h"
#include "game/level/model/LevelWorld.h"
#include "game/level/objects/ObjectAnimation.h"
#include "game/level/objects/ObjectSounds.h"
#include "game/level/physics/Box2DCompat.h"
#include "game/level/physics/PhysicsUnits.h"

namespace {

// The angle between two of the five sample points around a bomb (72 degrees).
constexpr float kSampleStep = 1.2566371f;
constexpr int32_t kSamples = 5;
// Below this a distance has no direction.
constexpr float kNoDistance = 1.1920929e-7f;

// Decides by the object's current kind, so a creature whose kind changes stops blocking; a
// frightened booka, for one, becomes kPlain.
bool blocksBomb(int32_t kind) {
  switch (kind) {
    case SingleBodyObject::kCandy:
    case SingleBodyObject::kChompel:
    case SingleBodyObject::kThrower:
    case SingleBodyObject::kHelicopter:
    case SingleBodyObject::kBooka:
    case SingleBodyObject::kGremlin:
    case SingleBodyObject::kFrog:
      return true;
    default:
      return false;
  }
}

std::string frameWord(const LevelWorld* scene) {
  return scene ? "frame " + std::to_string(scene->getFrameCounter()) + ": " : std::string();
}

}  // namespace

// Tests five points on a circle of kSampleRadius, not the centre itself. For k = 1 the angle is 72
// degrees and the point lies about (0.031, 0.095) metres from the centre. Bodies without an owner
// never block, and a null world refuses the bomb.
bool Bomb::canPlaceAt(b2World* world, float px, float py) {
  if (!world) return false;
  std::vector<b2Fixture*> found;
  for (int32_t k = 0; k < kSamples; ++k) {
    const float angle = kSampleStep * static_cast<float>(k);
    const float sx = px + kSampleRadius * std::cos(angle);
    const float sy = py + kSampleRadius * std::sin(angle);
    // Every fixture there: a sensor over the candy (a star passing it) must not hide it.
    found.clear();
    PhysicsUnits::getFixturesAt(found, world, sx, sy);
    for (b2Fixture* fixture : found) {
      const auto* owner = static_cast<const SingleBodyObject*>(Box2DCompat::getUserData(fixture->GetBody()));
      if (owner && blocksBomb(owner->kind)) return false;
    }
  }
  return true;
}

Bomb* Bomb::createAt(LevelWorld* scene, float px, float py) {
  if (!scene || !canPlaceAt(scene->getWorld(), px, py)) return nullptr;
  return qvAutorelease(new Bomb())->initAt(scene, px * PhysicsUnits::kPixelsPerMeter, py * PhysicsUnits::kPixelsPerMeter);
}

// Exponential falloff: 8 m/s at the centre, about 1.79 at 1 metre and about 0.40 at 2 metres.
float Bomb::speedChangeAt(float distance) { return kCentreSpeed * std::exp(-kFalloff * distance); }

Bomb* Bomb::initAt(LevelWorld* owner, float px, float py) {
  if (!SingleBodyObject::initWithScene(owner, 0.0f, 0.0f)) return nullptr;
  touchFlags &= ~kTouchable;
  // With no body to take a position from, x and y are set by hand; blast reads them as its centre.
  x = px;
  y = py;
  BaseElement* animation = ObjectAnimation::fromResource(kElementResource);
  animation->setAnchors(CENTER, CENTER);
  // The bomb has to be the delegate of this animation, because timelineFinished is what schedules
  // its removal.
  ObjectAnimation::setOwnTimelineDelegate(animation, this);
  animation->playTimeline(0);
  setView(animation);
  particles = BombParticles::createAt(px, py);
  animation->addChild(particles);
  fuseActive = true;
  fuseTime = kFuseTime;
  blastRadius = 0.0f;
  DestructionListener::instance().addFixtureDelegate(this);
  ObjectSounds::play(kSoundFuse);
  char line[64];
  std::snprintf(line, sizeof line, "bomb placed at (%.1f, %.1f)", px, py);
  LevelWorld::trace(frameWord(scene) + line);
  return this;
}

void Bomb::update(float dt) {
  if (fuseActive) {
    fuseTime -= dt;
    // The frame that ends the fuse only starts the particles and the sound; blast first runs on
    // the next update. With a dt of 0.1 the 0.65 second fuse runs out on the seventh update and
    // the ring starts on the eighth.
    if (fuseTime < 0.0f) {
      fuseActive = false;
      particles->startSystemWithParticles(particles->capacity);
      ObjectSounds::play(kSoundExplosion);
      char line[64];
      std::snprintf(line, sizeof line, "bomb explodes at (%.1f, %.1f)", x, y);
      LevelWorld::trace(frameWord(scene) + line);
    }
  } else {
    blast();
  }
  SingleBodyObject::update(dt);
}

// The radius is 0 on the first call and grows after each pass, so a body resting 0.5 metres away
// is reached on the fourth call, at 0.6. Distances are measured afresh each time, to the body's
// centre of mass.
void Bomb::blast() {
  if (!world) return;
  const b2Vec2 centre(x / PhysicsUnits::kPixelsPerMeter, y / PhysicsUnits::kPixelsPerMeter);
  for (b2Body* each = world->GetBodyList(); each; each = each->GetNext()) {
    b2Vec2 away = each->GetWorldCenter() - centre;
    float distance = away.Length();
    if (distance < kNoDistance) {
      // No direction: the raw difference, which pushes next to nothing (never 0 / 0).
      distance = 0.0f;
    } else {
      away *= 1.0f / distance;
    }
    auto* owner = static_cast<SingleBodyObject*>(Box2DCompat::getUserData(each));
    // A fruit within kFruitReach is let through even when its body is not dynamic; other
    // non-dynamic bodies are skipped.
    Fruit* fruit = owner && owner->kind == kFruit && distance < kFruitReach ? dynamic_cast<Fruit*>(owner) : nullptr;
    if (each->GetType() != b2_dynamicBody && !fruit) continue;
    // A body still beyond the ring is not recorded, so later, wider passes test it again.
    if (bodiesHit.count(each) || distance > blastRadius) continue;
    // Must come before the type test below, or a fruit that was just knocked loose would miss its
    // push.
    if (fruit) fruit->makeDynamic();
    if (each->GetType() == b2_dynamicBody) {
      each->SetAwake(true);
      const float speed = speedChangeAt(distance);
      // Multiplying by the mass cancels Box2D's division by it: at 1 metre a body of 0.5 kg and
      // one of 2 kg both gain about 1.79 m/s. Applied at the centre of mass, the impulse adds no
      // spin.
      each->ApplyLinearImpulseToCenter(each->GetMass() * speed * away, true);
      const b2Vec2 velocity = each->GetLinearVelocity();
      char line[160];
      std::snprintf(line, sizeof line,
                    "blast reaches a body at (%.1f, %.1f), %.2f m away: speed change %.3f m/s, velocity (%.3f, %.3f)",
                    each->GetPosition().x * PhysicsUnits::kPixelsPerMeter,
                    each->GetPosition().y * PhysicsUnits::kPixelsPerMeter, distance, speed * away.Length(), velocity.x,
                    velocity.y);
      LevelWorld::trace(frameWord(scene) + line);
    }
    bodiesHit.insert(each);
  }
  blastRadius += kRingGrowth;
}

void Bomb::timelineFinished(Timeline*) {
  if (scene) scene->scheduleObjectRemoval(this);
}

// Erasing a body the blast never reached does nothing, so no check is needed.
void Bomb::onFixtureDestroyed(b2Fixture* fixture) { bodiesHit.erase(fixture->GetBody()); }

void Bomb::dealloc() {
  DestructionListener::instance().removeFixtureDelegate(this);
  SingleBodyObject::dealloc();
}
