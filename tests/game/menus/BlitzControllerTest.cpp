// The Blitz screen on the real root controller, without a server (every request fails on the
// next turn of the main loop): its layouts, what a row opens, the invitation's answers with their
// energy, the way back, the authentication's failures, and the push routing by screen.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "game/ads/VideoPlayer.h"
#include "game/level/model/GameState.h"
#include "game/media/EpisodeList.h"
#include "game/menus/Krel2RootController.h"
#include "game/menus/MapSelectController.h"
#include "game/menus/Processing.h"
#include "game/menus/RootScreens.h"
#include "game/menus/blitz/BlitzController.h"
#include "game/menus/blitz/BlitzInvitationPopup.h"
#include "game/menus/blitz/BlitzLists.h"
#include "game/menus/cartoons/CartoonsController.h"
#include "game/menus/player/PlayerController.h"
#include "game/menus/popups/Krel2Popup.h"
#include "game/menus/store/StoreViewController.h"
#include "game/prefs/Krel2Preferences.h"
#include "game/prefs/PreferenceKeys.h"
#include "game/progress/ProgressPrefs.h"
#include "game/social/BlitzDataProvider.h"
#include "game/social/BlitzHelper.h"
#include "game/store/EnergyHelper.h"
#include "platform/Reachability.h"
#include "qvframework/core/MainThread.h"
#include "qvframework/core/QvDictionary.h"
#include "qvframework/core/QvString.h"
#include "qvframework/ui/Button.h"
#include "tests/game/GameTestSupport.h"
#include "tests/game/menus/BlitzScreenFixture.h"
#include "tests/support/ServerProcess.h"
#include "tests/support/TestSupport.h"

