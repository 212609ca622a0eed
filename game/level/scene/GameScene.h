#pragma once

#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include <box2d/box2d.h>

#include "game/effects/TutorialFinger.h"
#include "game/level/scene/GameSceneDecorator.h"
#include "game/level/objects/ContactListener.h"
#include "game/level/scene/ActingObjects.h"
#include "game/level/model/LevelWorld.h"
#include "game/level/scene/ReplayPlayer.h"
#include "qvframework/core/Vector.h"
#include "qvframework/visual/BaseElement.h"

class AnimationsPool;
class Balloon;
class BalloonGenerator;
class Candy;
class Chompel;
class Curtains;
class DebugDraw;
class FingerTraceSystem;
class FramebufferTexture2D;
class Fruit;
class GeneralPolygon;
class Gremlin;
class Helicopter;
class Grab;
class Rope;
class LevelTheme;
class LwRecorder;
class ParticlesSystem;
class Pin;
class Pump;
class QvDictionary;
class QvString;
class SingleBodyObject;
class Star;
class Teleport;
class Trigger;
class Thrower;
class TouchableHint;
class Water;
class WaterDrawer;
class XMLNode;

// What the scene tells the one who runs it (the level controller, or levelrun).
class GameSceneDelegate {
 public:
  virtual void onFirstTouch() {}
  virtual void onCandyEaten() {}
  virtual void onReplayStopped() {}
  // The hero decided the level: after GameState was told.
  virtual void onLevelEnded(bool) {}
  // "name" and "delay" of the character the level wants to show.
  virtual void onCharacterPreview(QvDictionary*) {}
  // The controller's auto-replay mode; 0 is the unattended solution loop without hints.
  virtual int32_t getAutoReplayMode() { return -1; }
  // The start hub's leaderboard counter: every third level a player who may see no banner
  // hears of the leaderboards instead.
  virtual int32_t getLeaderboardCounter() { return 0; }
  virtual ~GameSceneDelegate() = default;
};

// The level while it is played: the world, the level's objects by kind and by id, one fixed
// step per frame whatever the frame time, removals deferred to just after the step, and the
// drawing of the objects in the scene's own back-to-front order.
class GameScene : public BaseElement, public DestructionDelegate, public LevelWorld, public TutorialFingerOwner {
 public:
  static constexpr float kStepLength = 0.0167f;
  static constexpr int32_t kVelocityIterations = 15;
  static constexpr int32_t kPositionIterations = 30;

  static GameScene* create();
  GameScene* init() override;
  void dealloc() override;

  virtual void resetWorld();
  virtual void clearLevel();
  // Clears the previous level and builds the one of the parsed level file.
  virtual void loadLevel(XMLNode* root);
  virtual void stepWorld();
  bool onJointDestroyed(b2Joint*) override { return false; }

  // The MD5 of the signature layer's content ("Objects", else "Layer 1").
  static QvString* buildLevelSignature(XMLNode* root);

  // The fixed step: world step, removals, then the element update of every child.
  void step(float dt);
  // dt is the frame time; the simulation ignores it.
  void update(float dt) override;
  void draw() override;

  void scheduleObjectRemoval(SingleBodyObject* object) override;
  void cancelObjectRemoval(SingleBodyObject* object) override;
  void scheduleElementRemoval(BaseElement* element);
  void removeObject(SingleBodyObject* object);
  void removeElement(BaseElement* element);
  // Every rope of the scene lets go of the body.
  void detachBodyFromRopes(b2Body* body) override;
  // The level's ropes in load order (not retained: each rope's parent element holds it).
  std::vector<Rope*>& getRopes() override { return ropes; }
  // A rope made at load or in play: into the rope list, the recorder and the rope batch, and
  // a child of the scene.
  void addRope(Rope* rope) override;
  const std::vector<Candy*>& getCandies() const { return candies; }
  const std::vector<Grab*>& getGrabs() const override { return grabs; }
  // The level's balloons, its own and those made in play (retained, children).
  const std::vector<Balloon*>& getBalloons() const override { return balloons; }
  int32_t getLevelBalloonCount() const override { return levelBalloonCount; }
  // Keeps a balloon of the level file (loading adds it to the scene).
  void addLevelBalloon(Balloon* balloon) override;
  // A balloon made in play: a child, recorded; past ten, the oldest living balloon made in play
  // flies away.
  void addBalloon(Balloon* balloon) override;
  const std::vector<Pin*>& getPins() const override { return pins; }
  const std::vector<Trigger*>& getTriggers() const { return triggers; }
  const std::vector<BalloonGenerator*>& getBalloonGenerators() const { return balloonGenerators; }
  // Each keeps the object (a reference) for loading to add to the scene.
  void addPin(Pin* pin) override;
  void addTrigger(Trigger* trigger) override;
  void addBalloonGenerator(BalloonGenerator* generator) override;
  // A hint replay is showing the solution: swipes must not cut.
  bool isReplayingHints() const override { return replaying && replayHintsAllowed; }
  bool isReplaying() const override { return replaying; }

