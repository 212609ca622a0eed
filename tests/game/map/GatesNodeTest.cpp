// Gates on the engine's clock: the wait, the medals, the payment, the side gate.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "game/prefs/PreferenceKeys.h"
#include "game/map/GatesNode.h"
#include "game/progress/ProgressPrefs.h"
#include "game/store/ProductIds.h"
#include "qvframework/core/Preferences.h"
#include "qvframework/core/QvString.h"
#include "tests/game/map/MapTestSupport.h"

using ::testing::ElementsAre;

namespace {

// 1-1, then the main gate (one medal or 30 minutes, 20 coins) before 1-2 and a side gate (two
// medals, no price) before 1-21.
const char kGatesMap[] =
    "<level id=\"1-1\" children=\"gates_1,gates_2\"/>"
    "<gates id=\"gates_1\" type=\"type_3\" medals=\"1\" timeout=\"30\" cost=\"20\" children=\"1-2\"/>"
    "<level id=\"1-2\"/>"
    "<gates id=\"gates_2\" medals=\"2\" children=\"1-21\"/>"
    "<level id=\"1-21\"/>";

// Logs each callback as a short word, so a test can check both which ones came and in what order.
struct RecordingGatesDelegate : GatesNodeDelegate {
  void onGatesOpened(GatesNode*) override { calls.push_back("opened"); }
  void onGatesBuyPressed(GatesNode*) override { calls.push_back("buy"); }
  void onGatesGetMedalsPressed(GatesNode*) override { calls.push_back("medals"); }
  bool canInteract(GatesNode*) override { return true; }
  std::vector<std::string> calls;
};

class GatesNodeTest : public MapTest {
 protected:
  // The cast is unchecked, so the id must belong to a gates element. The lookup goes through the
  // current map each time and therefore still works after resetInstance, when older pointers must
  // not be used.
  GatesNode* gate(const char* id) { return static_cast<GatesNode*>(MapStructure::instance().getNode(id)); }
  static void setCoins(int32_t coins) { Preferences::sharedInstance->setInt(coins, makeProductId(U"coins"_qs), false); }
  // A throwaway popup to pass as the sender; the tests choose the button by its number alone.
  static Popup* popup() { return Popup::create()->initWithSize(Vector{10, 10}); }
};

TEST_F(GatesNodeTest, TheDocumentsRulesAndTheirDefaults) {
  mapOf(kGatesMap);
  EXPECT_EQ(gate("gates_1")->getId(), "1");
  // The type index counts from zero, so type_3 becomes 2, and a gate without a type gets 0.
  EXPECT_EQ(gate("gates_1")->getTypeIndex(), 2);
  // The document gives minutes and the node holds seconds: 30 * 60 = 1800.
  EXPECT_EQ(gate("gates_1")->getTimeout(), 1800);
  EXPECT_EQ(gate("gates_1")->getCost(), 20);
  EXPECT_EQ(gate("gates_2")->getTypeIndex(), 0);
  EXPECT_EQ(gate("gates_2")->getTimeout(), GatesNode::kDefaultTimeoutSeconds);
  // A missing cost reads as -1, which marks the gate as not for sale.
  EXPECT_EQ(gate("gates_2")->getCost(), -1);
  EXPECT_EQ(gate("gates_1")->gateNumber(), 1);
  EXPECT_EQ(gate("gates_2")->gateNumber(), 10001);
}

TEST_F(GatesNodeTest, TheWaitStartsOnReachingAndOpensTheGateEvenWhileTheGameWasNotRunning) {
  MapStructure& map = mapOf(kGatesMap);
  // Not reached: no wait.
  EXPECT_EQ(gate("gates_1")->getTimeLeft(), -1);
  // -1 means that no gate is counting down, as opposed to 0 for a wait that is over.
  EXPECT_EQ(map.getMinGatesTimeLeft(), -1);
  // Won without a medal, so only the wait can open the main gate here.
  win(0, 0);
  map.unlockLevel(0, 0);
  EXPECT_EQ(gate("gates_1")->getTimeLeft(), 1800);
  EXPECT_EQ(map.getMinGatesTimeLeft(), 1800);
  // A side gate has no countdown.
  EXPECT_EQ(gate("gates_2")->getTimeLeft(), -1);
  EXPECT_FALSE(gate("gates_1")->canOpen(-1));
  setClock("2024-05-01T12:20:00Z");
  // Twenty minutes of the thirty have passed: 1800 - 1200 = 600.
  EXPECT_EQ(gate("gates_1")->getTimeLeft(), 600);

  // The game closed; it starts again after the wait ran out.
  MapStructure::resetInstance();
  // 1801 seconds after the wait began, one second past its end.
  setClock("2024-05-01T12:30:01Z");
  // Drops the earlier log, so the exact match below sees only what the restarted map reports.
  MapSeams::calls().clear();
  // Nothing here unlocks a level or updates the gates by hand: bringing the map back and asking it
  // is enough to open the gate.
  EXPECT_TRUE(MapStructure::instance().isFirstGateOpened());
  EXPECT_TRUE(ProgressPrefs::isLevelUnlocked(0, 1));
  EXPECT_EQ(Preferences::sharedInstance->getInt(GENERAL_GATES_OPENED), 1);
  // The event names medals as the method although the wait opened this gate; only a payment is
  // reported differently.
  EXPECT_THAT(MapSeams::calls(), ElementsAre("event MAP_GENERGATE_OPENED gate_number=1 method=medals"));
  EXPECT_EQ(gate("gates_1")->getTimeLeft(), 0);
  EXPECT_EQ(MapStructure::instance().getMinGatesTimeLeft(), -1);
}

TEST_F(GatesNodeTest, EnoughMedalsOpenTheGateWhenTheLevelAboveIsWon) {
  MapStructure& map = mapOf(kGatesMap);
  RecordingGatesDelegate delegate;
  gate("gates_1")->setDelegate(&delegate);
  // The third argument earns the medal, which meets the main gate's demand of one.
  win(0, 0, true);
  map.unlockLevel(0, 0);
  // State 1 already unlocks the way, and the next level is found behind the gate. State 2 and the
  // delegate's callback follow only once the processing queue runs.
  EXPECT_EQ(gate("gates_1")->getState(), 1);
  int32_t pack = 0, level = 0;
  EXPECT_TRUE(map.getNextLevel(0, 0, &pack, &level));
  EXPECT_EQ(level, 1);
  // One medal is not enough for the side gate.
  EXPECT_EQ(gate("gates_2")->getState(), 0);
  EXPECT_FALSE(ProgressPrefs::isLevelUnlocked(0, 20));
  ProcessingQueue::instance()->start();
  EXPECT_EQ(gate("gates_1")->getState(), 2);
  EXPECT_THAT(delegate.calls, ElementsAre("opened"));
}

TEST_F(GatesNodeTest, PayingOpensAGateAndTooFewCoinsAskTheMapScreen) {
  mapOf(kGatesMap);
  RecordingGatesDelegate delegate;
  gate("gates_1")->setDelegate(&delegate);
  win(0, 0);
  MapStructure::instance().updateGates(false);
  gate("gates_1")->onElementPressed();
  EXPECT_THAT(MapSeams::calls(), ElementsAre("popup GatesUnlock", "event MAP_GENERGATEPOPUP_SHOWN gate_number=1"));

  // One coin short of the price of 20, so the press is logged and passed to the delegate, but the
  // gate stays shut and no coins are taken.
  setCoins(19);
  // Remembers the length of the log, so callsSince returns only what the next press adds.
  std::size_t mark = MapSeams::calls().size();
  gate("gates_1")->popupCustomButtonPressed(popup(), 1);
  EXPECT_THAT(callsSince(mark), ElementsAre("event MAP_GENERGATEPOPUP_PRESSED gate_number=1"));
  EXPECT_THAT(delegate.calls, ElementsAre("buy"));
  EXPECT_EQ(gate("gates_1")->getState(), 0);

  setCoins(25);
  mark = MapSeams::calls().size();
  gate("gates_1")->popupCustomButtonPressed(popup(), 1);
  EXPECT_THAT(callsSince(mark), ElementsAre("event MAP_GENERGATEPOPUP_PRESSED gate_number=1", "coins -20 gates_general",
                                            "event MAP_GENERGATE_OPENED gate_number=1 method=money"));
  // A paid gate reaches state 2 at once, without the queue being started as it is for an opening
  // by medals.
  EXPECT_EQ(gate("gates_1")->getState(), 2);
  EXPECT_EQ(Preferences::sharedInstance->getInt(makeProductId(U"coins"_qs)), 5);
  EXPECT_TRUE(ProgressPrefs::isLevelUnlocked(0, 1));
  // A payment is not counted with the openings by the rules.
  EXPECT_EQ(Preferences::sharedInstance->getInt(GENERAL_GATES_OPENED), 0);
  // Button 1 pays, while button 2 asks the delegate for the medals screen, and it does so even
  // though the gate is open by now.
  gate("gates_1")->popupCustomButtonPressed(popup(), 2);
  EXPECT_THAT(delegate.calls, ElementsAre("buy", "opened", "medals"));
}

TEST_F(GatesNodeTest, AGateWithoutAPriceIsNotForSale) {
  mapOf(kGatesMap);
  RecordingGatesDelegate delegate;
  gate("gates_2")->setDelegate(&delegate);
  win(0, 0);
  // Plenty of coins, so a refusal can only come from the missing price. The press is still logged,
  // but the delegate is not asked to sell coins.
  setCoins(100);
  gate("gates_2")->onElementPressed();
  gate("gates_2")->popupCustomButtonPressed(popup(), 1);
  EXPECT_THAT(MapSeams::calls(), ElementsAre("popup SideGates", "event MAP_ADDITGATEPOPUP_SHOWN gate_number=10001",
                                             "event MAP_ADDITGATEPOPUP_PRESSED gate_number=10001"));
  EXPECT_EQ(gate("gates_2")->getState(), 0);
  EXPECT_EQ(Preferences::sharedInstance->getInt(makeProductId(U"coins"_qs)), 100);
  EXPECT_TRUE(delegate.calls.empty());
}

TEST_F(GatesNodeTest, ASideGateOpensByMedalsOnlyAndCountsApart) {
  MapStructure& map = mapOf(kGatesMap);
  win(0, 0, true);
  // The second medal meets the side gate's demand of two.
  win(0, 1, true);
  map.unlockLevel(0, 0);
  EXPECT_EQ(gate("gates_2")->getState(), 1);
  EXPECT_TRUE(ProgressPrefs::isLevelUnlocked(0, 20));
  EXPECT_EQ(Preferences::sharedInstance->getInt(ADDITIONAL_GATES_OPENED), 1);
  // Contains rather than an exact match, because the same medals satisfy the main gate too and its
  // events land in the same log.
  EXPECT_THAT(MapSeams::calls(), ::testing::Contains("event MAP_ADDITGATE_OPENED gate_number=10001 method=medals"));
}

TEST_F(GatesNodeTest, MedalsMinusOneOpenOnlyByPayment) {
  MapStructure& map = mapOf(
      "<level id=\"1-1\" children=\"gates_1\"/><gates id=\"gates_1\" medals=\"-1\" cost=\"5\" children=\"1-2\"/>"
      "<level id=\"1-2\"/>");
  win(0, 0, true);
  map.unlockLevel(0, 0);
  // Neither the medal already won nor two days of waiting may open this gate.
  setClock("2024-05-03T12:00:00Z");
  map.updateGates(false);
  EXPECT_EQ(gate("gates_1")->getState(), 0);
  // Exactly the price: a balance equal to the cost is enough.
  setCoins(5);
  gate("gates_1")->popupCustomButtonPressed(popup(), 1);
  EXPECT_EQ(gate("gates_1")->getState(), 2);
  EXPECT_TRUE(ProgressPrefs::isLevelUnlocked(0, 1));
  // Open, but the search for the next level still stops at it.
  EXPECT_FALSE(map.getNextLevel(0, 0, nullptr, nullptr));
}

}  // namespace
