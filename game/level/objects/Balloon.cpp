/*
 * Builds balloons, ties them to bodies with ropes and takes them from floating to popped or flown
 * away. Both endings go through setState, which clears alive, starts a closing timeline and
 * destroys the body, so a second pop or flyAway does nothing. The object itself lasts until the
 * closing animation and the end particles are both done, in either order; the later of the two
 * schedules its removal. Meanwhile update carries out a pending flight and adjusts gravity and
 * damping by height, and preSolve turns hard contacts into bump animations.
 */
#include "game/level/objects/Balloon.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "game/effects/BalloonParticles.h"
#include "game/level/model/Challenge.h"
#include "game/level/model/LevelWorld.h"
#include "game/level/model/MasterGameDesign.h"
#include "game/level/objects/ElementFiles.h"
#include "game/level/objects/LevelLoad.h"
#include "game/level/objects/MaterialPoint.h"
#include "game/level/objects/ObjectSounds.h"
#include "game/level/objects/Rope.h"
#include "game/level/physics/Attributes.h"
#include "game/level/physics/BodyBuilder.h"
#include "game/level/physics/Box2DCompat.h"
#include "game/level/physics/PhysicsUnits.h"
#include "game/progress/Achievement.h"
#include "game/progress/Missions.h"
#include "qvframework/app/Application.h"
#include "qvframework/core/QvDictionary.h"
#include "qvframework/core/QvRandom.h"
#include "qvframework/core/QvString.h"
#include "qvframework/resources/ResourceMgr.h"
#include "qvframework/visual/Image.h"
#include "qvframework/visual/SandwichElement.h"
#include "qvframework/visual/Timeline.h"

namespace {

constexpr int32_t kSoundDieFirst = 294;  // "ballon_die", three takes
constexpr int32_t kSoundFlyFirst = 297;  // "ballon_fly", two takes
constexpr int32_t kSoundCreate = 368;    // "super_power_ballons_create"
constexpr int32_t kMaxLevelBalloons = 10;
constexpr int32_t kBornDeadSamples = 15;
// Of the 15 sample points, five or more inside static solids make a balloon born dead, since 10 or
// fewer are then free.
constexpr int32_t kBornDeadMaxFree = 10;
constexpr float kSampleStep = 0.44879895f;  // 2π / 14

// The fly-away timelines in the order balloons take them, and the next entry to take; the
// counter runs on across levels.
std::array<int32_t, 4> flyAwayOrder = {3, 4, 5, 6};
uint32_t flyAwayCounter = 0;


// Projects the point onto the segment's line, t being its place along it, and clamps t to 0..1 so
// that past an end the distance is taken to that end. For the segment (0, 0) to (10, 0) and the
// point (13, 4), t is 1.3, becomes 1, and the distance is hypot(3, 4) = 5.
float distanceToSegment(float px, float py, float x1, float y1, float x2, float y2) {
  const float dx = x2 - x1, dy = y2 - y1;
  const float lengthSquared = dx * dx + dy * dy;
  // A segment of no length would divide by zero; with t at 0 the distance is measured to its one
  // point.
  float t = lengthSquared > 0.0f ? ((px - x1) * dx + (py - y1) * dy) / lengthSquared : 0.0f;
  t = std::clamp(t, 0.0f, 1.0f);
  return std::hypot(px - (x1 + t * dx), py - (y1 + t * dy));
}

// Collects the static, solid fixtures over the balloon's circle and strikes out the sample
// points they hold, stopping once the balloon is known to be born dead.
class BornDeadQuery : public b2QueryCallback {
 public:
  explicit BornDeadQuery(std::vector<b2Vec2> points) : points(std::move(points)) {}
  bool ReportFixture(b2Fixture* fixture) override {
    if (fixture->IsSensor() || fixture->GetBody()->GetType() != b2_staticBody) return true;
    // A point is erased once struck, so two overlapping fixtures cannot count it twice.
    points.erase(std::remove_if(points.begin(), points.end(),
                                [fixture](const b2Vec2& point) { return fixture->TestPoint(point); }),
                 points.end());
    // False ends the Box2D query early; bornDead then makes the same comparison on the points that
    // are left.
    return static_cast<int32_t>(points.size()) > kBornDeadMaxFree;
  }
  bool bornDead() const { return static_cast<int32_t>(points.size()) <= kBornDeadMaxFree; }

