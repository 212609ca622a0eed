/*
 * Gets the player a name, has the game server confirm it and reports to one delegate. A stored
 * identity that still holds is answered at once; otherwise a Facebook name or a typed nickname
 * goes through checkName, and nameChecked decides by the HTTP status. step_ ties the late
 * callbacks together: it says which route is running and must be set before checkName, which reads
 * it. Success and failure both finish in answer; a refused nickname prompts again instead.
 */
#include "game/menus/BlitzPlayerAuthenticator.h"

#include <json/json.h>

#include "game/ads/AnalyticsSupervisor.h"
#include "game/menus/Processing.h"
#include "game/menus/popups/Krel2Popup.h"
#include "game/prefs/PreferenceKeys.h"
#include "game/progress/ProgressPrefs.h"
#include "game/resources/GameStrings.h"
#include "game/social/BlitzServer.h"
#include "game/social/FacebookNetworkManager.h"
#include "game/social/Players.h"
#include "platform/Device.h"
#include "qvframework/app/ApplicationFunctionality.h"
#include "qvframework/core/DeviceInfo.h"
#include "qvframework/core/Preferences.h"
#include "qvframework/core/QvDictionary.h"
#include "qvframework/core/QvString.h"
#include "qvframework/core/RoadTrace.h"

namespace {

constexpr int32_t kConnectButtonId = 1;
// The nickname prompts: the title and button, and again with its hint after an empty name.
constexpr int32_t kNicknameTitle = 308, kNicknameAgainTitle = 309, kNicknameButton = 311, kNicknameHint = 316;

Preferences* prefs() { return Preferences::sharedInstance; }

void logEvent(const char* event) { AnalyticsSupervisor::instance()->logEventF2p(event); }

bool reachable() { return QvNative::isInternetReachable(); }

}  // namespace

BlitzPlayerAuthenticator* BlitzPlayerAuthenticator::instance() {
  static BlitzPlayerAuthenticator authenticator;
  return &authenticator;
}

BlitzAuthentication BlitzPlayerAuthenticator::getAuthentication() {
  BlitzAuthentication stored;
  QvString* text = prefs() ? prefs()->getString(PREFS_BLITZ_AUTH_KEY) : nullptr;
  const std::string value = text ? text->toStdString() : std::string();
  // Split at the first ':' only: the name itself may hold one.
  const std::size_t colon = value.find(':');
  if (colon == std::string::npos) return stored;
  // strtol gives 0 for a head without digits, a kind that isAuthenticated refuses. "3:Ann:B" gives
  // kind 3 and the name "Ann:B".
  stored.kind = static_cast<int32_t>(std::strtol(value.substr(0, colon).c_str(), nullptr, 10));
  stored.name = value.substr(colon + 1);
  return stored;
}

// A Facebook identity also fails while the local player is not loaded yet, even when logged in, so
// authenticate then starts over.
bool BlitzPlayerAuthenticator::isAuthenticated() const {
  const BlitzAuthentication stored = getAuthentication();
  if (stored.kind == kNickname) return true;
  if (stored.kind != kFacebook) return false;
  FacebookNetworkManager* network = FacebookNetworkManager::instance();
  const Player* player = network->getLocalPlayer();
  return network->isLoggedIn() && player && player->getName() == stored.name;
}

void BlitzPlayerAuthenticator::authenticate(BlitzPlayerAuthenticatorDelegate* delegate) {
  if (isAuthenticated()) {
    // The delegate is called before authenticate returns, so the caller must be ready for the
    // answer by then.
    if (delegate) delegate->onAuthenticationFinished(this, getAuthentication());
    return;
  }
  Krel2ProcessingSupervisor::instance().show();
  // The old identity no longer holds; removing it first means a failed attempt leaves none stored.
  if (prefs()) prefs()->removeKey(PREFS_BLITZ_AUTH_KEY, false);
  delegate_ = delegate;
  const bool restricted = !ProgressPrefs::isUnrestrictedUser();
  if (restricted || !FacebookManager::socialEnabled()) {
    platformRoute();
  } else {
    facebookRoute();
  }
}