namespace {

class BlitzControllerTest : public BlitzScreenTest {};

// The list layout with running matches, or without any while offline; else the empty one; and
// nothing is laid out while the player has no Blitz name.
TEST_F(BlitzControllerTest, TheLayoutFollowsTheMatchesTheNetworkAndTheName) {
  struct Case {
    const char* name;
    std::vector<G> games;
    bool online, named;
    BlitzController::Layout layout;
    int32_t rows;
  };
  const Case cases[] = {
      {"no match", {}, true, true, BlitzController::kEmpty, 0},
      {"no match, offline", {}, false, true, BlitzController::kList, 0},
      {"three matches", {kMyTurn, kWaiting, kReward}, true, true, BlitzController::kList, 3},
      {"no name", {kMyTurn}, true, false, BlitzController::kUnchanged, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    launchReady(c.named);
    Platform::setNetworkStatus(c.online ? Platform::NetworkStatus::ReachableViaWiFi
                                        : Platform::NetworkStatus::NotReachable);
    BlitzController* screen = showBlitz(c.games);
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->layout, c.layout);
    EXPECT_EQ(screen->ribbon != nullptr, c.layout == BlitzController::kEmpty);
    EXPECT_EQ(screen->list != nullptr, c.layout == BlitzController::kList);
    if (screen->list && c.online) {
      EXPECT_EQ(screen->list->getItemsCount(), c.rows);
    }
    if (c.layout == BlitzController::kUnchanged) {
      EXPECT_EQ(screen->content->childrenCount(), 0);
    }
    Platform::setNetworkStatus(Platform::NetworkStatus::ReachableViaWiFi);
    quit();
  }
}

// A waiting row shows the unavailable popup; a reward row asks for the reward behind the busy
// overlay; a my-turn row opens the invitation popup on that match.
TEST_F(BlitzControllerTest, ARowOpensWhatItsMatchAllows) {
  launchReady();
  BlitzController* screen = showBlitz({kMyTurn, kWaiting, kReward});
  ASSERT_NE(screen, nullptr);
  screen->onGameSelected(kWaiting);
  EXPECT_TRUE(traced("analytics BLITZMENU_CHALLENGE_PRESSED"));
  EXPECT_FALSE(traced("blitz request"));
  EXPECT_TRUE(traced("popup shown"));
  frames(60);

  trace.clear();
  screen->onGameSelected(kReward);
  EXPECT_TRUE(Krel2ProcessingSupervisor::instance().isShown());
  EXPECT_TRUE(traced("blitz request /reward"));
  EXPECT_TRUE(traced("analytics BLITZMENU_RESULT_PRESSED"));
  QvF::MainThread::runPending();
  frames(60);
  // The failed ask: the overlay goes and the connection problem is said.
  EXPECT_FALSE(Krel2ProcessingSupervisor::instance().isShown());

  trace.clear();
  screen->onGameSelected(kMyTurn);
  auto* popup = dynamic_cast<BlitzInvitationPopup*>(popupNamed("BlitzInvitationPopup"));
  ASSERT_NE(popup, nullptr);
  EXPECT_EQ(popup->getGame().id, kMyTurn.id);
  EXPECT_EQ(popup->invitationDelegate, screen);
  EXPECT_TRUE(traced("popup shown BlitzInvitationPopup"));
}

// Accepting takes two energy units and starts the match's first level; with one unit the
// out-of-energy popup shows instead, and the acceptance is logged either way.
TEST_F(BlitzControllerTest, AcceptingSpendsTwoEnergyUnitsOrAsksForMore) {
  for (const int32_t energy : {1, 2}) {
    SCOPED_TRACE(energy);
    launchReady();
    BlitzController* screen = showBlitz({kMyTurn});
    ASSERT_NE(screen, nullptr);
    setEnergy(energy);
    screen->onGameSelected(kMyTurn);
    frames(60);
    auto* popup = dynamic_cast<BlitzInvitationPopup*>(popupNamed("BlitzInvitationPopup"));
    ASSERT_NE(popup, nullptr);
    popup->onButtonPressed(BlitzInvitationPopup::kAccept);
    EXPECT_TRUE(traced("analytics BLITZMENU_CHALLENGE_ACCEPTED opponent_score=700"));
    if (energy == 1) {
      EXPECT_EQ(EnergyHelper::getCurrent(), 1);
      EXPECT_TRUE(traced("popup shown OutOfEnergyPopup"));
      EXPECT_FALSE(GameState::instance().isBlitzGame());
    } else {
      EXPECT_EQ(EnergyHelper::getCurrent(), 0);
      EXPECT_TRUE(GameState::instance().isBlitzGame());
      EXPECT_EQ(GameState::instance().getBlitzGame().id, kMyTurn.id);
      frames(kSwitchFrames);
      EXPECT_EQ(activeScreen(), kGameScreen);
    }
    GameState::instance().clearBlitzGame();
    quit();
  }
}

// Declining queues the rejection and closes the popup; the close button tells the screen nothing.
TEST_F(BlitzControllerTest, DecliningQueuesTheRejectionAndClosingSaysNothing) {
  launchReady();
  BlitzController* screen = showBlitz({kMyTurn});
  ASSERT_NE(screen, nullptr);
  screen->onGameSelected(kMyTurn);
  frames(60);
  auto* popup = dynamic_cast<BlitzInvitationPopup*>(popupNamed("BlitzInvitationPopup"));
  ASSERT_NE(popup, nullptr);
  trace.clear();
  popup->onButtonPressed(BlitzInvitationPopup::kClose);
  EXPECT_FALSE(traced("analytics BLITZMENU_CHALLENGE"));
  frames(60);
  screen->onGameSelected(kMyTurn);
  frames(60);
  popup = dynamic_cast<BlitzInvitationPopup*>(popupNamed("BlitzInvitationPopup"));
  ASSERT_NE(popup, nullptr);
  popup->onButtonPressed(BlitzInvitationPopup::kDecline);
  EXPECT_TRUE(traced("analytics BLITZMENU_CHALLENGE_REJECTED opponent_score=700"));
  const auto& rejections = BlitzDataProvider::instance()->getRejectionsToSend();
  ASSERT_EQ(rejections.size(), 1u);
  EXPECT_EQ(rejections[0].id, kMyTurn.id);
}

// Back leads to the map, but not while the busy overlay is up nor while the tutorial is due.
TEST_F(BlitzControllerTest, BackLeadsToTheMapUnlessBusyOrInTheTutorial) {
  launchReady();
  BlitzController* screen = showBlitz({kMyTurn});
  ASSERT_NE(screen, nullptr);
  Krel2ProcessingSupervisor::instance().show();
  screen->processButtonDown(QV_BASE_BUTTON_BACK);
  frames(kSwitchFrames);
  EXPECT_EQ(activeScreen(), kBlitzScreen);
  Krel2ProcessingSupervisor::instance().hide();
  frames(60);
  screen->processButtonDown(QV_BASE_BUTTON_BACK);
  frames(kSwitchFrames);
  EXPECT_EQ(activeScreen(), kMapScreen);
}

// The player's first action on the Blitz screen is told once, with the button it was: the new
// match's or back; later presses tell nothing.
TEST_F(BlitzControllerTest, OnlyTheFirstActionOnTheScreenIsToldWithItsButton) {
  const struct {
    BlitzController::ButtonId first, then;
    const char* action;
  } cases[] = {{BlitzController::kNewMatch, BlitzController::kBack, "new_blitz"},
               {BlitzController::kBack, BlitzController::kNewMatch, "menu"}};
  launchReady();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.action);
    prefs()->setBool(false, PREFS_BLITZ_FIRSTACTION_TAKEN, false);
    BlitzController* screen = showBlitz({kMyTurn});
    ASSERT_NE(screen, nullptr);
    screen->onButtonPressed(c.first);
    screen->onButtonPressed(c.then);
    std::vector<std::string> told;
    for (const std::string& line : trace) {
      if (line.rfind("analytics BLITZTUTOR_FIRSTACTION_PRESSED", 0) == 0) told.push_back(line);
    }
    EXPECT_THAT(told, ::testing::ElementsAre(std::string("analytics BLITZTUTOR_FIRSTACTION_PRESSED action=") + c.action));
    EXPECT_TRUE(prefs()->getBool(PREFS_BLITZ_FIRSTACTION_TAKEN));
    frames(kSwitchFrames);
  }
}

