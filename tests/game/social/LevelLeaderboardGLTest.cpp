// The friends' level leaderboard on the generated bundle: logged out its connect invitation,
// logged in the player and the friends who scored on the level, best first, with the crown on
// the first tile and the player's own tinted.
// Regenerate the goldens with KREL2_UPDATE_GOLDEN=1 (tests/support/GoldenImage.h).
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "game/menus/settings/LanguageController.h"
#include "game/prefs/PreferenceKeys.h"
#include "game/resources/ResourceIds.h"
#include "game/social/BlitzServer.h"
#include "game/social/FacebookManager.h"
#include "game/social/FacebookNetworkManager.h"
#include "game/social/LevelLeaderboard.h"
#include "game/social/PlayerElements.h"
#include "game/social/Players.h"
#include "game/social/SocialProgressProvider.h"
#include "platform/FileSystem.h"
#include "platform/Reachability.h"
#include "qvframework/core/Preferences.h"
#include "qvframework/core/QvRandom.h"
#include "qvframework/core/QvString.h"
#include "qvframework/text/Text.h"
#include "qvframework/ui/AnimatedButtonEx.h"
#include "qvframework/ui/HBox.h"
#include "qvframework/ui/ScrollableContainer.h"
#include "qvframework/visual/BaseElementHelper.h"
#include "qvframework/visual/FlashAnimation.h"
#include "tests/game/BundleGLTestSupport.h"
#include "tests/game/menus/PopupTapping.h"
#include "tests/support/GoldenImage.h"
#include "tools/server/AvatarPicture.h"

