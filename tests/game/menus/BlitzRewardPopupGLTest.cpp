// The Blitz reward popup on the bundle's element files: what a turn, a won, drawn and tutorial
// match show, the ledger paying a match once however often its popup opens, the coins landing on
// the counter, the share button and the one-time result hint; goldens of the four kinds.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/menus/blitz/BlitzRewardPopup.h"
#include "game/play/StatusIndicators.h"
#include "game/prefs/PreferenceKeys.h"
#include "game/progress/ProgressPrefs.h"
#include "game/resources/ResourceIds.h"
#include "game/social/BlitzDataProvider.h"
#include "game/social/BlitzHelper.h"
#include "platform/Device.h"
#include "qvframework/core/Preferences.h"
#include "qvframework/core/QvAutoreleasePool.h"
#include "qvframework/core/QvClock.h"
#include "qvframework/core/QvRandom.h"
#include "qvframework/core/QvString.h"
#include "qvframework/core/RoadTrace.h"
#include "qvframework/text/Text.h"
#include "qvframework/ui/Button.h"
#include "tests/game/BundleGLTestSupport.h"
#include "tests/game/menus/PopupTapping.h"
#include "tests/support/GoldenImage.h"

namespace {

using PopupTapping::buttonWithId;

class BlitzRewardPopupGLTest : public BundleGLTest {
 protected:
  void SetUp() override {
    GLEngineTest::SetUp();
    // Images first: element files take the textures loaded before them.
    openBundle({STRINGS_TABLE, FONT_BIG, FONT_SMALL, IMAGE_POPUP, IMAGE_BUTTON_SHORT, IMAGE_BUTTON_LONG,
                IMAGE_BUTTON_ROUND, IMAGE_BLITZ_COMMON, IMAGE_MAP_COMMON, IMAGE_STORE_F2P_RIBBONS, IMAGE_STORE_F2P, IMAGE_CHOMPEL, IMAGE_CHOMPEL_RESULT,
                IMAGE_CHOMPEL_HATS, IMAGE_BLITZ_AVATARS, IMAGE_BLITZ_TILES, IMAGE_CONFETTI, IMAGE_RESULT_SCREEN_FTP_2,
                ELEMENT_BUTTON_SHORT, ELEMENT_BUTTON_LONG, ELEMENT_BUTTON_ROUND, ELEMENT_POPUP,
                ELEMENT_CHOMPEL, ELEMENT_CHOMPEL_RESULT, ELEMENT_RESULT_CONFETTI, ELEMENT_RESULT_POPUP, ELEMENT_FB_SHARE_BTN});
    prefs = (new Preferences())->init();
    Preferences::sharedInstance = prefs;
    prefs->setBool(true, PREFS_COPPA_SHOWN, false);
    prefs->setBool(true, PREFS_BLITZ_RESULT_TUTOR_SHOWN, false);
    QvF::Clock::setVirtual(1.7e9);
    QvF::Random::seed(5);
    BlitzDataProvider::resetInstance();
    BlitzHelper::economy().payCoins = [this](int32_t coins) { paid += coins; };
    BlitzHelper::economy().coinsForScore = [](int32_t score) { return score / 10; };
    watcher = RoadTrace::watch([this](const std::string& line) { lines.push_back(line); });
  }
  void TearDown() override {
    RoadTrace::unwatch(watcher);
    for (BaseElement* each : screens) each->release();
    BlitzHelper::economy().payCoins = nullptr;
    BlitzHelper::economy().coinsForScore = nullptr;
    BlitzHelper::setTimesWon(0);
    BlitzDataProvider::resetInstance();
    Platform::setSystemVersion("9.0");
    Preferences::sharedInstance = nullptr;
    QvAutoreleasePool::drainAndRelease();
    qvClear(prefs);
    BundleGLTest::TearDown();
  }

