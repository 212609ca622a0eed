// The Blitz rows and lists on the generated bundle, over fixture matches and friends, without a
// GL context: the avatar of a hat, who is offered for a new match, the rematch rule, and the
// rows of the three lists.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "game/menus/blitz/BlitzLists.h"
#include "game/menus/blitz/FriendPlayersList.h"
#include "game/prefs/PreferenceKeys.h"
#include "game/resources/GameResourcesOnBundle.h"
#include "game/resources/ResourceIds.h"
#include "game/social/BlitzDataProvider.h"
#include "game/social/BlitzHelper.h"
#include "game/social/FacebookNetworkManager.h"
#include "game/social/Players.h"
#include "game/social/SocialProgressProvider.h"
#include "tests/game/menus/BlitzFriendFixture.h"
#include "qvframework/core/Preferences.h"
#include "qvframework/core/QvAutoreleasePool.h"
#include "qvframework/core/QvString.h"
#include "qvframework/ui/AnimatedButtonEx.h"
#include "qvframework/ui/VBox.h"
#include "qvframework/visual/Image.h"
#include "tests/support/TestSupport.h"

namespace {

// Builds player and match records by hand, passes them to the BlitzHelper row builders or to the
// lists, and checks the named children, image ids, entry order and delegate calls that come out.
// The fixture puts the bundle, the shared preferences, the data provider and the network manager
// in a known state, because rows and lists read more than their arguments. Friends must therefore
// be logged in, and running matches given to the provider, before a row or list that depends on
// them is built. FriendsList::buildEntries takes matches and players directly, but still depends
// on the login.
Blitz::Player opponent(int64_t playerId, const std::string& facebookId = "") {
  Blitz::Player player;
  player.playerId = playerId;
  player.name = "P" + std::to_string(playerId);
  player.blitzState = Blitz::Player::kTurnDone;
  if (!facebookId.empty()) player.socialAccounts.push_back({{"type", "facebook"}, {"id", facebookId}});
  return player;
}

// The two states are independent: state belongs to the match, myState to the player's own side,
// and the opponent's state comes with against. The player's own id is fixed at 1, so opponents
// need other ids.
Blitz::Game match(int64_t id, const Blitz::Player& against, int32_t state, int32_t myState) {
  Blitz::Game game;
  game.id = id;
  game.state = state;
  game.me.playerId = 1;
  game.me.blitzState = myState;
  game.opponent = against;
  return game;
}

// Started on both sides, which the running list counts as the player's turn.
Blitz::Game running(int64_t id, const Blitz::Player& against) {
  return match(id, against, Blitz::Game::kStarted, Blitz::Player::kStarted);
}

Blitz::Game finished(int64_t id, const Blitz::Player& against) {
  return match(id, against, Blitz::Game::kClosed, Blitz::Player::kRewarded);
}

class BlitzListsTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    resources = std::make_unique<GameResourcesOnBundle>(KREL2_BUNDLE_DIR);
    resources->speak("en");
    // Images first: element files take the textures loaded before them.
    resources->load({STRINGS_TABLE, FONT_SMALL, FONT_BIG, IMAGE_BLITZ_AVATARS, IMAGE_BLITZ_COMMON, IMAGE_BLITZ_TILES,
                     IMAGE_RESULT_SCREEN_FTP_2, ELEMENT_BLITZ_ANIMATIONS});
    // The fixture owns this object and gives it up in TearDown, after the shared pointer to it has
    // been cleared.
    prefs = (new Preferences())->init();
    Preferences::sharedInstance = prefs;
    BlitzDataProvider::resetInstance();
  }
  void TearDown() override {
    // The manager is a singleton and outlives the test, while the Friend objects belong to
    // ownedFriends and die with the fixture. Its list is emptied so that the next test starts
    // logged out and meets no dead friends.
    FacebookNetworkManager* network = FacebookNetworkManager::instance();
    network->loggedIn = false;
    network->friends.clear();
    // Drained ahead of the resets below, so that autoreleased rows and lists are destroyed while
    // the provider, the preferences and the resources still exist.
    QvAutoreleasePool::drainAndRelease();
    BlitzDataProvider::resetInstance();
    Preferences::sharedInstance = nullptr;
    qvClear(prefs);
    resources.reset();
    EngineTest::TearDown();
  }

  // Logs in with these friends (kept by the test).
  void logIn(std::vector<std::unique_ptr<Friend>> list) { logInWithFriends(std::move(list), ownedFriends); }

  // A null result means that no child has the name. It can go straight into a dynamic_cast, which
  // passes null through.
  static BaseElement* find(BaseElement* root, const char* name) {
    return root->getChildWithName(QvString::createWithStdString(name));
  }

  std::unique_ptr<GameResourcesOnBundle> resources;
  Preferences* prefs = nullptr;
  std::vector<std::unique_ptr<Friend>> ownedFriends;
};

