#pragma once

#include <cstdint>
#include <vector>

#include "game/level/objects/SingleBodyObject.h"

class QvDictionary;
class SmoothPath;
template <class T>
class QvArray;

// A level object that travels along a path of the level: back and forth along an open path,
// easing in and out at each end, or round a closed path at constant speed. It moves only by
// setting its body's velocity, and may wait for a trigger before it starts.
class MovableBodyObject : public SingleBodyObject {
 public:
  enum Mode : int32_t { kStill = 0, kShuttle = 1, kCycle = 2 };
  enum EasePhase : int32_t { kAccelerating = 0, kBraking = 1, kCruising = 2 };

  // Where a dot of the drawn path sits and how large it is (r scales it and sets its alpha).
  struct PathDot {
    float t;
    float r;
  };

  // The path, the dots and the speed from the level keys "path", "cyclePath", "startOnContact",
  // "speed" and "showPath". The dictionary's "normalizeShape" and "smoothFactor" are replaced.
  virtual MovableBodyObject* initWithAttributes(LevelWorld* owner, QvDictionary* attributes, float x, float y);
  virtual void drawPath();

  // Sets the body's velocity for this frame; the subclasses call it after the base update.
  void updateMovement(float dt);
  // Starts a movement that waited for its trigger.
  void startPendingMovement() { mode = pendingMode; }
  void dealloc() override;

  // The dots along a path of that length in pixels, open or closed; a path too long for its
  // dots to be drawn one by one keeps a bounded number, spread over it.
  static std::vector<PathDot> layoutDots(float length, bool closed);
  // How far one second of braking from the given speed (path parameter per second) carries.
  static float brakeDistanceFor(float length, float speed);

  float pathLength() const;

  QvArray<BaseElement>* dots = nullptr;
  bool showPath = false;
  SmoothPath* path = nullptr;
  float t = 0;
  float progress = 0;
  int32_t direction = 1;
  float speed = 0;
  float easeTimer = 0;
  float brakeDistance = 0;
  int32_t easePhase = kAccelerating;
  int32_t mode = kStill;
  int32_t pendingMode = kStill;

 private:
  void addDots();
  void setVelocityPixels(const Vector& velocity);
  float shuttleSpeed(float dt);
};
