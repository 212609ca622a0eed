/*
 * Keeps the game's achievements in one list, which the constructors of the globals fill, and each
 * one's progress as a percent in the preferences under its platform id. Step counts become
 * percents of the achievement's total, so the store and the reports share one scale. With the
 * direct scorer, unlock and addSteps store the percent and decide on the banner themselves;
 * otherwise they go through reportPercent, as setSteps does in either case, which saves first and
 * then tells the service. Progress from the service comes back through the functions
 * installInScorer hands over, and can raise a stored percent but not lower it.
 */
#include "game/progress/Achievement.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "game/progress/AchievementNotifications.h"
#include "game/social/GameCenter.h"
#include "game/social/SocialSeams.h"
#include "game/store/ProductIds.h"
#include "platform/Log.h"
#include "qvframework/core/Preferences.h"
#include "qvframework/core/QvString.h"
#include "qvframework/core/ResourceLookup.h"
#include "qvframework/core/RoadTrace.h"

namespace {

constexpr int32_t kStringsTable = 376;
constexpr const char* kPercentPrefix = "PREFS_ACHIEVEMENT_";
// Titles run from this entry; each description is the entry after its title.
constexpr int32_t kFirstTitle = 390, kLastDescription = 451;

// A static inside the function is built on first use, so the list exists before the first global
// achievement adds itself, whatever the order in which files are initialised.
std::vector<Achievement*>& achievements() {
  static std::vector<Achievement*> registered;
  return registered;
}

// The prefix ends in an underscore and another is added, so two stand before the id. Progress
// already saved is found under exactly this spelling.
QvString* percentKey(const std::string& platformId) {
  return QvString::createWithStdString(std::string(kPercentPrefix) + "_" + platformId);
}

// The table goes in the high 16 bits and the entry in the low ones: entry 390 of table 376 is
// 24641926.
QvString* tableString(int32_t entry) { return getResourceString((kStringsTable << 16) | entry); }

}  // namespace

// The registry's order is the table's; the screen lists them from the last.
Achievement acForestCompleted("acForestCompleted", 390, Achievement::kOneShot, 1, 19);
Achievement acSandCompleted("acSandCompleted", 394, Achievement::kOneShot, 1, 14);
Achievement acJunkyardCompleted("acJunkyardCompleted", 398, Achievement::kOneShot, 1, 16);
Achievement acParkCompleted("acParkCompleted", 402, Achievement::kOneShot, 1, 17);
Achievement acUndergroundCompleted("acUndergroundCompleted", 406, Achievement::kOneShot, 1, 21);
Achievement acMarketCompleted("acMarketCompleted", 434, Achievement::kOneShot, 1, 23);
Achievement acBakeryCompleted("acBakeryCompleted", 440, Achievement::kOneShot, 1, 30);
Achievement acForestPerfect("acForestPerfect", 392, Achievement::kPackStars, 72, 20);
Achievement acSandPerfect("acSandPerfect", 396, Achievement::kPackStars, 72, 13);
Achievement acJunkyardPerfect("acJunkyardPerfect", 400, Achievement::kPackStars, 72, 15);
Achievement acParkPerfect("acParkPerfect", 404, Achievement::kPackStars, 72, 18);
Achievement acUndergroundPerfect("acUndergroundPerfect", 408, Achievement::kPackStars, 72, 22);
Achievement acMarketPerfect("acMarketPerfect", 436, Achievement::kPackStars, 72, 24);
Achievement acBakeryPerfect("acBakeryPerfect", 442, Achievement::kPackStars, 72, 31);
// For the counted kinds the total is what 100 percent stands for: here one step of 200 is worth
// 0.5 percent.
Achievement acRopes200("acRopes200", 410, Achievement::kSteps, 200, 0);
Achievement acAir10("acAir10", 412, Achievement::kSteps, 10, 1);
Achievement acCuriosity("acCuriosity", 414, Achievement::kOneShot, 1, 6);
Achievement acMissions100("acMissions100", 416, Achievement::kSteps, 100, 7);
Achievement acCatch10("acCatch10", 418, Achievement::kSteps, 10, 8);
Achievement acBaloons100("acBaloons100", 420, Achievement::kSteps, 100, 9);
Achievement acSeaStars10("acSeaStars10", 422, Achievement::kSteps, 10, 5);
Achievement acTipTongue("acTipTongue", 424, Achievement::kOneShot, 1, 2);
Achievement acBlues100("acBlues100", 426, Achievement::kSteps, 100, 4);
Achievement acLevitation("acLevitation", 428, Achievement::kOneShot, 1, 3);
Achievement acCreepyFlight("acCreepyFlight", 430, Achievement::kOneShot, 1, 11);
Achievement acBooAlert("acBooAlert", 432, Achievement::kOneShot, 1, 10);
Achievement acSlowSteady("acSlowSteady", 438, Achievement::kSteps, 2000, 12);
Achievement acRichCrop("acRichCrop", 444, Achievement::kSteps, 3000, 29);
Achievement acRoundupOfFriends("acRoundupOfFriends", 446, Achievement::kSteps, 3, 26);
Achievement acVictoriousCombo("acVictoriousCombo", 448, Achievement::kOneShot, 1, 28);
Achievement acTurnTheTables("acTurnTheTables", 450, Achievement::kSteps, 10, 27);

