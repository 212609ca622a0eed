/*
 * Drives a frog's tongue as a small state machine. A tap or a contact changes the state and the
 * animation; update then moves length toward its target and, when length has changed, destroys the
 * tongue bodies and builds a sensor or a bridge in their place. That keeps body changes out of the
 * contact callback, where Box2D has the world locked. The order in tongueBodies matters:
 * buildBridge puts the two ends ahead of the planks, and drawBand reads planks from index 2.
 */
#include "game/level/objects/Frog.h"

#include <GLES2/gl2.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>

#include "game/level/model/Challenge.h"
#include "game/level/model/LevelTheme.h"
#include "game/level/model/LevelWorld.h"
#include "game/level/objects/LevelLoad.h"
#include "game/level/objects/ObjectAnimation.h"
#include "game/level/objects/ObjectSounds.h"
#include "game/level/physics/Attributes.h"
#include "game/level/physics/Box2DCompat.h"
#include "game/level/physics/PhysicsUnits.h"
#include "game/progress/Achievement.h"
#include "game/resources/ResolutionClasses.h"
#include "qvframework/core/QvDictionary.h"
#include "qvframework/core/QvString.h"
#include "qvframework/core/Splines.h"
#include "qvframework/gfx/GLPrimitives.h"
#include "qvframework/visual/Image.h"
#include "qvframework/visual/ParticlesSystem.h"
#include "qvframework/visual/ScreenSizeMgr.h"
#include "qvframework/visual/TiledImages.h"

namespace {

constexpr int32_t kAtlas = 168;     // "gremlin_frog_booka"
constexpr int32_t kTongueQuad = 38;
constexpr int32_t kSoundOpen = 255, kSoundClose = 257;
enum FrogTimeline : int32_t { kIdle = 0, kOpening = 1, kOpenLoop = 2, kClosing = 3 };
enum TipTimeline : int32_t { kTipGrabbing = 0, kTipNormal = 1 };
constexpr float kPlankDamping = 2.0f;
constexpr float kPlankFriction = 0.2f;
constexpr float kSoftEdge = 0.2f;
constexpr float kSoftEdgeLargest = 0.08f;  // resolution class 5
constexpr RGBAColor kLight{178.0f / 255.0f, 38.0f / 255.0f, 48.0f / 255.0f, 1.0f};
constexpr RGBAColor kDark{151.0f / 255.0f, 25.0f / 255.0f, 34.0f / 255.0f, 1.0f};
constexpr float kRadiansToDegrees = 57.2957795f;

// Stops exactly on the target, which lets update compare lengths with ==. From 113.3 toward 160
// with a step of 56.7 it gives 160, not 170.
float moveToward(float value, float target, float step) {
  return value < target ? std::min(value + step, target) : std::max(value - step, target);
}

b2Vec2 metres(Vector pixels) { return PhysicsUnits::toB2(pixels / PhysicsUnits::kPixelsPerMeter); }

// The first two numbers of a "path" text, or false when it has fewer.
bool readEndOffset(const QvString* path, Vector& offset) {
  std::istringstream items(path ? path->toStdString() : std::string());
  float numbers[2];
  int32_t found = 0;
  for (std::string item; found < 2 && std::getline(items, item, ',');) {
    char* end = nullptr;
    const float value = std::strtof(item.c_str(), &end);
    // Rejects an item that does not start with a number, and infinities or NaN; text after a
    // number is ignored, so "12px" reads as 12. offset is written once both numbers have passed.
    if (end == item.c_str() || !std::isfinite(value)) return false;
    numbers[found++] = value;
  }
  if (found < 2) return false;
  offset = {numbers[0], numbers[1]};
  return true;
}

}  // namespace

float Frog::softEdgeRatio() {
  const ScreenSizeMgr& screen = ScreenSizeMgr::instance();
  const DeviceResolution device = deviceResolutionForScreen(screen.screenSize.x, screen.screenSize.y);
  return device.resolutionClass == RESOLUTION_1536_2048 ? kSoftEdgeLargest : kSoftEdge;
}