 private:
  std::vector<b2Vec2> points;
};

}  // namespace

Balloon* Balloon::create() { return qvAutorelease(new Balloon()); }

void Balloon::shuffleFlyAwayOrder() {
  flyAwayOrder = {3, 4, 5, 6};
  // A Fisher-Yates shuffle from the end: the array stays a permutation, so four flights in a row
  // take four different timelines unless a new shuffle falls between them.
  for (int32_t i = static_cast<int32_t>(flyAwayOrder.size()) - 1; i > 0; --i) {
    std::swap(flyAwayOrder[i], flyAwayOrder[QvF::Random::uniform(static_cast<uint32_t>(i + 1))]);
  }
}

float Balloon::getDefaultLength() {
  return Attributes::number(MasterGameDesign::instance().getDesign(U"balloon_design"_qs), U"default_length");
}

Balloon* Balloon::initWithAttributes(LevelWorld* owner, const QvDictionary* attributes, bool appear, bool checkBornDead,
                                     float startWordX, float startWordY) {
  if (!SingleBodyObject::initWithScene(owner, startWordX, startWordY)) return nullptr;
  QvDictionary* design = MasterGameDesign::instance().designWith(U"balloon"_qs, attributes);
  // Only records the result: a balloon born dead is still built, and createAttached then lets it
  // fly away instead of tying it.
  if (checkBornDead) checkIsBornDead(design);
  b2Body* built = BodyBuilder::createBodyFromDictionary(world, design);
  if (!built) {
    std::fprintf(stderr, "krel2: balloon at %g,%g: no usable \"balloon\" design: no balloon\n",
                 Attributes::number(design, U"x"), Attributes::number(design, U"y"));
    return nullptr;
  }
  setBody(built);
  // Kept because applyStratosphere sets gravity and damping afresh at each update; scaling the
  // body's current values instead would compound from one update to the next.
  baseGravityScale = built->GetGravityScale();
  baseLinearDamping = built->GetLinearDamping();
  const QvDictionary* tuning = MasterGameDesign::instance().getDesign(U"balloon_design"_qs);
  stratosphereY = Attributes::number(tuning, U"stratosphere_y");
  stratosphereFactor = Attributes::number(tuning, U"stratosphere_koeff");
  stratosphereDampingFactor = Attributes::number(tuning, U"stratosphere_damping_koeff");
  buildView(appear);
  alive = true;
  // Read from the merged design in level units and kept in pixels, the unit in which
  // tieLevelBalloons hands them to the rope.
  length = Attributes::number(design, U"length") * PhysicsUnits::kPixelsPerLevelUnit;
  target = {Attributes::number(design, U"target_x") * PhysicsUnits::kPixelsPerLevelUnit,
            Attributes::number(design, U"target_y") * PhysicsUnits::kPixelsPerLevelUnit};
  targetId = Attributes::narrow(design, U"target_id");
  // tiedTo relies on this mark before it casts a body's user data to Balloon.
  kind = kBalloon;
  // Registered last, so the early returns above leave nothing on the listener; dealloc takes the
  // balloon off again.
  ContactListener::instance().addPreSolveDelegate(this);
  return this;
}

void Balloon::buildView(bool appear) {
  QvF::Application* app = QvF::Application::existingInstance();
  const bool loaded = app && app->resourceMgr && app->resourceMgr->hasResource(kElementResource);
  animation = loaded ? createElementFromResource(kElementResource, 0) : nullptr;
  // Without the element files (tests outside a level) the balloon keeps an empty animation.
  if (!animation) animation = BaseElement::create();
  animation->setAnchors(CENTER, CENTER);
  animation->setTimelineLoopTypeRecursively(kIdle, LOOP_REPLAY);
  for (int32_t i = 0; i < animation->timelinesCount(); ++i) {
    // The reports of all these timelines reach timelineFinished, which tells them apart by index.
    if (Timeline* timeline = animation->getTimeline(i)) timeline->delegate = this;
  }
  // Back layer, animation, front layer: particles and shreds go behind and in front of it.
  SandwichElement* sandwich = SandwichElement::create()->initWithAnimation(animation);
  sandwich->setAnchors(CENTER, CENTER);
  backLayer = sandwich->backLayer;
  frontLayer = sandwich->frontLayer;
  setView(sandwich);
  // Falls back to idle when the tree has no appear timeline; after a played one, timelineFinished
  // leads to idle.
  lastAnimation = appear && animation->getTimeline(kAppear) ? kAppear : kIdle;
  animation->playTimeline(lastAnimation);
}

