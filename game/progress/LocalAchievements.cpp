/*
 * Keeps the set of achievement ids open to the player and pays out the rewards of completed ones.
 * The set is rebuilt from the unlocked levels at construction and whenever the configured entries
 * change, and it grows as further levels are unlocked. The collecting and counting methods filter
 * it by progress and by two flags per id, reviewed and rewarded, which live in the preferences.
 * The listener hears the new count when a rebuild or an announced unlock changes it.
 */
#include "game/social/CloudAccessor.h"
#include "game/progress/LocalAchievements.h"

#include "game/progress/Achievement.h"
#include "game/progress/AchievementsConfig.h"
#include "game/progress/ProgressPrefs.h"
#include "game/social/SocialSeams.h"
#include "game/store/InAppHelper.h"
#include "game/store/ProductIds.h"
#include "game/store/PurchaseHelper.h"
#include "game/store/QvCoinsHelper.h"
#include "qvframework/core/Preferences.h"
#include "qvframework/core/QvString.h"

namespace {

// Set by the constructor, so that existing() can answer without creating the object; null until
// the first instance().
Krel2LocalAchievements* made = nullptr;

// Stored flags are found again only by this exact prefix and id, so changing either loses what was
// reviewed or rewarded.
QvString* flagKey(const char* prefix, const std::string& id) { return QvString::createWithStdString(prefix + id); }

bool flag(const char* prefix, const std::string& id) {
  return Preferences::sharedInstance->getBool(flagKey(prefix, id));
}

// The power-up products of reward kinds 2 to 5.
const char* powerUpOf(int32_t kind) {
  switch (kind) {
    case Krel2AchievementsConfig::kBalloons: return "balloons";
    case Krel2AchievementsConfig::kTeleports: return "teleports";
    case Krel2AchievementsConfig::kBombs: return "bombs";
    case Krel2AchievementsConfig::kHints: return "hints";
    // Null for coins, products and no reward, which lets giveReward go on to its next case.
    default: return nullptr;
  }
}

}  // namespace

Krel2LocalAchievements* Krel2LocalAchievements::instance() {
  static Krel2LocalAchievements achievements;
  return &achievements;
}

Krel2LocalAchievements* Krel2LocalAchievements::existing() { return made; }

Krel2LocalAchievements::Krel2LocalAchievements() {
  Krel2AchievementsConfig& config = Krel2AchievementsConfig::instance();
  made = this;
  reset();
  // Takes the one callback slot of the configuration, replacing whatever was there. Capturing this
  // is possible because the object is a static that lasts for the whole run.
  config.entriesChanged = [this] { reset(); };
}

void Krel2LocalAchievements::tellListener() const {
  if (listener) listener(getAvailableCount());
}

void Krel2LocalAchievements::onLevelUnlocked(int32_t pack, int32_t level, bool notify) {
  bool changed = false;
  Krel2AchievementsConfig::instance().forEachEntryUpTo(pack, level, [&](const Krel2AchievementsConfig::Entry& entry) {
    // The insertion stands first in the expression: after a first change, the other order would
    // short-circuit and leave the remaining ids out.
    changed = available_.insert(entry.id).second || changed;
  });
  // A rebuild passes false here and reports once itself, when the set is complete.
  if (changed && notify) tellListener();
}

void Krel2LocalAchievements::reset() {
  // The furthest unlocked level in play order: a later pack is further than any level of an
  // earlier one (comparing level numbers alone would drop what a later pack made available).
  int32_t furthestPack = 0, furthestLevel = 0;
  for (int32_t pack = 0; pack < ProgressPrefs::kPackCount; ++pack) {
    for (int32_t level = 0; level < ProgressPrefs::kLevelsPerPack; ++level) {
      // Packs and levels are walked in play order, so the last hit is the furthest: with 0/9 and
      // 1/2 unlocked the result is 1/2.
      if (!ProgressPrefs::isLevelUnlocked(pack, level)) continue;
      furthestPack = pack;
      furthestLevel = level;
    }
  }
  const std::size_t before = available_.size();
  available_.clear();
  // With nothing unlocked the entries of 0/0 are there from the start.
  onLevelUnlocked(furthestPack, furthestLevel, false);
  const Krel2AchievementsConfig& config = Krel2AchievementsConfig::instance();
  for (const Achievement* achievement : Achievement::registry()) {
    // An achievement without a configured entry has no level to wait for and is open from the
    // start.
    if (!config.findEntry(achievement->shortId())) available_.insert(achievement->shortId());
  }
  // The listener receives only the count, so a rebuild that ends with the same number has nothing
  // to tell.
  if (available_.size() != before) tellListener();
}

// Not a pure query: an id with no entry, or with one at 0/0, is added to the set on the spot,
// without telling the listener. Only an entry at a later level can make it false.
bool Krel2LocalAchievements::isAvailable(const std::string& id) {
  if (available_.count(id)) return true;
  const Krel2AchievementsConfig::Entry* entry = Krel2AchievementsConfig::instance().findEntry(id);
  if (entry && (entry->pack != 0 || entry->level != 0)) return false;
  available_.insert(id);
  return true;
}

