// What the level controller tells the missions and the analytics about a level attempt.
#include <set>
#include <string>

#include "game/social/CloudAccessor.h"
#include "game/ads/AnalyticsSupervisor.h"
#include "game/level/model/Challenge.h"
#include "game/map/LevelNode.h"
#include "game/map/MapStructure.h"
#include "game/menus/AnalyticsParams.h"
#include "game/menus/GameController.h"
#include "game/play/PowerList.h"
#include "game/play/ResultScreenFtp.h"
#include "game/progress/Missions.h"
#include "game/prefs/PreferenceKeys.h"
#include "game/progress/ProgressPrefs.h"
#include "game/social/SocialSeams.h"
#include "qvframework/core/Preferences.h"
#include "game/store/PurchaseHelper.h"

using namespace AnalyticsParams;

namespace {

// Turns a level attempt into two streams: numbered mission events that go through missionEvent,
// and named analytics events whose parameters are filled in by a callback. Ordinary level events
// share fillAnalyticsParamsF2p, which picks the parameters by event name, while Blitz attempts
// write their own short set. Pack, level and mode are read at the moment of the call, so an event
// has to be sent before the game moves on to another level.
constexpr int32_t kSidePathOffset = 10000;

// Compares by exact text, so a misspelt event name drops its parameters without an error.
bool among(const std::string& event, std::initializer_list<const char*> events) {
  for (const char* each : events) {
    if (event == each) return true;
  }
  return false;
}

// The hats in the order the first one worn is looked for, with the number the mission hears.
const struct {
  // The order matters: sendWinMissionEvents stops at the first worn product and sends its number,
  // so "hat3" yields 3 even if "hat5" is worn as well.
  const char* product;
  int32_t number;
} kHats[] = {{"hat2", 2}, {"hat3", 3}, {"hat4", 4}, {"hat5", 5}, {"hatred", 6}, {"hat6", 7}, {"hat7", 8}};
// The purchase amount must equal this exactly; a product with another amount is passed over.
constexpr int32_t kWornHat = 2;

}  // namespace

// The value loses its fraction on the way to the mission. A negative level stands for no level: it
// becomes the largest unsigned number, and the pack is then forced to the same, whatever was
// passed.
void GameController::missionEvent(int32_t id, int32_t level, int32_t pack, double value) {
  Missions::report(id, static_cast<int32_t>(value), static_cast<uint32_t>(level),
                   static_cast<uint32_t>(level < 0 ? -1 : pack));
}

// Numbers start at 1, and 0 means there is no current node. A node with index 4 gives 5, or 10005
// when its side is 1; passing true for pathNumber leaves the offset out, so both cases give 5.
int32_t GameController::analyticsLevelNumber(bool pathNumber) {
  const LevelNode* node = MapStructure::instance().getCurrentLevelNode();
  if (!node) return 0;
  return node->index + 1 + (!pathNumber && node->side == 1 ? kSidePathOffset : 0);
}

void GameController::fillAnalyticsParamsF2p(QvDictionary* params, const std::string& event) {
  const GameState& state = GameState::instance();
  const int32_t pack = ProgressPrefs::getCurrentPack(), level = ProgressPrefs::getCurrentLevel();
  const int32_t mode = state.getMode();
  const bool medal = ProgressPrefs::hasMedal(pack, level, mode);
  if (among(event, {"LEVSCR_LEVEL_WON", "LEVSCR_LEVEL_LOST", "LEVSCR_RESTARTBT_PRESSED"})) {
    putInt(params, "balloons", state.getBalloonsUsed());
    putInt(params, "teleport", state.getTeleportsUsed());
    putInt(params, "bombs", state.getBombsUsed());
  }
  // These describe the win just made: "medal" comes from the challenge's state now, while
  // "already_got_medal" below comes from the saved progress.
  if (event == "LEVSCR_LEVEL_WON") {
    putInt(params, "score", state.getScore());
    putInt(params, "money_earned", state.getResultStars());
    putBool(params, "medal", const_cast<GameState&>(state).getCurrentChallenge().isCompleted());
  }
  if (among(event, {"LEVSCR_LEVEL_STARTED", "LEVSCR_LEVEL_WON", "LEVSCR_LEVEL_LOST", "LEVSCR_RESTARTBT_PRESSED"})) {
    // Mode 0 asks whether the level was won; in the other modes the medal itself counts as the
    // earlier win.
    putBool(params, "already_won", mode == 0 ? ProgressPrefs::isLevelWon(pack, level) : medal);
    putBool(params, "already_got_medal", medal);
  }
  if (among(event, {"LEVSCR_LEVEL_STARTED", "LEVSCR_LEVEL_WON", "LEVSCR_LEVEL_LOST", "LEVSCR_RESTARTBT_PRESSED",
                    "LEVSCR_SHOP_PRESSED", "LEVSCR_POWERUPLINE_OPEN", "LEVSCR_POWERUPLINE_CLOSE"})) {
    putInt(params, "mission", mode + 1);
  }
  if (among(event, {"LEVSCR_LEVEL_WON", "LEVSCR_LEVEL_LOST", "LEVSCR_RESTARTBT_PRESSED", "PAUSEMENU_RESTARTBT_PRESSED"})) {
    putBool(params, "hint", state.getHintsUsed() != 0);
    // Hints are included in the power-up count and are reported apart, so they are taken out here:
    // 3 used with 1 hint gives "hint" true and "powerups" 2.
    putInt(params, "powerups", state.getPowerUpsUsed() - state.getHintsUsed());
  }
  // Added for every event, whatever its name. Index 4 on the side path in mode 0 gives "10005_1".
  putText(params, "level_mission", std::to_string(analyticsLevelNumber(false)) + "_" + std::to_string(mode + 1));
}

