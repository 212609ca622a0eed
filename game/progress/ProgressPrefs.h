#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "game/progress/FreeSuperpowersChecker.h"

class QvString;

// The player's progress through the six packs of 24 levels, kept in the preferences: per level
// a status word (bit 0 unlocked, 1 won, 2 classic hint paid, 3 clover, 4 challenge medal, 5-6
// stars, 7-19 best classic score, 20 fruit medal, 21 challenge hint, 22 fruit hint) and an
// extension word (bits 0-12 best fruit score, 13-25 best challenge score), per pack a status and
// a secret-levels status, each signed with the item counters' companion, and a digest over the
// classic scores. A word whose companion does not match reads 0 (kept while the device secret
// is new or cannot be read). Kinds (medal, score, hint) are the level modes: 0 classic, 1 fruit
// challenge, 2 challenge. Besides, the other progress preferences (ProgressPrefsOther.cpp).
namespace ProgressPrefs {

constexpr int32_t kPackCount = 6;
// The packs the products name: a seventh without levels has its unlock box, special levels and
// pack and secret-level words.
constexpr int32_t kProductPackCount = 7;
constexpr int32_t kLevelsPerPack = 24;
constexpr int32_t kMaxScore = 8191;  // 13 bits

// Signs the words again after a new device secret, hands coin events to the missions, tells
// the Blitz mode whether the level unlocking its tutorial is open and lends the achievement
// registry to the platform service.
void installStoreSeams();

// --- Level and pack words ---
int32_t getLevelStatus(int32_t pack, int32_t level, int32_t verify = 1);
void setLevelStatus(int32_t pack, int32_t level, int32_t value, int32_t notify = 1);
int32_t getLevelStatusExt(int32_t pack, int32_t level, int32_t verify = 1);
void setLevelStatusExt(int32_t pack, int32_t level, int32_t value);
// 0 locked, 1 or 2 open; pack 0 is always open (2). These two words exist for the seventh pack.
int32_t getPackStatus(int32_t pack, int32_t verify = 1);
void setPackStatus(int32_t pack, int32_t value);
// 0 locked, 1 opened by clovers or the pack's box, 2 bought; a stored 2 is not lowered to 1.
int32_t getSecretLevelsStatus(int32_t pack, int32_t verify = 1);
void setSecretLevelsStatus(int32_t pack, int32_t value);

int32_t getStars(int32_t pack, int32_t level);
void setStars(int32_t pack, int32_t level, int32_t stars);
int32_t getPackStars(int32_t pack);
int32_t getTotalStars();
constexpr int32_t getMaxStars() { return kPackCount * kLevelsPerPack * 3; }
int32_t getScore(int32_t pack, int32_t level, int32_t kind);
// A score above 8191 is stored as 8191 (said once); a negative one as 0.
void setScore(int32_t pack, int32_t level, int32_t kind, int32_t score);
// The classic scores of the pack; 0 when one of them is above 6000.
int32_t getPackScore(int32_t pack);
bool hasMedal(int32_t pack, int32_t level, int32_t kind);
void setMedal(int32_t pack, int32_t level, int32_t kind, bool on);
bool hasAnyMedal(int32_t pack, int32_t level);
int32_t getPackMedalCount(int32_t pack);
int32_t getTotalMedals();
constexpr int32_t getAvailableMedals() { return 424; }
bool isHintUnlocked(int32_t pack, int32_t level, int32_t kind);
// Also saves the preferences at once.
void withHintUnlocked(int32_t pack, int32_t level, int32_t kind);
bool isCloverCollected(int32_t pack, int32_t level);
int32_t getCloverCount();
// Opens the secret levels of every pack whose clover threshold the game's clovers reach.
void setCloverCollected(int32_t pack, int32_t level, bool on);
int32_t getCloversForSecretLevels(int32_t pack);
bool isLevelUnlocked(int32_t pack, int32_t level);
void setLevelUnlocked(int32_t pack, int32_t level, bool on);
bool isLevelWon(int32_t pack, int32_t level);
int32_t getLevelsWonCount();
bool isPackWon(int32_t pack);
// Won flag, one more win, and the map opens what follows.
void onLevelWon(int32_t pack, int32_t level);
int32_t getTimesWon(int32_t pack, int32_t level);
// Moves the current level to the map's next one; after the map's last level (not in a Blitz
// game) the outro is due.
bool unlockNextLevel();
bool isNextLevelUnlocked();
bool isGameFinished();
void setShouldPlayOutro(bool flag);
bool isPastFirstLevels(int32_t pack, int32_t level);
bool isPastTutorialLevels();
// Whether a Blitz game is being played; installed by level play (none: false).
void setBlitzGameCheck(std::function<bool()> check);

void updateScoresHash(bool commit);
// Whether the stored digest is the one over the first n packs (an absent one never is). The
// same check goes by checkScoresHash.
bool verifyScoresHash(int32_t packs);
inline bool checkScoresHash(int32_t packs) { return verifyScoresHash(packs); }
// The check before a better score is kept: a digest that fails it is kept as it is (it stops
// every later score and its coins), and that is said once per run.
bool isScoresHashValid(int32_t packs);

// Full identifiers; null outside the table (no box for pack 0).
QvString* getUnlockBoxProduct(int32_t pack);
int32_t getUnlockBoxIndex(QvString* product);
QvString* getSpecialLevelsProduct(int32_t pack);
int32_t getSpecialLevelsIndex(QvString* product);
// What the paid products open (ProgressPrefsPacks.cpp), after their own states are written: a pack's
// unlock box its pack, first level and secret levels; the key every pack's; special levels
// bought their pack's secret levels (status 2, kept at 1 when clovers or a box opened them).
void openPackByBox(QvString* unlockBox);
void openEveryPack();
void openSpecialLevels(QvString* specialLevels);
// Pack 0 open; without the "key" product, packs whose unlock box is not active closed.
void unlockPacksByBoxes();
// Secret levels of packs whose special-levels product is not owned locked.
void lockUnboughtSpecialLevels();
// Every level word cleared, then the first level of pack 0 and of each pack the player opened
// with the "key" or its box unlocked.
void resetProgress();
// Every word written again with its companion (after a new device secret).
void rehashAll();
// Has no effect.
inline void unlockPacksByStars() {}
// Tests: every cached level word read again, as at the start of a run.
void forgetReadCache();

// --- Other progress preferences ---
int32_t getCurrentPack();
void setCurrentPack(int32_t pack);
int32_t getCurrentLevel();
void setCurrentLevel(int32_t level);
void setLastPlayedPack(int32_t pack);
void setLastPlayedLevel(int32_t level);
int32_t getChompelPlacePack();
void setChompelPlacePack(int32_t pack);
int32_t getChompelPlaceLevel();
void setChompelPlaceLevel(int32_t level);
int32_t getLastWatchedPack();
void setLastWatchedPack(int32_t pack);
int32_t getPackSelectScrollTo();
void setPackSelectScrollTo(int32_t pack);
bool isEpisodeWatched(int32_t episode);
void setEpisodeWatched(int32_t episode, bool watched);
void incrementEpisodesWatched();
bool isCloudStorageOn();
void setCloudStorageOn(bool on);
bool isBlitzChallengeOn();
bool isBlitzChallengeOff();
void setBlitzChallengeOn(bool on);  // committed
bool isFirstLaunch();
bool isCoppaShown();
void setCoppaShown(bool shown);
bool isCoppaRestricted();
void setCoppaRestricted(bool restricted);
int32_t getUserAge();
void setUserAge(int32_t age);
bool isInstallTracked();
void setInstallTracked(bool tracked);
bool areNotificationsOn();
void setNotificationsOn(bool on);  // committed
bool isAdDisabled();
void setAdDisabled();
float getMoneySpent();
void addMoneySpent(float amount);
void setFreeSuperpowersHash(QvString* hash);  // committed

int32_t getInt(QvString* key);
void incrementInt(QvString* key);
void decrementInt(QvString* key);
void resetInt(QvString* key);

int32_t getPowerupsUsed();
int32_t getPowerupsBought();
int32_t getHatsOwned();
int32_t getCandySkinsOwned();
int32_t getFingerTracesOwned();
int32_t getCustomizationsOwned();
int32_t getUnlockBoxesOwned();
bool isKeyBought();
bool canOfferKey();
// 5 .. 10 for the worn hat of Blitz and progress records, 4 for none of them.
int32_t getActiveHatId();
// For index i: bit 3i hat, 3i+1 candy skin, 3i+2 finger trace (owned, or the item set bought).
int32_t packCustomizationBits();
void applyCustomizationBits(int32_t mask);

bool isRightToLeftLanguage();
// What the age gate asks of the banner configuration; installed by the banner system (none:
// no setting, loaded, no sibling applications).
struct BannerSettings {
  bool hasCoppaPopupSetting = false;
  bool coppaPopupHidden = false;
  bool configFailed = false;
  std::vector<std::string> appList;
};
void setBannerSettingsSource(std::function<BannerSettings()> source);
bool isCoppaGateNeeded();
bool isUnrestrictedUser();
// The user-property tags joined with ","; null when mode is not 0.
QvString* buildUserPropertyTags(int32_t mode);
QvString* getOurGamesInstalled();

}  // namespace ProgressPrefs


// False on systems whose version starts with "5"; worked out once.
bool isNotIOS5();
