#pragma once

#include <cstdint>

#include "game/social/BlitzGame.h"

class QvString;

// What the device remembers of a match for the Blitz achievements, written where the match
// starts or is made: read back when the finished matches are examined (game/progress).
namespace BlitzAchievements {

// A per-match key: the template's "%1" as the match id in decimal.
QvString* matchKey(QvString* templ, int64_t matchId);

// "PREFS_BLITZ_GAME_STARTTIME_<id>" = the engine clock's now, committed at once.
void storeTimestamp(const Blitz::Game& game);
// "PREFS_BLITZ_GAME_REMATCH_<id>" = true, committed at once.
void markRematch(const Blitz::Game& game);

}  // namespace BlitzAchievements
