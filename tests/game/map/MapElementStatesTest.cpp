// The node elements' states: a level's lock and its tap, the lock opening, a gate's closed and
// open looks and its opening, a chest's taps.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "game/map/CartoonElement.h"
#include "game/map/ChestElement.h"
#include "game/map/ChestNode.h"
#include "game/map/GatesElement.h"
#include "game/map/GatesNode.h"
#include "game/map/LevelElement.h"
#include "game/map/LevelNode.h"
#include "game/progress/ProgressPrefs.h"
#include "qvframework/resources/ProcessingQueue.h"
#include "qvframework/visual/LazyFlashAnimation.h"
#include "tests/game/map/MapTestSupport.h"

namespace {

using ::testing::Contains;

// Runs map nodes through their states and checks two logs after each step: the callbacks kept in
// Screen and the sounds and popups kept in MapSeams. A test takes a node's element, changes the
// node with a tap, unlock() or open(), then starts the ProcessingQueue, which plays the pending
// change on the element. Elements take their look from the node's state, so releasing them all and
// asking again shows what a freshly built map would show. The road is one line, with the gate
// before 1-2 and the chest before 1-3.
const char kRoad[] =
    "<map width=\"1000\"/>"
    "<level id=\"1-1\" x=\"50\" y=\"200\" children=\"gates_1\"/>"
    "<gates id=\"gates_1\" x=\"150\" y=\"200\" medals=\"5\" cost=\"10\" children=\"1-2\"/>"
    "<level id=\"1-2\" x=\"250\" y=\"200\" children=\"chest_1\"/>"
    "<chest id=\"chest_1\" x=\"350\" y=\"200\" size=\"medium\" children=\"1-3\"/>"
    "<level id=\"1-3\" x=\"450\" y=\"200\"/>";

// One object stands in for the map screen towards all three kinds of node, so callbacks land in
// one list in the order they came. Both canInteract answers are true, so the screen never holds
// back a tap.
struct Screen : GatesNodeDelegate, ChestNodeDelegate, LevelNodeDelegate {
  void onGatesOpened(GatesNode*) override { calls.push_back("gates opened"); }
  void onGatesBuyPressed(GatesNode*) override {}
  void onGatesGetMedalsPressed(GatesNode*) override {}
  bool canInteract(GatesNode*) override { return true; }
  void onChestOpened(ChestNode*) override { calls.push_back("chest shown"); }
  void onChestRewardRecieved(ChestNode*, const Rewards::Result&) override { calls.push_back("chest reward"); }
  void onChestPopupClosed(ChestNode*) override {}
  bool canInteract(ChestNode*) override { return true; }
  void onLevelChoose(LevelNode* node) override { calls.push_back("choose " + node->getId()); }
  void onLevelNodeUnlocked(LevelNode* node) override { calls.push_back("unlocked " + node->getId()); }
  std::vector<std::string> calls;
};

class MapElementStatesTest : public MapTest {
 protected:
  void SetUp() override {
    MapTest::SetUp();
    map = &mapOf(kRoad);
    gate()->setDelegate(&screen);
    chest()->setDelegate(&screen);
    for (const char* id : {"1-1", "1-2", "1-3"}) level(id)->setDelegate(&screen);
  }
  // The queue is emptied before the elements go, so no pending opening is left to play on a
  // released element.
  void TearDown() override {
    ProcessingQueue::instance()->reset();
    map->releaseAllElements();
    MapTest::TearDown();
  }
  // The casts in these three helpers are unchecked: the id must name a node of that kind in kRoad.
  LevelNode* level(const char* id) { return static_cast<LevelNode*>(map->getNode(id)); }
  GatesNode* gate() { return static_cast<GatesNode*>(map->getNode("gates_1")); }
  ChestNode* chest() { return static_cast<ChestNode*>(map->getNode("chest_1")); }
  // Calls the touch-down handler directly, without any hit test, so position and size play no
  // part. False means either that no handler is registered or that the handler declined the touch.
  static bool tap(BaseElement* element) {
    auto handler = element->touchHandlers.find(BaseElement::kTouchDown);
    return handler != element->touchHandlers.end() && handler->second(0, 0, 0);
  }