namespace {

using PopupTapping::run;

// Both count from 0, while the level's id counts from 1: pack 0, level 2 is "1_3". logIn writes
// that id out by hand, so a change here needs the same change there.
constexpr int32_t kPack = 0, kLevel = 2;  // level "1_3"

// One friend as a test gives it: the id serves both as the Facebook account's and to find the
// stored picture, and a score of 0 keeps the friend off the board.
struct Friend {
  const char* id;
  const char* name;
  int32_t score;
};

class LevelLeaderboardGLTest : public BundleGLTest {
 protected:
  // Without a valid GL context this stops before prefs and the hooks exist, so TearDown asks the
  // same question before it undoes them.
  void SetUp() override {
    GLEngineTest::SetUp();
    if (!gl.valid()) return;
    openBundle({STRINGS_TABLE, FONT_SMALL, FONT_BIG, IMAGE_PROCESSING_ASSETS, IMAGE_FB_LEADERBOARD, IMAGE_BLITZ_COMMON,
                IMAGE_BLITZ_TILES, ELEMENT_BLITZ_ANIMATIONS, ELEMENT_FB_LEADERBOARD});
    prefs = (new Preferences())->init();
    Preferences::sharedInstance = prefs;
    // The same seed before each test, so that whatever draws on the random sequence repeats from
    // run to run.
    QvF::Random::seed(3);
    BlitzServer::setUrl("");
    // Reads myScore when it is called, so a test may set it after SetUp; every other level answers
    // 0. The hook holds this fixture and has to be gone before the fixture is.
    SocialProgressProvider::localProgress().levelScore = [this](int32_t pack, int32_t level) {
      return pack == kPack && level == kLevel ? myScore : 0;
    };
    // Stands in for the popup and only notes the message's id. The list is static, so it outlives
    // each test and is emptied here.
    FBLevelLeaderboard::installMessagePopup([](int32_t id) { shownMessages().push_back(id); });
    shownMessages().clear();
  }
  void TearDown() override {
    if (gl.valid()) {
      // The session and the friends live in singletons that outlast the fixture; left alone, the
      // next test would start logged in.
      FacebookNetworkManager::instance()->onSessionClosed();
      FacebookManager::instance()->friends.clear();
      SocialProgressProvider::localProgress().levelScore = nullptr;
      FBLevelLeaderboard::installMessagePopup(nullptr);
      // The logged-out test takes the network away; the tests after it expect it back.
      Platform::setNetworkStatus(Platform::NetworkStatus::ReachableViaWiFi);
      // The shared pointer goes first, so that it never points at preferences already released.
      Preferences::sharedInstance = nullptr;
      prefs->release();
    }
    BundleGLTest::TearDown();
  }
  static std::vector<int32_t>& shownMessages() {
    static std::vector<int32_t> shown;
    return shown;
  }
  // The session open as Ada, her friends' summaries in: each friend a score on the level. Every
  // picture is stored beforehand, as a second run finds them.
  void logIn(const std::vector<Friend>& friends) {
    FacebookManager* bridge = FacebookManager::instance();
    // The player's own data has to be in place before onMeLoaded reports it as loaded.
    bridge->userInfo = {{"id", "100001"}, {"name", "Ada Green"}};
    storePicture("100001");
    FacebookNetworkManager* manager = FacebookNetworkManager::instance();
    manager->onSessionOpened();
    manager->onMeLoaded();
    std::string entries;
    int32_t playerId = 10;
    for (const Friend& f : friends) {
      // The name comes from here: the summary built below carries only the account's id and the
      // score, and the two meet by that id.
      bridge->friends[f.id] = {{"id", f.id}, {"name", f.name}};
      storePicture(f.id);
      if (!entries.empty()) entries += ",";
      // Player ids run 10, 11, 12 and so on, apart from the Facebook ids. The closing run of
      // brackets ends, in order, the values, the entity, the list, the experience and the entry.
      entries += R"({"playerId": )" + std::to_string(playerId++) + R"(, "socialAccounts": [{"type": "facebook", "id": ")" +
                 f.id + R"("}], "experience": {"entities": [{"type": "level", "id": "1_3", "values": {"score": )" +
                 std::to_string(f.score) + "}}]}}";
    }
    // The text goes through the provider's own parser, so the board is fed the structure a
    // server's answer would give.
    const auto summaries = SocialProgressProvider::parseAccountsExperience(R"({"accountsExperience": [)" + entries + "]}");
    ASSERT_TRUE(summaries);
    manager->onProgressDataReceived(SocialProgressProvider::instance(), *summaries);
  }
  static void storePicture(const std::string& id) {
    // This player exists only to tell where the picture for the id is kept, so the test need not
    // know how the path is made.
    std::shared_ptr<FacebookPlayer> probe = FacebookPlayer::create();
    probe->initWithIdFallback(id, "", nullptr);
    ASSERT_TRUE(Platform::writeFileAtomically(probe->avatarPath(), drawAvatarPng(id, 64, 64)));
  }
  // The leaderboard in a screen of its own, at the level.
  FBLevelLeaderboard* show(int32_t location) {
    // The member keeps the screen, and the board in it, alive after the return; a second call
    // replaces both.
    screen = BaseElement::create();
    screen->setSize(640, 960);
    FBLevelLeaderboard* board = FBLevelLeaderboard::create()->initWithLocation(location);
    screen->addChild(board);
    board->setLevel(kPack, kLevel);
    return board;
  }
  // Children come in the row's order, best first. The cast is unchecked and relies on the row
  // holding nothing but LeaderEntry tiles.
  std::vector<LeaderEntry*> entries(FBLevelLeaderboard* board) {
    std::vector<LeaderEntry*> all;
    for (int32_t i = 0; i < board->row->childrenCount(); ++i) all.push_back(static_cast<LeaderEntry*>(board->row->getChild(i)));
    return all;
  }
  // Gives an empty name when the tile has no avatar slot or the slot's first child is no
  // AvatarElement, so a comparison fails instead of crashing.
  static std::string nameOf(const LeaderEntry* entry) {
    BaseElement* slot = entry->frame->getChildWithName(U"_fb_avatar"_qs);
    auto* avatar = slot ? dynamic_cast<AvatarElement*>(slot->getChild(0)) : nullptr;
    return avatar ? avatar->player()->getName() : "";
  }
  static bool tinted(const LeaderEntry* entry) {
    const RGBAColor c = entry->frame->getChildWithName(U"fb_frame"_qs)->color;
    // The tolerance of 0.001 is finer than one colour step, 1/255 or about 0.0039, so a
    // neighbouring shade does not pass.
    return std::abs(c.r - 212 / 255.0f) < 1e-3f && std::abs(c.g - 251 / 255.0f) < 1e-3f && std::abs(c.b - 114 / 255.0f) < 1e-3f;
  }
  // Compares only a strip 640 by 240, not the whole 640 by 960 screen.
  void draw(const std::string& golden) {
    gl.beginFrame();
    screen->draw();
    EXPECT_TRUE(matchesGolden(gl, {0, 720, 640, 240}, KREL2_GAME_GOLDEN_DIR, golden));
  }

  Preferences* prefs = nullptr;
  int32_t myScore = 0;
  QvRef<BaseElement> screen;
};

TEST_F(LevelLeaderboardGLTest, LoggedOutItInvitesAndTheButtonLogsInOnlyOnline) {
  KREL2_REQUIRE_GL(gl);
  FBLevelLeaderboard* board = show(FBLevelLeaderboard::kStartHub);
  run(screen, 30);
  EXPECT_TRUE(board->loginPanel->visible);
  EXPECT_FALSE(board->scroller->visible);
  draw("leaderboard_login_panel.png");

  Platform::setNetworkStatus(Platform::NetworkStatus::NotReachable);
  board->onButtonPressed(FBLevelLeaderboard::kConnectButton);
  // Offline, the press brings one message and, as the next check shows, opens no session.
  EXPECT_THAT(shownMessages(), ::testing::ElementsAre(105));
  EXPECT_NE(FacebookManager::instance()->sessionState(), FacebookManager::SessionState::Opening);
  EXPECT_EQ(FBLevelLeaderboard::locationText(0), "levwonscr");
  EXPECT_EQ(FBLevelLeaderboard::locationText(1), "startscr");
  // A location without a text of its own gives an empty one.
  EXPECT_EQ(FBLevelLeaderboard::locationText(7), "");
}

// Beside the connect button the invitation wraps onto lines before it shrinks, in every language
// offered: drawn near the size of the tiles' scores, within the screen's width and above its
// bottom edge (on one line it was drawn at a twentieth of its size).
TEST_F(LevelLeaderboardGLTest, TheInvitationStaysReadableInEveryLanguage) {
  KREL2_REQUIRE_GL(gl);
  constexpr float kReadable = 0.35f;  // the tiles' scores are drawn at 0.5 in this font
  for (const char* language : LanguageController::languages()) {
    SCOPED_TRACE(language);
    // Language and preference change and the strings and font load again before the board is
    // built, because its texts are made from them.
    resources->speak(language);
    prefs->setString(QvString::createWithStdString(language), PREFS_LOCALE, false);
    resources->load({STRINGS_TABLE, FONT_SMALL}, true);
    FBLevelLeaderboard* board = show(FBLevelLeaderboard::kStartHub);
    run(screen, 1);
    Text* invite = nullptr;
    for (int32_t i = 0; i < board->loginPanel->childrenCount() && !invite; ++i) {
      invite = dynamic_cast<Text*>(board->loginPanel->getChild(i));
    }
    ASSERT_NE(invite, nullptr);
    float drawnScale = 1;
    // Scales multiply up the tree: a text at 0.5 in a panel at 0.8 is drawn at 0.4, which still
    // passes 0.35.
    for (const BaseElement* e = invite; e; e = e->parent) drawnScale *= e->scaleX;
    EXPECT_GE(drawnScale + 1e-4f, kReadable);
    const ElementRect r = BaseElementHelper::getScaledRect(invite);
    EXPECT_GE(r.x, 0.0f);
    EXPECT_LE(r.x + r.width, 640.5f);
    EXPECT_LE(r.y + r.height, 960.5f);
  }
  resources->speak("en");
  prefs->setString(U"en"_qs, PREFS_LOCALE, false);
  resources->load({STRINGS_TABLE, FONT_SMALL}, true);
}

TEST_F(LevelLeaderboardGLTest, ALonePlayerIsFirstWithTheCrownAndTinted) {
  KREL2_REQUIRE_GL(gl);
  logIn({{"100002", "Ben Moss", 0}});  // a friend at 0 is left out
  FBLevelLeaderboard* board = show(FBLevelLeaderboard::kLevelWon);
  run(screen, 40);
  EXPECT_FALSE(board->loginPanel->visible);
  const std::vector<LeaderEntry*> row = entries(board);
  // The player stays on the board with myScore at 0, though a friend with the same score does not.
  ASSERT_EQ(row.size(), 1u);
  EXPECT_EQ(row[0]->rank, 1);
  EXPECT_TRUE(row[0]->isLocal);
  EXPECT_NE(row[0]->crown, nullptr);
  EXPECT_TRUE(tinted(row[0]));
  EXPECT_EQ(nameOf(row[0]), "Ada Green");
  draw("leaderboard_lone_player.png");
}

TEST_F(LevelLeaderboardGLTest, TheFriendJustAboveThePlayerNudgesInAndThoseBelowSlideIn) {
  KREL2_REQUIRE_GL(gl);
  myScore = 500;
  // Given out of order on purpose of the check: Cleo's 700 comes before Dan's 800 here, but after
  // it in the row.
  logIn({{"100002", "Ben Moss", 900}, {"100003", "Cleo Park", 700}, {"100004", "Dan Reed", 800},
         {"100005", "Eve Stone", 300}, {"100006", "Finn Hale", 100}, {"100007", "Gus Zero", 0}});
  FBLevelLeaderboard* board = show(FBLevelLeaderboard::kLevelWon);
  const std::vector<LeaderEntry*> row = entries(board);
  std::vector<std::string> names;
  for (const LeaderEntry* e : row) names.push_back(nameOf(e));
  EXPECT_THAT(names, ::testing::ElementsAre("Ben Moss", "Dan Reed", "Cleo Park", "Ada Green", "Eve Stone", "Finn Hale"));
  struct Expected {
    int32_t timeline;
    float slideFrom;  // 0: no slide
  };
  // By place in the row: Cleo, just above the player, starts 10 to the right; Ada has a timeline
  // of her own and no slide; Eve and Finn, below her, start 100 to the left, Eve with a different
  // timeline as the nearest.
  const Expected expected[] = {{0, 0}, {0, 0}, {3, 10}, {1, 0}, {2, -100}, {0, -100}};
  // Taken before the first run, which already moves the tiles; the difference from their final
  // places is the slide.
  std::vector<float> first;
  for (const LeaderEntry* e : row) first.push_back(e->x);
  run(screen, 1);
  for (std::size_t i = 0; i < row.size(); ++i) {
    SCOPED_TRACE(names[i]);
    EXPECT_EQ(row[i]->rank, static_cast<int32_t>(i + 1));
    EXPECT_TRUE(row[i]->frame->isTimelinePlaying(expected[i].timeline));
    EXPECT_EQ(row[i]->crown != nullptr, i == 0);
    EXPECT_EQ(row[i]->isLocal, i == 3);
  }
  run(screen, 40);
  // In their places, side by side 30 apart; each began its slide where the table says.
  for (std::size_t i = 0; i < row.size(); ++i) {
    SCOPED_TRACE(names[i]);
    EXPECT_NEAR(first[i] - row[i]->x, expected[i].slideFrom, 0.01f);
    if (i > 0) {
      EXPECT_NEAR(row[i]->x - row[i - 1]->x, row[i - 1]->width + 30, 0.01f);
    }
  }
  EXPECT_TRUE(tinted(row[3]));
  EXPECT_FALSE(tinted(row[2]));
  draw("leaderboard_row.png");
}

}  // namespace
