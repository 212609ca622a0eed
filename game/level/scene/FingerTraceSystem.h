#pragma once

#include <cstdint>
#include <vector>

#include "game/store/PurchaseHelper.h"
#include "qvframework/visual/BaseElement.h"

class Balloon;
class FingerTrace;
class FireflyParticles;
class GameScene;
class QvString;
class Rope;

// The level's finger traces, one per touch index, and the cutting: every piece of a swipe
// between two frames is offered to every rope and every balloon, so a fast swipe cannot pass
// through a rope between two samples. The traces take the look of the finger-trace item active in
// the store (changing at once when another is activated); a hint replay shows the default look
// and a firefly that follows the replayed finger.
// The store is read at the first swipe, not at load: reading an item may make the device secret,
// which takes random numbers, and a level nobody touches keeps its seeded picture.
class FingerTraceSystem : public BaseElement, public PurchaseHelper::PurchaseStateChangedDelegate {
 public:
  static constexpr int32_t kLevelTraceCount = 10;
  static constexpr int32_t kFireflyElement = 26;  // "hint_firefly.pb"
  static constexpr float kGrowAlpha = 0.08f, kGrowScale = 0.1f, kFadeAlpha = 0.16f, kShrinkScale = 0.2f;

  // Not autoreleased: the scene holds the only reference.
  static FingerTraceSystem* create();
  FingerTraceSystem* initWith(GameScene* scene, int32_t traceCount);
  void dealloc() override;

  // Extends that finger's trace and answers how many ropes it cut and balloons it popped; a touch
  // index outside 0 .. traceCount - 1 does nothing.
  int32_t traceSegment(int32_t touchIndex, float x0, float y0, float x1, float y1);
  void finishAllTraces();
  // A hint replay draws its touches with the default trace, whatever the player chose, and shows
  // the firefly; its end brings the chosen look back.
  void setReplayMode(bool on);
  bool isReplayMode() const { return replayMode; }

  // The firefly's touch: never consumed.
  bool onTouchDown(float x, float y, int32_t index) override;
  bool onTouchMove(float x, float y, int32_t index) override;
  bool onTouchUp(float x, float y, int32_t index) override;
  void purchaseStateChanged(const QvString* product, int32_t state) override;

  void update(float dt) override;
  void draw() override;

  FingerTrace* getTrace(int32_t index) const { return traces[static_cast<std::size_t>(index)]; }
  // Rebuilds the traces in the active item's look unless it was chosen since the load or the
  // last replay; the first swipe calls it.
  void chooseActiveLook();
  // The index in kFingerTraceKeys of the look the traces have now.
  int32_t getLook() const { return look; }
  BaseElement* getFirefly() const { return firefly; }
  FireflyParticles* getFireflyParticles() const { return fireflyParticles; }

  // The index in kFingerTraceKeys of the first item in the active state; 0 (the default) when none.
  static int32_t activeLook();

 private:
  void rebuildTraces(int32_t keyIndex);
  void releaseTraces();

  BaseElement* firefly = nullptr;
  FireflyParticles* fireflyParticles = nullptr;
  GameScene* scene = nullptr;
  bool touching = false;
  int32_t traceCount = 0;
  std::vector<FingerTrace*> traces;  // retained, index = touch index; not children
  std::vector<Rope*>* ropes = nullptr;
  int32_t look = 0;
  bool lookChosen = false;
  bool replayMode = false;
};
