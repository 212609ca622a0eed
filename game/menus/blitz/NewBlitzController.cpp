/*
 * Runs the screen on which the player picks an opponent for a new match. rebuildContent fills the
 * content element with the list of people and perhaps a connect button, or with a message when
 * offline, and runs again after a login or a change of friends. A choice in the list comes back
 * through the delegate methods and opens an invitation popup, and accepting that starts the match.
 * The controller listens to the social network from onActivated until dealloc, and holds its own
 * reference to the connect popup while that is in use.
 */
#include "game/menus/blitz/NewBlitzController.h"

#include "game/ads/AnalyticsSupervisor.h"
#include "game/menus/AnalyticsParams.h"
#include "game/menus/popups/Krel2Popup.h"
#include "game/prefs/PreferenceKeys.h"
#include "game/progress/AchievementNotifications.h"
#include "game/progress/ProgressPrefs.h"
#include "game/resources/GameStrings.h"
#include "game/social/BlitzHelper.h"
#include "game/social/FacebookManager.h"
#include "game/social/FacebookNetworkManager.h"
#include "game/social/Players.h"
#include "game/social/SocialProgressProvider.h"
#include "qvframework/core/AlertPresenter.h"
#include "qvframework/core/DeviceInfo.h"
#include "qvframework/core/Preferences.h"
#include "qvframework/core/QvString.h"
#include "qvframework/ui/AnimatedButtonEx.h"
#include "qvframework/visual/PrimitiveElements.h"
#include "qvframework/visual/ScreenSizeMgr.h"

namespace {

constexpr int32_t kNoConnection = 105, kHintText = 297, kCannotChallenge = 300;
constexpr int32_t kInviteTitle = 305, kInviteMessage = 306;
constexpr int32_t kAlertTitle = 104, kAlertText = 302;
constexpr int32_t kConnectAnswer = 1;  // the social connect popup's "connect"

void logEvent(const char* event) { AnalyticsSupervisor::instance()->logEventF2p(event); }

bool online() { return QvNative::getReachabilityStatus() != 0; }

void showMessage(int32_t entry) { Krel2Popup::createMessagePopup(gameString(entry), true, false)->showInCurrentView(); }

}  // namespace

NewBlitzController* NewBlitzController::create() { return qvAutorelease(new NewBlitzController()); }

// The content element has to exist before rebuildContent, which empties and refills it. The hint
// is added last so that it covers what was built.
View* NewBlitzController::initWithParent(View* parent) {
  BaseBlitzController::initWithParent(parent);
  content = addContent();
  rebuildContent();
  addBackButton(kBack, this);
  Preferences* prefs = Preferences::sharedInstance;
  if (prefs && !prefs->getBool(PREFS_BLITZ_NEWGAME_TUTOR_SHOWN)) {
    // Marked as shown when the hint goes up, not when it is dismissed, so leaving the screen early
    // does not bring it back.
    prefs->setBool(true, PREFS_BLITZ_NEWGAME_TUTOR_SHOWN, false);
    showFirstOpenHint();
  }
  return this;
}

// Ends the registration made in onActivated and gives up the popup reference, if one is still
// held.
void NewBlitzController::dealloc() {
  FacebookNetworkManager::instance()->removeDelegate(this);
  releaseFacebookPopup();
  BaseBlitzController::dealloc();
}

void NewBlitzController::rebuildContent() {
  content->removeAllChildren();
  // The old children are gone, so the pointers to them are reset before anything can return early.
  // Offline both stay null, which is why their users check them.
  friendsList = nullptr;
  connectButton = nullptr;
  connectBounce = -1;
  if (!online()) {
    BaseElement* message = BlitzHelper::createFramedText(gameString(kNoConnection), 1.5f, 1.2f);
    message->setAnchors(CENTER, CENTER);
    content->addChild(message);
    return;
  }
  // The list grows and the connect button moves down by the same amount, which keeps their
  // spacing: with an offset of 20 both shift by 40.
  const float extra = 2 * ScreenSizeMgr::instance().offset.y;
  friendsList = FriendPlayersList::create()->init();
  friendsList->setAnchors(TOP | HCENTER, TOP | HCENTER);
  friendsList->setDelegate(this);
  friendsList->y = kListTop;
  friendsList->setHeight(kListHeight + extra);
  content->addChild(friendsList);
  if (isNotIOS5()) {
    // With no connect button to make room for, the list takes its other height instead.
    if (ProgressPrefs::isUnrestrictedUser() && !FacebookNetworkManager::instance()->isLoggedIn()) {
      connectButton = BlitzHelper::createFacebookLoginButton();
      connectButton->buttonID = kConnect;
      connectButton->delegate = this;
      connectButton->setAnchors(TOP | HCENTER, TOP | HCENTER);
      connectButton->y = kConnectTop + extra;
      content->addChild(connectButton);
    } else {
      friendsList->setHeight(kListHeightWithoutConnect + extra);
    }
  } else if (friendsList->getItemsCount() == 0) {
    AlertPresenter::create()->showPopupWithTitle(gameString(kAlertTitle), gameString(kAlertText), nullptr);
  }
}