// Repeating the current value does nothing, so overlapping paths can call this without adding or
// removing the delegate twice.
void BlitzPlayerAuthenticator::listenToFacebook(bool listen) {
  if (listen == listening_) return;
  listening_ = listen;
  if (listen) {
    FacebookNetworkManager::instance()->addDelegate(this);
  } else {
    FacebookNetworkManager::instance()->removeDelegate(this);
  }
}

// Logged out, the route goes on in the popup callbacks. Logged in without a local player, it waits
// for onLocalPlayerLoaded, but only with a connection; otherwise it fails at once, so the busy
// overlay does not stay up for a player that cannot arrive.
void BlitzPlayerAuthenticator::facebookRoute() {
  FacebookNetworkManager* network = FacebookNetworkManager::instance();
  if (!network->isLoggedIn()) {
    connectPopup_ = Krel2Popup::createFacebookConnectPopup(this);
    connectPopup_->showInCurrentView();
    return;
  }
  if (Player* player = network->getLocalPlayer()) {
    step_ = kCheckingFacebook;
    checkName(player->getName());
    return;
  }
  if (reachable()) {
    step_ = kWaitingForFacebook;
    listenToFacebook(true);
    return;
  }
  fail();
}

// No platform player in this edition: the nickname.
void BlitzPlayerAuthenticator::platformRoute() { askNickname(false); }

void BlitzPlayerAuthenticator::askNickname(bool again) {
  RoadTrace::line(std::string("blitz nickname prompt ") + (again ? "2" : "1"));
  QvString* title = gameString(again ? kNicknameAgainTitle : kNicknameTitle);
  QvString* button = gameString(kNicknameButton);
  QvNative::ApplicationFunctionality::showTextInputWithHint(
      title, button, again ? gameString(kNicknameHint) : QvString::createWithStdString(""), this);
}

// Null, empty or all-space text prompts again. Other names are sent as typed, with outer spaces
// kept.
void BlitzPlayerAuthenticator::onTextEntered(QvString* text) {
  const std::string name = text ? text->toStdString() : std::string();
  if (name.find_first_not_of(' ') == std::string::npos) {
    askNickname(true);
    return;
  }
  step_ = kCheckingNickname;
  checkName(name);
}

void BlitzPlayerAuthenticator::popupCustomButtonPressed(Popup* popup, int32_t buttonId) {
  if (popup != connectPopup_ || buttonId != kConnectButtonId) return;
  logEvent("BLITZTUTOR_FACEBOOK_PRESSED");
  // The step and the listener are set before login(), so a report made during that call is not
  // missed.
  step_ = kWaitingForFacebook;
  listenToFacebook(true);
  FacebookNetworkManager::instance()->login();
}

// Closing the popup is no failure: the nickname prompt follows for the same delegate. Going idle
// and unlistened first keeps a late player load from starting a Facebook check beside it.
void BlitzPlayerAuthenticator::popupClosePressed(Popup* popup) {
  if (popup != connectPopup_) return;
  logEvent("BLITZTUTOR_FACEBOOK_CLOSED");
  listenToFacebook(false);
  step_ = kIdle;
  platformRoute();
}

void BlitzPlayerAuthenticator::popupClosed(Popup* popup) {
  if (popup == connectPopup_) connectPopup_ = nullptr;
}

// Login alone gives no name, so step_ stays at waiting until onLocalPlayerLoaded.
void BlitzPlayerAuthenticator::onLoggedIn(FacebookNetworkManager*) {
  logEvent("BLITZTUTOR_FACEBOOK_CONNECTED");
  if (connectPopup_) connectPopup_->hide();
}

