#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "game/menus/blitz/BaseBlitzController.h"
#include "game/menus/blitz/BlitzInvitationPopup.h"
#include "game/menus/blitz/FriendPlayersList.h"
#include "game/social/FacebookNetworkManagerDelegate.h"
#include "qvframework/ui/ButtonDelegate.h"

class AnimatedButtonEx;
class Krel2Popup;

// Whom the next match is against: social friends, recent opponents, players the server suggests,
// and the row that invites friends to the game; under the list, the social login for a player
// who may use it and is not logged in. Without network only the connection message shows. The
// first opening covers it with a hint that the first touch takes away.
class NewBlitzController : public BaseBlitzController,
                           public ButtonDelegate,
                           public FriendPlayersListDelegate,
                           public FacebookNetworkManagerDelegate,
                           public BlitzInvitationPopupDelegate {
 public:
  enum ButtonId : int32_t { kBack = 0, kConnect = 2 };
  static constexpr float kListTop = 150, kListHeight = 520, kListHeightWithoutConnect = 650;
  static constexpr float kConnectTop = 680;  // just under the list

  static NewBlitzController* create();
  View* initWithParent(View* parent) override;
  void dealloc() override;
  // The list (or the connection message) again, from the friends and matches as they are now.
  void rebuildContent();
  // Whom an accepted invitation challenges: a friend by the game server's player id of its
  // progress, never by its social id; else the popup's player.
  static int64_t invitedPlayerId(const BlitzInvitationPopup& popup);

  void onActivated() override;
  void onViewShown() override;
  void onButtonPressed(int32_t buttonId) override;
  void onFriendSelected(FacebookPlayer* friendPlayer) override;
  void onPlayerSelected(const Blitz::Player& player) override;
  void onInviteSelected() override;
  void onLoggedIn(FacebookNetworkManager* manager) override;
  void onFriendsUpdated(FacebookNetworkManager* manager, const std::vector<FacebookPlayer*>& friends) override;
  void onInviteFriendSent(FacebookNetworkManager* manager, const std::vector<std::string>& recipients) override;
  void playGame(const Blitz::Game& game) override;
  void onBackPressed() override;
  void popupCustomButtonPressed(Popup* popup, int32_t buttonId) override;
  void popupClosed(Popup* popup) override;
  void onInvitationAccepted(BlitzInvitationPopup* popup) override;
  void onInvitationDeclined(BlitzInvitationPopup* popup) override;

  BaseElement* content = nullptr;           // a child
  FriendPlayersList* friendsList = nullptr;  // in the content; null while offline
  AnimatedButtonEx* connectButton = nullptr;  // in the content; null when not offered
  int32_t connectBounce = -1;
  Krel2Popup* facebookPopup = nullptr;  // retained while open
  BaseElement* hintBlackout = nullptr;  // a child until the first touch
  bool shown = false;

 private:
  void showFirstOpenHint();
  void dropConnectButton();
  void releaseFacebookPopup();
};
