#pragma once

#include <cstdint>

#include "game/menus/Krel2View.h"
#include "qvframework/visual/BaseElement.h"

// What a loading screen shows: the progress it is handed and, once that is full, whatever it
// plays before the screen may go on.
class AbstractLoadingView : public BaseElement {
 public:
  // Percent, 0 to 100.
  virtual void setProgress(float percent) = 0;
  // A new loading begins.
  virtual void start() = 0;
  virtual bool isFinished() const = 0;
};

// A screen that loads something before the game goes on: each frame its view gets the progress
// and one step of the work runs. The frame time is capped, so a slow frame does not skip the
// view's animation; the back key is swallowed.
class AbstractLoadingController : public Krel2View {
 public:
  static constexpr float kMaxFrameTime = 0.032f;
  // The ad placement event of a loading screen.
  static constexpr int32_t kAdEventLoading = 24;

  // Krel2View's, then the loading view as a child.
  View* initWithParent(View* parent) override;
  void dealloc() override;
  void update(float dt) override;
  bool processButtonDown(QV_BASE_BUTTON_EVENT event) override;

  // 0 to 100.
  virtual int32_t getProgress() const = 0;
  virtual void loadStep() = 0;
  virtual bool isFinished() const = 0;
  // Autoreleased.
  virtual AbstractLoadingView* createLoadingView() = 0;

  AbstractLoadingView* loadingView = nullptr;  // retained; also a child

 protected:
  // After each screen's own activation step: the ad event and the view's start.
  void startLoading();
};
