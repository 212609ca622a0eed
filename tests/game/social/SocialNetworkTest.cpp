// Players, the social network's managers and the friends' progress: the tables of their cases,
// then the flows against the reference server's local social network.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <json/json.h>

#include <filesystem>
#include <fstream>

#include "game/menus/BlitzPlayerAuthenticator.h"
#include "game/menus/Processing.h"
#include "game/prefs/PreferenceKeys.h"
#include "game/social/BlitzHelper.h"
#include "game/social/Players.h"
#include "game/social/SocialProgressProvider.h"
#include "game/social/UuidRequester.h"
#include "platform/Alerts.h"
#include "platform/Device.h"
#include "platform/FileSystem.h"
#include "platform/JsonText.h"
#include "platform/Paths.h"
#include "platform/Reachability.h"
#include "qvframework/core/Preferences.h"
#include "qvframework/core/QvString.h"
#include "tests/game/social/SocialTest.h"
#include "tests/support/ServerProcess.h"

namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// A parse error is reported as a test failure with the parser's message, but the value is still
// returned and the caller goes on.
Json::Value parse(const std::string& text) {
  Json::Value value;
  std::string error;
  EXPECT_TRUE(Platform::parseJson(text, value, error)) << error;
  return value;
}

// Read in binary so the comparison is byte for byte. A file that cannot be opened gives an empty
// string, which shows up as a mismatch in the caller.
std::string golden(const std::string& name) {
  std::ifstream file(std::string(KREL2_GAME_FIXTURES_DIR) + "/../social/golden/" + name, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
}

// ---- Players ----

TEST(SafeFileNameTest, EveryCharacterOutsideLettersDigitsAndDashBecomesAnUnderscore) {
  struct Case {
    const char* id;
    const char* safe;
  };
  // The replacement works on bytes, not on characters: in "Ab-9 é" the space gives one underscore
  // and the two UTF-8 bytes of é give two more. In "../../etc/x" the six leading dots and slashes
  // become six underscores.
  for (const Case& c : {Case{"G:123", "G_123"}, Case{"100001", "100001"}, Case{"../../etc/x", "______etc_x"},
                        Case{"a/b", "a_b"}, Case{"Ab-9 é", "Ab-9___"}, Case{"", ""}}) {
    EXPECT_EQ(makeSafeFileName(c.id), c.safe) << c.id;
  }
}

using PlayersTest = SocialTest;

// An id from the network holding "/" or ".." stays inside the caches folder.
TEST_F(PlayersTest, AFriendsPictureFileStaysInTheCachesFolderWhateverTheId) {
  for (const char* id : {"../../evil", "a/b", "..", "100001"}) {
    std::shared_ptr<FacebookPlayer> player = FacebookPlayer::create();
    player->initWithIdAndName(id, "x");
    const std::filesystem::path path(player->avatarPath());
    // A slash surviving in the name would move the parent folder, so parent and file name are
    // compared separately; "a/b" must end as friendimage_a_b.
    EXPECT_EQ(path.parent_path(), std::filesystem::path(Platform::cachesDirectory())) << id;
    EXPECT_EQ(path.filename().string(), "friendimage_" + makeSafeFileName(id)) << id;
  }
}

TEST_F(PlayersTest, NamesComeFromTheInfoTheCacheOrTheFallback) {
  // The cache is filled before the player is made, since the info passed below holds an id and no
  // name.
  PlayerNameCache::setName("7007", "Cached Name");
  std::shared_ptr<FacebookPlayer> cached = FacebookPlayer::create();
  cached->initWithInfo({{"id", "7007"}});
  EXPECT_TRUE(cached->isInfoLoaded());
  EXPECT_EQ(cached->getName(), "Cached Name");

  // Logged out and unknown: the fallback, settled at once.
  std::shared_ptr<FacebookPlayer> fallback = FacebookPlayer::create();
  fallback->initWithIdFallback("7008", "Friend", nullptr);
  EXPECT_TRUE(fallback->isInfoLoaded());
  EXPECT_EQ(fallback->getName(), "Friend");

  // An answer about another id settles the question without a name.
  std::shared_ptr<FacebookPlayer> asked = FacebookPlayer::create();
  asked->initWithIdAndName("7009", "");
  const PlayerInfo other{{"id", "1"}, {"name", "Other"}};
  // The answer is handed straight to the callback. Id "1" does not match 7009, so the name "Other"
  // is ignored; the matching answer that follows is still accepted and also goes into the name
  // cache.
  asked->onUserInfoReceived(nullptr, &other);
  EXPECT_EQ(asked->getName(), "");
  const PlayerInfo own{{"id", "7009"}, {"name", "Own"}};
  asked->onUserInfoReceived(nullptr, &own);
  EXPECT_EQ(asked->getName(), "Own");
  EXPECT_EQ(PlayerNameCache::getName("7009"), "Own");
}

TEST_F(PlayersTest, TheBirthdayNeedsExactlyThreeParts) {
  struct Case {
    const char* birthday;
    std::array<int32_t, 3> parts;
  };
  // The parts are read as decimal numbers in the order written, so "04/12/1990" gives 4, 12, 1990.
  // With two or four parts nothing is kept of them: the three values are -1.
  for (const Case& c : {Case{"04/12/1990", {{4, 12, 1990}}}, Case{"06/21", {{-1, -1, -1}}},
                        Case{"1/2/3/4", {{-1, -1, -1}}}, Case{"", {{-1, -1, -1}}}}) {
    std::shared_ptr<FacebookLocalPlayer> player = FacebookLocalPlayer::create();
    player->initWithInfo({{"id", "1"}, {"name", "A"}, {"birthday", c.birthday}, {"gender", "female"}});
    EXPECT_EQ(player->getBirthday(), c.parts) << c.birthday;
    EXPECT_EQ(player->getGender(), "female");
  }
  std::shared_ptr<FacebookLocalPlayer> none = FacebookLocalPlayer::create();
  none->initWithInfo({{"id", "1"}});
  EXPECT_EQ(none->getBirthday(), (std::array<int32_t, 3>{{-1, -1, -1}}));
  EXPECT_EQ(none->getGender(), "");
}

TEST_F(PlayersTest, AStoredPictureThatDoesNotDecodeGivesTheDefaultImage) {
  std::shared_ptr<FacebookPlayer> player = FacebookPlayer::create();
  player->initWithIdAndName("bad", "Bad");
  // The path depends on the id, so the player is set up first and the bad bytes are then put where
  // it will look for its picture.
  ASSERT_TRUE(Platform::writeFileAtomically(player->avatarPath(), std::string("not a picture")));
  EXPECT_EQ(player->getAvatarImage(), nullptr);
  // Without a server the download fails at once, and no default image: never loaded.
  pumpFor(0.05);
  EXPECT_FALSE(player->isAvatarLoaded());
}

// ---- The bridge's pure parts ----

TEST(AppRequestResultTest, OnlyAResultNamingARequestCountsAsSent) {
  using Recipients = std::optional<std::vector<std::string>>;
  struct Case {
    const char* url;
    Recipients recipients;
  };
  // The optional separates two outcomes: a URL with a request but no recipients gives an empty
  // list, one without a request gives no list, even if it names recipients. The keys are
  // percent-encoded, to%5B0%5D standing for to[0].
  for (const Case& c : {Case{"fbconnect://success?request=5&to%5B0%5D=100002&to%5B1%5D=100004",
                             Recipients({"100002", "100004"})},
                        Case{"fbconnect://success?request=5", Recipients(std::vector<std::string>{})},
                        Case{"fbconnect://success?to%5B0%5D=100002", std::nullopt},
                        Case{"fbconnect://success", std::nullopt}, Case{"", std::nullopt}}) {
    EXPECT_EQ(FacebookManager::appRequestRecipients(c.url), c.recipients) << c.url;
  }
}

// ---- The friends' progress ----

TEST(SocialProgressDataTest, EntriesAreReadMemberByMember) {
  const auto read = [](const std::string& json) { return SocialProgressData::initWithJson(parse(json)); };
  const auto full = read(R"({"playerId": 9000000000, "blitzProtocol": 2, "winCount": 7, "hidden": 2,
      "customData": "12:", "socialAccounts": [{"type": "gamecenter", "id": "G:1"}, {"type": "facebook", "id": "F1"}],
      "experience": {"global": {"pack": 1, "level": 5, "medals": 30}, "entities": [
        {"type": "level", "id": "1_1", "values": {"score": 3}}, {"type": "level", "id": "6_24", "values": {"score": 2}},
        {"type": "level", "id": "7_1", "values": {"score": 3}}, {"type": "level", "id": "1_25", "values": {"score": 3}},
        {"type": "level", "id": "1_0", "values": {"score": 3}}, {"type": "level", "id": "abc", "values": {"score": 3}},
        {"type": "level", "id": "1_2", "values": {"score": 0}}, {"type": "hat", "id": "1_3", "values": {"score": 3}}]}})");
  ASSERT_TRUE(full);
  // The id is larger than a signed 32-bit number can hold (2147483647), so a narrower type on the
  // way would change it.
  EXPECT_EQ(full->getPlayerId(), 9000000000LL);
  // The Facebook account is the second one listed; it is picked by its type, not by its position.
  EXPECT_EQ(full->getFacebookId(), "F1");
  // The hat is the number before the colon in customData: "12:" gives 12.
  EXPECT_EQ(full->getHatId(), 12);
  EXPECT_TRUE(full->isHidden());
  EXPECT_EQ(full->getWinCount(), 7);
  EXPECT_EQ(full->getPack(), 1);
  EXPECT_EQ(full->getLevel(), 5);
  EXPECT_EQ(full->getMedals(), 30);
  // Counts over the whole table, so a score stored in the wrong cell is noticed too. Ids are
  // one-based, "1_1" landing in (0, 0) and "6_24" in (5, 23). The other six entities leave no
  // score: pack 7, level 25, level 0, an id without numbers, a score of 0 and an entity of another
  // type.
  int32_t stored = 0;
  for (int32_t p = 0; p < ProgressData::kPacks; ++p) {
    for (int32_t l = 0; l < ProgressData::kLevels; ++l) stored += full->getLevelScore(p, l) != 0;
  }
  EXPECT_EQ(stored, 2);
  EXPECT_EQ(full->getLevelScore(0, 0), 3);
  EXPECT_EQ(full->getLevelScore(5, 23), 2);
  // This is the cell "7_1" would have used; asking beyond the packs answers 0.
  EXPECT_EQ(full->getLevelScore(6, 0), 0);

  // Here hidden is a text instead of a number and reads as false, and the missing blitzProtocol
  // reads as 0.
  const auto bare = read(R"({"hidden": "hidden", "customData": ""})");
  EXPECT_EQ(bare->getHatId(), 4);
  EXPECT_FALSE(bare->isHidden());
  EXPECT_EQ(bare->getBlitzProtocol(), 0);
  EXPECT_EQ(read("{}")->getHatId(), 4);
  // A root that is not an object gives no entry, rather than one filled with defaults as "{}"
  // does.
  EXPECT_EQ(read("[1]"), nullptr);
}