// The first accepted load moves step_ on, so a repeated report sends no second check.
void BlitzPlayerAuthenticator::onLocalPlayerLoaded(FacebookNetworkManager*, FacebookLocalPlayer* player) {
  if (step_ != kWaitingForFacebook || !player) return;
  step_ = kCheckingFacebook;
  checkName(player->getName());
}

void BlitzPlayerAuthenticator::checkName(const std::string& name) {
  pendingName_ = name;
  // Captured by value below, so the query does not depend on what step_ is when it gets built.
  const bool nickname = step_ == kCheckingNickname;
  const auto query = [nickname] {
    return BlitzServer::joinQuery({BlitzServer::secureIdPart(), "protocol=4", "mac=" + BlitzServer::macDigest(),
                                   "application=krel2_f2p",
                                   "version=" + QvNative::getAppShortVersion()->toStdString(),
                                   BlitzServer::deviceTokenPart(), nickname ? "check=true" : ""});
  };
  Json::Value body;
  body["name"] = name;
  Json::StreamWriterBuilder writer;
  writer["indentation"] = "";
  // A check still on its way is abandoned: its answer is dropped.
  const int32_t generation = ++checkGeneration_;
  // With checks 4 and 5 both under way, the answer tagged 4 differs from checkGeneration_ and only
  // 5 gets through.
  BlitzServer::post("/profile", query, Json::writeString(writer, body), [this, generation](int32_t status, const std::string&) {
    if (generation == checkGeneration_) nameChecked(status);
  });
}

void BlitzPlayerAuthenticator::nameChecked(int32_t status) {
  if (step_ == kCheckingFacebook) listenToFacebook(false);
  // The copy keeps the submitted name for the event below, even if the delegate starts a new check
  // that overwrites pendingName_.
  const std::string sent = pendingName_;
  const char* response = "noresponse";
  if (status == 400 && step_ == kCheckingNickname) {
    response = "invalid";
    step_ = kIdle;
    askNickname(true);
  } else if (status == 200) {
    response = "valid";
    // Read before answer, which resets step_.
    const int32_t kind = step_ == kCheckingFacebook ? kFacebook : kNickname;
    if (prefs()) {
      // Stored before answer, so a delegate that calls getAuthentication sees the new identity.
      // The nickname "Ann" becomes "3:Ann".
      prefs()->setString(QvString::createWithStdString(std::to_string(kind) + ":" + sent), PREFS_BLITZ_AUTH_KEY, false);
    }
    BlitzAuthentication result;
    result.kind = kind;
    result.name = sent;
    answer(result);
  } else {
    fail();
  }
  // Logged for Facebook names too; a 400 for one of those counts as "noresponse" and ends in fail.
  AnalyticsSupervisor::instance()->logEventF2pWithParams("BLITZTUTOR_NICKNAME_SUBMITTED", [&](QvDictionary* parameters) {
    parameters->setObjectForKey(QvString::createWithStdString(sent), U"nickname"_qs);
    parameters->setObjectForKey(QvString::createWithStdString(response), U"response"_qs);
  });
}

void BlitzPlayerAuthenticator::fail() {
  BlitzAuthentication result;
  result.status = reachable() ? BlitzAuthentication::kNoValidAnswer : BlitzAuthentication::kNoConnection;
  answer(result);
}

// The state is cleared and the overlay hidden before the delegate is called, so it may call
// authenticate again from inside the callback without its new attempt being wiped.
void BlitzPlayerAuthenticator::answer(const BlitzAuthentication& result) {
  RoadTrace::line("blitz authenticated " + std::to_string(result.status) + " " + std::to_string(result.kind) + " " +
                  result.name);
  BlitzPlayerAuthenticatorDelegate* delegate = delegate_;
  delegate_ = nullptr;
  step_ = kIdle;
  Krel2ProcessingSupervisor::instance().hide();
  if (delegate) delegate->onAuthenticationFinished(this, result);
}
