/*
 * Turns the finished Blitz matches into progress on three achievements and one mission. Each
 * change of the list runs three independent checks over all of it. The streak is worked out afresh
 * from stored start times, while the two counting checks rely on marks kept per match. Fruits come
 * by a separate path without a mark, so a turn must be reported once.
 */
#include "game/progress/BlitzAchievements.h"

#include <algorithm>

#include "game/prefs/PreferenceKeys.h"
#include "game/progress/Achievement.h"
#include "game/progress/Missions.h"
#include "game/social/BlitzDataProvider.h"
#include "game/social/BlitzHelper.h"
#include "qvframework/core/Preferences.h"

namespace BlitzAchievements {

namespace {

constexpr int32_t kComboLength = 5;
constexpr int32_t kWonRematchMission = 39;

Preferences* prefs() { return Preferences::sharedInstance; }

// Strictly more points are needed, so a draw is no win and ends a streak.
bool isWon(const Blitz::Game& game) { return game.opponent.blitzScore < game.me.blitzScore; }

bool isMarked(QvString* templ, const Blitz::Game& game) {
  return prefs() && prefs()->getBool(matchKey(templ, game.id));
}

void mark(QvString* templ, const Blitz::Game& game) {
  if (prefs()) prefs()->setBool(true, matchKey(templ, game.id), true);
}

}  // namespace

void Listener::onArchivedGamesChanged(BlitzDataProvider*, const std::vector<Blitz::Game>& finished) {
  checkVictoriousCombo(finished);
  checkRoundupOfFriends(finished);
  checkTurnTheTables(finished);
}

void registerListener() {
  static Listener listener;
  BlitzDataProvider::instance()->addDelegate(&listener);
}

void addTurnFruits(const Blitz::Game& game) {
  if (!game.isTutorial()) acRichCrop.addSteps(game.me.blitzFruits);
}

void checkVictoriousCombo(const std::vector<Blitz::Game>& finished) {
  if (!prefs()) return;
  // A match never started on this device has no start time: it breaks a streak.
  struct Record {
    double startTime;
    bool counts;
  };
  std::vector<Record> records;
  for (const Blitz::Game& game : finished) {
    const double startTime = prefs()->getDouble(matchKey(PREFS_BLITZ_GAME_STARTTIME, game.id));
    records.push_back({startTime, startTime != 0 && isWon(game)});
  }
  // Matches with equal start times keep their order in the list.
  std::stable_sort(records.begin(), records.end(),
                   [](const Record& a, const Record& b) { return a.startTime < b.startTime; });
  int32_t run = 0;
  for (const Record& record : records) {
    // Results W W L W W W W W give runs 1, 2, 0, 1, 2, 3, 4, 5, and the last one unlocks.
    run = record.counts ? run + 1 : 0;
    if (run == kComboLength) {
      acVictoriousCombo.unlock();
      break;
    }
  }
  int32_t streak = 0;
  // Walks back from the newest match, so W W L W W stores 2, and a newest match that was lost
  // stores 0.
  for (auto record = records.rbegin(); record != records.rend() && record->counts && streak < kComboLength; ++record) {
    ++streak;
  }
  prefs()->setInt(streak, PREFS_BLITZ_VICTORIOUS_SERIE, false);
}

void checkRoundupOfFriends(const std::vector<Blitz::Game>& finished) {
  for (const Blitz::Game& game : finished) {
    // A match whose opponent is not found as a friend stays unmarked and can still count on a
    // later pass.
    if (isMarked(PREFS_BLITZ_GAME_ACH_FRIENDSROUNDUP_MARKED, game) || !BlitzHelper::findFacebookFriend(game.opponent)) {
      continue;
    }
    acRoundupOfFriends.addSteps(1);
    mark(PREFS_BLITZ_GAME_ACH_FRIENDSROUNDUP_MARKED, game);
  }
}

void checkTurnTheTables(const std::vector<Blitz::Game>& finished) {
  for (const Blitz::Game& game : finished) {
    if (!isMarked(PREFS_BLITZ_GAME_REMATCH, game) || isMarked(PREFS_BLITZ_GAME_ACH_REMATCH_MARKED, game) || !isWon(game)) {
      continue;
    }
    // The 64-bit match id is passed as its low, then its high 32 bits: 0x100000002 goes as 2 and
    // 1.
    Missions::report(kWonRematchMission, 1, static_cast<uint32_t>(game.id), static_cast<uint32_t>(game.id >> 32));
    acTurnTheTables.addSteps(1);
    mark(PREFS_BLITZ_GAME_ACH_REMATCH_MARKED, game);
  }
}

}  // namespace BlitzAchievements
