#pragma once

#include <cstdint>
#include <string>

#include "game/social/FacebookNetworkManagerDelegate.h"
#include "qvframework/core/AlertPresenter.h"
#include "qvframework/ui/Popup.h"

class BlitzPlayerAuthenticator;
class Krel2Popup;

// The player's name in the Blitz mode, stored in "PREFS_BLITZ_AUTH_KEY" as the kind (a digit), a
// colon and the name.
struct BlitzAuthentication {
  enum Status : int32_t { kOk = 0, kNoConnection = 1, kNoValidAnswer = 2 };
  int32_t status = kOk;
  int32_t kind = 0;  // BlitzPlayerAuthenticator::Kind; 0 on failure
  std::string name;
};

class BlitzPlayerAuthenticatorDelegate {
 public:
  virtual ~BlitzPlayerAuthenticatorDelegate() = default;
  virtual void onAuthenticationFinished(BlitzPlayerAuthenticator* authenticator, const BlitzAuthentication& result) = 0;
};

// Gives the player a Blitz name before the first match: the social network's name (after its
// connect popup), else a typed nickname, each confirmed by the game server's "/profile" name
// check. The busy overlay shows while it works. (This edition has no platform player yet, so
// the platform route goes straight to the nickname.)
class BlitzPlayerAuthenticator : public PopupDelegate,
                                 public QvNative::ApplicationFunctionality::SystemPopupDelegate,
                                 public FacebookNetworkManagerDelegate {
 public:
  enum Kind : int32_t { kFacebook = 1, kGameCenter = 2, kNickname = 3 };
  // 0 idle, 1 waiting for the network's local player, 2 checking its name, 3 and 4 the platform
  // player's (unused here), 5 checking a typed nickname.
  enum Step : int32_t { kIdle = 0, kWaitingForFacebook = 1, kCheckingFacebook = 2, kCheckingNickname = 5 };

  static BlitzPlayerAuthenticator* instance();

  // Answers at once when the stored identity holds; otherwise starts (the answer comes later).
  void authenticate(BlitzPlayerAuthenticatorDelegate* delegate);
  // A nickname always; a network name while that network is logged in as a player of that name.
  bool isAuthenticated() const;
  // The stored identity: the kind before the first ':', the name after it (a name may hold ':').
  // All zero and empty when there is none.
  static BlitzAuthentication getAuthentication();
  int32_t step() const { return step_; }

  void popupClosed(Popup* popup) override;
  void popupClosePressed(Popup* popup) override;
  void popupCustomButtonPressed(Popup* popup, int32_t buttonId) override;
  void onTextEntered(QvString* text) override;
  void onLoggedIn(FacebookNetworkManager* manager) override;
  void onLocalPlayerLoaded(FacebookNetworkManager* manager, FacebookLocalPlayer* player) override;

 private:
  void facebookRoute();
  void platformRoute();
  void askNickname(bool again);
  void checkName(const std::string& name);
  void nameChecked(int32_t status);
  void answer(const BlitzAuthentication& result);
  void fail();
  void listenToFacebook(bool listen);

  BlitzPlayerAuthenticatorDelegate* delegate_ = nullptr;
  Krel2Popup* connectPopup_ = nullptr;  // on screen, not owned
  int32_t step_ = kIdle;
  std::string pendingName_;
  int32_t checkGeneration_ = 0;  // an answer of an abandoned check is dropped
  bool listening_ = false;
};
