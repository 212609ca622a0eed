/*
 * Moves a body around a wall's closed outline by giving it a velocity each frame, with position as
 * the outline parameter that wraps at 1. Loading builds the snail at once but attaches it later,
 * when its wall can be looked up by id. While active, update steers the body, advances the
 * parameter and adds to two counters: distance, paid out in whole metres to the achievement, and
 * crawled, which only paces the trace. Taps switch between start and stop, whose short animations
 * timelineFinished follows with the crawl or the idle loop.
 */
#include "game/level/objects/Snail.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "game/level/model/LevelWorld.h"
#include "game/level/model/MasterGameDesign.h"
#include "game/level/objects/GeneralPolygon.h"
#include "game/level/objects/LevelLoad.h"
#include "game/level/objects/ObjectAnimation.h"
#include "game/level/objects/ObjectSounds.h"
#include "game/level/physics/Attributes.h"
#include "game/level/physics/BodyBuilder.h"
#include "game/level/physics/Box2DCompat.h"
#include "game/level/physics/PhysicsUnits.h"
#include "game/progress/Achievement.h"
#include "qvframework/core/Geometry.h"
#include "qvframework/core/QvDictionary.h"
#include "qvframework/core/QvRandom.h"
#include "qvframework/core/QvString.h"
#include "qvframework/core/SmoothPath.h"
#include "qvframework/visual/Timeline.h"

namespace {

constexpr int32_t kSoundStop = 285, kSoundStart = 286;
constexpr float kMinStep = 0.001f;
constexpr float kPi = 3.14159265f;
constexpr int32_t kOutlineNumbers = 8;

// The outline a snail can ride: the closed curve of a polygon that still has its body.
const AkimaSpline* outlineOf(const GeneralPolygon* polygon) {
  // Null covers a missing polygon, one whose body is gone and a path without segments, so callers
  // test this one result before they touch the polygon's body.
  const SmoothCyclePath* path = polygon && polygon->getBody() ? polygon->getOutline() : nullptr;
  return path && path->getSpline().segmentCount() > 0 ? &path->getSpline() : nullptr;
}

// The outline is the wall's own: its points, directions and angles turn with the wall's body.
Vector pointOnWall(const GeneralPolygon* polygon, const AkimaSpline* outline, float t) {
  // The outline is in pixels in the wall's own frame, while the body's transform works in metres,
  // hence the division before it and the conversion back after.
  const Vector local = outline->getPoint(t) / PhysicsUnits::kPixelsPerMeter;
  return PhysicsUnits::metersToPixels(
      PhysicsUnits::fromB2(b2Mul(polygon->getBody()->GetTransform(), PhysicsUnits::toB2(local))));
}

Vector tangentOnWall(const GeneralPolygon* polygon, const AkimaSpline* outline, float t) {
  // A direction is only turned with the wall, never shifted by its position.
  return rotateVector(outline->getTangent(t), polygon->getBody()->GetAngle());
}

float angleOnWall(const GeneralPolygon* polygon, const AkimaSpline* outline, float t) {
  return outline->getAngle(t) + polygon->getBody()->GetAngle();
}

}  // namespace

int32_t Snail::idleRepeats = -1;

void Snail::loadFromNode(LevelLoad& load, XMLNode* node, QvDictionary* attributes) {
  Snail* snail = create()->initWithAttributes(&load.world, attributes);
  if (!snail) {
    load.refuse(node, "no body could be built");
    return;
  }
  load.world.addCreature(snail);
  // Waits until the objects are loaded, since the wall may stand after the snail in the level. An
  // id of another kind of object ends as null in the cast, which attachToPolygon accepts.
  load.afterObjects.push_back([snail, &scene = load.world]() {
    auto* polygon = dynamic_cast<GeneralPolygon*>(scene.getObjectById(snail->getAttachTo()));
    snail->attachToPolygon(polygon);
    if (!snail->getPolygon()) {
      const std::string id = snail->getAttachTo() ? snail->getAttachTo()->toStdString() : "";
      LevelWorld::trace("level: snail attached to \"" + id + "\", which is no polygon with an outline: it stays still");
    }
  });
}

QvString* Snail::mirroredOutline(const QvString* polygon) {
  std::vector<std::string> numbers;
  std::istringstream items(polygon ? polygon->toStdString() : std::string());
  for (std::string item; numbers.size() < kOutlineNumbers && std::getline(items, item, ',');) {
    const std::size_t first = item.find_first_not_of(" \t\r\n");
    // Blank items are skipped without being counted, so "1,,2" holds two numbers.
    if (first == std::string::npos) continue;
    numbers.push_back(item.substr(first, item.find_last_not_of(" \t\r\n") - first + 1));
  }
  if (numbers.size() < kOutlineNumbers) return nullptr;
  std::string text;
  for (std::size_t i = 0; i < numbers.size(); ++i) {
    // Even places hold x and odd ones y: an x of 10 becomes minus 10, while the text of y is
    // passed on unchanged.
    if (i % 2 == 0) {
      text += QvString::format("%1", -std::strtof(numbers[i].c_str(), nullptr))->toStdString();
    } else {
      text += numbers[i];
    }
    text += ",";
  }
  return QvString::createWithStdString(text);
}