TEST(SocialProgressDataTest, ARepliesEntriesWithoutAFacebookAccountAreSkipped) {
  const auto list = SocialProgressProvider::parseAccountsExperience(R"({"accountsExperience": [
      {"playerId": 1, "socialAccounts": [{"type": "facebook", "id": "A"}]},
      {"playerId": 2, "socialAccounts": [{"type": "gamecenter", "id": "G:2"}]},
      {"playerId": 3, "socialAccounts": [{"type": "facebook", "id": "C"}]}]})");
  ASSERT_TRUE(list);
  // The second entry has just a Game Center account and is left out; the remaining two keep their
  // order.
  ASSERT_EQ(list->size(), 2u);
  EXPECT_EQ((*list)[0]->getFacebookId(), "A");
  EXPECT_EQ((*list)[1]->getFacebookId(), "C");
  // Two kinds of odd reply are kept apart. A missing accountsExperience, or one that is not an
  // array, gives an empty list. Unreadable text, a root that is not an object or an entry that is
  // not one gives no list, so a single bad entry rejects the whole reply.
  EXPECT_THAT(*SocialProgressProvider::parseAccountsExperience("{}"), IsEmpty());
  EXPECT_THAT(*SocialProgressProvider::parseAccountsExperience(R"({"accountsExperience": {"a": 1}})"), IsEmpty());
  for (const char* bad : {"", "not json", "[]", R"({"accountsExperience": [1]})"}) {
    EXPECT_FALSE(SocialProgressProvider::parseAccountsExperience(bad)) << bad;
  }
}

