// The level screen's frame requests: what an event handler asks for is carried out on the next
// frame, so that a restart, a next level, a popup or a store visit never runs inside the
// notification that caused it. Also the restart count and the unattended solution loop.
#include "game/level/model/GameState.h"
#include "game/level/model/MapLoader.h"
#include "game/menus/GameController.h"
#include "game/menus/popups/CharacterIntroPopup.h"
#include "game/menus/popups/Krel2Popup.h"
#include "game/prefs/PreferenceKeys.h"
#include "game/progress/ProgressMap.h"
#include "game/progress/ProgressPrefs.h"
#include "game/store/ProductIds.h"
#include "game/store/PurchaseHelper.h"
#include "qvframework/core/Preferences.h"
#include "qvframework/core/QvString.h"
#include "qvframework/core/RoadTrace.h"
#include "qvframework/visual/PrimitiveElements.h"

namespace {

Preferences* prefs() { return Preferences::sharedInstance; }

bool preference(QvString* key) { return prefs() && prefs()->getBool(key); }

QvString* product(const char32_t* key) { return makeProductId(QvString::createWithUtf32(key, -1)); }

constexpr int32_t kPowerPopupKinds = 5;  // 1 candy rain .. 5 bomb
constexpr int32_t kHintKind = GameState::kHint;

}  // namespace

void GameController::runFrameRequests() {
  // A frame that runs the continuation does nothing else: what it asks for waits a frame.
  if (continuation) {
    std::function<void()> run = std::move(continuation);
    continuation = nullptr;
    run();
    return;
  }
  const bool justStarted = levelJustStarted;
  levelJustStarted = false;
  if (hintSuggestionPending && justStarted) {
    const bool medalHeld = ProgressPrefs::hasAnyMedal(ProgressPrefs::getCurrentPack(), ProgressPrefs::getCurrentLevel());
    if (!medalHeld && hud->powerList) hud->powerList->playHintIconAnimation();
    hintSuggestionPending = false;
  }
  if (pendingRestartReason >= 0) {
    const int32_t reason = pendingRestartReason;
    pendingRestartReason = -1;
    if (GameState::instance().isBlitzGame()) {
      GameState::instance().goToNextLevel();
    } else {
      restartWithCount(reason);
    }
    return;
  }
  if (nextLevelRequested) {
    nextLevelRequested = false;
    GameState::instance().goToNextLevel();
    return;
  }
  if (characterIntroPending) {
    CharacterIntroPopup* intro = CharacterIntroPopup::create()->initWithDictionary(characterPreview);
    intro->setDelegate(this);
    placePopup(intro, kCharacterIntroSlot);
    characterIntroPending = false;
    characterIntroShown = true;
    return;
  }
  const int32_t kind = powerUpPopupKind;
  if (kind > kPowerPopupKinds) return;
  if (kind > 0) {
    // The hint's explanation waits for the first frame of the replay it starts.
    if (kind == kHintKind && !justStarted) return;
    if (!popupInSlot(kPowerupSlot)) {
      placePopup(PowerupPopup::create()->initWithType(kind), kPowerupSlot);
    }
    powerUpPopupKind = 0;
    return;
  }
  if (ownBannerRequested) {
    ownBannerRequested = false;
    showOwnBanner();
    return;
  }
  if (storeRequested && justStarted) {
    storeRequested = false;
    openStore("game_replay_hint", StoreHelper::kCategoryHints, 0);
    return;
  }
  if (hintGiftPending) {
    hintGiftPending = false;
    giveHintGift();
    return;
  }
  if (justStarted) runFirstFrameTutorials();
}

bool GameController::runFirstFrameTutorials() {
  const int32_t mode = GameState::instance().getMode();
  if (mode == 1 && fruitTutorialPending && !scene->isPowerMode(GameScene::kPowerHint)) {
    // The tutorial stays pending for the attempt: it gates the HUD while the blackout is up.
    missionPopupPending = false;
    prefs()->setBool(true, PREFS_FRUIT_MISSION_TUTORIAL_SHOWN, false);
    if (!preference(PREFS_INITIAL_POWERUPS_INCREASE)) {
      PurchaseHelper::increment(product(U"balloons"), PurchaseHelper::getPowerupGiftAmount(GameState::kBalloons), false);
      PurchaseHelper::increment(product(U"bombs"), PurchaseHelper::getPowerupGiftAmount(GameState::kBomb), false);
      PurchaseHelper::increment(product(U"teleports"), PurchaseHelper::getPowerupGiftAmount(GameState::kTeleport), false);
      prefs()->setBool(true, PREFS_INITIAL_POWERUPS_INCREASE, true);
      placePopup(Krel2Popup::createLevelPopup7(this), kFruitTutorialSlot);
    } else {
      hud->expandPowerList();
      hud->setPowerTutorialMode(true, false);
    }
    return true;
  }
  if (mode == 1 && missionPopupPending && !GameState::instance().isBlitzGame()) {
    missionPopupPending = false;
    placePopup(Krel2Popup::createLevelPopup6(this), kMissionSuggestionSlot);
    hud->expandPowerList();
    const int32_t times = prefs()->addToInt(COUNTER_USE_POWERUP_POPUP);
    RoadTrace::analytics("CUSTOM_MISSION2POPUP_SHOWN", {{"times", std::to_string(times)}});
    return true;
  }
  if (shopTutorialPending) {
    // The level darkens and the HUD points at its shop button, the only one that answers.
    blackout->setEnabled(true);
    blackout->ownColor = RGBAColor{0, 0, 0, 0.5f};
    hud->setStoreHint(true);
    return true;
  }
  return false;
}

