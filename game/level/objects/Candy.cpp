/*
 * Builds the level's candies, shows them in the player's active skin and follows each one until it
 * is eaten or drifts off the screen. Loading goes through init(), which needs a body built from
 * the "candy" design before it can add the view, the magnet glow and the skin, and which then
 * registers for contact and purchase callbacks that dealloc() takes back. From then on update()
 * drives the trail, the glow, the rest trace and the levitation timer. Both endings, the bite and
 * the loss off screen, end by asking the scene to schedule the removal.
 */
#include "game/level/objects/Candy.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "game/level/model/LevelWorld.h"
#include "game/level/model/MasterGameDesign.h"
#include "game/level/objects/CandyElement.h"
#include "game/level/objects/Chompel.h"
#include "game/level/objects/Helicopter.h"
#include "game/level/objects/LevelLoad.h"
#include "game/level/objects/Rope.h"
#include "game/level/physics/Attributes.h"
#include "game/level/physics/BodyBuilder.h"
#include "game/level/physics/PhysicsUnits.h"
#include "game/store/ProductIds.h"
#include "game/store/PurchaseHelper.h"
#include "qvframework/app/Application.h"
#include "qvframework/core/QvDictionary.h"
#include "qvframework/core/QvString.h"
#include "qvframework/resources/ResourceMgr.h"
#include "qvframework/visual/Image.h"
#include "qvframework/visual/Timeline.h"

namespace {

constexpr int32_t kCandyElement = 15;  // "obj_candy.pb"
constexpr int32_t kCandiesImage = 131;  // "candies"
constexpr float kRestSpeed = 0.01f;  // m/s and rad/s
constexpr int32_t kRestFrames = 30;
// Blend mode "ONE, ONE".
constexpr uint8_t kAdditiveBlend = 3;

// The element tree of a resource keeping only the children that own the timeline, or null when
// the resource is not loaded.
BaseElement* elementWithTimeline(int32_t resource, int32_t timeline) {
  QvF::Application* app = QvF::Application::existingInstance();
  if (!app || !app->resourceMgr || !app->resourceMgr->hasResource(resource)) return nullptr;
  BaseElement* tree = createElementFromResource(resource, 0);
  if (!tree) return nullptr;
  // Runs from the last child to the first, because removing a child shifts the indices of those
  // after it.
  for (int32_t i = tree->childrenCount() - 1; i >= 0; --i) {
    BaseElement* child = tree->getChild(i);
    if (!child || child->timelinesCount() <= timeline || !child->getTimeline(timeline)) tree->removeChildAt(i);
  }
  return tree;
}

}  // namespace

const char* const Candy::kSkinKeys[kSkinCount] = {"candyskin1", "candyskin2", "candyskin3",
                                                  "candyskin4", "candyskin5", "candyskinred"};

int32_t Candy::skinIndexOf(const QvString* key) {
  if (!key) return -1;
  const std::string text = key->toStdString();
  for (int32_t i = 0; i < kSkinCount; ++i) {
    if (text == kSkinKeys[i]) return i;
  }
  return -1;
}

// Fractions in the node's position are dropped toward zero before scaling, so 12.7 becomes 12 and
// -12.7 becomes -12 level units. When init() fails the node is refused and nothing is entered in
// the world.
void Candy::loadFromNode(LevelLoad& load, XMLNode* node, QvDictionary* attributes) {
  const float x = std::trunc(Attributes::number(attributes, U"x"));
  const float y = std::trunc(Attributes::number(attributes, U"y"));
  Candy* candy = create()->init(&load.world, PhysicsUnits::kPixelsPerLevelUnit * x, PhysicsUnits::kPixelsPerLevelUnit * y);
  if (!candy) {
    load.refuse(node, "no usable \"candy\" design");
    return;
  }
  candy->levelCandy = true;
  // create() hands out an autoreleased object, so the extra retain gives the world's list a
  // reference of its own.
  load.world.addCandy(qvRetain(candy));
  load.enterId(attributes, candy);
}

Candy* Candy::create() { return qvAutorelease(new Candy()); }

QvDictionary* Candy::getDesignDictionary() {
  const QvDictionary* design = MasterGameDesign::instance().getDesign(U"candy"_qs);
  return design ? QvDictionary::createWithDictionary(design) : nullptr;
}

