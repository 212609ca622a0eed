// The check of the level files against the digests the build took of the shipped levels: the
// bundle as built passes, a copy of it with a changed level, a list that points a level at another
// file or a missing file fails, and so does a level the build never saw.
#include <gtest/gtest.h>

#include <json/json.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "game/level/model/LevelScoreGate.h"
#include "game/level/model/MapLoader.h"
#include "game/social/GameCenter.h"
#include "platform/FileSystem.h"
#include "platform/Paths.h"
#include "qvframework/core/Md5.h"
#include "qvframework/core/QvString.h"
#include "tests/support/TestSupport.h"

namespace {

namespace fs = std::filesystem;

// Public: the table of changes below works on the copy.
class LevelScoreGateTest : public EngineTest {
 public:
  void TearDown() override {
    Platform::setBundleDirectory("");
    EngineTest::TearDown();
  }
  // A copy of the built bundle's maps folder, which a test may change.
  void useBundleCopy() {
    fs::copy(fs::path(KREL2_BUNDLE_DIR) / "maps", fs::path(copy.path()) / "maps", fs::copy_options::recursive);
    Platform::setBundleDirectory(copy.path());
  }
  static std::string read(const std::string& path) {
    const std::optional<std::string> text = Platform::readFile(path);
    EXPECT_TRUE(text) << path;
    return text.value_or("");
  }
  void write(const std::string& name, const std::string& text) const {
    ASSERT_TRUE(Platform::writeFileAtomically(copy.file("maps/" + name), text));
  }
  LevelScoreGate& checker = *LevelScoreGate::instance();
  TempDir copy;
};

// Every level of every world-map pack the bundle lists is in the table and passes.
TEST_F(LevelScoreGateTest, EveryShippedLevelPassesInTheBuiltBundle) {
  Platform::setBundleDirectory(KREL2_BUNDLE_DIR);
  QvMapLoader* maps = QvMapLoader::create(U"krel2"_qs, nullptr);
  int checked = 0;
  for (int32_t pack = 0; pack < maps->getPackCount(); ++pack) {
    for (int32_t level = 0; level < maps->getMapCountOfPack(pack + 1); ++level) {
      EXPECT_TRUE(checker.isLevelGenuine(pack, level)) << pack + 1 << "-" << level + 1;
      ++checked;
    }
  }
  EXPECT_EQ(checked, static_cast<int>(LevelScoreGate::shippedDigests().size()));
  EXPECT_GT(checked, 0);
}

TEST_F(LevelScoreGateTest, AChangedOrMisplacedLevelFileFailsAndTheOthersStillPass) {
  const struct {
    const char* name;
    void (*change)(LevelScoreGateTest&);
  } cases[] = {
      {"one byte of 1_01.xml changed",
       [](LevelScoreGateTest& t) {
         std::string text = read(t.copy.file("maps/1_01.xml"));
         const size_t at = text.find("x=\"");
         ASSERT_NE(at, std::string::npos);
         text[at + 3] = text[at + 3] == '1' ? '2' : '1';
         t.write("1_01.xml", text);
       }},
      {"1_01.xml cut short",
       [](LevelScoreGateTest& t) {
         const std::string text = read(t.copy.file("maps/1_01.xml"));
         t.write("1_01.xml", text.substr(0, text.size() / 2));
       }},
      {"1_01.xml empty", [](LevelScoreGateTest& t) { t.write("1_01.xml", ""); }},
      {"1_01.xml gone", [](LevelScoreGateTest& t) { fs::remove(t.copy.file("maps/1_01.xml")); }},
      {"the list points 1-1 at 1_02.xml",
       [](LevelScoreGateTest& t) {
         std::string list = read(t.copy.file("maps/sortedlist.xml"));
         const size_t at = list.find("\"1_01.xml\"");
         ASSERT_NE(at, std::string::npos);
         list.replace(at, 10, "\"1_02.xml\"");
         t.write("sortedlist.xml", list);
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(copy.file("maps"));
    useBundleCopy();
    ASSERT_TRUE(checker.isLevelGenuine(0, 0));
    c.change(*this);
    EXPECT_FALSE(checker.isLevelGenuine(0, 0));
    EXPECT_TRUE(checker.isLevelGenuine(0, 1));
  }
}

TEST_F(LevelScoreGateTest, LevelsTheBuildNeverSawFail) {
  useBundleCopy();
  const struct {
    int32_t pack, level;
  } cases[] = {{-1, -1}, {0, -1}, {-1, 0}, {0, 999}, {99, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.pack) + " " + std::to_string(c.level));
    EXPECT_FALSE(checker.isLevelGenuine(c.pack, c.level));
  }
  // A file the list does name but the build never took a digest of.
  std::string list = read(copy.file("maps/sortedlist.xml"));
  list.replace(list.find("</pack>"), 0, "<map short=\"1_01.xml\"/>");
  write("sortedlist.xml", list);
  const int32_t extra = QvMapLoader::create(U"krel2"_qs, nullptr)->getMapCountOfPack(1) - 1;
  EXPECT_FALSE(checker.isLevelGenuine(0, extra));
}

// A bundle of the tests' own levels with a table of their digests.
TEST_F(LevelScoreGateTest, ATableGivenForATestBundleReplacesTheShippedOneUntilCleared) {
  useBundleCopy();
  const std::string own = "<map><layer/></map>";
  write("1_01.xml", own);
  checker.useDigests({{0, 0, "1_01.xml", md5Hex(own.data(), own.size())}});
  EXPECT_TRUE(checker.isLevelGenuine(0, 0));
  EXPECT_FALSE(checker.isLevelGenuine(0, 1));  // not in the given table
  checker.useDigests({});
  EXPECT_FALSE(checker.isLevelGenuine(0, 0));
  EXPECT_TRUE(checker.isLevelGenuine(0, 1));
}

// Each world pack's total goes to its own leaderboard; there is none past the six packs, and a
// signed-out service hears nothing. No service answers here, so the reports wait in the player's
// stored reports.
TEST_F(LevelScoreGateTest, EachWorldPackReportsToItsOwnLeaderboard) {
  auto storedScores = [] {
    Json::Value stored;
    std::istringstream(Platform::readFile(GameCenter::instance()->storedPath()).value_or("{}")) >> stored;
    return stored["scores"];
  };
  const std::string prefix = LevelScoreGate::packLeaderboard(0).substr(0, LevelScoreGate::packLeaderboard(0).rfind('.') + 1);
  ASSERT_GT(prefix.size(), 1u);
  GameCenter::instance()->signIn("G:1", "Ann");
  const char* const keys[] = {"forest_lb", "sandy_dam_lb", "junkyard_lb", "city_park_lb", "underground_lb", "market_lb"};
  for (int32_t pack = 0; pack < 6; ++pack) LevelScoreGate::reportPackScore(100 + pack, pack);
  LevelScoreGate::reportPackScore(700, 6);
  LevelScoreGate::reportPackScore(800, -1);
  GameCenter::instance()->signOut();
  LevelScoreGate::reportPackScore(900, 0);
  GameCenter::instance()->signIn("G:1", "Ann");
  const Json::Value scores = storedScores();
  GameCenter::instance()->signOut();
  std::vector<std::string> expected, boards = scores.getMemberNames();
  for (int32_t pack = 0; pack < 6; ++pack) {
    expected.push_back(prefix + keys[pack]);
    EXPECT_EQ(scores[prefix + keys[pack]].asInt64(), 100 + pack) << keys[pack];
  }
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(boards, expected);
}

}  // namespace
