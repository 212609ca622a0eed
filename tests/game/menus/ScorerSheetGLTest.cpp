// The platform achievement service's sheets: every achievement with the signed-in player's
// percent (a check once completed) and every pack's board with the service's best score, drawn in
// the popup frame and left by the close button or the back key.
// Regenerate the goldens with KREL2_UPDATE_GOLDEN=1 (tests/support/GoldenImage.h).
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <httplib.h>

#include <chrono>
#include <thread>


#include "game/level/model/LevelScoreGate.h"
#include "game/menus/popups/ScorerSheet.h"
#include "game/progress/Achievement.h"
#include "game/resources/ResourceIds.h"
#include "game/social/BlitzServer.h"
#include "game/social/GameCenter.h"
#include "qvframework/core/MainThread.h"
#include "qvframework/core/QvString.h"
#include "tests/game/BundleGLTestSupport.h"
#include "tests/game/menus/PopupTapping.h"
#include "tests/support/GoldenImage.h"
#include "tests/support/ServerProcess.h"

namespace {

using namespace PopupTapping;

class ScorerSheetGLTest : public BundleGLTest {
 protected:
  void SetUp() override {
    GLEngineTest::SetUp();
    if (!gl.valid()) return;
    openBundle({STRINGS_TABLE, FONT_BIG, FONT_SMALL, IMAGE_POPUP, IMAGE_BUTTON_ROUND, ELEMENT_BUTTON_ROUND,
                ELEMENT_POPUP, IMAGE_BUTTON_SHORT, IMAGE_BUTTON_LONG, ELEMENT_BUTTON_LONG,
                IMAGE_MENU_POPUP_ACHIEV_ICONS});
    ASSERT_TRUE(server.running());
    BlitzServer::setUrl(server.url());
    BlitzServer::setTimeoutSeconds(1);
  }
  void TearDown() override {
    center->signOut();
    BlitzServer::setUrl("");
    BlitzServer::setTimeoutSeconds(60);
    BundleGLTest::TearDown();
  }
  // The sheet on a screen, shown until its animation ended and drawn (which places its buttons
  // for a tap), compared when named.
  BaseElement* shown(Popup* popup, const std::string& golden) {
    BaseElement* screen = centredOnScreen(popup, 64);
    gl.beginFrame();
    screen->draw();
    if (!golden.empty()) EXPECT_TRUE(matchesGolden(gl, {0, 0, 640, 960}, KREL2_GAME_GOLDEN_DIR, golden));
    return screen;
  }

  GameCenter* center = GameCenter::instance();
  TempDir serverData;
  ServerProcess server{KREL2_SERVER, serverData.path(), "--admin"};
};

TEST_F(ScorerSheetGLTest, TheSheetsListWhatTheServiceHoldsAndATapOrBackLeavesThem) {
  KREL2_REQUIRE_GL(gl);
  const std::vector<Achievement*>& all = Achievement::registry();
  ASSERT_GE(all.size(), 3u);
  const std::string forest = LevelScoreGate::packLeaderboard(0);
  // Another device's best, which the sign-in loads.
  ASSERT_TRUE(httplib::Client("127.0.0.1", server.port())
                  .Post("/scorer/scores?player=G:sheet", R"({"board":")" + forest + R"(","value":1234})",
                        "application/json"));
  center->signIn("G:sheet", "Sue");
  // The sign-in's load comes back on the main loop.
  for (int i = 0; i < 2000 && center->scores().count(forest) == 0; ++i) {
    QvF::MainThread::runPending();
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  ASSERT_EQ(center->scores().count(forest), 1u);
  center->reportAchievement(all[0]->platformId(), 100);
  center->reportAchievement(all[1]->platformId(), 40.7);

  ScorerSheet* achievements = ScorerSheet::createAchievements();
  ASSERT_EQ(achievements->rows().size(), all.size()) << "every achievement of the game";
  EXPECT_EQ(achievements->rows()[0].value, "done");
  EXPECT_EQ(achievements->rows()[1].value, "40%");
  EXPECT_EQ(achievements->rows()[2].value, "0%");
  EXPECT_EQ(achievements->rows()[0].label, all[0]->getTitle()->toStdString());
  EXPECT_EQ(achievements->roadName(), "scorer_achievements");

  ScorerSheet* boards = ScorerSheet::createLeaderboards();
  ASSERT_EQ(boards->rows().size(), 6u) << "one board per pack of the world map";
  EXPECT_EQ(boards->rows()[0].value, "1234");
  EXPECT_EQ(boards->rows()[1].value, "-");
  EXPECT_EQ(boards->roadName(), "scorer_leaderboards");

  struct Case {
    ScorerSheet* sheet;
    const char* golden;
    bool byBack;
  };
  for (const Case& c : {Case{achievements, "scorer_achievements.png", false}, Case{boards, "", true}}) {
    SCOPED_TRACE(c.sheet->roadName());
    Closer closer;
    c.sheet->delegate = &closer;
    BaseElement* screen = shown(c.sheet, c.golden);
    QvRef<BaseElement> keep(screen);
    if (c.byBack) {
      EXPECT_TRUE(c.sheet->processButtonDown(QV_BASE_BUTTON_BACK));
    } else {
      Button* close = buttonWithId(c.sheet, Krel2Popup::kCloseButtonId);
      ASSERT_NE(close, nullptr);
      tapAtItsCentre(screen, close);
    }
    run(screen, 64);
    EXPECT_EQ(closer.closed, 1);
    EXPECT_TRUE(c.sheet->isMarkedForRemoval());
    c.sheet->delegate = nullptr;
  }
}

// The sign-in sheet answers the service as the player does: its sign-in button signs the
// device's player in, its close button and back decline; answered some other way (the harness),
// it leaves by itself.
TEST_F(ScorerSheetGLTest, TheSignInSheetAnswersTheServiceAndLeavesOnceAnswered) {
  KREL2_REQUIRE_GL(gl);
  enum class How { SignIn, Close, Back, Elsewhere };
  const struct {
    How how;
    const char* golden;
    bool signedIn;
  } cases[] = {{How::SignIn, "scorer_signin.png", true},
               {How::Close, "", false},
               {How::Back, "", false},
               {How::Elsewhere, "", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.how));
    center->signOut();
    center->authenticate();
    ASSERT_TRUE(center->isSignInSheetShown());
    ScorerSheet* sheet = ScorerSheet::createSignIn();
    EXPECT_EQ(sheet->roadName(), "scorer_signin");
    Closer closer;
    sheet->delegate = &closer;
    BaseElement* screen = shown(sheet, c.golden);
    QvRef<BaseElement> keep(screen);
    EXPECT_TRUE(center->isSignInSheetShown()) << "it waits for the player";
    if (c.how == How::Back) {
      EXPECT_TRUE(sheet->processButtonDown(QV_BASE_BUTTON_BACK));
    } else if (c.how == How::Elsewhere) {
      center->answerSignInSheet(GameCenter::LoginAnswer::Fail);
    } else {
      Button* button = buttonWithId(sheet, c.how == How::SignIn ? 1 : Krel2Popup::kCloseButtonId);
      ASSERT_NE(button, nullptr);
      tapAtItsCentre(screen, button);
    }
    run(screen, 64);
    EXPECT_FALSE(center->isSignInSheetShown());
    EXPECT_EQ(center->isSignedIn(), c.signedIn);
    EXPECT_EQ(closer.closed, 1);
    EXPECT_TRUE(sheet->isMarkedForRemoval());
    sheet->delegate = nullptr;
  }
}

}  // namespace
