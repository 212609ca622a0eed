#pragma once

#include <cstdint>

#include "game/prefs/AchievementPreferences.h"
#include "qvframework/app/ApplicationFunctionality.h"
#include "qvframework/core/Preferences.h"

class PreferenceSteps;
class QvString;

// The game's preferences store: the engine's cache over the user defaults, plus the format of
// what is stored. init gives an empty store the values of a first launch, and brings any older
// store up to the current format step by step. A store that holds values keeps them: one
// without a format version is taken as the current format, one of a newer format keeps its
// version, and the values of a first launch that any of them lacks are filled in.
class Krel2Preferences : public Preferences,
                         public AchievementPreferences,
                         public QvNative::ApplicationFunctionality::PushesDelegate {
 public:
  static constexpr int32_t kFormatVersion = 5;

  // The higher layers' part of the store, kept for every store opened after; not owned.
  static void installSteps(PreferenceSteps* steps);

  Krel2Preferences* init() override;
  // The user-property tags of the push-campaign service.
  QvObject* getUserProperties(int32_t mode) override;
  void setPushToken(QvString* token) override;
  QvString* getPushToken();

  // Kept below 10000: the count wraps to 0.
  void incrementAdPopupViews();
  int32_t getAdPopupViews();

  // The reset of progress the settings offer: levels, map, episodes and energy back to the
  // start; coins, items and settings kept. Saves.
  void resetProgress();

  // base + "_" + i, and base + "_" + i + "_" + j: the key of pack i (and level j).
  static QvString* makeKey(QvString* base, int32_t i);
  static QvString* makeKey(QvString* base, int32_t i, int32_t j);

 private:
  // Whether the platform store holds more than the launch count and the format version.
  static bool holdsSavedValues();
  // Every value of a first launch, without saving.
  void setFirstLaunchValues();
  static PreferenceSteps& steps();
  // Those of them the platform store lacks, keeping a copy of the file when there were any.
  void fillInMissingValues();
};