int32_t Frog::plankCount(float fullLength) {
  // The division is cut down to a whole number: 360 pixels give 4 planks of 90, while 160 would
  // give 2 and is raised to 3 of 53.3.
  return std::max(kMinPlanks, static_cast<int32_t>(fullLength / kPlankLength));
}

void Frog::loadFromNode(LevelLoad& load, XMLNode*, QvDictionary* attributes) {
  Frog* frog = create()->initWithAttributes(&load.world, attributes);
  if (!frog) return;
  load.world.addCreature(frog);
  if (frog->isInert()) LevelWorld::trace("level: frog without a \"path\" stays inert");
}

Frog* Frog::create() { return qvAutorelease(new Frog()); }

Frog* Frog::initWithAttributes(LevelWorld* owner, const QvDictionary* attributes) {
  if (!SingleBodyObject::initWithScene(owner, 0.0f, 0.0f)) return nullptr;
  // Positions and the path offset are doubled. x = 100, y = 100 with the path "100,0" gives p
  // (200, 200), tip (400, 200), angle 0, base (240, 200) and maxLength 160.
  const Vector p{2.0f * Attributes::number(attributes, U"x"), 2.0f * Attributes::number(attributes, U"y")};
  x = p.x;
  y = p.y;
  Vector offset;
  // Leaving here keeps the tongue and animation pointers null, so update, onTouchDown and dealloc
  // test inert before their own work.
  if (!readEndOffset(Attributes::text(attributes, U"path"), offset)) return this;
  inert = false;
  tip = p + offset * 2.0f;
  angle = std::atan2(tip.y - p.y, tip.x - p.x);
  direction = {std::cos(angle), std::sin(angle)};
  base = p + direction * kRootOffset;
  maxLength = std::hypot(tip.x - base.x, tip.y - base.y);
  width = kWidth;

  tongue = BaseElement::create();
  tongue->rotation = angle * kRadiansToDegrees;
  tongue->setAnchors(LEFT | VCENTER, CENTER);
  tongue->setPosition(base.x - p.x, base.y - p.y);
  tongueImage = TiledImage::createWithResIDQuad(makeImageId(kAtlas, kTongueQuad), false);
  tongueImage->setAnchors(LEFT | VCENTER, LEFT | VCENTER);
  tongueImage->visible = false;
  tongue->addChild(tongueImage);
  tongueTip = ObjectAnimation::fromResource(kTipElement);
  tongueTip->setAnchors(CENTER, RIGHT | VCENTER);
  tongueTip->visible = false;
  tongue->addChild(tongueTip);
  addChild(tongue);

  BaseElement* container = BaseElement::create();
  container->setAnchors(CENTER, CENTER);
  animation = ObjectAnimation::fromResource(kElement);
  animation->setAnchors(CENTER, CENTER);
  ObjectAnimation::setLooping(animation, kIdle);
  ObjectAnimation::setLooping(animation, kOpenLoop);
  ObjectAnimation::chain(animation, kOpening, kOpenLoop);
  ObjectAnimation::chain(animation, kClosing, kIdle);
  animation->playTimeline(kIdle);
  container->addChild(animation);
  float degrees = angle * kRadiansToDegrees;
  // Beyond a quarter turn the picture would be upside down, so it is mirrored and turned by the
  // rest: 150 degrees becomes -30, and -120 becomes 60. Exactly 90 stays unmirrored.
  if (degrees > 90.0f || degrees < -90.0f) {
    degrees += degrees > 90.0f ? -180.0f : 180.0f;
    mirrored = true;
    container->scaleX = -1.0f;
    tongue->scaleY = -1.0f;
  }
  container->rotation = degrees;
  setView(container);

  previousState = 0;
  state = kClosed;
  kind = kFrog;
  ContactListener::instance().addPreSolveDelegate(this);
  // One long update covers up to 3400 pixels, so a tongue within that reach starts the level as a
  // finished bridge. It runs last because it uses the elements made above.
  if (Attributes::numericFlag(attributes, U"tongueOut")) {
    state = kExtending;
    setAnimation(kOpen);
    update(1.0f);
  }
  return this;
}

