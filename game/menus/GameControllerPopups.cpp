// The level screen's popup layer (a slot per kind of popup: the slot says which one reports),
// the scene's notifications and the doors to the store.
#include <cmath>

#include "game/level/model/Challenge.h"
#include "game/level/model/GameState.h"
#include "game/media/SoundMgr.h"
#include "game/menus/store/StoreViewController.h"
#include "game/menus/GameController.h"
#include "game/menus/popups/GiftPopups.h"
#include "game/menus/popups/Krel2Popup.h"
#include "game/prefs/PreferenceKeys.h"
#include "game/progress/ProgressPrefs.h"
#include "game/store/PurchaseHelper.h"
#include "qvframework/core/MediaServices.h"
#include "qvframework/core/Preferences.h"
#include "qvframework/core/QvDictionary.h"
#include "qvframework/core/RoadTrace.h"
#include "qvframework/visual/PrimitiveElements.h"

namespace {

Preferences* prefs() { return Preferences::sharedInstance; }

// Null when no sound service is installed or it is of another class, so callers test the result.
SoundMgr* sounds() { return dynamic_cast<SoundMgr*>(QvF::installedSoundService()); }

}  // namespace

BaseElement* GameController::popupInSlot(int32_t slot) const {
  BaseElement* popup = popupLayer ? popupLayer->getChild(slot) : nullptr;
  // A popup marked for removal can still sit in the layer; its slot already counts as empty.
  return popup && !popup->isMarkedForRemoval() ? popup : nullptr;
}

int32_t GameController::slotOf(Popup* popup) const {
  // Reads back the child index under which placePopup stored the popup. The callbacks below switch
  // on it, so a popup added to the layer by another route would not be recognised.
  return popupLayer ? popupLayer->getChildren()->indexOfObject(popup) : -1;
}

void GameController::placePopup(Popup* popup, int32_t slot) {
  // A null popup leaves the slot and the freeze as they were, so a creation call's result can be
  // passed straight in.
  if (!popup) return;
  popup->delegate = this;
  popupLayer->addChildAt(popup, slot);
  // The character introduction shows itself once its delay has passed.
  if (slot != kCharacterIntroSlot) popup->show();
  // The gift and the fruit-mission popups freeze the level at once; the character introduction
  // when its animation starts, after its delay; the others leave it running.
  if (slot == kPowerGiftSlot || slot == kMissionSuggestionSlot || slot == kFruitTutorialSlot) freezeScene(true);
}

void GameController::freezeScene(bool frozen) {
  // The two flags are kept opposite to each other. They hold a state and not a count, so a single
  // unfreeze ends the freeze however many popups asked for it.
  modalShown = frozen;
  scene->updateable = !frozen;
}

void GameController::unfreezeAfterPopup() { freezeScene(false); }

void GameController::characterIntroStarted(CharacterIntroPopup*) { freezeScene(true); }

// The slots that freeze the level, in placePopup or in characterIntroStarted, are released here. A
// new freezing slot therefore needs a case in this switch too, or the scene stays still after its
// popup closes.
void GameController::popupClosed(Popup* popup) {
  const int32_t slot = slotOf(popup);
  switch (slot) {
    case kCharacterIntroSlot:
      unfreezeAfterPopup();
      // The postponed pause comes after the unfreeze, and its flag is cleared first so that one
      // request pauses once.
      if (pauseWhilePopup) {
        pauseWhilePopup = false;
        GameState::instance().pause();
      }
      break;
    case kPowerGiftSlot:
    case kMissionSuggestionSlot: unfreezeAfterPopup(); break;
    case kFruitTutorialSlot:
      // The power-up list opens with the three power-ups the tutorial gave bouncing.
      hud->expandPowerList();
      // Outside a Blitz match the level darkens and the other buttons dim: only the power-ups
      // answer until one is chosen.
      hud->setPowerTutorialMode(true, !GameState::instance().isBlitzGame());
      // The blackout is what hudEventAllowed tests: with only the fruit tutorial pending, it then
      // passes just the events from kCandyRain to kBomb. Choosing a power-up in onHudPowerEvent
      // switches it off again.
      if (!GameState::instance().isBlitzGame()) blackout->setEnabled(true);
      unfreezeAfterPopup();
      // Modes count from 0 and missions from 1, so mode 1 is reported as mission 2.
      RoadTrace::analytics("POWERTUTOR_POWERUPS_PRESENTED",
                           {{"mission", std::to_string(GameState::instance().getMode() + 1)},
                            {"balloons", std::to_string(PurchaseHelper::getPowerupGiftAmount(GameState::kBalloons))},
                            {"bombs", std::to_string(PurchaseHelper::getPowerupGiftAmount(GameState::kBomb))},
                            {"teleport", std::to_string(PurchaseHelper::getPowerupGiftAmount(GameState::kTeleport))}});
      break;
    case kBlitzTutorialRewardSlot:
    case kBlitzRewardSlot: onBlitzRewardClosed(); break;
    default: break;
  }
}

