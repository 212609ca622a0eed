// Level looks, chests with their reward tables, cartoon nodes and plain joints.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "game/prefs/PreferenceKeys.h"
#include "game/map/CartoonNode.h"
#include "game/map/ChestConfig.h"
#include "game/map/ChestNode.h"
#include "game/map/LevelNode.h"
#include "game/progress/ProgressPrefs.h"
#include "game/store/ServiceStandIns.h"
#include "platform/Reachability.h"
#include "qvframework/core/Preferences.h"
#include "qvframework/core/QvAutoreleasePool.h"
#include "qvframework/core/QvRandom.h"
#include "qvframework/core/QvString.h"
#include "qvframework/core/XmlDom.h"
#include "tests/game/map/MapTestSupport.h"

using ::testing::ElementsAre;

namespace {

// EXPECT_TRUE does not stop the test, so a document comes back even when parsing fails. Callers
// that keep the root in use hold the returned reference in a variable; a temporary lives only to
// the end of its full statement.
QvRef<XMLDocument> parsed(const std::string& text) {
  QvRef<XMLDocument> document(XMLDocument::create());
  EXPECT_TRUE(document->parseBytes(text.data(), text.size()));
  return document;
}

class MapNodesTest : public MapTest {
 protected:
  // The chest configuration and the network status are shared by the whole process, and tests
  // below replace both. Resetting them here keeps one test's tables or offline state from reaching
  // the next.
  void TearDown() override {
    ChestConfig::instance().parse(nullptr);
    Platform::setNetworkStatus(Platform::NetworkStatus::ReachableViaWiFi);
    MapTest::TearDown();
  }
  // The cast is unchecked, so the type argument has to match the element the id was declared with
  // in the map: LevelNode for a level, ChestNode for a chest. GraphNode serves when only the
  // common graph calls are needed.
  template <typename Node>
  Node* node(const char* id) {
    return static_cast<Node*>(MapStructure::instance().getNode(id));
  }
};

TEST_F(MapNodesTest, ALevelsWrapperChoosesItsLook) {
  mapOf("<level id=\"1-1\" children=\"1-2,1-3,1-4,3-12\"/><level id=\"1-2\" wrapper=\"skin2_rock_inverted\"/>"
        "<level id=\"1-3\" wrapper=\"inverted\"/><level id=\"1-4\" wrapper=\"skin1inverted\"/><level id=\"3-12\"/>");
  struct Case {
    const char* id;
    int32_t skin;
    bool inverted;
  };
  // The skin number is one-based in the wrapper and zero-based in the node: "skin2_rock_inverted"
  // gives skin 1, inverted. "inverted" without a skin in front of it is not recognised and leaves
  // the defaults, while "skin1inverted" shows that no separator is needed.
  for (const Case& c : {Case{"1-2", 1, true}, Case{"1-3", 0, false}, Case{"1-4", 0, true}}) {
    EXPECT_EQ(node<LevelNode>(c.id)->getSkin(), c.skin) << c.id;
    EXPECT_EQ(node<LevelNode>(c.id)->isInverted(), c.inverted) << c.id;
  }
  // Ids are one-based and the getters zero-based, so "3-12" is pack 2, level 11.
  EXPECT_EQ(node<LevelNode>("3-12")->getPack(), 2);
  EXPECT_EQ(node<LevelNode>("3-12")->getLevel(), 11);
}

TEST_F(MapNodesTest, AnUnlockPassesThroughAJointAndAChestButStopsAtTheNextLevel) {
  // From 1-1 the joint p branches two ways: through chest_4 to 1-21, and straight to 1-2. Each
  // branch has one more level behind it, which shows where the unlock ends.
  mapOf("<level id=\"1-1\" children=\"p\"/><point id=\"p\" children=\"chest_4,1-2\"/>"
        "<chest id=\"chest_4\" size=\"big\" children=\"1-21\"/><level id=\"1-21\" children=\"1-22\"/><level id=\"1-22\"/>"
        "<level id=\"1-2\" children=\"1-3\"/><level id=\"1-3\"/><point id=\"lonely\"/>");
  EXPECT_FALSE(node<GraphNode>("lonely")->isUnlocked());
  EXPECT_EQ(node<GraphNode>("lonely")->findLevelNode(), nullptr);
  EXPECT_EQ(node<ChestNode>("chest_4")->getSize(), ChestConfig::kBig);
  MapStructure::instance().unlockLevel(0, 0);
  // The chest itself goes to state 1, due to appear, while the unlock carries on to its child.
  EXPECT_EQ(node<ChestNode>("chest_4")->getState(), 1);
  // Level 20 of pack 0 is id 1-21, reached through both the joint and the chest.
  EXPECT_TRUE(ProgressPrefs::isLevelUnlocked(0, 20));
  EXPECT_TRUE(ProgressPrefs::isLevelUnlocked(0, 1));
  // Levels 21 and 2 are ids 1-22 and 1-3. Each lies behind a level that was only just unlocked, so
  // neither is reached.
  EXPECT_FALSE(ProgressPrefs::isLevelUnlocked(0, 21));
  EXPECT_FALSE(ProgressPrefs::isLevelUnlocked(0, 2));
}

TEST_F(MapNodesTest, TheBuiltInChestTablesAndAConfigurationWithoutABigTable) {
  const ChestConfig& builtIn = ChestConfig::instance();
  // These sizes are asserted, not just expected, because entries 4 and 3 are read by index below.
  ASSERT_EQ(builtIn.table(ChestConfig::kSmall).size(), 4u);
  ASSERT_EQ(builtIn.table(ChestConfig::kMedium).size(), 7u);
  ASSERT_EQ(builtIn.table(ChestConfig::kBig).size(), 10u);
  const Rewards::Item& hat = builtIn.table(ChestConfig::kMedium)[4];
  EXPECT_EQ(hat.type, Rewards::kInApp);
  EXPECT_EQ(hat.name, "hat2");
  EXPECT_EQ(hat.probab, 5);
  const Rewards::Item& teleport = builtIn.table(ChestConfig::kBig)[3];
  EXPECT_EQ(teleport.type, Rewards::kTeleport);
  EXPECT_EQ(teleport.min, 4);
  EXPECT_EQ(teleport.max, 4);
  EXPECT_EQ(teleport.probab, 25);

  // A first server configuration without "large": the big table stays empty, so a big chest
  // gives the fallback of 10 balloons; a later one without it keeps what the table had.
  ChestConfig fresh;
  // Here chest_config sits two levels below the root, while the later document has it as the root
  // itself; both places are accepted.
  auto withoutLarge = parsed("<response><x><chest_config><small><bomb min=\"1\" max=\"1\" probab=\"1\"/></small>"
                             "<medium/></chest_config></x></response>");
  fresh.parse(withoutLarge->root);
  EXPECT_EQ(fresh.table(ChestConfig::kSmall).size(), 1u);
  EXPECT_TRUE(fresh.table(ChestConfig::kBig).empty());
  const Rewards::Result fallback = Rewards::pickRandom(fresh.table(ChestConfig::kBig));
  EXPECT_EQ(fallback.type, Rewards::kBalloons);
  EXPECT_EQ(fallback.amount, 10);
  auto withLarge = parsed("<chest_config><large><hint min=\"2\" max=\"2\" probab=\"3\"/></large></chest_config>");
  fresh.parse(withLarge->root);
  fresh.parse(withoutLarge->root);
  // The single hint entry survives the second parse, since a missing "large" leaves that table
  // alone.
  EXPECT_EQ(fresh.table(ChestConfig::kBig).size(), 1u);
  // A configuration without "chest_config" is the built-in one.
  fresh.parse(parsed("<response/>")->root);
  // Ten entries instead of one: without chest_config the earlier table is replaced, not kept as it
  // is when only "large" is missing.
  EXPECT_EQ(fresh.table(ChestConfig::kBig).size(), 10u);
}

TEST_F(MapNodesTest, AChestOpensOnlyWhenShownClosedAndGrantsItsDraw) {
  // Every filled table has one entry whose min equals its max, so the random draw has one possible
  // outcome and exact amounts can be checked.
  auto config = parsed(
      "<chest_config><small><gold min=\"50\" max=\"50\" multiplicity=\"10\" probab=\"1\"/></small>"
      "<medium><bomb min=\"3\" max=\"3\" probab=\"1\"/></medium><large/></chest_config>");
  ChestConfig::instance().parse(config->root);
  // chest_1 names no size and draws from the small table, hence the 50 gold expected below.
  mapOf("<level id=\"1-1\" children=\"chest_1,chest_2\"/><chest id=\"chest_1\"/><chest id=\"chest_2\" size=\"medium\"/>");
  struct Recorder : ChestNodeDelegate {
    void onChestOpened(ChestNode*) override { calls.push_back("appeared"); }
    void onChestRewardRecieved(ChestNode*, const Rewards::Result& reward) override {
      calls.push_back("reward " + std::to_string(reward.type) + " " + std::to_string(reward.amount));
    }
    void onChestPopupClosed(ChestNode*) override { calls.push_back("closed"); }
    bool canInteract(ChestNode*) override { return true; }
    std::vector<std::string> calls;
  } recorder;
  ChestNode* chest = node<ChestNode>("chest_1");
  chest->setDelegate(&recorder);
  // Hidden, then due to appear: a tap does nothing.
  chest->onElementPressed();
  MapStructure::instance().unlockLevel(0, 0);
  EXPECT_EQ(chest->getState(), 1);
  chest->onElementPressed();
  EXPECT_TRUE(MapSeams::calls().empty());
  // The appearance waits in the queue. Starting it moves the chest from state 1 to 2, the only
  // state here in which a tap opens it.
  ProcessingQueue::instance()->start();
  EXPECT_EQ(chest->getState(), 2);
  chest->onElementPressed();
  EXPECT_EQ(chest->getState(), 3);
  // The order matters: the coins are credited and the cloud synchronised before the popup appears,
  // so the reward does not depend on the player closing it.
  EXPECT_THAT(MapSeams::calls(), ElementsAre("coins +50 map_chest", "cloud synchronize", "popup ChestGift 1 50"));
  chest->popupClosed(nullptr);
  // Open already: nothing more.
  chest->onElementPressed();
  EXPECT_THAT(recorder.calls, ElementsAre("appeared", "reward 1 50", "closed"));
  EXPECT_EQ(MapSeams::calls().size(), 3u);

  // This chest has no delegate set, so opening must also work without one.
  ChestNode* medium = node<ChestNode>("chest_2");
  medium->finishAppear();
  // Cleared so that the first entry belongs to the medium chest's opening.
  MapSeams::calls().clear();
  medium->open();
  EXPECT_EQ(MapSeams::calls().front(), "items +3 bombs");
}

TEST_F(MapNodesTest, AChestLeftAppearingStandsClosedAfterARestart) {
  // The queue is never started here, so the chest is still in state 1 when the structure is
  // dropped. The rebuilt node reads its saved progress and settles in state 2, so it can be opened
  // without replaying the appearance.
  mapOf("<level id=\"1-1\" children=\"chest_1\"/><chest id=\"chest_1\"/>").unlockLevel(0, 0);
  MapStructure::resetInstance();
  EXPECT_EQ(node<ChestNode>("chest_1")->getState(), 2);
}

struct RecordingCartoonDelegate : CartoonNodeDelegate {
  void onCartoonPopupShown(CartoonNode*) override { calls.push_back("shown"); }
  void onCartoonWatchPressed(CartoonNode*) override { calls.push_back("watch"); }
  void onCartoonDeclined(CartoonNode*) override { calls.push_back("declined"); }
  void onCartoonRewardGranted(CartoonNode*) override { calls.push_back("granted"); }
  // Left unrecorded, so calls to it do not show up in the expected lists.
  void checkCartoonRewards() override {}
  void openCartoon(CartoonNode*) override { calls.push_back("open"); }
  bool canInteract(CartoonNode*) override { return true; }
  std::vector<std::string> calls;
};

TEST_F(MapNodesTest, ACartoonsStateBits) {
  mapOf("<level id=\"1-1\" children=\"cartoon_7\"/><cartoon id=\"cartoon_7\" type=\"type_2\" bcov_id=\"4000000000\"/>");
  CartoonNode* cartoon = MapStructure::instance().getCartoonNode(7);
  ASSERT_NE(cartoon, nullptr);
  // 4000000000 is above 2147483647, the largest signed 32-bit value, so the id must be kept in 64
  // bits.
  EXPECT_EQ(cartoon->getVideoId(), 4000000000LL);
  EXPECT_EQ(cartoon->getCartoonType(), "type_2");
  struct Step {
    void (CartoonNode::*set)(bool);
    bool on;
    int32_t state;
  };
  // Watched is bit 1, pending bit 2 and held bit 8. The sum runs 1, 1+2=3, 3+8=11, 11-2=9, 9-8=1,
  // 0, so each setter changes its own bit and leaves the others.
  const Step steps[] = {
      {&CartoonNode::setWatched, true, 1},       {&CartoonNode::setRewardPending, true, 3},
      {&CartoonNode::setRewardHeld, true, 11},   {&CartoonNode::setRewardPending, false, 9},
      {&CartoonNode::setRewardHeld, false, 1},   {&CartoonNode::setWatched, false, 0},
  };
  for (const Step& step : steps) {
    (cartoon->*step.set)(step.on);
    // Reading the preference rather than the node shows that every setter saves at once, under a
    // key ending in the cartoon's number.
    EXPECT_EQ(Preferences::sharedInstance->getInt(QvString::createWithStdString("MAP_CARTOON_NODE_STATE_7")), step.state);
  }
  cartoon->setRewardPending(true);
  EXPECT_TRUE(cartoon->isRewardPending());
  EXPECT_FALSE(cartoon->isRewarded());
  // Unlocking passes through a cartoon.
  EXPECT_FALSE(cartoon->isUnlocked());
}

TEST_F(MapNodesTest, ACartoonAsksPaysOnceAndOpensDirectlyWhenPaid) {
  mapOf("<level id=\"1-1\" children=\"cartoon_1\"/><cartoon id=\"cartoon_1\"/>");
  CartoonNode* cartoon = MapStructure::instance().getCartoonNode(1);
  RecordingCartoonDelegate delegate;
  cartoon->setDelegate(&delegate);
  cartoon->onReached();
  EXPECT_EQ(cartoon->getState(), CartoonNode::kOffered);
  // Asserted because the popup is passed back to the node in the presses below.
  ASSERT_NE(cartoon->getQuestionPopup(), nullptr);
  // Declining changes no bit.
  cartoon->popupCustomButtonPressed(cartoon->getQuestionPopup(), 2);
  cartoon->popupCustomButtonPressed(cartoon->getQuestionPopup(), 1);
  cartoon->popupCustomButtonPressed(cartoon->getQuestionPopup(), 5);
  // Three presses have been sent, yet the state is still only the offer, and they add just
  // "declined" and "watch" to the delegate's list.
  EXPECT_EQ(cartoon->getState(), CartoonNode::kOffered);
  cartoon->grantReward();
  EXPECT_TRUE(cartoon->isRewarded());
  cartoon->popupCustomButtonPressed(cartoon->getRewardPopup(), 1);
  cartoon->popupClosed(nullptr);
  EXPECT_EQ(cartoon->getQuestionPopup(), nullptr);
  EXPECT_EQ(cartoon->getRewardPopup(), nullptr);
  EXPECT_THAT(delegate.calls, ElementsAre("shown", "declined", "watch", "granted"));
  // Unlike a chest, the cartoon shows its reward popup before the coins are credited. The single
  // coins entry shows that granting, pressing and closing together pay once.
  EXPECT_THAT(MapSeams::calls(), ElementsAre("popup CartoonReward 0 50", "popup RewardReceived 0 50",
                                             "coins +50 map_cartoon"));

  // With this flag set, a tap goes straight to "open" instead of asking again.
  Preferences::sharedInstance->setBool(true, QvString::createWithStdString("PREFS_PLAYER_REWARDED__1"), false);
  cartoon->onElementPressed();
  EXPECT_EQ(delegate.calls.back(), "open");
  Platform::setNetworkStatus(Platform::NetworkStatus::NotReachable);
  MapSeams::calls().clear();
  cartoon->onElementPressed();
  EXPECT_THAT(MapSeams::calls(), ElementsAre("popup Message 105"));
  // Four calls from the first part plus one "open": the offline tap showed a message and did not
  // reach the delegate.
  EXPECT_EQ(delegate.calls.size(), 5u);
}

}  // namespace
