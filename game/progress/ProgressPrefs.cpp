#include "game/progress/ProgressPrefs.h"

#include <string>

#include "game/Krel2Preferences.h"
#include "game/PreferenceKeys.h"
#include "game/store/ProductIds.h"
#include "game/store/PurchaseHelper.h"
#include "qvframework/core/DeviceInfo.h"
#include "qvframework/core/Md5.h"
#include "qvframework/core/QvAssert.h"
#include "qvframework/core/QvString.h"

namespace ProgressPrefs {
namespace {

constexpr int32_t kUnlockedBit = 1 << 0;
constexpr int32_t kCloverBit = 1 << 3;
constexpr int32_t kStarsShift = 5;
constexpr int32_t kStarsMask = 0x3;
constexpr int32_t kChallengeMedalBit = 1 << 4;
constexpr int32_t kClassicScoreShift = 7;
constexpr int32_t kClassicScoreMask = 0x1FFF;
// Starts the text the scores digest is taken of.
constexpr const char* kScoresDigestPrefix = "k2";

Preferences* prefs() {
  QV_ASSERT(Preferences::sharedInstance != nullptr);
  return Preferences::sharedInstance;
}

QvString* scoresDigest(int32_t packs) {
  std::string text = kScoresDigestPrefix;
  for (int32_t pack = 0; pack < packs; ++pack) {
    for (int32_t level = 0; level < kLevelsPerPack; ++level) {
      text += std::to_string((getLevelStatus(pack, level) >> kClassicScoreShift) & kClassicScoreMask);
    }
  }
  return md5HexOfString(QvString::createWithStdString(text));
}

int32_t productState(const char* shortKey) {
  return PurchaseHelper::getAmount(makeProductId(QvString::createWithStdString(shortKey)));
}

// Packs 1..6 have an unlock box ("unlockbox2".."unlockbox7").
int32_t unlockBoxState(int32_t pack) {
  return pack >= 1 ? productState(("unlockbox" + std::to_string(pack + 1)).c_str()) : PurchaseHelper::kNotOwned;
}

int32_t specialLevelsState(int32_t pack) { return productState(("speciallevels" + std::to_string(pack + 1)).c_str()); }

}  // namespace

bool areNotificationsOn() { return !prefs()->getBool(PREFS_NOTIFICATIONS_OFF); }

// Without a banner configuration to say otherwise, the gate is wanted in the US territories.
bool isCoppaGateNeeded() { return QvNative::isUsTerritory() && !prefs()->getBool(PREFS_COPPA_SHOWN); }

bool isUnrestrictedUser() { return !isCoppaGateNeeded() && !prefs()->getBool(PREFS_COPPA_RESTRICTED); }

void setShouldPlayOutro(bool play) { prefs()->setBool(play, PREFS_SHOULD_PLAY_OUTRO, false); }

QvString* buildUserPropertyTags(int32_t) { return QvString::createWithStdString(""); }

bool checkScoresHash(int32_t packs) {
  QvString* stored = prefs()->getString(PREFS_SCORES_HASH);
  return stored && stored->isEqualToString(scoresDigest(packs));
}

void updateScoresHash(bool commit) { prefs()->setString(scoresDigest(kPackCount), PREFS_SCORES_HASH, commit); }

int32_t getLevelStatus(int32_t pack, int32_t level) {
  return prefs()->getInt(Krel2Preferences::makeKey(PREFS_LEVEL_STATUS, pack, level));
}

void setLevelStatus(int32_t pack, int32_t level, int32_t status) {
  prefs()->setInt(status, Krel2Preferences::makeKey(PREFS_LEVEL_STATUS, pack, level), false);
}

int32_t getStars(int32_t pack, int32_t level) { return (getLevelStatus(pack, level) >> kStarsShift) & kStarsMask; }

int32_t getTotalStars() {
  int32_t total = 0;
  for (int32_t pack = 0; pack < kPackCount; ++pack) {
    for (int32_t level = 0; level < kLevelsPerPack; ++level) total += getStars(pack, level);
  }
  return total;
}

int32_t getCloverCount() {
  int32_t count = 0;
  for (int32_t pack = 0; pack < kPackCount; ++pack) {
    for (int32_t level = 0; level < kLevelsPerPack; ++level) count += (getLevelStatus(pack, level) & kCloverBit) ? 1 : 0;
  }
  return count;
}

bool isLevelUnlocked(int32_t pack, int32_t level) { return (getLevelStatus(pack, level) & kUnlockedBit) != 0; }

void setLevelUnlocked(int32_t pack, int32_t level, bool unlocked) {
  const int32_t status = getLevelStatus(pack, level);
  setLevelStatus(pack, level, unlocked ? status | kUnlockedBit : status & ~kUnlockedBit);
}

int32_t getPackMedalCount(int32_t pack) {
  int32_t count = 0;
  for (int32_t level = 0; level < kLevelsPerPack; ++level) {
    if (getLevelStatus(pack, level) & kChallengeMedalBit) ++count;
  }
  return count;
}

int32_t getPackStatus(int32_t pack) {
  return pack == 0 ? 2 : prefs()->getInt(Krel2Preferences::makeKey(PREFS_PACK_STATUS, pack));
}

void setPackStatus(int32_t pack, int32_t status) {
  prefs()->setInt(status, Krel2Preferences::makeKey(PREFS_PACK_STATUS, pack), false);
}

int32_t getSecretLevelsStatus(int32_t pack) {
  return prefs()->getInt(Krel2Preferences::makeKey(PREFS_SECRET_LEVELS_STATUS, pack));
}

void setSecretLevelsStatus(int32_t pack, int32_t status) {
  if (status == 1 && getSecretLevelsStatus(pack) == 2) return;
  prefs()->setInt(status, Krel2Preferences::makeKey(PREFS_SECRET_LEVELS_STATUS, pack), false);
}

void unlockPacksByBoxes() {
  setPackStatus(0, 2);
  if (productState("key") != PurchaseHelper::kNotOwned) return;
  for (int32_t pack = 1; pack < kPackCount; ++pack) {
    if (unlockBoxState(pack) != PurchaseHelper::kActive) setPackStatus(pack, 0);
  }
}

void lockUnboughtSpecialLevels() {
  for (int32_t pack = 0; pack < kPackCount; ++pack) {
    if (specialLevelsState(pack) == PurchaseHelper::kNotOwned) setSecretLevelsStatus(pack, 0);
  }
}

void resetProgress() {
  const bool keyOwned = productState("key") != PurchaseHelper::kNotOwned;
  for (int32_t pack = 0; pack < kPackCount; ++pack) {
    for (int32_t level = 0; level < kLevelsPerPack; ++level) {
      setLevelStatus(pack, level, 0);
      prefs()->setInt(0, Krel2Preferences::makeKey(PREFS_LEVEL_STATUS_EXT1, pack, level), false);
    }
    if (keyOwned || unlockBoxState(pack) == PurchaseHelper::kActive) setLevelUnlocked(pack, 0, true);
  }
  setLevelUnlocked(0, 0, true);
}

}  // namespace ProgressPrefs

bool isNotIOS5() {
  static const bool notFive = !QvNative::getSystemVersion()->hasPrefix(U"5"_qs);
  return notFive;
}