// Samples the centre and 14 rim points, each a fourteenth of a turn apart, and lets the query
// strike out the covered ones. The attributes must already be merged with the design, since the
// radius is read from them along with the place.
bool Balloon::checkIsBornDead(const QvDictionary* attributes) {
  const float cx = PhysicsUnits::levelToMeters(Attributes::number(attributes, U"x"));
  const float cy = PhysicsUnits::levelToMeters(Attributes::number(attributes, U"y"));
  const float radius = PhysicsUnits::levelToMeters(Attributes::number(attributes, U"radius"));
  std::vector<b2Vec2> points{b2Vec2(cx, cy)};
  for (int32_t k = 0; k < kBornDeadSamples - 1; ++k) {
    points.emplace_back(cx + radius * std::cos(k * kSampleStep), cy + radius * std::sin(k * kSampleStep));
  }
  BornDeadQuery query(std::move(points));
  b2AABB box;
  box.lowerBound.Set(cx - radius, cy - radius);
  box.upperBound.Set(cx + radius, cy + radius);
  // Box2D reports fixtures by their bounding boxes, so a reported one may miss the circle; the
  // exact test is made per point in ReportFixture.
  world->QueryAABB(&query, box);
  bornDead = query.bornDead();
  return bornDead;
}

// Puts a balloon at rope's length from (x, y) and ties it there. Null comes back only when the
// balloon cannot be built; otherwise it has joined the scene, either tied or already flying away.
Balloon* Balloon::createAttached(LevelWorld* scene, float x, float y, float length, float angle, b2Body* tiedBody,
                                 bool localAnchor, bool flyAway) {
  QvDictionary* place = QvDictionary::create();
  // Angle 0 is straight up, as y grows downwards. From (100, 300) with a length of 80, angle 0
  // gives (100, 220) and a quarter turn gives (180, 300).
  Attributes::setNumber(place, U"x", (x + length * std::sin(angle)) / PhysicsUnits::kPixelsPerLevelUnit);
  Attributes::setNumber(place, U"y", (y - length * std::cos(angle)) / PhysicsUnits::kPixelsPerLevelUnit);
  Balloon* balloon = create()->initWithAttributes(scene, place, true, true, 0.0f, 0.0f);
  if (!balloon) return nullptr;
  if (!balloon->bornDead && !flyAway) {
    // With no body to tie to, a material point made at (x, y) holds the other end of the rope.
    if (!tiedBody) {
      MaterialPoint* point = MaterialPoint::create()->initWithScene(
          scene, U"ropeMaterialPoint", x / PhysicsUnits::kPixelsPerMeter, y / PhysicsUnits::kPixelsPerMeter);
      if (point) {
        scene->adoptElement(point);
        tiedBody = point->getBody();
      }
    }
    Vector shift;
    if (tiedBody && localAnchor) {
      // Converts (x, y) into the tied body's own frame, so the anchor follows the body as it moves
      // and turns.
      shift = PhysicsUnits::metersToPixels(
          PhysicsUnits::fromB2(tiedBody->GetLocalPoint(PhysicsUnits::toB2(PhysicsUnits::pixelsToMeters({x, y})))));
    }
    Rope* rope = tiedBody ? Rope::create()->initWithScene(scene, balloon->getBody(), tiedBody, length, getRopeShift(),
                                                          shift)
                          : nullptr;
    if (rope) {
      scene->addRope(rope);
      balloon->tiedBody = tiedBody;
      ObjectSounds::play(kSoundCreate);
      scene->addBalloon(balloon);
      return balloon;
    }
  }
  // Reached when the balloon is born dead, when flight was asked for, or when no rope could be
  // made. It still joins the scene and plays its flight out.
  balloon->flyAway();
  scene->addBalloon(balloon);
  return balloon;
}

void Balloon::spawnBalloonsAround(LevelWorld* scene, int32_t count, float x, float y, float length, b2Body* body) {
  for (int32_t i = 0; i < count; ++i) {
    // Fans the balloons out evenly around straight up, half a radian apart: three of them get
    // -0.5, 0 and 0.5. With a null body each one gets a material point of its own.
    createAttached(scene, x, y, length, -0.25f * static_cast<float>(count - 1) + 0.5f * static_cast<float>(i), body,
                   false, false);
  }
}