  // Touches (GameSceneTouches.cpp): a touchable object takes a touch first; otherwise a moving
  // finger cuts the ropes its path crosses. Every touch also reaches the finger traces and the
  // recorder. True: the scene took the touch.
  bool onTouchDown(float x, float y, int32_t index) override;
  bool onTouchMove(float x, float y, int32_t index) override;
  bool onTouchUp(float x, float y, int32_t index) override;
  // One swipe segment cut count ropes (and balloons).
  void onRopesCut(int32_t count);
  // The number of the finger trace in use (1 classic ... 6 red), the key of the cut mission.
  static int32_t activeTraceNumber();
  int32_t getRopesCutTotal() const { return ropesCutTotal; }

  // Adds an effect to the back or the front layer; with link 1 the layer removes it when its
  // animation ends.
  void addEffect(BaseElement* element, int32_t link, bool behind) override;
  // A particle system into the front layer (0), the back batch layer (2) or the back layer (any
  // other); with link 1 the layer removes it when it has finished.
  void addToLayer(ParticlesSystem* system, int32_t link, int32_t layer) override;

  // Water and pumps (SceneWater.cpp). The level's one water (a later one replaces it) and its
  // pumps, each a child of the scene once the level is loaded.
  void setWater(Water* newWater) override;
  Water* getWater() const { return water; }
  bool hasWater() const { return water != nullptr; }
  // Kept (retained) for loading to add in the level's order.
  void addPump(Pump* pump) override;
  const std::vector<Pump*>& getPumps() const { return pumps; }
  // An object's body is about to be destroyed: nothing of the level may keep it (the water, the
  // pumps, the helicopters and throwers that hold it).
  void onBodyDestroyed(SingleBodyObject* object) override;
  // After the GL context was lost: new buffers for the water's drawer.
  void regenerateBuffers();
  // Set once frames with water come too slowly: water is drawn without its offscreen pass for
  // the rest of the process.
  static bool lowFrameRate;
  // The game pauses: every snail reports how far it crawled.
  void pauseSnails();

  void onLevelWon() override;
  void onLevelLost() override;
  void onStarCollected(bool inWater) override;
  void onFruitCollected() override;
  void onCandyEaten(Candy* candy) override;

  // Heroes, stars and fruits, kept (retained) for loading to add; drawn in the scene's order.
  void addChompel(Chompel* hero) override;
  void addStar(Star* star) override;
  void addFruit(Fruit* fruit) override;
  const std::vector<Chompel*>& getChompels() const override { return chompels; }
  const std::vector<Star*>& getStars() const { return stars; }
  const std::vector<Fruit*>& getFruits() const override { return fruits; }
  // A touch on the replay's hint: a success releases the world, a failure ends the playback.
  // True when the hint decided the touch.
  bool checkHintHit(int32_t result, float x, float y);
  // A balloon placed by a tap swallows the rest of that finger.
  bool isTouchConsumed() const { return touchConsumed; }

  // Power modes and replay playback (ScenePower.cpp).
  void setPowerMode(int32_t mode, int32_t flag);
  bool isPowerMode(int32_t mode) const override { return powerMode == mode; }
  void startReplay();
  void stopReplay();
  bool isReplayAvailable() const;
  void removeReplayTouches() override;
  void startRecording();
  void prepareStart() {}
  void removePowerHints();
  // A touch-up close to its touch-down in a power mode: a balloon, a bomb or a teleport. The
  // power mode it placed, or 0.
  int32_t tryPowerTap(float x, float y);
  // Places a balloon, a bomb or a teleport (other modes do nothing) at the point, in pixels.
  // spend: the player's own power-up; otherwise a replay shows the journal's and nothing is
  // counted.
  void placePower(int32_t mode, float x, float y, bool spend);
  Teleport* getTeleport() const { return teleport; }
  const ReplayPlayer& getReplayPlayer() const { return replayPlayer; }
  const Curtains* getCurtains() const { return curtains; }
  const FingerTraceSystem* getFingerTraces() const { return fingerTraces; }
  const TouchableHint* getTouchableHint() const { return touchableHint; }
  // The balloon hints and the bomb marker of the power mode.
  const std::vector<BaseElement*>& getPowerHints() const { return powerHints; }
  // The level's tutorial fingers; each sees every touch-down before anything else does.
  const std::vector<TutorialFinger*>& getTutorialFingers() const { return tutorialFingers; }
  void addTutorialFinger(TutorialFinger* finger);
  void tutorialFingerDone(TutorialFinger* finger) override;