void Frog::dealloc() {
  if (!inert) ContactListener::instance().removePreSolveDelegate(this);
  SingleBodyObject::dealloc();
}

void Frog::say(const std::string& what) const {
  LevelWorld::trace("frame " + std::to_string(scene ? scene->getFrameCounter() : 0) + ": frog " + what);
}

void Frog::setAnimation(int32_t type) {
  if (type == kTipGrab) {
    tongueTip->stopAllTimelines();
    tongueTip->playTimeline(kTipGrabbing);
    tipShown = true;
    return;
  }
  animation->stopAllTimelines();
  tongueTip->stopAllTimelines();
  animation->playTimeline(type == kOpen ? kOpening : kClosing);
  tongueTip->playTimeline(kTipNormal);
  ObjectSounds::playOneOf(type == kOpen ? kSoundOpen : kSoundClose, 2);
}

bool Frog::onTouchDown(float touchX, float touchY, int32_t) {
  if (inert) return false;
  // Compares squared distances with 78 * 78 = 6084: a touch 60 across and 45 down gives 5625 and
  // counts. A tap in a state other than kExtended or kClosed is still taken, but leaves the tongue
  // as it is.
  const float dx = touchX - x, dy = touchY - y;
  if (dx * dx + dy * dy >= kTouchRadius * kTouchRadius) return false;
  if (state == kExtended) {
    state = kRetracting;
    setAnimation(kClose);
    say("pulls its tongue back");
  } else if (state == kClosed) {
    state = kExtending;
    setAnimation(kOpen);
    say("shoots its tongue");
  }
  Challenge::markElementUsed(kChallengeBit);
  return true;
}

// kJustExtended lasts until the next update, so a new bridge still snaps back on contacts reported
// before then, while a tongue in kExtended ignores them. The bodies stay until update removes
// them. The answer is false throughout, so later delegates still hear of the contact.
bool Frog::preSolve(SingleBodyObject* first, SingleBodyObject* second, b2Contact*) {
  if (state != kExtending && state != kJustExtended) return false;
  SingleBodyObject* other = first == this ? second : (second == this ? first : nullptr);
  // Skips other frogs and contacts among this frog's own bodies, where the other object is the
  // frog itself.
  if (!other || other->kind == kFrog || !other->getBody()) return false;
  const b2Fixture* solid = other->getBody()->GetFixtureList();
  if (!solid || solid->IsSensor()) return false;
  state = kRetracting;
  setAnimation(kClose);
  if (other->kind == kCandy) acTipTongue.unlock();
  say("tongue meets a solid object and snaps back");
  return false;
}

void Frog::destroyTongue() {
  for (b2Body* made : tongueBodies) {
    // DestroyBody reports the end of touching contacts, so the body stops naming the frog
    // beforehand. Joints go with their bodies.
    Box2DCompat::setUserData(made, nullptr);
    made->GetWorld()->DestroyBody(made);
  }
  tongueBodies.clear();
  body = nullptr;
}

void Frog::update(float dt) {
  BaseElement::update(dt);
  if (inert) return;
  switch (state) {
    case kJustClosed:
      state = kClosed;
      break;
    case kExtending:
      // With maxLength 160 and dt 1/60 the step is 56.7: length runs 56.7, 113.3, 160, and the
      // bridge is built in the third update.
      length = moveToward(length, maxLength, kExtendSpeed * dt);
      if (length == maxLength) {
        state = kJustExtended;
        // Lets buildBridge restart the grab animation on arrival, even when the approach has
        // already shown it.
        tipShown = false;
      }
      break;
    case kJustExtended:
      state = kExtended;
      break;
    case kRetracting:
      length = moveToward(length, 0.0f, kRetractSpeed * dt);
      if (length == 0.0f) {
        state = kJustClosed;
        say("tongue is back");
      }
      break;
    default:
      break;
  }
  // Bodies are rebuilt for a new length alone. Without this exit a standing bridge would be
  // replaced, straight and at rest, in every update.
  if (length == previousLength) return;
  tongue->width = length;
  tongue->rotationCenterX = -length / 2.0f;
  tongueImage->width = length;
  tongueImage->visible = length > 0.0f && length < maxLength;
  tongueTip->visible = length > 0.0f;
  // The old bodies go before either build; at length 0 neither build runs and the frog has no
  // body.
  destroyTongue();
  if (state == kExtending && maxLength - length < 50.0f && !tipShown) setAnimation(kTipGrab);
  if (length > 0.0f && length < maxLength) buildSensor();
  if (length == maxLength && maxLength > 0.0f) buildBridge();
  previousLength = length;
  previousState = state;
}