void Balloon::loadFromNode(LevelLoad& load, XMLNode* node, QvDictionary* attributes) {
  LevelWorld& scene = load.world;
  if (scene.getLevelBalloonCount() >= kMaxLevelBalloons) {
    LevelWorld::trace("level: balloon beyond the tenth ignored");
    return;
  }
  // Counted before the build, so a refused balloon still uses up its number and later objects keep
  // theirs; one beyond the limit returns earlier and takes none.
  load.objectNumber += 1;
  Balloon* balloon = create()->initWithAttributes(&scene, attributes, false, false, startWordOf(load.objectNumber),
                                                  startWordOf(load.world.levelKey()));
  if (!balloon) {
    load.refuse(node, "no body could be built");
    return;
  }
  scene.addLevelBalloon(balloon);
}

// Needs the targets registered first, since each is looked up by its id. A balloon without a
// target id stays untied, and one whose target cannot be found or has no body is traced and left
// without a rope.
void Balloon::tieLevelBalloons(LevelWorld& scene) {
  for (Balloon* balloon : scene.getBalloons()) {
    if (balloon->targetId.empty()) continue;
    auto* target = dynamic_cast<SingleBodyObject*>(
        scene.getObjectById(QvString::createWithStdString(balloon->targetId)));
    if (!target || !target->getBody() || !balloon->getBody()) {
      LevelWorld::trace("level: balloon target \"" + balloon->targetId + "\" names no object: no rope");
      continue;
    }
    Rope* rope = Rope::create()->initWithScene(&scene, balloon->getBody(), target->getBody(), balloon->length,
                                               getRopeShift(), balloon->target);
    if (!rope) continue;
    scene.addRope(rope);
    target->onRopeAttached(rope);
  }
  shuffleFlyAwayOrder();
}

// Looks along every uncut rope that ends at the body and collects the live balloon at its other
// end. A balloon tied to the body by two ropes is listed twice.
std::vector<Balloon*> Balloon::tiedTo(LevelWorld& scene, b2Body* body) {
  std::vector<Balloon*> found;
  for (Rope* rope : scene.getRopes()) {
    b2Body* first = rope->getBody1();
    b2Body* second = rope->getBody2();
    if (rope->isCut() || !first || !second || (first != body && second != body)) continue;
    auto* other = static_cast<SingleBodyObject*>(Box2DCompat::getUserData(first == body ? second : first));
    if (other && other->kind == kBalloon && static_cast<Balloon*>(other)->alive) found.push_back(static_cast<Balloon*>(other));
  }
  return found;
}

bool Balloon::onTouchDown(float touchX, float touchY, int32_t) {
  if (std::hypot(touchX - x, touchY - y) >= kTapRadius) return false;
  return pop();
}

bool Balloon::popIfCrossed(float x1, float y1, float x2, float y2) {
  if (distanceToSegment(x, y, x1, y1, x2, y2) >= kSwipeRadius) return false;
  return pop();
}

bool Balloon::pop() {
  // Stops a second tap or swipe, or a pop after the flight has begun, from counting again towards
  // the achievement and the mission.
  if (!alive) return false;
  setState(kStatePop);
  Challenge::markElementUsed(kElementBit);
  acBaloons100.addSteps(1);
  Missions::report(kMissionPop, 1, static_cast<uint32_t>(startWordAsInt(0)), static_cast<uint32_t>(startWordAsInt(1)));
  if (scene) {
    LevelWorld::trace("frame " + std::to_string(scene->getFrameCounter()) + ": balloon popped at (" +
                     std::to_string(static_cast<int>(x)) + ", " + std::to_string(static_cast<int>(y)) + ")");
  }
  return true;
}

void Balloon::flyAway() {
  if (!alive) return;
  setState(kStateFlyAway);
  ObjectSounds::playOneOf(kSoundFlyFirst, 2);
  if (scene) LevelWorld::trace("frame " + std::to_string(scene->getFrameCounter()) + ": balloon flies away");
}

// One cut rope is enough to send the balloon off, even if another still holds it, because flyAway
// destroys the body.
bool Balloon::onRopeCut(Rope*) {
  flyAway();
  return true;
}

