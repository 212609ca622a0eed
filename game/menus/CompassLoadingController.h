#pragma once

#include "game/menus/LoadingController.h"

class FramebufferTexture2D;

// The compass loading screen's picture: the frozen picture of the screen left behind, darkened,
// with the map-transition animation looping over it. It has no progress of its own and is
// always finished.
class CompassLoadingElement : public AbstractLoadingView {
 public:
  static constexpr float kShade = 0.7f;
  static constexpr int32_t kAnimation = 53;

  static CompassLoadingElement* create();
  void dealloc() override;
  void draw() override;
  void setProgress(float) override {}
  void start() override {}
  bool isFinished() const override { return true; }
  // Draws the view into the snapshot (made at the first use: it needs the graphics context).
  void renderViewToSnapshot(View* view);

  FramebufferTexture2D* snapshot = nullptr;  // owned; null until a view is drawn into it
};

// Screen 5, used when leaving a level: the loading screen's work over the frozen level.
class CompassLoadingController : public LoadingController {
 public:
  static CompassLoadingController* create();

  AbstractLoadingView* createLoadingView() override;
  // The level screen calls it with itself before it leaves.
  void renderViewToSnapshot(View* view);
};
