// The other progress preferences: where the player is, switches, the age gate, counts over the
// item counters, the user-property tags and the pending free power-up signature.
#include <string>
#include <utility>
#include <vector>

#include "game/prefs/Krel2Preferences.h"
#include "game/prefs/PreferenceKeys.h"
#include "game/progress/ProgressPrefs.h"
#include "game/store/ProductIds.h"
#include "game/store/PurchaseHelper.h"
#include "qvframework/app/ApplicationFunctionality.h"
#include "qvframework/core/DeviceInfo.h"
#include "qvframework/core/Md5.h"
#include "qvframework/core/QvArray.h"
#include "qvframework/core/QvAssert.h"
#include "qvframework/core/QvString.h"

namespace ProgressPrefs {
namespace {

// Suffixes 1 to 5 are shared by hats, candy skins, finger traces and item sets. At three bits per
// index the customization mask uses bits 0 to 14, so changing this count also changes how that
// mask is read and written.
constexpr int32_t kCustomizationCount = 5;

// The accessors in this namespace go through here, so the preferences singleton must exist before
// any of them is called.
Preferences* prefs() {
  QV_ASSERT(Preferences::sharedInstance != nullptr);
  return Preferences::sharedInstance;
}

QvString* product(const std::string& shortKey) { return makeProductId(QvString::createWithStdString(shortKey)); }
// The amount is compared with PurchaseHelper's kNotOwned and kActive below, so for hats, skins,
// traces, sets and the key it is a state and not a quantity.
int32_t state(const std::string& shortKey) { return PurchaseHelper::getAmount(product(shortKey)); }
bool bought(const std::string& shortKey) { return PurchaseHelper::isBought(product(shortKey)); }
// Turns a zero-based index into the one-based product suffix: indexed("hat", 0) is "hat1".
std::string indexed(const char* table, int32_t i) { return table + std::to_string(i + 1); }

constexpr const char* kPowerups[] = {"balloons", "candyrain", "hints", "bombs", "teleports"};

// Indexes whose item of the table or whose item set is bought.
int32_t ownedWithSets(const char* table) {
  int32_t count = 0;
  // The || makes an index count once even when both the item and its set are bought: hat2,
  // itemset2 and itemset4 bought give 2, not 3.
  for (int32_t i = 0; i < kCustomizationCount; ++i) count += bought(indexed(table, i)) || bought(indexed("itemset", i));
  return count;
}

int32_t heldCount(const char* table, int32_t count) {
  int32_t held = 0;
  // Anything but kNotOwned counts, a worn item included. Item sets are not looked at here, unlike
  // in ownedWithSets.
  for (int32_t i = 0; i < count; ++i) held += state(indexed(table, i)) != PurchaseHelper::kNotOwned;
  return held;
}

int32_t openPacks() {
  int32_t open = 0;
  // Only the states 1 and 2 add one; the seventh, level-less pack lies outside kPackCount and is
  // left out.
  for (int32_t pack = 0; pack < kPackCount; ++pack) open += getPackStatus(pack, 1) == 1 || getPackStatus(pack, 1) == 2;
  return open;
}

std::function<BannerSettings()>& bannerSource() {
  // Built on first use, so a source can be installed at any point of start-up. The reference lets
  // the setter assign in place, and an empty function means that no source is installed.
  static std::function<BannerSettings()> source;
  return source;
}

// No banner system reaches this build: without one installed, its configuration counts as failed,
// so the age gate follows the player's country.
BannerSettings bannerSettings() {
  // The first pair of parentheses fetches the function, the second calls it. The source is asked
  // again on every call, so its answer may change during a run.
  if (bannerSource()) return bannerSource()();
  BannerSettings none;
  none.configFailed = true;
  return none;
}

std::string text(QvString* value) { return value ? value->toStdString() : std::string(); }

}  // namespace

int32_t getCurrentPack() { return prefs()->getInt(PREFS_CURRENT_PACK); }
// The last argument is the commit flag. Most setters here pass false and leave the commit to a
// later one; those that pass true commit at once.
void setCurrentPack(int32_t pack) { prefs()->setInt(pack, PREFS_CURRENT_PACK, false); }
int32_t getCurrentLevel() { return prefs()->getInt(PREFS_CURRENT_LEVEL); }
void setCurrentLevel(int32_t level) { prefs()->setInt(level, PREFS_CURRENT_LEVEL, false); }
void setLastPlayedPack(int32_t pack) { prefs()->setInt(pack, PREFS_LAST_PLAYED_PACK, false); }
void setLastPlayedLevel(int32_t level) { prefs()->setInt(level, PREFS_LAST_PLAYED_LEVEL, false); }
int32_t getChompelPlacePack() { return prefs()->getInt(PREFS_CHOMPEL_PLACE_PACK); }
void setChompelPlacePack(int32_t pack) { prefs()->setInt(pack, PREFS_CHOMPEL_PLACE_PACK, false); }
int32_t getChompelPlaceLevel() { return prefs()->getInt(PREFS_CHOMPEL_PLACE_LEVEL); }
void setChompelPlaceLevel(int32_t level) { prefs()->setInt(level, PREFS_CHOMPEL_PLACE_LEVEL, false); }
int32_t getLastWatchedPack() { return prefs()->getInt(PREFS_LAST_WATCHED_PACK_ON_PAGE_SELECT); }
void setLastWatchedPack(int32_t pack) { prefs()->setInt(pack, PREFS_LAST_WATCHED_PACK_ON_PAGE_SELECT, false); }
int32_t getPackSelectScrollTo() { return prefs()->getInt(PREFS_PACK_SELECT_SCROLL_TO); }
void setPackSelectScrollTo(int32_t pack) { prefs()->setInt(pack, PREFS_PACK_SELECT_SCROLL_TO, false); }
// Each episode has its own key, the prefix followed by the number as given. The setter below must
// build exactly the same key.
bool isEpisodeWatched(int32_t episode) { return prefs()->getBool(QvString::format("%1%2", PREFS_EPISODE_WATCHED, episode)); }
void setEpisodeWatched(int32_t episode, bool watched) {
  prefs()->setBool(watched, QvString::format("%1%2", PREFS_EPISODE_WATCHED, episode), false);
}
// This total is separate from the per-episode flags: setEpisodeWatched does not raise it, and
// watching the same episode twice would count twice if the caller reports both.
void incrementEpisodesWatched() { incrementInt(PREFS_TOTAL_EPISODES_WATCHED); }
bool isCloudStorageOn() { return prefs()->getBool(PREFS_CLOUD_STORAGE_ON); }
void setCloudStorageOn(bool on) { prefs()->setBool(on, PREFS_CLOUD_STORAGE_ON, false); }
bool isBlitzChallengeOn() { return !isBlitzChallengeOff(); }
// The preference stores the off switch, so a stored false means on. The setter negates its
// argument to match, as the notifications pair does.
bool isBlitzChallengeOff() { return prefs()->getBool(PREFS_BLITZ_CHALLENGE_OFF); }
void setBlitzChallengeOn(bool on) { prefs()->setBool(!on, PREFS_BLITZ_CHALLENGE_OFF, true); }
bool isFirstLaunch() { return prefs()->getBool(PREFS_IS_FIRST_LAUNCH); }
bool isCoppaShown() { return prefs()->getBool(PREFS_COPPA_SHOWN); }
void setCoppaShown(bool shown) { prefs()->setBool(shown, PREFS_COPPA_SHOWN, false); }
bool isCoppaRestricted() { return prefs()->getBool(PREFS_COPPA_RESTRICTED); }
void setCoppaRestricted(bool restricted) { prefs()->setBool(restricted, PREFS_COPPA_RESTRICTED, false); }
int32_t getUserAge() { return prefs()->getInt(PREFS_USER_AGE); }
void setUserAge(int32_t age) { prefs()->setInt(age, PREFS_USER_AGE, false); }
bool isInstallTracked() { return prefs()->getBool(PREFS_INSTALL_TRACKED); }
void setInstallTracked(bool tracked) { prefs()->setBool(tracked, PREFS_INSTALL_TRACKED, false); }
bool areNotificationsOn() { return !prefs()->getBool(PREFS_NOTIFICATIONS_OFF); }
void setNotificationsOn(bool on) { prefs()->setBool(!on, PREFS_NOTIFICATIONS_OFF, true); }
bool isAdDisabled() { return prefs()->getBool(PREFS_AD_DISABLED); }
// One way: no function of this namespace writes false to the flag again.
void setAdDisabled() { prefs()->setBool(true, PREFS_AD_DISABLED, false); }
float getMoneySpent() { return prefs()->getFloat(PREFS_MONEY_SPENT); }
// Reads the running total and writes the sum back, so each purchase must be reported exactly once.
void addMoneySpent(float amount) { prefs()->setFloat(getMoneySpent() + amount, PREFS_MONEY_SPENT, false); }
void setFreeSuperpowersHash(QvString* hash) { prefs()->setString(hash, PREFS_FREE_SP_HASH, true); }

int32_t getInt(QvString* key) { return prefs()->getInt(key); }
void incrementInt(QvString* key) { prefs()->addToInt(key); }
void decrementInt(QvString* key) { prefs()->addToInt(key, -1); }
void resetInt(QvString* key) { prefs()->setInt(0, key, false); }

int32_t getPowerupsUsed() {
  int32_t total = 0;
  // Sums the per-item use counters, not the amounts still held.
  for (const char* item : kPowerups) total += PurchaseHelper::getUsedCount(product(item));
  return total;
}

int32_t getPowerupsBought() {
  int32_t total = 0;
  for (const char* item : kPowerups) total += PurchaseHelper::getBoughtCount(product(item));
  return total;
}

int32_t getHatsOwned() { return ownedWithSets("hat"); }
int32_t getCandySkinsOwned() { return ownedWithSets("candyskin"); }
int32_t getFingerTracesOwned() { return ownedWithSets("fingertrace"); }
// A bought item set counts once in each of the three kinds, so itemset1 alone gives 3.
int32_t getCustomizationsOwned() { return getHatsOwned() + getCandySkinsOwned() + getFingerTracesOwned(); }

int32_t getUnlockBoxesOwned() {
  int32_t count = 0;
  // Starts at 2 because the first pack has no box. The key is not counted here; the tags report it
  // on its own as all_boxes_bought.
  for (int32_t box = 2; box <= 6; ++box) count += bought("unlockbox" + std::to_string(box));
  return count;
}

bool isKeyBought() { return bought("key"); }

// With five of the six packs open the key can still be offered; with all six open it cannot, even
// if it was never bought.
bool canOfferKey() { return state("key") == PurchaseHelper::kNotOwned && openPacks() < kPackCount; }

int32_t getActiveHatId() {
  static const std::pair<const char*, int32_t> kHats[] = {{"hat2", 5},   {"hat3", 6}, {"hat4", 7}, {"hat5", 8},
                                                          {"hatred", 9}, {"hat6", 9}, {"hat7", 10}};
  // The table order decides: the first active hat gives the id. "hatred" and "hat6" share 9, and
  // an active hat missing from the table, such as "hat1", gives 4.
  for (const auto& [hat, id] : kHats) {
    if (state(hat) == PurchaseHelper::kActive) return id;
  }
  return 4;
}

int32_t packCustomizationBits() {
  int32_t mask = 0;
  for (int32_t i = 0; i < kCustomizationCount; ++i) {
    const bool set = bought(indexed("itemset", i));
    const char* tables[] = {"hat", "candyskin", "fingertrace"};
    for (int32_t t = 0; t < 3; ++t) {
      // For i = 1 a candy skin (t = 1) sets bit 4, adding 16. A bought itemset2 sets bits 3, 4 and
      // 5, adding 56, whatever the states of the single items.
      if (set || state(indexed(tables[t], i)) != PurchaseHelper::kNotOwned) mask |= 1 << (3 * i + t);
    }
  }
  return mask;
}

void applyCustomizationBits(int32_t mask) {
  for (int32_t i = 0; i < kCustomizationCount; ++i) {
    // An index whose set is already held is skipped whole, so its single items keep their states.
    if (state(indexed("itemset", i)) != PurchaseHelper::kNotOwned) continue;
    const char* tables[] = {"hat", "candyskin", "fingertrace"};
    for (int32_t t = 0; t < 3; ++t) {
      const std::string item = indexed(tables[t], i);
      // Only a not-owned item is raised to owned, so a worn item stays worn and a clear bit takes
      // nothing away. With mask 56 and hat2 active, only candyskin2 and fingertrace2 change. The
      // set itself is not granted, just its pieces.
      if ((mask & (1 << (3 * i + t))) && state(item) == PurchaseHelper::kNotOwned) {
        PurchaseHelper::setState(product(item), PurchaseHelper::kOwned, false);
      }
    }
  }
}

bool isRightToLeftLanguage() {
  // The whole locale string must match, so a form with a region such as "he-IL" is not recognised.
  // A missing locale becomes an empty string and gives false.
  const std::string locale = text(prefs()->getString(PREFS_LOCALE));
  return locale == "he" || locale == "ar";
}

// A later call replaces the earlier source; passing an empty function brings back the
// failed-configuration default.
void setBannerSettingsSource(std::function<BannerSettings()> source) { bannerSource() = std::move(source); }

bool isCoppaGateNeeded() {
  const BannerSettings banner = bannerSettings();
  // A setting in the configuration overrides the territory, which is asked only when there is
  // none.
  const bool required = banner.hasCoppaPopupSetting ? !banner.coppaPopupHidden : QvNative::isUsTerritory();
  const bool shown = isCoppaShown();
  if (!required && banner.configFailed) {
    // This query writes: once the flag is stored, later calls return false even if a newer
    // configuration requires the gate, until setCoppaShown(false) is called.
    setCoppaShown(true);
    return false;
  }
  return !shown;
}

// While the gate is still due the user counts as restricted, whatever answer is stored. Asking
// this can also store the shown flag, through isCoppaGateNeeded.
bool isUnrestrictedUser() { return !isCoppaGateNeeded() && !isCoppaRestricted(); }

QvString* getOurGamesInstalled() {
  auto* candidates = QvArray<QvString>::create();
  for (const std::string& app : bannerSettings().appList) candidates->addObject(QvString::createWithStdString(app));
  QvArray<QvString>* installed = QvNative::ApplicationFunctionality::getInstalledSiblingAppsString(candidates);
  std::string joined;
  // A null list is treated like an empty one, so the result is then an empty string and not null.
  for (int32_t i = 0; installed && i < installed->count(); ++i) {
    // Joined with ";" because the tags that carry this list are themselves joined with ",".
    joined += (i ? ";" : "") + installed->objectAtIndex(i)->toStdString();
  }
  return QvString::createWithStdString(joined);
}

QvString* buildUserPropertyTags(int32_t mode) {
  if (mode != 0) return nullptr;
  std::vector<std::string> tags;
  // A tag is name, value and type: "language:he:string" or, from numberTag,
  // "levels_won:12:double". Numbers are written as whole numbers although their type says double.
  // Values are not escaped.
  const auto textTag = [&](const char* name, const std::string& value) { tags.push_back(std::string(name) + ":" + value + ":string"); };
  const auto numberTag = [&](const char* name, int64_t value) {
    tags.push_back(std::string(name) + ":" + std::to_string(value) + ":double");
  };
  const auto used = [](const char* item) { return PurchaseHelper::getUsedCount(product(item)); };
  const auto boughtCount = [](const char* item) { return PurchaseHelper::getBoughtCount(product(item)); };
  textTag("language", text(prefs()->getString(PREFS_LOCALE)));
  // Counts packs that are open for whatever reason; boxes_bought further down counts only
  // purchases.
  numberTag("boxes_unlocked", openPacks());
  numberTag("levels_won", getLevelsWonCount());
  textTag("our_games_installed", text(getOurGamesInstalled()));
  numberTag("powerups_used", getPowerupsUsed());
  numberTag("powerups_bought", getPowerupsBought());
  numberTag("balloons_used", used("balloons"));
  numberTag("balloons_bought", boughtCount("balloons"));
  numberTag("hints_used", used("hints"));
  numberTag("hints_bought", boughtCount("hints"));
  numberTag("candyrains_used", used("candyrain"));
  numberTag("candyrains_bought", boughtCount("candyrain"));
  numberTag("cust_items_bought", getCustomizationsOwned());
  // Runs over hat1 to hat7, while the other kinds stop at five.
  numberTag("hats", heldCount("hat", 7));
  numberTag("hats_bought", getHatsOwned());
  numberTag("candyskins", heldCount("candyskin", kCustomizationCount));
  numberTag("candyskins_bought", getCandySkinsOwned());
  numberTag("fingertraces", heldCount("fingertrace", kCustomizationCount));
  numberTag("fingertraces_bought", getFingerTracesOwned());
  numberTag("boxes_bought", getUnlockBoxesOwned());
  numberTag("all_boxes_bought", isKeyBought() ? 1 : 0);
  numberTag("missions_completed", getTotalMedals());
  numberTag("clover_collected", getCloverCount());
  int32_t cloverPacks = 0;
  // Any non-zero status counts, so secret levels that were bought are included with those opened
  // by clovers or a box.
  for (int32_t pack = 0; pack < kPackCount; ++pack) cloverPacks += getSecretLevelsStatus(pack, 1) != 0;
  numberTag("clover_packs_unlocked", cloverPacks);
  numberTag("cartoons_watched", prefs()->getInt(PREFS_TOTAL_EPISODES_WATCHED));
  std::string joined;
  // No tag is ever empty, so an empty string means the first tag, and each later one gets a comma
  // in front.
  for (const std::string& tag : tags) joined += (joined.empty() ? "" : ",") + tag;
  return QvString::createWithStdString(joined);
}

}  // namespace ProgressPrefs

