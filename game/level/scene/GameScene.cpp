/*
 * Owns the physics world and the object lists of a level, and runs its frame loop. Each update
 * advances the clocks by the step length, then either steps the world or plays a replay frame;
 * draw paints the lists from back to front. Objects asked to leave are queued in sets and taken
 * out after the physics step, from the lists, the id table, the recorder and the children.
 * resetWorld makes an empty world for a level, and clearLevel takes everything down again, objects
 * before the world that their bodies live in.
 */
#include "game/level/scene/GameScene.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include <GLES2/gl2.h>

#include "game/ads/AnalyticsSupervisor.h"
#include "game/ads/MainAdSystem.h"
#include "game/effects/TouchableHint.h"
#include "game/level/objects/Balloon.h"
#include "game/level/objects/BalloonGenerator.h"
#include "game/level/objects/Booka.h"
#include "game/level/objects/Candy.h"
#include "game/level/objects/Chompel.h"
#include "game/level/scene/FingerTraceSystem.h"
#include "game/level/objects/Frog.h"
#include "game/level/objects/Fruit.h"
#include "game/level/model/GameState.h"
#include "game/level/objects/GeneralPolygon.h"
#include "game/level/objects/Grab.h"
#include "game/level/objects/Gremlin.h"
#include "game/level/objects/Helicopter.h"
#include "game/effects/Curtains.h"
#include "game/level/model/LevelTheme.h"
#include "game/level/objects/LwRecorder.h"
#include "game/level/objects/ObjectSounds.h"
#include "game/level/objects/ObjectState.h"
#include "game/level/objects/Pin.h"
#include "game/level/objects/Pump.h"
#include "game/level/objects/Rope.h"
#include "game/level/objects/Snail.h"
#include "game/level/objects/Star.h"
#include "game/level/objects/Teleport.h"
#include "game/level/objects/Thrower.h"
#include "game/level/objects/Trigger.h"
#include "game/level/objects/Water.h"
#include "game/level/physics/Box2DCompat.h"
#include "game/level/physics/DebugDraw.h"
#include "game/level/physics/PhysicsUnits.h"
#include "game/media/LoopedSounds.h"
#include "game/media/SoundMgr.h"
#include "game/progress/Achievement.h"
#include "game/progress/Missions.h"
#include "game/progress/ProgressPrefs.h"
#include "game/social/FacebookNetworkManager.h"
#include "qvframework/core/MediaServices.h"
#include "qvframework/core/QvDictionary.h"
#include "qvframework/core/QvString.h"
#include "qvframework/gfx/GLPrimitives.h"
#include "qvframework/visual/AnimationsPool.h"
#include "qvframework/visual/CandyTrails.h"
#include "qvframework/visual/ParticlesSystem.h"
#include "qvframework/visual/PolygonBatchDrawer.h"
#include "qvframework/visual/RopeBatchDrawer.h"
#include "qvframework/visual/ScreenSizeMgr.h"
#include "qvframework/visual/Timeline.h"

namespace {

template <class T>
void releaseAll(std::vector<T*>& objects) {
  for (T* object : objects) object->release();
  objects.clear();
}

// Drops the object from the list that holds it (releasing the list's reference); answers its
// index, or -1.
template <class T>
int32_t eraseFrom(std::vector<T*>& objects, SingleBodyObject* object) {
  // The entry is erased before the release, so the list never holds a pointer to an object that
  // this release destroys. Only the first match goes, and the cast lets pointers of different
  // derived types be compared with the base pointer.
  for (std::size_t i = 0; i < objects.size(); ++i) {
    if (static_cast<SingleBodyObject*>(objects[i]) != object) continue;
    objects.erase(objects.begin() + static_cast<std::ptrdiff_t>(i));
    object->release();
    return static_cast<int32_t>(i);
  }
  return -1;
}

constexpr int32_t kMaxPlayBalloons = 10;
constexpr int32_t kMissionBalloonMade = 19;
constexpr int32_t kMissionFruitCollected = 32;
constexpr float kBannerDelay = 15.0f;  // seconds of level time

}  // namespace

GameScene* GameScene::create() {
  auto* scene = new GameScene();
  return qvAutorelease(scene->init());
}

