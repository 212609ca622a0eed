#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class b2Body;
class b2World;
class Balloon;
class BalloonGenerator;
class BaseElement;
class Candy;
class Chompel;
class Fireball;
class Fruit;
class Grab;
class Gremlin;
class Helicopter;
class LevelTheme;
class LwRecorder;
class Magnet;
class ParticlesSystem;
class Pin;
class Pump;
class QvString;
class Rope;
class SingleBodyObject;
class Star;
class Thrower;
class Trigger;
class Water;

// What a level object may ask of the level it lives in: the physics world and its clock, the
// registry by id, the lists objects walk, the add calls, deferred removal, and the reports an
// object makes upward. The scene implements it; objects know nothing above it.
class LevelWorld {
 public:
  // The scene's power modes; objects only ask which one is on.
  enum PowerMode : int32_t {
    kPowerNone = 0,
    kPowerCandyRain = 1,
    kPowerBalloons = 2,
    kPowerHint = 3,
    kPowerTeleport = 4,
    kPowerBomb = 5,
  };
  static constexpr int32_t kMaxGremlins = 10;

  // Where the level says what it skipped or did; silent unless a sink is set.
  static void setTraceSink(std::function<void(const std::string&)> sink);
  static void trace(const std::string& line);
  // "(x, y)" with one decimal, as trace lines write positions.
  static std::string tracePoint(float x, float y);

  // The world and its clock.
  virtual b2World* getWorld() const = 0;
  virtual b2Body* getGroundBody() const = 0;
  virtual int32_t getFrameCounter() const = 0;
  virtual float getLevelTime() const = 0;
  virtual LevelTheme* getTheme() const = 0;
  virtual LwRecorder* getRecorder() const = 0;
  virtual bool isReplaying() const = 0;
  virtual bool isReplayingHints() const = 0;
  virtual bool isPowerMode(int32_t mode) const = 0;
  // True once, for the first hero made after the level asked for a greeting.
  virtual bool takeHeroGreeting() = 0;
  // (current pack << 16) | current level: the second word of a numbered object's key.
  virtual int32_t levelKey() const = 0;

  // The registry of objects by their "id".
  virtual BaseElement* getObjectById(const QvString* id) const = 0;
  virtual void enterObjectId(const QvString* id, BaseElement* object) = 0;

  // The lists objects walk.
  virtual std::vector<Rope*>& getRopes() = 0;
  virtual const std::vector<Balloon*>& getBalloons() const = 0;
  virtual int32_t getLevelBalloonCount() const = 0;
  virtual const std::vector<Pin*>& getPins() const = 0;
  virtual const std::vector<Grab*>& getGrabs() const = 0;
  virtual const std::vector<Chompel*>& getChompels() const = 0;
  virtual const std::vector<Fruit*>& getFruits() const = 0;
  virtual const std::vector<Gremlin*>& getGremlins() const = 0;

  // Objects made at loading or in play.
  virtual void addRope(Rope* rope) = 0;
  virtual void addBalloon(Balloon* balloon) = 0;
  virtual void addLevelBalloon(Balloon* balloon) = 0;
  virtual void addPin(Pin* pin) = 0;
  virtual void addTrigger(Trigger* trigger) = 0;
  virtual void addBalloonGenerator(BalloonGenerator* generator) = 0;
  virtual void addPump(Pump* pump) = 0;
  virtual void setWater(Water* newWater) = 0;
  virtual void addChompel(Chompel* hero) = 0;
  virtual void addStar(Star* star) = 0;
  virtual void addFruit(Fruit* fruit) = 0;
  virtual void addThrower(Thrower* thrower) = 0;
  virtual void addHelicopter(Helicopter* helicopter) = 0;
  virtual bool addLevelGremlin(Gremlin* gremlin) = 0;
  virtual void addGremlin(Gremlin* gremlin) = 0;
  virtual void addGrab(Grab* grab) = 0;
  virtual void addCandy(Candy* candy) = 0;
  virtual void addCreature(SingleBodyObject* creature) = 0;
  virtual void addFireball(Fireball* fireball) = 0;
  virtual void addMagnet(Magnet* magnet) = 0;
  // Looks: an effect into the back or front layer, a particle system into a layer, an element
  // as a child of the level.
  virtual void addEffect(BaseElement* element, int32_t link, bool behind) = 0;
  enum EffectLayer : int32_t { kFrontLayer = 0, kBackLayer = 1, kBackBatchLayer = 2 };
  virtual void addToLayer(ParticlesSystem* system, int32_t link, int32_t layer) = 0;
  virtual void adoptElement(BaseElement* element) = 0;

  // Removal, deferred to just after the step.
  virtual void scheduleObjectRemoval(SingleBodyObject* object) = 0;
  virtual void cancelObjectRemoval(SingleBodyObject* object) = 0;
  virtual void detachBodyFromRopes(b2Body* body) = 0;
  virtual void removeReplayTouches() = 0;

  // Reports upward.
  // A line about a node the loading refused or mended.
  virtual void addLoadProblem(const std::string& line) = 0;
  virtual void onLevelWon() = 0;
  virtual void onLevelLost() = 0;
  virtual void onStarCollected(bool inWater) = 0;
  virtual void onFruitCollected() = 0;
  virtual void onCandyEaten(Candy* candy) = 0;
  virtual void onBodyDestroyed(SingleBodyObject* object) = 0;

 protected:
  ~LevelWorld() = default;
};
