#pragma once

#include "game/social/BlitzDataProvider.h"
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

  Preferences* prefs = nullptr;
};
