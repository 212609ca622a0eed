/*
 * Builds a balloon generator from its level node and design, then swaps it for tied balloons once
 * a candy touches it. The work is split in two: preSolve, called by the contact listener, only
 * stores the candy's body in caughtBody, and the next update spawns the balloons, plays the burst
 * and schedules the removal. The stored body is a plain pointer, so forgetObject has to clear it
 * if its owner leaves the level in between. The pre-solve registration made at the end of
 * initWithAttributes is undone in dealloc.
 */
#include "game/level/objects/BalloonGenerator.h"

#include <cmath>
#include <cstdio>

#include "game/effects/BalloonParticles.h"
#include "game/level/model/Challenge.h"
#include "game/level/model/LevelWorld.h"
#include "game/level/model/MasterGameDesign.h"
#include "game/level/objects/Balloon.h"
#include "game/level/objects/LevelLoad.h"
#include "game/level/objects/Rope.h"
#include "game/level/physics/Attributes.h"
#include "game/level/physics/BodyBuilder.h"
#include "game/level/physics/PhysicsUnits.h"
#include "qvframework/app/Application.h"
#include "qvframework/core/QvDictionary.h"
#include "qvframework/core/QvString.h"
#include "qvframework/resources/ResourceMgr.h"
#include "qvframework/visual/Image.h"
#include "qvframework/visual/Timeline.h"

namespace {
constexpr float kViewDrop = 5.0f;  // pixels: the bundle hangs a little below its body
constexpr int32_t kBurstQuad = 10;
}

BalloonGenerator* BalloonGenerator::create() { return qvAutorelease(new BalloonGenerator()); }

BalloonGenerator* BalloonGenerator::initWithAttributes(LevelWorld* owner, const QvDictionary* attributes) {
  if (!SingleBodyObject::initWithScene(owner, 0.0f, 0.0f)) return nullptr;
  // Whole level units: a fraction is cut off.
  const float px = std::trunc(Attributes::number(attributes, U"x")) * PhysicsUnits::kPixelsPerLevelUnit;
  // Only the position is cut to whole units: a "y" of 12.7 counts as 12 before scaling, while
  // "rope_length" keeps its fraction.
  const float py = std::trunc(Attributes::number(attributes, U"y")) * PhysicsUnits::kPixelsPerLevelUnit;
  balloonCount = static_cast<int32_t>(Attributes::number(attributes, U"balloons"));
  ropeLength = Attributes::number(attributes, U"rope_length") * PhysicsUnits::kPixelsPerLevelUnit;
  const QvDictionary* design = MasterGameDesign::instance().getDesign(U"balloonGenerator"_qs);
  // Box2D works in metres, so the pixel position is divided back. The body comes from the design
  // alone; the node's attributes are not merged into it.
  b2Body* built = design ? BodyBuilder::createBodyAt(world, design, px / PhysicsUnits::kPixelsPerMeter,
                                                     py / PhysicsUnits::kPixelsPerMeter)
                         : nullptr;
  if (!built) {
    std::fprintf(stderr, "krel2: balloonGenerator at %g,%g: no usable \"balloonGenerator\" design: none made\n", px,
                 py);
    return nullptr;
  }
  setBody(built);
  QvF::Application* app = QvF::Application::existingInstance();
  const bool loaded = app && app->resourceMgr && app->resourceMgr->hasResource(Balloon::kElementResource);
  BaseElement* bundle = loaded ? createElementFromResource(Balloon::kElementResource, 0) : nullptr;
  // An empty element stands in when the resource is not loaded, so the generator still has a view
  // and works without its picture. The timeline check below covers that case, as the empty element
  // has no bundle timeline.
  if (!bundle) bundle = BaseElement::create();
  bundle->setAnchors(CENTER, CENTER);
  bundle->translateY = kViewDrop;
  if (bundle->getTimeline(Balloon::kGeneratorBundle)) {
    bundle->setTimelineLoopTypeRecursively(Balloon::kGeneratorBundle, LOOP_REPLAY);
    bundle->playTimeline(Balloon::kGeneratorBundle);
  }
  setView(bundle);
  kind = kBalloonGenerator;
  ContactListener::instance().addPreSolveDelegate(this);
  return this;
}

void BalloonGenerator::loadFromNode(LevelLoad& load, XMLNode* node, QvDictionary* attributes) {
  BalloonGenerator* generator = create()->initWithAttributes(&load.world, attributes);
  if (!generator) {
    load.refuse(node, "no \"balloonGenerator\" design");
    return;
  }
  RopeLayout layout;
  std::string unsaid;  // the balloons' ropes say their own problems when they are tied
  // Reserves the links of the future ropes at load time, before any rope exists. A rope of n
  // bodies has n - 1 links, so a layout of 11 bodies with 3 balloons asks for 30. With no
  // balloons, or a length that gives no layout, nothing is reserved and the generator is still
  // added.
  if (generator->balloonCount > 0 && Rope::layoutFromDesign(generator->ropeLength, layout, &unsaid) &&
      !load.takeRopeLinks((layout.bodyCount - 1) * generator->balloonCount)) {
    load.refuse(node, LevelLoad::tooManyRopeLinks());
    // The body is already in the physics world although the generator never joined the scene, so
    // it must be taken out here.
    generator->destroyBody();
    return;
  }
  load.world.addBalloonGenerator(generator);
}

// Reacts only when the candy is the first object and this generator the second. Box2D locks the
// world while it solves contacts, so no balloon body or rope can be made here; the body is just
// noted for update. Repeated contacts merely store it again.
bool BalloonGenerator::preSolve(SingleBodyObject* first, SingleBodyObject* second, b2Contact*) {
  if (second != this || !first || first->kind != kCandy) return false;
  caughtBody = first->getBody();
  return true;
}

void BalloonGenerator::forgetObject(const SingleBodyObject* object) {
  if (object && object->getBody() == caughtBody) caughtBody = nullptr;
}

void BalloonGenerator::update(float dt) {
  SingleBodyObject::update(dt);
  // The spent flag guards against a second fan: removal is only scheduled, so another contact and
  // update could still come before the generator is gone.
  if (!caughtBody || spent) return;
  // Acts once: the balloons take over and the bundle leaves after this step.
  spent = true;
  scene->scheduleObjectRemoval(this);
  LevelWorld::trace("frame " + std::to_string(scene->getFrameCounter()) + ": balloon generator releases " +
                   std::to_string(balloonCount) + " balloons and leaves");
  Balloon::spawnBalloonsAround(scene, balloonCount, x, y, ropeLength, caughtBody);
  auto* burst = qvAutorelease(new ParticlesBalloonCreate())->initWithImage(makeImageId(Balloon::kAtlas, kBurstQuad));
  // The burst goes into a scene layer, not into the generator's view, so it can outlast the
  // generator. Its place is the body's position turned from metres into pixels.
  const b2Vec2 at = PhysicsUnits::kPixelsPerMeter * body->GetPosition();
  burst->setPosition(at.x, at.y);
  scene->addToLayer(burst, 1, 0);
  burst->startSystemWithParticles(ParticlesBalloonCreate::kBurst);
  caughtBody = nullptr;
  Challenge::markElementUsed(kElementBit);
}

void BalloonGenerator::dealloc() {
  ContactListener::instance().removePreSolveDelegate(this);
  SingleBodyObject::dealloc();
}
