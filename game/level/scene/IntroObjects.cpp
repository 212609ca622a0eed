/*
 * Builds the intro's two moving actors and keeps them going. Each actor owns a main body and a
 * second dynamic body pinned to it by a revolute joint, and the scene ties its rope between those
 * two second bodies. The balloon follows a clock, while the hero is left to the physics and
 * watched for how far it has fallen. Initialisation must come before update, and destroyBody must
 * run while the world still exists, because it hands the joints and bodies back to that world.
 */
#include "game/level/scene/IntroObjects.h"

#include <cmath>

#include "game/effects/ThemeEffects.h"
#include "game/effects/ThemeParticles.h"
#include "game/level/physics/PhysicsUnits.h"
#include "game/level/scene/IntroScene.h"
#include "qvframework/core/QvDictionary.h"
#include "qvframework/core/QvString.h"
#include "qvframework/resources/ResourceMgr.h"
#include "qvframework/visual/Image.h"
#include "qvframework/visual/Timeline.h"

namespace {

constexpr int8_t kTopLeft = BaseElement::LEFT | BaseElement::TOP;

// Takes design units and gives Box2D metres: an x of 330 becomes 330 / 200 = 1.65.
b2Body* createBody(b2World* world, b2BodyType type, float xPixels, float yPixels) {
  b2BodyDef definition;
  definition.type = type;
  definition.position.Set(xPixels / PhysicsUnits::kPixelsPerMeter, yPixels / PhysicsUnits::kPixelsPerMeter);
  return world->CreateBody(&definition);
}

// Pinned at B's centre; the two bodies never collide, no limit, no motor.
b2Joint* pinAtCentreOf(b2World* world, b2Body* a, b2Body* b) {
  b2RevoluteJointDef definition;
  definition.Initialize(a, b, b->GetWorldCenter());
  definition.collideConnected = false;
  return world->CreateJoint(&definition);
}

// The joint, then the body it pinned; both forgotten.
void destroyPinned(b2World* world, b2Joint*& joint, b2Body*& body) {
  // Box2D destroys a body's joints along with the body, so the joint has to go first; in the other
  // order its pointer would already be dead here.
  if (joint) world->DestroyJoint(joint);
  joint = nullptr;
  if (body) world->DestroyBody(body);
  body = nullptr;
}

// No fixture is added in this code, so there is no density to work a mass out from, and mass and
// inertia are set by hand. SetMassData acts on dynamic bodies only.
void giveHeroMass(b2Body* body) {
  b2MassData mass;
  mass.mass = IntroChompel::kMass;
  mass.center = body->GetLocalCenter();
  mass.I = IntroChompel::kInertia;
  body->SetMassData(&mass);
}

// An element file's timeline 0, looping.
BaseElement* loopingAnimation(int32_t elements) {
  BaseElement* animation = createElementFromResource(elements, 1);
  // A blank element stands in when the file yields nothing, so callers can use the result without
  // a null check.
  if (!animation) animation = BaseElement::create();
  animation->setTimelineLoopTypeRecursively(0, LOOP_REPLAY);
  animation->playTimelineRecursively(0);
  return animation;
}

// A piece of the balloon where the atlas's frame puts it, relative to the balloon's view.
Image* piece(int32_t quad) {
  Image* image = quadAtItsPlace(Aerostat::kBalloonAtlas, quad, false);
  image->setAnchors(kTopLeft, kTopLeft);
  return image;
}

// A missing dictionary or key reads as 0.
float attribute(QvDictionary* attributes, const char32_t* key) {
  auto* value = attributes ? attributes->objectForKeyAs<QvString>(QvString::createWithUtf32(key, -1)) : nullptr;
  return value ? value->floatValue() : 0;
}

}  // namespace

// ---- The balloon --------------------------------------------------------------------------

Aerostat* Aerostat::create() { return qvAutorelease(new Aerostat()); }