// Covers the screen until the first touch, which is not passed on and sets the rows and the
// connect button bouncing.
void NewBlitzController::showFirstOpenHint() {
  BaseElement* text = BlitzHelper::createFramedText(gameString(kHintText), 2.0f, 2.0f);
  text->setAnchors(CENTER, CENTER);
  RectangleElement* blackout = RectangleElement::create();
  const ScreenSizeMgr& screen = ScreenSizeMgr::instance();
  blackout->setSize(screen.extendedSize.x, screen.extendedSize.y);
  blackout->ownColor = RGBAColor{0, 0, 0, 0.5f};
  blackout->setAnchors(CENTER, CENTER);
  // It covers the whole screen: every touch hits it.
  blackout->setTouchMode(kTouchable | kOwnTouchNeedsHit | kSecondaryTouches | kHitEverywhere, true);
  // Up and move are swallowed too, so the rest of the dismissing touch doesn't reach the rows
  // below.
  const TouchHandler handled = [](float, float, int32_t) { return true; };
  blackout->setTouchHandler(kTouchUp, handled);
  blackout->setTouchHandler(kTouchMove, handled);
  // The list and button are read through this at the time of the touch, as a rebuild may have
  // replaced them since the hint appeared. The blackout is only marked for removal because its own
  // handler is still running.
  blackout->setTouchHandler(kTouchDown, [this, blackout, text](float, float, int32_t) {
    blackout->markForRemoval();
    text->markForRemoval();
    hintBlackout = nullptr;
    if (friendsList) friendsList->bounceButtons();
    if (connectButton) {
      // The timeline's id is kept so that the connect popup's answer can stop the bounce.
      connectBounce = connectButton->addBounceAnimation(2.0f);
      connectButton->playTimeline(connectBounce);
    }
    return true;
  });
  hintBlackout = blackout;
  // The text is added after the blackout so that it is drawn over it.
  addChild(blackout);
  addChild(text);
}

// ---- Life cycle ---------------------------------------------------------------------------

void NewBlitzController::onActivated() {
  FacebookNetworkManager::instance()->addDelegate(this);
  // The hat popup goes first: pending achievements are shown only when there is none, which
  // includes Blitz not being ready.
  Popup* hat = BlitzHelper::isBlitzReady() ? BlitzHelper::createHatPopup() : nullptr;
  if (hat) {
    hat->delegate = this;
    hat->showInCurrentView();
  } else {
    AchievementNotifications::showPending();
  }
  shown = true;
  Krel2View::onActivated();
}

void NewBlitzController::onViewShown() {
  // A call that finds the flag unset only sets it; the event is logged from the next one on.
  if (shown) logEvent("NEWBLITZ_SCREEN_SHOWN");
  shown = true;
  BaseBlitzController::onViewShown();
}

void NewBlitzController::onBackPressed() { deactivate(); }

void NewBlitzController::onButtonPressed(int32_t buttonId) {
  if (buttonId == kBack) {
    onBackPressed();
  } else if (buttonId == kConnect) {
    // Any earlier popup is released before the pointer is overwritten, otherwise its reference
    // would be lost.
    releaseFacebookPopup();
    facebookPopup = qvRetain(Krel2Popup::createFacebookConnectPopup(this));
    facebookPopup->showInCurrentView();
    logEvent("NEWBLITZ_FACEBOOK_PRESSED");
  }
}

// ---- Choosing the opponent ----------------------------------------------------------------

