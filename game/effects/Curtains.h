#pragma once

#include <cstdint>

#include "qvframework/visual/BaseElement.h"
#include "qvframework/visual/TimelineDelegate.h"

class FlashAnimation;

// Two bars over the screen's top and bottom edges while a hint replay plays the solution: they
// slide in on close and out on open, and the curtains hide themselves once the top bar is out.
// Hidden, they neither update nor draw.
class Curtains : public BaseElement, public TimelineDelegate {
 public:
  static constexpr int32_t kElements = 26;  // "hint_firefly.pb": the bars own timelines 4 and 5
  static constexpr int32_t kClosing = 4, kOpening = 5;
  enum State : int32_t { kHidden = 0, kShown = 1 };

  static Curtains* create();
  Curtains* init() override;
  void close();
  // The state stays shown until the top bar's opening motion ends.
  void open();
  void update(float dt) override;
  void draw() override;
  void timelineFinished(Timeline* timeline) override;

  int32_t getState() const { return state; }
  // Asked to close and not asked to open since.
  bool isClosed() const { return closed; }
  FlashAnimation* getTopBar() const { return topBar; }
  FlashAnimation* getBottomBar() const { return bottomBar; }

 private:
  int32_t state = kHidden;
  bool closed = false;
  FlashAnimation* topBar = nullptr;
  FlashAnimation* bottomBar = nullptr;
};