// Puts fixed answers in place of the hooks through which the progress documents read the local
// game, so that the text sent depends on the test's own scores.
class ProgressDocumentTest : public SocialTest {
 protected:
  void SetUp() override {
    SocialTest::SetUp();
    // A copy of the hooks, taken before they are overwritten; TearDown puts it back.
    saved = SocialProgressProvider::localProgress();
    auto& local = SocialProgressProvider::localProgress();
    local.totalMedals = [] { return 5; };
    local.activeHatId = [] { return 5; };
    // The map's operator[] adds a 0 for a level not set, so an unset level reads as having no
    // score. The lambda holds the fixture's address, which is why the hooks must be restored
    // before the fixture goes.
    local.levelScore = [this](int32_t pack, int32_t level) { return scores[{pack, level}]; };
  }
  void TearDown() override {
    SocialProgressProvider::localProgress() = saved;
    SocialTest::TearDown();
  }
  SocialProgressProvider::LocalProgress saved;
  std::map<std::pair<int32_t, int32_t>, int32_t> scores;
};

TEST_F(ProgressDocumentTest, TheDocumentsAsSent) {
  prefs->setInt(0, PREFS_CURRENT_PACK, false);
  prefs->setInt(2, PREFS_CURRENT_LEVEL, false);
  // Nobody logged in, a level without a score: both arrays null.
  EXPECT_EQ(SocialProgressProvider::progressDocument(0, 1), golden("progress-nothing.json"));
  // Scores are keyed by zero-based pack and level. The -1, -1 below asks for the levels together
  // instead of a single one.
  scores[{0, 0}] = 3;
  scores[{0, 2}] = 2;
  EXPECT_EQ(SocialProgressProvider::progressDocument(-1, -1), golden("progress-all-levels.json"));
  // With nobody logged in the accounts are null, not an empty array. The text is compared whole,
  // indentation included.
  EXPECT_EQ(SocialProgressProvider::friendsQuestion(), "{\n   \"socialAccounts\" : null\n}");
}