b2Body* Frog::addTongueBody(const b2BodyDef& def, const b2FixtureDef& fixture) {
  b2Body* made = world->CreateBody(&def);
  made->CreateFixture(&fixture);
  Box2DCompat::setUserData(made, this);
  tongueBodies.push_back(made);
  return made;
}

b2PolygonShape Frog::tongueBox(float along) const {
  // SetAsBox takes half sizes. The angle goes into the shape while the body starts at angle 0, and
  // corners 0 and 3 lie at the root end, 1 and 2 at the tip end, which drawBand relies on.
  b2PolygonShape box;
  box.SetAsBox(along / 2.0f / PhysicsUnits::kPixelsPerMeter, width / 2.0f / PhysicsUnits::kPixelsPerMeter,
               b2Vec2(0.0f, 0.0f), angle);
  return box;
}

void Frog::buildSensor() {
  b2BodyDef def;
  // In Box2D a static body has contacts with dynamic bodies alone, so static scenery does not stop
  // the travelling tongue.
  def.type = b2_staticBody;
  def.position = metres(base + direction * (length / 2.0f));
  const b2PolygonShape box = tongueBox(length);
  b2FixtureDef fixture;
  fixture.shape = &box;
  fixture.density = 1.0f;
  fixture.isSensor = true;
  body = addTongueBody(def, fixture);
}

void Frog::buildBridge() {
  if (!tipShown) setAnimation(kTipGrab);
  b2CircleShape circle;
  circle.m_radius = width / 2.0f / PhysicsUnits::kPixelsPerMeter;
  b2FixtureDef end;
  end.shape = &circle;
  b2Body* ends[2] = {};
  for (int32_t i = 0; i < 2; ++i) {
    b2BodyDef def;
    def.type = b2_staticBody;
    def.position = metres(i == 0 ? base : tip);
    ends[i] = addTongueBody(def, end);
  }
  // For maxLength 360, s is 90: plank centres lie 45, 135, 225 and 315 from base, hinges at 0, 90,
  // 180 and 270, and a fifth joint ties the last plank to the tip.
  const int32_t n = plankCount(maxLength);
  const float s = maxLength / static_cast<float>(n);
  const b2PolygonShape box = tongueBox(s);
  b2FixtureDef fixture;
  fixture.shape = &box;
  fixture.friction = kPlankFriction;
  fixture.restitution = 0.0f;
  fixture.density = 1.0f;
  fixture.filter.categoryBits = kPlankCategory;
  // The mask leaves out the planks' own category, so neighbours that overlap at a hinge do not
  // push each other apart.
  fixture.filter.maskBits = kPlankMask;
  b2Body* previous = ends[0];
  for (int32_t i = 0; i < n; ++i) {
    b2BodyDef def;
    def.type = b2_dynamicBody;
    def.position = metres(base + direction * (static_cast<float>(i) * s + s / 2.0f));
    def.linearDamping = kPlankDamping;
    def.angularDamping = kPlankDamping;
    b2Body* plank = addTongueBody(def, fixture);
    b2RevoluteJointDef joint;
    const b2Vec2 hinge = i == 0 ? ends[0]->GetPosition() : metres(base + direction * (static_cast<float>(i) * s));
    joint.Initialize(previous, plank, hinge);
    world->CreateJoint(&joint);
    previous = plank;
  }
  b2RevoluteJointDef last;
  last.Initialize(previous, ends[1], ends[1]->GetPosition());
  world->CreateJoint(&last);
  body = previous;
  char line[64];
  std::snprintf(line, sizeof line, "tongue is a bridge of %d planks of %.1f pixels", n, s);
  say(line);
  raiseBridgeDust();
}