Snail* Snail::create() { return qvAutorelease(new Snail()); }

Snail* Snail::initWithAttributes(LevelWorld* owner, QvDictionary* attributes) {
  if (!SingleBodyObject::initWithScene(owner, 0.0f, 0.0f)) return nullptr;
  QvDictionary* design = MasterGameDesign::instance().designWith(U"snail"_qs, attributes);
  speed = Attributes::number(design, U"speed");
  // Has to happen before the body is built, because the body takes its shape from this dictionary.
  if (speed < 0.0f) {
    // Backwards: the shape is mirrored with the picture. Too short an outline stays as written.
    if (QvString* mirrored = mirroredOutline(Attributes::text(design, U"polygon"))) {
      design->setObjectForKey(mirrored, U"polygon"_qs);
    }
  }
  b2Body* built = BodyBuilder::createBodyFromDictionary(world, design);
  if (!built) return nullptr;
  setBody(built);
  const QvString* id = Attributes::text(design, U"attachTo");
  attachTo = QvString::createWithString(id ? id : U""_qs);
  // The snail's own reference, released in dealloc.
  attachTo->retain();
  kind = kSnail;
  active = Attributes::numericFlag(design, U"activeOnStart");
  // A percent of 25 starts the snail at parameter 0.25, a quarter of the way round.
  position = clampUnit(Attributes::number(design, U"percent") / 100.0f);
  polygon = nullptr;

  BaseElement* picture = ObjectAnimation::fromResource(kElement);
  picture->setAnchors(CENTER, CENTER);
  picture->setTranslate(0.0f, -kViewLift);
  // The unflipped picture belongs to a negative speed, so a forward snail is the one drawn
  // mirrored.
  picture->setScale(speed < 0.0f ? 1.0f : -1.0f, 1.0f);
  ObjectAnimation::setLooping(picture, kCrawl);
  ObjectAnimation::setOwnTimelineDelegate(picture, this);
  picture->playTimeline(kIdle);
  setView(picture);
  return this;
}

void Snail::dealloc() {
  // The last chance to pay out whole metres crawled since the last stop.
  reportDistance();
  qvClear(attachTo);
  qvClear(polygon);
  SingleBodyObject::dealloc();
}

void Snail::attachToPolygon(GeneralPolygon* target) {
  // The old wall is let go first, so a target without an outline leaves polygon null and update
  // then moves nothing.
  qvClear(polygon);
  const AkimaSpline* outline = outlineOf(target);
  if (!outline) return;
  polygon = qvRetain(target);
  const Vector place = pointOnWall(polygon, outline, position);
  // The body is placed outright here, so that the first velocity step starts from the outline and
  // not from wherever the body was built.
  body->SetTransform(PhysicsUnits::toB2(place / PhysicsUnits::kPixelsPerMeter), angleOnWall(polygon, outline, position));
  followBody();
}

void Snail::update(float dt) {
  // The turn is divided by dt further down, so a step close to zero is skipped whole, the base
  // update included.
  if (dt < kMinStep) return;
  SingleBodyObject::update(dt);
  const AkimaSpline* outline = outlineOf(polygon);
  if (!active || !outline) return;
  // Parameter per second: a speed of 2 gives 0.12, one round in about 8.3 seconds whatever the
  // outline's length.
  const float k = speed * kSpeedScale;
  const float delta = k * dt;
  const float length = outline->getLength();
  const float t = position;
  // The angle may jump by a full turn between the two points, so the difference is brought into
  // the range from -pi to pi. Going from 3.1 to -3.1 gives -6.2, which becomes about 0.083, a
  // small turn onwards instead of a spin back.
  float turn = outline->getAngle(wrapUnit(t + delta)) - outline->getAngle(t);
  while (turn > kPi) turn -= 2.0f * kPi;
  while (turn <= -kPi) turn += 2.0f * kPi;
  if (body->GetType() != b2_staticBody) {
    const b2Vec2 here = body->GetPosition();
    const Vector hereInPixels{here.x * PhysicsUnits::kPixelsPerMeter, here.y * PhysicsUnits::kPixelsPerMeter};
    const Vector onOutline = pointOnWall(polygon, outline, t);
    // Two parts in pixels per second: the crawl along the tangent and a pull back to the outline
    // equal to the present offset. With speed 1, a length of 1000 and a unit tangent, the crawl is
    // 60, and a drift of 5 pixels adds 5 towards the outline, so drift fades gradually instead of
    // snapping.
    const Vector velocity = tangentOnWall(polygon, outline, t) * (k * length) + (onOutline - hereInPixels);
    const b2Vec2 metres = PhysicsUnits::toB2(velocity / PhysicsUnits::kPixelsPerMeter);
    body->SetLinearVelocity(metres);
    if (metres.LengthSquared() > 0.0f) body->SetAwake(true);
    // The rate that completes the turn within this step.
    body->SetAngularVelocity(turn / dt);
  }
  // Wrapping closes the loop in both directions: 0.01 less 0.03 goes on at 0.98.
  position = wrapUnit(t + delta);
  // Backwards crawling is crawling too.
  const float step = std::fabs(delta) * length / PhysicsUnits::kPixelsPerMeter;
  distance += step;
  const float before = crawled;
  crawled += step;
  // True when the step passed a whole metre: 2.98 to 3.01 traces, 3.01 to 3.04 does not.
  if (std::floor(crawled) > std::floor(before)) traceCrawl();
}

