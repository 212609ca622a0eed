// The Blitz screens opened above the main one and from the settings, on the real root controller
// without a server: the new-match screen's first hint, its connect button and whom it invites;
// the history's rematch; the opt-out's answers.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "game/menus/blitz/BlitzDisableController.h"
#include "game/menus/blitz/BlitzHistoryController.h"
#include "game/menus/blitz/BlitzInvitationPopup.h"
#include "game/menus/blitz/NewBlitzController.h"
#include "game/progress/ProgressPrefs.h"
#include "game/social/FacebookNetworkManager.h"
#include "qvframework/core/MainThread.h"
#include "qvframework/ui/AnimatedButtonEx.h"
#include "qvframework/ui/ScreenTransitions.h"
#include "tests/game/menus/BlitzFriendFixture.h"
#include "tests/game/menus/BlitzScreenFixture.h"

namespace {

class BlitzSubScreensTest : public BlitzScreenTest {
 protected:
  void TearDown() override {
    FacebookNetworkManager* network = FacebookNetworkManager::instance();
    network->loggedIn = false;
    network->friends.clear();
    BlitzScreenTest::TearDown();
  }
  // Past the age gate: the connect button may be offered.
  void launchUnrestricted() {
    launchReady();
    ProgressPrefs::setCoppaShown(true);
    ProgressPrefs::setCoppaRestricted(false);
  }
  // The main screen's child view, opened by its button.
  template <class Screen>
  Screen* open(BlitzController* screen, int32_t button, int32_t view) {
    screen->onButtonPressed(button);
    frames(kSwitchFrames);
    return dynamic_cast<Screen*>(screen->getChildView(view));
  }
  NewBlitzController* openNewMatch() {
    return open<NewBlitzController>(showBlitz({}), BlitzController::kNewMatch, BlitzController::kNewMatchView);
  }
  void logIn(std::vector<std::unique_ptr<Friend>> list) { logInWithFriends(std::move(list), ownedFriends); }
  std::vector<std::unique_ptr<Friend>> ownedFriends;
};

// ---- The new-match screen ---------------------------------------------------------------

// The first opening covers the screen with the hint; the first touch, wherever it lands, only
// takes the hint away and sets the connect button bouncing; later openings show no hint.
TEST_F(BlitzSubScreensTest, TheFirstOpeningsHintTakesTheFirstTouchAndIsShownOnce) {
  launchUnrestricted();
  prefs()->setBool(false, PREFS_BLITZ_NEWGAME_TUTOR_SHOWN, false);
  NewBlitzController* newMatch = openNewMatch();
  ASSERT_NE(newMatch, nullptr);
  EXPECT_TRUE(prefs()->getBool(PREFS_BLITZ_NEWGAME_TUTOR_SHOWN));
  ASSERT_NE(newMatch->hintBlackout, nullptr);
  ASSERT_NE(newMatch->connectButton, nullptr);
  EXPECT_EQ(newMatch->connectBounce, -1);
  trace.clear();
  const float x = newMatch->connectButton->x + 320, y = newMatch->connectButton->y + 40;
  root()->onTouchDown(x, y, 0);
  root()->onTouchUp(x, y, 0);
  frames(30);
  EXPECT_EQ(newMatch->hintBlackout, nullptr);
  EXPECT_GE(newMatch->connectBounce, 0);
  EXPECT_FALSE(traced("popup shown"));
  EXPECT_FALSE(traced("analytics NEWBLITZ_FACEBOOK_PRESSED"));

  newMatch->onButtonPressed(NewBlitzController::kBack);
  frames(kSwitchFrames);
  newMatch = open<NewBlitzController>(blitz(), BlitzController::kNewMatch, BlitzController::kNewMatchView);
  ASSERT_NE(newMatch, nullptr);
  EXPECT_EQ(newMatch->hintBlackout, nullptr);
}

// The connect button shows under a shorter list only for a player past the age gate who is not
// logged in; logging in replaces it by the longer list. Offline only the message shows.
TEST_F(BlitzSubScreensTest, TheConnectButtonIsOfferedOnlyToAnUnrestrictedPlayerNotLoggedIn) {
  struct Case {
    const char* name;
    bool restricted, loggedIn, online;
    bool list, connect;
    float listHeight;
  };
  const Case cases[] = {
      {"logged out", false, false, true, true, true, NewBlitzController::kListHeight},
      {"logged in", false, true, true, true, false, NewBlitzController::kListHeightWithoutConnect},
      {"restricted", true, false, true, true, false, NewBlitzController::kListHeightWithoutConnect},
      {"offline", false, false, false, false, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    launchUnrestricted();
    ProgressPrefs::setCoppaRestricted(c.restricted);
    if (c.loggedIn) logIn({});
    Platform::setNetworkStatus(c.online ? Platform::NetworkStatus::ReachableViaWiFi
                                        : Platform::NetworkStatus::NotReachable);
    NewBlitzController* newMatch = openNewMatch();
    ASSERT_NE(newMatch, nullptr);
    EXPECT_EQ(newMatch->friendsList != nullptr, c.list);
    EXPECT_EQ(newMatch->connectButton != nullptr, c.connect);
    if (newMatch->friendsList) {
      EXPECT_FLOAT_EQ(newMatch->friendsList->height, c.listHeight);
    }
    if (c.connect) {
      trace.clear();
      logIn({});
      newMatch->onLoggedIn(FacebookNetworkManager::instance());
      EXPECT_EQ(newMatch->connectButton, nullptr);
      ASSERT_NE(newMatch->friendsList, nullptr);
      EXPECT_FLOAT_EQ(newMatch->friendsList->height, NewBlitzController::kListHeightWithoutConnect);
      EXPECT_TRUE(traced("analytics NEWBLITZ_FACEBOOK_CONNECTED"));
    }
    Platform::setNetworkStatus(Platform::NetworkStatus::ReachableViaWiFi);
    FacebookNetworkManager::instance()->loggedIn = false;
    quit();
  }
}

// A friend able to play is invited by the game server's id of its progress, not its social id;
// a friend on an old Blitz protocol gets the message instead; a suggested player by its own id.
TEST_F(BlitzSubScreensTest, AFriendIsInvitedByItsBlitzPlayerId) {
  launchUnrestricted();
  std::vector<std::unique_ptr<Friend>> friends;
  friends.push_back(std::make_unique<Friend>("4711", "Ann", 11, 2));
  friends.push_back(std::make_unique<Friend>("4712", "Ben", 12, 1));
  Friend* ann = friends[0].get();
  Friend* ben = friends[1].get();
  logIn(std::move(friends));
  NewBlitzController* newMatch = openNewMatch();
  ASSERT_NE(newMatch, nullptr);

  newMatch->onFriendSelected(ann);
  auto* popup = dynamic_cast<BlitzInvitationPopup*>(popupNamed("BlitzInvitationPopup"));
  ASSERT_NE(popup, nullptr);
  EXPECT_EQ(popup->invitationDelegate, newMatch);
  EXPECT_EQ(NewBlitzController::invitedPlayerId(*popup), 11);
  EXPECT_TRUE(traced("analytics NEWBLITZ_FRIEND_PRESSED"));
  trace.clear();
  popup->onButtonPressed(BlitzInvitationPopup::kAccept);
  EXPECT_TRUE(traced("blitz request /invitation"));
  QvF::MainThread::runPending();
  frames(60);

  trace.clear();
  newMatch->onFriendSelected(ben);
  EXPECT_TRUE(traced("popup shown"));
  EXPECT_FALSE(traced("popup shown BlitzInvitationPopup"));
  frames(60);

  Blitz::Player suggested;
  suggested.playerId = 31;
  suggested.name = "Cleo";
  newMatch->onPlayerSelected(suggested);
  popup = dynamic_cast<BlitzInvitationPopup*>(popupNamed("BlitzInvitationPopup"));
  ASSERT_NE(popup, nullptr);
  EXPECT_EQ(NewBlitzController::invitedPlayerId(*popup), 31);
}

// Inviting friends to the game without network says the connection message instead.
TEST_F(BlitzSubScreensTest, InvitingFriendsOfflineSaysTheConnectionMessage) {
  launchUnrestricted();
  NewBlitzController* newMatch = openNewMatch();
  ASSERT_NE(newMatch, nullptr);
  Platform::setNetworkStatus(Platform::NetworkStatus::NotReachable);
  trace.clear();
  newMatch->onInviteSelected();
  EXPECT_TRUE(traced("popup shown"));
  EXPECT_TRUE(traced("analytics NEWBLITZ_INVITE_PRESSED"));
}

// ---- The history --------------------------------------------------------------------------

// A rematch logs the old match's result, clicks one of the two tap sounds and asks for the
// invitation; only the match then played from the history is marked a rematch, at once.
TEST_F(BlitzSubScreensTest, ARematchLogsTheResultAndMarksOnlyTheMatchPlayedFromTheHistory) {
  struct Case {
    int32_t mine, theirs;
    const char* status;
  };
  const Case cases[] = {{900, 500, "win"}, {100, 500, "lost"}, {500, 500, "draw"}};
  launchReady();
  BlitzController* screen = showBlitz({});
  auto* history = open<BlitzHistoryController>(screen, BlitzController::kHistory, BlitzController::kHistoryView);
  ASSERT_NE(history, nullptr);
  EXPECT_TRUE(traced("analytics BLITZHISTORY_SCREEN_SHOWN"));
  setEnergy(10);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.status);
    G finished = match(40, G::kClosed, P::kRewarded);
    finished.me.blitzScore = c.mine;
    finished.opponent.blitzScore = c.theirs;
    trace.clear();
    history->onCompletedGameRestartPressed(finished);
    EXPECT_TRUE(traced(std::string("analytics BLITZHISTORY_REVANCHE_PRESSED status=") + c.status));
    EXPECT_TRUE(traced("sound 356") || traced("sound 357"));
    EXPECT_TRUE(traced("blitz request /invitation"));
    QvF::MainThread::runPending();
    frames(60);
  }
  history->playGame(match(41, G::kStarted, P::kStarted));
  // Saved at once: a run ended without saving keeps it.
  quit();
  launchReady();
  EXPECT_TRUE(prefs()->getBool(U"PREFS_BLITZ_GAME_REMATCH_41"_qs));
  showBlitz({})->playGame(match(42, G::kStarted, P::kStarted));
  EXPECT_FALSE(prefs()->getBool(U"PREFS_BLITZ_GAME_REMATCH_42"_qs));
}