// The two ending states are handled apart and return early; any other state is used directly as
// the index of the animation timeline to play.
void Balloon::setState(int32_t state) {
  if (state == kStateFlyAway) {
    alive = false;
    // The counter may wrap round: 2^32 is a multiple of four, so the cycle goes on unbroken.
    const int32_t timeline = flyAwayOrder[flyAwayCounter++ % flyAwayOrder.size()];
    lastAnimation = timeline;
    if (animation->getTimeline(timeline)) {
      startEndParticles((new ParticlesBalloonFly())
                            ->initWith(makeImageId(kAtlas, 6), makeImageId(kAtlas, 8),
                                       animation->getChildWithName(U"small"_qs), x, y),
                        ParticlesBalloonFly::kBurst);
      animation->stopAllTimelines();
      animation->playTimeline(timeline);
    } else {
      animation->stopAllTimelines();
      // With no timeline to play, no finish report will come, so both ends are marked by hand.
      // This flag goes first, because endAnimation schedules the removal only if it finds it set.
      particlesDone = true;
      endAnimation();
    }
    // The body goes at once while the view plays on, which is why update and preSolve test for a
    // body.
    destroyBody();
    return;
  }
  if (state == kStatePop) {
    ObjectSounds::playOneOf(kSoundDieFirst, 3);
    alive = false;
    animation->stopAllTimelines();
    lastAnimation = kPop;
    if (animation->getTimeline(kPop)) {
      animation->playTimeline(kPop);
    } else {
      particlesDone = true;
      endAnimation();
    }
    destroyBody();
    return;
  }
  animation->stopAllTimelines();
  lastAnimation = state;
  animation->playTimeline(state);
}

void Balloon::endAnimation() {
  // Hides only the animation; the sandwich's layers go on showing particles and shreds.
  animation->visible = false;
  animationDone = true;
  if (particlesDone && scene) scene->scheduleObjectRemoval(this);
}

void Balloon::startEndParticles(ParticlesSystem* system, int32_t burst) {
  // Takes over the caller's reference from new; from here the layer keeps the system alive.
  qvAutorelease(system);
  system->delegate = this;
  backLayer->addChild(system);
  system->startSystemWithParticles(burst);
}

void Balloon::particlesFinished(ParticlesSystem* system) {
  // Told again at every update until removed: once is enough.
  system->delegate = nullptr;
  particlesDone = true;
  if (animationDone && scene) scene->scheduleObjectRemoval(this);
}

void Balloon::scatterShreds() {
  for (const PseudoParticlesBalloonRays::Ray& ray : PseudoParticlesBalloonRays().draw()) {
    BaseElement* shred = ElementFiles::treeWithTimeline(kElementResource, kShred, 0);
    if (!shred) return;
    // Its parts were hidden while the tree showed the start of its idle timeline.
    for (int32_t i = 0; i < shred->childrenCount(); ++i) {
      if (BaseElement* part = shred->getChild(i)) part->visible = true;
    }
    shred->setAnchors(CENTER, CENTER);
    shred->setPosition(ray.distance * std::cos(ray.angle), ray.distance * std::sin(ray.angle));
    // The ray's angle is in radians from the x axis, the rotation in degrees with a quarter turn
    // added: a ray at π/2 gives 180.
    shred->rotation = PhysicsUnits::radiansToDegrees(ray.angle) + 90.0f;
    // The file's own scale (its quads are drawn enlarged) times the ray's.
    shred->setScale(shred->scaleX * ray.scaleX, shred->scaleY * ray.scaleY);
    // This timeline is not one of the animation's, so timelineFinished sees a negative index and
    // looks for the shred.
    if (Timeline* piece = shred->getTimeline(kShred)) piece->delegate = this;
    shred->playTimeline(kShred);
    frontLayer->addChild(shred);
  }
}