void Snail::traceCrawl() {
  char line[160];
  int written = std::snprintf(line, sizeof line, "frame %d: snail has crawled %d m to (%.1f, %.1f)",
                              scene ? scene->getFrameCounter() : 0, static_cast<int>(crawled), x, y);
  // Only the first touching candy is named; the rest of the line stays as it is without one.
  for (b2ContactEdge* edge = body->GetContactList(); edge; edge = edge->next) {
    const auto* other = static_cast<const SingleBodyObject*>(Box2DCompat::getUserData(edge->other));
    if (!other || other->kind != kCandy || !edge->contact->IsTouching()) continue;
    written += std::snprintf(line + written, sizeof line - written, " carrying the candy at (%.1f, %.1f)", other->x,
                             other->y);
    break;
  }
  LevelWorld::trace(line);
}

bool Snail::onTouchDown(float touchX, float touchY, int32_t) {
  // The tap circle sits on the picture, not on the body, so the lift turns with the snail: at a
  // quarter turn (0, -57) becomes (57, 0).
  const Vector centre = Vector{x, y} + rotateVector(Vector{0.0f, -kViewLift}, body->GetAngle());
  const float dx = touchX - centre.x, dy = touchY - centre.y;
  if (dx * dx + dy * dy >= kTouchRadius * kTouchRadius) return false;
  if (active) {
    stop();
  } else {
    start();
  }
  return true;
}

void Snail::start() {
  ObjectSounds::play(kSoundStart);
  body->SetLinearVelocity(b2Vec2(0.0f, 0.0f));
  body->SetAngularVelocity(0.0f);
  active = true;
  playView(kStart);
  LevelWorld::trace("frame " + std::to_string(scene ? scene->getFrameCounter() : 0) + ": snail starts");
}

void Snail::stop() {
  ObjectSounds::play(kSoundStop);
  // Once inactive, update sets no velocity any more, so the last one would carry the body on if it
  // were not cleared here.
  body->SetLinearVelocity(b2Vec2(0.0f, 0.0f));
  body->SetAngularVelocity(0.0f);
  if (const AkimaSpline* outline = outlineOf(polygon)) {
    // Keeps the place and only sets the angle to the outline's at the current parameter.
    body->SetTransform(body->GetPosition(), angleOnWall(polygon, outline, position));
  }
  active = false;
  playView(kStop);
  reportDistance();
  LevelWorld::trace("frame " + std::to_string(scene ? scene->getFrameCounter() : 0) + ": snail stops");
}

void Snail::reportDistance() {
  // Exactly one metre still waits. 3.7 pays 3 and leaves 0.7, so no fraction is lost between
  // stops.
  if (distance <= 1.0f) return;
  const float whole = std::floor(distance);
  acSlowSteady.addSteps(static_cast<int32_t>(whole));
  distance -= whole;
}

void Snail::playView(int32_t animation) {
  if (view) view->playTimeline(animation);
}

void Snail::timelineFinished(Timeline* timeline) {
  // The count is shared, so each snail's finished idles use it up. A count of 5 replays the idle
  // four times and fidgets at the fifth finish, after which -1 asks for a new draw.
  if (idleRepeats == -1) idleRepeats = 5 + static_cast<int32_t>(QvF::Random::uniform(6));
  // A timeline that is not the view's gives -1 and is ignored. The crawl needs no case, as it
  // loops until stop.
  switch (view ? view->getTimelineIndex(timeline) : -1) {
    case kIdle:
      if (idleRepeats-- > 1) {
        playView(kIdle);
      } else {
        playView(kFidget);
        idleRepeats = -1;
      }
      break;
    case kFidget:
      playView(kIdle);
      break;
    case kStart:
      view->stopAllTimelines();
      playView(kCrawl);
      break;
    case kStop:
      view->stopAllTimelines();
      playView(kIdle);
      break;
    default:
      break;
  }
}

void Snail::writeState(ObjectState& state, int32_t frame) {
  SingleBodyObject::writeState(state, frame);
  // Where it is, never how fast: the crawl sets the velocity anew every frame.
  PhysicalState* physical = state.mutable_state();
  // The base adds speeds to a forced snapshot; with them cleared, applyState restores only place
  // and angle.
  physical->clear_velocityx();
  physical->clear_velocityy();
  physical->clear_angularvelocity();
}