// The list keeps the bare pointer and nothing takes it out again, so an achievement must live as
// long as the process, as the globals do. The total is used as a divisor and must be above 0.
Achievement::Achievement(const char* shortId, int32_t titleEntry, Kind kind, int32_t total, int32_t icon)
    : shortId_(shortId), titleEntry_(titleEntry), kind_(kind), icon_(icon), total_(total) {
  achievements().push_back(this);
}

const std::vector<Achievement*>& Achievement::registry() { return achievements(); }

void Achievement::initRegistry(int32_t) { achievements(); }

Achievement* Achievement::findByShortId(const std::string& shortId) {
  for (Achievement* achievement : achievements()) {
    if (achievement->shortId_ == shortId) return achievement;
  }
  return nullptr;
}

Achievement* Achievement::findByPlatformId(const std::string& platformId) {
  for (Achievement* achievement : achievements()) {
    if (achievement->platformId() == platformId) return achievement;
  }
  return nullptr;
}

// Built anew on each call, so findByPlatformId makes one id per achievement it compares.
std::string Achievement::platformId() const {
  return makeProductId(QvString::createWithStdString(shortId_), 1)->toStdString();
}

QvString* Achievement::getTitle() const { return tableString(titleEntry_); }

QvString* Achievement::getDescription() const {
  const int32_t entry = titleEntry_ + 1;
  // A title at 450 has its description at 451, the last one allowed. A title outside the range
  // gets an empty string instead of some other entry's text.
  if (titleEntry_ < kFirstTitle || entry > kLastDescription) return QvString::createWithUtf8("", 0);
  return tableString(entry);
}

double Achievement::loadPercent(const std::string& platformId) {
  const double stored = Preferences::sharedInstance->getDouble(percentKey(platformId));
  // Infinity has to be refused by isfinite, since it would pass the second test and be cut to a
  // full 100. A stored 130 reads as 100.
  if (std::isfinite(stored) && stored >= 0) return std::min(stored, 100.0);
  // A damaged file: the gauge and addSteps start again from nothing rather than from garbage.
  static std::set<std::string> said;
  // insert reports true only for an id not seen before, so a gauge that reads the percent again
  // and again logs a damaged value once per run.
  if (said.insert(platformId).second) {
    Platform::logLine("achievement " + platformId + ": the stored percent is not a percent; read as 0");
  }
  return 0;
}

void Achievement::savePercent(const std::string& platformId, double percent) {
  Preferences::sharedInstance->setDouble(percent, percentKey(platformId), false);
}

void Achievement::unlock() {
  if (GameCenterBridge::scorerType() == kScorerDirect) {
    // The old percent is read while the arguments are evaluated, before the save inside. Read
    // afterwards it would be 100 and the banner would not show. An achievement already at 100 is
    // stored again silently.
    storeAndAnnounce(100, percent() < 100);
  } else {
    reportPercent(100);
  }
}

