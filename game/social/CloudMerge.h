#pragma once

#include <string>
#include <utility>
#include <vector>

class QvDictionary;

// The progress dictionary shared through the cloud: its keys and the field-by-field merge in
// which the better value of each field wins. Plain rules over dictionaries, so that they are
// tested without a game around them.
namespace CloudMerge {

// The keys that depend on the game's tables.
struct Keys {
  // Each achievement as the device names it (prefixed) and as the cloud does (short).
  std::vector<std::pair<std::string, std::string>> achievements;
  // The state keys of the world map's gates and chest nodes.
  std::vector<std::string> mapNodes;
};

// "PREFS_LEVEL_STATUS_" "_" P "_" L and the second word's "PREFS_LEVEL_STATUS_EXT1" "_" P "_" L.
std::string levelKey(int pack, int level);
std::string levelExtKey(int pack, int level);
// The boolean tutorial flags, in their table's order.
const std::vector<std::string>& tutorialFlags();
extern const char* const kCurrentPack;
extern const char* const kCurrentLevel;
extern const char* const kCustomization;
extern const char* const kBlitzIdentity;
extern const char* const kWatchedVideos;

// The two status words' merge: flags ORed, the stars and the classic score the larger, the bits
// above 22 cleared; the second word's two scores the larger each.
int64_t mergeLevelWord(int64_t local, int64_t cloud);
int64_t mergeLevelExtWord(int64_t local, int64_t cloud);

// Merges the device's dictionary with the cloud's copy (either may be null: a copy of the other;
// both: empty). localInCloudForm: the local achievements are already under their short keys;
// resultInLocalForm: the result's achievements under the keys the local side was read with. A
// cloud value that is not a number where one stands, or is negative, or does not fit its field,
// is passed over for the local one. Autoreleased.
QvDictionary* merge(const QvDictionary* local, const QvDictionary* cloud, const Keys& keys, bool localInCloudForm,
                    bool resultInLocalForm);

// Same keys and, key by key, equal values; numbers by value whichever of them is a real.
bool sameProgress(const QvDictionary* a, const QvDictionary* b);

}  // namespace CloudMerge