  b2World* getWorld() const override { return world; }
  b2Body* getGroundBody() const override { return groundBody; }
  BaseElement* getObjectById(const QvString* id) const override;
  float getLevelTime() const override { return levelTime; }
  int32_t getFrameCounter() const override { return frameCounter; }
  const QvString* getSignature() const { return signature; }
  LwRecorder* getRecorder() const override { return recorder; }
  // The theme of the level: its "gameDesign" location, or the default theme before or
  // without one.
  LevelTheme* getTheme() const override { return theme; }
  // The background picture (or plain fill) of the loaded level.
  const BaseElement* getBackground() const { return background; }
  const std::vector<GeneralPolygon*>& getStaticPolygons() const { return staticPolygons; }
  const std::vector<GeneralPolygon*>& getDynamicPolygons() const { return dynamicPolygons; }

  // Level objects kept by kind (retained), in the order they came; loading adds them to the
  // scene once every object is made.
  void addThrower(Thrower* thrower) override;
  void addHelicopter(Helicopter* helicopter) override;
  // A gremlin of the level file; false (not added) beyond the tenth.
  bool addLevelGremlin(Gremlin* gremlin) override;
  // A gremlin spawned during play; beyond ten alive, the oldest spawned ones that no thrower
  // holds are killed (never the newest, never one of the level file).
  void addGremlin(Gremlin* gremlin) override;
  const std::vector<Thrower*>& getThrowers() const { return throwers; }
  // Fireballs, magnets and the bombs of the bomb power-up.
  ActingObjects& getActingObjects() { return acting; }
  void addFireball(Fireball* fireball) override { acting.addFireball(fireball); }
  void addMagnet(Magnet* magnet) override { acting.addMagnet(magnet); }
  void adoptElement(BaseElement* element) override { addChild(element); }
  bool takeHeroGreeting() override {
    const bool greets = heroGreets;
    heroGreets = false;
    return greets;
  }
  const ActingObjects& getActingObjects() const { return acting; }
  const std::vector<Helicopter*>& getHelicopters() const { return helicopters; }
  const std::vector<Gremlin*>& getGremlins() const override { return gremlins; }

  // The theme's look for polygons made before (or without) a "gameDesign" node.
  static constexpr int32_t kDefaultThemeId = 1;
  void setTheme(LevelTheme* newTheme);
  void enterObjectId(const QvString* id, BaseElement* object) override;
  // Each takes over the caller's reference.
  void addPolygon(GeneralPolygon* polygon);
  void addGrab(Grab* grab) override;
  void addCandy(Candy* candy) override;
  // A creature (frog, snail, booka), kept for loading to add and record; drawn over the scenery.
  void addCreature(SingleBodyObject* creature) override;
  // The frogs, snails and bookas, in file order.
  const std::vector<SingleBodyObject*>& getCreatures() const { return creatures; }
  // The nodes loading refused, one line each naming the node and why.
  const std::vector<std::string>& getLoadProblems() const { return loadProblems; }
  void addLoadProblem(const std::string& line) override { loadProblems.push_back(line); }
  int32_t levelKey() const override {
    return static_cast<int32_t>((static_cast<uint32_t>(currentPack) << 16) | static_cast<uint32_t>(currentLevel));
  }


  GameSceneDelegate* delegate = nullptr;
  b2World* world = nullptr;
  b2Body* groundBody = nullptr;
  DebugDraw* debugDraw = nullptr;
  float stepLength = 0;
  int32_t frameCounter = 0;
  float levelTime = 0;
  float playTime = 0;
  bool playTimeRunning = false;
  bool heroGreets = false;
  // The first level starts with falling leaves.
  bool introLeaves = false;
  // The theme's scenery makers; the city's rain asks it where drops land.
  GameSceneDecorator decorator{*this};
  bool replaying = false;
  bool replayHintsAllowed = true;
  int16_t tutorialState = 0;
  // Power modes and playback.
  int32_t powerMode = kPowerNone;
  int32_t teleportArmed = 0;
  float candyRainTimer = 0;
  // Level time towards the native-banner event, and whether it went (once per level).
  float bannerTimer = 0;
  bool bannerTimerDone = false;
  // What the root controller knows of the level: its play mode and its place on the map.
  int32_t playMode = 0;
  int32_t currentPack = -1;
  int32_t currentLevel = -1;
  // Touch indices with a trace; higher ones reach objects and the recorder but never cut.
  static constexpr int32_t kTracedTouches = 10;
  // Set by the level controller: no touch reaches an object and no swipe cuts.
  bool objectTouchesBlocked = false;
  // Set while the scene feeds itself a recorded touch; such a touch skips the swallowing rules.
  bool injectedTouch = false;

