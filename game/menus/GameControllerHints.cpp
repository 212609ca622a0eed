// The hint (the replay of the level's stored solution), the hint gift of a player who keeps
// losing, the use of the other power-ups, and the level screen as host of the scene's recorder.
#include "game/level/model/GameState.h"
#include "game/level/model/MapLoader.h"
#include "game/menus/GameController.h"
#include "game/menus/popups/GiftPopups.h"
#include "game/menus/popups/Krel2Popup.h"
#include "game/prefs/PreferenceKeys.h"
#include "game/progress/ProgressMap.h"
#include "game/progress/ProgressPrefs.h"
#include "game/store/ProductIds.h"
#include "game/store/PurchaseHelper.h"
#include "qvframework/core/Preferences.h"
#include "qvframework/core/QvString.h"
#include "qvframework/core/RoadTrace.h"

namespace {

Preferences* prefs() { return Preferences::sharedInstance; }

// Each call builds a fresh id from the bare item name; the stock calls below take the id, not the
// name.
QvString* product(const char32_t* key) { return makeProductId(QvString::createWithUtf32(key, -1)); }

// The lose sequence past which a player who never had a hint is given some.
constexpr int32_t kGiftAfterLosses = 4;

// The product of each power-up type (1..5); the hint (3) is paid when it is unlocked.
const char32_t* productKeyOf(int32_t type) {
  switch (type) {
    case GameState::kCandyRain: return U"candyrain";
    case GameState::kBalloons: return U"balloons";
    case GameState::kHint: return U"hints";
    case GameState::kTeleport: return U"teleports";
    case GameState::kBomb: return U"bombs";
    // Any other type has no product: onPowerUpUsed stops at this null before it touches the stock
    // or the scene.
    default: return nullptr;
  }
}

}  // namespace

// There are three ways out. With this level's hint unlocked or a hint in stock, the level restarts
// to play the solution. A player due the gift gets a plain restart. Anyone else is led to the
// store, at once from the HUD and otherwise by way of a restart.
void GameController::onReplayHints(bool fromHud) {
  QvString* hints = product(U"hints");
  const bool owned = PurchaseHelper::isUnlimited(hints) || PurchaseHelper::getCount(hints) > 0;
  const int32_t pack = ProgressPrefs::getCurrentPack(), level = ProgressPrefs::getCurrentLevel();
  const int32_t mode = GameState::instance().getMode();
  // Without a current level there is no key to look up or record an unlock under, so only owned
  // hints can open the replay.
  const bool known = pack != -1 && level != -1;
  const bool paid = known && ProgressPrefs::isHintUnlocked(pack, level, mode);
  if (paid || owned) {
    // Without a stored solution there is nothing to play: nothing is charged.
    if (!scene->isReplayAvailable()) {
      RoadTrace::line("hint unavailable " + std::to_string(pack + 1) + "-" + std::to_string(level + 1) + " mode " +
                      std::to_string(mode));
      return;
    }
    // An unlock is kept per pack, level and mode, so playing the same hint again costs nothing,
    // while the same level in another mode takes one more.
    if (known && !paid) {
      ProgressPrefs::withHintUnlocked(pack, level, mode);
      PurchaseHelper::consume(hints, 1);
      RoadTrace::line("hint paid " + std::to_string(pack + 1) + "-" + std::to_string(level + 1) + " mode " +
                      std::to_string(mode));
    }
    GameState::instance().restart(6);
    return;
  }
  if (shouldOfferHintGift()) {
    // The next start gives the gift.
    GameState::instance().restart(0);
  } else if (fromHud) {
    openStore("game_replay_hint", StoreHelper::kCategoryHints, 0);
  } else {
    // The request is noted before the restart, so it already stands when the new start runs.
    storeRequested = true;
    GameState::instance().restart(0);
  }
}

bool GameController::shouldOfferHintGift() const {
  if (!prefs() || prefs()->getBool(PREFS_HINTS_GIFT_PASSED)) return false;
  // The streak must be 5 or more. The result screen's hint offer writes 5 to this counter before
  // it calls onReplayHints, which passes this test at once; a streak of 4 does not.
  if (prefs()->getInt(PREFS_LOSE_SEQUENCE_COUNTER) <= kGiftAfterLosses) return false;
  QvString* hints = product(U"hints");
  // An empty stock alone is not enough: with 0 hints left but a bought count above 0, the gift is
  // refused.
  if (PurchaseHelper::readProtected(hints) != 0 || PurchaseHelper::getBoughtCount(hints) != 0) return false;
  const int32_t pack = ProgressPrefs::getCurrentPack(), level = ProgressPrefs::getCurrentLevel();
  if (ProgressPrefs::hasMedal(pack, level, GameState::instance().getMode())) return false;
  // The eighth level teaches the balloons first.
  return prefs()->getBool(TUTORIAL_1CANDY_BALLOONS_SHOWN) || pack != 0 || level != 7;
}

void GameController::giveHintGift() {
  // The stock is raised before the popup appears, because the popup's button leads to
  // onReplayHints, which needs a hint to spend.
  PurchaseHelper::increment(product(U"hints"), kHintGift, false);
  showPowerGiftPopup(GameState::kHint);
  RoadTrace::line("hint gift " + std::to_string(kHintGift));
  RoadTrace::analytics("CUSTOM_HINT_PRESENT", {{"level", std::to_string(ProgressMap::current().currentLevelNumber())}});
}

void GameController::showPowerGiftPopup(int32_t kind) {
  placePopup(PowerGiftPopup::create()->initWithType(kind), kPowerGiftSlot);
}

void GameController::onPowerUpUsed(int32_t type) {
  const char32_t* key = productKeyOf(type);
  if (!key) return;
  // onReplayHints has already charged for a hint, so consuming here as well would take two for one
  // replay.
  if (type != GameState::kHint) {
    QvString* item = product(key);
    PurchaseHelper::consume(item, 1);
    // Checked after the charge: using the last item ends the selection and the scene's power mode,
    // while with stock left the mode stays on.
    if (!PurchaseHelper::hasAny(item)) {
      hud->cancelPowerSelection(true, true);
      scene->setPowerMode(GameScene::kPowerNone, 0);
    }
    if (type == GameState::kTeleport) hud->cancelPowerSelection(true, true);
  }
  // Reached by the hint as well. These calls lift the touch block and the HUD's tutorial state
  // that onHudPowerEvent sets when a power-up is chosen under the blackout.
  scene->removePowerHints();
  scene->objectTouchesBlocked = false;
  hud->setPowerTutorialMode(false, false);
  if (GameState::instance().getMode() == 1 && prefs()) {
    prefs()->setBool(true, PREFS_FRUIT_MISSION_COMPLETED_OR_POWERUPS, false);
  }
}

// ---- The recorder's host ----------------------------------------------------------------

std::string GameController::currentMapName() {
  QvString* name = mapLoader ? mapLoader->getCurrentMapName() : nullptr;
  return name ? name->toStdString() : std::string();
}

void GameController::askToOverrideReplay(LwRecorder*) {
  // The answer comes back through popupCustomButtonPressed, which knows the question by this slot
  // and hands the button to the scene's recorder.
  placePopup(Krel2Popup::createQuestionPopup(U"Override existing replay?"_qs), kOverrideReplaySlot);
}

void GameController::hidePopup(BaseElement* popup) {
  // A null or an element that is not a popup fails the cast and is ignored.
  if (auto* shown = dynamic_cast<Popup*>(popup)) shown->hide();
}