// The position arrives in pixels, while the body is built in metres, hence the division. A missing
// design and a failed build both end in the same message and a null result, before any callback is
// registered.
Candy* Candy::init(LevelWorld* owner, float px, float py) {
  if (!SingleBodyObject::initWithScene(owner, 0.0f, 0.0f)) return nullptr;
  const QvDictionary* design = MasterGameDesign::instance().getDesign(U"candy"_qs);
  b2Body* built = design ? BodyBuilder::createBodyAt(world, design, px / PhysicsUnits::kPixelsPerMeter,
                                                     py / PhysicsUnits::kPixelsPerMeter)
                         : nullptr;
  if (!built) {
    std::fprintf(stderr, "krel2: level node candy at %g,%g: no usable \"candy\" design: no candy\n", px, py);
    return nullptr;
  }
  setBody(built);
  designLinearDamping = Attributes::number(design, U"linearDamping");
  kind = kCandy;
  BaseElement* container = BaseElement::create();
  container->setAnchors(CENTER, CENTER);
  setView(container);

  // The glow may be null when its resource is not loaded, and the candy then works without it. It
  // is retained here because it is not a child of the view, so no parent keeps it alive; dealloc()
  // releases it.
  if ((magnetGlow = elementWithTimeline(kCandyElement, 0))) {
    magnetGlow->retain();
    magnetGlow->setTimelineLoopTypeRecursively(0, 1);
    magnetGlow->playTimeline(0);
    if (BaseElement* glow = magnetGlow->getChildWithName(U"magnet_fx_glow"_qs)) glow->blendMode = kAdditiveBlend;
    magnetGlow->setAnchors(CENTER, CENTER);
  }

  // The first active key in the order of kSkinKeys wins, and candyskin1 is the fallback when none
  // is active.
  const char* chosen = kSkinKeys[0];
  for (const char* key : kSkinKeys) {
    if (PurchaseHelper::getAmount(makeProductId(QvString::createWithStdString(key))) == PurchaseHelper::kActive) {
      chosen = key;
      break;
    }
  }
  setSkin(QvString::createWithStdString(chosen));
  levitationTimer = -1.0f;
  // Both registrations pass a plain this pointer, so dealloc() must undo them before the object
  // goes.
  ContactListener::instance().addPreSolveDelegate(this);
  PurchaseHelper::addStateChangedDelegate(this);
  return this;
}

void Candy::dealloc() {
  ContactListener::instance().removePreSolveDelegate(this);
  PurchaseHelper::removeStateChangedDelegate(this);
  qvRelease(magnetGlow);
  magnetGlow = nullptr;
  SingleBodyObject::dealloc();
}

void Candy::setSkin(const QvString* key) {
  const int32_t index = skinIndexOf(key);
  if (index < 0) return;
  if (skin) view->removeChildAt(1);
  while (view->childrenCount() < 1) view->addChild(BaseElement::create());
  skinIndex = index;
  skin = CandyElement::create(index, this);
  skin->setAnchors(CENTER, CENTER);
  const float quad = Image::createWithResIDQuad(makeImageId(CandyElement::kCandiesImage, 0))->width;
  const b2Fixture* fixture = body ? body->GetFixtureList() : nullptr;
  // Fits the drawn ball to a circular body. With a quad 100 pixels wide the ball covers 50, so a
  // body 60 pixels across gives a scale of 60 / 50 = 1.2. A zero width or another shape leaves the
  // skin at its own scale.
  if (quad > 0.0f && fixture && fixture->GetType() == b2Shape::e_circle) {
    const float diameter = 2.0f * fixture->GetShape()->m_radius * PhysicsUnits::kPixelsPerMeter;
    const float enlarged = diameter / (kArtBallShare * quad);
    skin->setScale(enlarged, enlarged);
  }
  view->addChildAt(skin, 1);
}

TrailSkin* Candy::getSkinElement() { return skin; }

void Candy::purchaseStateChanged(const QvString* product, int32_t state) {
  if (state != PurchaseHelper::kActive || !product) return;
  // Products arrive as full identifiers while setSkin() takes the short key, so each short key is
  // expanded for the comparison.
  for (const char* key : kSkinKeys) {
    QvString* shortKey = QvString::createWithStdString(key);
    if (makeProductId(shortKey)->isEqualToString(product)) setSkin(shortKey);
  }
}