// ---- The opt-out --------------------------------------------------------------------------

class BlitzDisableTest : public BlitzSubScreensTest {
 protected:
  // The opt-out page above the Blitz screen, as the settings open it.
  BlitzDisableController* openOptOut() {
    BlitzController* screen = showBlitz({});
    BlitzDisableController* page = BlitzDisableController::create();
    page->initWithParent(screen);
    screen->setChildViewAt(page, 5);
    screen->showChildView(5);
    frames(kSwitchFrames);
    return page;
  }
};

// Confirmed while the provider is busy, the opt-out fails at once; without a server it fails on
// the answer: the connection problem is said, the challenges stay on and the page stays.
TEST_F(BlitzDisableTest, AFailedOptOutSaysTheConnectionProblemAndKeepsTheChallengesOn) {
  for (const bool busy : {true, false}) {
    SCOPED_TRACE(busy ? "busy" : "no server");
    launchReady();
    BlitzDisableController* page = openOptOut();
    if (busy) BlitzDataProvider::instance()->requestReward(kReward);
    // Offline the connection problem is the game's own message popup.
    Platform::setNetworkStatus(Platform::NetworkStatus::NotReachable);
    trace.clear();
    page->onButtonPressed(BlitzDisableController::kConfirm);
    if (!busy) {
      EXPECT_TRUE(Krel2ProcessingSupervisor::instance().isShown());
      EXPECT_TRUE(traced("blitz request /profile"));
      QvF::MainThread::runPending();
    }
    frames(60);
    EXPECT_FALSE(Krel2ProcessingSupervisor::instance().isShown());
    EXPECT_TRUE(traced("popup shown"));
    EXPECT_TRUE(ProgressPrefs::isBlitzChallengeOn());
    EXPECT_EQ(blitz()->getActiveChildView(), page);
    QvF::MainThread::runPending();
    Platform::setNetworkStatus(Platform::NetworkStatus::ReachableViaWiFi);
    quit();
  }
}

// The server's yes records the challenges off (saved at once) and leaves the page; cancel leaves
// it without asking.
TEST_F(BlitzDisableTest, TheServersYesSwitchesTheChallengesOffAndCancelOnlyLeaves) {
  launchReady();
  BlitzDisableController* page = openOptOut();
  page->onButtonPressed(BlitzDisableController::kConfirm);
  page->onProfileVisibilityChanged(BlitzDataProvider::instance(), BlitzDisableController::kHideProfile, true);
  EXPECT_FALSE(ProgressPrefs::isBlitzChallengeOn());
  EXPECT_EQ(Krel2ProcessingSupervisor::instance().count(), 0);
  frames(kSwitchFrames);
  EXPECT_EQ(blitz()->getActiveChildView(), nullptr);

  page = openOptOut();
  trace.clear();
  page->onButtonPressed(BlitzDisableController::kCancel);
  frames(kSwitchFrames);
  EXPECT_FALSE(traced("blitz request"));
  EXPECT_EQ(blitz()->getActiveChildView(), nullptr);
}

}  // namespace
