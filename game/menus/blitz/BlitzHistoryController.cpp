/*
 * Shows the finished matches in a scrolling list and turns a press on a row's rematch button into
 * a new match. The list reports the press to this controller, its delegate, which logs the outcome
 * of the old match and passes the opponent's id to startMatch. When a match is to be played,
 * playGame records it as a rematch and then enters it.
 */
#include "game/menus/blitz/BlitzHistoryController.h"

#include <string>

#include "game/ads/AnalyticsSupervisor.h"
#include "game/menus/AnalyticsParams.h"
#include "game/menus/MenuSounds.h"
#include "game/progress/AchievementNotifications.h"
#include "game/progress/BlitzAchievements.h"
#include "qvframework/core/QvString.h"
#include "qvframework/visual/ScreenSizeMgr.h"

namespace {

// Judged from the local player's side by blitzScore: 3 against 2 gives "win", 2 against 3 "lost",
// 2 against 2 "draw".
const char* resultOf(const Blitz::Game& game) {
  if (game.me.blitzScore > game.opponent.blitzScore) return "win";
  return game.me.blitzScore < game.opponent.blitzScore ? "lost" : "draw";
}

}  // namespace

BlitzHistoryController* BlitzHistoryController::create() { return qvAutorelease(new BlitzHistoryController()); }

View* BlitzHistoryController::initWithParent(View* parent) {
  BaseBlitzController::initWithParent(parent);
  ScreenSizeMgr& screen = ScreenSizeMgr::instance();
  list = HistoryGamesList::create()->init();
  list->setAnchors(TOP | HCENTER, TOP | HCENTER);
  list->setDelegate(this);
  list->y = kListTop;
  // An extended screen height of 1230 leaves a list 960 high.
  list->setHeight(screen.extendedSize.y - kListMargin);
  screen.anchorElement(list, ScreenSizeMgr::kTop);
  addChild(list);
  addBackButton(kBack, this);
  AnalyticsSupervisor::instance()->logEventF2p("BLITZHISTORY_SCREEN_SHOWN");
  return this;
}

void BlitzHistoryController::onActivated() {
  AchievementNotifications::showPending();
  Krel2View::onActivated();
}

void BlitzHistoryController::onButtonPressed(int32_t buttonId) {
  if (buttonId == kBack) onBackPressed();
}

void BlitzHistoryController::onBackPressed() { deactivate(); }

void BlitzHistoryController::onCompletedGameRestartPressed(const Blitz::Game& game) {
  const char* result = resultOf(game);
  // The lambda captures a pointer to a string literal, so it stays valid whenever the parameters
  // are filled in.
  AnalyticsSupervisor::instance()->logEventF2pWithParams("BLITZHISTORY_REVANCHE_PRESSED", [result](QvDictionary* params) {
    AnalyticsParams::putText(params, "status", result);
  });
  MenuSounds::playTap();
  startMatch(game.opponent.playerId, false);
}

void BlitzHistoryController::playGame(const Blitz::Game& game) {
  // Written at once: the new match counts as a rematch even when the game dies in its level.
  BlitzAchievements::markRematch(game);
  enterMatch(game);
}