  MapStructure* map = nullptr;
  Screen screen;
};

TEST_F(MapElementStatesTest, ALevelShowsItsLockUntilItsOpeningHasPlayed) {
  auto* first = dynamic_cast<LevelElement*>(level("1-1")->getElement());
  auto* behindGate = dynamic_cast<LevelElement*>(level("1-2")->getElement());
  ASSERT_TRUE(first && behindGate);
  EXPECT_FALSE(first->isLocked());
  EXPECT_EQ(first->getLockHolder(), nullptr);
  EXPECT_EQ(first->medalSlotCount(), 0);  // the test bundle has no "_medal" parts
  EXPECT_TRUE(behindGate->isLocked());
  EXPECT_FALSE(behindGate->getButton()->isEnabled());

  // The lock of a level behind a closed gate opens the gate's popup once the gate is reached.
  win(0, 0);
  ASSERT_TRUE(tap(behindGate->getLockHolder()));
  EXPECT_THAT(MapSeams::calls(), Contains("popup GatesUnlock"));

  // Unlocked from the map: still locked until the queue plays the opening on the element.
  level("1-2")->unlock();
  // first and behindGate must not be used past this point; the next getElement() builds a new
  // element from the unlocked node.
  map->releaseAllElements();
  auto* opening = dynamic_cast<LevelElement*>(level("1-2")->getElement());
  EXPECT_TRUE(opening->isLocked());
  // Cleared so that the sound found below can only come from the opening.
  MapSeams::calls().clear();
  ProcessingQueue::instance()->start();
  // The test bundle's file has no burst: the opening ends as it starts.
  EXPECT_FALSE(opening->isLocked());
  EXPECT_TRUE(opening->getButton()->isEnabled());
  EXPECT_THAT(MapSeams::calls(), Contains("sound 348"));
  EXPECT_THAT(screen.calls, Contains("unlocked 1-2"));
  EXPECT_EQ(level("1-2")->getState(), 2);

  // An open level's button chooses it.
  opening->onButtonPressed(0);
  EXPECT_EQ(screen.calls.back(), "choose 1-2");
}

TEST_F(MapElementStatesTest, AGateIsClosedUntilItOpensAndThenPlaysItsOpening) {
  auto* closed = dynamic_cast<GatesElement*>(gate()->getElement());
  ASSERT_NE(closed, nullptr);
  EXPECT_EQ(closed->getCountIndex(), -1);  // no "_numbers" part in the test bundle
  EXPECT_FLOAT_EQ(closed->width, 210);
  EXPECT_FLOAT_EQ(closed->height, 115);

  win(0, 0);
  gate()->open();
  ProcessingQueue::instance()->start();
  EXPECT_THAT(MapSeams::calls(), Contains("sound 347"));
  EXPECT_THAT(screen.calls, Contains("gates opened"));
  EXPECT_EQ(gate()->getState(), 2);

  map->releaseAllElements();
  auto* open = dynamic_cast<GatesElement*>(gate()->getElement());
  // An open gate gives 0 where the closed one gave -1 for the missing part, so the two looks can
  // be told apart even without that part.
  EXPECT_EQ(open->getCountIndex(), 0);
}

TEST_F(MapElementStatesTest, AChestOpensOnATapOnlyWhenShownClosed) {
  auto* hidden = dynamic_cast<ChestElement*>(chest()->getElement());
  ASSERT_NE(hidden, nullptr);
  EXPECT_FLOAT_EQ(hidden->width, 140);
  // The hidden chest's handler still takes the touch, but the state stays 0.
  EXPECT_TRUE(tap(hidden));
  EXPECT_EQ(chest()->getState(), 0);

  // Appearing (state 1): the tap does nothing; the queue plays the appearing on the element.
  chest()->unlock();
  EXPECT_EQ(chest()->getState(), 1);
  tap(hidden);
  EXPECT_EQ(chest()->getState(), 1);
  ProcessingQueue::instance()->start();
  EXPECT_THAT(MapSeams::calls(), Contains("sound 362"));
  EXPECT_THAT(screen.calls, Contains("chest shown"));
  EXPECT_EQ(chest()->getState(), 2);

  tap(hidden);
  EXPECT_EQ(chest()->getState(), 3);
  EXPECT_THAT(screen.calls, Contains("chest reward"));
  // Comparing the length of the whole list catches any further recorded callback, not just a
  // second reward.
  const std::size_t rewards = screen.calls.size();
  tap(hidden);
  EXPECT_EQ(screen.calls.size(), rewards);
}

}  // namespace

namespace {

// The ends of the range are pinned, type_1 at 77 and type_6 at 82. The rejected names are an empty
// one, the numbers just outside the range, and type_1x, which would pass if only the start of the
// name were compared.
TEST(CartoonElementTest, OnlyTheSixKnownTypesShowAScreenPicture) {
  EXPECT_EQ(CartoonElement::screenQuadOfType("type_1"), 77);
  EXPECT_EQ(CartoonElement::screenQuadOfType("type_6"), 82);
  for (const char* other : {"", "type_0", "type_7", "type_1x"}) EXPECT_EQ(CartoonElement::screenQuadOfType(other), -1) << other;
}

}  // namespace
