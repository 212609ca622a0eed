/*
 * Records the rectangles, in scene pixels, that a level's things occupy during a run. Each frame's
 * sample is merged into one growing rectangle per kind and element, while the scenery under the
 * hero is kept apart as the latest set of pieces. The final list follows the order in which things
 * were first seen, with the ledge pieces last.
 */
#include "tools/levelrun/LevelRunFootprint.h"

#include <algorithm>

#include "game/level/objects/BalloonGenerator.h"
#include "game/level/objects/Candy.h"
#include "game/level/objects/Chompel.h"
#include "game/level/objects/GeneralPolygon.h"
#include "game/level/objects/Grab.h"
#include "game/level/objects/Star.h"
#include "game/level/objects/Trigger.h"
#include "game/level/physics/PhysicsUnits.h"
#include "game/level/scene/GameScene.h"
#include "tools/levelrun/LevelRunMoves.h"

namespace {

using Area = LevelRunFootprint::Area;

Area fixtureArea(const b2Fixture& fixture) {
  b2AABB box;
  // The box starts inside out, so the first Combine replaces it entirely. A chain shape has one
  // child per edge, which is why all children are joined.
  box.lowerBound.Set(b2_maxFloat, b2_maxFloat);
  box.upperBound.Set(-b2_maxFloat, -b2_maxFloat);
  const b2Shape* shape = fixture.GetShape();
  for (int32 child = 0; child < shape->GetChildCount(); ++child) {
    b2AABB part;
    shape->ComputeAABB(&part, fixture.GetBody()->GetTransform(), child);
    box.Combine(part);
  }
  Area area;
  area.left = box.lowerBound.x * PhysicsUnits::kPixelsPerMeter;
  area.top = box.lowerBound.y * PhysicsUnits::kPixelsPerMeter;
  area.right = box.upperBound.x * PhysicsUnits::kPixelsPerMeter;
  area.bottom = box.upperBound.y * PhysicsUnits::kPixelsPerMeter;
  return area;
}

void grow(Area& area, const Area& more) {
  area.left = std::min(area.left, more.left);
  area.top = std::min(area.top, more.top);
  area.right = std::max(area.right, more.right);
  area.bottom = std::max(area.bottom, more.bottom);
}

}  // namespace

// Without a body the element's x and y are taken as its centre: x 100 and width 40 give 80 to 120.
// False means there is no area to use, either for lack of size or because the body has no
// fixtures.
bool LevelRunFootprint::areaOf(const BaseElement& element, Area& area) {
  const auto* object = dynamic_cast<const SingleBodyObject*>(&element);
  const b2Body* body = object ? object->getBody() : nullptr;
  if (!body) {
    if (element.width <= 0 || element.height <= 0) return false;
    area.left = element.x - element.width / 2;
    area.top = element.y - element.height / 2;
    area.right = element.x + element.width / 2;
    area.bottom = element.y + element.height / 2;
    return true;
  }
  bool any = false;
  for (const b2Fixture* fixture = body->GetFixtureList(); fixture; fixture = fixture->GetNext()) {
    if (any) {
      grow(area, fixtureArea(*fixture));
    } else {
      // The first fixture overwrites the caller's area; growing it instead would mix in whatever
      // it held before.
      area = fixtureArea(*fixture);
      any = true;
    }
  }
  return any;
}

namespace {

// The pieces of static scenery the hero's body touches.
std::vector<Area> ledgeUnder(const Chompel& hero) {
  std::vector<Area> pieces;
  const b2Body* body = hero.getBody();
  if (!body) return pieces;
  for (const b2ContactEdge* edge = body->GetContactList(); edge; edge = edge->next) {
    const b2Contact* contact = edge->contact;
    // Box2D lists a contact as soon as the bounding boxes overlap, so only IsTouching shows that
    // the shapes meet.
    if (!contact->IsTouching() || edge->other->GetType() != b2_staticBody) continue;
    // The hero's fixture can be on either side of the contact; the other one is the scenery.
    const b2Fixture* fixture = contact->GetFixtureA()->GetBody() == body ? contact->GetFixtureB() : contact->GetFixtureA();
    if (fixture->IsSensor()) continue;
    pieces.push_back(fixtureArea(*fixture));
  }
  return pieces;
}

}  // namespace

void LevelRunFootprint::cover(const std::string& kind, const BaseElement* element) {
  Area area;
  if (!element || !areaOf(*element, area)) return;
  // The same element under two kinds gets two entries. The pointer serves as a key here, and later
  // reads use the stored area.
  const auto key = std::make_pair(kind, element);
  auto found = covered_.find(key);
  if (found != covered_.end()) {
    // A star seen at 100 to 140 and later at 160 to 200 ends up covering 100 to 200.
    grow(found->second, area);
    return;
  }
  area.kind = kind;
  covered_.emplace(key, area);
  order_.push_back(key);
}

void LevelRunFootprint::take(GameScene& scene, int32_t frame) {
  // These are sampled at their starting places only, so a run must be taken from frame 1 for them
  // to appear. Stars and heroes are sampled on every call, which covers their whole path.
  if (frame == 1) {
    for (const Candy* candy : scene.getCandies()) cover("candy", candy);
    for (const Grab* grab : scene.getGrabs()) cover("grab", grab);
    for (const BaseElement* object : LevelRunMoves::tappable(scene, static_cast<int32_t>(scene.getGremlins().size()))) {
      cover("tappable", object);
    }
    for (const Trigger* trigger : scene.getTriggers()) cover("trigger", trigger);
    for (const BalloonGenerator* generator : scene.getBalloonGenerators()) cover("balloon-generator", generator);
  }
  for (const Star* star : scene.getStars()) cover("star", star);
  for (const Chompel* hero : scene.getChompels()) {
    cover("hero", hero);
    std::vector<Area> pieces = ledgeUnder(*hero);
    // An empty result leaves the last ledge in place, so a hero in the air does not erase it.
    if (!pieces.empty()) ledge_ = std::move(pieces);
  }
}

std::vector<LevelRunFootprint::Area> LevelRunFootprint::areas() const {
  std::vector<Area> all;
  std::map<std::string, int32_t> counts;
  for (const auto& key : order_) {
    // Works on a copy, so the stored areas stay unnumbered and the list can be built again.
    // Numbers start at 1 within each kind.
    Area area = covered_.at(key);
    area.index = ++counts[area.kind];
    all.push_back(area);
  }
  for (Area piece : ledge_) {
    piece.kind = "ledge";
    piece.index = ++counts[piece.kind];
    all.push_back(piece);
  }
  return all;
}