// ---- The network manager ----

struct Heard : FacebookNetworkManagerDelegate {
  void onLoggedIn(FacebookNetworkManager* manager) override {
    log->push_back(name + " in");
    // Leaves from inside the callback, while the manager is still going through its listeners.
    if (leaveOnLogin) manager->removeDelegate(this);
  }
  void onLoggedOut(FacebookNetworkManager*) override { log->push_back(name + " out"); }
  // Ids are appended with a leading space: friend B gives "first friends B", and an empty list
  // would give "first friends".
  void onFriendsUpdated(FacebookNetworkManager*, const std::vector<FacebookPlayer*>& friends) override {
    std::string ids;
    for (const FacebookPlayer* f : friends) ids += " " + f->getId();
    log->push_back(name + " friends" + ids);
  }
  std::string name;
  // Borrowed from the test and shared between listeners. It must be set before the listener is
  // added, as the callbacks use it without a check.
  std::vector<std::string>* log = nullptr;
  bool leaveOnLogin = false;
};

using NetworkManagerTest = SocialTest;

TEST_F(NetworkManagerTest, FriendsAreTheNetworksFriendsWithASummaryAndListenersMayLeaveWhileTold) {
  FacebookNetworkManager* manager = FacebookNetworkManager::instance();
  std::vector<std::string> log;
  Heard first{}, second{};
  first.name = "first";
  second.name = "second";
  first.log = second.log = &log;
  first.leaveOnLogin = second.leaveOnLogin = true;
  manager->addDelegate(&first);
  manager->addDelegate(&second);
  manager->onSessionOpened();
  // Both must be told although each removes itself during the call; skipping the second after the
  // first has left would fail here. The order between them is left open.
  EXPECT_THAT(log, ::testing::UnorderedElementsAre("first in", "second in"));
  EXPECT_TRUE(prefs->getBool(PREFS_FACEBOOK_FIRST_TIME_LOGIN));
  // The first listener returns and the second stays out, so the log expected below holds lines of
  // the first alone.
  manager->addDelegate(&first);
  log.clear();

  // The network's friends are put into the bridge directly. A has no summary and STRANGER has a
  // summary but is no friend, which leaves B as the one found on both sides.
  FacebookManager::instance()->friends = {{"A", {{"id", "A"}, {"name", "Ann"}}}, {"B", {{"id", "B"}, {"name", "Bo"}}}};
  const auto summaries = SocialProgressProvider::parseAccountsExperience(R"({"accountsExperience": [
      {"playerId": 4, "socialAccounts": [{"type": "facebook", "id": "STRANGER"}]},
      {"playerId": 5, "hidden": 0, "socialAccounts": [{"type": "facebook", "id": "B"}]}]})");
  manager->onProgressDataReceived(SocialProgressProvider::instance(), *summaries);
  EXPECT_THAT(log, ElementsAre("first friends B"));
  EXPECT_NE(std::find(trace.begin(), trace.end(), "social friends 1"), trace.end());
  ASSERT_EQ(manager->getFriends()->size(), 1u);
  EXPECT_EQ(manager->getFriends()->front()->getName(), "Bo");
  EXPECT_EQ(manager->getFriends()->front()->getProgressData()->getPlayerId(), 5);
  // Either identity is enough: player id 5 matches B's summary, and "B" matches with player id -1.
  // The pair 4 and "A" fails, since 4 belongs to the stranger and A had no summary.
  EXPECT_TRUE(manager->isFriend(5, ""));
  EXPECT_TRUE(manager->isFriend(-1, "B"));
  EXPECT_FALSE(manager->isFriend(4, "A"));

  // Closing the session at the bridge reaches the manager, which tells its listeners and empties
  // the friends' list.
  FacebookManager::instance()->closeSession();
  EXPECT_THAT(log, ElementsAre("first friends B", "first out"));
  EXPECT_FALSE(manager->isLoggedIn());
  EXPECT_THAT(*manager->getFriends(), IsEmpty());
  // The listener lives on this test's stack and the manager does not, so it has to leave before
  // the test returns.
  manager->removeDelegate(&first);
}

