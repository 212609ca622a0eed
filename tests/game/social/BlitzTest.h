#pragma once

#include <chrono>
#include <functional>
#include <thread>

#include "game/social/BlitzDataProvider.h"
#include "qvframework/core/MainThread.h"
#include "qvframework/core/Preferences.h"
#include "tests/support/TestSupport.h"

// A Blitz test's ground: preferences of its own, and a data provider read afresh from the test's
// caches folder at the start and forgotten at the end.
class BlitzTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    prefs = (new Preferences())->init();
    Preferences::sharedInstance = prefs;
    BlitzDataProvider::resetInstance();
  }
  void TearDown() override {
    BlitzDataProvider::resetInstance();
    Preferences::sharedInstance = nullptr;
    qvClear(prefs);
    EngineTest::TearDown();
  }

  // Runs the main loop's replies until done holds (false after 10 s).
  static bool pump(const std::function<bool()>& done) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!done()) {
      if (std::chrono::steady_clock::now() > end) return false;
      QvF::MainThread::runPending();
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
  }
  static void pumpFor(double seconds) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < end) {
      QvF::MainThread::runPending();
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
  }

  Preferences* prefs = nullptr;
};
