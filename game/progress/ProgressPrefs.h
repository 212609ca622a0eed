#pragma once

#include <cstdint>

class QvString;

// The player's progress through the six packs of 24 levels, kept in the preferences: one
// status word per level (bit 0 unlocked, bit 4 the challenge medal, bits 7-19 the best classic
// score), a status per pack and per pack's secret levels, and a digest over the classic scores.
// (A first cut: what the launch, the preference migration and the progress reset use; the
// integrity companions, stars, clovers and the rest come with the progression.)
namespace ProgressPrefs {

constexpr int32_t kPackCount = 6;
constexpr int32_t kLevelsPerPack = 24;

// Not "PREFS_NOTIFICATIONS_OFF".
bool areNotificationsOn();
// The age gate must still be shown (not answered yet, and wanted for the player's country).
bool isCoppaGateNeeded();
// No age gate pending and the player not restricted.
bool isUnrestrictedUser();
void setShouldPlayOutro(bool play);
// The user-property tags sent to the push-campaign service.
QvString* buildUserPropertyTags(int32_t mode);
// Whether the stored scores digest is the digest over the first `packs` packs.
bool checkScoresHash(int32_t packs);
// Stores the digest over every pack.
void updateScoresHash(bool commit);

int32_t getLevelStatus(int32_t pack, int32_t level);
void setLevelStatus(int32_t pack, int32_t level, int32_t status);
bool isLevelUnlocked(int32_t pack, int32_t level);
void setLevelUnlocked(int32_t pack, int32_t level, bool unlocked);
// Stars of a level, 0 to 3 (bits 5-6 of its status).
int32_t getStars(int32_t pack, int32_t level);
// Stars over every level of every pack, 0 to getMaxStars().
int32_t getTotalStars();
constexpr int32_t getMaxStars() { return kPackCount * kLevelsPerPack * 3; }
// Levels whose clover was collected (bit 3 of their status).
int32_t getCloverCount();
// Levels of the pack holding the challenge medal (medal kind 2).
int32_t getPackMedalCount(int32_t pack);
// 0 locked, 1 opened; pack 0 is always open (2).
int32_t getPackStatus(int32_t pack);
void setPackStatus(int32_t pack, int32_t status);
// 0 locked, 1 opened by clovers or the pack's box, 2 bought.
int32_t getSecretLevelsStatus(int32_t pack);
// A stored 2 is not lowered to 1.
void setSecretLevelsStatus(int32_t pack, int32_t status);

// Pack 0 open; without the "key" product, packs whose unlock box is not active closed.
void unlockPacksByBoxes();
// Secret levels of packs whose special-levels product is not owned locked.
void lockUnboughtSpecialLevels();
// Every level status cleared, then the first level of pack 0 and of each pack the player
// opened with the "key" or its box unlocked.
void resetProgress();

}  // namespace ProgressPrefs

// False on systems whose version starts with "5"; worked out once.
bool isNotIOS5();