TEST_F(NetworkManagerTest, OnASystemFiveNothingTalksToTheNetwork) {
  Platform::setSystemVersion("5.1");
  FacebookNetworkManager::instance()->login();
  // Gives a login that had started after all the time to leave a trace or an alert.
  pumpFor(0.05);
  // The version is set for the whole process, so it is put back before the checks.
  Platform::setSystemVersion("9.0");
  EXPECT_FALSE(FacebookNetworkManager::instance()->isLoggedIn());
  EXPECT_THAT(trace, IsEmpty());
  EXPECT_THAT(alerts, IsEmpty());
}

// ---- The Blitz identity ----

using BlitzIdentityTest = SocialTest;

// The stored identity splits at its first ':' only: a name holding ':' comes back whole, and a
// network identity of such a name still counts while its player is logged in.
TEST_F(BlitzIdentityTest, TheStoredIdentityIsTheKindBeforeTheFirstColonAndTheWholeNameAfterIt) {
  struct Case {
    const char* stored;
    int32_t kind;
    const char* name;
    bool authenticated;
  };
  // "3:Chomp:y" gives kind 3 and the name "Chomp:y", and "3:" a kind without a name. "Chompy" has
  // no colon and counts as no identity. Kind 3 is authenticated whoever is logged in; kind 1 needs
  // its name to equal the network player's in full, so "1:Ada" is refused.
  for (const Case& c : {Case{"3:Chompy", 3, "Chompy", true}, Case{"3:Chomp:y", 3, "Chomp:y", true},
                        Case{"3:", 3, "", true}, Case{"1:Ada: Green", 1, "Ada: Green", true},
                        Case{"1:Ada", 1, "Ada", false}, Case{"2:G:1", 2, "G:1", false},
                        Case{"Chompy", 0, "", false}, Case{"", 0, "", false}}) {
    prefs->setString(QvString::createWithStdString(c.stored), PREFS_BLITZ_AUTH_KEY, false);
    const BlitzAuthentication stored = BlitzPlayerAuthenticator::getAuthentication();
    EXPECT_EQ(stored.status, 0) << c.stored;
    EXPECT_EQ(stored.kind, c.kind) << c.stored;
    EXPECT_EQ(stored.name, c.name) << c.stored;
    // The network logged in as "Ada: Green".
    FacebookNetworkManager::instance()->onSessionOpened();
    // The login is played by hand in its real order: session open, profile in place, then the
    // notice that the profile has loaded.
    FacebookManager::instance()->userInfo = {{"id", "1"}, {"name", "Ada: Green"}};
    FacebookNetworkManager::instance()->onMeLoaded();
    EXPECT_EQ(BlitzPlayerAuthenticator::instance()->isAuthenticated(), c.authenticated) << c.stored;
    // Logs out again so that the next case starts without a network player.
    FacebookManager::instance()->closeSession();
  }
  prefs->removeKey(PREFS_BLITZ_AUTH_KEY, false);
  EXPECT_EQ(BlitzPlayerAuthenticator::getAuthentication().kind, 0);
  EXPECT_FALSE(BlitzPlayerAuthenticator::instance()->isAuthenticated());
  // The loop accepted this same identity while its player was logged in; the stored text alone
  // does not authenticate kind 1.
  prefs->setString(QvString::createWithStdString("1:Ada: Green"), PREFS_BLITZ_AUTH_KEY, false);
  EXPECT_FALSE(BlitzPlayerAuthenticator::instance()->isAuthenticated()) << "logged out";
}

// ---- Against the reference server's local network ----

class SocialServerFlowTest : public SocialTest {
 protected:
  void SetUp() override {
    SocialTest::SetUp();
    // A fatal check in SetUp: if the server did not start, the test body is skipped.
    ASSERT_TRUE(server.running());
    BlitzServer::setUrl(server.url());
    // Shorter than the 3000 ms delays set through fault() in the tests below, which therefore end
    // as time-outs.
    BlitzServer::setTimeoutSeconds(2);
    Platform::SocialNetworkClient::setAccount("100001");
  }
  // Tells the server through its admin route how to answer a path: the query names the path and a
  // status or delay, and the body stands in for the reply. The assertion returns from this helper
  // alone, so a test goes on after a failed call.
  void fault(const std::string& query, const std::string& body = "") {
    ASSERT_TRUE(httplib::Client("127.0.0.1", server.port()).Post("/admin/fault?" + query, body, "text/plain"));
  }
  TempDir serverData;
  // Declared after its data folder, which has to exist before the process starts and is destroyed
  // after the server.
  ServerProcess server{KREL2_SERVER, serverData.path(), "--social-seed " KREL2_SOCIAL_SEED};
};