QvString* FreeSuperpowersChecker::buildPendingSignature() {
  Preferences* prefs = Preferences::sharedInstance;
  // Built from pieces so the text does not stand whole in the program.
  const std::string fixed = std::string("kr") + "el" + std::to_string(2) + "fsp";
  // A preference that reads null adds nothing to the text instead of failing.
  const auto stored = [prefs](QvString* key) {
    QvString* value = prefs->getString(key);
    return value ? value->toStdString() : std::string();
  };
  // The order of the pieces is part of the signature: moving one changes the digest. The device
  // identifier ties it to this device, and the last consumed time makes it change after that
  // preference is updated, even for an otherwise equal pending grant.
  const std::string text = fixed + std::to_string(prefs->getInt(PREFS_FREE_SP_PENDING_AMOUNT)) +
                           QvNative::getDeviceUUID()->toStdString() + stored(PREFS_FREE_SP_PENDING_BODY) +
                           stored(PREFS_FREE_SP_PENDING_HEADER) + stored(PREFS_FREE_SP_PENDING_TIME) +
                           stored(PREFS_FREE_SP_LAST_CONSUMED_TIME);
  return QvString::createWithStdString(md5Hex(text.data(), text.size()));
}

bool isNotIOS5() {
  // Only the start of the version is tested: "5.1" gives false, "15.0" gives true.
  static const bool notFive = !QvNative::getSystemVersion()->hasPrefix(U"5"_qs);
  return notFive;
}