GameScene* GameScene::init() {
  if (!BaseElement::init()) return nullptr;
  const Vector screen = ScreenSizeMgr::instance().designSize;
  width = screen.x;
  height = screen.y;
  heroGreets = true;
  touchFlags |= 32;  // secondary touches too
  forgetTouches();
  resetWorld();
  return this;
}

// The listener is detached after clearLevel, because bodies destroyed there can still report their
// joints and shapes to it.
void GameScene::dealloc() {
  clearLevel();
  DestructionListener::instance().removeDelegate(this);
  BaseElement::dealloc();
}

// Deleting a b2World frees its bodies, so objects of an earlier level must have given theirs up
// before this runs; the object lists are not touched here.
void GameScene::resetWorld() {
  replayHintsAllowed = true;
  replaying = false;
  injectedTouch = false;
  touchConsumed = false;
  swipeCutCount = 0;
  ropesCutTotal = 0;
  frameCounter = 0;
  levelTime = 0;
  stepLength = kStepLength;
  playTime = 0;
  playTimeRunning = false;
  candyRainTimer = 0;
  bannerTimer = 0;
  bannerTimerDone = false;
  setPowerMode(kPowerNone, 0);
  teleportArmed = 0;

  delete world;
  delete debugDraw;
  world = new b2World(b2Vec2(0.0f, PhysicsUnits::kGravityY));
  world->SetContinuousPhysics(true);
  world->SetAllowSleeping(false);
  // Both listeners are shared instances that outlive a world, so what they remember of the old one
  // is dropped before they are attached to the new one. The destruction listener's clear comes
  // before addDelegate, which enters the scene again.
  ContactListener::instance().clearAll();
  DestructionListener::instance().clear();
  world->SetContactListener(&ContactListener::instance());
  world->SetDestructionListener(&DestructionListener::instance());
  DestructionListener::instance().addDelegate(this);
  debugDraw = new DebugDraw(PhysicsUnits::kPixelsPerMeter);
  world->SetDebugDraw(debugDraw);

  // The ground body gets no shape: it is a fixed anchor, halfway across and at y = height,
  // converted from pixels to metres.
  b2BodyDef ground;
  ground.position.Set(width * 0.5f / PhysicsUnits::kPixelsPerMeter, height / PhysicsUnits::kPixelsPerMeter);
  groundBody = world->CreateBody(&ground);

  // clearLevel drops the table, so a reset after it makes a new one, while a reset without it
  // keeps the existing ids.
  if (!objectIds) objectIds = (new QvDictionary())->initWithCapacity(10);
  objectRemovals.clear();
  elementRemovals.clear();
}

void GameScene::clearLevel() {
  // Nothing may keep a pointer to an object that dies before it.
  for (Helicopter* helicopter : helicopters) helicopter->dropLoads();
  for (Thrower* thrower : throwers) thrower->forgetAll();
  clearWaterAndPumps();
  qvClear(objectIds);
  releaseAll(staticPolygons);
  releaseAll(dynamicPolygons);
  releaseAll(balloons);
  levelBalloonCount = 0;
  releaseAll(pins);
  releaseAll(triggers);
  releaseAll(balloonGenerators);
  releaseAll(throwers);
  releaseAll(helicopters);
  releaseAll(gremlins);
  levelGremlinCount = 0;
  releaseAll(chompels);
  releaseAll(stars);
  releaseAll(fruits);
  releaseAll(grabs);
  releaseAll(candies);
  // These entries were never retained by addCreature, so the list is emptied without releases,
  // unlike the lists above.
  creatures.clear();
  acting.clear();
  qvClear(teleport);
  qvClear(fingerTraces);
  qvClear(curtains);
  qvClear(background);
  qvClear(behindEffects);
  qvClear(frontEffects);
  qvClear(backLayer);
  qvClear(frontLayer);
  qvClear(backBatchLayer);
  qvClear(signature);
  qvClear(recorder);
  releaseTouchableHint();
  removePowerHints();
  for (TutorialFinger* finger : tutorialFingers) qvRelease(finger);
  tutorialFingers.clear();
  setTheme(nullptr);
  // Objects still held elsewhere (the autorelease pool) outlive the level: they let go of its
  // world and of the scene now. The ropes go first, so that no rope hears of the bodies going.
  for (Rope* rope : std::vector<Rope*>(ropes)) rope->leaveLevel();
  ropes.clear();
  // Children still in the tree give up their bodies while the world exists. Clearing their scene
  // pointer as well means that one kept alive by another reference no longer points to this scene.
  for (int32_t i = 0; i < childrenCount(); ++i) {
    if (auto* object = dynamic_cast<SingleBodyObject*>(getChild(i))) {
      object->destroyBody();
      object->scene = nullptr;
    }
  }
  removeAllChildren();
  objectRemovals.clear();
  elementRemovals.clear();
  // The objects released above took their bodies with them; the world goes last.
  delete world;
  // The level's hums are forgotten and every effect stops; the music goes on.
  clearLoopedSounds(loopedSounds());
  if (SoundMgr* sounds = ObjectSounds::manager()) sounds->stopAllSounds();
  world = nullptr;
  groundBody = nullptr;
  delete debugDraw;
  debugDraw = nullptr;
  forgetTouches();
}

