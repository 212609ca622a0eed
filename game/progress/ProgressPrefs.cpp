/*
 * Keeps the player's progress as packed integer words in the preferences: two per level, one for a
 * pack's status and one for its secret levels. Getters cut a field out of a word; setters read the
 * word, replace the field and write it back signed through PurchaseHelper. A checked read zeroes a
 * word whose companion does not match. The main level words are cached until marked stale. A
 * digest over the classic scores is a second check, renewed by updateScoresHash. installStoreSeams
 * hands these functions to the store, blitz and social code as callbacks.
 */
#include "game/progress/ProgressPrefs.h"

#include <string>

#include "game/prefs/Krel2Preferences.h"
#include "game/prefs/PreferenceKeys.h"
#include "game/progress/Achievement.h"
#include "game/progress/LocalAchievements.h"
#include "game/progress/Missions.h"
#include "game/progress/ProgressMap.h"
#include "game/progress/TraceRewards.h"
#include "game/social/BlitzHelper.h"
#include "game/social/SocialProgressProvider.h"
#include "game/store/ProductIds.h"
#include "game/store/PaidGrants.h"
#include "game/store/PurchaseHelper.h"
#include "game/store/QvCoinsHelper.h"
#include "platform/Log.h"
#include "qvframework/core/Md5.h"
#include "qvframework/core/QvAssert.h"
#include "qvframework/core/QvString.h"