// While the tutorial is due only the tutorial match's row answers touches. A screen reached
// without the map's tutorial (which queues the match) queues it itself, and a list rebuilt under
// the pointer (the running matches changed) gets the pointer again: the screen never ends up
// answering nothing.
TEST_F(BlitzControllerTest, TheTutorialRowAloneAnswersTouchesHoweverTheScreenIsReached) {
  launchReady();
  prefs()->setBool(false, PREFS_BLITZ_TUTORIAL_SHOWN, false);
  ProgressPrefs::setLevelUnlocked(0, 14, true);
  ASSERT_TRUE(BlitzHelper::isTutorialPending());
  BlitzDataProvider::instance()->setActiveGames({});
  root()->showScreen(kBlitzScreen, nullptr);
  frames(kSwitchFrames);
  BlitzController* screen = blitz();
  ASSERT_NE(screen, nullptr);
  ASSERT_TRUE(BlitzDataProvider::instance()->hasTutorialGame());

  const auto touchableButtons = [screen] {
    std::vector<const Button*> found;
    std::function<void(const BaseElement*, bool)> walk = [&](const BaseElement* e, bool touchable) {
      touchable = touchable && e->hasTouchMode(BaseElement::kTouchable);
      if (auto* button = dynamic_cast<const Button*>(e); button && touchable) found.push_back(button);
      for (int32_t i = 0; i < e->childrenCount(); ++i) walk(e->getChild(i), touchable);
    };
    for (int32_t i = 0; i < screen->childrenCount(); ++i) walk(screen->getChild(i), true);
    return found;
  };
  for (const char* moment : {"opened", "after the matches changed"}) {
    SCOPED_TRACE(moment);
    const std::vector<const Button*> buttons = touchableButtons();
    ASSERT_EQ(buttons.size(), 1u) << "only the tutorial row";
    // The tutorial match is the list's first.
    EXPECT_NE(dynamic_cast<ActiveGamesList*>(buttons[0]->delegate), nullptr);
    EXPECT_EQ(buttons[0]->buttonID, 0);
    BlitzDataProvider::instance()->setActiveGames({Blitz::Game::createTutorialGame(), kWaiting});
    frames(2);
  }
}

