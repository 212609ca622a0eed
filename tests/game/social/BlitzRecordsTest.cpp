// The Blitz records read from the server's JSON and the cache, and the rules around them.
#include "game/social/BlitzGame.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>

#include "game/prefs/PreferenceKeys.h"
#include "game/social/BlitzDataProvider.h"
#include "game/social/BlitzHelper.h"
#include "game/level/model/MapLoader.h"
#include "game/progress/ProgressPrefs.h"
#include "platform/Device.h"
#include "platform/Log.h"
#include "platform/Paths.h"
#include "qvframework/core/QvData.h"
#include "qvframework/core/XmlDom.h"
#include "platform/Reachability.h"
#include "platform/Sheets.h"
#include "qvframework/core/Preferences.h"
#include "qvframework/core/QvRandom.h"
#include "qvframework/core/QvString.h"
#include "qvframework/core/RoadTrace.h"
#include "tests/game/social/BlitzTest.h"

namespace {

// Turns text into a value of any JSON type, arrays included. A syntax error is recorded as a
// failure with the text, but the caller still gets a value.
Json::Value parse(const std::string& text) {
  Json::Value value;
  Json::CharReaderBuilder reader;
  std::string errors;
  std::istringstream stream(text);
  EXPECT_TRUE(Json::parseFromStream(reader, stream, &value, &errors)) << text;
  return value;
}

// Puts fixed answers in place of the game's economy and a small map file in place of the shipped
// one. Item states live in items, where a test can set and read them directly.
class BlitzRecordsTest : public BlitzTest {
 protected:
  void SetUp() override {
    BlitzTest::SetUp();
    // Copied before the functions are replaced. Some of the new ones capture this fixture, so
    // TearDown must put the copy back before the fixture is gone.
    saved = BlitzHelper::economy();
    BlitzHelper::Economy& economy = BlitzHelper::economy();
    // Every score is worth 12 coins, the sum that the reward cases below divide.
    economy.coinsForScore = [](int32_t) { return 12; };
    economy.activeHatId = [] { return 6; };
    // A key not seen before is created with 0, so an item that was never set reads as 0.
    economy.itemState = [this](const std::string& key) { return items[key]; };
    economy.setItemState = [this](const std::string& key, int32_t state) { items[key] = state; };
    // The name two stands in both ordinary groups, which the draw test relies on. The temporary
    // stream is closed at the end of the statement, so the file is complete before its path is
    // handed over.
    std::ofstream(maps.file("blitz_maps.xml")) << "<maps><group id=\"tutorial\"><m short=\"t\"/></group>"
                                                  "<group><m short=\"one\"/><m short=\"two\"/></group>"
                                                  "<group><m short=\"two\"/><m short=\"three\"/></group></maps>";
    BlitzHelper::setMapsFile(maps.file("blitz_maps.xml"));
  }
  void TearDown() override {
    BlitzHelper::setMapsFile("");
    BlitzHelper::economy() = saved;
    BlitzTest::TearDown();
  }