// ---- Rows -------------------------------------------------------------------------------

TEST_F(BlitzListsTest, APlayerWithoutAPictureShowsTheHatPictureNamedDefault) {
  const struct {
    int32_t hat;
    // The quad is not the hat number: hat 5 gives quad 6 and hat 10 gives quad 1. Hats 4, 12 and
    // -1 share quad 7, so a negative number still yields a picture.
    int32_t quad;
  } cases[] = {{12, 7}, {4, 7}, {5, 6}, {10, 1}, {-1, 7}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.hat);
    Blitz::Player player = opponent(5);
    player.customData = c.hat;
    auto* avatar = dynamic_cast<Image*>(BlitzHelper::createPlayerAvatar(player));
    ASSERT_NE(avatar, nullptr);
    EXPECT_EQ(avatar->getImageId(), makeImageId(IMAGE_BLITZ_AVATARS, c.quad));
    ASSERT_NE(avatar->name, nullptr);
    EXPECT_EQ(avatar->name->toStdString(), "default");
    EXPECT_GT(avatar->width, 0);
  }
  // No hat is set here, and the expected quad 8 differs from every quad in the table above.
  Blitz::Player bot = opponent(-1);
  bot.bot = true;
  auto* botPicture = dynamic_cast<Image*>(BlitzHelper::createPlayerAvatar(bot));
  ASSERT_NE(botPicture, nullptr);
  EXPECT_EQ(botPicture->getImageId(), makeImageId(IMAGE_BLITZ_AVATARS, 8));
}

// A friend whose game speaks Blitz protocol 1 cannot be challenged: the row is greyed.
TEST_F(BlitzListsTest, AFriendOnAnOldProtocolGetsAGreyedRow) {
  const struct {
    int protocol;
    // Only the red channel is compared. Protocol 2 is the boundary: it keeps the full 1.0, as
    // protocol 3 does.
    float colour;
  } cases[] = {{1, 0.8f}, {2, 1.0f}, {3, 1.0f}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.protocol);
    Friend ann("F1", "Ann", 11, c.protocol, 4);
    AnimatedButtonEx* row = BlitzHelper::createSocialFriendEntry(&ann);
    EXPECT_FLOAT_EQ(row->color.r, c.colour);
    EXPECT_FLOAT_EQ(row->width, 600);
    EXPECT_FLOAT_EQ(row->height, 100);
    EXPECT_NE(find(row, "scissorElement"), nullptr);
  }
}

