/*
 * Puts in place the engine state that the economy popups need and records what they do, so a test
 * can show a popup, run some frames and check the result. SetUp prepares resources, preferences,
 * clock and energy before it makes the view that popups are shown in. Time then moves only when a
 * test calls frames(), while sounds and trace lines collect in the order they come. TearDown
 * detaches the trace watch, the sound recorder and the root view provider before it frees the view
 * and the preferences, so these hooks don't outlast what they point at.
 */
#pragma once

// The economy popups' tests: the generated bundle's popup art, fresh preferences on a stopped
// engine clock, a bare root view, the sounds played and the road trace.
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "game/resources/GameResourcesOnBundle.h"
#include "game/resources/ResourceIds.h"
#include "game/store/EnergyHelper.h"
#include "game/store/QvCoinsHelper.h"
#include "qvframework/core/MediaServices.h"
#include "qvframework/core/Preferences.h"
#include "qvframework/core/QvAutoreleasePool.h"
#include "qvframework/core/QvClock.h"
#include "qvframework/core/RoadTrace.h"
#include "qvframework/ui/Popup.h"
#include "qvframework/visual/View.h"
#include "tests/support/TestSupport.h"

namespace EconomyPopupFrames {
constexpr float kFrame = 1.0f / 60;
}  // namespace EconomyPopupFrames

class PlayedSounds : public QvF::SoundService {
 public:
  void playSound(int32_t id, int32_t, float) override { played.push_back(id); }
  void suspend() override {}
  void resume() override {}
  std::vector<int32_t> played;
};

class EconomyPopupsTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    resources = std::make_unique<GameResourcesOnBundle>(KREL2_BUNDLE_DIR);
    resources->speak("en");
    // Atlases first: an element file takes its images' textures when it is read.
    resources->load({STRINGS_TABLE, FONT_SMALL, FONT_BIG, IMAGE_POPUP, IMAGE_MAP_COMMON, IMAGE_BUTTON_LONG,
                     IMAGE_BUTTON_ROUND, IMAGE_STORE_F2P, IMAGE_THANKS, IMAGE_CHESTS_UNLOCK, IMAGE_POWER_UP,
                     ELEMENT_POPUP, ELEMENT_BUTTON_LONG, ELEMENT_BUTTON_ROUND, ELEMENT_THANKS, ELEMENT_CHESTS_UNLOCK,
                     ELEMENT_ENERGY, ELEMENT_POWER_UP, ELEMENT_STORE_ANIMATIONS_F2P});
    prefs = (new Preferences())->init();
    Preferences::sharedInstance = prefs;
    QvF::Clock::setVirtual(1.7e9);
    EnergyHelper::reset(true);
    view = View::create();
    // frames() drains the autorelease pool, so the view needs a reference of its own; qvClear in
    // TearDown gives it back.
    view->retain();
    current = view;
    View::setRootViewProvider([] { return current; });
    QvF::installSoundService(&sounds);
    traceWatch = RoadTrace::watch([this](const std::string& line) { trace.push_back(line); });
  }
  void TearDown() override {
    // The watch's lambda holds this fixture, so it goes before anything else is taken down.
    RoadTrace::unwatch(traceWatch);
    QvF::installSoundService(nullptr);
    View::setRootViewProvider(nullptr);
    current = nullptr;
    qvClear(view);
    QvAutoreleasePool::drainAndRelease();
    Preferences::sharedInstance = nullptr;
    qvClear(prefs);
    resources.reset();
    EngineTest::TearDown();
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i) {
      view->update(EconomyPopupFrames::kFrame);
      QvAutoreleasePool::drainAndRelease();
    }
  }
  // Sets the closer before showing, so it can hear the whole life of the popup. The returned
  // pointer isn't retained here.
  Popup* shown(Popup* popup, PopupDelegate* closer) {
    popup->delegate = closer;
    popup->showInCurrentView();
    return popup;
  }
  // Spends the whole balance first, so the result is exactly the given number whatever was there
  // before.
  static void setCoins(int32_t coins) {
    QvCoinsHelper::consume(QvCoinsHelper::getCoins(), "test");
    QvCoinsHelper::increment(coins, false, "test");
  }
  static void emptyEnergy() { EnergyHelper::spend(EnergyHelper::getCurrent()); }
  // Compares whole lines: a part of a line doesn't match.
  bool traced(const std::string& line) const { return std::find(trace.begin(), trace.end(), line) != trace.end(); }

  std::unique_ptr<GameResourcesOnBundle> resources;
  Preferences* prefs = nullptr;
  // Static because the root view provider's lambda captures nothing.
  inline static View* current = nullptr;
  View* view = nullptr;
  PlayedSounds sounds;
  std::vector<std::string> trace;
  int32_t traceWatch = 0;
};

