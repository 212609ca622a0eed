// What a wall does when it is struck or swiped across: impact dust and the scratch.
#include <algorithm>
#include <cmath>
#include <vector>

#include "game/level/model/LevelWorld.h"
#include "game/level/objects/GeneralPolygon.h"
#include "game/level/model/LevelTheme.h"
#include "game/level/physics/DeltaCollision.h"
#include "game/level/physics/PhysicsUnits.h"
#include "qvframework/core/Geometry.h"
#include "qvframework/visual/ParticlesSystem.h"
#include "qvframework/visual/TexturedPolygon.h"

namespace {

constexpr float kFloatEpsilon = 1.1920929e-7f;
// Below these an object only settles against the wall.
constexpr float kImpactSpeed = 0.01f;         // m/s
constexpr float kImpactAngularSpeed = 0.008f;  // rad/s, signed
// A scratch is straight while every piece keeps within about 25.8 degrees of its chord.
constexpr float kStraightCosine = 0.9f;
constexpr int32_t kScratchMinPoints = 5;

// The first report strictly between the ends of the ray ends the cast.
class ScratchRaycastCallback : public b2RayCastCallback {
 public:
  float ReportFixture(b2Fixture* reported, const b2Vec2& at, const b2Vec2&, float fraction) override {
    if (!(fraction > 0.0f && fraction < 1.0f)) return 1.0f;
    fixture = reported;
    point = at;
    return 0.0f;
  }
  b2Fixture* fixture = nullptr;
  b2Vec2 point;
};

float distance(Vector a, Vector b) { return std::hypot(a.x - b.x, a.y - b.y); }

}  // namespace

double GeneralPolygon::levelTime() const { return scene ? scene->getLevelTime() : 0.0; }

void GeneralPolygon::update(float dt) {
  SingleBodyObject::update(dt);
  begunContacts.clear();
  if (staticBody) scratchCooldown -= dt;
}

bool GeneralPolygon::preSolve(SingleBodyObject* first, SingleBodyObject* second, b2Contact*) {
  if (!staticBody || (first != this && second != this)) return false;
  SingleBodyObject* other = first == this ? second : first;
  const b2Body* struck = other->getBody();
  if (struck && (struck->GetLinearVelocity().Length() > kImpactSpeed || struck->GetAngularVelocity() > kImpactAngularSpeed)) {
    begunContacts.push_back(other);
  }
  return false;
}

bool GeneralPolygon::postSolve(SingleBodyObject* first, SingleBodyObject* second, b2Contact* contact,
                               const b2ContactImpulse* impulse) {
  if (!staticBody || !impulse || (first != this && second != this)) return false;
  const SingleBodyObject* other = first == this ? second : first;
  if (std::find(begunContacts.begin(), begunContacts.end(), other) == begunContacts.end()) return false;
  const LevelTheme* theme = scene ? scene->getTheme() : nullptr;
  b2WorldManifold manifold;
  contact->GetWorldManifold(&manifold);
  const float ownSide = contact->GetFixtureA()->GetBody() == body ? 1.0f : -1.0f;
  for (int32_t i = 0; i < impulse->count; ++i) {
    const Vector at = PhysicsUnits::metersToPixels(PhysicsUnits::fromB2(manifold.points[i]));
    if (!impacts || !impacts->shouldReport(this, other, at)) continue;
    // From the wall to what struck it, in the wall's own frame (the dust is its child).
    const Vector normal = PhysicsUnits::metersToPixels(PhysicsUnits::fromB2(ownSide * manifold.normal));
    const double turn = -static_cast<double>(rotation) * M_PI / 180.0;
    if (theme) {
      theme->spawnImpactParticles(this, this, rotateVector(at - Vector{x, y}, turn), rotateVector(normal, turn),
                                  impulse->normalImpulses[i]);
    }
  }
  return false;
}

void GeneralPolygon::particlesFinished(ParticlesSystem* system) { system->markForRemoval(); }

bool GeneralPolygon::isInside(Vector point) const {
  std::vector<b2Fixture*> found;
  PhysicsUnits::getFixturesAtPixel(found, world, point.x, point.y);
  return std::any_of(found.begin(), found.end(), [this](const b2Fixture* f) { return f->GetBody() == body; });
}

