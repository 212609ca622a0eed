// The Blitz mode's framed text, the result popup's first-time explanation, the clipped name
// plate, nested clips and the list rows on the bundle's art.
#include <gtest/gtest.h>

#include <functional>

#include "game/menus/GameController.h"
#include "game/menus/blitz/BlitzController.h"
#include "game/menus/blitz/BlitzDisableController.h"
#include "game/menus/blitz/BlitzHistoryController.h"
#include "game/menus/blitz/BlitzInvitationPopup.h"
#include "game/menus/blitz/NewBlitzController.h"
#include "game/progress/ProgressPrefs.h"
#include "platform/Reachability.h"
#include "game/prefs/PreferenceKeys.h"
#include "game/store/EnergyHelper.h"
#include "qvframework/core/QvClock.h"
#include "qvframework/core/QvRandom.h"
#include "qvframework/ui/ScreenTransitions.h"
#include "game/menus/popups/Krel2Popup.h"
#include "game/resources/GameStrings.h"
#include "game/resources/ResourceIds.h"
#include "game/social/BlitzHelper.h"
#include "qvframework/core/QvString.h"
#include "qvframework/visual/ImageQuads.h"
#include "qvframework/visual/ScreenSizeMgr.h"
#include "game/menus/blitz/BlitzLists.h"
#include "game/menus/blitz/PlayerNameElement.h"
#include "game/social/BlitzDataProvider.h"
#include "qvframework/core/Preferences.h"
#include "qvframework/text/Text.h"
#include "qvframework/ui/AnimatedButtonEx.h"
#include "qvframework/ui/Button.h"
#include "qvframework/visual/PrimitiveElements.h"
#include "tests/game/BundleGLTestSupport.h"
#include "tests/game/menus/PopupTapping.h"
#include "tests/support/GoldenImage.h"

namespace {

class BlitzGLTest : public BundleGLTest {
 protected:
  // Images first: element files take the textures loaded before them.
  const std::vector<int32_t> screenIds = {STRINGS_TABLE, FONT_BIG, FONT_SMALL, IMAGE_POPUP, IMAGE_BUTTON_SQUARE, IMAGE_BUTTON_ROUND,
                IMAGE_BLITZ_COMMON, IMAGE_MAP_COMMON, IMAGE_CHOMPEL, IMAGE_CHOMPEL_RESULT, IMAGE_RESULT_SCREEN_FTP_2,
                IMAGE_BLITZ_TILES, IMAGE_BLITZ_AVATARS, IMAGE_CHESTS_UNLOCK, IMAGE_BUTTON_SHORT, IMAGE_CHOMPEL_HATS,
                IMAGE_STORE_F2P_RIBBONS, IMAGE_TUTOR, IMAGE_STORE_F2P, IMAGE_BUTTON_LONG, ELEMENT_BUTTON_SQUARE, ELEMENT_BUTTON_ROUND, ELEMENT_BUTTON_SHORT,
                ELEMENT_POPUP, ELEMENT_CHOMPEL, ELEMENT_CHOMPEL_RESULT, ELEMENT_BLITZ_ANIMATIONS, ELEMENT_CHESTS_UNLOCK,
                ELEMENT_MAP_COMMON_ANIMATION, ELEMENT_TUTOR, ELEMENT_BUTTON_LONG, ELEMENT_BLITZ_HATS_TUTORIAL,
                IMAGE_GENERAL_BGR, IMAGE_VIGNETTE};