void Frog::raiseBridgeDust() {
  const LevelTheme* theme = scene->getTheme();
  // The tip lands facing back along the tongue.
  const float degrees = angle * 180.0f / static_cast<float>(M_PI) + 180.0f;
  ParticlesSystem* dust = theme ? theme->createImpactParticles(tip, degrees, kBridgeDustScale) : nullptr;
  if (!dust) return;
  scene->addToLayer(dust, 1, LevelWorld::kBackLayer);
  dust->startSystemWithParticles(LevelTheme::kImpactBurst);
}

void Frog::draw() {
  // A sensor is one body and a bridge at least five, two ends and three planks, so this test picks
  // out the bridge. The band is drawn ahead of the children and lies beneath them.
  if (tongueBodies.size() >= 3) drawBand();
  BaseElement::draw();
}

void Frog::drawBand() {
  // Corner 0 and 3 of every plank make the two edges; the last plank adds its corners 1 and 2.
  std::vector<Vector> upper, lower;
  for (std::size_t i = 2; i < tongueBodies.size(); ++i) {
    const b2Body* plank = tongueBodies[i];
    const auto* box = static_cast<const b2PolygonShape*>(plank->GetFixtureList()->GetShape());
    auto corner = [&](int32_t k) {
      const b2Vec2 w = plank->GetWorldPoint(box->m_vertices[k]);
      return Vector{w.x * PhysicsUnits::kPixelsPerMeter, w.y * PhysicsUnits::kPixelsPerMeter};
    };
    upper.push_back(corner(0));
    lower.push_back(corner(3));
    if (i + 1 == tongueBodies.size()) {
      upper.push_back(corner(1));
      lower.push_back(corner(2));
    }
  }
  AkimaSpline top, bottom;
  if (!top.build(upper) || !bottom.build(lower)) return;
  // A mirrored tongue is turned past a quarter, which puts the corner 0 edge below; the swap keeps
  // the light colour on top.
  if (mirrored) std::swap(top, bottom);
  const float r = softEdgeRatio();
  const RGBAColor clear{kLight.r, kLight.g, kLight.b, 0.0f};
  const RGBAColor clearDark{kDark.r, kDark.g, kDark.b, 0.0f};
  std::vector<Vector> points;
  std::vector<RGBAColor> colors;
  auto quad = [&](Vector a0, Vector a1, Vector b0, Vector b1, RGBAColor ca, RGBAColor cb) {
    // a0–a1 along the first line, b0–b1 along the second, as two triangles.
    points.insert(points.end(), {a0, a1, b0, a1, b1, b0});
    colors.insert(colors.end(), {ca, ca, cb, ca, cb, cb});
  };
  for (int32_t i = 1; i <= kBandPieces; ++i) {
    const float t0 = static_cast<float>(i - 1) / kBandPieces, t1 = static_cast<float>(i) / kBandPieces;
    const Vector e0 = top.getPoint(t0), e1 = top.getPoint(t1), f0 = bottom.getPoint(t0), f1 = bottom.getPoint(t1);
    auto at = [](Vector a, Vector b, float k) { return a + (b - a) * k; };
    // Three strips across: with r at 0.2 a band 9 pixels wide fades in over 1.8, runs from light
    // to dark over 5.4 and fades out over 1.8. Ten pieces make 10 * 3 * 6 = 180 vertices.
    quad(e0, e1, at(e0, f0, r), at(e1, f1, r), clear, kLight);
    quad(at(e0, f0, r), at(e1, f1, r), at(e0, f0, 1 - r), at(e1, f1, 1 - r), kLight, kDark);
    quad(at(e0, f0, 1 - r), at(e1, f1, 1 - r), f0, f1, kDark, clearDark);
  }
  drawColoredPolygon(points.data(), colors.data(), static_cast<int32_t>(points.size()), GL_TRIANGLES);
}