TEST_F(SocialServerFlowTest, ALoginOpensTheSessionFetchesTheProfileAndFriendsAndIsRememberedAcrossStarts) {
  FacebookManager* bridge = FacebookManager::instance();
  FacebookNetworkManager::instance()->login();
  ASSERT_TRUE(traced("social session open"));
  // The profile and the friends are both awaited, since having one does not mean the other has
  // arrived.
  ASSERT_TRUE(pump([&] { return bridge->friends.size() == 2 && FacebookNetworkManager::instance()->getLocalPlayer(); }));
  EXPECT_EQ(bridge->userInfo.at("name"), "Ada Green");
  EXPECT_EQ(bridge->friends.at("100002").at("name"), "Ben Moss");
  EXPECT_THAT(alerts, IsEmpty());
  // The local player's picture arrives over HTTP into the caches folder.
  Player* me = FacebookNetworkManager::instance()->getLocalPlayer();
  ASSERT_TRUE(pump([&] { return me->isAvatarLoaded(); }));
  EXPECT_NE(me->getAvatarImage(), nullptr);

  // The next start: the token opens the session without the login page.
  const std::string token = Platform::SocialNetworkClient::storedToken();
  EXPECT_EQ(token, bridge->accessToken);
  // A trap for the second opening: if refresh() went to the login page it would take this failure
  // and raise an alert, so an open session shows that the token was used.
  Platform::SocialNetworkClient::queueLoginAnswer(Platform::SocialNetworkClient::LoginAnswer::Fail);
  bridge->closeSession();
  // Closing forgets the stored token. The copy taken above is stored again to play a start of the
  // game that follows a login.
  EXPECT_EQ(Platform::SocialNetworkClient::storedToken(), "");
  Platform::SocialNetworkClient::storeToken(token);
  // The first login left the same line in the trace; without clearing it the wait below would
  // succeed at once.
  trace.clear();
  FacebookNetworkManager::instance()->refresh();
  ASSERT_TRUE(traced("social session open"));
  EXPECT_THAT(alerts, IsEmpty());
}

