#pragma once

#include <cstdint>

#include "qvframework/core/QvObject.h"
#include "qvframework/visual/BaseElement.h"

// One finger's track, from touch down to touch up.
class Gesture : public QvObject {
 public:
  enum Kind : int32_t { kUndecided = -1, kTap = 0, kLongPress = 1, kSwipe = 2 };
  enum Direction : int32_t { kNone = -1, kUp = 0, kDown = 1, kLeft = 2, kRight = 3 };

  static Gesture* create();

  // The direction of a movement, y growing downwards; on an exact diagonal vertical wins.
  static int32_t directionOf(float dx, float dy);

  float duration = 0;
  int32_t kind = kUndecided;
  // Path length travelled in each direction, indexed by Direction.
  float distance[4] = {0, 0, 0, 0};
  int32_t lastDirection = kNone;
  int32_t directionChanges = 0;
  float startX = 0, startY = 0;
  float lastX = 0, lastY = 0;
};

// A named part of a recogniser's area: its rectangle as drawn.
class GestureSpecialZone : public BaseElement {
 public:
  static GestureSpecialZone* create(int32_t zoneId);
  int32_t zoneId = 0;
};

class GestureDelegate {
 public:
  virtual ~GestureDelegate() = default;
  // Kind is always Gesture::kLongPress.
  virtual void onLongPressStarted(int32_t kind) = 0;
  // zoneId -1: the gesture ended outside every zone.
  virtual void onGestureRecognized(int32_t kind, int32_t direction, int32_t zoneId) = 0;
};

// Turns a touch that goes down in its rectangle into a tap, a long press (held 0.5 s, or slow)
// or a swipe, with its dominant direction and the zone where it ended. Consumes every touch.
class GestureRecognizerElement : public BaseElement {
 public:
  static GestureRecognizerElement* create();
  GestureRecognizerElement* init() override;
  void dealloc() override;

  // Also added as a child.
  void addZone(GestureSpecialZone* zone);

  bool onTouchDown(float touchX, float touchY, int32_t touchIndex) override;
  bool onTouchMove(float touchX, float touchY, int32_t touchIndex) override;
  bool onTouchUp(float touchX, float touchY, int32_t touchIndex) override;
  // Counts the gesture's duration; tells the delegate once when it becomes a long press.
  void update(float dt) override;

  GestureDelegate* delegate = nullptr;
  Gesture* currentGesture = nullptr;
  QvArray<GestureSpecialZone>* zones = nullptr;

 private:
  bool contains(float px, float py) const;
  // The kind a finished gesture has, from its time and path when still undecided.
  static int32_t finalKind(const Gesture& gesture);
  static int32_t dominantDirection(const Gesture& gesture);
  int32_t zoneAt(float px, float py) const;
};
