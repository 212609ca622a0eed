// Loading the main menu's resources from the generated bundle through the game's resource
// manager: the menu list, the cartoons background, the menu music and the end-game popup, as
// the loading screen queues them before the menu shows. Textures are decoded, not uploaded
// (that happens at their first draw). Sounds settle without objects (no sound maker is
// installed), so the figure is the images' and element files' cost.
#include <benchmark/benchmark.h>

#include <chrono>
#include <thread>

#include "game/resources/Krel2ResourceMgr.h"
#include "game/resources/ResourceCatalogue.h"
#include "platform/Paths.h"
#include "qvframework/core/QvAutoreleasePool.h"
#include "qvframework/core/QvNumber.h"
#include "qvframework/visual/ScreenSizeMgr.h"

namespace {

const int32_t kMenuList[] = {
    ELEMENT_CHOMPEL_MENU_TUTOR, IMAGE_MAIN_ASSETS, ELEMENT_MAIN_ANIMATIONS, ELEMENT_MAIN_BUTTON_CARTOONS,
    ELEMENT_MAIN_BUTTON_CUSTOMIZE, ELEMENT_MAIN_BUTTON_PLAY, ELEMENT_MAIN_BUTTON_SETTINGS, ELEMENT_MAIN_FACEBOOK,
    IMAGE_CHOMPEL_MENU, ELEMENT_CHOMPEL_MENU, IMAGE_MENU_ASSETS, ELEMENT_ABOUT_ASSETS, IMAGE_CHOMPEL_PACK,
    ELEMENT_CHOMPEL_PACK, IMAGE_CHOMPEL_BUTTERFLY, ELEMENT_CHOMPEL_BUTTERFLY, IMAGE_CHOMPEL_BGR,
    SOUND_INTERACTIVE_JUMP_ACTION03, SOUND_INTERACTIVE_UPSIDE_DOWN_CQ01, SOUND_INTERACTIVE_LICK_CQ01,
    SOUND_INTERACTIVE_MOVE_CQ01, SOUND_INTERACTIVE_MUR_CQ04, SOUND_INTERACTIVE_HEAD_CQ02, SOUND_INTERACTIVE_WINK_CQ03,
    SOUND_INTERACTIVE_TWIST_CQ03, SOUND_INTERACTIVE_GOOD_CQ02, SOUND_INTERACTIVE_LOOK_CQ01,
    SOUND_INTERACTIVE_BUTTERFLY_CQ03, SOUND_INTERACTIVE_HELLO_CQ04, -1};
const int32_t kCartoonsBackground[] = {IMAGE_GENERAL_BGR, -1};
const int32_t kMenuMusic[] = {MUSIC_MENU_MUSIC, -1};
const int32_t kEndGamePopup[] = {IMAGE_ENDGAME_POPUP, -1};

// A manager for a screen of the given width (portrait, 2:3) with the menu's lists queued.
ResourceMgr* queuedManager(int64_t screenWidth) {
  Platform::setBundleDirectory(KREL2_BUNDLE_DIR);
  ScreenSizeMgr& screen = ScreenSizeMgr::instance();
  screen.setDesignSize(640, 960);
  screen.setScreenSize(static_cast<int32_t>(screenWidth), static_cast<int32_t>(screenWidth * 4 / 3));
  auto* manager = (new Krel2ResourceMgr())->init();
  for (const int32_t* list : {kMenuList, kCartoonsBackground, kMenuMusic, kEndGamePopup}) manager->queueResources(list);
  return manager;
}

// Whether every queued resource loaded; sounds settle without objects, as the bench installs
// no sound maker. Frees everything.
bool finish(ResourceMgr* manager) {
  bool loaded = true;
  for (const QvNumber* number : *manager->queue) {
    const int32_t kind = manager->chooseVariant(number->intValue(), 0).kind;
    const bool sound = kind == RESOURCE_SOUND || kind == RESOURCE_MUSIC || kind == RESOURCE_SOUND_OTHER;
    if (!manager->getResource(number->intValue()) && !(sound && !manager->canCreateKind(kind))) loaded = false;
  }
  manager->release();
  QvAutoreleasePool::drainAndRelease();
  return loaded;
}

void reportFailures(benchmark::State& state, bool allLoaded) {
  if (!allLoaded) state.SkipWithError("the menu's resources did not all load (is the bundle built?)");
}

// On the calling thread, as loadQueuedResources does.
void BM_MainMenuLoadSynchronous(benchmark::State& state) {
  QvAutoreleasePool::drain(false);
  bool allLoaded = true;
  for (auto _ : state) {
    state.PauseTiming();
    ResourceMgr* manager = queuedManager(state.range(0));
    state.ResumeTiming();
    manager->loadQueuedResources(false);
    state.PauseTiming();
    allLoaded = finish(manager) && allLoaded;
    state.ResumeTiming();
  }
  reportFailures(state, allLoaded);
}
BENCHMARK(BM_MainMenuLoadSynchronous)->Arg(720)->Arg(1536)->Unit(benchmark::kMillisecond)->UseRealTime();

// On the loader thread, polled as a loading screen polls it.
void BM_MainMenuLoadInBackground(benchmark::State& state) {
  QvAutoreleasePool::drain(false);
  bool allLoaded = true;
  for (auto _ : state) {
    state.PauseTiming();
    ResourceMgr* manager = queuedManager(state.range(0));
    state.ResumeTiming();
    manager->startLoadingQueuedResources();
    while (!manager->isLoadingFinished() || ResourceMgr::runningLoaderThreads() > 0) {
      std::this_thread::sleep_for(std::chrono::microseconds(100));
    }
    state.PauseTiming();
    allLoaded = finish(manager) && allLoaded;
    state.ResumeTiming();
  }
  reportFailures(state, allLoaded);
}
BENCHMARK(BM_MainMenuLoadInBackground)->Arg(720)->Arg(1536)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
