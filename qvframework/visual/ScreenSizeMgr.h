#pragma once

#include <condition_variable>
#include <cstdint>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

#include "qvframework/core/Vector.h"
#include "qvframework/gfx/ScreenMapping.h"

class BaseElement;

// The design space (640 x 960), the real drawable size and the scale between them, plus the
// registry of elements bound to the real screen's edges, laid out again when the size changes.
// The registry has one non-recursive mutex because elements may die on the loader thread.
// Listeners run outside it, so they may anchor, add or remove elements while they are told; an
// element that dies on another thread waits until its listener has returned, and a listener
// removed while listeners are being told is destroyed once they all have been.
class ScreenSizeMgr : public ScreenMapping {
 public:
  enum ScaleMode : int32_t { kFit = 0, kFill = 1 };
  enum AnchorFlag : int32_t {
    kLeft = 1,
    kHorizontalCenter = 2,
    kRight = 4,
    kTop = 8,
    kVerticalCenter = 16,
    kBottom = 32,
    kStretchWidth = 0x100,
    kStretchHeight = 0x200,
    kScaleX = 0x400,
    kScaleY = 0x800,
    kCoverX = 0x1000,
    kCoverY = 0x2000,
  };

  // A layout rule of its own for one element; the registry owns it.
  class Listener {
   public:
    virtual ~Listener() = default;
    virtual void onScreenSizeChanged(BaseElement* element) = 0;
    virtual void destroy() { delete this; }
  };

  static ScreenSizeMgr& instance();

  void setDesignSize(int32_t width, int32_t height);
  // Stores the drawable size, recalculates and lays every anchored element out again.
  void setScreenSize(int32_t width, int32_t height);
  // Recalculates without moving anchored elements.
  void setScaleMode(int32_t mode);
  void recalculate();

  void anchorElement(BaseElement* element, int32_t flags);
  // Registers the listener unless the key has another one already (then the given one is only
  // applied once and destroyed); the listener is applied at once in either case.
  void addListener(BaseElement* key, Listener* listener);
  void removeElement(BaseElement* element);
  // Re-applies every rule, then tells every listener in key order. Called again from inside a
  // listener it re-applies the rules only: the listeners are being told already.
  void relayoutAll();
  void update(float) {}

  void setExternalInset(const void* owner, float value, int32_t flags);
  void clearExternalInset(int32_t flags);

  int32_t scaleMode = kFit;

 private:
  ScreenSizeMgr() { install(this); }

  enum RuleList { kLeftList, kRightList, kTopList, kBottomList, kStretchWList, kStretchHList,
                  kScaleXList, kScaleYList, kCoverXList, kCoverYList, kRuleCount };

  struct ListenerCall {
    BaseElement* key;
    std::thread::id thread;
  };

  void applySizeRules(BaseElement* element, RuleList list) const;
  void applyRules();
  // Calls the listener with the mutex released; the lock is held again on return.
  void runListener(std::unique_lock<std::mutex>& lock, BaseElement* key, Listener* listener);
  // Ends a round of listener calls; the listeners retired during the last round, to destroy.
  std::vector<Listener*> endListenerRound();
  bool listenerRunsElsewhere(const BaseElement* key) const;

  std::mutex mutex_;
  std::condition_variable listenerReturned_;
  std::vector<ListenerCall> callsInProgress_;
  int32_t listenerRounds_ = 0;
  std::vector<Listener*> retiredListeners_;
  std::map<BaseElement*, Vector> basePositions_;
  std::vector<BaseElement*> lists_[kRuleCount];
  std::map<BaseElement*, Listener*> listeners_;
  struct ExternalInset {
    const void* owner = nullptr;
    float value = 0;
    int32_t flags = 0;
  } externalInset_;
};