Achievement* Krel2LocalAchievements::findAchievement(const std::string& id) {
  const auto cached = lookup_.find(id);
  if (cached != lookup_.end()) return cached->second;
  // A miss is cached as null too, so an achievement has to be registered before its id is first
  // asked for.
  return lookup_[id] = Achievement::findByShortId(id);
}

int32_t Krel2LocalAchievements::getCompletedCount() {
  int32_t completed = 0;
  for (const Achievement* achievement : Achievement::registry()) {
    if (available_.count(achievement->shortId()) && achievement->percent() >= 100) ++completed;
  }
  return completed;
}

// Takes the platform's id and reads the stored percentage, unlike the methods here that work with
// short ids.
bool Krel2LocalAchievements::isIdCompleted(const std::string& platformId) const {
  return Achievement::loadPercent(platformId) >= 100;
}

// Visits the achievements without an entry first, in registry order, then the available configured
// ones by pack and level.
void Krel2LocalAchievements::collectVisible(const std::function<void(Achievement*)>& visit) {
  const Krel2AchievementsConfig& config = Krel2AchievementsConfig::instance();
  for (Achievement* achievement : Achievement::registry()) {
    if (!config.findEntry(achievement->shortId())) visit(achievement);
  }
  for (const Krel2AchievementsConfig::Entry& entry : config.entries()) {
    Achievement* achievement = findAchievement(entry.id);
    if (achievement && available_.count(entry.id)) visit(achievement);
  }
}

std::set<Achievement*> Krel2LocalAchievements::collectUnreviewed() {
  std::set<Achievement*> unreviewed;
  for (const std::string& id : available_) {
    Achievement* achievement = findAchievement(id);
    if (achievement && !flag(kReviewedPrefix, id)) unreviewed.insert(achievement);
  }
  return unreviewed;
}

std::set<Achievement*> Krel2LocalAchievements::collectUnrewarded() {
  std::set<Achievement*> unrewarded;
  for (const std::string& id : available_) {
    Achievement* achievement = findAchievement(id);
    if (achievement && achievement->percent() >= 100 && !isRewarded(id)) unrewarded.insert(achievement);
  }
  return unrewarded;
}

// Unseen here means completed with the reward still to be collected; the reviewed flag plays no
// part.
int32_t Krel2LocalAchievements::getUnseenCompletedCount() { return static_cast<int32_t>(collectUnrewarded().size()); }

// Needs only the flags, so it does without the caching lookup and can be const.
int32_t Krel2LocalAchievements::getUnseenNewCount() const {
  int32_t unseen = 0;
  for (const std::string& id : available_) unseen += flag(kReviewedPrefix, id) ? 0 : 1;
  return unseen;
}

// Covers just the ids available now; one that opens later starts as unreviewed. The flags are
// written together and saved once at the end.
void Krel2LocalAchievements::markAllReviewed() {
  Preferences* prefs = Preferences::sharedInstance;
  for (const std::string& id : available_) prefs->setBool(true, flagKey(kReviewedPrefix, id), false);
  prefs->save();
}

bool Krel2LocalAchievements::isRewarded(const std::string& id) const { return flag(kRewardedPrefix, id); }

// Checks neither completion nor an earlier payout, so the caller must pass an achievement that is
// complete and not yet rewarded, such as one from collectUnrewarded.
void Krel2LocalAchievements::giveReward(Achievement* achievement) {
  // The flag goes in before the reward, so that any save the granting makes (and the one at the
  // end) holds both: a kill never leaves the reward without its flag, to be collected again.
  Preferences* prefs = Preferences::sharedInstance;
  prefs->setBool(true, flagKey(kRewardedPrefix, achievement->shortId()), false);
  const Krel2AchievementsConfig::Entry* entry = Krel2AchievementsConfig::instance().findEntry(achievement->shortId());
  if (entry && entry->rewardKind == Krel2AchievementsConfig::kCoins) {
    QvCoinsHelper::increment(entry->rewardAmount, false, "achievement");
  } else if (const char* powerUp = entry ? powerUpOf(entry->rewardKind) : nullptr) {
    // Kind 4 with amount 3, for example, adds 3 to the "bombs" product.
    PurchaseHelper::increment(makeProductId(QvString::createWithUtf8(powerUp, -1)), entry->rewardAmount, false);
  } else if (entry && entry->rewardKind == Krel2AchievementsConfig::kProduct) {
    QvString* product = makeProductId(QvString::createWithStdString(entry->rewardProduct));
    // A customization product already owned is left as it is, and the reward still counts as
    // collected.
    if (InAppHelper::instance()->isCustomizationProduct(product) &&
        PurchaseHelper::getAmount(product) == PurchaseHelper::kNotOwned) {
      PurchaseHelper::setAmount(product, PurchaseHelper::kOwned);
      CloudAccessor::synchronize(false);
    }
  }
  // Reached in every case, so the flag is saved even when the achievement has no entry or no
  // reward.
  prefs->save();
}