bool GeneralPolygon::onTouchDown(float touchX, float touchY, int32_t) {
  if (!staticBody) return false;
  finishScratch();
  scratchPoints.clear();
  addScratchPoint({touchX, touchY});
  return false;
}

bool GeneralPolygon::onTouchMove(float touchX, float touchY, int32_t) {
  if (staticBody && !(scratchCooldown > 0.0f)) addScratchPoint({touchX, touchY});
  return false;
}

bool GeneralPolygon::onTouchUp(float touchX, float touchY, int32_t) {
  if (!staticBody) return false;
  addScratchPoint({touchX, touchY});
  finishScratch();
  scratchPoints.clear();
  return false;
}

void GeneralPolygon::addScratchPoint(Vector p) {
  if (scratchPoints.empty()) {
    scratchPoints.push_back(p);
    return;
  }
  // From outside the wall the line starts where the finger entered it (a point on the edge,
  // which counts as inside whatever a point test would say of it).
  bool outside = scratchPoints.size() == 1 && !isInside(scratchPoints[0]);
  if (outside) {
    const Vector from = scratchPoints[0];
    Vector start = p;
    if (distance(p, from) > kFloatEpsilon && world) {
      ScratchRaycastCallback ray;
      world->RayCast(&ray, PhysicsUnits::toB2(PhysicsUnits::pixelsToMeters(from)),
                     PhysicsUnits::toB2(PhysicsUnits::pixelsToMeters(p)));
      if (ray.fixture && ray.fixture->GetBody() == body) {
        start = PhysicsUnits::metersToPixels(PhysicsUnits::fromB2(ray.point));
        outside = false;
      }
    }
    scratchPoints.assign(1, start);
  }
  const Vector last = scratchPoints.back();
  if (isInside(p)) {
    // A finger that left a concave wall between two samples ends the line there.
    for (int32_t step = 1; step < 10; ++step) {
      if (isInside(lerpVector(last, p, 0.1f * static_cast<float>(step)))) continue;
      finishScratch();
      scratchPoints.assign(1, p);
      return;
    }
    scratchPoints.push_back(p);
    return;
  }
  if (outside) {
    scratchPoints.assign(1, p);
    return;
  }
  // Out of the wall: the line ends where the finger left it.
  if (distance(p, last) > kFloatEpsilon && world) {
    ScratchRaycastCallback ray;
    world->RayCast(&ray, PhysicsUnits::toB2(PhysicsUnits::pixelsToMeters(p)),
                   PhysicsUnits::toB2(PhysicsUnits::pixelsToMeters(last)));
    if (ray.fixture && ray.fixture->GetBody() == body) {
      scratchPoints.push_back(PhysicsUnits::metersToPixels(PhysicsUnits::fromB2(ray.point)));
    }
  }
  finishScratch();
  scratchPoints.assign(1, p);
}

void GeneralPolygon::finishScratch() {
  if (scratchPoints.size() < 2) return;
  std::vector<Vector> line = scratchPoints;
  while (line.size() < static_cast<std::size_t>(kScratchMinPoints)) {
    std::vector<Vector> finer;
    for (std::size_t i = 0; i + 1 < line.size(); ++i) {
      finer.push_back(line[i]);
      finer.push_back(lerpVector(line[i], line[i + 1], 0.5f));
    }
    finer.push_back(line.back());
    line.swap(finer);
  }
  const Vector chord = line.back() - line.front();
  const float chordLength = std::hypot(chord.x, chord.y);
  if (!(chordLength > 0.0f)) return;
  for (std::size_t i = 0; i + 1 < line.size(); ++i) {
    const Vector piece = line[i + 1] - line[i];
    const float pieceLength = std::hypot(piece.x, piece.y);
    // A finger resting in place bends nothing.
    if (!(pieceLength > 0.0f)) continue;
    if ((piece.x * chord.x + piece.y * chord.y) / (pieceLength * chordLength) < kStraightCosine) return;
  }
  scratchCooldown = kScratchCooldown;
  if (texturedPolygon) texturedPolygon->addContour(PolygonContour{line, kScratchFade});
}