  void SetUp() override {
    GLEngineTest::SetUp();
    openBundle(screenIds);
  }
  void TearDown() override {
    View::setRootViewProvider(nullptr);
    BundleGLTest::TearDown();
  }
  // A store of the test's own: the Blitz tutorial behind the player, the new-match hint seen, a
  // nickname; the clock, the draws, the energy and the Blitz lists fixed.
  Preferences* installBlitzPrefs() {
    Preferences* prefs = (new Preferences())->init();
    Preferences::sharedInstance = prefs;
    prefs->setBool(true, PREFS_BLITZ_TUTORIAL_SHOWN, false);
    prefs->setBool(true, PREFS_BLITZ_NEWGAME_TUTOR_SHOWN, false);
    prefs->setString(U"3:Chompy"_qs, PREFS_BLITZ_AUTH_KEY, false);
    QvF::Clock::setVirtual(1.7e9);
    QvF::Random::seed(5);
    EnergyHelper::reset(true);
    BlitzDataProvider::resetInstance();
    return prefs;
  }
  // The Blitz screen shown under a fresh root view (kept by keep), 60 frames on.
  BlitzController* showBlitzScreen(QvRef<View>& keep) {
    static View* shownRoot = nullptr;
    View* parent = View::create();
    keep = parent;
    parent->initWithParent(nullptr);
    parent->setTransition(ImmediateTransition::create(parent));
    // As the loading screen does before the Blitz screen: what a Blitz screen freed as it hid
    // comes back.
    if (resources) resources->load(screenIds, true);
    shownRoot = parent;
    View::setRootViewProvider([] { return shownRoot; });
    BlitzController* screen = BlitzController::create();
    screen->initWithParent(parent);
    parent->addChildView(screen);
    screen->release();
    parent->showChildViewObject(screen);
    PopupTapping::run(parent, 60);
    return screen;
  }
};

bool isLit(const GLTestContext::Pixel& p) { return p.r > 128 && p.g > 128 && p.b > 128; }

// A clip inside a clip draws only where both boxes meet, and leaves the outer clip (or none)
// as it found it.
TEST_F(BlitzGLTest, NestedClipsDrawOnlyWhereBothBoxesMeet) {
  KREL2_REQUIRE_GL(gl);
  ScissorElementEx* outer = ScissorElementEx::create();
  outer->setSize(200, 200);
  outer->setPosition(100, 100);
  ScissorElementEx* inner = ScissorElementEx::create();
  inner->setSize(200, 200);
  inner->setPosition(100, 100);  // 200..400 on screen
  RectangleElement* fill = RectangleElement::create();
  fill->setSize(640, 960);
  fill->setPosition(-200, -200);
  inner->addChild(fill);
  outer->addChild(inner);
  // After the inner clip, a sibling is clipped to the outer box again.
  RectangleElement* after = RectangleElement::create();
  after->setSize(640, 960);
  after->setPosition(-100, 500);
  outer->addChild(after);
  for (BaseElement* e : {static_cast<BaseElement*>(inner), static_cast<BaseElement*>(fill), static_cast<BaseElement*>(after)}) {
    e->setAnchors(BaseElement::LEFT | BaseElement::TOP, BaseElement::LEFT | BaseElement::TOP);
  }
  gl.beginFrame();
  outer->draw();
  EXPECT_FALSE(glIsEnabled(GL_SCISSOR_TEST));
  const struct {
    int32_t x, y;
    bool lit;
  } probes[] = {{150, 150, false}, {210, 210, true}, {290, 290, true}, {310, 310, false}, {250, 350, false},
                {350, 250, false}, {250, 90, false}, {150, 250, false}};
  for (const auto& p : probes) {
    SCOPED_TRACE(std::to_string(p.x) + "," + std::to_string(p.y));
    EXPECT_EQ(isLit(gl.pixelAt(p.x, p.y)), p.lit);
  }
  // The sibling's rectangle starts at y 600, below the outer box: nothing of it shows.
  EXPECT_FALSE(isLit(gl.pixelAt(150, 650)));
}

// A long name is cut 3 units inside the plate's edge (the plate's and its parents' scales
// counted) and starts right of the avatar; a short one is centred in the room beside it.
TEST_F(BlitzGLTest, TheNamePlateCutsALongNameThreeUnitsInside) {
  KREL2_REQUIRE_GL(gl);
  BaseElement* holder = BaseElement::create();
  holder->setScale(0.5f);
  holder->setSize(640, 960);
  Blitz::Player who;
  who.customData = 6;
  PlayerNameElement* longName = PlayerNameElement::createWithName(
      "Bartholomew Fitzgerald-Montgomery the Third", BlitzHelper::createPlayerAvatar(who));
  PlayerNameElement* shortName = PlayerNameElement::createWithName("Ann", nullptr);
  for (PlayerNameElement* plate : {longName, shortName}) {
    plate->setAnchors(BaseElement::CENTER, BaseElement::CENTER);
    holder->addChild(plate);
  }
  shortName->y = 100;
  gl.beginFrame();
  holder->draw();
  EXPECT_FLOAT_EQ(longName->width, 300);
  const ElementRect clip = longName->textClip();
  EXPECT_NEAR(clip.width, 300 * 0.5f - 3, 0.01f);
  EXPECT_EQ(longName->text->anchor, BaseElement::LEFT | BaseElement::VCENTER);
  EXPECT_GT(longName->textInset, 25);
  EXPECT_FLOAT_EQ(longName->text->x, longName->textInset);
  EXPECT_EQ(shortName->text->anchor, BaseElement::CENTER);
  EXPECT_FLOAT_EQ(shortName->textInset, 12.5f);
  EXPECT_FLOAT_EQ(shortName->text->x, 12.5f / 2);
  // Wider, the plate's frame grows with it and the short name stays centred.
  shortName->setWidth(400);
  EXPECT_FLOAT_EQ(shortName->width, 400);
  EXPECT_EQ(shortName->text->anchor, BaseElement::CENTER);
  EXPECT_FALSE(glIsEnabled(GL_SCISSOR_TEST));
}

// The rows of the lists as the player sees them: the invite, a friend, a friend who cannot
// play, a running match of each kind and a finished one with its rematch button.
TEST_F(BlitzGLTest, TheListRowsDrawTheirPanels) {
  KREL2_REQUIRE_GL(gl);
  Preferences* prefs = (new Preferences())->init();
  Preferences::sharedInstance = prefs;
  BlitzDataProvider::resetInstance();
  auto player = [](int64_t id, const char* name, int32_t hat) {
    Blitz::Player p;
    p.playerId = id;
    p.name = name;
    p.customData = hat;
    p.winCount = 3;
    return p;
  };
  auto game = [](const Blitz::Player& against, int32_t state, int32_t myState, int32_t myScore) {
    Blitz::Game g;
    g.id = against.playerId;
    g.state = state;
    g.me.blitzState = myState;
    g.me.blitzScore = myScore;
    g.opponent = against;
    g.opponent.blitzScore = 500;
    return g;
  };
  BaseElement* screen = BaseElement::create();
  screen->setSize(640, 960);
  BaseElement* rows[] = {
      BlitzHelper::createInviteEntry(),
      BlitzHelper::createOpponentEntry(BlitzHelper::createPlayerAvatar(player(1, "Ann", 5)),
                                       BlitzHelper::createPlayerName(player(1, "Ann", 5), nullptr), true, 12),
      BlitzHelper::createRandomOpponentEntry(BlitzHelper::createPlayerAvatar(player(2, "", 7)),
                                             BlitzHelper::createPlayerName(player(2, "Lou", 7), nullptr)),
      BlitzHelper::createActiveGameEntry(game(player(3, "Max", 8), Blitz::Game::kStarted, Blitz::Player::kStarted, 0)),
      BlitzHelper::createActiveGameEntry(game(player(4, "Bea", 9), Blitz::Game::kStarted, Blitz::Player::kTurnDone, 0)),
      BlitzHelper::createActiveGameEntry(game(player(5, "Cy", 10), Blitz::Game::kFinished, Blitz::Player::kTurnDone, 0)),
      BlitzHelper::createHistoryEntry(game(player(6, "A very long name that runs on and on", 6), Blitz::Game::kClosed,
                                           Blitz::Player::kRewarded, 900), 0, nullptr),
      BlitzHelper::createHistoryEntry(game(player(7, "Dee", 4), Blitz::Game::kClosed, Blitz::Player::kRewarded, 100), 0,
                                      nullptr),
  };
  float y = 20;
  for (BaseElement* row : rows) {
    row->setPosition(20, y);
    y += 115;
    screen->addChild(row);
  }
  gl.beginFrame();
  screen->draw();
  EXPECT_TRUE(matchesGolden(gl, {0, 0, 640, 960}, KREL2_GAME_GOLDEN_DIR, "blitz_rows.png"));

  // The running list frames a my-turn, a waiting and a reward row under its title plate.
  std::vector<Blitz::Game> games;
  games.push_back(game(player(3, "Max", 8), Blitz::Game::kStarted, Blitz::Player::kStarted, 0));
  games.push_back(game(player(4, "Bea", 9), Blitz::Game::kStarted, Blitz::Player::kTurnDone, 0));
  games.push_back(game(player(5, "Cy", 10), Blitz::Game::kFinished, Blitz::Player::kTurnDone, 0));
  BlitzDataProvider::instance()->setActiveGames(games);
  ActiveGamesList* list = ActiveGamesList::create()->init();
  list->setAnchors(BaseElement::CENTER, BaseElement::CENTER);
  list->setHeight(560);
  BaseElement* holder = BaseElement::create();
  holder->setSize(640, 960);
  holder->addChild(list);
  // The title plate pops in: drawn once it has settled.
  for (int i = 0; i < 30; ++i) holder->update(1.0f / 30);
  gl.beginFrame();
  holder->draw();
  EXPECT_EQ(list->getMyTurnCount(), 1);
  EXPECT_TRUE(matchesGolden(gl, {0, 0, 640, 960}, KREL2_GAME_GOLDEN_DIR, "blitz_running_list.png"));
  BlitzDataProvider::resetInstance();
  Preferences::sharedInstance = nullptr;
  qvClear(prefs);
}

// The frame is its half twice, scaled by the factors; the text fits inside it.
TEST_F(BlitzGLTest, TheFramedTextIsTwoHalvesScaledByItsFactors) {
  KREL2_REQUIRE_GL(gl);
  const Vector half = getQuadSize(makeImageId(IMAGE_RESULT_SCREEN_FTP_2, 61));
  ASSERT_GT(half.x, 0);
  // The map's tutorial hint, the no-network note, the result popup's explanation.
  const struct {
    float w, h;
    int32_t text;
  } cases[] = {{2.0f, 2.0f, 293}, {1.5f, 1.2f, 105}, {2.375f, 2.375f, 495}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    BaseElement* framed = BlitzHelper::createFramedText(gameString(c.text), c.w, c.h);
    EXPECT_FLOAT_EQ(framed->width, 2 * half.x * c.w);
    EXPECT_FLOAT_EQ(framed->height, half.y * c.h);
    BaseElement* text = framed->getChild(framed->childrenCount() - 1);
    ASSERT_NE(text, nullptr);
    EXPECT_LE(text->width * text->scaleX, framed->width * 0.8f + 0.5f);
    EXPECT_LE(text->height * text->scaleY, framed->height * 0.8f + 0.5f);
  }
}

// The explanation lies centred below the replay button, 20 points off, and inside the screen
// with 20 points to spare, at most 1.375 times its size.
TEST_F(BlitzGLTest, TheReplayExplanationLiesBelowTheReplayButtonInsideTheScreen) {
  KREL2_REQUIRE_GL(gl);
  BaseElement* replay = nullptr;
  Krel2Popup* result = Krel2Popup::createBlitzResultPopup(3, 45, &replay);
  ASSERT_NE(replay, nullptr);
  View* view = (new View())->initWithParent(nullptr);
  view->addChild(result);
  GameController::explainBlitzReplay(result, replay);
  BaseElement* hint = result->getChildWithName(U"hint"_qs);
  ASSERT_NE(hint, nullptr);
  ASSERT_GT(hint->height, 0);
  replay->calculateDrawPosition(true);
  hint->calculateDrawPosition(true);
  const ScreenSizeMgr& screen = ScreenSizeMgr::instance();
  const float scale = hint->scaleX, halfHeight = hint->height * scale / 2, centreY = hint->drawY + hint->height / 2;
  EXPECT_GT(scale, 0.5f);
  EXPECT_LE(scale, 1.375f);
  EXPECT_NEAR(centreY - halfHeight, replay->drawY + replay->height + 20, 0.5f);
  EXPECT_LE(centreY + halfHeight, screen.designSize.y + screen.offset.y - 20 + 0.5f);
  EXPECT_NEAR(hint->drawX + hint->width / 2, screen.designSize.x / 2, 0.5f);
  EXPECT_LE(hint->width * scale, screen.extendedSize.x - 40 + 0.5f);
  view->release();
}

// The Blitz screen without matches (the ribbon, the invitation to play and the new-match
// button) and with a my-turn, a waiting and a reward row; then the invitation popup with the two
// heroes face to face.
TEST_F(BlitzGLTest, TheBlitzScreenAndItsInvitationDrawThemselves) {
  KREL2_REQUIRE_GL(gl);
  Preferences* prefs = installBlitzPrefs();
  prefs->setBool(true, PREFS_BLITZ_TUTORIAL_HATS_SHOWN, false);
  auto game = [](int64_t id, const char* name, int32_t hat, int32_t state, int32_t mine) {
    Blitz::Game g;
    g.id = id;
    g.state = state;
    g.me.blitzState = mine;
    g.opponent.playerId = id;
    g.opponent.name = name;
    g.opponent.customData = hat;
    g.opponent.winCount = 7;
    return g;
  };
  const Blitz::Game myTurn = game(3, "Max", 8, Blitz::Game::kStarted, Blitz::Player::kStarted);
  const struct {
    const char* golden;
    std::vector<Blitz::Game> games;
  } layouts[] = {{"blitz_screen_empty.png", {}},
                 {"blitz_screen_list.png",
                  {myTurn, game(4, "Bea", 9, Blitz::Game::kStarted, Blitz::Player::kTurnDone),
                   game(5, "Cy", 10, Blitz::Game::kFinished, Blitz::Player::kTurnDone)}}};
  for (const auto& layout : layouts) {
    SCOPED_TRACE(layout.golden);
    BlitzDataProvider::instance()->setActiveGames(layout.games);
    QvRef<View> keep;
    BlitzController* screen = showBlitzScreen(keep);
    View* parent = keep.get();
    gl.beginFrame();
    parent->draw();
    EXPECT_TRUE(matchesGolden(gl, {0, 0, 640, 960}, KREL2_GAME_GOLDEN_DIR, layout.golden));
    if (!layout.games.empty()) {
      BlitzInvitationPopup* popup = BlitzInvitationPopup::create();
      popup->setGame(myTurn);
      screen->addChild(popup);
      popup->playShowTimeline();
      PopupTapping::run(parent, 60);
      gl.beginFrame();
      parent->draw();
      EXPECT_TRUE(matchesGolden(gl, {0, 0, 640, 960}, KREL2_GAME_GOLDEN_DIR, "blitz_invitation.png"));
    }
    parent->returnFromActiveChildView();
    PopupTapping::run(parent, 4);
  }
  BlitzDataProvider::resetInstance();
  Preferences::sharedInstance = nullptr;
  qvClear(prefs);
}

// The first visit with the tutorial due: the finger points at the tutorial match's row, the
// only control that answers, above the framed hint.
TEST_F(BlitzGLTest, TheTutorialPointerPointsAtTheTutorialRow) {
  KREL2_REQUIRE_GL(gl);
  Preferences* prefs = installBlitzPrefs();
  prefs->setBool(false, PREFS_BLITZ_TUTORIAL_SHOWN, false);
  BlitzHelper::setBlitzEnabled(true);
  BlitzHelper::setTutorialUnlockedCheck([] { return true; });
  BlitzDataProvider::instance()->addTutorialGame();
  ASSERT_TRUE(BlitzHelper::isTutorialPending());
  QvRef<View> keep;
  BlitzController* screen = showBlitzScreen(keep);
  View* parent = keep.get();
  ASSERT_NE(screen->tutorialRow, nullptr);
  EXPECT_NE(screen->tutorialRow->touchFlags & BaseElement::kTouchable, 0u);
  EXPECT_EQ(screen->backButton->touchFlags & BaseElement::kTouchable, 0u);
  gl.beginFrame();
  parent->draw();
  EXPECT_TRUE(matchesGolden(gl, {0, 0, 640, 960}, KREL2_GAME_GOLDEN_DIR, "blitz_tutorial_pointer.png"));
  parent->returnFromActiveChildView();
  PopupTapping::run(parent, 4);
  ProgressPrefs::installStoreSeams();  // the progress's own check again
  BlitzDataProvider::resetInstance();
  Preferences::sharedInstance = nullptr;
  qvClear(prefs);
}

// After the tutorial the Blitz screen explains the hats once, over a blackout that keeps the
// screen's touches; its button closes it, the blackout goes and the next visit shows none.
TEST_F(BlitzGLTest, TheHatsExplanationShowsOnceAndItsButtonClosesIt) {
  KREL2_REQUIRE_GL(gl);
  Preferences* prefs = installBlitzPrefs();
  for (const bool first : {true, false}) {
    SCOPED_TRACE(first ? "first visit" : "second visit");
    QvRef<View> keep;
    BlitzController* screen = showBlitzScreen(keep);
    View* parent = keep.get();
    Popup* popup = dynamic_cast<Popup*>(screen->getChildWithName(U"hats_popup"_qs));
    EXPECT_EQ(popup != nullptr, first);
    EXPECT_EQ(screen->getChildWithName(U"hats_popup_blackout"_qs) != nullptr, first);
    EXPECT_TRUE(prefs->getBool(PREFS_BLITZ_TUTORIAL_HATS_SHOWN));
    if (popup) {
      gl.beginFrame();
      parent->draw();
      EXPECT_TRUE(matchesGolden(gl, {0, 0, 640, 960}, KREL2_GAME_GOLDEN_DIR, "blitz_hats_explanation.png"));
      Button* close = PopupTapping::buttonWithId(popup, Krel2Popup::kCloseButtonId);
      ASSERT_NE(close, nullptr);
      PopupTapping::tapAtItsCentre(parent, close);
      PopupTapping::run(parent, 60);
      EXPECT_EQ(screen->getChildWithName(U"hats_popup"_qs), nullptr);
      EXPECT_EQ(screen->getChildWithName(U"hats_popup_blackout"_qs), nullptr);
    }
    parent->returnFromActiveChildView();
    PopupTapping::run(parent, 4);
  }
  BlitzDataProvider::resetInstance();
  Preferences::sharedInstance = nullptr;
  qvClear(prefs);
}

// Built from a match the popup answers the match and the default player; an opponent without a
// picture (hat 12: the "default" hat picture) gets a plate without an avatar; the content keeps
// within the frame's inner width; a missing friend builds nothing.
TEST_F(BlitzGLTest, TheInvitationPopupKeepsWhatItWasBuiltFrom) {
  KREL2_REQUIRE_GL(gl);
  Preferences* prefs = (new Preferences())->init();
  Preferences::sharedInstance = prefs;
  Blitz::Game match;
  match.id = 77;
  match.state = Blitz::Game::kStarted;
  match.opponent.playerId = 9;
  match.opponent.name = "Bartholomew Fitzgerald-Montgomery the Third of Somewhere Far";
  match.opponent.customData = 12;
  BlitzInvitationPopup* popup = BlitzInvitationPopup::create();
  Button* accept = nullptr;
  popup->setGame(match, &accept);
  EXPECT_EQ(popup->getGame().id, 77);
  EXPECT_EQ(popup->getPlayer().playerId, -1);
  EXPECT_EQ(popup->opponentAvatar, nullptr);
  ASSERT_NE(accept, nullptr);
  EXPECT_EQ(accept->buttonID, BlitzInvitationPopup::kAccept);
  ASSERT_NE(popup->content, nullptr);
  EXPECT_LE(popup->content->width * popup->content->scaleX, Krel2Popup::usableWidth() + 0.5f);
  // The content is as wide as the frame whatever the names: a short one leaves it as it is.
  match.opponent.name = "Al";
  BlitzInvitationPopup* shortName = BlitzInvitationPopup::create();
  shortName->setGame(match);
  EXPECT_FLOAT_EQ(shortName->content->width, popup->content->width);
  EXPECT_FLOAT_EQ(shortName->content->scaleX, popup->content->scaleX);
  EXPECT_EQ(BlitzInvitationPopup::create()->initWithFriend(nullptr), nullptr);
  Preferences::sharedInstance = nullptr;
  qvClear(prefs);
}

// The new-match screen with its rows and the connect button, offline, and under its first hint;
// the history with a rematch row; the opt-out page.
TEST_F(BlitzGLTest, TheSubScreensDrawThemselves) {
  KREL2_REQUIRE_GL(gl);
  Preferences* prefs = (new Preferences())->init();
  Preferences::sharedInstance = prefs;
  prefs->setBool(true, PREFS_BLITZ_TUTORIAL_SHOWN, false);
  prefs->setString(U"3:Chompy"_qs, PREFS_BLITZ_AUTH_KEY, false);
  ProgressPrefs::setCoppaShown(true);
  QvF::Clock::setVirtual(1.7e9);
  QvF::Random::seed(5);
  EnergyHelper::reset(true);
  BlitzDataProvider::resetInstance();
  auto player = [](int64_t id, const char* name, int32_t hat, int32_t wins) {
    Blitz::Player p;
    p.playerId = id;
    p.name = name;
    p.customData = hat;
    p.winCount = wins;
    return p;
  };
  auto finished = [](const Blitz::Player& against, int32_t mine, int32_t theirs) {
    Blitz::Game g;
    g.id = against.playerId + 100;
    g.state = Blitz::Game::kClosed;
    g.me.blitzState = Blitz::Player::kRewarded;
    g.me.blitzScore = mine;
    g.opponent = against;
    g.opponent.blitzScore = theirs;
    return g;
  };
  BlitzDataProvider::instance()->onGamesAndPlayersReceived(
      {}, {finished(player(4, "Bea", 9, 6), 300, 700), finished(player(5, "Cy", 10, 2), 800, 100)},
      {player(6, "Lou", 7, 0)}, true);

  const struct {
    const char* golden;
    bool online, hint;
    std::function<View*(View*)> make;
  } screens[] = {
      {"blitz_new_match.png", true, false, [](View* parent) { return NewBlitzController::create()->initWithParent(parent); }},
      {"blitz_new_match_offline.png", false, false,
       [](View* parent) { return NewBlitzController::create()->initWithParent(parent); }},
      {"blitz_new_match_hint.png", true, true,
       [](View* parent) { return NewBlitzController::create()->initWithParent(parent); }},
      {"blitz_history.png", true, false, [](View* parent) { return BlitzHistoryController::create()->initWithParent(parent); }},
      {"blitz_opt_out.png", true, false, [](View* parent) { return BlitzDisableController::create()->initWithParent(parent); }},
  };
  for (const auto& s : screens) {
    SCOPED_TRACE(s.golden);
    prefs->setBool(!s.hint, PREFS_BLITZ_NEWGAME_TUTOR_SHOWN, false);
    Platform::setNetworkStatus(s.online ? Platform::NetworkStatus::ReachableViaWiFi : Platform::NetworkStatus::NotReachable);
    View* parent = View::create();
    QvRef<View> keep(parent);
    parent->initWithParent(nullptr);
    parent->setTransition(ImmediateTransition::create(parent));
    View* screen = s.make(parent);
    parent->addChildView(screen);
    parent->showChildViewObject(screen);
    PopupTapping::run(parent, 60);
    gl.beginFrame();
    parent->draw();
    EXPECT_TRUE(matchesGolden(gl, {0, 0, 640, 960}, KREL2_GAME_GOLDEN_DIR, s.golden));
    parent->returnFromActiveChildView();
    PopupTapping::run(parent, 4);
  }
  Platform::setNetworkStatus(Platform::NetworkStatus::ReachableViaWiFi);
  BlitzDataProvider::resetInstance();
  Preferences::sharedInstance = nullptr;
  qvClear(prefs);
}

}  // namespace