void NewBlitzController::onFriendSelected(FacebookPlayer* friendPlayer) {
  if (BlitzHelper::canChallengeFriend(friendPlayer)) {
    BlitzInvitationPopup* popup = BlitzInvitationPopup::create()->initWithFriend(friendPlayer);
    // No popup may come back for this friend; then nothing opens, though the press is still
    // logged.
    if (popup) {
      popup->setDelegate(this);
      popup->showInCurrentView();
    }
  } else {
    showMessage(kCannotChallenge);
  }
  logEvent("NEWBLITZ_FRIEND_PRESSED");
}

void NewBlitzController::onPlayerSelected(const Blitz::Player& player) {
  // This popup carries a player and no friend, so invitedPlayerId takes the id from getPlayer().
  BlitzInvitationPopup* popup = BlitzInvitationPopup::create();
  popup->setPlayer(player);
  popup->setDelegate(this);
  popup->showInCurrentView();
}

void NewBlitzController::onInviteSelected() {
  if (online()) {
    FacebookManager::instance()->sendAppRequest(gameString(kInviteTitle)->toStdString(),
                                                gameString(kInviteMessage)->toStdString(), {});
  } else {
    showMessage(kNoConnection);
  }
  logEvent("NEWBLITZ_INVITE_PRESSED");
}

// A friend's progress data comes first; without a friend, or without that data, the popup's own
// player is used. A friend with id 42 gives 42, a random player with id 7 gives 7.
int64_t NewBlitzController::invitedPlayerId(const BlitzInvitationPopup& popup) {
  const ProgressData* progress = popup.getFriend() ? popup.getFriend()->getProgressData() : nullptr;
  return progress ? progress->getPlayerId() : popup.getPlayer().playerId;
}

void NewBlitzController::onInvitationAccepted(BlitzInvitationPopup* popup) { startMatch(invitedPlayerId(*popup), false); }

void NewBlitzController::onInvitationDeclined(BlitzInvitationPopup* popup) { popup->hide(); }

void NewBlitzController::playGame(const Blitz::Game& game) { enterMatch(game); }

// ---- The social network -------------------------------------------------------------------

void NewBlitzController::dropConnectButton() {
  if (connectButton) connectButton->markForRemoval();
  connectButton = nullptr;
}

// Being logged in changes both the rows and the need for the connect button, so the content is
// rebuilt at once; onFriendsUpdated rebuilds it again when the friends change.
void NewBlitzController::onLoggedIn(FacebookNetworkManager*) {
  dropConnectButton();
  rebuildContent();
  logEvent("NEWBLITZ_FACEBOOK_CONNECTED");
}

void NewBlitzController::onFriendsUpdated(FacebookNetworkManager*, const std::vector<FacebookPlayer*>&) {
  dropConnectButton();
  rebuildContent();
}

void NewBlitzController::onInviteFriendSent(FacebookNetworkManager*, const std::vector<std::string>& recipients) {
  const int32_t invited = static_cast<int32_t>(recipients.size());
  AnalyticsSupervisor::instance()->logEventF2pWithParams("NEWBLITZ_INVITE_INVITED", [invited](QvDictionary* params) {
    AnalyticsParams::putInt(params, "value", invited);
  });
}

// ---- Popups -------------------------------------------------------------------------------

void NewBlitzController::releaseFacebookPopup() { qvClear(facebookPopup); }

void NewBlitzController::popupCustomButtonPressed(Popup* popup, int32_t buttonId) {
  // Only the connect popup is handled here; the hat popup and others go to the base class.
  if (!popup || popup != facebookPopup) {
    BaseBlitzController::popupCustomButtonPressed(popup, buttonId);
    return;
  }
  if (buttonId == kConnectAnswer) {
    // An id of -1 means no bounce was started on the present button, so there is nothing to stop.
    if (connectButton && connectBounce >= 0) connectButton->stopTimelineAt(connectBounce);
    connectBounce = -1;
    FacebookNetworkManager::instance()->login();
  }
  // Hidden while the reference is still held, since releasing first could destroy the popup before
  // hide() runs.
  popup->hide();
  releaseFacebookPopup();
}

// Covers a connect popup closed without an answer. After an answer the pointer is already cleared,
// so the comparison fails and nothing is released twice.
void NewBlitzController::popupClosed(Popup* popup) {
  if (popup && popup == facebookPopup) releaseFacebookPopup();
}