// Asked back with "subView" = "blitzOpponent", the screen opens the new-match screen at once and
// logs no screen-shown event for it.
TEST_F(BlitzControllerTest, ReturningForANewOpponentOpensTheNewMatchScreen) {
  launchReady();
  QvDictionary* params = QvDictionary::create();
  params->setObjectForKey(U"blitzOpponent"_qs, U"subView"_qs);
  trace.clear();
  BlitzDataProvider::instance()->setActiveGames({kWaiting});
  root()->showScreen(kBlitzScreen, params);
  frames(kSwitchFrames);
  BlitzController* screen = blitz();
  ASSERT_NE(screen, nullptr);
  EXPECT_NE(screen->getActiveChildView(), nullptr);
  EXPECT_EQ(screen->getActiveChildView(), screen->getChildView(BlitzController::kNewMatchView));
  EXPECT_FALSE(traced("analytics BLITZMENU_SCREEN_SHOWN"));
}

// Without a name and without a network the authentication fails with the connection message,
// whose closing leads back to the map.
TEST_F(BlitzControllerTest, AFailedAuthenticationLeadsBackToTheMap) {
  launchReady(false);
  Platform::setNetworkStatus(Platform::NetworkStatus::NotReachable);
  BlitzController* screen = showBlitz({});
  ASSERT_NE(screen, nullptr);
  BlitzAuthentication failed;
  failed.status = BlitzAuthentication::kNoConnection;
  screen->onAuthenticationFinished(nullptr, failed);
  Popup* popup = popupNamed("connectionProblem");
  ASSERT_NE(popup, nullptr);
  frames(60);
  popup->onButtonPressed(0);
  Platform::setNetworkStatus(Platform::NetworkStatus::ReachableViaWiFi);
  frames(kSwitchFrames * 2);
  EXPECT_EQ(activeScreen(), kMapScreen);
}

// Starting a match checks the energy first (not while the tutorial is due); the failed invitation
// leaves the energy as it was.
TEST_F(BlitzControllerTest, AMatchIsStartedOnlyWithEnoughEnergyAndAFailedOneCostsNothing) {
  launchReady();
  BlitzController* screen = showBlitz({});
  ASSERT_NE(screen, nullptr);
  setEnergy(1);
  screen->startMatch(42, false);
  EXPECT_FALSE(traced("blitz request /invitation"));
  EXPECT_TRUE(traced("popup shown OutOfEnergyPopup"));
  frames(60);
  trace.clear();
  setEnergy(2);
  screen->startMatch(42, false);
  EXPECT_TRUE(traced("blitz request /invitation"));
  QvF::MainThread::runPending();
  frames(60);
  EXPECT_EQ(EnergyHelper::getCurrent(), 2);
  EXPECT_FALSE(Krel2ProcessingSupervisor::instance().isShown());
  EXPECT_EQ(activeScreen(), kBlitzScreen);
}

// While the tutorial is due the invitation goes out whatever the energy: the tutorial match costs
// nothing to start.
TEST_F(BlitzControllerTest, WhileTheTutorialIsDueTheInvitationAsksNoEnergy) {
  launchReady();
  BlitzController* screen = showBlitz({});
  ASSERT_NE(screen, nullptr);
  prefs()->setBool(false, PREFS_BLITZ_TUTORIAL_SHOWN, false);
  ProgressPrefs::setLevelUnlocked(0, 14, true);
  ASSERT_TRUE(BlitzHelper::isTutorialPending());
  setEnergy(0);
  trace.clear();
  screen->startMatch(42, false);
  EXPECT_TRUE(traced("blitz request /invitation"));
  EXPECT_FALSE(traced("popup shown OutOfEnergyPopup"));
  QvF::MainThread::runPending();
  frames(60);
  EXPECT_EQ(EnergyHelper::getCurrent(), 0);
}

