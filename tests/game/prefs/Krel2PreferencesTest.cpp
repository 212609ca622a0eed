/*
 * Checks how the preference store comes up from what lies on the disk: nothing, an older or newer
 * format, a store with values missing, or one cut off by a kill. A test prepares preferences.json
 * in a data directory, makes a store over it with open() and compares what that store answers with
 * what stored() reads from the file, since a value can be set without being saved yet. Because
 * open() drops the state held in memory, calling it twice plays two starts of the same
 * installation. A test that changes the data directory has to do so before it calls open(). The
 * last tests cover the progress reset, the composed keys, a counter that wraps and the push token.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <optional>
#include <set>
#include <string>
#include <vector>

#include "game/map/MapStructure.h"
#include "game/prefs/Krel2Preferences.h"
#include "game/prefs/PreferenceKeys.h"
#include "game/progress/ProgressPrefs.h"
#include "game/store/ProductIds.h"
#include "game/store/PurchaseHelper.h"
#include "platform/FileSystem.h"
#include "platform/Paths.h"
#include "platform/UserDefaults.h"
#include "qvframework/app/ApplicationFunctionality.h"
#include "qvframework/core/QvString.h"
#include "tests/game/GameTestSupport.h"

namespace {

using ::testing::ElementsAre;

// Scores digests over five and over six packs. A first launch writes the second one, and the
// format tests use the pair to see whether an old digest was upgraded or left alone.
constexpr const char* kDigestOfFivePacks = "e069fa96effe056c8a854b2b0df51bd3";
constexpr const char* kDigestOfSixPacks = "d8e1272ed85a2817a562fd608c3aad68";

QvString* qs(const std::string& text) { return QvString::createWithStdString(text); }

// Returned as a set, so that two stores can be compared by the keys they hold, whatever their
// order or values.
std::set<std::string> keysOf(const Platform::UserDefaults& file) {
  const std::vector<std::string> keys = file.keys();
  return {keys.begin(), keys.end()};
}

// Takes the short name and builds the product id that is also the key in the file: "hat1" is
// stored under com.qvstudio.krel2.hat1.
int32_t itemState(const char* shortKey) { return PurchaseHelper::getAmount(makeProductId(qs(shortKey))); }

class Krel2PreferencesTest : public GameTest {
 protected:
  void TearDown() override {
    // The store goes before the base class takes down the environment it works in. The same call
    // is made by open() and by some tests themselves, so it also has to cope with a store that is
    // already cleared.
    qvClear(store);
    GameTest::TearDown();
  }

  // A new store over what the data directory holds, as the application makes it at start.
  Krel2Preferences* open() {
    // The order matters: the old store is released first, then the shared defaults are reset, so
    // that the new store reads the file and not values still in memory.
    qvClear(store);
    Platform::UserDefaults::resetStandard();
    Platform::LocalNotificationCenter::resetStandard();
    forgetRunState();
    // All the work under test happens in init(): telling the kind of store, upgrading it, filling
    // in what is missing and saving.
    store = (new Krel2Preferences())->init();
    return store;
  }

  // The store file as the next run reads it.
  Platform::UserDefaults stored() const {
    // Makes a new reader on every call. A copy taken earlier does not follow later saves, and
    // values set without saving do not show up in it.
    return Platform::UserDefaults(Platform::joinPath(Platform::dataDirectory(), "preferences.json"));
  }

  // A cache file that the upgrade of formats 1 and 2 must delete, because the tests expect it gone
  // there and still present for later formats.
  std::string mapCache() const { return Platform::joinPath(Platform::cachesDirectory(), "!_MapSelectController.xml"); }

  Krel2Preferences* store = nullptr;
};

TEST_F(Krel2PreferencesTest, AnEmptyStoreGetsTheFirstLaunchValuesAndSavesThem) {
  open();
  EXPECT_EQ(store->getInt(PREFS_FORMAT_VERSION), 5);
  EXPECT_TRUE(store->getBool(PREFS_IS_FIRST_LAUNCH));
  EXPECT_EQ(store->getLaunchesCount(), 1);
  for (const char* item : {"hat1", "candyskin1", "fingertrace1", "itemset1"}) {
    EXPECT_EQ(itemState(item), PurchaseHelper::kActive) << item;
    // The starting items are active without being marked as bought, so the two must not be taken
    // for the same thing.
    EXPECT_FALSE(store->getBool(QvString::format("%1_BOUGHT", makeProductId(qs(item))))) << item;
  }
  EXPECT_TRUE(ProgressPrefs::isLevelUnlocked(0, 0));
  EXPECT_FALSE(ProgressPrefs::isLevelUnlocked(0, 1));

  // The defaults reach the file at once; the first-launch mark only with the next save.
  const Platform::UserDefaults file = stored();
  struct Expected {
    const char* key;
    std::string text;
  };
  // Everything is compared as text, whatever type it was written as: a true flag reads "1", and
  // the date is the test clock's time in whole seconds.
  const Expected expected[] = {
      {"PREFS_FORMAT_VERSION", "5"},
      {"PREFS_PLAY_INTRO", "1"},
      {"PREFS_BLITZ_FRIENDS_COUNT", "-1"},
      {"PREFS_GAME_MUSIC", "0"},
      {"PREFS_STORE_LAST_POWERUP_PRODUCT", "3"},
      {"PREFS_STORE_LAST_CUSTOMIZATION_PRODUCT", "7"},
      {"AUDIO_STATE", "7"},
      {"PREFS_INSTALL_TRACKED", "0"},
      {"PREFS_HINTS_GIFT_PASSED", "0"},
      {"PREFS_LOSE_SEQUENCE_COUNTER", "0"},
      {"PREFS_PUSH_SERVER_REGISTRATION_REQUESTED", "0"},
      {"PREFS_REVIEW_REQUEST_INITED", "0"},
      {"PREFS_POWERUPS_USED", "0"},
      {"PREFS_MAX_EPISODE_INDEX", "-1"},
      {"PREFS_REVIEW_REQUEST_2_6_SHOWN", "0"},
      {"PREFS_FTP_2ND_3RD_MEDALS_INTRODUCED", "0"},
      {"PREFS_SCORES_HASH", kDigestOfSixPacks},
      {"PREFS_LAST_WATCHED_PACK_ON_PAGE_SELECT", "0"},
      {"PREFS_LEVEL_STATUS__0_0", "1"},
      {"PREFS_SECRET_LEVELS_STATUS_3", "0"},
      {"PREFS_FIRST_LAUNCH_DATE", std::to_string(static_cast<int64_t>(isoSeconds("2024-05-01T12:00:00Z")))},
      {"ENERGY_MAX_POOL", "30"},
      {"ENERGY_CURRENT", "30"},
      {"ENERGY_REFUEL_SPEED", "300"},
      {"ENERGY_REFUEL_LEVEL", "0"},
      {"com.qvstudio.krel2.hat1", "2"},
      {"PREFS_LAUNCHES_COUNT", "1"},
  };
  for (const Expected& value : expected) {
    // Checked before the value, so that a missing key is reported as missing and not as an empty
    // text.
    ASSERT_TRUE(file.contains(value.key)) << value.key;
    EXPECT_EQ(file.getString(value.key), value.text) << value.key;
  }
  EXPECT_FALSE(file.contains("PREFS_IS_FIRST_LAUNCH"));
  store->save();
  EXPECT_TRUE(stored().getBool("PREFS_IS_FIRST_LAUNCH"));

  // The next start is no first launch.
  open();
  EXPECT_FALSE(store->getBool(PREFS_IS_FIRST_LAUNCH));
  // The first launch counts as 1, so the second start over the same file gives 2.
  EXPECT_EQ(store->getLaunchesCount(), 2);
  EXPECT_TRUE(store->getBool(PREFS_PLAY_INTRO));
}

TEST_F(Krel2PreferencesTest, EveryOlderFormatIsBroughtToTheCurrentOneStepByStep) {
  struct Case {
    int version;
    bool cancelsNotifications;  // step 1
    bool givesSecretLevels;     // step 1
    bool upgradesDigest;        // steps 1 and 2
    bool deletesMapCache;       // step 2
    bool appliesHat;            // step 3
  };
  // A store passes through each step from its own format upwards. Format 2 therefore skips the
  // cancelled notifications and the secret levels but still gets the digest and the deleted map
  // cache; formats 3 and 4 get just the hat's pool, and format 5 is left alone.
  const Case cases[] = {
      {1, true, true, true, true, true},      {2, false, false, true, true, true},
      {3, false, false, false, false, true},  {4, false, false, false, false, true},
      {5, false, false, false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("format " + std::to_string(c.version));
    TempDir data;
    // Set before anything is written, since the store file and the caches directory are both
    // looked up from these settings.
    Platform::setDataDirectory(data.path());
    Platform::setKeychainDirectory(data.file("keychain"));  // a device of its own: its values are kept
    installStore("preferences-v" + std::to_string(c.version) + ".json");
    Platform::makeDirectories(Platform::cachesDirectory());
    Platform::writeFileAtomically(mapCache(), "<map/>");
    Platform::LocalNotificationCenter::resetStandard();
    // This survives the reset of the notification center in open(), as the rows that expect it to
    // remain show. An empty list afterwards therefore means that the upgrade cancelled it.
    QvNative::ApplicationFunctionality::scheduleLocalNotification(0, qs("daily"), 3600, false);

    open();
    EXPECT_EQ(store->getInt(PREFS_FORMAT_VERSION), 5);
    EXPECT_FALSE(store->getBool(PREFS_IS_FIRST_LAUNCH));
    EXPECT_EQ(store->getLaunchesCount(), 8);
    // What the store lacked of a first launch is filled in; what it has stays.
    EXPECT_TRUE(store->getBool(PREFS_PLAY_INTRO));
    EXPECT_EQ(itemState("hat1"), 1) << "a first launch makes it 2";
    EXPECT_EQ(store->getString(PREFS_LOCALE)->toStdString(), "de");
    // The file as it was before the start is kept as a numbered copy beside the store, also for
    // format 5, where values were filled in.
    EXPECT_TRUE(Platform::pathExists(Platform::joinPath(data.path(), "preferences.json.corrupt-1")));
    EXPECT_EQ(Platform::LocalNotificationCenter::standard().scheduled().empty(), c.cancelsNotifications);
    // Status 2 is given for index 2 alone; the expectation below makes sure that the next index
    // stays at 0.
    EXPECT_EQ(ProgressPrefs::getSecretLevelsStatus(2), c.givesSecretLevels ? 2 : 0);
    EXPECT_EQ(ProgressPrefs::getSecretLevelsStatus(3), 0);
    EXPECT_EQ(store->getString(PREFS_SCORES_HASH)->toStdString(),
              c.upgradesDigest ? kDigestOfSixPacks : kDigestOfFivePacks);
    EXPECT_EQ(Platform::pathExists(mapCache()), !c.deletesMapCache);
    // The third hat's pool is 45; the energy above it is lowered to it.
    EXPECT_EQ(store->getInt(ENERGY_MAX_POOL), c.appliesHat ? 45 : 30);
    // The format 5 row keeps 50 although its pool is 30: energy above the pool is lowered only
    // together with the hat's pool, not on every start.
    EXPECT_EQ(store->getInt(ENERGY_CURRENT), c.appliesHat ? 45 : 50);
    // Saved at once.
    EXPECT_EQ(stored().getInt32("PREFS_FORMAT_VERSION"), 5);
    EXPECT_EQ(stored().getBool("PREFS_IS_FIRST_LAUNCH"), false);
    // Released here and not in TearDown, because the temporary directory of this case goes away at
    // the end of the loop body.
    qvClear(store);
  }
}

TEST_F(Krel2PreferencesTest, AFormat1DigestThatDoesNotCoverFivePacksIsKept) {
  installStore("preferences-v1.json");
  {
    Platform::UserDefaults file(Platform::joinPath(Platform::dataDirectory(), "preferences.json"));
    // Replaces the digest of the prepared store with one that is not the five-pack digest; the
    // upgrade may not exchange it for the six-pack digest then.
    file.setString("PREFS_SCORES_HASH", "00000000000000000000000000000000");
    // The change has to be on the disk before open() reads the file, and the block ends this
    // writer before the store takes over.
    ASSERT_TRUE(file.synchronize());
  }
  QvNative::ApplicationFunctionality::scheduleLocalNotification(1, qs("weekly"), 3600, false);
  open();
  EXPECT_EQ(store->getString(PREFS_SCORES_HASH)->toStdString(), "00000000000000000000000000000000");
  // A digest that is kept does not stop the rest of the step: the notifications are cancelled all
  // the same.
  EXPECT_TRUE(Platform::LocalNotificationCenter::standard().scheduled().empty());
}

// A first launch's values are for a store that holds nothing: one holding the player's progress
// keeps it, whatever its format version says.
TEST_F(Krel2PreferencesTest, OnlyAStoreThatHoldsNothingGetsAFirstLaunch) {
  // Absent and -1 are separate rows, because a version that cannot be read must be treated like
  // one that is not there.
  struct Case {
    const char* name;
    std::optional<int32_t> version;  // none: absent
    bool progress;
    bool firstLaunch;
    int32_t versionAfter;
    const char* said;
  };
  // Without a usable version the progress decides: none means a first launch, some means that the
  // values are kept as format 5. A newer version is enough on its own to rule out a first launch,
  // and it is never lowered, so 6 stays 6.
  const Case cases[] = {
      {"empty", std::nullopt, false, true, 5, nullptr},
      {"unknown version, nothing else", -1, false, true, 5, nullptr},
      {"newer format", 6, true, false, 6, "is of format 6, newer than 5; its values are kept as they are"},
      {"newer format, nothing else", 6, false, false, 6, "is of format 6"},
      {"version lost", std::nullopt, true, false, 5, "has no format version; its values are kept as format 5"},
      {"unknown version", -1, true, false, 5, "has no format version"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir data;
    Platform::setDataDirectory(data.path());
    // Each store comes to a device of its own: its unsigned values are kept and signed.
    Platform::setKeychainDirectory(data.file("keychain"));
    {
      Platform::UserDefaults file(Platform::joinPath(data.path(), "preferences.json"));
      if (c.version) file.setInt32("PREFS_FORMAT_VERSION", *c.version);
      // Written in every row, even in "empty". A launch count alone therefore does not make a
      // store count as holding something, and the count goes on to 4 even where a first launch is
      // done.
      file.setInt32("PREFS_LAUNCHES_COUNT", 3);
      if (c.progress) {
        file.setInt32("PREFS_LEVEL_STATUS__2_4", 17);
        file.setInt32("com.qvstudio.krel2.hat1", 1);
        file.setDouble("PREFS_FIRST_LAUNCH_DATE", 1000);
        file.setBool("PREFS_PLAY_INTRO", false);
        // A key this build does not know; it has to come through the start and the save unchanged.
        file.setString("A_LATER_BUILDS_KEY", "kept");
      }
      ASSERT_TRUE(file.synchronize());
    }
    // Only the output of open() is caught, since that is where the store reports what it found.
    testing::internal::CaptureStderr();
    open();
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(store->getInt(PREFS_FORMAT_VERSION), c.versionAfter);
    EXPECT_EQ(store->getBool(PREFS_IS_FIRST_LAUNCH), c.firstLaunch);
    EXPECT_EQ(store->getLaunchesCount(), 4);
    // Where no message is expected, the output has to be empty altogether; otherwise it is enough
    // that it contains the given part.
    EXPECT_TRUE(c.said ? said.find(c.said) != std::string::npos : said.empty()) << said;
    if (c.progress) {
      EXPECT_EQ(ProgressPrefs::getLevelStatus(2, 4), 17);
      EXPECT_EQ(itemState("hat1"), 1);
      EXPECT_EQ(store->getDouble(PREFS_FIRST_LAUNCH_DATE), 1000);
      EXPECT_FALSE(store->getBool(PREFS_PLAY_INTRO));
      EXPECT_EQ(stored().getString("A_LATER_BUILDS_KEY"), "kept");
    }
    // Saved at once, with what the store lacked filled in.
    EXPECT_EQ(stored().getInt32("PREFS_FORMAT_VERSION"), c.versionAfter);
    // What is missing is filled in for every row, the store of a newer format included.
    EXPECT_TRUE(stored().contains("ENERGY_REFUEL_SPEED"));
    qvClear(store);
  }
}

// As a store killed within a first launch by an earlier build was left: format 5 and the scores
// digest, but none of the values written after them.
TEST_F(Krel2PreferencesTest, WhatAStoreLacksIsFilledInWithoutTouchingWhatItHas) {
  open();
  ProgressPrefs::setLevelStatus(1, 2, 17);  // played, so signed
  store->save();
  // The keys of a complete store, taken before some are removed. After the next start the file
  // must hold exactly these again.
  std::set<std::string> complete = keysOf(stored());
  complete.erase("PREFS_IS_FIRST_LAUNCH");  // kept by the save above, a first launch's own
  qvClear(store);
  {
    Platform::UserDefaults file(Platform::joinPath(Platform::dataDirectory(), "preferences.json"));
    // Six keys, which is the number the message below has to name. They come from different groups
    // (date, energy, item, secret levels, first level), so leaving out one group of defaults would
    // be noticed.
    for (const char* key : {"PREFS_FIRST_LAUNCH_DATE", "ENERGY_MAX_POOL", "ENERGY_CURRENT", "com.qvstudio.krel2.hat1",
                            "PREFS_SECRET_LEVELS_STATUS_3", "PREFS_LEVEL_STATUS__0_0"}) {
      file.remove(key);
    }
    file.setInt32("PREFS_GAME_MUSIC", 1);
    file.setInt32("PREFS_LAUNCHES_COUNT", 4);  // a player's store: one of the first launch alone is completed quietly
    ASSERT_TRUE(file.synchronize());
  }
  // Read after the edits and before the start, as the copy set aside must match the incomplete
  // file byte for byte.
  const std::string before = *Platform::readFile(Platform::joinPath(Platform::dataDirectory(), "preferences.json"));
  // The clock moves on by a month, so a date that was filled in now can be told from the one the
  // first launch wrote.
  setClock("2024-06-01T12:00:00Z");
  testing::internal::CaptureStderr();
  open();
  const std::string said = testing::internal::GetCapturedStderr();
  EXPECT_NE(said.find("lacked 6 of the values a first launch writes"), std::string::npos) << said;
  EXPECT_EQ(Platform::readFile(Platform::joinPath(Platform::dataDirectory(), "preferences.json.corrupt-1")), before);

  std::set<std::string> after = keysOf(stored());
  after.erase("PREFS_IS_FIRST_LAUNCH");
  after.erase("PREFS_LOCALE");
  EXPECT_EQ(after, complete);
  EXPECT_EQ(stored().getDouble("PREFS_FIRST_LAUNCH_DATE"), isoSeconds("2024-06-01T12:00:00Z"));
  EXPECT_EQ(itemState("hat1"), PurchaseHelper::kActive);
  EXPECT_TRUE(ProgressPrefs::isLevelUnlocked(0, 0));
  EXPECT_EQ(store->getInt(ENERGY_CURRENT), 30);
  // Kept as they were.
  EXPECT_EQ(ProgressPrefs::getLevelStatus(1, 2), 17);
  EXPECT_EQ(store->getInt(PREFS_GAME_MUSIC), 1);
  EXPECT_FALSE(store->getBool(PREFS_IS_FIRST_LAUNCH));

  // A complete store is left as it is, without a copy.
  open();
  // The start before this one left the copy numbered 1. If this start had found anything to
  // complete, it would have left a second.
  EXPECT_FALSE(Platform::pathExists(Platform::joinPath(Platform::dataDirectory(), "preferences.json.corrupt-2")));
}

// The first launch is killed at each of its writes; the next start then finds either no store
// or a complete one.
TEST_F(Krel2PreferencesTest, AFirstLaunchKilledAtAnyWriteIsDoneWholeByTheNextStart) {
  // An undisturbed first launch in a directory of its own provides the full set of keys to compare
  // with.
  TempDir reference;
  Platform::setDataDirectory(reference.path());
  open();
  store->save();
  const std::set<std::string> complete = keysOf(stored());
  qvClear(store);
  for (int killAt = 1; killAt <= 3; ++killAt) {
    SCOPED_TRACE("killed at write " + std::to_string(killAt));
    TempDir data;
    Platform::setDataDirectory(data.path());
    // The launch runs in a child process, since the kill would otherwise end the test program too.
    // The files it leaves behind are what the parent then opens, and the hook is set in the child
    // alone.
    const int status = runInChild([&] {
      int writes = 0;
      Platform::beforeAtomicRenameHook = [&](const std::string& path) {
        // The hook runs just before the new file is renamed into place, so the write at which the
        // kill comes never takes effect. With killAt 1 no store file exists afterwards; with
        // killAt 2 the first write is in place and the second is lost. Other files do not count.
        if (path.find("preferences.json") != std::string::npos && ++writes == killAt) kill(getpid(), SIGKILL);
      };
      open();
      return 0;
    });
    // The child came to its normal end, so the launch makes fewer writes than killAt and no higher
    // number can hit one.
    if (status == 0) break;  // fewer writes than that
    // A child ended by a signal is reported as the negative signal number, which rules out a crash
    // of another kind.
    ASSERT_EQ(status, -SIGKILL);
    open();
    store->save();
    EXPECT_EQ(keysOf(stored()), complete);
    // The start after the kill still counts as the first launch, since the killed one was never
    // finished.
    EXPECT_TRUE(store->getBool(PREFS_IS_FIRST_LAUNCH));
    qvClear(store);
  }
}

TEST_F(Krel2PreferencesTest, TheProgressResetClearsProgressAndEveryWatchedEpisode) {
  open();
  for (int32_t level = 0; level < 5; ++level) ProgressPrefs::setLevelStatus(1, level, 17);
  // The reset works from this highest index: with 2, the episodes 0, 1 and 2 have to be cleared.
  store->setInt(2, PREFS_MAX_EPISODE_INDEX, false);
  for (int episode = 0; episode <= 2; ++episode) {
    store->setBool(true, QvString::format("PREFS_EPISODE_WATCHED_%1", episode), false);
  }
  for (QvString* key : {PREFS_LAST_PLAYED_PACK, PREFS_LAST_PLAYED_LEVEL, PREFS_CHOMPEL_PLACE_PACK,
                        PREFS_CHOMPEL_PLACE_LEVEL, PREFS_LAST_WATCHED_PACK_ON_PAGE_SELECT}) {
    // Any value but 0 will do, so that the reset to 0 can be seen.
    store->setInt(4, key, false);
  }
  for (QvString* key : {GENERAL_GATES_OPENED, ADDITIONAL_GATES_OPENED, GENERAL_LEVELS_WON}) store->setInt(9, key, false);
  for (QvString* key : {PREFS_CLOUD_STORAGE_ON, PREFS_CLOUD_NOTIFICATION_SHOWED, PREFS_FTP_2ND_3RD_MEDALS_INTRODUCED}) {
    store->setBool(true, key, false);
  }
  // Energy and pool both differ from the defaults of 30, which lets the test tell the pool that is
  // reset from the energy that is kept.
  store->setInt(5, ENERGY_CURRENT, false);
  store->setInt(35, ENERGY_MAX_POOL, false);
  // Saved first, so that the file holds the old values and the reset has to change the disk as
  // well as the memory.
  store->save();
  installGatesRoad();
  openGate(1);
  // Makes sure the gate is open beforehand; otherwise the check after the reset would pass without
  // showing anything.
  ASSERT_TRUE(MapStructure::instance().isFirstGateOpened());
  // Three kinds under the same text, told apart afterwards by their number: 2 and 3 must be gone
  // and 0 must remain.
  for (int32_t kind : {0, 2, 3}) {
    QvNative::ApplicationFunctionality::scheduleLocalNotification(kind, qs("reminder"), 3600, false);
  }

  store->resetProgress();

  // The first level is open again right after the reset, so the player can start over without a
  // restart.
  EXPECT_TRUE(ProgressPrefs::isLevelUnlocked(0, 0));
  for (int32_t level = 0; level < 5; ++level) EXPECT_EQ(ProgressPrefs::getLevelStatus(1, level), 0) << level;
  // Every episode from the first to the highest index, and no key below the first.
  for (int episode = 0; episode <= 2; ++episode) {
    EXPECT_FALSE(store->getBool(QvString::format("PREFS_EPISODE_WATCHED_%1", episode))) << episode;
  }
  // Catches a loop that starts one too low, at the index -1 that a store without watched episodes
  // holds. The cache is asked instead of the value, as a missing key and a false one would read
  // the same.
  EXPECT_FALSE(store->isCached(qs("PREFS_EPISODE_WATCHED_-1")));
  for (QvString* key : {PREFS_LAST_PLAYED_PACK, PREFS_LAST_PLAYED_LEVEL, PREFS_CHOMPEL_PLACE_PACK,
                        PREFS_CHOMPEL_PLACE_LEVEL, PREFS_LAST_WATCHED_PACK_ON_PAGE_SELECT}) {
    EXPECT_EQ(store->getInt(key), 0) << key->toStdString();
  }
  // These counters are removed from the file, while the last played places above are merely
  // required to read 0.
  for (const char* key : {"GENERAL_GATES_OPENED", "ADDITIONAL_GATES_OPENED", "GENERAL_LEVELS_WON"}) {
    EXPECT_FALSE(stored().contains(key)) << key;
  }
  for (QvString* key : {PREFS_CLOUD_STORAGE_ON, PREFS_CLOUD_NOTIFICATION_SHOWED, PREFS_FTP_2ND_3RD_MEDALS_INTRODUCED}) {
    EXPECT_FALSE(store->getBool(key)) << key->toStdString();
  }
  // Energy: the pool back to 30, what the player has is kept.
  EXPECT_EQ(store->getInt(ENERGY_MAX_POOL), 30);
  EXPECT_EQ(store->getInt(ENERGY_CURRENT), 5);
  // The map keeps its own state in memory, so the reset has to reach it too and not just the
  // preferences.
  EXPECT_FALSE(MapStructure::instance().isFirstGateOpened());
  // Only the give-up gift and the coin spender are cancelled.
  EXPECT_THAT(schedule(), ElementsAre("0 2024-05-01T13:00:00Z reminder"));
  // Saved.
  EXPECT_FALSE(stored().getBool("PREFS_EPISODE_WATCHED_2"));
  EXPECT_EQ(stored().getInt32("PREFS_LAST_PLAYED_PACK"), 0);
  EXPECT_FALSE(stored().contains("PREFS_EPISODE_WATCHED_-1"));
}

TEST_F(Krel2PreferencesTest, KeysCountersAndThePushToken) {
  open();
  // One index is joined to the name with a single underscore, while a pair gets two before the
  // first index: PREFS_LEVEL_STATUS__2_10. Saved files use these exact forms, so a change would
  // cut players off from their progress.
  EXPECT_EQ(Krel2Preferences::makeKey(PREFS_SECRET_LEVELS_STATUS, 3)->toStdString(), "PREFS_SECRET_LEVELS_STATUS_3");
  EXPECT_EQ(Krel2Preferences::makeKey(PREFS_LEVEL_STATUS, 2, 10)->toStdString(), "PREFS_LEVEL_STATUS__2_10");
  // Set just below the limit, so that two steps show both the highest value, 9999, and the wrap
  // back to 0.
  store->setInt(9998, PREFS_DISABLE_AD_POPUP_VIEWS, false);
  store->incrementAdPopupViews();
  EXPECT_EQ(store->getAdPopupViews(), 9999);
  store->incrementAdPopupViews();
  EXPECT_EQ(store->getAdPopupViews(), 0);

  // Before a token arrives the answer is null and not an empty string, so callers have to check
  // for it.
  EXPECT_EQ(store->getPushToken(), nullptr);
  // The token is handed over through the interface that the application side uses, while it is
  // read back from the store itself.
  QvNative::ApplicationFunctionality::PushesDelegate* delegate = store;
  delegate->setPushToken(qs("0aff"));
  EXPECT_EQ(store->getPushToken()->toStdString(), "0aff");
  EXPECT_FALSE(stored().contains("PREFS_PUSH_TOKEN"));  // not committed
}

}  // namespace
