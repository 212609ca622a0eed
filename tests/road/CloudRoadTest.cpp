// Cloud save between devices of one account over the reference server: what one device won
// reaches the other once its player says yes to the cloud copy, in both directions; a reinstall
// gets its purchases back once; a synchronisation killed at any save loses nothing.
#include <gtest/gtest.h>
#include <httplib.h>
#include <json/json.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "platform/FileSystem.h"
#include "platform/Paths.h"
#include "platform/PaymentQueue.h"
#include "tests/road/KilledBeforeSave.h"
#include "tests/road/RoadFixture.h"
#include "tests/support/ServerProcess.h"

namespace {

using namespace Road;

// The level words of pack 1's first levels, the ones these roads win.
constexpr int kLevels = 6;

// A level word's fields that a merge may only raise: won, stars, classic score.
struct Fields {
  bool won;
  int stars, score;
};
Fields fieldsOf(int64_t word) { return {(word & 2) != 0, static_cast<int>((word >> 5) & 3), static_cast<int>((word >> 7) & 0x1FFF)}; }
void expectNotLower(int64_t word, int64_t than, const std::string& what) {
  const Fields got = fieldsOf(word), floor = fieldsOf(than);
  EXPECT_TRUE(got.won || !floor.won) << what;
  EXPECT_GE(got.stars, floor.stars) << what;
  EXPECT_GE(got.score, floor.score) << what;
}

std::string levelKey(int level) { return "PREFS_LEVEL_STATUS__0_" + std::to_string(level); }
std::vector<int64_t> levelWords(const Platform::UserDefaults& saved) {
  std::vector<int64_t> words;
  for (int level = 0; level < kLevels; ++level) words.push_back(static_cast<uint32_t>(saved.getInt32(levelKey(level))));
  return words;
}
std::vector<int64_t> levelWords(const Json::Value& progress) {
  std::vector<int64_t> words;
  for (int level = 0; level < kLevels; ++level) words.push_back(progress[levelKey(level)].asInt64());
  return words;
}

// The dumped preferences whose keys start with prefix, as printed, without their signatures.
std::vector<std::string> dumpedStartingWith(const RoadRun& run, const std::string& prefix) {
  std::vector<std::string> lines;
  for (const std::string& line : run.lines) {
    // The signatures are the device's own.
    if (line.rfind(prefix, 0) == 0 && line.find("_HASH ") == std::string::npos) lines.push_back(line);
  }
  std::sort(lines.begin(), lines.end());
  return lines;
}

bool traced(const RoadRun& run, const std::string& start) {
  return std::any_of(run.lines.begin(), run.lines.end(), [&](const std::string& line) { return line.rfind(start, 0) == 0; });
}

class CloudRoadTest : public RoadTest {
 protected:
  void SetUp() override {
    RoadTest::SetUp();
    ASSERT_TRUE(server.running());
  }
  RoadRun device(char which, const std::string& script, std::vector<std::string> more = {}) {
    more.insert(more.end(), {"--server", server.url(), "--cloud-account", "family"});
    return walkOn(which, script, more);
  }
  static std::vector<std::string> prefs(const std::string& name) { return {"--with-prefs", kRoadDir + "/" + name}; }

  // The account's shared progress as the server holds it.
  Json::Value cloudProgress() {
    auto reply = httplib::Client("127.0.0.1", server.port()).Get("/kv/family");
    Json::Value answer;
    std::string errors;
    std::unique_ptr<Json::CharReader> reader(Json::CharReaderBuilder().newCharReader());
    if (!reply || !reader->parse(reply->body.data(), reply->body.data() + reply->body.size(), &answer, &errors)) return {};
    return answer["document"]["GAME_PROGRESS"];
  }

  // Device B wins 1-4 from its start and leaves the result for the map.
  RoadRun bWins14() {
    const std::string script = dir.file("cloud-win.txt");
    Platform::writeFileAtomically(script, Platform::readFile(kRoadDir + "/cloud-win.txt").value_or("") + solutionScript("1_04") +
                                              Platform::readFile(kRoadDir + "/cloud-win-end.txt").value_or(""));
    return device('B', script, {"--play", "1-4"});
  }