// The out-of-energy popup's video: watched to 95 % (or further) it pays the video's energy, short
// of that it says the ad was not finished and pays nothing; a banner pays the banner's energy.
TEST_F(BlitzControllerTest, AVideoPaysItsEnergyFromNinetyFivePercentWatched) {
  const struct {
    const char* name;
    int32_t kind;
    float watched;
    int32_t paid;
  } cases[] = {
      {"94 % of a video", 2, 94.0f, 0},
      {"95 % of a video", 2, 95.0f, EnergyHelper::getVideoAdReward()},
      {"a whole video", 2, 100.0f, EnergyHelper::getVideoAdReward()},
      {"a banner", 1, 1.0f, EnergyHelper::getBannerAdReward()},
      {"nothing shown", 0, 0.0f, 0},
  };
  launchReady();
  BlitzController* screen = showBlitz({});
  ASSERT_NE(screen, nullptr);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    setEnergy(1);
    trace.clear();
    ExternalAdsPresenterDelegate::Params params;
    params.kind = c.kind;
    params.value = c.watched;
    screen->onExternalAdsPreShow(params);
    screen->onExternalAdsPostShow(params);
    EXPECT_EQ(EnergyHelper::getCurrent() - 1, c.paid);
    EXPECT_EQ(traced("popup shown AdsGiftPopup"), c.paid > 0);
    frames(60);
  }
}

// The Blitz hat popup's button opens the store on the hats; another popup's custom button opens
// nothing.
TEST_F(BlitzControllerTest, TheHatPopupsButtonOpensTheStoreOnTheHats) {
  launchReady();
  BlitzController* screen = showBlitz({});
  ASSERT_NE(screen, nullptr);
  Krel2Popup* other = Krel2Popup::createMessagePopup(U"x"_qs, true, false);
  screen->popupCustomButtonPressed(other, 1);
  EXPECT_EQ(screen->getChildView(BlitzController::kStoreView), nullptr);
  Krel2Popup* hat = Krel2Popup::createBlitzHatPopup(10);
  hat->showInCurrentView();
  frames(60);
  screen->popupCustomButtonPressed(hat, 1);
  frames(kSwitchFrames);
  auto* store = dynamic_cast<StoreViewController*>(screen->getChildView(BlitzController::kStoreView));
  ASSERT_NE(store, nullptr);
  EXPECT_EQ(screen->getTopmostView(), store);
  EXPECT_EQ(store->getCurrentCategory(), BlitzController::kHatStoreCategory);
}

// The hats explanation comes first: the player's Blitz name is asked only once it is closed.
TEST_F(BlitzControllerTest, TheNameIsAskedOnlyOnceTheHatsExplanationIsClosed) {
  launchReady(false);
  prefs()->setBool(false, PREFS_BLITZ_TUTORIAL_HATS_SHOWN, false);
  BlitzController* screen = showBlitz({});
  ASSERT_NE(screen, nullptr);
  auto* hats = dynamic_cast<Popup*>(screen->getChildWithName(U"hats_popup"_qs));
  ASSERT_NE(hats, nullptr);
  EXPECT_FALSE(Krel2ProcessingSupervisor::instance().isShown()) << "the name is not asked yet";
  hats->onButtonPressed(Krel2Popup::kCloseButtonId);
  frames(60);
  EXPECT_EQ(screen->getChildWithName(U"hats_popup"_qs), nullptr);
  EXPECT_TRUE(Krel2ProcessingSupervisor::instance().isShown()) << "the name is asked";
}

