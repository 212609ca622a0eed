/*
 * Brings the stored preferences to a complete set of values at start-up and gives keyed access to
 * some of them. init tells a first launch from an older, newer or unnumbered file, then writes the
 * starting values or migrates and fills gaps, and saves. Values of higher layers are reached
 * through a PreferenceSteps object, which has to be installed before init if its migrations and
 * starting values are to take part. Setters here pass false to put off writing, so groups of
 * changes reach the file in one save.
 */
#include "game/prefs/Krel2Preferences.h"

#include <set>
#include <string>

#include "game/prefs/PreferenceKeys.h"
#include "game/prefs/PreferenceSteps.h"
#include "platform/Log.h"
#include "platform/UserDefaults.h"
#include "qvframework/core/QvClock.h"
#include "qvframework/core/QvString.h"

namespace Functionality = QvNative::ApplicationFunctionality;

namespace {

constexpr int32_t kAdPopupViewsWrap = 10000;

// Before the application installs the higher layers' part, a store holds its own values only.
class NoSteps : public PreferenceSteps {
 public:
  void setFirstLaunchValues() override {}
  void migrateFromVersion1() override {}
  void migrateFromVersion2() override {}
  void migrateFromVersion4() override {}
  void resetProgress() override {}
  QvObject* userPropertyTags(int32_t) override { return nullptr; }
};

// Not owned: the installed object must live as long as the preferences are used. Null brings back
// the empty steps.
PreferenceSteps* installedSteps = nullptr;

}  // namespace

void Krel2Preferences::installSteps(PreferenceSteps* steps) { installedSteps = steps; }

PreferenceSteps& Krel2Preferences::steps() {
  static NoSteps none;
  return installedSteps ? *installedSteps : none;
}

Krel2Preferences* Krel2Preferences::init() {
  Preferences::init();
  const int32_t version = getInt(PREFS_FORMAT_VERSION);
  const bool newer = version > kFormatVersion;
  // A version of 0 or below is neither known nor newer; such a file is judged by what else it
  // holds.
  const bool known = version >= 1 && !newer;
  if (!known && !newer && !holdsSavedValues()) {
    // A first launch: its values reach the file in one save, so a crash leaves all or none.
    setFirstLaunchValues();
    save();
    // Set after the save, so the flag is not among the values that save writes. The next start
    // sets it to false.
    setBool(true, PREFS_IS_FIRST_LAUNCH, false);
    return this;
  }
  // Each migration builds on the format the one before it leaves, so the order matters: version 1
  // passes through all three, version 3 needs only the last.
  switch (version) {
    case 1:
      steps().migrateFromVersion1();
      steps().migrateFromVersion2();
      steps().migrateFromVersion4();
      break;
    case 2:
      steps().migrateFromVersion2();
      steps().migrateFromVersion4();
      break;
    case 3:
    case 4: steps().migrateFromVersion4(); break;
    default: break;
  }
  // Values the player has are never given up for a first launch's.
  const std::string file = Platform::UserDefaults::standard().path();
  if (newer) {
    Platform::logLine("preferences file " + file + " is of format " + std::to_string(version) + ", newer than " +
                      std::to_string(kFormatVersion) + "; its values are kept as they are");
  } else if (!known) {
    Platform::logLine("preferences file " + file + " has no format version; its values are kept as format " +
                      std::to_string(kFormatVersion));
  }
  // Runs after the migrations, so values they carried over count as present and are not taken for
  // gaps.
  fillInMissingValues();
  // A newer file keeps its number, or the program that wrote it would later migrate it again.
  if (!newer) setInt(kFormatVersion, PREFS_FORMAT_VERSION, false);
  setBool(false, PREFS_IS_FIRST_LAUNCH, false);
  save();
  return this;
}

bool Krel2Preferences::holdsSavedValues() {
  for (const std::string& key : Platform::UserDefaults::standard().keys()) {
    // These two keys say nothing about the player, so a file with only them still counts as a
    // first launch.
    if (key != "PREFS_LAUNCHES_COUNT" && key != "PREFS_FORMAT_VERSION") return true;
  }
  return false;
}

void Krel2Preferences::fillInMissingValues() {
  beginFillingIn();
  // Between the two calls the ordinary starting values serve as the list of what must exist; only
  // keys that are missing are written and reported.
  setFirstLaunchValues();
  const std::set<std::string> filled = endFillingIn();
  Platform::UserDefaults& stored = Platform::UserDefaults::standard();
  // A file saved by the first launch alone, and lacking some of its values, is that launch cut
  // short (its secret's signatures are saved before the rest): it is completed quietly.
  if (filled.empty() || stored.getInt32("PREFS_LAUNCHES_COUNT") == 1) return;
  // The save that follows changes the file: the file as it was stays beside it.
  const std::string copy = stored.keepCopy();
  // The set is not empty here, so its first key can be read; sets are sorted, so that is the
  // alphabetically first one.
  Platform::logLine("preferences file " + stored.path() + " lacked " + std::to_string(filled.size()) +
                    " of the values a first launch writes (" + *filled.begin() + ", ...); they are filled in" +
                    (copy.empty() ? std::string() : ", the file as it was is kept as " + copy));
}