// The rematch button: offered against someone free to play; not while a match with the same
// opponent runs (found by player id, by social account or as the same friend), nor for the
// tutorial, nor against a friend who hid the Blitz profile or cannot play it. Without the
// button the name takes the medium band.
TEST_F(BlitzListsTest, AFinishedMatchOffersARematchOnlyAgainstSomeoneFree) {
  std::vector<std::unique_ptr<Friend>> friends;
  // The arguments are the network id, the name, the player id, the protocol, then optionally the
  // wins and the hidden-profile flag. Ann could be challenged but for her running match; Ben fails
  // by the flag and Cleo by the protocol.
  friends.push_back(std::make_unique<Friend>("F1", "Ann", 11, 2));
  friends.push_back(std::make_unique<Friend>("F2", "Ben", 12, 2, 0, true));
  friends.push_back(std::make_unique<Friend>("F3", "Cleo", 13, 1));
  logIn(std::move(friends));
  // A running match against Ann, known to the server by her social account only.
  Blitz::Player annBySocial = opponent(-1, "F1");
  annBySocial.blitzState = Blitz::Player::kUnknown;
  // Two ways of recognising an opponent are set up here. Player 20 is found by id. Ann's match
  // carries id -1 and account F1, so a finished match against player 11 shares neither with it;
  // only the friend entry, which holds both F1 and 11, connects the two.
  BlitzDataProvider::instance()->setActiveGames({running(1, opponent(20)), running(2, annBySocial)});

  Blitz::Game tutorial = Blitz::Game::createTutorialGame();
  const struct {
    const char* what;
    Blitz::Game game;
    bool rematch;
  } cases[] = {
      {"a stranger", finished(10, opponent(30)), true},
      {"a stranger already playing", finished(11, opponent(20)), false},
      {"the friend already playing", finished(12, opponent(11)), false},
      {"a friend who hid the profile", finished(13, opponent(12)), false},
      {"a friend on protocol 1", finished(14, opponent(13)), false},
      {"the tutorial", tutorial, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The index 3 is expected back as the id of the rematch button, which ties a press to its row.
    BaseElement* row = BlitzHelper::createHistoryEntry(c.game, 3, nullptr);
    auto* again = dynamic_cast<Button*>(find(row, "rematch"));
    EXPECT_EQ(again != nullptr, c.rematch);
    if (again) EXPECT_EQ(again->buttonID, 3);
    BaseElement* clip = find(row, "scissorElement");
    ASSERT_NE(clip, nullptr);
    BaseElement* band = find(row, c.rematch ? "_facebook_friend_text_small" : "_facebook_friend_text_medium");
    ASSERT_NE(band, nullptr);
    // The name's clip has to sit inside the band chosen for this variant and be as wide as it, or
    // a long name would be cut at the wrong place.
    EXPECT_EQ(clip->parent, band);
    EXPECT_FLOAT_EQ(clip->width, band->width);
  }
}

// The three looks of a running match, by whose turn it is.
TEST_F(BlitzListsTest, ARunningMatchRowShowsWhoseTurnItIs) {
  // While the match is started, the player's own state decides: turn done gives flag 25, started
  // or unknown gives 24. Once the match is finished its own state wins, so the last case gets flag
  // 27 although myState equals that of the case before.
  const struct {
    int32_t state, myState;
    int32_t flag;  // of blitz_common
    bool idles;
  } cases[] = {{Blitz::Game::kStarted, Blitz::Player::kStarted, 24, false},
               {Blitz::Game::kStarted, Blitz::Player::kUnknown, 24, false},
               {Blitz::Game::kStarted, Blitz::Player::kTurnDone, 25, false},
               {Blitz::Game::kFinished, Blitz::Player::kTurnDone, 27, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.flag);
    // Starts as null because the row builder is expected to fill it just for the finished match.
    BaseElement* idle = nullptr;
    AnimatedButtonEx* row = BlitzHelper::createActiveGameEntry(match(7, opponent(20), c.state, c.myState), &idle);
    BaseElement* flagMarker = find(row, "_icon_flag_marker");
    ASSERT_NE(flagMarker, nullptr);
    ASSERT_EQ(flagMarker->childrenCount(), 1);
    auto* flag = dynamic_cast<Image*>(flagMarker->getChild(0));
    ASSERT_NE(flag, nullptr);
    EXPECT_EQ(flag->getImageId(), makeImageId(IMAGE_BLITZ_COMMON, c.flag));
    EXPECT_EQ(idle != nullptr, c.idles);
  }
}

// ---- The friends list --------------------------------------------------------------------

std::vector<std::string> describe(const FriendsList::Entries& entries) {
  // Labels follow the order of the entries, so comparing the result also checks the sorting.
  std::vector<std::string> out;
  for (const auto& e : entries) {
    if (dynamic_cast<const FriendsList::InviteEntry*>(e.get())) out.push_back("invite");
    if (auto* f = dynamic_cast<const FriendsList::FriendEntry*>(e.get())) out.push_back("friend " + f->socialId);
    // An entry that passes both casts is labelled random, hence this test comes first and the
    // other sits in its else branch.
    if (dynamic_cast<const FriendsList::RandomOpponentEntry*>(e.get())) {
      out.push_back("random " + std::to_string(e->playerId));
    } else if (dynamic_cast<const FriendsList::OpponentEntry*>(e.get())) {
      out.push_back("opponent " + std::to_string(e->playerId));
    }
  }
  return out;
}

TEST_F(BlitzListsTest, WithNobodyToOfferALoggedInPlayerSeesOnlyTheInviteRow) {
  logIn({});
  FriendPlayersList* list = FriendPlayersList::create()->init();
  EXPECT_EQ(describe(list->entries()), std::vector<std::string>{"invite"});
  // The gap above the rows, then the one row.
  EXPECT_EQ(list->itemsBox->childrenCount(), 2);
  EXPECT_EQ(prefs->getInt(PREFS_BLITZ_FRIENDS_COUNT), 0);
  // The invite depends on the login and not on the arguments: logged out, empty input gives no
  // entries.
  FacebookNetworkManager::instance()->loggedIn = false;
  EXPECT_TRUE(FriendsList::buildEntries({}, {}, {}).empty());
}

TEST_F(BlitzListsTest, AFriendAlreadyPlayingIsNotOfferedAndARepeatedOpponentIsListedOnce) {
  std::vector<std::unique_ptr<Friend>> friends;
  friends.push_back(std::make_unique<Friend>("F1", "Ann", 11, 2, 5));
  friends.push_back(std::make_unique<Friend>("F2", "Ben", 12, 2, 9));
  friends.push_back(std::make_unique<Friend>("F3", "Cleo", 13, 0));  // no summary yet
  logIn(std::move(friends));
  Blitz::Player veteran = opponent(30);
  veteran.winCount = 7;
  Blitz::Player newcomer = opponent(40);
  newcomer.winCount = 1;
  // Ann (11) is dropped for her running match, and Cleo, on protocol 0, is not offered. Ben's
  // finished match adds no second row, since he is already there as a friend. Player 30 occurs
  // twice in the archive and once among the random players, yet gives one entry.
  const FriendsList::Entries entries =
      FriendsList::buildEntries({running(1, opponent(11))},
                                {finished(2, veteran), finished(3, opponent(12)), finished(4, veteran)},
                                {newcomer, opponent(30)});
  // By priority: the invite, Ben (9 wins), the recent opponent (7), the random player last;
  // the random player 30 is the recent opponent already listed.
  EXPECT_EQ(describe(entries),
            (std::vector<std::string>{"invite", "friend F2", "opponent 30", "random 40"}));
}

TEST_F(BlitzListsTest, OnlyTheTenMostRecentOpponentsAreOffered) {
  std::vector<Blitz::Game> archived;
  for (int64_t i = 0; i < 12; ++i) archived.push_back(finished(100 + i, opponent(200 + i)));
  // Recency is the order of the archive, first being newest: of opponents 200 to 211, the last two
  // fall out. Nobody is logged in, so no invite entry gets among the ids.
  const FriendsList::Entries entries = FriendsList::buildEntries({}, archived, {});
  std::vector<int64_t> ids;
  for (const auto& e : entries) ids.push_back(e->playerId);
  // Sorted because these opponents have equal wins, and their order among themselves is not under
  // test.
  std::sort(ids.begin(), ids.end());
  std::vector<int64_t> expected;
  for (int64_t i = 0; i < 10; ++i) expected.push_back(200 + i);
  EXPECT_EQ(ids, expected);
}

// ---- The running and finished lists ------------------------------------------------------

class Chooser : public ActiveGamesListDelegate, public HistoryGamesListDelegate {
 public:
  void onGameSelected(const Blitz::Game& game) override { chosen.push_back(game.id); }
  void onCompletedGameRestartPressed(const Blitz::Game& game) override { chosen.push_back(game.id); }
  // Match ids in the order of the calls, from either list.
  std::vector<int64_t> chosen;
};

TEST_F(BlitzListsTest, TheRunningListCountsTurnsAndPassesTheTappedMatch) {
  BlitzDataProvider::instance()->setActiveGames(
      {running(1, opponent(20)), match(2, opponent(21), Blitz::Game::kStarted, Blitz::Player::kTurnDone),
       running(3, opponent(22)), match(4, opponent(23), Blitz::Game::kFinished, Blitz::Player::kTurnDone)});
  ActiveGamesList* list = ActiveGamesList::create()->init();
  // Matches 1 and 3 await the player and match 2 the opponent. Match 4 is finished and enters
  // neither count.
  EXPECT_EQ(list->getMyTurnCount(), 2);
  EXPECT_EQ(list->getWaitingCount(), 1);
  ASSERT_NE(list->getItemForGame(3), nullptr);
  EXPECT_EQ(list->getItemForGame(99), nullptr);
  Chooser chooser;
  list->setDelegate(&chooser);
  // Buttons carry the row index, not the match id: 2 selects match 3 and 0 selects match 1. With
  // four rows, -1 and 4 are out of range and must not reach the delegate.
  for (int32_t i : {2, -1, 4, 0}) list->onButtonPressed(i);
  EXPECT_EQ(chooser.chosen, (std::vector<int64_t>{3, 1}));
}

TEST_F(BlitzListsTest, TheHistoryShowsThirtyRowsAtMostWithTheTutorialLast) {
  prefs->setBool(true, PREFS_BLITZ_TUTORIAL_SHOWN, false);
  std::vector<Blitz::Game> archived;
  const struct {
    int32_t matches;
    // The tutorial row counts towards the limit. With 29 matches it is the thirtieth row; with 40,
    // only 29 matches are shown so that it keeps its place.
    int32_t rows;
  } cases[] = {{0, 1}, {5, 6}, {29, 30}, {40, 30}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.matches);
    archived.clear();
    for (int64_t i = 0; i < c.matches; ++i) archived.push_back(finished(100 + i, opponent(200 + i)));
    HistoryGamesList* list = HistoryGamesList::create()->init();
    // The change is delivered by hand, so the rows come from this argument and the provider needs
    // no archive of its own.
    list->onArchivedGamesChanged(BlitzDataProvider::instance(), archived);
    EXPECT_EQ(list->getItemsCount(), c.rows);
    // The extra child is the gap above the rows.
    EXPECT_EQ(list->itemsBox->childrenCount(), c.rows + 1);
    Chooser chooser;
    list->setDelegate(&chooser);
    // The last valid index must give the tutorial, and the index just past it must be ignored,
    // which leaves exactly one recorded choice.
    list->onButtonPressed(c.rows - 1);
    list->onButtonPressed(c.rows);
    ASSERT_EQ(chooser.chosen.size(), 1u);
    EXPECT_EQ(chooser.chosen[0], Blitz::Game::kTutorialId);
  }
}

}  // namespace