Aerostat* Aerostat::initWith(b2World* physics, float screenMarginY) {
  if (!SingleBodyObject::initWithWorld(physics, 0, 0)) return nullptr;
  elapsed = 0;
  setBody(createBody(physics, b2_kinematicBody, kBalloonX, kBalloonY - screenMarginY));
  basketBody = createBody(physics, b2_dynamicBody, kBasketX, kBasketY - screenMarginY);
  // Reads body, so setBody has to come before it.
  basketJoint = pinAtCentreOf(physics, body, basketBody);

  // The balloon's pieces, each where the atlas's frame puts it, then the basket's.
  BaseElement* container = BaseElement::create();
  for (int32_t quad : {1, 2, 4, 0, 3}) container->addChild(piece(quad));
  BaseElement* spiders = loopingAnimation(kSpiders);
  spiders->setAnchors(kTopLeft, kTopLeft);
  // Created before the spiders are placed, because they are positioned from its frame, but added
  // to the container after them.
  Image* basketFront = piece(20);
  spiders->setPosition(basketFront->x + basketFront->width / 2 + 47, basketFront->y + basketFront->height / 2 + 95);
  container->addChild(spiders);
  for (int32_t quad : {18, 19}) container->addChild(piece(quad));
  container->addChild(basketFront);
  container->setPosition(-600, -100);
  setView(container);

  // The rest pose is kept once and update works every pose out from it, not from the previous one,
  // so rounding errors do not add up.
  const b2Vec2 position = body->GetPosition();
  x0 = position.x;
  y0 = position.y;
  angle0 = body->GetAngle();
  return this;
}

void Aerostat::update(float dt) {
  elapsed += dt;
  if (!body) return;
  // The bob of 0.05 m is 10 design units with a period of about 3.1 s (2 pi / 2). The sway takes
  // about 5.2 s and begins at its full two degrees, since cos(0) is 1.
  body->SetTransform(b2Vec2(x0, y0 + kBob * std::sin(2 * elapsed)), angle0 + kSway * std::cos(1.2f * elapsed));
  SingleBodyObject::update(dt);
}

void Aerostat::destroyBody() {
  destroyPinned(world, basketJoint, basketBody);
  SingleBodyObject::destroyBody();
}

// ---- The hero ---------------------------------------------------------------------------

IntroChompel* IntroChompel::create() { return qvAutorelease(new IntroChompel()); }

IntroChompel* IntroChompel::initWith(IntroScene* owner, QvDictionary* attributes) {
  introScene = owner;
  if (!SingleBodyObject::initWithWorld(owner->getWorld(), 0, 0)) return nullptr;
  const float heroX = attribute(attributes, U"x"), heroY = attribute(attributes, U"y");
  b2Body* heroBody = createBody(world, b2_dynamicBody, heroX, heroY);
  giveHeroMass(heroBody);
  setBody(heroBody);

  BaseElement* animation = loopingAnimation(kElements);
  animation->setAnchors(CENTER, CENTER);
  setView(animation);

  // The hold point is up and to the left of the hero's centre, and the pin sits there, so the hero
  // can swing about the point where the rope holds it.
  ropeBody = createBody(world, b2_dynamicBody, heroX + kRopeDx, heroY + kRopeDy);
  giveHeroMass(ropeBody);
  ropeJoint = pinAtCentreOf(world, body, ropeBody);
  return this;
}

void IntroChompel::update(float dt) {
  SingleBodyObject::update(dt);
  const float marginY = IntroScene::screenMarginY();
  // With a margin of 60 the leaves burst once y passes 1020 and the intro ends once it passes
  // 1980. The flags make each happen once while the hero goes on falling.
  if (y > marginY + 960 && !leavesShown) {
    leavesShown = true;
    ForestLeafsIntroParticles* leaves = ForestLeafsIntroParticles::createWith(
        makeImageId(ForestEffects::kResource, 9), makeImageId(ForestEffects::kResource, 11), -90, 1.2f, 20);
    leaves->setPosition(x, y);
    introScene->addEffect(leaves, true);
    leaves->startSystemWithParticles(20);
  }
  if (y > 2 * 960 + marginY && !finished) {
    introScene->finish();
    finished = true;
  }
}

void IntroChompel::destroyBody() {
  destroyPinned(world, ropeJoint, ropeBody);
  SingleBodyObject::destroyBody();
}
