#pragma once

#include <cstdint>
#include <string>

#include "game/ads/AdSystem.h"
#include "game/menus/Krel2View.h"
#include "game/menus/popups/OutOfEnergyPopup.h"
#include "game/social/BlitzGame.h"
#include "qvframework/ui/Popup.h"

class AnimatedButtonEx;
class ButtonDelegate;
class StatusBar;

// What the Blitz screens share: the ground, the status bar with the Blitz wins, the aperture
// transition, starting a match against an opponent once the energy suffices, and the answers of
// the out-of-energy popup, the store and the ads.
class BaseBlitzController : public Krel2View,
                            public BlitzDataProviderDelegate,
                            public PopupDelegate,
                            public EnergyPopupDelegate,
                            public ExternalAdsPresenterDelegate {
 public:
  // A match takes two energy units: tested before the invitation, spent on the server's answer.
  static constexpr int32_t kMatchEnergy = 2;
  static constexpr int32_t kStoreView = 0;
  static constexpr int32_t kHatStoreCategory = 4;
  // A video watched this far (of 100) counts as watched.
  static constexpr float kVideoWatchedEnough = 95.0f;

  View* initWithParent(View* parent) override;
  void dealloc() override;
  void draw() override;
  // A child view takes the key first; back then leaves the screen (onBackPressed).
  bool processButtonDown(QV_BASE_BUTTON_EVENT event) override;

  // Sends an invitation when the energy suffices (always while the tutorial is due), else the
  // out-of-energy popup.
  void startMatch(int64_t opponentPlayerId, bool rematch);
  void showOutOfEnergyPopup();
  void openStore(int32_t category, const std::string& from);

  void onInvitationResult(BlitzDataProvider* provider, const Blitz::Game& game, bool ok) override;
  void popupClosed(Popup*) override {}
  void popupClosePressed(Popup*) override {}
  void popupCustomButtonPressed(Popup* popup, int32_t buttonId) override;
  void onEnergyPopupCartoon() override {}
  void onEnergyPopupVideo() override;
  void onEnergyPopupOpenStore(StoreHelper::CategoryType category, const std::string& from) override;
  void onExternalAdsPreShow(const Params& params) override;
  void onExternalAdsPostShow(const Params& params) override;

  virtual void playGame(const Blitz::Game& game) = 0;
  virtual void onBackPressed() = 0;

  StatusBar* statusBar = nullptr;  // a child

 protected:
  // The round back button in the bottom-left corner, smaller and still touching the edge; added.
  AnimatedButtonEx* addBackButton(int32_t id, ButtonDelegate* delegate);
  // Smaller, and moved so that it still touches the bottom edge.
  static void shrinkAtBottom(BaseElement* button);
  // A container of the screen's size for the part of the screen that is built again, pinned to
  // the screen's top-left corner; added.
  BaseElement* addContent();
  // The match into the game state, then the level screen.
  static void enterMatch(const Blitz::Game& game);
};
