#pragma once

#include <cstdint>

#include "qvframework/visual/BaseElement.h"

class GameScene;

// Stand-ins for the level play's services that the scene calls, until the level play builds
// them. An effect that stands in for an animation reports itself finished at once, so nothing
// waits on it.

// The curtains that open over a starting level and close over its end.
class Curtains : public BaseElement {
 public:
  static Curtains* create();
  bool isFinished() const { return true; }
  // A hint replay closes them over the level while it plays the solution.
  void close() { closed = true; }
  void open() { closed = false; }
  bool isClosed() const { return closed; }

 private:
  bool closed = false;
};