void GameController::restartWithCount(int32_t reason) {
  GameState::instance().restart(reason);
  countRestart();
}

void GameController::countRestart() {
  const int32_t before = restartCount;
  restartCount = before + 1;
  if (before + 1 >= kRestartsBeforeHintSuggestion) {
    hintSuggestionPending = true;
    restartCount = 0;
  }
}

// ---- The start's requests ---------------------------------------------------------------

// The fruit challenge's tutorials: the tutorial on the second attempt of a fruit level, the
// power-up suggestion on the third, that at most once in every three fruit levels.
void GameController::planFruitTutorials() {
  fruitTutorialPending = false;
  const int32_t node = ProgressMap::current().currentLevelNumber();
  if (GameState::instance().getMode() != 1 || node <= 0 || !prefs()) return;
  Preferences& p = *prefs();
  if (static_cast<int64_t>(p.getInt(PREFS_LAST_FRUIT_MISSION)) - 1 == node) {
    p.addToInt(PREFS_USE_POWERUP_COUNTER);
  } else {
    p.setInt(node + 1, PREFS_LAST_FRUIT_MISSION, false);
    p.setInt(0, PREFS_USE_POWERUP_COUNTER, false);
    p.setBool(false, PREFS_FRUIT_MISSION_COMPLETED_OR_POWERUPS, false);
    p.addToInt(PREFS_FRUIT_MISSION_BEFORE_POPUP, -1);
  }
  const int32_t attempts = p.getInt(PREFS_USE_POWERUP_COUNTER);
  const bool medal = ProgressPrefs::hasMedal(ProgressPrefs::getCurrentPack(), ProgressPrefs::getCurrentLevel(), 1);
  if (p.getInt(PREFS_FRUIT_MISSION_BEFORE_POPUP) < 1 && attempts == 2 &&
      !p.getBool(PREFS_FRUIT_MISSION_COMPLETED_OR_POWERUPS) && !medal) {
    missionPopupPending = true;
    p.setInt(3, PREFS_FRUIT_MISSION_BEFORE_POPUP, false);
  }
  if (!p.getBool(PREFS_FRUIT_MISSION_TUTORIAL_SHOWN) && attempts == 1 && !medal) fruitTutorialPending = true;
  p.save();
}

void GameController::planStartRequests(int32_t reason) {
  if (popupInSlot(kChallengeSlot)) popupInSlot(kChallengeSlot)->markForRemoval();
  nextLevelRequested = false;
  planFruitTutorials();
  // The shop tutorial: a player who used power-ups, has none left and lost twice.
  const int32_t loseSequence = prefs() ? prefs()->getInt(PREFS_LOSE_SEQUENCE_COUNTER) : 0;
  int32_t used = 0, owned = 0;
  bool unlimited = false;
  for (const char32_t* key : {U"bombs", U"teleports", U"balloons"}) {
    used += PurchaseHelper::getUsedCount(product(key));
    owned += PurchaseHelper::readProtected(product(key));
    unlimited = unlimited || PurchaseHelper::isUnlimited(product(key));
  }
  if (loseSequence == 2 && used > 0 && !unlimited && owned == 0 && !preference(PREFS_TUTORIAL_SHOP_SHOWN_FTP)) {
    shopTutorialPending = true;
  }
  switch (reason) {
    case GameState::kRestart:
    case GameState::kEntered:
      if (shouldOfferHintGift()) hintGiftPending = true;
      break;
    case GameState::kRecordReplay: scene->startRecording(); break;
    case GameState::kHintReplay:
      scene->setPowerMode(GameScene::kPowerHint, 0);
      hud->selectPower(GameHud::kHint);
      GameState::instance().usePowerUp(GameState::kHint);
      break;
    case GameState::kSolutionLoop:
      scene->prepareStart();
      hud->selectPower(GameHud::kHint);
      break;
    case GameState::kSolutionLoopWithHint:
      scene->setPowerMode(GameScene::kPowerHint, 0);
      hud->selectPower(GameHud::kHint);
      break;
    default: break;
  }
}

bool GameController::autoReplayWin() {
  if (autoReplay != 0 && autoReplay != 1) return false;
  const int32_t loop = autoReplay;
  autoReplayChallengeMode = (autoReplayChallengeMode < 0 ? 0 : autoReplayChallengeMode) + 1;
  GameState::instance().restart(loop == 1 ? 8 : 7);
  return loop == 0;
}
