#pragma once

#include <cstdint>

#include "game/menus/AbstractLoadingController.h"
#include "qvframework/resources/ResourceMgr.h"

// Screen 4, the way of every ordinary switch: it queues the target screen's resources, shows
// the progress of the resource manager's pass on the card view, and once both the pass and the
// view are finished the root shows the target with the transition it chose for the switch.
class LoadingController : public AbstractLoadingController, public ResourceMgrDelegate {
 public:
  static constexpr int32_t kNoTarget = -1;
  static LoadingController* create();

  void setTarget(int32_t screen) { target = screen; }
  // Queues the target's resources and starts the pass.
  void onActivated() override;
  void update(float dt) override;

  int32_t getProgress() const override;
  // Below 100 % the main thread leaves the loader the processor (LoadingPace).
  void loadStep() override;
  bool isFinished() const override;
  AbstractLoadingView* createLoadingView() override;

  void onResourceLoaded(int32_t) override {}
  void onAllResourcesLoaded() override {}

  // Queues what the screen needs before it shows (2, 3, 7, 8, 9, 10, 11; others nothing).
  static void queueResourcesOf(int32_t screen);

  int32_t target = kNoTarget;
};
