// The HUD's power-up and store buttons, the pause screen's store and sound buttons, the result
// screen's hint offer and challenge information, and which HUD buttons a tutorial lets through.
#include "game/ads/Edition.h"
#include "game/level/model/GameState.h"
#include "game/menus/GameController.h"
#include "game/menus/popups/Krel2Popup.h"
#include "game/media/LoopedSounds.h"
#include "game/media/SoundMgr.h"
#include "game/prefs/PreferenceKeys.h"
#include "qvframework/core/MediaServices.h"
#include "qvframework/core/Preferences.h"
#include "qvframework/core/RoadTrace.h"
#include "qvframework/visual/PrimitiveElements.h"

namespace {

Preferences* prefs() { return Preferences::sharedInstance; }

// The HUD's store buttons of the items without stock, with the store's "from" name and place.
struct StoreDoor {
  int32_t event;
  const char* from;
  int32_t category, subCategory;
};
constexpr StoreDoor kHudStoreDoors[] = {
    {GameHud::kCandyRainNoStock, "game_hud_candyrain", StoreHelper::kCategoryMain, 0},
    {GameHud::kBalloonsNoStock, "game_hud_balloons", StoreHelper::kCategoryPowerups, 1},
    {GameHud::kHintsNoStock, "game_hud_hints", StoreHelper::kCategoryHints, 0},
    {GameHud::kTeleportsNoStock, "game_hud_teleport", StoreHelper::kCategoryPowerups, 2},
    {GameHud::kBombsNoStock, "game_hud_bomb", StoreHelper::kCategoryPowerups, 3},
};

// The power-up buttons with the explanation popup's kind, the scene's power mode and the name the
// fruit tutorial's analytics use.
struct PowerButton {
  int32_t event, kind;
  const char* tutorialName;
};
constexpr PowerButton kPowerButtons[] = {
    {GameHud::kCandyRain, GameState::kCandyRain, nullptr},
    {GameHud::kBalloons, GameState::kBalloons, "balloons"},
    {GameHud::kTeleport, GameState::kTeleport, "teleport"},
    {GameHud::kBomb, GameState::kBomb, "bombs"},
};

}  // namespace

bool GameController::hudEventAllowed(int32_t event) const {
  if (!blackout->isEnabled()) return true;
  // Under the blackout a tutorial lets only its own buttons through.
  if (fruitTutorialPending && shopTutorialPending) return false;
  if (fruitTutorialPending) return event >= GameHud::kCandyRain && event <= GameHud::kBomb;
  if (shopTutorialPending) return event == GameHud::kStore;
  return true;
}

void GameController::onHudPowerEvent(int32_t event) {
  for (const StoreDoor& door : kHudStoreDoors) {
    if (door.event == event) {
      openStore(door.from, door.category, door.subCategory);
      return;
    }
  }
  for (const PowerButton& button : kPowerButtons) {
    if (button.event != event) continue;
    const bool underTutorial = blackout->isEnabled();
    blackout->setEnabled(false);
    if (prefs()) prefs()->setBool(true, PREFS_HUD_POWERLIST_FORCE_EXPAND, false);
    powerUpPopupKind = button.kind;
    scene->setPowerMode(button.kind, fruitTutorialPending ? 1 : 0);
    scene->objectTouchesBlocked = underTutorial;
    hud->setPowerTutorialMode(false, underTutorial);
    if (button.tutorialName && fruitTutorialPending) {
      RoadTrace::analytics("POWERTUTOR_POWERUP_PRESSED", {{"powerup", button.tutorialName}});
    }
    if (button.kind == GameState::kCandyRain) GameState::instance().usePowerUp(GameState::kCandyRain);
    return;
  }
  switch (event) {
    case GameHud::kPowerListToggled: break;
    case GameHud::kHint:
      if (hud->isPowerListOpen() && prefs()) prefs()->setBool(true, PREFS_HUD_POWERLIST_FORCE_EXPAND, false);
      onReplayHints(true);
      powerUpPopupKind = GameState::kHint;
      break;
    case GameHud::kStore: {
      int32_t category = StoreHelper::kCategoryMain;
      if (shopTutorialPending) {
        // The tutorial's one press: it is never shown again.
        blackout->setEnabled(false);
        hud->setStoreHint(false);
        shopTutorialPending = false;
        if (prefs()) prefs()->setBool(true, PREFS_TUTORIAL_SHOP_SHOWN_FTP, false);
        RoadTrace::analytics("SHOPTUTOR_SHOP_PRESSED");
        category = StoreHelper::kCategoryPowerups;
      }
      openStore("game_hud_shop", category, 0);
      break;
    }
    case GameHud::kCancelPower: scene->setPowerMode(GameScene::kPowerNone, 0); break;
    default: RoadTrace::line("hud event " + std::to_string(event) + " ignored"); break;
  }
}

void GameController::onMorePauseEvent(int32_t event) {
  switch (event) {
    case PauseScreen::kOffer:
      // A Blitz match offers giving up instead (the Blitz level end's part).
      if (!GameState::instance().isBlitzGame()) GameState::instance().leave(0);
      break;
    case PauseScreen::kStore: openStore("pause_button_shop", StoreHelper::kCategoryMain, 0); break;
    case PauseScreen::kSound:
      logLevelEvent("PAUSEMENU_SOUNDBT_PRESSED");
      if (auto* sounds = dynamic_cast<SoundMgr*>(QvF::installedSoundService())) sounds->toggleState(SoundMgr::kMaster);
      soundSettingsChanged = true;
      break;
    case PauseScreen::kMission:
      // The paid edition's mission board opens the challenge's description.
      if (isPaidBuild()) {
        placePopup(Krel2Popup::createChallengePopup(&GameState::instance().getCurrentChallenge()), kChallengeSlot);
      }
      break;
    case 3:
    case 4: break;
    default: RoadTrace::line("pause event " + std::to_string(event) + " ignored"); break;
  }
}

void GameController::onMoreResultEvent(int32_t event) {
  switch (event) {
    case ResultScreen::kHint:
      // The offer counts as a long losing streak: a player without hints is given the gift.
      if (prefs()) prefs()->setInt(5, PREFS_LOSE_SEQUENCE_COUNTER, false);
      onReplayHints(true);
      break;
    case ResultScreen::kChallengeInfo:
      placePopup(Krel2Popup::createChallengePopup(&GameState::instance().getCurrentChallenge()), kChallengeSlot);
      break;
    case ResultScreen::kShowAgain: break;
    default: RoadTrace::line("result event " + std::to_string(event) + " ignored"); break;
  }
}

void GameController::restoreSoundsAfterPause() {
  if (!soundSettingsChanged) return;
  soundSettingsChanged = false;
  auto* sounds = dynamic_cast<SoundMgr*>(QvF::installedSoundService());
  if (sounds && sounds->isOn(SoundMgr::kMusic)) startGameMusic();
  // Switching the sound off stopped every channel: the hums of the level's objects start again.
  if (sounds && sounds->isOn(SoundMgr::kEffects)) resumeLoopedSounds(sounds, loopedSounds());
}
