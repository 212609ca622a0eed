#pragma once

#include <cstdint>
#include <vector>

#include "qvframework/visual/BaseElement.h"
#include "qvframework/visual/CrawlDeclarations.h"

class Image;
class Text;

// A vertical reel for a number from 0 to 99 in a framed window: dragged by the finger, it keeps
// spinning after release, slows down and settles on one row. The numbers repeat and the scroll
// position wraps silently. A new reel plays a one-second intro spin (from 49 down to 0) and
// only then takes touches. Positions are doubles so that long spins keep the rows aligned.
class Rollbar : public BaseElement, public DeclaresSwipes {
 public:
  static constexpr int32_t kImageResource = 189;
  static constexpr int32_t kFont = 106;
  static constexpr int32_t kLabelCount = 200;

  // Initialised and autoreleased.
  static Rollbar* create();

  Rollbar* init() override;
  void draw() override;
  void update(float dt) override;
  bool onTouchDown(float touchX, float touchY, int32_t touchIndex) override;
  bool onTouchUp(float touchX, float touchY, int32_t touchIndex) override;
  bool onTouchMove(float touchX, float touchY, int32_t touchIndex) override;
  // Once it takes touches: a swipe up over half its height, which turns it to other numbers.
  std::vector<DeclaredSwipe> declaredSwipes() const override;

  // The number on the selection row, 0..99.
  int32_t getValue() const;
  void setScrollOffset(float value) { offset = -static_cast<double>(value); }
  void setVelocity(float value) { velocity = value; }
  // The length of the label list in rows, less the window: the far end of the reel.
  float getScrollRange() const;

  double offset = 0;
  double previousOffset = 0;
  double velocity = 0;
  double lastTouchY = 0;
  double previousTouchY = 0;
  double lastFrameTime = 0;
  double dragVelocity = 0;
  bool dragging = false;
  float scissorX = 0, scissorY = 0, scissorWidth = 0, scissorHeight = 0;
  int32_t visibleRows = 0;
  float rowHeight = 0;
  Image* glass = nullptr;        // a child, drawn by the reel itself
  std::vector<Text*> labels;     // children: 99 .. 1, 0, twice

 private:
  static int32_t imageId(int32_t quad);
  bool dragInProgress() const { return lastTouchY > noDragY_; }
  bool refusesTouch(int32_t touchIndex) const { return touchIndex > 0 && !hasTouchMode(kSecondaryTouches); }
  void addIntro();

  // The last-touch value that means no drag: minus the visible screen height.
  double noDragY_ = 0;
};
