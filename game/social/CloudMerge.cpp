/*
 * Merges two progress dictionaries field by field and compares two of them for equality. Typed
 * readers turn a missing, mistyped or out-of-range value into "nothing", so each rule in merge
 * only decides between usable values. The result is a new dictionary built from known keys, which
 * means an unknown key is dropped when both sides are given. The level words pack several fields,
 * and their own merge functions compare each field separately.
 */
#include "game/social/CloudMerge.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>
#include <set>
#include <sstream>

#include "qvframework/core/QvDictionary.h"
#include "qvframework/core/QvNumber.h"
#include "qvframework/core/QvString.h"

namespace CloudMerge {

const char* const kCurrentPack = "PREFS_CURRENT_PACK";
const char* const kCurrentLevel = "PREFS_CURRENT_LEVEL";
const char* const kCustomization = "PREFS_CUSTOMIZATION_STATE";
const char* const kBlitzIdentity = "PREFS_BLITZ_AUTH_KEY";
const char* const kWatchedVideos = "PREFS_WATCHED_VIDEOS";

namespace {

constexpr int kPacks = 6;
constexpr int kLevels = 24;
// Stored words are 32 bits wide.
constexpr int64_t kWordLimit = int64_t{1} << 32;

QvObject* valueOf(const QvDictionary* dictionary, const std::string& key) {
  return dictionary ? dictionary->objectForKey(QvString::createWithStdString(key)) : nullptr;
}

// A whole number in [0, limit), else nothing.
std::optional<int64_t> word(const QvDictionary* dictionary, const std::string& key, int64_t limit = kWordLimit) {
  // A null dictionary, a missing key and a value of another type all end up here as a null
  // pointer.
  const auto* number = dynamic_cast<const QvNumber*>(valueOf(dictionary, key));
  if (!number) return std::nullopt;
  const double value = number->doubleValue();
  // A real counts only if it is finite and whole: 3.0 is read as 3, while 3.5 and NaN are refused.
  if (!number->isInteger() && (!std::isfinite(value) || value != std::floor(value))) return std::nullopt;
  const int64_t whole = number->longLongValue();
  if (whole < 0 || whole >= limit) return std::nullopt;
  return whole;
}

// A percent: a number from 0 to 100.
std::optional<double> percent(const QvDictionary* dictionary, const std::string& key) {
  const auto* number = dynamic_cast<const QvNumber*>(valueOf(dictionary, key));
  // Written as a negated range so that NaN, which fails both comparisons, is refused too.
  if (!number || !(number->doubleValue() >= 0 && number->doubleValue() <= 100)) return std::nullopt;
  return number->doubleValue();
}

std::optional<std::string> text(const QvDictionary* dictionary, const std::string& key) {
  const auto* string = dynamic_cast<const QvString*>(valueOf(dictionary, key));
  if (!string) return std::nullopt;
  return string->toStdString();
}

void put(QvDictionary* out, const std::string& key, int64_t value) {
  out->setObjectForKey(QvNumber::numberWithLongLong(value), QvString::createWithStdString(key));
}

void putReal(QvDictionary* out, const std::string& key, double value) {
  out->setObjectForKey(QvNumber::numberWithDouble(value), QvString::createWithStdString(key));
}

void putText(QvDictionary* out, const std::string& key, const std::string& value) {
  out->setObjectForKey(QvString::createWithStdString(value), QvString::createWithStdString(key));
}

// A word field: the cloud's merged with the local one when the cloud has a usable one, else the local one.
template <class Merge>
void mergeWord(QvDictionary* out, const QvDictionary* local, const QvDictionary* cloud, const std::string& key,
               Merge merge, int64_t limit = kWordLimit) {
  const std::optional<int64_t> l = word(local, key, limit);
  const std::optional<int64_t> c = word(cloud, key, limit);
  // A missing local word enters the merge as 0, so the cloud's word still passes through the field
  // masks instead of being copied raw.
  if (c) {
    put(out, key, merge(l.value_or(0), *c));
  } else if (l) {
    put(out, key, *l);
  }
}

std::vector<std::string> splitList(const std::string& list) {
  std::vector<std::string> items;
  std::istringstream stream(list);
  for (std::string item; std::getline(stream, item, ',');) {
    // Skips empty items, so "a,,b" gives "a" and "b" and an empty list gives none.
    if (!item.empty()) items.push_back(item);
  }
  return items;
}

}  // namespace

std::string levelKey(int pack, int level) {
  return "PREFS_LEVEL_STATUS__" + std::to_string(pack) + "_" + std::to_string(level);
}

std::string levelExtKey(int pack, int level) {
  return "PREFS_LEVEL_STATUS_EXT1_" + std::to_string(pack) + "_" + std::to_string(level);
}

const std::vector<std::string>& tutorialFlags() {
  static const std::vector<std::string> flags = {
      "GIFT_TUTORIAL_SHOP", "TUTORIAL_1CANDY_BALLOONS_SHOWN", "TUTORIAL_SHOP_SHOWN", "PREFS_BLITZ_TUTORIAL_SHOWN",
      "PREFS_BLITZ_TUTORIAL_HATS_SHOWN", "PREFS_BLITZ_NEWGAME_TUTOR_SHOWN", "PREFS_BLITZ_RESULT_TUTOR_SHOWN",
      "PREFS_FTP_MISSIONS_TUTORUAL_2ND_MEDAL_PLAYED", "PREFS_FTP_MISSIONS_TUTORUAL_3ND_MEDAL_PLAYED",
      "PREFS_FRUIT_MISSION_TUTORIAL_SHOWN", "PREFS_INITIAL_POWERUPS_INCREASE"};
  return flags;
}

// Flags are bits 0-4 and 20-22, stars bits 5-6, the score bits 7-19. Each field is compared in
// place under its mask, since comparing whole words would let a high score carry the poorer stars
// with it. Local 0x3241 (flag 1, 2 stars, score 100) with cloud 0x1962 (flag 2, 3 stars, score 50)
// gives 0x3263: both flags, 3 stars, score 100.
int64_t mergeLevelWord(int64_t local, int64_t cloud) {
  constexpr int64_t kFlags = 0x1F | 0x700000;
  constexpr int64_t kStars = 0x60;
  constexpr int64_t kScore = 0xFFF80;
  return ((local | cloud) & kFlags) | std::max(local & kStars, cloud & kStars) | std::max(local & kScore, cloud & kScore);
}

// Two 13-bit scores, in bits 0-12 and 13-25. Local 10 and 5 (low, high) with cloud 7 and 9 gives
// 10 and 9.
int64_t mergeLevelExtWord(int64_t local, int64_t cloud) {
  constexpr int64_t kLow = 0x1FFF;
  constexpr int64_t kHigh = 0x3FFE000;
  return std::max(local & kLow, cloud & kLow) | std::max(local & kHigh, cloud & kHigh);
}

QvDictionary* merge(const QvDictionary* local, const QvDictionary* cloud, const Keys& keys, bool localInCloudForm,
                    bool resultInLocalForm) {
  if (!local && !cloud) return QvDictionary::create();
  // With one side null the other is copied whole: no key is filtered, no word masked and no
  // achievement renamed. A caller that needs the result under the cloud's names must pass an empty
  // dictionary instead of null.
  if (!local || !cloud) return QvDictionary::createWithDictionary(local ? local : cloud);
  QvDictionary* out = QvDictionary::create();
  for (int pack = 0; pack < kPacks; ++pack) {
    for (int level = 0; level < kLevels; ++level) {
      mergeWord(out, local, cloud, levelKey(pack, level), mergeLevelWord);
      mergeWord(out, local, cloud, levelExtKey(pack, level), mergeLevelExtWord);
    }
  }
  for (const auto& [localKey, cloudKey] : keys.achievements) {
    // The cloud's side is read under cloudKey in any case. The result can carry the device's name
    // only when the local side was read under it and resultInLocalForm is set.
    const std::string& readKey = localInCloudForm ? cloudKey : localKey;
    const std::string& resultKey = resultInLocalForm ? readKey : cloudKey;
    const std::optional<double> l = percent(local, readKey);
    const std::optional<double> c = percent(cloud, cloudKey);
    if (l && (!c || *c < *l)) {
      putReal(out, resultKey, *l);
    } else if (c) {
      putReal(out, resultKey, *c);
    }
  }
  for (const std::string& flag : tutorialFlags()) {
    const std::optional<int64_t> l = word(local, flag);
    const std::optional<int64_t> c = word(cloud, flag);
    if (c) {
      // Once the cloud has the flag the result is reduced to 0 or 1: local 0 with cloud 5 gives 1.
      // A flag known only locally keeps its stored word.
      put(out, flag, (l && *l != 0) || *c != 0 ? 1 : 0);
    } else if (l) {
      put(out, flag, *l);
    }
  }
  for (const std::string& node : keys.mapNodes) {
    mergeWord(out, local, cloud, node, [](int64_t l, int64_t c) { return std::max(l, c); });
  }
  // The position as a pair: the one further on.
  const std::optional<int64_t> lp = word(local, kCurrentPack, kPacks), ll = word(local, kCurrentLevel, kLevels);
  const std::optional<int64_t> cp = word(cloud, kCurrentPack, kPacks), cl = word(cloud, kCurrentLevel, kLevels);
  const bool localWhole = lp && ll;
  // Pack and level are taken from the same side. Local pack 1, level 20 with cloud pack 2, level 0
  // gives 2 and 0; the larger of each would give 2 and 20, a place neither device has reached. A
  // side with only one usable half is ignored, and equal positions keep the local pair.
  if (cp && cl && (!localWhole || *cp > *lp || (*cp == *lp && *cl > *ll))) {
    put(out, kCurrentPack, *cp);
    put(out, kCurrentLevel, *cl);
  } else if (localWhole) {
    put(out, kCurrentPack, *lp);
    put(out, kCurrentLevel, *ll);
  }
  mergeWord(out, local, cloud, kCustomization, [](int64_t l, int64_t c) { return l | c; });
  // Another device's Blitz identity is never taken.
  if (const std::optional<std::string> identity = text(local, kBlitzIdentity)) putText(out, kBlitzIdentity, *identity);
  // Local items keep their order and the cloud's new ones follow: "a,b" with "b,c" gives "a,b,c".
  std::vector<std::string> watched = splitList(text(local, kWatchedVideos).value_or(""));
  for (const std::string& item : splitList(text(cloud, kWatchedVideos).value_or(""))) {
    if (std::find(watched.begin(), watched.end(), item) == watched.end()) watched.push_back(item);
  }
  std::string joined;
  for (const std::string& item : watched) joined += (joined.empty() ? "" : ",") + item;
  // Written even when empty, so a merged dictionary has this key although neither side had it;
  // sameProgress counts that as a difference.
  putText(out, kWatchedVideos, joined);
  return out;
}

bool sameProgress(const QvDictionary* a, const QvDictionary* b) {
  // Two nulls are the same progress; null and an empty dictionary are not.
  if (!a || !b) return a == b;
  // With equal counts, finding each key of a in b is enough to prove that b has no extra one.
  if (a->count() != b->count()) return false;
  // Not QvNumber::isEqual: an integer receiver truncates a real (40 would equal 40.5, and 40.5
  // not 40), while the store hands whole percents back as integers.
  for (QvDictionary::Entry* entry = a->head(); entry; entry = entry->next) {
    const QvObject* theirs = b->objectForKey(entry->key);
    const auto* mine = dynamic_cast<const QvNumber*>(entry->value);
    const auto* number = dynamic_cast<const QvNumber*>(theirs);
    // A number against a missing value or another type is a difference; isEqual is left for pairs
    // in which neither is a number.
    if (mine || number) {
      if (!mine || !number) return false;
      // Two integers are compared as 64-bit values, because a double cannot tell neighbouring
      // integers apart above 2^53. With a real on either side both are read as doubles, so 40
      // equals 40.0 but not 40.5.
      const bool whole = mine->isInteger() && number->isInteger();
      if (whole ? mine->longLongValue() != number->longLongValue() : mine->doubleValue() != number->doubleValue()) {
        return false;
      }
    } else if (!theirs || !theirs->isEqual(entry->value)) {
      return false;
    }
  }
  return true;
}

}  // namespace CloudMerge