namespace ProgressPrefs {
namespace {

// Layout of the level word: flags in bits 0 to 4, stars in bits 5 and 6, the classic score in bits
// 7 to 19, more flags from bit 20 on. An unlocked, won level with 3 stars and a score of 1000 is 1
// + 2 + 96 + 128000 = 128099. These positions are in saved games, so moving one changes how
// existing words read.
constexpr int32_t kUnlockedBit = 1 << 0;
constexpr int32_t kWonBit = 1 << 1;
constexpr int32_t kCloverBit = 1 << 3;
constexpr int32_t kChallengeMedalBit = 1 << 4;
constexpr int32_t kStarsShift = 5;
constexpr int32_t kStarsMask = 0x3;
constexpr int32_t kClassicScoreShift = 7;
constexpr int32_t kFruitMedalBit = 1 << 20;
// Hint bits by kind: classic, fruit challenge, challenge.
constexpr int32_t kHintBits[3] = {1 << 2, 1 << 22, 1 << 21};
constexpr int32_t kScoreMask = 0x1FFF;
// The extension word holds the fruit challenge score in bits 0 to 12 and the challenge score in
// bits 13 to 25.
constexpr int32_t kChallengeScoreShift = 13;  // in the extension word
constexpr int32_t kPackScoreLimit = 6000;
constexpr int32_t kCloverThresholds[kPackCount] = {3, 8, 13, 18, 23, 27};
constexpr int32_t kFirstSecretLevel = 20;
// Starts the text the scores digest is taken of.
constexpr const char* kScoresDigestPrefix = "k2";

// Level words already read, with a stale flag for each. All flags start true, so the zeros in
// value are not taken for stored words.
struct Cache {
  bool stale[kPackCount][kLevelsPerPack];
  int32_t value[kPackCount][kLevelsPerPack] = {};
  Cache() {
    for (auto& pack : stale) {
      for (bool& flag : pack) flag = true;
    }
  }
};

Cache& cache() {
  static Cache c;
  return c;
}

// A repair found while the digest is being made asks for it again instead of nesting.
bool makingDigest = false;
bool digestDue = false;

std::function<bool()>& blitzGameCheck() {
  static std::function<bool()> check;
  return check;
}

Preferences* prefs() {
  QV_ASSERT(Preferences::sharedInstance != nullptr);
  return Preferences::sharedInstance;
}

bool isLevel(int32_t pack, int32_t level) {
  return pack >= 0 && pack < kPackCount && level >= 0 && level < kLevelsPerPack;
}
bool isPack(int32_t pack) { return pack >= 0 && pack < kPackCount; }
// The pack and secret-level words also exist for the products' seventh pack, which has no levels.
bool hasPackWords(int32_t pack) { return pack >= 0 && pack < kProductPackCount; }

QvString* levelKey(int32_t pack, int32_t level) { return Krel2Preferences::makeKey(PREFS_LEVEL_STATUS, pack, level); }
QvString* extKey(int32_t pack, int32_t level) { return Krel2Preferences::makeKey(PREFS_LEVEL_STATUS_EXT1, pack, level); }
QvString* packKey(int32_t pack) { return Krel2Preferences::makeKey(PREFS_PACK_STATUS, pack); }
QvString* secretKey(int32_t pack) { return Krel2Preferences::makeKey(PREFS_SECRET_LEVELS_STATUS, pack); }

// A word whose companion does not match reads 0 and is stored as 0, unless this run keeps
// mismatches (the device secret is new or cannot be read).
int32_t readWord(QvString* key, int32_t verify) {
  const int32_t value = prefs()->getInt(key);
  // A 0 is never checked, so a word that was never written needs no companion. Any verify other
  // than 1 returns the stored value as it is.
  if (value == 0 || verify != 1 || PurchaseHelper::companionMatches(key, value)) return value;
  if (PurchaseHelper::keepsMismatches()) {
    PurchaseHelper::writeSigned(key, value);
    return value;
  }
  PurchaseHelper::reportWiped(key, value);
  prefs()->setInt(0, key, false);
  // The digest reads the scores through this function, so renewing it from here during a digest
  // would nest. While one is being made, only digestDue is raised, and updateScoresHash makes its
  // second pass.
  if (makingDigest) {
    digestDue = true;
  } else {
    updateScoresHash(false);
  }
  return 0;
}

int32_t readLevel(int32_t pack, int32_t level) { return isLevel(pack, level) ? getLevelStatus(pack, level, 1) : 0; }

// Replaces the bits of mask in a level word.
void changeLevelBits(int32_t pack, int32_t level, int32_t mask, int32_t bits) {
  if (!isLevel(pack, level)) return;
  // Masking the new bits keeps a value too large for its field off the neighbouring ones: 5 stars
  // would be 160, the mask 96 leaves 32, and the level reads 1 star.
  setLevelStatus(pack, level, (readLevel(pack, level) & ~mask) | (bits & mask), 1);
}

void changeLevelFlag(int32_t pack, int32_t level, int32_t bit, bool on) { changeLevelBits(pack, level, bit, on ? bit : 0); }

// A score as its 13-bit field holds it.
int32_t fittedScore(int32_t score) {
  // Only the first score above the limit in a run is logged; later ones are cut to it silently.
  static bool said = false;
  if (score > kMaxScore && !said) {
    said = true;
    Platform::logLine("level score " + std::to_string(score) + " is above " + std::to_string(kMaxScore) +
                      "; it is kept as " + std::to_string(kMaxScore));
  }
  return score < 0 ? 0 : score > kMaxScore ? kMaxScore : score;
}

template <typename Test>
int32_t countLevels(const Test& test) {
  int32_t count = 0;
  for (int32_t pack = 0; pack < kPackCount; ++pack) {
    for (int32_t level = 0; level < kLevelsPerPack; ++level) count += test(pack, level) ? 1 : 0;
  }
  return count;
}

// The text is the prefix followed by the classic scores in decimal, pack by pack and without
// separators: scores 120, 0 and 85 add 120085. Changing the order or the form makes stored digests
// stop matching.
QvString* digestOver(int32_t packs) {
  std::string text = kScoresDigestPrefix;
  for (int32_t pack = 0; pack < packs && pack < kPackCount; ++pack) {
    for (int32_t level = 0; level < kLevelsPerPack; ++level) text += std::to_string(getScore(pack, level, 0));
  }
  return md5HexOfString(QvString::createWithStdString(text));
}

QvString* product(const std::string& shortKey) { return makeProductId(QvString::createWithStdString(shortKey)); }
int32_t productState(const std::string& shortKey) { return PurchaseHelper::getAmount(product(shortKey)); }

// Index of product in the table of "<base>1".."<base>7" from index first on; -1 when absent.
int32_t productIndex(QvString* candidate, const char* base, int32_t first) {
  for (int32_t index = first; index < kProductPackCount; ++index) {
    // Product names count from 1 and indexes from 0, so index 1 is tried as the base followed by
    // 2.
    if (candidate && product(base + std::to_string(index + 1))->isEqualToString(candidate)) return index;
  }
  return -1;
}

int32_t unlockBoxState(int32_t pack) {
  QvString* box = getUnlockBoxProduct(pack);
  // Pack 0 has no box product, so it counts as not owned here.
  return box ? PurchaseHelper::getAmount(box) : PurchaseHelper::kNotOwned;
}

}  // namespace

// A level word changed in the preferences by other means than setLevelStatus may stay unseen until
// its cache entry is marked stale; this marks them all.
void forgetReadCache() { cache() = Cache(); }

void installStoreSeams() {
  Achievement::installInScorer();
  PurchaseHelper::setProgressRehasher(&rehashAll);
  PaidGrants::setPackOpener({&openPackByBox, &openEveryPack, &openSpecialLevels});
  QvCoinsHelper::setMissionReporter([](int32_t eventId, int32_t amount) { Missions::report(eventId, amount); });
  BlitzHelper::setTutorialUnlockedCheck([] { return isLevelUnlocked(0, 14); });
  // Captured by value in the callbacks below, because they are kept after this function has
  // returned.
  const auto product = [](const std::string& shortKey) {
    return makeProductId(QvString::createWithStdString(shortKey));
  };
  BlitzHelper::Economy& blitz = BlitzHelper::economy();
  blitz.coinsForScore = &TraceRewards::coinsForScore;
  blitz.activeHatId = &getActiveHatId;
  blitz.itemState = [product](const std::string& shortKey) { return PurchaseHelper::getAmount(product(shortKey)); };
  blitz.setItemState = [product](const std::string& shortKey, int32_t state) {
    PurchaseHelper::setState(product(shortKey), state, false);
  };
  blitz.payCoins = [](int32_t coins) { QvCoinsHelper::increment(coins, false, "blitz"); };
  SocialProgressProvider::LocalProgress& social = SocialProgressProvider::localProgress();
  social.totalMedals = &getTotalMedals;
  social.activeHatId = &getActiveHatId;
  social.levelScore = [](int32_t pack, int32_t level) {
    // The sum of all three kinds, unlike getPackScore, which adds classic scores only.
    return getScore(pack, level, 0) + getScore(pack, level, 1) + getScore(pack, level, 2);
  };
  SocialProgressProvider::setHasBoughtCheck([product] {
    // One item with a bought count other than 0 is enough; the amount still owned plays no part.
    for (const char* item : {"candyrain", "balloons", "hints", "teleports", "bombs", "coins"}) {
      if (PurchaseHelper::getBoughtCount(product(item)) != 0) return true;
    }
    return false;
  });
}

// Once cached, a word comes from memory, and its companion is not checked again until the entry is
// marked stale. An index out of range reads 0.
int32_t getLevelStatus(int32_t pack, int32_t level, int32_t verify) {
  if (!isLevel(pack, level)) return 0;
  Cache& c = cache();
  if (!c.stale[pack][level]) return c.value[pack][level];
  QvString* key = levelKey(pack, level);
  // Taken raw before readWord, which may zero the stored word; comparing the two values shows
  // whether it did.
  const int32_t stored = prefs()->getInt(key);
  const int32_t value = readWord(key, verify);
  if (value != stored) return value;  // repaired: the next read caches it
  c.value[pack][level] = value;
  c.stale[pack][level] = false;
  return value;
}

void setLevelStatus(int32_t pack, int32_t level, int32_t value, int32_t notify) {
  if (!isLevel(pack, level)) return;
  // Marked stale instead of updated, so the next read goes back to the preferences and shows what
  // was really stored.
  cache().stale[pack][level] = true;
  PurchaseHelper::writeSigned(levelKey(pack, level), value);
  // Unlocking a level may make achievements available; before the local achievements exist,
  // their construction reads the levels unlocked.
  Krel2LocalAchievements* local = Krel2LocalAchievements::existing();
  // The test is on the value written, not on a change: storing stars for a level that is already
  // unlocked calls onLevelUnlocked again.
  if (notify && local && (value & kUnlockedBit) != 0) local->onLevelUnlocked(pack, level, true);
}

// Extension words have no cache: each call reads the preferences, and with verify 1 checks the
// companion again.
int32_t getLevelStatusExt(int32_t pack, int32_t level, int32_t verify) {
  return isLevel(pack, level) ? readWord(extKey(pack, level), verify) : 0;
}

void setLevelStatusExt(int32_t pack, int32_t level, int32_t value) {
  if (isLevel(pack, level)) PurchaseHelper::writeSigned(extKey(pack, level), value);
}

int32_t getPackStatus(int32_t pack, int32_t verify) {
  // The first pack reads 2 whatever is stored, so a missing or zeroed word cannot lock it.
  if (pack == 0) return 2;
  return hasPackWords(pack) ? readWord(packKey(pack), verify) : 0;
}

void setPackStatus(int32_t pack, int32_t value) {
  if (hasPackWords(pack)) PurchaseHelper::writeSigned(packKey(pack), value);
}

int32_t getSecretLevelsStatus(int32_t pack, int32_t verify) {
  return hasPackWords(pack) ? readWord(secretKey(pack), verify) : 0;
}

void setSecretLevelsStatus(int32_t pack, int32_t value) {
  if (!hasPackWords(pack)) return;
  // A stored 2 is not lowered to 1, so reaching a clover threshold leaves it as it is. A 0 still
  // replaces it, as lockUnboughtSpecialLevels needs.
  if (value == 1 && prefs()->getInt(secretKey(pack)) == 2) return;
  PurchaseHelper::writeSigned(secretKey(pack), value);
}

int32_t getStars(int32_t pack, int32_t level) { return (readLevel(pack, level) >> kStarsShift) & kStarsMask; }

void setStars(int32_t pack, int32_t level, int32_t stars) {
  changeLevelBits(pack, level, kStarsMask << kStarsShift, stars << kStarsShift);
}

int32_t getPackStars(int32_t pack) {
  int32_t total = 0;
  for (int32_t level = 0; level < kLevelsPerPack; ++level) total += getStars(pack, level);
  return total;
}

int32_t getTotalStars() {
  int32_t total = 0;
  for (int32_t pack = 0; pack < kPackCount; ++pack) total += getPackStars(pack);
  return total;
}

int32_t getScore(int32_t pack, int32_t level, int32_t kind) {
  // Kind 0 is classic and lies in the level word; 1, the fruit challenge, and 2, the challenge,
  // share the extension word.
  switch (kind) {
    case 0: return (readLevel(pack, level) >> kClassicScoreShift) & kScoreMask;
    case 1: return getLevelStatusExt(pack, level, 1) & kScoreMask;
    case 2: return (getLevelStatusExt(pack, level, 1) >> kChallengeScoreShift) & kScoreMask;
    default: return 0;
  }
}

// Does not renew the scores digest. After a classic score has changed, updateScoresHash has to run
// before verifyScoresHash matches again.
void setScore(int32_t pack, int32_t level, int32_t kind, int32_t score) {
  // Kinds must be refused here, because the shift below would take any other number for kind 2.
  if (!isLevel(pack, level) || kind < 0 || kind > 2) return;
  const int32_t fitted = fittedScore(score);
  if (kind == 0) {
    changeLevelBits(pack, level, kScoreMask << kClassicScoreShift, fitted << kClassicScoreShift);
    return;
  }
  const int32_t shift = kind == 1 ? 0 : kChallengeScoreShift;
  const int32_t ext = getLevelStatusExt(pack, level, 1);
  // Clears only this kind's 13 bits, so the other score survives. With fruit 200 and challenge 300
  // the word is 200 + 300 * 8192 = 2457800; setting fruit to 250 makes it 2457850.
  setLevelStatusExt(pack, level, (ext & ~(kScoreMask << shift)) | (fitted << shift));
}

int32_t getPackScore(int32_t pack) {
  int32_t total = 0;
  for (int32_t level = 0; level < kLevelsPerPack; ++level) {
    const int32_t score = getScore(pack, level, 0);
    // One score above the limit voids the whole pack instead of being skipped: 6000 still counts,
    // 6001 makes the total 0.
    if (score > kPackScoreLimit) return 0;
    total += score;
  }
  return total;
}

bool hasMedal(int32_t pack, int32_t level, int32_t kind) {
  switch (kind) {
    case 0: return getStars(pack, level) == 3;
    case 1: return (readLevel(pack, level) & kFruitMedalBit) != 0;
    case 2: return (readLevel(pack, level) & kChallengeMedalBit) != 0;
    default: return false;
  }
}

// Kind 0 has no bit of its own: hasMedal derives it from three stars, so it is given through
// setStars and a call for it here does nothing.
void setMedal(int32_t pack, int32_t level, int32_t kind, bool on) {
  if (kind == 1) changeLevelFlag(pack, level, kFruitMedalBit, on);
  if (kind == 2) changeLevelFlag(pack, level, kChallengeMedalBit, on);
}

bool hasAnyMedal(int32_t pack, int32_t level) {
  return hasMedal(pack, level, 0) || hasMedal(pack, level, 1) || hasMedal(pack, level, 2);
}

int32_t getPackMedalCount(int32_t pack) {
  int32_t count = 0;
  // Only challenge medals count for a pack, while getTotalMedals counts all three kinds, up to
  // three for one level.
  for (int32_t level = 0; level < kLevelsPerPack; ++level) count += hasMedal(pack, level, 2) ? 1 : 0;
  return count;
}

int32_t getTotalMedals() {
  int32_t count = 0;
  for (int32_t kind = 0; kind < 3; ++kind) {
    count += countLevels([kind](int32_t pack, int32_t level) { return hasMedal(pack, level, kind); });
  }
  return count;
}

bool isHintUnlocked(int32_t pack, int32_t level, int32_t kind) {
  return kind >= 0 && kind < 3 && (readLevel(pack, level) & kHintBits[kind]) != 0;
}

void withHintUnlocked(int32_t pack, int32_t level, int32_t kind) {
  if (kind < 0 || kind >= 3) return;
  changeLevelFlag(pack, level, kHintBits[kind], true);
  prefs()->save();
}

bool isCloverCollected(int32_t pack, int32_t level) { return (readLevel(pack, level) & kCloverBit) != 0; }

int32_t getCloverCount() { return countLevels(isCloverCollected); }

// After changing the flag, recounts the clovers of all packs and opens the secret levels of each
// pack whose threshold is now reached. Taking a clover away locks nothing again.
void setCloverCollected(int32_t pack, int32_t level, bool on) {
  changeLevelFlag(pack, level, kCloverBit, on);
  const int32_t total = getCloverCount();
  for (int32_t p = 0; p < kPackCount; ++p) {
    // With 8 clovers, packs 0 and 1 (thresholds 3 and 8) pass and pack 2, which needs 13, does
    // not. A status other than 0 marks a pack as already handled, so its levels are not unlocked
    // again with every further clover.
    if (getSecretLevelsStatus(p, 1) != 0 || total < kCloverThresholds[p]) continue;
    for (int32_t secret = kFirstSecretLevel; secret < kLevelsPerPack; ++secret) setLevelUnlocked(p, secret, true);
    setSecretLevelsStatus(p, 1);
  }
}

int32_t getCloversForSecretLevels(int32_t pack) { return isPack(pack) ? kCloverThresholds[pack] : 0; }

bool isLevelUnlocked(int32_t pack, int32_t level) { return (readLevel(pack, level) & kUnlockedBit) != 0; }

void setLevelUnlocked(int32_t pack, int32_t level, bool on) { changeLevelFlag(pack, level, kUnlockedBit, on); }

bool isLevelWon(int32_t pack, int32_t level) { return (readLevel(pack, level) & kWonBit) != 0; }

int32_t getLevelsWonCount() { return countLevels(isLevelWon); }

bool isPackWon(int32_t pack) {
  for (int32_t level = 0; level < kLevelsPerPack; ++level) {
    if (!isLevelWon(pack, level)) return false;
  }
  return isPack(pack);
}

// Sets the won flag and counts the win before telling the map, so a map that asks isLevelWon while
// opening the next nodes already finds this level won.
void onLevelWon(int32_t pack, int32_t level) {
  if (!isLevel(pack, level)) return;
  changeLevelFlag(pack, level, kWonBit, true);
  QvString* times = Krel2Preferences::makeKey(PREFS_TIMES_WON, pack, level);
  prefs()->addToInt(times);
  ProgressMap::current().unlockLevel(pack, level);
}

int32_t getTimesWon(int32_t pack, int32_t level) {
  return prefs()->getInt(Krel2Preferences::makeKey(PREFS_TIMES_WON, pack, level));
}

// Moves the current pack and level on to the next node; it sets no unlocked bit itself, since
// onLevelWon leaves that to the map. False means there is no next level, and after the last one
// the outro is asked for, except in a blitz game.
bool unlockNextLevel() {
  int32_t nextPack = -1, nextLevel = -1;
  if (ProgressMap::current().getNextLevel(getCurrentPack(), getCurrentLevel(), &nextPack, &nextLevel)) {
    if (nextPack != -1 && nextLevel != -1) {
      setCurrentPack(nextPack);
      setCurrentLevel(nextLevel);
    }
    return true;
  }
  // Tested before it is called, because calling an empty std::function throws; with no check set,
  // the game is not a blitz one.
  const bool blitz = blitzGameCheck() && blitzGameCheck()();
  // Asks about the last played level from the preferences, not about the current one used above.
  if (ProgressMap::current().isLastLevel(prefs()->getInt(PREFS_LAST_PLAYED_PACK), prefs()->getInt(PREFS_LAST_PLAYED_LEVEL)) &&
      !blitz) {
    setShouldPlayOutro(true);
  }
  return false;
}

bool isNextLevelUnlocked() { return ProgressMap::current().isNextNodeUnlocked(getCurrentPack(), getCurrentLevel()); }

// Rests on the outro flag alone, not on the levels won, so clearing that flag makes the game
// unfinished again.
bool isGameFinished() { return prefs()->getBool(PREFS_SHOULD_PLAY_OUTRO); }

void setShouldPlayOutro(bool flag) { prefs()->setBool(flag, PREFS_SHOULD_PLAY_OUTRO, false); }

// The first levels are 0 to 3 of pack 0: level 3 there gives false, level 4 gives true, and so
// does any level of another pack.
bool isPastFirstLevels(int32_t pack, int32_t level) { return pack != 0 || level > 3; }

bool isPastTutorialLevels() { return isPastFirstLevels(getCurrentPack(), getCurrentLevel()); }

void setBlitzGameCheck(std::function<bool()> check) { blitzGameCheck() = std::move(check); }

void updateScoresHash(bool commit) {
  // A second pass takes in the words the first one repaired; a repair that could not be
  // written (the store is only being filled in) does not make it go round again.
  makingDigest = true;
  digestDue = false;
  QvString* digest = digestOver(kPackCount);
  if (digestDue) digest = digestOver(kPackCount);
  makingDigest = false;
  digestDue = false;
  prefs()->setString(digest, PREFS_SCORES_HASH, commit);
}

bool verifyScoresHash(int32_t packs) {
  // Made before the stored digest is read: reading the scores may wipe a word, and readWord then
  // stores a renewed digest, which is the one to compare with. updateScoresHash covers kPackCount
  // packs, so a smaller count here hashes a shorter text.
  QvString* digest = digestOver(packs);
  QvString* stored = prefs()->getString(PREFS_SCORES_HASH);
  return stored && stored->isEqualToString(digest);
}

bool isScoresHashValid(int32_t packs) {
  if (verifyScoresHash(packs)) return true;
  // The mismatch is logged once in a run, but every call still returns false for it.
  static bool said = false;
  if (!said) {
    said = true;
    Platform::logLine("the scores digest PREFS_SCORES_HASH does not match the saved scores; better scores and "
                      "their coins are not kept");
  }
  return false;
}

QvString* getUnlockBoxProduct(int32_t pack) {
  // Pack 1 gives unlockbox2. The range runs to kProductPackCount, so the pack without levels has a
  // box product too.
  return pack >= 1 && pack < kProductPackCount ? product("unlockbox" + std::to_string(pack + 1)) : nullptr;
}

int32_t getUnlockBoxIndex(QvString* candidate) { return productIndex(candidate, "unlockbox", 1); }

QvString* getSpecialLevelsProduct(int32_t pack) {
  return pack >= 0 && pack < kProductPackCount ? product("speciallevels" + std::to_string(pack + 1)) : nullptr;
}

int32_t getSpecialLevelsIndex(QvString* candidate) { return productIndex(candidate, "speciallevels", 0); }

// Opens only the first pack; for the others it takes away, writing 0 where the box is not active.
// Whoever owns the key keeps every pack as it is, hence the early return.
void unlockPacksByBoxes() {
  setPackStatus(0, 2);
  if (productState("key") != PurchaseHelper::kNotOwned) return;
  for (int32_t pack = 1; pack < kPackCount; ++pack) {
    if (unlockBoxState(pack) != PurchaseHelper::kActive) setPackStatus(pack, 0);
  }
}

// Puts 0 over a status of 1 as well as 2, but leaves the unlocked bits of the levels alone. With
// the status at 0, the next setCloverCollected opens the pack's secret levels again if there are
// enough clovers.
void lockUnboughtSpecialLevels() {
  for (int32_t pack = 0; pack < kPackCount; ++pack) {
    if (PurchaseHelper::getAmount(getSpecialLevelsProduct(pack)) == PurchaseHelper::kNotOwned) {
      setSecretLevelsStatus(pack, 0);
    }
  }
}

// Clears both words of every level, then reopens the first level of pack 0 and of each pack that
// was paid for by the key or an active box. Pack words, secret-level words and win counts are not
// touched.
void resetProgress() {
  const bool keyOwned = productState("key") != PurchaseHelper::kNotOwned;
  for (int32_t pack = 0; pack < kPackCount; ++pack) {
    for (int32_t level = 0; level < kLevelsPerPack; ++level) {
      setLevelStatus(pack, level, 0, 1);
      setLevelStatusExt(pack, level, 0);
    }
    // Has to follow the loop above, which has just cleared this pack's first level.
    if (keyOwned || unlockBoxState(pack) == PurchaseHelper::kActive) setLevelUnlocked(pack, 0, true);
  }
  setLevelUnlocked(0, 0, true);
}

void rehashAll() {
  // Only words worth keeping: a 0 needs no companion, and absent words stay absent.
  const auto resign = [](QvString* key) {
    // Does not go through readWord, which could zero a word whose companion does not match before
    // it is signed anew.
    const int32_t value = PurchaseHelper::storedValue(key);
    if (value != 0) PurchaseHelper::writeSigned(key, value);
  };
  for (int32_t pack = 0; pack < kProductPackCount; ++pack) {
    // The word of pack 0 is left out, since getPackStatus never reads it.
    if (pack != 0) resign(packKey(pack));
    resign(secretKey(pack));
    // The seventh product pack has pack words only, so there are no level words or cache entries
    // to visit.
    if (!isPack(pack)) continue;
    for (int32_t level = 0; level < kLevelsPerPack; ++level) {
      resign(levelKey(pack, level));
      // Makes the next read take the word from the preferences and check it against its new
      // companion.
      cache().stale[pack][level] = true;
      resign(extKey(pack, level));
    }
  }
  // The scores digest holds no secret: kept values keep it as it was, and a digest that was
  // already wrong stays caught.
}

}  // namespace ProgressPrefs
