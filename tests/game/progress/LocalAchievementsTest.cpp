/*
 * Checks which achievements are within the player's reach, how they are counted and shown, and
 * what rewards they pay. An entry of the configuration ties an achievement to a pack and level;
 * unlocking levels moves it into the available set, and the listener hears the new size. The
 * configuration and the local achievements are shared instances, so the fixture empties the
 * entries before and after a test. Entries are set directly, read from XML or served in a reply,
 * and a new set replaces the old one.
 */
#include "game/progress/LocalAchievements.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "game/progress/Achievement.h"
#include "game/progress/AchievementsConfig.h"
#include "game/progress/ProgressPrefs.h"
#include "game/store/ProductIds.h"
#include "game/store/PurchaseHelper.h"
#include "game/store/QvCoinsHelper.h"
#include "qvframework/core/QvString.h"
#include "qvframework/core/XmlDom.h"
#include "tests/game/progress/AchievementTestSupport.h"
#include "tests/game/store/StoreTestSupport.h"

namespace {

using Entry = Krel2AchievementsConfig::Entry;

// A position of 0/0 makes the entry available at once, and reward kind 0 pays nothing whatever the
// amount.
Entry entry(const std::string& id, int32_t pack, int32_t level, int32_t kind = 0, int32_t amount = 0,
            const std::string& product = "") {
  Entry e;
  e.id = id;
  e.pack = pack;
  e.level = level;
  e.rewardKind = kind;
  e.rewardAmount = amount;
  e.rewardProduct = product;
  return e;
}

std::vector<std::string> ids(const std::vector<Entry>& entries) {
  std::vector<std::string> out;
  for (const Entry& e : entries) out.push_back(e.id);
  return out;
}

// The configuration and the device's achievements over a store of this test's own; the
// configuration's entries are the test's.
class LocalAchievementsTest : public StoreTest {
 protected:
  void SetUp() override {
    StoreTest::SetUp();
    resetAchievementPercents();
    config().setEntries({});
    // Set last, so that changes made by emptying the entries are not recorded in told.
    local()->listener = [this](int32_t size) { told.push_back(size); };
  }
  void TearDown() override {
    // The listener holds this fixture, so it goes before the entries are emptied; otherwise that
    // step could still report into the test.
    local()->listener = nullptr;
    config().setEntries({});
    resetAchievementPercents();
    StoreTest::TearDown();
  }
  static Krel2AchievementsConfig& config() { return Krel2AchievementsConfig::instance(); }
  static Krel2LocalAchievements* local() { return Krel2LocalAchievements::instance(); }
  bool available(const std::string& id) const {
    // isAvailable adds ids without an entry; the available count tells the set apart.
    return local()->isAvailable(id);
  }
  bool flag(const char* prefix, const std::string& id) {
    return store->getBool(QvString::createWithStdString(prefix + id));
  }