  BlitzHelper::Economy saved;
  std::map<std::string, int32_t> items;
  TempDir maps;
};

TEST_F(BlitzRecordsTest, PlayerFieldsTakeOnlyValuesOfTheirType) {
  struct Case {
    const char* json;
    int64_t playerId;
    int32_t hat, state;
  };
  // 3000000000 is above the 32-bit limit of 2147483647 and reads as missing, -1, as do the text
  // "12" and the real 1.0. The hat comes from the number at the start of customData, so "7:" and
  // "9" work, while "abc" and the bare number 5 leave the default 4. State names must match in
  // case: "started" is unknown.
  const Case cases[] = {
      {R"({"playerId": 3000000000})", -1, 4, -1},
      {R"({"playerId": -5, "customData": "7:"})", -5, 7, -1},
      {R"({"playerId": "12", "customData": "11:"})", -1, 4, -1},
      {R"({"playerId": 2147483647, "customData": "abc"})", 2147483647, 4, -1},
      {R"({"playerId": 1.0, "customData": "9", "blitzState": "started"})", -1, 9, -1},
      {R"({"customData": 5, "blitzState": "TURN_DONE"})", -1, 4, Blitz::Player::kTurnDone},
      {R"([1, 2])", -1, 4, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.json);
    const Blitz::Player player = Blitz::Player::fromJson(parse(c.json));
    EXPECT_EQ(player.playerId, c.playerId);
    EXPECT_EQ(player.customData, c.hat);
    EXPECT_EQ(player.blitzState, c.state);
    EXPECT_FALSE(player.bot);
  }
  // Below the 32-bit range reads as missing; account members as text.
  const Blitz::Player player = Blitz::Player::fromJson(parse(
      R"({"totalScore": -3000000000, "winCount": 4, "socialAccounts": [{"type": "facebook", "id": true}, {"id": 5}]})"));
  EXPECT_EQ(player.totalScore, 0);
  EXPECT_EQ(player.winCount, 4);
  EXPECT_EQ(Blitz::Player::getSocialAccountId(player, "facebook"), "true");
  EXPECT_EQ(Blitz::Player::getSocialAccountId(player, "gamecenter"), "");
  // A player without a state gives empty text here. The hat is written with a colon behind it, a
  // form that fromJson reads back.
  EXPECT_EQ(Blitz::Player::toJson(Blitz::Player())["blitzState"].asString(), "");
  EXPECT_EQ(Blitz::Player::toJson(player)["customData"].asString(), "4:");
}

TEST_F(BlitzRecordsTest, TheMatchIsOrientedByMyIdOrTheOneUnknownState) {
  struct Case {
    const char* what;
    const char* json;
    int64_t me, opponent;
  };
  // In the third row myId 1 fits neither player; player 1 has a state and player 2 has none, so
  // player 2 is taken as me. In the fourth both states are known, nothing tells the two apart, and
  // both ids stay at -1.
  const Case cases[] = {
      {"myId is player 2", R"({"myId": 8, "player1": {"playerId": 7}, "player2": {"playerId": 8}})", 8, 7},
      {"myId is player 1", R"({"myId": 7, "player1": {"playerId": 7}, "player2": {"playerId": 8}})", 7, 8},
      {"only player 2 unknown",
       R"({"myId": 1, "player1": {"playerId": 7, "blitzState": "STARTED"}, "player2": {"playerId": 8}})", 8, 7},
      {"neither, both known",
       R"({"myId": 1, "player1": {"playerId": 7, "blitzState": "STARTED"},
           "player2": {"playerId": 8, "blitzState": "REFUSED"}})",
       -1, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Blitz::Game game = Blitz::Game::fromJson(parse(c.json));
    EXPECT_EQ(game.me.playerId, c.me);
    EXPECT_EQ(game.opponent.playerId, c.opponent);
  }
  // player2SocialAccount stands beside the players, not inside them, and must end up with player
  // 2, who is the opponent since myId is 7.
  const Blitz::Game accounts = Blitz::Game::fromJson(parse(
      R"({"myId": 7, "player1": {"playerId": 7}, "player2": {"playerId": 8},
          "player2SocialAccount": {"type": "facebook", "id": "42"}})"));
  EXPECT_EQ(Blitz::Player::getSocialAccountId(accounts.opponent, "facebook"), "42");
  EXPECT_TRUE(Blitz::Player::hasCommonSocialAccount(accounts.opponent.socialAccounts, {{{"type", "facebook"}, {"id", "42"}}}));
  EXPECT_FALSE(Blitz::Player::hasCommonSocialAccount(accounts.opponent.socialAccounts, {{{"id", "42"}}}));
}