 private:

  template <class T>
  void drawObjects(const std::vector<T*>& objects);
  // The snails, frogs or bookas among the creatures.
  template <class T>
  void drawCreatures();
  // Throwers, helicopters and balloon generators let go of the object and forget it.
  void forgetHeldObject(SingleBodyObject* object);
  friend class SceneReplay;

  // The scene feeds itself a recorded touch, marked as injected.
  void injectTouch(int32_t type, float x, float y);
  void playReplayFrame();
  void showTouchableHint(TouchableHint* hint);
  void releaseTouchableHint();
  // The power modes' markers: one over every balloon-taker, one where a bomb can go.
  void addPowerHint(BaseElement* hint);
  void showBalloonHints(bool loop);
  void showBombMarker();
  // The element leaves the hint array, and every hint bound to it leaves the scene.
  void forgetPowerHintsOf(BaseElement* element);
  // Candy rain: a candy every little while; past ten, the oldest free rain candy goes.
  void updateCandyRain(float dt);
  void forgetTouches();
  // The native-banner events of a bite and of a long level go out, unless the player may go
  // without them: an unrestricted user who is logged in, or whose leaderboard turn comes.
  bool sendsBannerEvents();
  void runBannerTimer();
  void startPlayTime();
  // The touchable child that takes the touch, last added first; null when none does.
  BaseElement* offerTouch(int32_t phase, float x, float y, int32_t index);
  // One of the grabs' three drawing passes (decoration, hook base, ring and top).
  void drawGrabs(int32_t layer);
  // The water's side of loading, stepping, drawing and clearing.
  void addWater();
  void clearWaterAndPumps();
  void updateWater(float dt);
  // Starts the offscreen pass (true) when the water refracts the whole level.
  bool beginWaterPass();
  // The background, refracted below the surface when there is water and no offscreen pass.
  void drawBackground(bool offscreen);
  void endWaterPass(bool offscreen);

  QvString* signature = nullptr;
  QvDictionary* objectIds = nullptr;
  LevelTheme* theme = nullptr;
  BaseElement* background = nullptr;
  // The theme's scenery: behind the level objects and in front of them (children, retained).
  BaseElement* behindEffects = nullptr;
  BaseElement* frontEffects = nullptr;
  AnimationsPool* backLayer = nullptr;
  AnimationsPool* frontLayer = nullptr;
  AnimationsPool* backBatchLayer = nullptr;
  Curtains* curtains = nullptr;
  FingerTraceSystem* fingerTraces = nullptr;
  Teleport* teleport = nullptr;
  LwRecorder* recorder = nullptr;
  std::vector<Rope*> ropes;
  std::vector<Chompel*> chompels;
  std::vector<Star*> stars;
  std::vector<Fruit*> fruits;
  std::vector<GeneralPolygon*> staticPolygons;
  std::vector<GeneralPolygon*> dynamicPolygons;
  std::vector<Balloon*> balloons;
  int32_t levelBalloonCount = 0;
  std::vector<Pin*> pins;
  std::vector<Trigger*> triggers;
  std::vector<BalloonGenerator*> balloonGenerators;
  std::vector<Thrower*> throwers;
  std::vector<Helicopter*> helicopters;
  std::vector<Gremlin*> gremlins;
  int32_t levelGremlinCount = 0;
  std::vector<Grab*> grabs;
  std::vector<Candy*> candies;
  Water* water = nullptr;
  std::vector<Pump*> pumps;
  WaterDrawer* waterDrawer = nullptr;
  FramebufferTexture2D* waterTexture = nullptr;
  int32_t slowProbeFrames = 0;
  float slowProbeTime = 0;
  std::vector<SingleBodyObject*> creatures;  // held as children
  ActingObjects acting;
  std::set<SingleBodyObject*> objectRemovals;
  std::set<BaseElement*> elementRemovals;
  std::vector<std::string> loadProblems;
  ReplayPlayer replayPlayer;
  TouchableHint* touchableHint = nullptr;
  std::vector<BaseElement*> powerHints;  // retained, also children
  std::vector<TutorialFinger*> tutorialFingers;  // retained, also children
  Vector touchPositions[kTracedTouches];
  Vector lastTouchDown;
  bool touchConsumed = false;
  int32_t swipeCutCount = 0;
  int32_t ropesCutTotal = 0;
};
