#pragma once

#include <cstdint>

#include "game/level/objects/SingleBodyObject.h"
#include "qvframework/visual/TimelineDelegate.h"

class GeneralPolygon;
class LevelLoad;
class QvDictionary;
class QvString;
class XMLNode;

// A creature that crawls around the outline of a scenery polygon, carrying what rests on it.
// It is driven by velocity: every frame its body gets the velocity that keeps it on the outline
// and turned along it. A tap starts or stops it.
class Snail : public SingleBodyObject, public TimelineDelegate {
 public:
  static constexpr int32_t kElement = 94;  // "snail.pb"
  enum Animation : int32_t { kCrawl = 0, kStop = 1, kIdle = 2, kFidget = 3, kStart = 4 };
  // The outline parameter advances by speed × this per second.
  static constexpr float kSpeedScale = 0.06f;
  // The picture sits this many pixels above the body.
  static constexpr float kViewLift = 57.0f;
  static constexpr float kTouchRadius = 80.0f;

  static void loadFromNode(LevelLoad& load, XMLNode* node, QvDictionary* attributes);
  // The "polygon" text of a backwards snail: the first four points with x negated, each number
  // followed by a comma; numbers beyond the eighth dropped. Null when there are fewer than eight.
  static QvString* mirroredOutline(const QvString* polygon);

  static Snail* create();
  // Null when the dictionary builds no body.
  Snail* initWithAttributes(LevelWorld* scene, QvDictionary* attributes);
  const QvString* getAttachTo() const { return attachTo; }
  // Puts the snail on the polygon's outline at its parameter. A polygon without an outline to
  // ride leaves the snail inert.
  void attachToPolygon(GeneralPolygon* polygon);
  void start();
  void stop();
  // Whole metres crawled go to the achievement; the fraction stays.
  void reportDistance();

  void timelineFinished(Timeline* timeline) override;
  void update(float dt) override;
  bool onTouchDown(float x, float y, int32_t touchIndex) override;
  void dealloc() override;
  void writeState(ObjectState& state, int32_t frame) override;

  bool isActive() const { return active; }
  float getParameter() const { return position; }
  float getDistance() const { return distance; }
  float getSpeed() const { return speed; }
  GeneralPolygon* getPolygon() const { return polygon; }
  // Idle repetitions left before the next fidget, shared by every snail; -1 draws a new count.
  static int32_t idleRepeats;

 private:
  void playView(int32_t animation);
  // Where it is and what it carries, once every whole metre crawled.
  void traceCrawl();

  QvString* attachTo = nullptr;
  GeneralPolygon* polygon = nullptr;  // retained
  bool active = false;
  float speed = 0;
  float position = 0;
  float distance = 0;
  float crawled = 0;  // metres since the level began, for the trace
};
