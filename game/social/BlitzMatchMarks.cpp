/*
 * Writes a start time and a rematch flag for a match into the preferences, each under a key made
 * from a template and the match id, so the marks of different matches stay apart; without
 * preferences both writes are skipped.
 */
#include "game/social/BlitzMatchMarks.h"

#include <string>

#include "game/prefs/PreferenceKeys.h"
#include "qvframework/core/NumberedFormat.h"
#include "qvframework/core/Preferences.h"
#include "qvframework/core/QvClock.h"
#include "qvframework/core/QvString.h"

namespace BlitzAchievements {

namespace {
Preferences* prefs() { return Preferences::sharedInstance; }
}  // namespace

QvString* matchKey(QvString* templ, int64_t matchId) {
  return QvString::createWithStdString(formatNumbered(templ->toStdString(), std::to_string(matchId)));
}

void storeTimestamp(const Blitz::Game& game) {
  if (Preferences* store = prefs()) store->setDouble(currentTimeSeconds(), matchKey(PREFS_BLITZ_GAME_STARTTIME, game.id), true);
}

void markRematch(const Blitz::Game& game) {
  if (Preferences* store = prefs()) store->setBool(true, matchKey(PREFS_BLITZ_GAME_REMATCH, game.id), true);
}

}  // namespace BlitzAchievements
