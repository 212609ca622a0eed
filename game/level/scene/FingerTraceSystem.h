#pragma once

#include <cstdint>
#include <vector>

#include "qvframework/visual/BaseElement.h"

class FingerTrace;
class GameScene;
class Rope;

// The level's finger traces, one per touch index, and the cutting: every piece of a swipe
// between two frames is offered to every rope and every balloon, so a fast swipe cannot pass
// through a rope between two samples. (A first cut: the looks of the
// traces and the replay firefly come with the level play.)
class FingerTraceSystem : public BaseElement {
 public:
  static constexpr int32_t kLevelTraceCount = 10;

  // Not autoreleased: the scene holds the only reference.
  static FingerTraceSystem* create();
  FingerTraceSystem* initWith(GameScene* scene, int32_t traceCount);
  void dealloc() override;

  // Extends that finger's trace and answers how many ropes it cut and balloons it popped.
  int32_t traceSegment(int32_t touchIndex, float x0, float y0, float x1, float y1);
  void finishAllTraces();
  // A hint replay draws its touches with the default trace, whatever the player chose.
  void setReplayMode(bool on) { replayMode = on; }
  bool isReplayMode() const { return replayMode; }

  void update(float dt) override;
  void draw() override;

  FingerTrace* getTrace(int32_t index) const { return traces[index]; }

 private:
  GameScene* scene = nullptr;
  int32_t traceCount = 0;
  std::vector<FingerTrace*> traces;  // retained, index = touch index; not children
  std::vector<Rope*>* ropes = nullptr;
  bool replayMode = false;
};
