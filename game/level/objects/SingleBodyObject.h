#pragma once

#include <cstdint>

#include <box2d/box2d.h>

#include "game/level/objects/ObjectState.h"
#include "qvframework/visual/BaseElement.h"

class LevelWorld;
class QvDictionary;
class Rope;
class Thrower;

// What the recorder and the replay player need of a level object.
class RecordableObject {
 public:
  // What a journal event may name. Playback acts on an object only when its role matches the
  // event's, so a journal naming the wrong object at an index is skipped, never misread.
  enum class Role { kOther, kRope, kStar, kFruit };

  // An object that goes before its recorder leaves it, so the recorder never names a dead object.
  virtual ~RecordableObject();
  virtual bool isRecordable() const { return true; }
  virtual bool needsSnapshot(int32_t frame) = 0;
  virtual void writeState(ObjectState& state, int32_t frame) = 0;
  virtual void applyState(const ObjectState& state) = 0;
  virtual Role recordedRole() const { return Role::kOther; }

  LwRecorder* recorder = nullptr;
  int32_t recorderIndex = -1;
};

// Objects a helicopter can carry.
class HelicopterDelegate {
 public:
  virtual void onHelicopterAttached(BaseElement* helicopter) {
    carried = true;
    carrier = helicopter;
  }
  virtual void onHelicopterDetached() {
    carried = false;
    carrier = nullptr;
  }
  // Where the helicopter's joint holds the body, in metres in the body's own frame.
  virtual b2Vec2 getHelicopterAnchor() = 0;
  virtual ~HelicopterDelegate() = default;

  bool carried = false;
  BaseElement* carrier = nullptr;
};

// The base of every physical level object: one Box2D body tied to one element. The element
// follows the body every frame and the body's user data points back at the object, which is
// how contacts find it. Never made by itself.
class SingleBodyObject : public BaseElement, public RecordableObject {
 public:
  // Kind numbers: contacts are ordered by them and objects recognise each other by them.
  enum Kind : int32_t {
    kPlain = 0,
    kTrigger = 1,
    kMaterialPoint = 2,
    kGeneralPolygon = 3,
    kCandy = 4,
    kChompel = 6,
    kStar = 7,
    kThrower = 8,
    kSnail = 9,
    kHelicopter = 10,
    kBooka = 11,
    kGremlin = 12,
    kFireball = 13,
    kMagnet = 14,
    kBalloon = 15,
    kFrog = 16,
    kBalloonGenerator = 17,
    kClover = 18,
    kFruit = 20,
  };

  virtual SingleBodyObject* initWithScene(LevelWorld* scene, float x, float y);
  virtual SingleBodyObject* initWithWorld(b2World* world, float x, float y);
  virtual b2Body* getBody() const { return body; }
  virtual BaseElement* getView() const { return view; }
  virtual void destroyBody();
  // A fresh copy of the object's design, or null for objects without one.
  virtual QvDictionary* getDesignDictionary() { return nullptr; }
  // The design with the master design's "water_design" applied, or null without a design.
  virtual QvDictionary* applyWaterParameters();
  virtual void onRopeAttached(Rope*) {}
  virtual bool onRopeCut(Rope*) { return false; }
  virtual bool takesRopeDamping() { return false; }
  virtual void setHolder(Thrower* thrower) { holder = thrower; }
  virtual void clearHolder() { holder = nullptr; }
  virtual bool isInWater() { return inWater; }
  virtual void onEnterWater() { inWater = true; }
  virtual void onLeaveWater() { inWater = false; }
  bool needsSnapshot(int32_t frame) override;
  void writeState(ObjectState& state, int32_t frame) override;
  void applyState(const ObjectState& state) override;
  Role recordedRole() const override;

  // Shows the element centred on the object and follows the body with it.
  void setView(BaseElement* element);
  // Takes the body and points its user data at this object.
  void setBody(b2Body* newBody);
  // No joint, and nothing touching but candies, rope points, bookas and plain objects.
  bool isFree() const;
  // margin in pixels beyond the visible area.
  bool isOutOfScreen(float margin) const;

  void update(float dt) override;
  void dealloc() override;

  // The two start words as integers (the object number and the level key of numbered objects).
  int32_t startWordAsInt(int index) const;
  // An integer carried in a start word, bit for bit.
  static float startWordOf(int32_t value);

  int32_t kind = kPlain;
  b2Body* body = nullptr;
  b2World* world = nullptr;
  BaseElement* view = nullptr;
  LevelWorld* scene = nullptr;
  Thrower* holder = nullptr;
  bool inWater = false;
  int32_t lastSnapshotFrame = 0;
  float lastSnapshotX = 0, lastSnapshotY = 0, lastSnapshotAngle = 0;
  float startX = 0, startY = 0;

 protected:
  // The element follows the body: position in pixels, rotation in degrees.
  void followBody();
};