// The new theme is retained before the old one is released, so setting the same theme again cannot
// destroy it in between. Null takes the location out of the polygon drawer.
void GameScene::setTheme(LevelTheme* newTheme) {
  qvRetain(newTheme);
  qvRelease(theme);
  theme = newTheme;
  if (!theme) {
    PolygonBatchDrawer::instance().clearLocation();
    return;
  }
  PolygonTheme look;
  LevelTheme::initThemeInfo(look, theme->themeId);
  PolygonBatchDrawer::instance().setLocation(look);
}

void GameScene::enterObjectId(const QvString* id, BaseElement* object) {
  if (objectIds) objectIds->setObjectForKey(object, QvString::createWithString(id));
}

// Polygons, grabs and candies are pushed without a retain although clearLevel releases each entry,
// so the caller hands a reference over to the list. The add methods that call qvRetain leave the
// caller's reference alone.
void GameScene::addPolygon(GeneralPolygon* polygon) {
  (polygon->isStatic() ? staticPolygons : dynamicPolygons).push_back(polygon);
}

void GameScene::addGrab(Grab* grab) { grabs.push_back(grab); }

void GameScene::addCandy(Candy* candy) { candies.push_back(candy); }

void GameScene::addCreature(SingleBodyObject* creature) { creatures.push_back(creature); }

void GameScene::pauseSnails() {
  for (SingleBodyObject* creature : creatures) {
    if (auto* snail = dynamic_cast<Snail*>(creature)) snail->reportDistance();
  }
}

// The ropes list holds plain pointers and takes no reference of its own; a rope that goes away has
// to be out of this list by then.
void GameScene::addRope(Rope* rope) {
  ropes.push_back(rope);
  if (recorder) recorder->registerObject(rope);
  rope->addToBatchDrawer();
  addChild(rope);
}

// Null for a missing table, a null id, or an entry that is not a BaseElement.
BaseElement* GameScene::getObjectById(const QvString* id) const {
  return objectIds && id ? dynamic_cast<BaseElement*>(objectIds->objectForKey(id)) : nullptr;
}

void GameScene::stepWorld() {
  if (world) world->Step(stepLength, kVelocityIterations, kPositionIterations);
}

// Removals wait until the physics step is over because Box2D forbids destroying bodies while it is
// stepping, for example from a contact callback. They come before the children's update, so a
// removed object is not updated again in this frame.
void GameScene::step(float dt) {
  stepWorld();
  while (!objectRemovals.empty()) {
    // Works on a copy, since a removal can schedule others. If removing A schedules B, the batch
    // is A alone, B stays in the set, and the next pass takes it. Erasing the batch only
    // afterwards also swallows a repeated request for A made during its own removal, which would
    // otherwise remove it twice.
    const std::set<SingleBodyObject*> batch = objectRemovals;
    for (SingleBodyObject* object : batch) {
      // The holder lets go first, while the object still has its place in the level.
      if (object->holder) object->holder->letGo(object);
      removeObject(object);
    }
    for (SingleBodyObject* object : batch) objectRemovals.erase(object);
  }
  while (!elementRemovals.empty()) {
    const std::set<BaseElement*> batch = elementRemovals;
    for (BaseElement* element : batch) removeElement(element);
    for (BaseElement* element : batch) elementRemovals.erase(element);
  }
  BaseElement::update(dt);
  if (fingerTraces) fingerTraces->update(dt);
  if (recorder) recorder->update(dt);
}

