/*
 * Finds the body and point for a balloon in two stages. A box query around the tap collects
 * fixtures that pass takesBalloon and stops early if one holds the tap. In that case a vertical
 * ray finds the body's top; otherwise rays from the tap towards each candidate's body look for the
 * nearest outline. With y down, a smaller y is higher, and a null body in the result means nothing
 * was found.
 */
#include "game/level/scene/BalloonPower.h"

#include <vector>

#include "game/level/objects/SingleBodyObject.h"
#include "game/level/physics/Box2DCompat.h"
#include "game/level/physics/PhysicsUnits.h"

namespace BalloonPower {

namespace {

// How far inside the top edge a balloon sits on a tapped object, and inside the outline of an
// object tapped beside.
constexpr float kInsideTopEdge = 0.038f;
constexpr float kInsideOutline = 0.095f;
constexpr float kTinyLength = 1.1920929e-7f;

class BalloonPowerAABBCallback : public b2QueryCallback {
 public:
  explicit BalloonPowerAABBCallback(b2Vec2 tap) : tap(tap) {}
  bool ReportFixture(b2Fixture* fixture) override {
    if (!takesBalloon(fixture)) return true;
    if (fixture->TestPoint(tap)) {
      // Replaces the candidates gathered so far, so front() is the fixture under the tap.
      candidates.assign(1, fixture);
      tapInside = true;
      return false;
    }
    // Only the broad phase box is known to overlap here; the real distance is checked after the
    // rays.
    candidates.push_back(fixture);
    return true;
  }
  b2Vec2 tap;
  bool tapInside = false;
  std::vector<b2Fixture*> candidates;
};

// One instance serves all the rays, so the best hit carries over from one candidate to the next.
// Returning 1 passes through fixtures that take no balloon, so they do not block; returning
// fraction cuts the ray at this hit and drops anything farther.
class BalloonPowerRayCastCallback : public b2RayCastCallback {
 public:
  explicit BalloonPowerRayCastCallback(b2Vec2 tap) : tap(tap) {}
  float ReportFixture(b2Fixture* fixture, const b2Vec2& point, const b2Vec2&, float fraction) override {
    if (!takesBalloon(fixture)) return 1;
    const float distanceSquared = (point - tap).LengthSquared();
    if (!hit || distanceSquared < bestDistanceSquared) {
      hit = true;
      body = fixture->GetBody();
      bestPoint = point;
      bestDistanceSquared = distanceSquared;
    }
    return fraction;
  }
  b2Vec2 tap;
  bool hit = false;
  b2Body* body = nullptr;
  b2Vec2 bestPoint{0, 0};
  float bestDistanceSquared = 0;
};

// Keeps the highest hit on one body. It returns 1 to see every fixture along the ray, as Box2D
// reports them in no fixed order, and best stays at the start point if none is hit.
class UppestYRayCastCallback : public b2RayCastCallback {
 public:
  UppestYRayCastCallback(b2Body* body, b2Vec2 start) : body(body), best(start) {}
  float ReportFixture(b2Fixture* fixture, const b2Vec2& point, const b2Vec2&, float) override {
    if (fixture->GetBody() == body && point.y < best.y) best = point;
    return 1;
  }
  b2Body* body;
  b2Vec2 best;
};

}  // namespace

bool takesBalloon(const b2Fixture* fixture) {
  const b2Body* body = fixture->GetBody();
  // The cast relies on body user data being stored as a SingleBodyObject pointer. Bodies without
  // an owner are refused.
  const auto* object = static_cast<const SingleBodyObject*>(Box2DCompat::getUserData(body));
  if (!object) return false;
  switch (object->kind) {
    case SingleBodyObject::kCandy:
    case SingleBodyObject::kChompel:
    case SingleBodyObject::kBooka:
    case SingleBodyObject::kFireball:
      return true;
    case SingleBodyObject::kGeneralPolygon:
      return body->GetType() != b2_staticBody;
    default:
      return false;
  }
}

AttachPoint findAttachPoint(b2World* world, float x, float y, float radiusPixels) {
  AttachPoint result;
  if (!world) return result;
  // Half the side of the search box in metres: 50 pixels give 0.25.
  const float h = radiusPixels / PhysicsUnits::kPixelsPerMeter;
  const b2Vec2 tap(x, y);
  BalloonPowerAABBCallback query(tap);
  b2AABB box;
  box.lowerBound.Set(x - h, y - h);
  box.upperBound.Set(x + h, y + h);
  world->QueryAABB(&query, box);

  if (query.tapInside) {
    b2Body* body = query.candidates.front()->GetBody();
    UppestYRayCastCallback top(body, tap);
    world->RayCast(&top, b2Vec2(x, y - 5), b2Vec2(x, y + 5));
    // Adding to y moves down into the body: a top edge at 2.0 gives 2.038.
    const b2Vec2 inside(top.best.x, top.best.y + kInsideTopEdge);
    result.body = body;
    result.point = tap;
    // Where the body is thinner than the inset, the lowered point may miss all its fixtures; the
    // tap, known to be inside, is then kept.
    for (b2Fixture* fixture = body->GetFixtureList(); fixture; fixture = fixture->GetNext()) {
      if (fixture->TestPoint(inside)) {
        result.point = inside;
        break;
      }
    }
    return result;
  }

  BalloonPowerRayCastCallback ray(tap);
  for (b2Fixture* candidate : query.candidates) {
    const b2Vec2 target = candidate->GetBody()->GetPosition();
    // Box2D refuses a ray of zero length.
    if ((target - tap).LengthSquared() <= 0) continue;
    // The ray aims at the body's origin but may hit another taker on the way, which then counts as
    // the hit.
    world->RayCast(&ray, tap, target);
  }
  // The squared distance is compared with the radius itself, as the search always has: hits
  // up to sqrt(h) away are accepted (0.5 m for the scene's 50 pixels).
  if (!ray.hit || ray.bestDistanceSquared > h) return result;
  // This runs from the body's origin out to the hit, so subtracting it moves inwards. For an
  // origin at (0, 0) and a hit at (0.3, 0), the balloon is tied at (0.205, 0).
  b2Vec2 towardsBody = ray.bestPoint - ray.body->GetPosition();
  if (towardsBody.Length() >= kTinyLength) towardsBody.Normalize();
  result.body = ray.body;
  result.point = ray.bestPoint - kInsideOutline * towardsBody;
  return result;
}

}  // namespace BalloonPower