void GameController::popupClosePressed(Popup* popup) {
  const int32_t slot = slotOf(popup);
  // Only the press is noted here; onBlitzRewardClosed runs later, from popupClosed, and by then
  // the flag is set.
  if (slot == kBlitzTutorialRewardSlot || slot == kBlitzRewardSlot) blitzRewardClosed = true;
}

void GameController::popupCustomButtonPressed(Popup* popup, int32_t button) {
  const int32_t slot = slotOf(popup);
  switch (slot) {
    case kPowerGiftSlot: {
      const auto* gift = dynamic_cast<PowerGiftPopup*>(popup);
      const int32_t type = gift ? gift->getPowerupType() : 0;
      // A gifted hint takes the same path as the HUD's hint button: onReplayHints finds the stock
      // that giveHintGift added and restarts the level. Other gifts hide the popup and put the
      // scene straight into their power mode.
      if (type == GameState::kHint) {
        if (hud->isPowerListOpen() && prefs()) prefs()->setBool(true, PREFS_HUD_POWERLIST_FORCE_EXPAND, false);
        onReplayHints(true);
        powerUpPopupKind = GameState::kHint;
        popup->hide();
      } else {
        popup->hide();
        scene->setPowerMode(type, 0);
      }
      break;
    }
    case kMissionSuggestionSlot:
      RoadTrace::analytics("CUSTOM_MISSION2POPUP_PRESSED",
                           {{"times", std::to_string(prefs() ? prefs()->getInt(COUNTER_USE_POWERUP_POPUP) : 0)}});
      popup->hide();
      break;
    case kBlitzResultSlot:
    case kBlitzTutorialRewardSlot:
    case kBlitzRewardSlot:
    case kBlitzGiveUpSlot: onBlitzPopupButton(popup, slot, button); break;
    case kOverrideReplaySlot:
      // The recorder asked the question through askToOverrideReplay, so it receives the answer,
      // and the popup is not hidden here. Without a recorder nobody else would act on the press,
      // so the popup is just hidden.
      if (LwRecorder* recorder = scene->getRecorder()) {
        recorder->popupCustomButtonPressed(popup, button);
      } else {
        popup->hide();
      }
      break;
    default: popup->hide(); break;
  }
}

// ---- The scene's notifications ----------------------------------------------------------

void GameController::onFirstTouch() { hud->startTimer(); }

void GameController::onCandyEaten() {
  hud->stopTimer();
  // The play time is rounded up to a whole number: 12.0 stays 12, but 12.1 becomes 13. The
  // challenge holds it before keepWin runs.
  GameState::instance().getCurrentChallenge().setElapsedTime(static_cast<int32_t>(std::ceil(scene->playTime)));
  keepWin();
}

void GameController::onReplayStopped() { hud->cancelPowerSelection(false, true); }

void GameController::onCharacterPreview(QvDictionary* preview) {
  // One introduction per level visit.
  if (characterIntroShown || !preview) return;
  // The new dictionary is retained before the old one is released. If the same one arrives twice,
  // the other order could free it while it is still needed.
  qvRetain(preview);
  qvClear(characterPreview);
  characterPreview = preview;
  // Nothing is shown yet: the preview is kept and marked as waiting.
  characterIntroPending = true;
}

// ---- The store doors --------------------------------------------------------------------

void GameController::openStore(const char* from, int32_t category, int32_t subCategory) {
  // Every door to the store in these methods passes through here, so the level falls silent
  // whichever one is used. onStoreHidden is the counterpart that brings the sounds back.
  if (sounds()) sounds()->pauseAll();
  StoreViewController::showIn(this, kStoreView, from, static_cast<StoreHelper::CategoryType>(category), subCategory);
}

void GameController::onStorePopupOpenStore() { openStore("game_replay_hint", StoreHelper::kCategoryCoins, 0); }

void GameController::onSalePopupOpenStore(SalePopup*, StoreHelper::CategoryType category,
                                          StoreHelper::SubCategoryType subCategory) {
  openStore("game_salepopup", category, subCategory);
}

void GameController::onEnergyPopupOpenStore(StoreHelper::CategoryType category, const std::string&) {
  openStore("game_energy", category, 0);
}

void GameController::onInAppStoreClosed(InAppStore*) {
  // Closing this store drops the HUD's button highlight and makes the scene touchable again.
  hud->highlightPowerButton(GameHud::kNoHighlight, false);
  scene->setTouchMode(BaseElement::kTouchable, true);
}

void GameController::onStoreHidden() {
  removeChildViewAt(kStoreView);
  // A store opened from the pause screen returns to a paused level, so the sounds stay silent
  // then.
  if (!paused && sounds()) sounds()->resumeAll();
}