void GameScene::update(float dt) {
  // Curtains and the touchable hint run on the constant step, ahead of the check below, so they
  // keep moving while a step length of 0 freezes the level.
  if (curtains) curtains->update(kStepLength);
  if (touchableHint) touchableHint->update(kStepLength);
  if (stepLength == 0) return;
  runBannerTimer();
  levelTime += stepLength;
  if (playTimeRunning) playTime += stepLength;
  frameCounter += 1;
  replayPlayer.countDownTapHint();
  if (delegate && delegate->getAutoReplayMode() == 0) replayHintsAllowed = false;
  if (!replaying) {
    // The world advances by stepLength whatever dt is, so the simulation depends on the number of
    // frames and not on their duration. Candy rain and water get the real dt.
    step(stepLength);
  } else if (replayHintsAllowed) {
    // A replay frame takes the place of the physics step. When replaying is on but hints are not
    // allowed, neither runs and the objects stay as they are.
    playReplayFrame();
  }
  if (powerMode == kPowerCandyRain) updateCandyRain(dt);
  updateWater(dt);
}

template <class T>
void GameScene::drawObjects(const std::vector<T*>& objects) {
  for (T* object : objects) {
    if (object->visible) object->draw();
  }
}

void GameScene::drawGrabs(int32_t layer) {
  beginQuadBatch();
  for (Grab* grab : grabs) {
    if (grab->visible) grab->drawLayer(layer);
  }
  endQuadBatch();
}

// The order of the calls is the depth order, later ones covering earlier ones. Moving a call
// changes what hides what, and a call moved across beginQuadBatch or endQuadBatch also changes the
// batch it belongs to.
void GameScene::draw() {
  glClearStencil(0);
  glClear(GL_STENCIL_BUFFER_BIT);

  const bool offscreen = beginWaterPass();
  if (world && debugDraw && debugDraw->GetFlags()) world->DebugDraw();
  drawBackground(offscreen);
  if (behindEffects) behindEffects->draw();
  if (backLayer) backLayer->draw();
  if (backBatchLayer) {
    beginQuadBatch();
    backBatchLayer->draw();
    endQuadBatch();
  }
  if (water) water->drawLayer(false);
  if (teleport) teleport->drawBack();
  drawGrabs(0);
  PolygonBatchDrawer::instance().drawAll();
  drawObjects(staticPolygons);
  beginQuadBatch();
  for (Helicopter* helicopter : helicopters) helicopter->drawPath();
  for (Star* star : stars) star->drawPath();
  endQuadBatch();
  drawGrabs(1);
  RopeBatchDrawer::instance().drawAll();
  drawGrabs(2);
  beginQuadBatch();
  drawObjects(balloonGenerators);
  drawObjects(balloons);
  endQuadBatch();
  beginQuadBatch();
  drawObjects(helicopters);
  for (Thrower* thrower : throwers) thrower->drawLayer(0);
  endQuadBatch();
  beginQuadBatch();
  // The plates enclose the dynamic polygons: layer 0 lies under them and layer 1 over them, with
  // the pins themselves drawn later on top.
  for (Pin* pin : pins) pin->drawPlate(0);
  drawObjects(dynamicPolygons);
  for (Pin* pin : pins) pin->drawPlate(1);
  endQuadBatch();
  beginQuadBatch();
  drawObjects(pins);
  endQuadBatch();
  beginQuadBatch();
  drawObjects(chompels);
  endQuadBatch();
  // The candy goes over the thrower's back and the carriers, under the thrower's front that holds it.
  if (teleport) teleport->drawFront();
  // A vector of Candy pointers does not convert to one of TrailCandy pointers, so a temporary
  // vector is filled with the converted pointers.
  drawCandyTrails(std::vector<TrailCandy*>(candies.begin(), candies.end()));
  beginQuadBatch();
  drawCreatures<Snail>();
  endQuadBatch();
  beginQuadBatch();
  acting.drawFireballs();
  endQuadBatch();
  beginQuadBatch();
  drawCreatures<Frog>();
  drawObjects(gremlins);
  drawCreatures<Booka>();
  endQuadBatch();
  beginQuadBatch();
  for (Thrower* thrower : throwers) thrower->drawLayer(1);
  endQuadBatch();
  beginQuadBatch();
  drawObjects(pumps);
  drawObjects(triggers);
  endQuadBatch();
  acting.drawMagnets();
  drawObjects(stars);
  acting.drawBombs();
  if (GameState::instance().getMode() == 1) {
    beginQuadBatch();
    for (Fruit* fruit : fruits) {
      if (fruit->visible) fruit->draw();
    }
    endQuadBatch();
  }
  if (water) water->drawLayer(true);
  endWaterPass(offscreen);
  // From here on drawing happens after the water pass has ended, so hints, finger traces, curtains
  // and the front layers lie over its result.
  for (BaseElement* hint : powerHints) hint->draw();
  if (fingerTraces) fingerTraces->draw();
  if (curtains) curtains->draw();
  if (touchableHint) touchableHint->draw();
  for (TutorialFinger* finger : tutorialFingers) {
    if (!finger->isMarkedForRemoval()) finger->draw();
  }
  if (frontEffects) frontEffects->draw();
  if (frontLayer) frontLayer->draw();
}

