#pragma once

#include <vector>

#include "game/social/BlitzGame.h"
#include "game/social/BlitzMatchMarks.h"

// The Blitz achievements: each change of the finished matches is examined whole; what was
// counted is marked per match in the preferences, so the same list never counts twice.
namespace BlitzAchievements {

class Listener : public BlitzDataProviderDelegate {
 public:
  // The streak, then the friends roundup, then the won rematches.
  void onArchivedGamesChanged(BlitzDataProvider* provider, const std::vector<Blitz::Game>& finished) override;
};

// The one listener, made on first use and added to the data provider (again: no effect).
void registerListener();
// The local player's fruits of the turn toward "acRichCrop"; nothing for the tutorial match.
void addTurnFruits(const Blitz::Game& game);

// Five won matches in a row (by their stored start times) unlock "acVictoriousCombo"; the
// newest run of wins, at most 5, is stored as "PREFS_BLITZ_VICTORIOUS_SERIE".
void checkVictoriousCombo(const std::vector<Blitz::Game>& finished);
void checkRoundupOfFriends(const std::vector<Blitz::Game>& finished);
void checkTurnTheTables(const std::vector<Blitz::Game>& finished);

}  // namespace BlitzAchievements