TEST_F(BlitzRecordsTest, GameDataThatIsNotALevelListDrawsTheLevelsHere) {
  // Each entry is a JSON literal put in as it stands: a string that is no JSON, a string that is
  // broken JSON, and a number. All lead to a fresh draw from the fixture's two ordinary groups,
  // one level from each.
  const std::string drawn[] = {R"("bots")", R"("{not json")", "12"};
  for (const std::string& data : drawn) {
    SCOPED_TRACE(data);
    const Blitz::Game game = Blitz::Game::fromJson(parse(R"({"state": "STARTED", "gameData": )" + data + "}"));
    ASSERT_EQ(game.levels.size(), 2u);
    for (const Blitz::Level& level : game.levels) EXPECT_EQ(level.challenge, 1);
  }
  const Blitz::Game listed =
      Blitz::Game::fromJson(parse(R"({"gameData": "{\"levels\":[{\"name\":\"x.xml\",\"challenge\":3}]}"})"));
  ASSERT_EQ(listed.levels.size(), 1u);
  EXPECT_EQ(Blitz::Game::getCurrentLevelName(listed), "x.xml");
  EXPECT_EQ(Blitz::Game::getCurrentLevelChallenge(listed), 3);
  // An object without levels is readable, so the match has no levels and none are drawn in their
  // place.
  EXPECT_TRUE(Blitz::Game::fromJson(parse(R"({"gameData": "{}"})")).levels.empty());
}

TEST_F(BlitzRecordsTest, TheCacheFormKeepsTheMatchButItsLastUpdateAndLevelIndex) {
  Blitz::Game game = Blitz::Game::fromJson(parse(R"({
      "id": 31, "dateStarted": 1700000000, "dateLastUpdate": 1700000500, "state": "FINISHED", "myId": 8,
      "currentLevelIndex": 2, "gameData": "{\"levels\":[{\"name\":\"a.xml\",\"challenge\":1}]}",
      "player1": {"playerId": 7, "name": "Ann", "blitzState": "TURN_DONE", "blitzScore": 900, "customData": "6:"},
      "player2": {"playerId": 8, "name": "Bo", "blitzState": "REWARDED", "blitzScore": 1200, "winCount": 3,
                  "socialAccounts": [{"type": "gamecenter", "id": "g1"}]}})"));
  ASSERT_EQ(game.me.name, "Bo");
  const Blitz::Game back = Blitz::Game::fromJson(Blitz::Game::toJson(game));
  EXPECT_FALSE(back == game) << "the level index is compared and not kept";
  Blitz::Game atFirstLevel = game;
  atFirstLevel.currentLevelIndex = 0;
  EXPECT_TRUE(back == atFirstLevel);
  EXPECT_EQ(back.id, 31);
  EXPECT_EQ(back.state, Blitz::Game::kFinished);
  EXPECT_EQ(back.me.name, "Bo");
  EXPECT_EQ(back.opponent.customData, 6);
  // The copy holds -1 in place of the 1700000500 given above, so a match read from the cache
  // cannot tell when it was last updated.
  EXPECT_EQ(back.dateLastUpdate, -1);
  EXPECT_EQ(back.currentLevelIndex, 0);
  EXPECT_EQ(game.currentLevelIndex, 2);
  game.me.blitzFruits = 99;  // not compared
  EXPECT_TRUE(Blitz::Game::fromJson(Blitz::Game::toJson(game)) == back);
}

TEST_F(BlitzRecordsTest, TheCoinsAreSplitBetweenTheHigherAndTheLowerScore) {
  struct Case {
    int32_t mine, theirs;
    int32_t myState, theirState;
    int32_t myCoins, theirCoins;
  };
  using P = Blitz::Player;
  // Of the 12 coins the higher score gets 7 and the lower 1; on a tie both get 7, so the two
  // shares need not add up to 12. A refusal outweighs the score: the player who refused at 900
  // gets 0 and the other, with 100, all 12.
  const Case cases[] = {
      {1000, 500, P::kTurnDone, P::kTurnDone, 7, 1},
      {500, 1000, P::kTurnDone, P::kTurnDone, 1, 7},
      {700, 700, P::kTurnDone, P::kTurnDone, 7, 7},
      {900, 100, P::kRefused, P::kTurnDone, 0, 12},
      {100, 900, P::kTurnDone, P::kRefused, 12, 0},
  };
  for (const Case& c : cases) {
    Blitz::Game game;
    game.me.blitzScore = c.mine;
    game.opponent.blitzScore = c.theirs;
    game.me.blitzState = c.myState;
    game.opponent.blitzState = c.theirState;
    int32_t mine = -1, theirs = -1;
    // The return value is the opponent's share when both pointers are given, and mine when the
    // last one is null.
    EXPECT_EQ(Blitz::Game::getRewardCoins(game, &mine, &theirs), c.theirCoins);
    EXPECT_EQ(mine, c.myCoins);
    EXPECT_EQ(theirs, c.theirCoins);
    EXPECT_EQ(Blitz::Game::getRewardCoins(game, &mine, nullptr), c.myCoins);
  }
}

TEST_F(BlitzRecordsTest, TheStatusTestsSortMatchesIntoLists) {
  using G = Blitz::Game;
  using P = Blitz::Player;
  struct Case {
    int32_t state, mine;
    bool myTurn, waiting, reward, archived;
  };
  // No row passes more than one of the four tests. A started match is mine to play until my state
  // is turn done, and then waits for the opponent; a finished one has its reward pending until my
  // state is rewarded. The rejected match passes none of them.
  const Case cases[] = {
      {G::kStarted, P::kUnknown, true, false, false, false},   {G::kStarted, P::kStarted, true, false, false, false},
      {G::kStarted, P::kTurnDone, false, true, false, false},  {G::kFinished, P::kTurnDone, false, false, true, false},
      {G::kFinished, P::kRewarded, false, false, false, true}, {G::kClosed, P::kRefused, false, false, false, true},
      {G::kRejected, P::kRefused, false, false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.state) + " " + std::to_string(c.mine));
    G game;
    game.state = c.state;
    game.me.blitzState = c.mine;
    EXPECT_EQ(BlitzHelper::isMyTurn(game), c.myTurn);
    EXPECT_EQ(BlitzHelper::isWaitingForOpponent(game), c.waiting);
    EXPECT_EQ(BlitzHelper::isRewardPending(game), c.reward);
    EXPECT_EQ(BlitzHelper::isArchived(game), c.archived);
  }
}

TEST_F(BlitzRecordsTest, TheTutorialMatchPlaysTheThreeTutorialLevelsAgainstTheBot) {
  Blitz::Game::setTutorialHatSeed(1);
  const Blitz::Game first = Blitz::Game::createTutorialGame();
  EXPECT_EQ(first.id, INT64_MIN);
  EXPECT_EQ(first.me.customData, 6);
  EXPECT_TRUE(first.opponent.bot);
  EXPECT_EQ(first.opponent.blitzState, Blitz::Player::kTurnDone);
  ASSERT_EQ(first.levels.size(), 3u);
  EXPECT_EQ(first.levels[1].name, "a_blitz_tut2b.xml");
  // The bot's hats: 5 to 10 from the minimal-standard generator (48271 * 1 = 48271).
  EXPECT_EQ(first.opponent.customData, 5 + 48271 % 6);
  std::set<int32_t> hats;
  for (int i = 0; i < 200; ++i) hats.insert(Blitz::Game::createTutorialGame().opponent.customData);
  EXPECT_EQ(hats, (std::set<int32_t>{5, 6, 7, 8, 9, 10}));
}

TEST_F(BlitzRecordsTest, TheDrawFavoursNamesOfOneGroupAndNeverRepeatsThePreviousPick) {
  // The fixed seed makes the 3000 draws repeatable, so the tolerances below do not fail by chance
  // from run to run.
  QvF::Random::seed(7);
  int firstIsOne = 0, secondIsThree = 0, draws = 3000;
  for (int i = 0; i < draws; ++i) {
    const std::vector<std::string> picks = BlitzHelper::blitzRandomMaps();
    ASSERT_EQ(picks.size(), 2u);
    ASSERT_NE(picks[0], picks[1]);
    if (picks[0] == "one") ++firstIsOne;
    if (picks[1] == "three") ++secondIsThree;
    if (picks[0] == "two") EXPECT_EQ(picks[1], "three");
  }
  // The name one stands in a single group and two in both, and the draw prefers the former 2 to 1,
  // so about 2000 of the 3000 draws open with one.
  EXPECT_NEAR(firstIsOne / static_cast<double>(draws), 2.0 / 3, 0.03);
  // Three, unless the first drew one: 2/3 of that, certain otherwise.
  EXPECT_NEAR(secondIsThree / static_cast<double>(draws), 2.0 / 3 * 2.0 / 3 + 1.0 / 3, 0.03);

  // A group holding only the previous pick takes the repeat rather than draw for ever.
  std::ofstream(maps.file("single.xml")) << "<m><g><m short=\"x\"/></g><g><m short=\"x\"/></g></m>";
  BlitzHelper::setMapsFile(maps.file("single.xml"));
  EXPECT_EQ(BlitzHelper::blitzRandomMaps(), (std::vector<std::string>{"x", "x"}));
  BlitzHelper::setMapsFile(maps.file("missing.xml"));
  EXPECT_TRUE(BlitzHelper::blitzLevels().empty());
}

// Every level a match of the shipped game can hold, drawn or the tutorial's, is a map the level
// screen loads by that name (a short name that was no file stopped a match at its second level).
TEST_F(BlitzRecordsTest, EveryLevelAShippedMatchCanHoldIsAMapOfTheBundle) {
  Platform::setBundleDirectory(KREL2_BUNDLE_DIR);
  BlitzHelper::setMapsFile("");
  QvMapLoader* loader = QvMapLoader::create(U"krel2"_qs, nullptr);
  // Two sets are compared: listed holds the map names that the loader knows, names the tutorial
  // levels and every short name in the shipped map file. Each drawn level must be in names, and
  // each of names in listed.
  std::set<std::string> listed;
  for (QvString* name : *loader->getAllMapNames()) listed.insert(name->toStdString());
  std::set<std::string> names;
  for (const Blitz::Level& level : BlitzHelper::blitzTutorialMaps()) names.insert(level.name);
  XMLDocument* groups = XMLDocument::create();
  QvData* file = QvData::createWithContentsOfFile(QvString::createWithStdString(KREL2_BUNDLE_DIR "/blitz_maps.xml"));
  ASSERT_TRUE(file && groups->parseData(file) && groups->root);
  for (XMLNode* group : *groups->root->getChildren()) {
    for (XMLNode* map : *group->getChildren()) names.insert(map->getAttribute(U"short"_qs)->toStdString());
  }
  for (int seed = 1; seed <= 20; ++seed) {
    QvF::Random::seed(seed);
    for (const Blitz::Level& level : BlitzHelper::blitzLevels()) EXPECT_TRUE(names.count(level.name)) << level.name;
  }
  // Each is a whole level (BundleLevelsTest); here, one the map list holds by that name.
  EXPECT_GT(names.size(), 3u);
  for (const std::string& name : names) EXPECT_TRUE(listed.count(name)) << name;
  Platform::setBundleDirectory("");
}

TEST_F(BlitzRecordsTest, WinsGrantAndTakeTheBlitzHats) {
  struct Wins : BlitzHelper::TimesWonChangedDelegate {
    void blitzTimesWonChanged(int32_t wins) override { heard.push_back(wins); }
    std::vector<int32_t> heard;
  } listener;
  BlitzHelper::addTimesWonDelegate(&listener);
  items["hat6"] = 2;  // worn
  BlitzHelper::setTimesWon(12);
  BlitzHelper::setTimesWon(8);
  // Falling back to 8 wins takes hat6 away although it is worn, and hat1 becomes the worn one in
  // its place.
  EXPECT_EQ(items["hat6"], 0);
  EXPECT_EQ(items["hat1"], 2);
  EXPECT_EQ(prefs->getInt(U"PREFS_BLITZ_HAT_9"_qs), 0);
  BlitzHelper::incrementTimesWon();
  BlitzHelper::incrementTimesWon();
  EXPECT_EQ(BlitzHelper::getTimesWon(), 10);
  // At 10 wins the hat returns as 1, owned but not put on, and its preference turns to 1 with it.
  // hat7 needs more wins than that and is there at 25.
  EXPECT_EQ(items["hat6"], 1);
  EXPECT_EQ(prefs->getInt(U"PREFS_BLITZ_HAT_9"_qs), 1);
  EXPECT_EQ(items["hat7"], 0);
  BlitzHelper::setTimesWon(25);
  EXPECT_EQ(items["hat7"], 1);
  EXPECT_EQ(prefs->getInt(U"PREFS_BLITZ_HAT_10"_qs), 1);
  // Every change is heard, until the listener leaves.
  BlitzHelper::removeTimesWonDelegate(&listener);
  BlitzHelper::setTimesWon(3);
  EXPECT_THAT(listener.heard, ::testing::ElementsAre(12, 8, 9, 10, 25));
}

TEST_F(BlitzRecordsTest, TheTutorialsEndKeepsEarlierWinsAndMakesBlitzAvailableOffline) {
  BlitzHelper::setBlitzEnabled(true);
  BlitzHelper::setTutorialUnlockedCheck([] { return true; });
  Platform::setNetworkStatus(Platform::NetworkStatus::NotReachable);
  EXPECT_TRUE(BlitzHelper::isTutorialPending());
  EXPECT_FALSE(BlitzHelper::isBlitzAvailable());
  BlitzDataProvider::instance()->addTutorialGame();
  BlitzHelper::setTimesWon(3);
  BlitzHelper::onTutorialFinished();
  // The three wins are kept; a first win is granted when the count is 0, as the second half shows.
  EXPECT_EQ(BlitzHelper::getTimesWon(), 3);
  EXPECT_TRUE(BlitzHelper::isTutorialShown());
  EXPECT_TRUE(BlitzDataProvider::instance()->getActiveGames().empty());
  EXPECT_TRUE(BlitzHelper::isBlitzAvailable());
  BlitzHelper::setTimesWon(0);
  prefs->setBool(false, PREFS_BLITZ_TUTORIAL_SHOWN, false);
  BlitzHelper::onTutorialFinished();
  EXPECT_EQ(BlitzHelper::getTimesWon(), 1) << "the tutorial counts as the first win";
  // The network status and the tutorial check are not part of the fixture, so they are set back
  // here by hand.
  Platform::setNetworkStatus(Platform::NetworkStatus::ReachableViaWiFi);
  ProgressPrefs::installStoreSeams();  // the progress's own check again
  BlitzHelper::setBlitzEnabled(false);
}

// The result goes out through the system's share sheet (sent by mail or dismissed); a system
// without the sheet has no share at all.
TEST_F(BlitzRecordsTest, TheResultIsSharedThroughTheShareSheetWhereTheSystemHasOne) {
  struct Case {
    const char* system;
    bool send;
    const char* traced;
    bool sheetShown;
  };
  const Case cases[] = {
      {"9.0", true, "share sent", true},
      {"9.0", false, "share cancelled", true},
      {"5.1", true, "blitz share unavailable", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.system) + (c.send ? " send" : " cancel"));
    std::vector<std::string> logged, traced;
    // Both lists belong to one pass of the loop, so the sink and the watcher that write to them
    // are taken off again before the pass ends.
    Platform::setLogSink([&logged](const std::string& line) { logged.push_back(line); });
    const int32_t watcher = RoadTrace::watch([&traced](const std::string& line) { traced.push_back(line); });
    Platform::setSystemVersion(c.system);
    Platform::queueShareAnswer(c.send);
    BlitzHelper::shareBlitzResult("I won", "https://example.com/blitz");
    RoadTrace::unwatch(watcher);
    Platform::setLogSink({});
    Platform::queueShareAnswer(false);
    // The log line tells that the sheet came up, for sending and cancelling alike; the trace tells
    // how it ended. On 5.1 there is no log line, and a single trace reports that sharing is
    // unavailable.
    EXPECT_EQ(std::count(logged.begin(), logged.end(), "share \"I won\" https://example.com/blitz"), c.sheetShown ? 1 : 0);
    EXPECT_EQ(std::count(traced.begin(), traced.end(), c.traced), 1);
  }
  Platform::setSystemVersion("9.0");
}

}  // namespace