  static Blitz::Game match(int64_t id, int32_t mine, int32_t theirs) {
    Blitz::Game game;
    game.id = id;
    game.state = Blitz::Game::kFinished;
    game.me.blitzScore = mine;
    game.me.blitzFruits = mine / 100;
    game.me.blitzState = Blitz::Player::kRewarded;
    game.opponent.playerId = 44;
    game.opponent.name = "Bea";
    game.opponent.customData = 8;
    game.opponent.blitzScore = theirs;
    game.opponent.blitzFruits = theirs / 100;
    game.opponent.blitzState = Blitz::Player::kTurnDone;
    return game;
  }
  // Opened on a screen of its own, flown in and past its reveal; the screen keeps it.
  BlitzRewardPopup* open(const Blitz::Game& game, BlitzRewardPopup::Context context, CoinsIndicator* counter = nullptr,
                         int frames = 0) {
    screen = BaseElement::create();
    screen->setSize(640, 960);
    screen->retain();
    screens.push_back(screen);
    BlitzRewardPopup* popup = BlitzRewardPopup::create()->init(game, counter, context);
    popup->setAnchors(BaseElement::CENTER, BaseElement::CENTER);
    screen->addChild(popup);
    popup->playShowTimeline();
    PopupTapping::run(screen, frames);
    return popup;
  }
  static int32_t myCoinsOf(const Blitz::Game& game) {
    int32_t coins = 0;
    Blitz::Game::getRewardCoins(game, &coins, nullptr);
    return coins;
  }
  bool traced(const std::string& prefix) const {
    for (const std::string& line : lines) {
      if (line.rfind(prefix, 0) == 0) return true;
    }
    return false;
  }
  int countTraced(const std::string& prefix) const {
    int n = 0;
    for (const std::string& line : lines) n += line.rfind(prefix, 0) == 0;
    return n;
  }
  static BaseElement* find(BaseElement* root, const std::string& name) {
    return root->getChildWithName(QvString::createWithStdString(name));
  }
  static int32_t tagged(BaseElement* root, int32_t tag) {
    if (!root) return 0;
    int32_t n = root->tag == tag;
    for (int32_t i = 0; i < root->childrenCount(); ++i) n += tagged(root->getChild(i), tag);
    return n;
  }
  bool drawnLike(const char* golden) {
    gl.beginFrame();
    screen->draw();
    return matchesGolden(gl, {0, 0, 640, 960}, KREL2_GAME_GOLDEN_DIR, golden);
  }