// Only notes the request; step carries it out. The set keeps one entry per object however often it
// is asked. A cancel works until step has copied the object into its batch, after which erasing it
// from the set no longer stops the removal.
void GameScene::scheduleObjectRemoval(SingleBodyObject* object) { objectRemovals.insert(object); }

void GameScene::cancelObjectRemoval(SingleBodyObject* object) { objectRemovals.erase(object); }

void GameScene::scheduleElementRemoval(BaseElement* element) { elementRemovals.insert(element); }

// The extra reference keeps the object alive while the lists and the parent drop theirs; without
// it a later line could use a destroyed object. Lists that do not contain the object are left
// unchanged, so the caller need not know its kind.
void GameScene::removeObject(SingleBodyObject* object) {
  object->retain();
  if (objectIds) {
    QvArray<QvObject>* keys = objectIds->allKeysForObject(object);
    if (keys && keys->count() > 0) objectIds->removeObjectForKey(keys->objectAtIndex(0));
  }
  eraseFrom(staticPolygons, object);
  eraseFrom(dynamicPolygons, object);
  eraseFrom(pins, object);
  eraseFrom(balloonGenerators, object);
  const int32_t balloonIndex = eraseFrom(balloons, object);
  // Level balloons fill the front of the list. With 3 of them, removing index 1 lowers the count
  // to 2, while removing index 5, a balloon made in play, leaves it at 3.
  if (balloonIndex >= 0 && balloonIndex < levelBalloonCount) --levelBalloonCount;
  eraseFrom(candies, object);
  eraseFrom(stars, object);
  eraseFrom(fruits, object);
  creatures.erase(std::remove(creatures.begin(), creatures.end(), object), creatures.end());
  eraseFrom(gremlins, object);
  acting.forget(object);
  if (recorder) recorder->unregisterObject(object);
  forgetHeldObject(object);
  removeElement(object);
  object->release();
}

// These objects keep their own pointers to things they may hold or have made, which would dangle
// once the object is gone.
void GameScene::forgetHeldObject(SingleBodyObject* object) {
  for (Thrower* thrower : throwers) thrower->forgetCandidate(object);
  for (Helicopter* helicopter : helicopters) helicopter->forgetObject(object);
  for (BalloonGenerator* generator : balloonGenerators) generator->forgetObject(object);
}

void GameScene::addThrower(Thrower* thrower) { throwers.push_back(qvRetain(thrower)); }

void GameScene::addHelicopter(Helicopter* helicopter) { helicopters.push_back(qvRetain(helicopter)); }