// Chooses the next step by the timeline's index in the animation: bumps and the appearance go back
// to idle, a pop goes on to its after-pop with particles and shreds, and an after-pop or a flight
// ends the animation.
void Balloon::timelineFinished(Timeline* timeline) {
  const int32_t index = animation->getTimelineIndex(timeline);
  if (index == kBumpVertical || index == kBumpSide || index == kAppear) {
    // A balloon that has already ended must not go back to idle over its closing timeline.
    if (alive) setState(kStateIdle);
    return;
  }
  if (index < 0) {
    // A shred ended: it hides.
    for (int32_t i = 0; i < frontLayer->childrenCount(); ++i) {
      // The report does not name the shred, so each is asked whether the timeline is its own. A
      // finished shred stays as a hidden child of the layer.
      BaseElement* shred = frontLayer->getChild(i);
      if (shred->getTimelineIndex(timeline) >= 0) shred->visible = false;
    }
    return;
  }
  if (index == kPop) {
    animation->rotation = static_cast<float>(QvF::Random::uniform(361));
    if (animation->getTimeline(kAfterPop)) {
      lastAnimation = kAfterPop;
      animation->playTimeline(kAfterPop);
    } else {
      // The particles start only below, so particlesDone is still false here and the removal waits
      // for them.
      endAnimation();
    }
    auto* bits = (new ParticlesBalloonPop())->initWithImages(makeImageId(kAtlas, 2), makeImageId(kAtlas, 5));
    bits->setPosition(x, y);
    startEndParticles(bits, ParticlesBalloonPop::kBurst);
    scatterShreds();
    return;
  }
  if (index == kAfterPop || (index >= kFlyAwayFirst && index < kFlyAwayFirst + 4)) endAnimation();
}

// Blends gravity and damping linearly from the full stratosphere factors at y = 0 or above it to
// the base values at stratosphereY. With stratosphereY at 200, a factor of 0.2 and the body at 50,
// share is 0.25 and gravity is multiplied by 0.2 + 0.25 * 0.8 = 0.4.
void Balloon::applyStratosphere() {
  const float top = body->GetPosition().y * PhysicsUnits::kPixelsPerMeter;
  if (top <= 0.0f) {
    body->SetGravityScale(baseGravityScale * stratosphereFactor);
    body->SetLinearDamping(baseLinearDamping * stratosphereDampingFactor);
  } else if (top < stratosphereY) {
    // Here 0 < top < stratosphereY, so the divisor cannot be zero and share lies between 0 and 1.
    const float share = top / stratosphereY;
    body->SetGravityScale(baseGravityScale * (stratosphereFactor + share * (1.0f - stratosphereFactor)));
    body->SetLinearDamping(baseLinearDamping *
                           (stratosphereDampingFactor + share * (1.0f - stratosphereDampingFactor)));
  } else {
    body->SetGravityScale(baseGravityScale);
    body->SetLinearDamping(baseLinearDamping);
  }
}

void Balloon::update(float dt) {
  SingleBodyObject::update(dt);
  // Carries out a flight asked for earlier: flyAway destroys the body, which Box2D does not allow
  // during a step.
  if (flyAwayRequested) {
    flyAwayRequested = false;
    flyAway();
  }
  // The flight just above may have destroyed the body.
  if (body) applyStratosphere();
}

bool Balloon::preSolve(SingleBodyObject* first, SingleBodyObject* second, b2Contact* contact) {
  if (!alive || second != this || !body) return false;
  const b2Vec2 own = body->GetLinearVelocity();
  const b2Vec2 other = first && first->getBody() ? first->getBody()->GetLinearVelocity() : b2Vec2(0.0f, 0.0f);
  // Adds the squares of both speeds and ignores their directions: speeds of 3 and 4 give 25, even
  // for bodies moving side by side.
  if (own.LengthSquared() + other.LengthSquared() < kBumpSpeedSquared) return false;
  (void)contact;
  const bool bumping = animation->isTimelinePlaying(kBumpVertical) || animation->isTimelinePlaying(kBumpSide) ||
                       animation->isTimelinePlaying(kAppear);
  if (!bumping && first && first->getBody()) {
    const b2Vec2 towards = first->getBody()->GetPosition() - body->GetPosition();
    setState(PhysicsUnits::isMostlyVertical(PhysicsUnits::fromB2(towards)) ? kBumpVertical : kBumpSide);
  }
  // True for any contact hard enough, even when a running bump or appearance is left to finish and
  // no new one starts.
  return true;
}

void Balloon::dealloc() {
  // Comes off the listener before the base class tears down, so no contact reaches a balloon half
  // taken apart.
  ContactListener::instance().removePreSolveDelegate(this);
  SingleBodyObject::dealloc();
}