// The count is absolute, not an increment: 18 of 72 gives 25 percent. Reaching the total gives
// exactly 100, with no rounding that could fall just short of it.
void Achievement::setSteps(int32_t steps) {
  reportPercent(steps >= total_ ? 100.0 : static_cast<double>(steps) * 100.0 / static_cast<double>(total_));
}

// Adds to the stored percent: 3 more steps of 10 on a stored 40 make 70.
void Achievement::addSteps(int32_t steps) {
  const double stored = percent();
  const double added = stored + static_cast<double>(steps) * 100.0 / static_cast<double>(total_);
  if (GameCenterBridge::scorerType() != kScorerDirect) {
    reportPercent(added);
  } else if (steps > 0) {
    // The banner is due only on the step that crosses 100: from 90 to 110 it is announced and 100
    // is stored, while from 100 on it stays quiet. Zero or negative steps change nothing here.
    storeAndAnnounce(std::min(100.0, added), stored < 100 && added >= 100);
  }
}

void Achievement::storeAndAnnounce(double value, bool announce) {
  savePercent(platformId(), value);
  if (announce && GameCenterBridge::canShowAchievementNotification()) AchievementNotifications::push(this);
}

void Achievement::reportPercent(double value) {
  const std::string id = platformId();
  // Read before the save, because isCompleted looks at the stored percent and would otherwise see
  // the new value.
  const bool wasCompleted = isCompleted();
  // A value that is not finite becomes 0 before the clamp, since a NaN would pass through the
  // clamp unchanged. A 110 from addSteps becomes 100.
  value = std::clamp(std::isfinite(value) ? value : 0.0, 0.0, 100.0);
  savePercent(id, value);
  const int32_t type = GameCenterBridge::scorerType();
  // Only type 1 and kScorerDirect go on to a report. The percent is already saved by now, so
  // progress is kept without a service too.
  if (type == kScorerOther || (type != 1 && type != kScorerDirect)) return;  // no service answers these
  RoadTrace::achievement(shortId_, value);
  const bool completedNow = GameCenterBridge::reportAchievement(id, value);
  if (!wasCompleted && completedNow && GameCenterBridge::canShowAchievementNotification()) {
    AchievementNotifications::push(this);
  }
}

bool Achievement::isCompleted() const {
  return GameCenterBridge::scorerState() == kScorerStateCompleted && percent() >= 100;
}

void Achievement::mergeWithGameCenter(bool completed, double steps) {
  // A one-shot achievement goes by the completed flag alone; its steps are ignored, and an
  // unfinished one leaves the stored percent untouched.
  if (kind_ == kOneShot) {
    if (completed) savePercent(platformId(), 100);
    return;
  }
  if (kind_ != kSteps && kind_ != kPackStars) return;
  // With a total of 200, 50 steps make 25 percent; a stored 40 then stays, and a stored 10 is
  // raised to 25.
  const double merged = steps >= total_ ? 100.0 : steps * 100.0 / static_cast<double>(total_);
  if (percent() < merged) savePercent(platformId(), merged);
}

std::map<std::string, double> Achievement::collectProgress() {
  std::map<std::string, double> progress;
  for (const Achievement* achievement : achievements()) {
    const double value = achievement->percent();
    if (value > 0) progress[achievement->platformId()] = value;
  }
  return progress;
}

void Achievement::resendAchievementById(const std::string& platformId) {
  if (Achievement* achievement = findByPlatformId(platformId)) AchievementNotifications::push(achievement);
}

void Achievement::installInScorer() {
  GameCenter::Registry& registry = GameCenter::registry();
  registry.count = [] { return static_cast<int32_t>(achievements().size()); };
  // mergeWithGameCenter takes steps, so the service's percent is turned back into them: 25 percent
  // of a total of 200 goes in as 50. An id that no achievement has is ignored.
  registry.merge = [](const std::string& platformId, bool completed, double percent) {
    Achievement* achievement = findByPlatformId(platformId);
    // The service's steps are single precision, as its percents are.
    if (achievement) achievement->mergeWithGameCenter(completed, static_cast<float>(percent * achievement->total_ / 100));
  };
}
