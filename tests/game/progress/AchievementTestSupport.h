#pragma once

#include "game/progress/Achievement.h"
#include "qvframework/core/Preferences.h"

// The achievements keep their percents in the preferences. Sets every percent to 0, first
// installing a store that lives for the test program when the test has none of its own.
inline void resetAchievementPercents() {
  if (!Preferences::sharedInstance) {
    static Preferences* const store = (new Preferences())->init();
    Preferences::sharedInstance = store;
  }
  for (const Achievement* achievement : Achievement::registry()) Achievement::savePercent(achievement->platformId(), 0);
}
