#include "game/menus/LoadingPace.h"

#include <chrono>
#include <thread>

#include "qvframework/core/QvClock.h"
#include "qvframework/resources/ResourceMgr.h"

namespace {

constexpr int32_t kWaitMilliseconds = 50;

void sleepFor(int32_t milliseconds) { std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds)); }

LoadingPace::Sleeper sleeper = sleepFor;

}  // namespace

void LoadingPace::startLoading(ResourceMgr* resources) {
  if (!resources) return;
  if (QvF::Clock::isVirtual()) {
    resources->loadQueuedResources(true);
  } else {
    resources->startLoadingQueuedResources();
  }
}

void LoadingPace::waitFrame() {
  if (!QvF::Clock::isVirtual()) sleeper(kWaitMilliseconds);
}

void LoadingPace::setSleeper(Sleeper newSleeper) { sleeper = newSleeper ? newSleeper : sleepFor; }