// False means that the level's limit is reached and the gremlin was neither retained nor counted.
// Unlike addGremlin, this does not make it a child.
bool GameScene::addLevelGremlin(Gremlin* gremlin) {
  if (levelGremlinCount >= kMaxGremlins) return false;
  levelGremlinCount += 1;
  gremlins.push_back(qvRetain(gremlin));
  return true;
}

void GameScene::addGremlin(Gremlin* gremlin) {
  addChild(gremlin);
  gremlins.push_back(qvRetain(gremlin));
  if (recorder) {
    recorder->registerObject(gremlin);
    recorder->forceSnapshot = true;
  }
  // Killed gremlins stay in the list until the step ends; only the living count.
  int32_t alive = 0;
  for (Gremlin* each : gremlins) alive += each->isAlive() ? 1 : 0;
  const std::size_t newest = gremlins.size() - 1;
  // Goes from the oldest entry after the level's count and stops before the newcomer, which is
  // therefore never killed here. Dead and held gremlins are passed over, so the number alive can
  // stay above the limit when there is nobody else to kill.
  for (std::size_t i = static_cast<std::size_t>(levelGremlinCount); i < newest && alive > kMaxGremlins; ++i) {
    Gremlin* oldest = gremlins[i];
    if (!oldest->isAlive() || oldest->holder) continue;
    oldest->kill();
    alive -= 1;
  }
  trace("frame " + std::to_string(frameCounter) + ": gremlin spawned, " + std::to_string(alive) + " alive");
}

// The creatures share one list; picking them out by type lets each kind be drawn at its own depth.
template <class T>
void GameScene::drawCreatures() {
  for (SingleBodyObject* creature : creatures) {
    if (auto* typed = dynamic_cast<T*>(creature); typed && typed->visible) typed->draw();
  }
}

// Hints bound to the element are dropped first, while the pointer used to find them is still
// valid.
void GameScene::removeElement(BaseElement* element) {
  forgetPowerHintsOf(element);
  removeChild(element);
}

// Has to be called before any addBalloon: the count marks the first entries of the list as the
// level's own, and those are exempt from the limit on balloons.
void GameScene::addLevelBalloon(Balloon* balloon) {
  balloons.push_back(qvRetain(balloon));
  ++levelBalloonCount;
}

void GameScene::addBalloon(Balloon* balloon) {
  addChild(balloon);
  balloons.push_back(qvRetain(balloon));
  if (recorder) recorder->registerObject(balloon);
  // A balloon that is born dead is listed and recorded, but it neither counts for the mission nor
  // pushes out another.
  if (balloon->isBornDead()) return;
  Missions::report(kMissionBalloonMade, 1);
  // The limit covers the whole list, level balloons and dying ones included. With 3 level balloons
  // and 7 others nothing happens; one more makes 11, and the search from index 3 sends off the
  // first living one. It sends at most one per call, and that can be the new balloon itself if the
  // earlier ones in play are all dead.
  if (static_cast<int32_t>(balloons.size()) <= kMaxPlayBalloons) return;
  for (std::size_t i = static_cast<std::size_t>(levelBalloonCount); i < balloons.size(); ++i) {
    if (!balloons[i]->isAlive()) continue;
    balloons[i]->flyAway();
    return;
  }
}

void GameScene::addPin(Pin* pin) { pins.push_back(qvRetain(pin)); }

void GameScene::addTrigger(Trigger* trigger) { triggers.push_back(qvRetain(trigger)); }

void GameScene::addBalloonGenerator(BalloonGenerator* generator) { balloonGenerators.push_back(qvRetain(generator)); }

void GameScene::detachBodyFromRopes(b2Body* body) {
  // Walks a copy, so a rope may leave the list while it is being detached.
  for (Rope* rope : std::vector<Rope*>(ropes)) rope->detachBody(body);
}

// Without the layer the effect is dropped. Link 1 makes the layer the delegate of each of the
// element's timelines, so the layer hears when they end; other values leave the delegates as they
// were.
void GameScene::addEffect(BaseElement* element, int32_t link, bool behind) {
  AnimationsPool* layer = behind ? backLayer : frontLayer;
  if (!layer) return;
  layer->addChild(element);
  if (link != 1) return;
  for (int32_t i = 0; i < element->timelinesCount(); ++i) {
    if (Timeline* timeline = element->getTimeline(i)) timeline->delegate = layer;
  }
}