void GameController::logLevelEvent(const char* event) {
  AnalyticsSupervisor::instance()->logEventF2pWithParams(event, [this, event](QvDictionary* params) {
    fillAnalyticsParamsF2p(params, event);
  });
}

void GameController::sendStartEvents() {
  const GameState& state = GameState::instance();
  const int32_t pack = ProgressPrefs::getCurrentPack(), level = ProgressPrefs::getCurrentLevel();
  // Sent for Blitz starts too; only the event by mode below is held back for them.
  missionEvent(4, level, pack, 1);
  if (state.isBlitzGame()) return;
  // Classic, fruit and challenge starts are told apart.
  missionEvent(35 + state.getMode(), level, pack, 1);
}

// The Blitz filler captures the match by reference, so it must run before the log call returns.
void GameController::logStartEvent() {
  const GameState& state = GameState::instance();
  if (!state.isBlitzGame()) {
    logLevelEvent("LEVSCR_LEVEL_STARTED");
    return;
  }
  const Blitz::Game& game = state.getBlitzGame();
  AnalyticsSupervisor::instance()->logEventF2pWithParams("BLITZLEVSCR_LEVEL_STARTED", [&](QvDictionary* params) {
    putText(params, "level_id", Blitz::Game::getCurrentLevelName(game));
    putInt(params, "blitz_number", game.currentLevelIndex + 1);
    putBool(params, "with_friend", false);
    putBool(params, "tutor_blitz", game.isTutorial());
  });
}

void GameController::sendWinMissionEvents(int32_t mode, int32_t stars, float seconds) {
  const int32_t pack = ProgressPrefs::getCurrentPack(), level = ProgressPrefs::getCurrentLevel();
  // Exactly 5 seconds still counts as a quick win.
  if (seconds <= 5.0f) missionEvent(24, level, pack, 1);
  // The stars select the event: 3 stars report 13. A value of 4 would run into event 14, which
  // stands for a win without cutting a rope. Mode 1 sends no star event.
  if (mode != 1) missionEvent(10 + stars, level, pack, 1);
  if (scene->getRopesCutTotal() == 0) missionEvent(14, level, pack, 1);
  for (const auto& hat : kHats) {
    // Only one hat is reported per win, hence the break after the first match.
    if (PurchaseHelper::getAmount(QvString::createWithUtf8(hat.product, -1)) == kWornHat) {
      missionEvent(15, level, pack, hat.number);
      break;
    }
  }
  // The pack goes in the level's place here.
  missionEvent(5, pack, 0, 1);
  missionEvent(3, level, pack, 1);
}

// Expanding already counts as open, so the event can be logged while the list is still moving. Any
// other state, or a HUD without a list, is logged as closed.
void GameController::logPowerListToggled() {
  const bool open = hud->powerList && (hud->powerList->state == PowerList::kExpanding ||
                                       hud->powerList->state == PowerList::kExpanded);
  if (!GameState::instance().isBlitzGame()) {
    logLevelEvent(open ? "LEVSCR_POWERUPLINE_OPEN" : "LEVSCR_POWERUPLINE_CLOSE");
    return;
  }
  const Blitz::Game& game = GameState::instance().getBlitzGame();
  AnalyticsSupervisor::instance()->logEventF2pWithParams(
      open ? "BLITZLEVSCR_POWERUPLINE_OPEN" : "BLITZLEVSCR_POWERUPLINE_CLOSE", [&](QvDictionary* params) {
        putText(params, "level_id", Blitz::Game::getCurrentLevelName(game));
        putInt(params, "blitz_number", game.currentLevelIndex + 1);
      });
}

// The result screen fills the parameters of its own events.
void GameController::logResultRestart() {
  // With no result screen, or one of another type, the cast gives null and the event still goes
  // out, only without parameters.
  AnalyticsSupervisor::instance()->logEventF2pWithParams("LEVWONSCR_RESTART_PRESSED", [this](QvDictionary* params) {
    if (auto* screen = dynamic_cast<ResultScreenFtp*>(resultScreen)) screen->fillAnalyticsParamsF2p(params, "LEVWONSCR_RESTART_PRESSED");
  });
}

// Marks the cloud notice as already shown for the length of the call, then puts the former value
// back, so a player who has not seen it yet is not recorded as having seen it.
void GameController::syncCloudSilently() {
  Preferences* preferences = Preferences::sharedInstance;
  if (!preferences) return;
  const bool noticeShown = preferences->getBool(PREFS_CLOUD_NOTIFICATION_SHOWED);
  preferences->setBool(true, PREFS_CLOUD_NOTIFICATION_SHOWED, false);
  CloudAccessor::synchronize(false);
  preferences->setBool(noticeShown, PREFS_CLOUD_NOTIFICATION_SHOWED, false);
}
