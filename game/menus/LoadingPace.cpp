#include "game/menus/LoadingPace.h"

#include <chrono>
#include <thread>

#include "qvframework/core/QvClock.h"
#include "qvframework/core/RoadTrace.h"
#include "qvframework/resources/ResourceMgr.h"

namespace {

constexpr int32_t kWaitMilliseconds = 50;

LoadingPace::Sleeper sleeper = nullptr;

}  // namespace

void LoadingPace::startLoading(ResourceMgr* resources) {
  if (!resources) return;
  if (QvF::Clock::isVirtual()) {
    resources->loadQueuedResources(true);
  } else {
    resources->startLoadingQueuedResources();
  }
}

void LoadingPace::waitFrame(ResourceMgr* resources) {
  if (QvF::Clock::isVirtual()) return;
  // The trace tells the designed sleep from the frame's work, for the hitch benchmark.
  const double start = QvF::Clock::now();
  if (sleeper) {
    sleeper(kWaitMilliseconds);
  } else if (resources) {
    // The wait ends with the pass: sleeping on past it would only hold the next frame back.
    resources->waitUntilLoaded(kWaitMilliseconds);
  } else {
    std::this_thread::sleep_for(std::chrono::milliseconds(kWaitMilliseconds));
  }
  RoadTrace::loadingWait(static_cast<int32_t>((QvF::Clock::now() - start) * 1000.0 + 0.5));
}

void LoadingPace::setSleeper(Sleeper newSleeper) { sleeper = newSleeper; }
