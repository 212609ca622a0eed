/*
 * Watches contacts for the first suitable dynamic body that meets the button, then stops the
 * motors of the scene's pins. loadFromNode numbers and builds the trigger and hands it to the
 * scene, and initWithScene hooks it to the contact listener until dealloc. The whole reaction sits
 * in preSolve, where `activated` makes later callbacks return at once.
 */
#include "game/level/objects/Trigger.h"

#include <cstdio>

#include "game/level/model/Challenge.h"
#include "game/level/model/LevelWorld.h"
#include "game/level/model/MasterGameDesign.h"
#include "game/level/objects/LevelLoad.h"
#include "game/level/objects/Pin.h"
#include "game/level/physics/Attributes.h"
#include "game/level/physics/BodyBuilder.h"
#include "game/progress/Achievement.h"
#include "game/progress/Missions.h"
#include "qvframework/app/Application.h"
#include "qvframework/core/MediaServices.h"
#include "qvframework/core/QvDictionary.h"
#include "qvframework/core/QvRandom.h"
#include "qvframework/core/QvString.h"
#include "qvframework/resources/ResourceMgr.h"

namespace {
constexpr int32_t kSoundPressFirst = 319;  // "switch_use01", "switch_use02"
}  // namespace

Trigger* Trigger::create() { return qvAutorelease(new Trigger()); }

Trigger* Trigger::initWithScene(LevelWorld* owner, const QvDictionary* attributes, int32_t objectNumber,
                                int32_t levelKey) {
  // The two start coordinates of the base class carry the object number and the level key here,
  // not a position. preSolve reads them back with startWordAsInt for the mission report, so their
  // order must match there.
  if (!SingleBodyObject::initWithScene(owner, startWordOf(objectNumber), startWordOf(levelKey))) return nullptr;
  QvDictionary* design = MasterGameDesign::instance().designWith(U"trigger"_qs, attributes);
  Attributes::set(design, U"normalizeShape", U"true");
  b2Body* built = BodyBuilder::createBodyFromDictionary(world, design);
  if (!built) {
    std::fprintf(stderr, "krel2: trigger at %g,%g: no usable \"trigger\" design: no trigger\n",
                 Attributes::number(design, U"x"), Attributes::number(design, U"y"));
    return nullptr;
  }
  setBody(built);
  QvF::Application* app = QvF::Application::existingInstance();
  const bool loaded = app && app->resourceMgr && app->resourceMgr->hasResource(kElementResource);
  BaseElement* button = loaded ? createElementFromResource(kElementResource, 1) : nullptr;
  // Without an application or a loaded resource an empty element takes the button's place, so the
  // trigger still works without a picture.
  if (!button) button = BaseElement::create();
  button->setAnchors(CENTER, CENTER);
  setView(button);
  ContactListener::instance().addPreSolveDelegate(this);
  activated = false;
  kind = kTrigger;
  return this;
}

void Trigger::loadFromNode(LevelLoad& load, XMLNode* node, QvDictionary* attributes) {
  LevelWorld& scene = load.world;
  // Counted before the build, so a refused node still uses up its number and later objects keep
  // theirs.
  load.objectNumber += 1;
  Trigger* trigger = create()->initWithScene(&scene, attributes, load.objectNumber,
                                             load.world.levelKey());
  if (!trigger) {
    load.refuse(node, "no body could be built");
    return;
  }
  scene.addTrigger(trigger);
}

bool Trigger::preSolve(SingleBodyObject* first, SingleBodyObject* second, b2Contact*) {
  if (activated || first != this || !second || !second->getBody()) return false;
  // Static and kinematic bodies do not press the button, and neither do material points or frogs,
  // even when dynamic.
  if (second->getBody()->GetType() != b2_dynamicBody) return false;
  if (second->kind == kMaterialPoint || second->kind == kFrog) return false;
  // Set before the effects, so sound, achievement and mission report happen once however long the
  // contact lasts.
  activated = true;
  QvF::Application* app = QvF::Application::existingInstance();
  // The random part is 0 or 1, which picks sound 319 or 320.
  const int32_t sound = kSoundPressFirst + static_cast<int32_t>(QvF::Random::uniform(2));
  if (app && app->soundMgr) app->soundMgr->playSound(sound, 0, 1.0f);
  if (view) view->playTimeline(kPressTimeline);
  if (scene) {
    LevelWorld::trace("frame " + std::to_string(scene->getFrameCounter()) + ": trigger pressed");
    for (Pin* pin : scene->getPins()) pin->stopMotor();
  }
  if (second->kind == kBooka) acBooAlert.unlock();
  Challenge::markElementUsed(kElementBit);
  Missions::report(kMissionActivate, 1, static_cast<uint32_t>(startWordAsInt(0)),
                   static_cast<uint32_t>(startWordAsInt(1)));
  return true;
}

void Trigger::dealloc() {
  // Goes before the base teardown, so the listener keeps no pointer to a dead trigger.
  ContactListener::instance().removePreSolveDelegate(this);
  SingleBodyObject::dealloc();
}