void Candy::beEaten(float heroX, float heroY) {
  Timeline* fading = Timeline::createWithMaxKeyFrames(2);
  fading->loopCount = 0;
  fading->addKeyFrame(0.0f, keyFrameType(TRACK_COLOR, TRANSITION_IMMEDIATE), 1, 1, 1, 1);
  fading->addKeyFrame(0.2f, keyFrameType(TRACK_COLOR), 0, 0, 0, 0);
  fading->addKeyFrame(0.0f, keyFrameType(TRACK_SCALE, TRANSITION_IMMEDIATE), view->scaleX, view->scaleX);
  fading->addKeyFrame(0.2f, keyFrameType(TRACK_SCALE), 0, 0);
  // The end of this timeline calls timelineFinished(), which is what gets the eaten candy removed.
  fading->delegate = this;
  view->addTimelineAndPlay(fading);
  if (body->GetType() != b2_staticBody) {
    // A speed of 5 times the distance covers that distance in 0.2 seconds, the length of the fade:
    // from 0.4 m away it flies at 2 m/s and, damping aside, arrives as it vanishes.
    const b2Vec2 pull = 5.0f * (b2Vec2(heroX, heroY) - body->GetPosition());
    body->SetLinearVelocity(pull);
    if (pull.LengthSquared() > 0.0f) body->SetAwake(true);
  }
  // Without gravity the flight stays straight, and as a sensor the fixture no longer bumps into
  // the hero or anything else on the way.
  body->SetGravityScale(0.0f);
  if (b2Fixture* fixture = body->GetFixtureList()) fixture->SetSensor(true);
  kind = kPlain;
  if (auto* helicopter = carried ? dynamic_cast<Helicopter*>(carrier) : nullptr) helicopter->releaseCarried(this);
}

void Candy::timelineFinished(Timeline*) {
  if (scene) scene->scheduleObjectRemoval(this);
}

// A rope counts as holding while it is uncut and has this body at either end. The rope just cut
// must therefore already report isCut(), or have left the scene's list, for the fall to be traced.
bool Candy::onRopeCut(Rope*) {
  if (!scene || !body) return false;
  for (Rope* rope : scene->getRopes()) {
    if (!rope->isCut() && (rope->getBody1() == body || rope->getBody2() == body)) return false;
  }
  char where[64];
  std::snprintf(where, sizeof where, " at (%.1f, %.1f)", x, y);
  LevelWorld::trace("frame " + std::to_string(scene->getFrameCounter()) + ": candy falls, no rope holds it" + where);
  return false;
}

void Candy::watchRest() {
  if (!scene || !body) return;
  const bool slow = body->GetLinearVelocity().Length() < kRestSpeed && std::fabs(body->GetAngularVelocity()) < kRestSpeed;
  // One fast frame resets the count, so "moves" is traced at once while "rests" needs 30 slow
  // frames in a row. Spin counts as well as travel.
  slowFrames = slow ? slowFrames + 1 : 0;
  // Half a second still is rest: a swing only stops for an instant at its ends.
  const bool resting = slowFrames >= kRestFrames;
  if (resting == saidResting) return;
  saidResting = resting;
  char where[64];
  std::snprintf(where, sizeof where, " at (%.1f, %.1f)", x, y);
  LevelWorld::trace("frame " + std::to_string(scene->getFrameCounter()) + ": candy " + (resting ? "rests" : "moves") +
                   where);
}

void Candy::update(float dt) {
  SingleBodyObject::update(dt);
  if (scene && !lostOffScreen && isOutOfScreen(kLostMargin)) {
    // The loss is marked only when a hero is found; without one the candy stays and the test runs
    // again on the next update. The flag keeps the hero from being told twice.
    if (auto* hero = dynamic_cast<Chompel*>(scene->getObjectById(U"chompel"_qs))) {
      lostOffScreen = true;
      LevelWorld::trace("frame " + std::to_string(scene->getFrameCounter()) + ": candy left the screen");
      hero->becomeSad();
      scene->scheduleObjectRemoval(this);
    }
  }
  if (skin && body) skin->addTrailPoint(body->GetLinearVelocity().Length());
  watchRest();
  // Outside the view's tree the glow gets neither updates nor rotation from a parent, so both are
  // supplied here. The angles of the view and all its ancestors are added up: a view at 30 degrees
  // inside a parent at 10 turns the glow to 40.
  if (magnetGlow) {
    magnetGlow->update(dt);
    float turned = 0.0f;
    for (const BaseElement* e = view; e; e = e->parent) turned += e->rotation;
    magnetGlow->rotation = turned;
  }
  runLevitationTimer(dt);
}

void Candy::drawSimplified(bool simplified) {
  // Stored before the draw so that whatever is drawn below can read the current mode.
  simplifiedDrawing = simplified;
  // The element's own draw: a candy drawn by itself (a preview) comes here from its draw.
  SingleBodyObject::draw();
}
