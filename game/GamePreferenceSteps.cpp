#include "game/GamePreferenceSteps.h"

#include "game/map/MapStructure.h"
#include "game/media/SoundMgr.h"
#include "game/prefs/Krel2Preferences.h"
#include "game/progress/ProgressPrefs.h"
#include "game/store/EnergyHelper.h"
#include "game/store/ProductIds.h"
#include "game/store/PurchaseHelper.h"
#include "platform/FileSystem.h"
#include "platform/LocalNotifications.h"
#include "qvframework/app/ApplicationFunctionality.h"
#include "qvframework/core/QvString.h"

namespace {

// Format 1 counted five packs in the scores digest; a digest that still does is brought to
// all packs (a tampered one is left for the scores check to catch).
void upgradeScoresDigest() {
  if (ProgressPrefs::checkScoresHash(5)) ProgressPrefs::updateScoresHash(true);
}

constexpr int32_t kSecretLevelsBought = 2;
// Packs with this many challenge medals were given their secret levels when format 2 came.
constexpr int32_t kMedalsForSecretLevels = 20;

Preferences* store() { return Preferences::sharedInstance; }

}  // namespace

void GamePreferenceSteps::install() {
  static GamePreferenceSteps steps;
  Krel2Preferences::installSteps(&steps);
}

void GamePreferenceSteps::setFirstLaunchValues() {
  store()->setInt(SoundMgr::defaultAudioState(), U"AUDIO_STATE"_qs, false);
  // Committed with the rest by the caller's save.
  ProgressPrefs::updateScoresHash(false);

  for (const char32_t* item : {U"hat1", U"candyskin1", U"fingertrace1", U"itemset1"}) {
    PurchaseHelper::setState(makeProductId(QvString::createWithUtf32(item, -1)), PurchaseHelper::kActive, false);
  }

  ProgressPrefs::setLevelUnlocked(0, 0, true);
  ProgressPrefs::lockUnboughtSpecialLevels();
  EnergyHelper::reset(true);
}

void GamePreferenceSteps::migrateFromVersion1() {
  upgradeScoresDigest();
  Platform::LocalNotificationCenter::standard().cancelAll();
  for (int32_t pack = 0; pack < ProgressPrefs::kPackCount; ++pack) {
    if (ProgressPrefs::getPackMedalCount(pack) >= kMedalsForSecretLevels) {
      ProgressPrefs::setSecretLevelsStatus(pack, kSecretLevelsBought);
    }
  }
}

void GamePreferenceSteps::migrateFromVersion2() {
  upgradeScoresDigest();
  // The map structure is fetched again.
  Platform::removePath(
      QvNative::ApplicationFunctionality::getCachesPath(U"!_MapSelectController.xml"_qs)->toStdString());
}

void GamePreferenceSteps::migrateFromVersion4() {
  PurchaseHelper::applyActiveHatOnLaunch();
  EnergyHelper::clampToMax();
}

void GamePreferenceSteps::resetProgress() {
  ProgressPrefs::resetProgress();
  ProgressPrefs::updateScoresHash(true);
  ProgressPrefs::unlockPacksByBoxes();
  ProgressPrefs::lockUnboughtSpecialLevels();
  EnergyHelper::reset(false);
  MapStructure::instance().resetAllNodeStates();
}

QvObject* GamePreferenceSteps::userPropertyTags(int32_t mode) { return ProgressPrefs::buildUserPropertyTags(mode); }