  TempDir serverData;
  ServerProcess server{KREL2_SERVER, serverData.path()};
};

// A wins 1-1 to 1-3 and sends them; B's menu asks once and its Yes brings them; B wins 1-4 and
// sends it; A's next menu asks and applies it; then both hold the same levels. A copy identical
// to the device's syncs silently.
TEST_F(CloudRoadTest, WhatEachDeviceWinsReachesTheOtherThroughItsYes) {
  const RoadRun a = device('A', "cloud-upload.txt", prefs("cloud-a-prefs.json"));
  ASSERT_EQ(a.exitCode, 0) << a.errors;
  EXPECT_EQ(TraceList::firstMissing(a.lines, expectedTrace("cloud-a-first-trace.txt")), "") << lastLines(a, 30);

  // Nothing new in the cloud for A: its next launch applies the copy without asking.
  const RoadRun again = device('A', "cloud-quiet.txt");
  ASSERT_EQ(again.exitCode, 0) << again.errors << lastLines(again, 30);
  EXPECT_FALSE(traced(again, "cloud popup"));

  const RoadRun b = device('B', "cloud-question.txt", prefs("cloud-b-prefs.json"));
  ASSERT_EQ(b.exitCode, 0) << b.errors;
  EXPECT_EQ(TraceList::firstMissing(b.lines, expectedTrace("cloud-b-first-trace.txt")), "") << lastLines(b, 30);
  EXPECT_EQ(std::count(b.lines.begin(), b.lines.end(), "cloud popup"), 1);
  const Platform::UserDefaults onB = saved("b-data");
  for (int level = 0; level < 3; ++level) EXPECT_TRUE(levelStatus(onB, 0, level).won) << "1-" << level + 1;
  EXPECT_FALSE(levelStatus(onB, 0, 3).won);

  const RoadRun win = bWins14();
  ASSERT_EQ(win.exitCode, 0) << win.errors << lastLines(win, 30);
  EXPECT_EQ(TraceList::firstMissing(win.lines, expectedTrace("cloud-b-win-trace.txt")), "") << lastLines(win, 30);
  EXPECT_FALSE(traced(win, "cloud popup"));
  EXPECT_TRUE(fieldsOf(cloudProgress()[levelKey(3)].asInt64()).won) << cloudProgress().toStyledString();

  const RoadRun next = device('A', "cloud-question.txt", {"--dump-prefs"});
  ASSERT_EQ(next.exitCode, 0) << next.errors;
  EXPECT_EQ(TraceList::firstMissing(next.lines, expectedTrace("cloud-a-next-trace.txt")), "") << lastLines(next, 30);
  EXPECT_TRUE(levelStatus(saved(), 0, 3).won);

  // Each was asked once already, so neither is asked again.
  const RoadRun quietA = device('A', "cloud-menu.txt", {"--dump-prefs"});
  const RoadRun quietB = device('B', "cloud-menu.txt", {"--dump-prefs"});
  for (const RoadRun* quiet : {&quietA, &quietB}) {
    ASSERT_EQ(quiet->exitCode, 0) << quiet->errors << lastLines(*quiet, 30);
    EXPECT_FALSE(traced(*quiet, "cloud popup"));
  }
  const std::vector<std::string> levelsOnA = dumpedStartingWith(quietA, "PREFS_LEVEL_STATUS_");
  EXPECT_EQ(levelsOnA, dumpedStartingWith(quietB, "PREFS_LEVEL_STATUS_"));
  EXPECT_FALSE(levelsOnA.empty());
}

// A's coins and royal bundle, bought on A, come back once on a reinstall on A's keychain (a new
// data folder): the first launch asks, and its Yes brings back A's levels and purchases; the next
// launch finds nothing to restore.
TEST_F(CloudRoadTest, AReinstallGetsItsCoinsAndBundleBackOnce) {
  Platform::setStoreDirectory(dir.file("store"));
  ASSERT_FALSE(Platform::Store::addPayment("com.qvstudio.krel2.coins3").empty());
  ASSERT_FALSE(Platform::Store::addPayment("com.qvstudio.krel2.royalbundle").empty());
  Platform::Store::reset();
  Platform::setStoreDirectory("");
  const RoadRun bought = device('A', "cloud-quiet.txt", {"--with-prefs", kRoadDir + "/cloud-a-prefs.json", "--dump-prefs"});
  ASSERT_EQ(bought.exitCode, 0) << bought.errors;
  const std::string coins = dumped(bought, "com.qvstudio.krel2.coins");
  ASSERT_NE(coins, "(none)");
  ASSERT_EQ(dumped(bought, "royalbundle"), "bool true");

  // The reinstall: the keychain stays, the data and the store's records go.
  for (const char* folder : {"data", "store"}) std::filesystem::remove_all(dir.file(folder));
  std::filesystem::create_directories(dir.file("data"));
  const RoadRun restored = device('A', "cloud-question.txt", {"--with-prefs", kRoadDir + "/cloud-b-prefs.json", "--dump-prefs"});
  ASSERT_EQ(restored.exitCode, 0) << restored.errors << lastLines(restored, 30);
  EXPECT_TRUE(traced(restored, "cloud restored ")) << lastLines(restored, 30);
  EXPECT_EQ(dumped(restored, "com.qvstudio.krel2.coins"), coins);
  EXPECT_EQ(dumped(restored, "royalbundle"), "bool true");
  for (int level = 0; level < 3; ++level) EXPECT_TRUE(levelStatus(saved(), 0, level).won) << "1-" << level + 1;

  const RoadRun again = device('A', "cloud-quiet.txt", {"--dump-prefs"});
  ASSERT_EQ(again.exitCode, 0) << again.errors << lastLines(again, 30);
  EXPECT_FALSE(traced(again, "cloud restored ")) << lastLines(again, 30);
  EXPECT_EQ(dumped(again, "com.qvstudio.krel2.coins"), coins);
}

// Whatever the server holds or answers, the device's progress is never lowered: a copy whose
// progress is no dictionary, and a document that is none (said once), are replaced by the
// device's copy; a server answering 500, too late (the write not done) or not at all has nothing
// applied from it and gets the device's new win at the next launch.
TEST_F(CloudRoadTest, ABrokenCopyIsReplacedAndAFailingServerGetsTheWinLater) {
  httplib::Client admin("127.0.0.1", server.port());
  auto wrong = admin.Put("/kv/family?version=0", R"({"GAME_PROGRESS": 5, "SUPERPOWERS_PREFS": "none"})", "application/json");
  ASSERT_TRUE(wrong && wrong->status == 200);
  const RoadRun first = device('A', "cloud-quiet.txt", prefs("cloud-a-prefs.json"));
  ASSERT_EQ(first.exitCode, 0) << first.errors << lastLines(first, 30);
  EXPECT_FALSE(traced(first, "cloud popup"));
  EXPECT_TRUE(cloudProgress().isObject());
  EXPECT_EQ(levelWords(cloudProgress()), levelWords(saved()));

  ASSERT_TRUE(admin.Post("/admin/fault?path=/kv&count=2", R"({"version": 9, "document": [1]})", "application/json"));
  const RoadRun broken = device('A', "cloud-quiet.txt");
  ASSERT_EQ(broken.exitCode, 0) << broken.errors << lastLines(broken, 30);
  EXPECT_EQ(std::count(broken.lines.begin(), broken.lines.end(), "cloud replaced"), 1) << lastLines(broken, 30);
  EXPECT_EQ(levelWords(cloudProgress()), levelWords(saved()));

  struct Failure {
    const char* name;
    const char* fault;  // none: the server is down
  };
  const Failure failures[] = {{"500", "/admin/fault?path=/kv&count=1000&status=500"},
                              {"time-out", "/admin/fault?path=/kv&count=1000&delay=3000&status=500"},
                              {"down", nullptr}};
  int level = 3;
  for (const Failure& failure : failures) {
    SCOPED_TRACE(failure.name);
    const std::vector<int64_t> before = levelWords(cloudProgress());
    if (failure.fault) {
      ASSERT_TRUE(admin.Post(failure.fault, "", "application/json"));
    } else {
      server.stop();
    }
    // A win made while the server fails (written in by the preferences).
    const std::string win = dir.file("win.json");
    Platform::writeFileAtomically(win, "{\"" + levelKey(level) + "\": 99}");
    const RoadRun failed = device('A', "cloud-quiet.txt", {"--with-prefs", win, "--net-timeout", "1"});
    ASSERT_EQ(failed.exitCode, 0) << failed.errors << lastLines(failed, 30);
    EXPECT_FALSE(traced(failed, "cloud popup"));
    EXPECT_TRUE(traced(failed, "cloud unreachable")) << lastLines(failed, 30);
    const std::vector<int64_t> kept = levelWords(saved());
    EXPECT_TRUE(fieldsOf(kept[level]).won);
    if (failure.fault) {
      ASSERT_TRUE(admin.Post(std::string(failure.fault).replace(std::string(failure.fault).find("count=1000"), 10, "count=0"), "",
                             "application/json"));
      EXPECT_EQ(levelWords(cloudProgress()), before);
    } else {
      ASSERT_TRUE(server.restart());
      EXPECT_EQ(levelWords(cloudProgress()), before);
    }
    const RoadRun later = device('A', "cloud-quiet.txt");
    ASSERT_EQ(later.exitCode, 0) << later.errors << lastLines(later, 30);
    EXPECT_EQ(levelWords(cloudProgress()), kept);
    EXPECT_EQ(levelWords(saved()), kept);
    ++level;
  }
}

// B (1-1 won with a better score, 1-2 to 1-5 won) takes the account's copy (A's 1-1 to 1-3 with
// three stars) through its Yes, killed before each of its data folder's saves in turn; run again
// (answering the question when it is asked again), B and the cloud hold no field lower than
// either copy, and the next launch asks nothing and leaves both holding the same levels.
TEST_F(CloudRoadTest, ASynchronisationKilledAtAnySaveLosesNothingAndConverges) {
  ASSERT_EQ(device('A', "cloud-upload.txt", prefs("cloud-a-prefs.json")).exitCode, 0);
  const std::vector<int64_t> onA = levelWords(saved());
  // B's own progress, made without the cloud.
  const std::string menu = "cloud-menu.txt";
  ASSERT_EQ(walkOn('B', menu, prefs("cloud-kill-b-prefs.json")).exitCode, 0);
  const std::vector<int64_t> onB = levelWords(saved("b-data"));
  server.stop();
  for (const char* folder : {"b-data", "b-keychain"}) copyFolder(dir.file(folder), dir.file(std::string(folder) + "-kept"));
  copyFolder(serverData.path(), dir.file("server-kept"));

  bool finished = false;
  for (int rename = 1; rename <= 60 && !finished; ++rename) {
    SCOPED_TRACE("killed before rename " + std::to_string(rename));
    for (const char* folder : {"b-data", "b-keychain"}) copyFolder(dir.file(std::string(folder) + "-kept"), dir.file(folder));
    std::filesystem::remove_all(dir.file("b-store"));
    copyFolder(dir.file("server-kept"), serverData.path());
    ASSERT_TRUE(server.restart());

    const RoadRun killed = killedBeforeSave(rename, [&] { return device('B', "cloud-question.txt"); }, "b-data");
    finished = killed.exitCode == 0;
    if (!finished) {
      const RoadRun rerun = device('B', menu);
      ASSERT_EQ(rerun.exitCode, 0) << rerun.errors;
      if (traced(rerun, "cloud popup")) ASSERT_EQ(device('B', "cloud-question.txt").exitCode, 0);
    }
    const std::map<std::string, std::vector<int64_t>> after = {{"on B", levelWords(saved("b-data"))},
                                                               {"in the cloud", levelWords(cloudProgress())}};
    for (const auto& [where, words] : after) {
      for (int level = 0; level < kLevels; ++level) {
        expectNotLower(words[level], onA[level], levelKey(level) + " " + where + " against A");
        expectNotLower(words[level], onB[level], levelKey(level) + " " + where + " against B");
      }
    }
    const RoadRun quiet = device('B', menu);
    ASSERT_EQ(quiet.exitCode, 0) << quiet.errors << lastLines(quiet, 30);
    EXPECT_FALSE(traced(quiet, "cloud popup"));
    EXPECT_EQ(levelWords(saved("b-data")), levelWords(cloudProgress()));
    server.stop();
  }
  EXPECT_TRUE(finished) << "more saves than the loop reaches";
}

}  // namespace