// Serves both a first launch and the filling of gaps, so a value added here also reaches files
// that already exist.
void Krel2Preferences::setFirstLaunchValues() {
  setInt(kFormatVersion, PREFS_FORMAT_VERSION, false);
  setBool(true, PREFS_PLAY_INTRO, false);
  setInt(-1, PREFS_BLITZ_FRIENDS_COUNT, false);
  setInt(0, PREFS_GAME_MUSIC, false);
  setInt(3, PREFS_STORE_LAST_POWERUP_PRODUCT, false);
  setInt(7, PREFS_STORE_LAST_CUSTOMIZATION_PRODUCT, false);
  setBool(false, PREFS_INSTALL_TRACKED, false);
  setBool(false, PREFS_HINTS_GIFT_PASSED, false);
  setInt(0, PREFS_LOSE_SEQUENCE_COUNTER, false);
  setBool(false, PREFS_PUSH_SERVER_REGISTRATION_REQUESTED, false);
  setBool(false, PREFS_REVIEW_REQUEST_INITED, false);
  setBool(false, PREFS_POWERUPS_USED, false);
  setInt(-1, PREFS_MAX_EPISODE_INDEX, false);
  setBool(false, PREFS_REVIEW_REQUEST_2_6_SHOWN, false);
  setBool(false, PREFS_FTP_2ND_3RD_MEDALS_INTRODUCED, false);
  setInt(0, PREFS_LAST_WATCHED_PACK_ON_PAGE_SELECT, false);
  setDouble(currentTimeSeconds(), PREFS_FIRST_LAUNCH_DATE, false);
  steps().setFirstLaunchValues();
}

void Krel2Preferences::resetProgress() {
  Functionality::cancelLocalNotifications(2);
  Functionality::cancelLocalNotifications(3);

  steps().resetProgress();
  setInt(0, PREFS_LAST_WATCHED_PACK_ON_PAGE_SELECT, false);

  for (QvString* key : {PREFS_LAST_PLAYED_PACK, PREFS_LAST_PLAYED_LEVEL, PREFS_CHOMPEL_PLACE_PACK,
                        PREFS_CHOMPEL_PLACE_LEVEL}) {
    setInt(0, key, false);
  }
  for (QvString* key : {GENERAL_GATES_OPENED, ADDITIONAL_GATES_OPENED, GENERAL_LEVELS_WON}) removeKey(key, false);

  setBool(false, PREFS_CLOUD_NOTIFICATION_SHOWED, false);
  setBool(false, PREFS_FTP_2ND_3RD_MEDALS_INTRODUCED, false);
  setBool(false, PREFS_CLOUD_STORAGE_ON, false);

  // Episodes are numbered from 0 to the highest index, which is watched too.
  const int32_t maxEpisode = getInt(PREFS_MAX_EPISODE_INDEX);
  // With the starting value of -1 the loop does not run; with 2 it clears episodes 0, 1 and 2.
  for (int32_t episode = 0; episode <= maxEpisode; ++episode) {
    setBool(false, QvString::format("%1%2", PREFS_EPISODE_WATCHED, episode), false);
  }
  save();
}

QvObject* Krel2Preferences::getUserProperties(int32_t mode) { return steps().userPropertyTags(mode); }

void Krel2Preferences::setPushToken(QvString* token) { setString(token, PREFS_PUSH_TOKEN, false); }

QvString* Krel2Preferences::getPushToken() { return getString(PREFS_PUSH_TOKEN); }

void Krel2Preferences::incrementAdPopupViews() {
  // The count stays between 0 and 9999: the view after 9999 stores 0.
  setInt(addToInt(PREFS_DISABLE_AD_POPUP_VIEWS) % kAdPopupViewsWrap, PREFS_DISABLE_AD_POPUP_VIEWS, false);
}

int32_t Krel2Preferences::getAdPopupViews() { return getInt(PREFS_DISABLE_AD_POPUP_VIEWS); }

QvString* Krel2Preferences::makeKey(QvString* base, int32_t i) { return QvString::format("%1_%2", base, i); }

// The separators keep pairs apart: 1 and 12 end in "_1_12", 11 and 2 in "_11_2". Saved values are
// found by these names, so the pattern must not change.
QvString* Krel2Preferences::makeKey(QvString* base, int32_t i, int32_t j) {
  return QvString::format("%1_%2_%3", base, i, j);
}