void GameScene::addToLayer(ParticlesSystem* system, int32_t link, int32_t layer) {
  // 0 is the front layer, 2 the batched back layer, and any other value the plain back layer.
  AnimationsPool* pool = layer == 0 ? frontLayer : layer == 2 ? backBatchLayer : backLayer;
  if (!pool || !system) return;
  pool->addChild(system);
  if (link == 1) system->delegate = pool;
}

// The delegate comes last, so it finds the recording finished and the game state already set;
// onLevelLost keeps the same order.
void GameScene::onLevelWon() {
  if (recorder) recorder->finish(true);
  GameState::instance().win();
  if (delegate) delegate->onLevelEnded(true);
}

void GameScene::onLevelLost() {
  if (recorder) recorder->finish(false);
  GameState::instance().lose();
  if (delegate) delegate->onLevelEnded(false);
}

void GameScene::onStarCollected(bool inWater) {
  if (inWater) acSeaStars10.addSteps(1);
  GameState::instance().addStar();
}

void GameScene::onFruitCollected() {
  GameState::instance().addFruit();
  Missions::report(kMissionFruitCollected, 1);
}

bool GameScene::sendsBannerEvents() {
  if (!ProgressPrefs::isUnrestrictedUser()) return true;
  if (FacebookNetworkManager::instance()->isLoggedIn()) return false;
  const int32_t counter = delegate ? delegate->getLeaderboardCounter() : 0;
  // Leaves out every third count: counters 0 and 1 give remainders 1 and 2 and send, counter 2
  // gives 0 and does not. Without a delegate the counter is 0, which sends.
  return (counter + 1) % 3 != 0;
}

void GameScene::runBannerTimer() {
  // Adding stops once the delay is passed. The done flag is set even when no event may be sent, so
  // the question is asked once per resetWorld and not again on later frames.
  if (bannerTimer <= kBannerDelay) bannerTimer += stepLength;
  if (bannerTimer <= kBannerDelay || bannerTimerDone) return;
  bannerTimerDone = true;
  if (sendsBannerEvents()) MainAdSystem::processEvent(MainAdSystem::kEventLevelPlayedAWhile);
}

// Tied balloons are found through the candy's body, so it must still have one at this point; a
// null or bodiless candy skips that part, but the events and the delegate call still happen.
void GameScene::onCandyEaten(Candy* candy) {
  if (sendsBannerEvents()) MainAdSystem::processEvent(MainAdSystem::kEventCandyEaten);
  if (delegate) delegate->onCandyEaten();
  AnalyticsSupervisor::instance()->logEventF2p("LEVSCR_CANDY_EATEN");
  // The balloons that lifted the eaten candy have nothing left to hold.
  if (candy && candy->getBody()) {
    for (Balloon* balloon : Balloon::tiedTo(*this, candy->getBody())) balloon->requestFlyAway();
  }
}

void GameScene::addChompel(Chompel* hero) { chompels.push_back(qvRetain(hero)); }

void GameScene::addStar(Star* star) { stars.push_back(qvRetain(star)); }

void GameScene::addFruit(Fruit* fruit) { fruits.push_back(qvRetain(fruit)); }

void GameScene::addTutorialFinger(TutorialFinger* finger) {
  // Touches reach it from onTouchDown, never through the children.
  finger->setTouchMode(kTouchable, false);
  // The list takes its own reference besides the child link, so the finger stays valid for draw
  // even if it leaves the children first.
  tutorialFingers.push_back(qvRetain(finger));
  addChild(finger);
}

// Gives up only the list's reference; the child link is not touched. A finger that is not listed
// is ignored, so a second call cannot release it twice.
void GameScene::tutorialFingerDone(TutorialFinger* finger) {
  const auto found = std::find(tutorialFingers.begin(), tutorialFingers.end(), finger);
  if (found == tutorialFingers.end()) return;
  tutorialFingers.erase(found);
  qvRelease(finger);
}
