#pragma once

#include <cstdint>

#include "game/menus/BlitzPlayerAuthenticator.h"
#include "game/menus/blitz/BaseBlitzController.h"
#include "game/menus/blitz/BlitzInvitationPopup.h"
#include "game/menus/blitz/BlitzLists.h"
#include "qvframework/ui/ButtonDelegate.h"

class AnimatedButtonEx;
class ElementTouchStates;

// Screen 10, the Blitz mode: the running matches (or, with none, an invitation to start one),
// the new-match, history and back buttons. A match of the player's turn opens the invitation
// popup; a finished one asks for its reward. While the tutorial is due only its match reacts.
class BlitzController : public BaseBlitzController,
                        public ButtonDelegate,
                        public ActiveGamesListDelegate,
                        public BlitzPlayerAuthenticatorDelegate,
                        public BlitzInvitationPopupDelegate {
 public:
  enum ButtonId : int32_t { kBack = 0, kNewMatch = 1, kHistory = 3 };
  enum ChildView : int32_t { kHistoryView = 1, kNewMatchView = 2 };
  enum Layout : int32_t { kUnchanged = 0, kEmpty = 1, kList = 2 };

  // Owned by the caller (the root takes it over), as every root screen.
  static BlitzController* create();
  View* initWithParent(View* parent) override;
  void dealloc() override;

  // Queues each of the screen's four resource lists whose first resource is not loaded.
  static void queueResources();
  static void areResourcesLoaded() { queueResources(); }
  static void unloadResources();
  // The common start of play: the match into the game state, the level screen, mission 38.
  static void playGameFromView(View* view, const Blitz::Game& game);
  // The first press of the screen after the tutorial, logged once.
  static void takeBlitzTutorFirstAction(const char* action);
  static void logBlitzInvitationPopup(const char* event, const Blitz::Game& game);

  void onActivated() override;
  // The screen's art goes when it is hidden, as the map's does: freed with the screen at the end
  // of the frame, it would take the Blitz art the level screen had just found loaded.
  void onDeactivated() override;
  void onViewShown() override;
  void onBeforeChildViewShow(int32_t index) override;
  void onChildViewHidden(int32_t index) override;
  void onButtonPressed(int32_t buttonId) override;
  void onGameSelected(const Blitz::Game& game) override;
  void onActiveGamesChanged(BlitzDataProvider* provider, const std::vector<Blitz::Game>& games) override;
  void onRewardReceived(BlitzDataProvider* provider, const Blitz::Game& game, bool ok) override;
  void onAuthenticationFinished(BlitzPlayerAuthenticator* authenticator, const BlitzAuthentication& result) override;
  void onInvitationAccepted(BlitzInvitationPopup* popup) override;
  void onInvitationDeclined(BlitzInvitationPopup* popup) override;
  void popupClosed(Popup* popup) override;
  void popupCustomButtonPressed(Popup* popup, int32_t buttonId) override;
  void playGame(const Blitz::Game& game) override;
  void onBackPressed() override;

  // Starts the authentication when no valid identity holds (not while the tutorial is due);
  // whether it started one.
  bool ensureAuthenticated();
  void rebuildContent();

  BaseElement* content = nullptr;        // a child
  ActiveGamesList* list = nullptr;       // in the content; null outside the list layout
  AnimatedButtonEx* newMatchButton = nullptr;
  AnimatedButtonEx* backButton = nullptr;
  AnimatedButtonEx* historyButton = nullptr;
  BaseElement* ribbon = nullptr;
  Layout layout = kUnchanged;
  ElementTouchStates* tutorialTouchStates = nullptr;  // retained
  ElementTouchStates* popupTouchStates = nullptr;     // retained
  AnimatedButtonEx* tutorialRow = nullptr;  // the tutorial match's row while the tutorial is due
  int32_t tutorialRowBounce = -1;
  bool shown = false;
  bool launchedFromPush = false;
  Blitz::Game rewardGame;  // the match whose reward popup shows

 private:
  void createMainView();
  void addTutorialPointer();
  void releaseTutorialPointer();
  void pointAtAccept(BlitzInvitationPopup* popup, Button* accept);
  void showHatsExplanation();
};