  Preferences* prefs = nullptr;
  int32_t paid = 0;
  int32_t watcher = -1;
  std::vector<std::string> lines;
  BaseElement* screen = nullptr;
  std::vector<BaseElement*> screens;  // retained
  static constexpr int kPastReveal = 4 * 64;  // four seconds of fixed steps
};

// The four kinds of popup, each on its parts: buttons, badge, confetti, scores, share, payment,
// the win counted and asked for, the shown event.
TEST_F(BlitzRewardPopupGLTest, EachKindOfEndShowsAndPaysWhatBelongsToIt) {
  KREL2_REQUIRE_GL(gl);
  const struct {
    const char* name;
    Blitz::Game game;
    BlitzRewardPopup::Context context;
    bool close, rematch, badge, confetti, matchScore, turnScore, share;
    int32_t coins, wins;
    const char* shown;  // the shown event's line, empty when none
    const char* golden;
  } cases[] = {
      {"tutorial", match(Blitz::Game::kTutorialId, 1001, 700), BlitzRewardPopup::MatchResult, false, false, true, true,
       true, false, false, -1, 0, "analytics BLITZREWARDSCR_SCREEN_SHOWN levels_won=0 score=1001 status=won",
       "blitz_reward_tutorial.png"},
      {"draw", match(5, 300, 300), BlitzRewardPopup::MatchResult, true, true, false, false, true, false, true, -1, 0,
       "analytics BLITZREWARDSCR_SCREEN_SHOWN levels_won=0 score=300 status=draw", "blitz_reward_draw.png"},
      {"turn", match(6, 900, 0), BlitzRewardPopup::TurnDone, true, false, false, false, false, true, false, 0, 0, "",
       "blitz_reward_turn.png"},
      {"win", match(7, 1200, 400), BlitzRewardPopup::MatchResult, true, false, true, true, true, false, true, -1, 1,
       "analytics BLITZREWARDSCR_SCREEN_SHOWN levels_won=0 score=1200 status=won", "blitz_reward_win.png"},
      {"loss", match(8, 200, 900), BlitzRewardPopup::MatchResult, true, true, true, true, true, false, true, -1, 0,
       "analytics BLITZREWARDSCR_SCREEN_SHOWN levels_won=0 score=200 status=loose", nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    paid = 0;
    lines.clear();
    BlitzHelper::setTimesWon(0);
    BlitzRewardPopup* popup = open(c.game, c.context, nullptr, kPastReveal);
    EXPECT_EQ(buttonWithId(popup, BlitzRewardPopup::kClose) != nullptr, c.close);
    EXPECT_EQ(buttonWithId(popup, BlitzRewardPopup::kRematch) != nullptr, c.rematch);
    EXPECT_NE(buttonWithId(popup, BlitzRewardPopup::kNewGame), nullptr);
    EXPECT_EQ(find(popup, "11/4") != nullptr, c.badge);
    BaseElement* confetti = find(popup, "confetti");
    EXPECT_EQ(confetti != nullptr, c.confetti);
    EXPECT_EQ(find(popup, "11/5") != nullptr, c.matchScore);
    EXPECT_EQ(find(popup, "11/6") != nullptr, c.turnScore);
    EXPECT_EQ(tagged(popup, BlitzRewardPopup::kShareTag), c.share ? 1 : 0);
    EXPECT_EQ(traced("blitz reward cheer"), c.confetti);
    EXPECT_EQ(paid, c.coins < 0 ? myCoinsOf(c.game) : c.coins);
    EXPECT_EQ(BlitzHelper::getTimesWon(), c.wins);
    EXPECT_EQ(traced("blitz request /experience"), c.wins > 0);
    EXPECT_EQ(countTraced("analytics BLITZREWARDSCR_SCREEN_SHOWN"), c.shown[0] ? 1 : 0);
    if (c.shown[0]) EXPECT_TRUE(traced(c.shown)) << lines.size();
    if (c.turnScore) {
      BaseElement* fruits = find(popup, "_fruit_score_left2");
      ASSERT_NE(fruits, nullptr);
      ASSERT_EQ(fruits->childrenCount(), 1);
      auto* label = dynamic_cast<Text*>(fruits->getChild(0));
      ASSERT_NE(label, nullptr);
      EXPECT_EQ(label->string->toStdString(), std::to_string(c.game.me.blitzFruits));
    }
    if (c.golden) EXPECT_TRUE(drawnLike(c.golden));
  }
}

// The Blitz screen's reply and the level controller's (or a reopened debug popup) both open the
// popup of one match: the ledger pays it once.
TEST_F(BlitzRewardPopupGLTest, OpenedTwiceForOneMatchPaysOnce) {
  KREL2_REQUIRE_GL(gl);
  const Blitz::Game game = match(21, 800, 500);
  const int32_t coins = myCoinsOf(game);
  ASSERT_GT(coins, 0);
  for (int round = 0; round < 2; ++round) open(game, BlitzRewardPopup::MatchResult, nullptr, kPastReveal);
  EXPECT_EQ(paid, coins);
  EXPECT_EQ(BlitzHelper::getTimesWon(), 1);
  EXPECT_EQ(countTraced("blitz paid 21"), 1);
  EXPECT_EQ(countTraced("blitz request /experience"), 1);
}

// The coins wait on the counter until 3.475 s; a popup closed before shows them at once.
TEST_F(BlitzRewardPopupGLTest, TheCoinsLandOnTheCounterWhenTheRevealIsOver) {
  KREL2_REQUIRE_GL(gl);
  const Blitz::Game game = match(31, 800, 500);
  const int32_t coins = myCoinsOf(game);
  ASSERT_GT(coins, 0);
  // The fresh store's amounts are signed at their first read, which tells the counter as a
  // change: read here, not in the middle of the popup's timeline.
  ProgressPrefs::getActiveHatId();
  CoinsIndicator* counter = CoinsIndicator::create()->initWithBidDelegate(-1, nullptr);
  QvRef<CoinsIndicator> keepCounter(counter);
  open(game, BlitzRewardPopup::MatchResult, counter, static_cast<int>(2.6f * 64));
  EXPECT_EQ(counter->pending, coins) << "still on their way at 2.6 s";
  PopupTapping::run(screen, static_cast<int>(0.9f * 64));
  EXPECT_EQ(counter->pending, 0) << "landed by 3.5 s";
  EXPECT_NE(find(counter, "11/7"), nullptr) << "the sparkle on the counter";

  // Another match, its popup closed at 1 s.
  BlitzRewardPopup* early = open(match(32, 800, 500), BlitzRewardPopup::MatchResult, counter, 64);
  EXPECT_EQ(counter->pending, coins);
  early->hide();
  PopupTapping::run(screen, 64);
  QvAutoreleasePool::drainAndRelease();
  EXPECT_EQ(counter->pending, 0) << "shown at once as the popup went";
}

// Without a counter the coins still reach the wallet and nothing waits to land.
TEST_F(BlitzRewardPopupGLTest, WithoutACounterTheWalletStillGetsTheCoins) {
  KREL2_REQUIRE_GL(gl);
  const Blitz::Game game = match(41, 600, 100);
  const int32_t coins = myCoinsOf(game);
  BlitzRewardPopup* popup = open(game, BlitzRewardPopup::MatchResult, nullptr, kPastReveal);
  EXPECT_EQ(paid, coins);
  EXPECT_EQ(popup->coinsBurst, nullptr);
}

// The share button is for unrestricted players on systems after 5: otherwise the frame is 70
// shorter than the content.
TEST_F(BlitzRewardPopupGLTest, RestrictedPlayersAndOldSystemsGetNoShareButton) {
  KREL2_REQUIRE_GL(gl);
  const struct {
    const char* name;
    bool restricted;
    const char* system;
    bool share;
  } cases[] = {{"unrestricted", false, "9.0", true}, {"restricted", true, "9.0", false}, {"5.x", false, "5.1", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    prefs->setBool(c.restricted, PREFS_COPPA_RESTRICTED, false);
    Platform::setSystemVersion(c.system);
    BlitzRewardPopup* popup = open(match(51, 700, 200), BlitzRewardPopup::MatchResult, nullptr, 64);
    EXPECT_EQ(tagged(popup, BlitzRewardPopup::kShareTag), c.share ? 1 : 0);
    const float frameHeight = popup->height;
    if (c.share) {
      EXPECT_GT(frameHeight, popup->content->height - 70);
    } else {
      EXPECT_FLOAT_EQ(frameHeight, popup->content->height - 70);
    }
  }
  // The pressed share button hands the text and link on.
  prefs->setBool(false, PREFS_COPPA_RESTRICTED, false);
  Platform::setSystemVersion("9.0");
  BlitzRewardPopup* popup = open(match(52, 700, 200), BlitzRewardPopup::MatchResult, nullptr, 2 * 64);
  ASSERT_NE(popup->shareButton, nullptr);
  lines.clear();
  popup->onButtonPressed(BlitzRewardPopup::kShareTag);
  EXPECT_EQ(popup->shareText().first, "I collected 7 fruits against Bea in a Blitz game!");
  EXPECT_TRUE(traced("share cancelled"));  // the share sheet, left without an answer
  EXPECT_TRUE(traced("analytics BLITZREWARDSCR_SHARE_PRESSED levels_won=0 score=700 status=won"));
}

// The hint over the turn's score: only for a match this device started, only once, and the popup
// deaf to touches until it shows.
TEST_F(BlitzRewardPopupGLTest, TheResultHintComesOnceAndOnlyForAMatchStartedHere) {
  KREL2_REQUIRE_GL(gl);
  prefs->setBool(false, PREFS_BLITZ_RESULT_TUTOR_SHOWN, false);
  BlitzRewardPopup* elsewhere = open(match(61, 500, 0), BlitzRewardPopup::TurnDone, nullptr, kPastReveal);
  EXPECT_FALSE(elsewhere->resultHintPending);
  EXPECT_EQ(find(elsewhere, "result_hint"), nullptr);

  BlitzDataProvider::instance()->noteCreatedHere(62);
  BlitzRewardPopup* here = open(match(62, 500, 0), BlitzRewardPopup::TurnDone, nullptr, 0);
  EXPECT_TRUE(here->resultHintPending);
  Button* newGame = buttonWithId(here, BlitzRewardPopup::kNewGame);
  ASSERT_NE(newGame, nullptr);
  EXPECT_FALSE(newGame->hasTouchMode(BaseElement::kTouchable)) << "deaf until the hint shows";
  PopupTapping::run(screen, static_cast<int>(2.7f * 64));
  EXPECT_NE(find(here, "result_hint"), nullptr);
  EXPECT_TRUE(prefs->getBool(PREFS_BLITZ_RESULT_TUTOR_SHOWN));
  EXPECT_TRUE(newGame->hasTouchMode(BaseElement::kTouchable));
  if (gl.valid()) EXPECT_TRUE(drawnLike("blitz_reward_hint.png"));
  // A tap anywhere takes the hint away.
  screen->onTouchDown(20, 20, 0);
  screen->onTouchUp(20, 20, 0);
  PopupTapping::run(screen, 4);
  EXPECT_EQ(find(here, "result_hint"), nullptr);

  BlitzRewardPopup* again = open(match(62, 500, 0), BlitzRewardPopup::TurnDone, nullptr, kPastReveal);
  EXPECT_FALSE(again->resultHintPending);
  EXPECT_EQ(find(again, "result_hint"), nullptr);
}

}  // namespace
