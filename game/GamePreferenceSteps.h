#pragma once

#include "game/prefs/PreferenceSteps.h"

// The part of the preferences that progress, the store's items, energy, the sound settings and
// the map keep: installed by the application before its store opens.
class GamePreferenceSteps : public PreferenceSteps {
 public:
  // Installs the one instance into the preferences.
  static void install();

  void setFirstLaunchValues() override;
  // Format 1: the scores digest then covered five packs, and the secret levels had no bought
  // state.
  void migrateFromVersion1() override;
  // Format 2: the scores digest and the cached world map.
  void migrateFromVersion2() override;
  // Formats up to 4: the worn hat's energy pool.
  void migrateFromVersion4() override;
  void resetProgress() override;
  QvObject* userPropertyTags(int32_t mode) override;
};
