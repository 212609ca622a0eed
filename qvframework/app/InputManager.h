#pragma once

#include <cstdint>

class BaseElement;

namespace QvF {

// Takes the host's touches (pixels of the drawable) to the root element in design coordinates,
// and keeps the last accelerometer sample. The platform's subclass knows how to forget touches.
class InputManager {
 public:
  virtual ~InputManager() = default;
  // The platform's manager once it has been made; null until then (and without a host).
  static InputManager* platformManager;
  // Forgets every touch that is down, without telling the engine.
  virtual void cancelAllTouches() = 0;
  virtual void startAccelerometer(float rate) = 0;
  virtual void stopAccelerometer() = 0;

  void touchBegan(int32_t touchId, float x, float y);
  void touchMoved(int32_t touchId, float x, float y);
  void touchEnded(int32_t touchId, float x, float y);
  void touchCancelled(int32_t touchId, float x, float y);
  // Turns pixels into design coordinates; false when the root takes no such touch (no root, or
  // a touch other than the first while the root accepts no secondary touches).
  static bool convertTouch(const BaseElement* root, int32_t touchId, float& x, float& y);

  // The last accelerometer sample in units of gravity; 0 until the first.
  float accelerationX = 0;
  float accelerationY = 0;
  float accelerationZ = 0;
  float unused = 1;

 private:
  // True while touches must not reach the tree (the context is lost or being restored).
  static bool touchesSuspended();
  enum class Phase { Moved, Ended, Cancelled };
  void routeTouch(Phase phase, int32_t touchId, float x, float y);
};

}  // namespace QvF