  std::vector<int32_t> told;
};

TEST_F(LocalAchievementsTest, LevelsUnlockedMakeEntriesAvailable) {
  config().setEntries({entry("acB", 1, 0), entry("acA", 0, 5), entry("acNow", 0, 0)});
  EXPECT_EQ(ids(config().entries()), (std::vector<std::string>{"acNow", "acA", "acB"})) << "sorted by pack, level";
  EXPECT_TRUE(available("acNow")) << "0/0 at once";
  EXPECT_FALSE(available("acA"));
  told.clear();
  // Unlocking 0/7 passes 0/5, so acA comes in although level 5 itself was not unlocked; 1/0 lies
  // in a later pack and stays out.
  local()->onLevelUnlocked(0, 7, true);
  EXPECT_TRUE(available("acA"));
  EXPECT_FALSE(available("acB"));
  local()->onLevelUnlocked(0, 8, true);
  EXPECT_EQ(told.size(), 1u) << "the second unlock adds nothing";
  local()->onLevelUnlocked(1, 0, true);
  EXPECT_TRUE(available("acB"));
  // The three test ids are not among the 31 known achievements and so add to them: 31 + acNow +
  // acA = 33, then acB makes 34.
  EXPECT_EQ(told, (std::vector<int32_t>{31 + 2, 31 + 3}));
}

TEST_F(LocalAchievementsTest, TheProgressWordsTellOfUnlockedLevels) {
  config().setEntries({entry("acTipTongue", 1, 2)});
  EXPECT_FALSE(available("acTipTongue"));
  // No call goes to the achievements here: writing the progress is what tells them, and the status
  // alone does not count as an unlock.
  ProgressPrefs::setLevelStatus(1, 2, 0, 1);
  EXPECT_FALSE(available("acTipTongue")) << "written without the unlocked bit";
  ProgressPrefs::setLevelUnlocked(1, 2, true);
  EXPECT_TRUE(available("acTipTongue"));
}

TEST_F(LocalAchievementsTest, ResetStartsFromTheFurthestUnlockedLevel) {
  config().setEntries({entry("acAir10", 2, 4), entry("acCatch10", 2, 5), entry("acBlues100", 0, 9)});
  // These three ids are known ones, so their entries hold them back from the 31 until a level
  // reaches them.
  const int32_t withoutEntries = 31 - 3;
  EXPECT_EQ(local()->getAvailableCount(), withoutEntries);
  ProgressPrefs::setLevelUnlocked(0, 20, true);
  ProgressPrefs::setLevelUnlocked(2, 4, true);
  // Unlocked last but not furthest: 2/4 stays the mark. It covers 0/9 and 2/4 itself, but not 2/5,
  // so two of the three come in.
  ProgressPrefs::setLevelUnlocked(1, 3, true);
  told.clear();
  local()->reset();
  local()->reset();
  EXPECT_EQ(local()->getAvailableCount(), withoutEntries + 2);
  EXPECT_TRUE(available("acAir10"));
  EXPECT_FALSE(available("acCatch10"));
  EXPECT_TRUE(told.empty()) << "the unlocks had told it already";
  // Locking alone tells the listener nothing. The reset then falls back to 1/3, which still covers
  // acBlues100 at 0/9, so 28 + 1 = 29 is told once.
  ProgressPrefs::setLevelUnlocked(2, 4, false);
  local()->reset();
  EXPECT_FALSE(available("acAir10")) << "the furthest is 1-3 now";
  EXPECT_EQ(told, (std::vector<int32_t>{withoutEntries + 1}));
}

TEST_F(LocalAchievementsTest, CountsAndTheScreensSets) {
  config().setEntries({entry("acAir10", 0, 0, 1, 10), entry("acCatch10", 3, 0, 1, 10)});
  acAir10.setSteps(10);
  acCatch10.setSteps(10);
  acCuriosity.unlock();
  // Three are completed, but acCatch10 waits for 3/0, so the counts see two; isIdCompleted looks
  // past availability.
  EXPECT_EQ(local()->getCompletedCount(), 2) << "acCatch10 is not available";
  EXPECT_EQ(local()->getUnseenCompletedCount(), 2);
  EXPECT_TRUE(local()->isIdCompleted(acCatch10.platformId()));
  std::vector<Achievement*> visible;
  local()->collectVisible([&](Achievement* a) { visible.push_back(a); });
  ASSERT_EQ(visible.size(), 30u);
  EXPECT_EQ(visible.front(), &acForestCompleted);
  EXPECT_EQ(visible.back(), &acAir10) << "entries after the rest";
  EXPECT_EQ(local()->getUnseenNewCount(), 30);
  EXPECT_EQ(local()->collectUnreviewed().size(), 30u);
  local()->markAllReviewed();
  EXPECT_EQ(local()->getUnseenNewCount(), 0);
  EXPECT_TRUE(local()->collectUnreviewed().empty());
  local()->giveReward(&acAir10);
  // acAir10 has its flag now, and acCatch10, though completed, is left out as not available.
  EXPECT_EQ(local()->collectUnrewarded(), (std::set<Achievement*>{&acCuriosity}));
}

TEST_F(LocalAchievementsTest, RewardsOfEveryKindAreGrantedAndFlagged) {
  struct Case {
    Entry entry;
    const char* product;  // what grows
    int32_t before, after;
  };
  // Kinds 1 to 5 add the amount to coins, balloons, teleports, bombs and hints. Kind 6 turns the
  // named product from not owned to owned, but leaves an active one active. Kind 0 pays nothing,
  // yet the flag is set all the same.
  const Case cases[] = {
      {entry("acRopes200", 0, 0, 1, 25), "coins", 100, 125},
      {entry("acAir10", 0, 0, 2, 2), "balloons", 1, 3},
      {entry("acCatch10", 0, 0, 3, 3), "teleports", 0, 3},
      {entry("acSeaStars10", 0, 0, 4, 1), "bombs", 5, 6},
      {entry("acTipTongue", 0, 0, 5, 4), "hints", 0, 4},
      {entry("acBlues100", 0, 0, 6, 0, "hat2"), "hat2", PurchaseHelper::kNotOwned, PurchaseHelper::kOwned},
      {entry("acLevitation", 0, 0, 6, 0, "hat3"), "hat3", PurchaseHelper::kActive, PurchaseHelper::kActive},
      {entry("acBooAlert", 0, 0, 0, 9), "coins", 125, 125},
  };
  std::vector<Entry> entries;
  for (const Case& c : cases) entries.push_back(c.entry);
  config().setEntries(entries);
  for (const Case& c : cases) {
    QvString* product = makeProductId(QvString::createWithUtf8(c.product, -1));
    PurchaseHelper::setAmount(product, c.before);
    local()->giveReward(Achievement::findByShortId(c.entry.id));
    newRun();  // what was committed
    EXPECT_EQ(PurchaseHelper::getAmount(product), c.after) << c.entry.id;
    EXPECT_TRUE(flag(Krel2LocalAchievements::kRewardedPrefix, c.entry.id)) << c.entry.id;
  }
  local()->giveReward(&acCuriosity);
  EXPECT_TRUE(flag(Krel2LocalAchievements::kRewardedPrefix, "acCuriosity")) << "without an entry: the flag only";
}

TEST_F(LocalAchievementsTest, EntriesAreReadFromTheirElementsAndBadOnesLeftOut) {
  // acTipTongue fails in turn for pack 6, level -1, reward 7, reward 6 without a product, a number
  // with a trailing letter and one too large for 32 bits. A bad element is dropped alone, and
  // those after it are still read. The result is sorted as 0/0, 1/0, 2/3, since a missing pack and
  // level read as 0.
  const std::string xml =
      "<achievements_config>"
      "<achievement id='acAir10' pack='2' level='3' reward='1' amount='40'/>"
      "<achievement id='acCatch10' reward='6' product='hat1'/>"
      "<other id='acBlues100'/>"
      "<achievement pack='1'/>"
      "<achievement id='acTipTongue' pack='6'/>"
      "<achievement id='acTipTongue' level='-1'/>"
      "<achievement id='acTipTongue' reward='7'/>"
      "<achievement id='acTipTongue' reward='6'/>"
      "<achievement id='acTipTongue' amount='12x'/>"
      "<achievement id='acTipTongue' amount='99999999999999'/>"
      "<achievement id='acBooAlert' pack='1' level='0' reward='5' amount='2'/>"
      "</achievements_config>";
  XMLDocument* document = XMLDocument::create();
  ASSERT_TRUE(document->parseBytes(xml.data(), xml.size()));
  const std::vector<Entry> entries = Krel2AchievementsConfig::readEntries(document->root);
  ASSERT_EQ(ids(entries), (std::vector<std::string>{"acCatch10", "acBooAlert", "acAir10"}));
  EXPECT_EQ(entries[0].rewardKind, 6);
  EXPECT_EQ(entries[0].rewardProduct, "hat1");
  EXPECT_EQ(entries[2].pack, 2);
  EXPECT_EQ(entries[2].level, 3);
  EXPECT_EQ(entries[2].rewardAmount, 40);
}

TEST_F(LocalAchievementsTest, ABadlySignedConfigurationLeavesTheList) {
  config().setEntries({entry("acAir10", 0, 3)});
  const std::string path = dataDir.file("achievements_config.xml");
  // The temporary stream closes at the end of this statement, so the file is complete before it is
  // loaded. The bracketed signature does not match the body.
  std::ofstream(path) << "[00000000000000000000000000000000]\n<achievements_config>"
                         "<achievement id='acCatch10'/></achievements_config>";
  HashedXMLDomLoader* loader = HashedXMLDomLoader::createWithPasswordGenerator(&config());
  loader->xmlDelegate = &config();
  loader->loadFile(QvString::createWithStdString(path));
  EXPECT_EQ(ids(config().entries()), (std::vector<std::string>{"acAir10"}));
}

// The server's reply holds its sections under "parameters", as it does every other section: the
// entries it holds replace the list; a reply without the section leaves the list.
TEST_F(LocalAchievementsTest, AServedSectionReplacesTheEntries) {
  config().setEntries({entry("acAir10", 0, 3)});
  const auto reply = [](const std::string& parameters) {
    XMLDocument* document = XMLDocument::create();
    const std::string text = "<response seq='2'><parameters>" + parameters + "</parameters></response>";
    EXPECT_TRUE(document->parseBytes(text.data(), text.size()));
    // The document is handed back, not its root, so the caller can hold it while the root is read.
    return document;
  };
  QvRef<XMLDocument> served = reply(
      "<achievements_config><achievement id='acBaloons100' pack='1' level='2' reward='1' amount='50'/>"
      "</achievements_config>");
  config().onServerConfigReceived(served->root);
  EXPECT_EQ(ids(config().entries()), (std::vector<std::string>{"acBaloons100"}));
  QvRef<XMLDocument> other = reply("<blitz/>");
  config().onServerConfigReceived(other->root);
  EXPECT_EQ(ids(config().entries()), (std::vector<std::string>{"acBaloons100"}));
}

}  // namespace