// A Blitz push on the map opens the Blitz screen; on the Blitz screen it only syncs.
TEST_F(BlitzControllerTest, APushOpensTheBlitzScreenFromTheMapAndOnlySyncsOnIt) {
  launchReady();
  root()->showScreen(kMapScreen, nullptr);
  frames(kSwitchFrames);
  ASSERT_EQ(activeScreen(), kMapScreen);
  BlitzHelper::handleBlitzPush();
  frames(kSwitchFrames);
  EXPECT_EQ(activeScreen(), kBlitzScreen);
  QvF::MainThread::runPending();  // the arrival's sync fails
  frames(10);
  trace.clear();
  BlitzHelper::handleBlitzPush();
  frames(kSwitchFrames);
  EXPECT_EQ(activeScreen(), kBlitzScreen);
  EXPECT_TRUE(traced("blitz request"));
  EXPECT_FALSE(traced("screen "));
}

// The push's routes by the screen showing: the menu, the map and a loading screen heading
// elsewhere switch to the Blitz screen; a loading screen heading to it and the Blitz screen only
// sync, the view open above the Blitz screen going; the cartoons and the video player are left
// alone while a video plays, and switch once none does; before the tutorial is behind the player
// nothing happens.
TEST_F(BlitzControllerTest, APushRoutesByTheScreenShowing) {
  // The video player's library comes from the reference server.
  TempDir videoData;
  ServerProcess videoServer{KREL2_SERVER, videoData.path()};
  ASSERT_TRUE(videoServer.running());
  // The cartoons play from an episode list with a page.
  struct VideoSources {
    explicit VideoSources(const std::string& url) {
      VideoPlayer::instance()->reset();
      VideoPlayer::setServiceUrl(url);
      const std::string list = R"(<root update="true"><hash value="7"/><list>
        <episode id="episode_1" number="1" url="krel2_1" image_id=""><text><en>One</en></text></episode>
        </list></root>)";
      EXPECT_TRUE(EpisodeListManager::instance()->parseBytes(list.data(), list.size()));
    }
    ~VideoSources() {
      VideoPlayer::instance()->reset();
      VideoPlayer::setServiceUrl("");
      EpisodeListManager::instance()->loadBundledList();
    }
  } videoSources(videoServer.url());

  auto showing = [this] {
    View* screen = root()->getActiveChildView();
    return screen && !root()->isTransitionInProgress() && !screen->isTransitionInProgress() ? activeScreen() : -1;
  };
  // Through a switch until the screen is showing, its own transition over.
  auto reach = [&](int32_t index) {
    for (int i = 0; i < 600 && showing() != index; ++i) frames(1);
  };
  auto from = [&](int32_t first, auto&& start, int32_t arrival) {
    return [&, first, start, arrival] {
      root()->showScreen(first, nullptr);
      reach(first);
      start();
      reach(arrival);
    };
  };
  auto cartoons = [this] { return dynamic_cast<CartoonsController*>(root()->getChildView(kCartoonsScreen)); };
  auto player = [this] { return dynamic_cast<PlayerController*>(root()->getChildView(kPlayerScreen)); };
  auto towards = [this](int32_t target) { return [this, target] { root()->showScreen(target, nullptr); }; };
  auto throughCompass = [this](int32_t target) {
    return [this, target] { root()->showScreenThroughCompass(target, nullptr); };
  };

  enum Route { kNothing, kSyncOnly, kSwitch };
  struct Case {
    const char* name;
    std::function<void()> arrive;  // shows the screen the push finds
    int32_t at;
    std::function<bool()> ready;  // the screen's state the case is about
    bool tutorialDue;
    Route route;
    int32_t to;  // where the player is in the end
  };
  const auto always = [] { return true; };
  const Case cases[] = {
      {"menu", from(kMapScreen, towards(kMenuScreen), kMenuScreen), kMenuScreen, always, false, kSwitch, kBlitzScreen},
      {"map", from(kMenuScreen, towards(kMapScreen), kMapScreen), kMapScreen, always, false, kSwitch, kBlitzScreen},
      {"map, tutorial due", from(kMenuScreen, towards(kMapScreen), kMapScreen), kMapScreen, always, true, kNothing, kMapScreen},
      {"Blitz with its history open",
       [&] {
         if (BlitzController* screen = showBlitz({kMyTurn})) screen->showChildView(BlitzController::kHistoryView);
         frames(kSwitchFrames);
       },
       kBlitzScreen, [&] { return blitz()->getTopmostView() != blitz(); }, false, kSyncOnly, kBlitzScreen},
      {"loading towards Blitz", from(kMapScreen, towards(kBlitzScreen), kLoadingScreen), kLoadingScreen, always, false,
       kSyncOnly, kBlitzScreen},
      {"loading towards the map", from(kMenuScreen, towards(kMapScreen), kLoadingScreen), kLoadingScreen, always, false,
       kSwitch, kBlitzScreen},
      {"compass towards Blitz", from(kMapScreen, throughCompass(kBlitzScreen), kCompassLoadingScreen),
       kCompassLoadingScreen, always, false, kSyncOnly, kBlitzScreen},
      {"compass towards the map", from(kMenuScreen, throughCompass(kMapScreen), kCompassLoadingScreen),
       kCompassLoadingScreen, always, false, kSwitch, kBlitzScreen},
      {"cartoons before a video plays", from(kMenuScreen, towards(kCartoonsScreen), kCartoonsScreen), kCartoonsScreen,
       [&] { return !cartoons()->isPlayingVideo(); }, false, kSwitch, kBlitzScreen},
      {"cartoons playing a video",
       [&] {
         from(kMenuScreen, towards(kCartoonsScreen), kCartoonsScreen)();
         for (int i = 0; i < 600 && !cartoons()->isPlayingVideo(); ++i) frames(1);
       },
       kCartoonsScreen, [&] { return cartoons()->isPlayingVideo(); }, false, kNothing, kCartoonsScreen},
      {"video player without a video", from(kMenuScreen, towards(kPlayerScreen), kPlayerScreen), kPlayerScreen,
       [&] { return !player()->isVideoPlaying(); }, false, kSwitch, kBlitzScreen},
      {"video player playing a video",
       [&] {
         from(kMenuScreen, towards(kPlayerScreen), kPlayerScreen)();
         for (int i = 0; i < 2000 && VideoPlayer::instance()->playlists().empty(); ++i) {
           QvF::MainThread::runPending();
           std::this_thread::sleep_for(std::chrono::milliseconds(2));
         }
         ASSERT_FALSE(VideoPlayer::instance()->playlists().empty());
         VideoPlayer::instance()->playVideo(VideoPlayer::instance()->playlists().front().videos.front().id);
         frames(1);
       },
       kPlayerScreen, [&] { return player()->isVideoPlaying(); }, false, kNothing, kPlayerScreen},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    launchReady();
    c.arrive();
    ASSERT_EQ(showing(), c.at);
    ASSERT_TRUE(c.ready());
    if (c.tutorialDue) prefs()->setBool(false, PREFS_BLITZ_TUTORIAL_SHOWN, false);
    QvF::MainThread::runPending();
    trace.clear();
    BlitzHelper::handleBlitzPush();
    EXPECT_EQ(traced("blitz request"), c.route == kSyncOnly) << "a sync on the spot";
    // A switch is traced as it begins; one from a loading screen as that screen's end.
    const bool fromLoading = c.at == kLoadingScreen || c.at == kCompassLoadingScreen;
    const std::string switchLine = (fromLoading ? "loaded " : "screen ") + std::to_string(c.at) + " -> 10";
    EXPECT_EQ(traced(switchLine), c.route == kSwitch) << "a switch on the spot";
    frames(kSwitchFrames);
    reach(c.to);
    EXPECT_EQ(showing(), c.to);
    if (c.at == kBlitzScreen) {
      EXPECT_EQ(blitz()->getTopmostView(), blitz()) << "the view above the Blitz screen went";
    }
    frames(kSwitchFrames);
    EXPECT_EQ(activeScreen(), c.to) << "and stays";
    quit();
  }
}

}  // namespace
