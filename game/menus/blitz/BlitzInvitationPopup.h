#pragma once

#include <cstdint>

#include "game/menus/popups/Krel2Popup.h"
#include "game/social/BlitzGame.h"

class BlitzInvitationPopup;
class Button;
class FacebookPlayer;
class QvString;

class BlitzInvitationPopupDelegate {
 public:
  virtual ~BlitzInvitationPopupDelegate() = default;
  virtual void onInvitationAccepted(BlitzInvitationPopup* popup) = 0;
  virtual void onInvitationDeclined(BlitzInvitationPopup* popup) = 0;
};

// The challenge face to face: each side's hero in its hat on a pedestal, a name plate and the
// Blitz wins, "VS" between them, accept and decline below. It only reports the answer; the
// opener starts, accepts or rejects the match.
class BlitzInvitationPopup : public Krel2Popup {
 public:
  enum ButtonId : int32_t { kClose = 0, kAccept = 1, kDecline = 2 };
  static constexpr float kHeroScale = 1.35f;

  static BlitzInvitationPopup* create();
  // A received challenge: built for the match's opponent; getPlayer() stays the default player.
  void setGame(const Blitz::Game& game, Button** acceptButton = nullptr);
  void setPlayer(const Blitz::Player& player, Button** acceptButton = nullptr);
  // Null friend: null, nothing built. The friend must carry progress data.
  BlitzInvitationPopup* initWithFriend(FacebookPlayer* friendPlayer, Button** acceptButton = nullptr);
  void setDelegate(BlitzInvitationPopupDelegate* newDelegate) { invitationDelegate = newDelegate; }
  const Blitz::Game& getGame() const { return game; }
  const Blitz::Player& getPlayer() const { return player; }
  FacebookPlayer* getFriend() const { return friendPlayer; }

  void onButtonPressed(int32_t buttonId) override;
  void dealloc() override;

  BlitzInvitationPopupDelegate* invitationDelegate = nullptr;  // not retained
  Blitz::Game game;
  Blitz::Player player;
  FacebookPlayer* friendPlayer = nullptr;  // the social manager's, not owned
  int32_t myHatId = 0, opponentHatId = 0;
  int32_t myWins = 0, opponentWins = 0;
  BaseElement* myAvatar = nullptr;        // retained; may be null
  BaseElement* opponentName = nullptr;    // retained
  BaseElement* opponentAvatar = nullptr;  // retained; may be null
  BaseElement* content = nullptr;         // a child once built

 private:
  void setLocalPlayer();
  void buildView(Button** acceptButton);
  // The side's pedestal with its hero, name plate and wins, into the content; the bottom of its
  // labels.
  float addPlayerColumn(BaseElement* namePlate, int32_t hatId, int32_t wins, bool left);
};