TEST_F(SocialServerFlowTest, AFailedLoginClosesTheSessionAndSaysSo) {
  using Answer = Platform::SocialNetworkClient::LoginAnswer;
  struct Case {
    const char* name;
    std::function<void()> arrange;
  };
  // The login is broken at different stages: the first three in the client, the last two at the
  // server's token grant, where the garbage reply holds a number in place of a token text.
  const Case cases[] = {
      {"cancelled", [] { Platform::SocialNetworkClient::queueLoginAnswer(Answer::Cancel); }},
      {"page failed", [] { Platform::SocialNetworkClient::queueLoginAnswer(Answer::Fail); }},
      {"no account", [] { Platform::SocialNetworkClient::setAccount(""); }},
      {"grant 500", [this] { fault("path=/graph/oauth/access_token&status=500"); }},
      {"grant garbage", [this] { fault("path=/graph/oauth/access_token", "{\"access_token\": 5}"); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    trace.clear();
    alerts.clear();
    c.arrange();
    FacebookNetworkManager::instance()->login();
    ASSERT_TRUE(traced("social session closed"));
    // The alert is waited for separately, as it need not be there yet when the session's closing
    // is traced.
    ASSERT_TRUE(pump([&] { return !alerts.empty(); }));
    EXPECT_THAT(trace, ElementsAre("social session failed", "social session closed"));
    EXPECT_THAT(alerts, ElementsAre("Error: Connection to Facebook failed. Please, try again."));
    EXPECT_FALSE(FacebookNetworkManager::instance()->isLoggedIn());
    EXPECT_EQ(FacebookManager::instance()->sessionState(), FacebookManager::SessionState::ClosedLoginFailed);
    EXPECT_EQ(Platform::SocialNetworkClient::storedToken(), "");
    // The "no account" case took the account away; the later cases need it to get as far as the
    // token grant.
    Platform::SocialNetworkClient::setAccount("100001");
  }
}

TEST_F(SocialServerFlowTest, PicturesComeOverHttpOnceAndAStoppedServerStillShowsThem) {
  FacebookNetworkManager::instance()->login();
  ASSERT_TRUE(traced("social session open"));
  std::shared_ptr<FacebookPlayer> ben = FacebookPlayer::create();
  ben->initWithIdAndName("100002", "Ben Moss");
  ASSERT_TRUE(pump([&] { return ben->isAvatarLoaded(); }));
  EXPECT_TRUE(std::filesystem::exists(Platform::cachesDirectory() + "/friendimage_100002"));
  server.stop();
  std::shared_ptr<FacebookPlayer> again = FacebookPlayer::create();
  again->initWithIdAndName("100002", "Ben Moss");
  // Checked without pumping: with the server stopped, the stored file must have settled the
  // picture during the init call.
  EXPECT_TRUE(again->isAvatarLoaded());
  EXPECT_NE(again->getAvatarImage(), nullptr);
}

TEST_F(SocialServerFlowTest, APictureThatDoesNotDecodeLeavesTheDefaultImage) {
  fault("path=/graph/picture", "GIF89a not really");
  std::shared_ptr<FacebookPlayer> cleo = FacebookPlayer::create();
  cleo->initWithIdAndName("100003", "Cleo");
  // The downloaded bytes are stored whether or not they decode, so the file marks the end of the
  // download.
  ASSERT_TRUE(pump([&] { return std::filesystem::exists(cleo->avatarPath()); }));
  pumpFor(0.05);
  EXPECT_EQ(cleo->getAvatarImage(), nullptr);
}

TEST_F(SocialServerFlowTest, BadFriendsRepliesKeepTheListAndItsFile) {
  FacebookNetworkManager::instance()->login();
  ASSERT_TRUE(traced("social session open"));
  // The first, empty friends' reply must have been taken, so that there is a list and a file for
  // the bad replies to spoil.
  ASSERT_TRUE(traced("social friends 0"));
  SocialProgressProvider* provider = SocialProgressProvider::instance();
  ASSERT_TRUE(provider->friendsProgress());
  const std::string kept = *Platform::readFile(SocialProgressProvider::friendsProgressPath());
  // An error status, a delay past the 2-second limit and, in the last round, a body that is not
  // JSON.
  for (const char* how : {"status=500", "delay=3000", ""}) {
    SCOPED_TRACE(how);
    fault(std::string("path=/experience&") + how, *how ? "" : "{not json");
    trace.clear();
    provider->requestProgressOfFriends();
    ASSERT_TRUE(pump([&] {
      // rfind with position 0 tests for a prefix, so the line matches whatever outcome follows the
      // path.
      return std::any_of(trace.begin(), trace.end(), [](const std::string& l) { return l.rfind("blitz reply /experience", 0) == 0; });
    }));
    EXPECT_TRUE(provider->friendsProgress());
    EXPECT_EQ(*Platform::readFile(SocialProgressProvider::friendsProgressPath()), kept);
    // A new line here would mean that the listeners had been given a list made from the bad reply.
    EXPECT_EQ(std::count(trace.begin(), trace.end(), "social friends 0"), 0);
  }
  fault("path=/experience&count=0");
  FacebookNetworkManager::instance()->logout();
  // Logging out, unlike a bad reply, removes both the list in memory and its file.
  EXPECT_FALSE(provider->friendsProgress());
  EXPECT_FALSE(std::filesystem::exists(SocialProgressProvider::friendsProgressPath()));
}

// A progress report made while one is under way is dropped, not queued. The player's own record
// sets the Blitz wins and the opt-out flag; an empty record changes neither.
TEST_F(SocialServerFlowTest, AReportInFlightDropsTheNextAndTheOwnRecordSetsTheWins) {
  bool registered = false;
  // Done beforehand so that the registration's own traffic is over when the trace is cleared. The
  // callback writes to a local, which the wait below keeps in scope.
  UuidRequester::instance()->requestSecureId([&registered](bool ok) { registered = ok; });
  ASSERT_TRUE(pump([&] { return registered; }));
  SocialProgressProvider* provider = SocialProgressProvider::instance();
  // Holds the first report open for 300 ms, well under the time-out, so the second call certainly
  // finds it under way.
  fault("path=/registration&delay=300");
  trace.clear();
  provider->reportProgressData();
  provider->reportProgressData(0, 1);
  ASSERT_TRUE(traced("blitz reply /registration 200"));
  // A second report that had been queued would be sent after the first reply; this leaves time for
  // it to appear.
  pumpFor(0.1);
  EXPECT_THAT(trace, ElementsAre("blitz request /registration", "blitz reply /registration 200"));

  // A starting state that differs from the record in the second case: opted out with 2 wins. The
  // empty list must leave both as they are, and the record then changes them to 7 and false.
  prefs->setBool(true, PREFS_BLITZ_CHALLENGE_OFF, false);
  BlitzHelper::setTimesWon(2);
  struct Case {
    const char* reply;
    int32_t wins;
    bool off;
  };
  for (const Case& c : {Case{R"({"accountsExperience": []})", 2, true},
                        Case{R"({"accountsExperience": [{"winCount": 7, "hidden": false}]})", 7, false}}) {
    SCOPED_TRACE(c.reply);
    fault("path=/experience", c.reply);
    trace.clear();
    provider->updateBlitzTimesWon();
    ASSERT_TRUE(traced("blitz reply /experience 200"));
    pumpFor(0.05);
    EXPECT_EQ(BlitzHelper::getTimesWon(), c.wins);
    EXPECT_EQ(prefs->getBool(PREFS_BLITZ_CHALLENGE_OFF), c.off);
  }
}

// The nickname route's name check, answered each way the server can: the result the delegate
// hears, the trace, the busy overlay gone and the analytics event of each name sent with the
// server's response word.
TEST_F(SocialServerFlowTest, ANicknamesCheckIsAnsweredForEachServerAnswer) {
  struct Heard : BlitzPlayerAuthenticatorDelegate {
    void onAuthenticationFinished(BlitzPlayerAuthenticator*, const BlitzAuthentication& result) override {
      results.push_back(result);
    }
    std::vector<BlitzAuthentication> results;
  };
  struct Case {
    const char* name;
    const char* fault;  // of /profile; empty: none
    bool offline;
    int32_t status;
    int32_t kind;
    bool askedAgain;
    std::vector<const char*> responses;
  };
  const Case cases[] = {
      {"accepted", "", false, BlitzAuthentication::kOk, BlitzPlayerAuthenticator::kNickname, false, {"valid"}},
      {"offline", "", true, BlitzAuthentication::kNoConnection, 0, false, {"noresponse"}},
      {"500", "status=500", false, BlitzAuthentication::kNoValidAnswer, 0, false, {"noresponse"}},
      {"time-out", "delay=3000", false, BlitzAuthentication::kNoValidAnswer, 0, false, {"noresponse"}},
      {"400, then accepted", "status=400", false, BlitzAuthentication::kOk, BlitzPlayerAuthenticator::kNickname, true,
       {"invalid", "valid"}},
  };
  // The nickname route: the social network is off on this system.
  Platform::setSystemVersion("5.1");
  Platform::setAlertBox(nullptr);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The accepted case leaves "Chompy" stored; without this the next case would start with an
    // identity already in place.
    prefs->removeKey(PREFS_BLITZ_AUTH_KEY, false);
    Platform::clearAlertAnswers();
    // Two answers are queued because the 400 case prompts a second time. The other cases leave one
    // over, which clearAlertAnswers() removes at the start of the next round.
    Platform::queueAlertAnswer("Chompy");
    Platform::queueAlertAnswer("Chompy");
    if (*c.fault) fault(std::string("path=/profile&") + c.fault);
    if (c.offline) Platform::setNetworkStatus(Platform::NetworkStatus::NotReachable);
    trace.clear();
    // Lives for one round, so the round must wait for the result before it ends.
    Heard heard;
    BlitzPlayerAuthenticator::instance()->authenticate(&heard);
    ASSERT_TRUE(pump([&] { return !heard.results.empty(); }));
    Platform::setNetworkStatus(Platform::NetworkStatus::ReachableViaWiFi);
    EXPECT_EQ(heard.results[0].status, c.status);
    EXPECT_EQ(heard.results[0].kind, c.kind);
    EXPECT_EQ(heard.results[0].name, c.kind ? "Chompy" : "");
    // The second prompt is expected after the 400 alone; the other failures end the check without
    // asking again.
    EXPECT_EQ(std::count(trace.begin(), trace.end(), "blitz nickname prompt 2"), c.askedAgain ? 1 : 0);
    EXPECT_FALSE(Krel2ProcessingSupervisor::instance().isShown());
    EXPECT_EQ(BlitzPlayerAuthenticator::instance()->step(), BlitzPlayerAuthenticator::kIdle);
    EXPECT_EQ(BlitzPlayerAuthenticator::getAuthentication().name, c.kind ? "Chompy" : "");
    // The events are compared in order with the prefix cut off. The 400 case must give
    // "nickname=Chompy response=invalid" and then "nickname=Chompy response=valid".
    std::vector<std::string> submitted, expected;
    const std::string event = "analytics BLITZTUTOR_NICKNAME_SUBMITTED ";
    for (const std::string& line : trace) {
      if (line.rfind(event, 0) == 0) submitted.push_back(line.substr(event.size()));
    }
    for (const char* response : c.responses) expected.push_back(std::string("nickname=Chompy response=") + response);
    EXPECT_EQ(submitted, expected);
    fault("path=/profile&count=0");
  }
  Platform::setSystemVersion("9.0");
  const httplib::Result log = httplib::Client("127.0.0.1", server.port()).Get("/admin/log");
  ASSERT_TRUE(log);
  // Looks in the server's own log to see that the nickname was sent as a check.
  EXPECT_NE(log->body.find("check=true"), std::string::npos);
}

}  // namespace
