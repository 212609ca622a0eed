/*
 * Drives the mission manager through a mission's life: its window opens, events complete it, a
 * notice slides in, the reward is collected, and the closed mission stays out of the list.
 * Definitions go into the shared configuration, rebuildMissions turns the open ones into running
 * missions, and update drops and adds them as the clock moves. That clock is virtual and set by
 * the tests, while the notices advance through the view's update calls. The manager is shared, so
 * the fixture takes its listener and notice hooks off again.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "game/progress/Missions.h"
#include "game/store/QvCoinsHelper.h"
#include "qvframework/core/QvClock.h"
#include "qvframework/core/QvString.h"
#include "qvframework/core/XmlDom.h"
#include "qvframework/visual/BaseElement.h"
#include "tests/game/progress/MissionTestSupport.h"
#include "tests/game/store/StoreTestSupport.h"

using ::testing::ElementsAre;

namespace {

// Both in seconds; most windows in the tests are written relative to kNow, where the virtual clock
// starts.
constexpr int64_t kNow = 1780000000, kDay = 86400;

class Listener : public Missions::ManagerDelegate {
 public:
  void onMissionsChanged() override { ++changed; }
  void onMissionCompleted() override { ++completed; }
  int changed = 0, completed = 0;
};

class MissionsManagerTest : public StoreTest {
 protected:
  void SetUp() override {
    StoreTest::SetUp();
    QvF::Clock::setVirtual(static_cast<double>(kNow));
    manager().addDelegate(&listener);
  }
  void TearDown() override {
    // The listener is a member and the notice hooks may capture a test's locals by reference, so
    // the shared manager must not keep them past the test.
    manager().removeDelegate(&listener);
    manager().makeNotice = nullptr;
    manager().noticeView = nullptr;
    StoreTest::TearDown();
  }
  static Missions::Manager& manager() { return Missions::Manager::instance(); }
  // Event 0 is the one the rope_cut missions count.
  static void cut(int32_t ropes = 1) { Missions::report(0, ropes); }
  std::vector<std::string> missionLines() const {
    std::vector<std::string> lines;
    for (const std::string& line : trace) {
      if (line.rfind("mission ", 0) == 0) lines.push_back(line);
    }
    return lines;
  }

  Listener listener;
};

}  // namespace

// Of five open missions one update closes the two nearest deadlines without a reward, saved as
// closed and seen, and removes them; the delegates hear of it once.
TEST_F(MissionsManagerTest, AnUpdateKeepsTheThreeLatestDeadlines) {
  // The deadlines lie 10 to 50 days ahead, so 1 and 2 are the nearest.
  for (int32_t id = 1; id <= 5; ++id) addActiveMission(missionDefinition(id, kNow - 10, kNow + id * 10 * kDay));
  const int32_t coins = QvCoinsHelper::getCoins();
  manager().update();
  std::vector<int32_t> kept;
  for (const auto& mission : manager().missions) kept.push_back(mission->getDefinition().id);
  EXPECT_THAT(kept, ElementsAre(3, 4, 5));
  EXPECT_EQ(listener.changed, 1);
  EXPECT_EQ(QvCoinsHelper::getCoins(), coins);
  // The same id is configured again with its window open, so the empty list after the rebuild
  // comes from its stored closed state. The rebuild also drops 3, 4 and 5 without telling the
  // delegates, hence the count of 1 below.
  configureMissions({missionDefinition(1, kNow - 10, kNow + 10 * kDay)});
  manager().rebuildMissions();
  EXPECT_TRUE(manager().missions.empty()) << "a closed mission stays closed";
  manager().update();
  EXPECT_EQ(listener.changed, 1);
}

// A completed mission outlives its window until its reward is collected and seen; an unfinished
// one leaves with its window. A window that opens brings its mission in.
TEST_F(MissionsManagerTest, ACompletedMissionStaysUntilCollectedAndReviewed) {
  configureMissions({missionDefinition(1, kNow - 10, kNow + 100), missionDefinition(2, kNow - 10, kNow + 100),
                     missionDefinition(3, kNow + 150, kNow + 1000)});
  manager().rebuildMissions();
  ASSERT_EQ(manager().missions.size(), 2u);
  // The event goes to this mission alone; a report would also complete the second one, which has
  // the same type and target.
  manager().missions[0]->handleEvent(0, [] {
    Missions::EventArgInt one;
    one.value = 1;
    return one;
  }());
  // At 200 s the first two windows ended 100 s ago and the third has been open for 50 s.
  QvF::Clock::setVirtual(static_cast<double>(kNow + 200));
  manager().update();
  ASSERT_EQ(manager().missions.size(), 2u);
  EXPECT_EQ(manager().missions[0]->getDefinition().id, 1);
  EXPECT_EQ(manager().missions[1]->getDefinition().id, 3) << "the unfinished one left, the new one came";
  // Mission 3 has 800 s left, so the minimum comes from mission 1, whose deadline is past: it
  // counts as -1, not as -100.
  EXPECT_EQ(manager().getMinSecondsLeft(), -1);
  manager().collectReward(*manager().missions[0]);
  manager().update();
  EXPECT_EQ(manager().missions.size(), 2u) << "collected, not yet seen";
  // Collected and seen are separate marks, and update removes the mission once both are set.
  manager().markRewardedReviewed();
  manager().update();
  ASSERT_EQ(manager().missions.size(), 1u);
  EXPECT_EQ(manager().getMinSecondsLeft(), 800);
  manager().missions.clear();
  // An empty list gives the largest value, so it cannot pass for a deadline about to end.
  EXPECT_EQ(manager().getMinSecondsLeft(), std::numeric_limits<int64_t>::max());
}

// Only a completed mission that is still open pays, once: the reward comes from its table and
// the mission is closed in the same save.
TEST_F(MissionsManagerTest, ARewardIsPaidOnceAndOnlyForACompletedMission) {
  Missions::Config::Content content;
  // Table 1 has one row of gold with min and max both 40, so the amount paid is certain. The
  // definition points to the table by this key.
  content.rewardTables[1] = {Rewards::Item()};
  content.rewardTables[1][0].type = Rewards::kGold;
  content.rewardTables[1][0].probab = 1;
  content.rewardTables[1][0].min = content.rewardTables[1][0].max = 40;
  Missions::MissionDefinition definition = missionDefinition(6, kNow - 10, kNow + 100);
  definition.rewardTable = 1;
  content.definitions = {definition};
  Missions::Config::instance().setContent(content);
  manager().rebuildMissions();
  Missions::MissionInstance& mission = *manager().missions.at(0);
  const int32_t coins = QvCoinsHelper::getCoins();
  EXPECT_EQ(manager().collectReward(mission).type, Rewards::kNone) << "not completed";
  EXPECT_FALSE(mission.cancelled);
  // The target is 1, so a single rope takes the progress to 100.
  cut();
  const Rewards::Result paid = manager().collectReward(mission);
  EXPECT_EQ(paid.type, Rewards::kGold);
  EXPECT_EQ(paid.amount, 40);
  EXPECT_EQ(QvCoinsHelper::getCoins(), coins + 40);
  EXPECT_EQ(manager().collectReward(mission).type, Rewards::kNone) << "already paid";
  EXPECT_EQ(QvCoinsHelper::getCoins(), coins + 40);
  EXPECT_THAT(missionLines(), ElementsAre("mission 6 progress 100", "mission 6 completed", "mission 6 collected gold 40"));
  manager().rebuildMissions();
  EXPECT_TRUE(manager().missions.empty()) << "closed in storage";
}

// One event completing two missions: each is announced once, the second notice slides after the
// first has left (3 s later); a later event completes nothing again.
TEST_F(MissionsManagerTest, TwoCompletionsShowTwoNoticesOneAfterTheOther) {
  QvRef<BaseElement> view(qvRetain(BaseElement::create()));
  std::vector<std::string> made;
  manager().noticeView = [&view] { return view.get(); };
  manager().makeNotice = [&made](const std::string& description) {
    made.push_back(description);
    BaseElement* content = BaseElement::create();
    content->setSize(200, 50);
    return content;
  };
  // Mission 3 needs 5 ropes, so the two cuts leave it unfinished and it gets no notice.
  configureMissions({missionDefinition(1, kNow - 10, kNow + 100), missionDefinition(2, kNow - 10, kNow + 100),
                     missionDefinition(3, kNow - 10, kNow + 100, "rope_cut", 5)});
  manager().rebuildMissions();
  cut();
  EXPECT_EQ(listener.completed, 2);
  EXPECT_THAT(made, ElementsAre("rope_cut", "rope_cut"));
  EXPECT_EQ(view->childrenCount(), 1);
  EXPECT_EQ(manager().notificationQueue.size(), 1u);
  cut();
  EXPECT_EQ(listener.completed, 2) << "no second completion";
  // Held here because the view lets go of the notice after its time, and the pointer is still
  // compared after that.
  QvRef<BaseElement> first(qvRetain(view->getChild(0)));
  auto shown = [&view] {
    std::vector<BaseElement*> notices;
    for (int32_t i = 0; i < view->childrenCount(); ++i) {
      // A slot may be empty, so the children are collected and not just counted.
      if (view->getChild(i)) notices.push_back(view->getChild(i));
    }
    return notices;
  };
  // 29 steps of 0.1 s end at 2.9 s, just before the 3 s are over; four more reach 3.3 s, enough
  // for the swap in spite of rounding.
  for (int frame = 0; frame < 29; ++frame) view->update(0.1f);
  EXPECT_THAT(shown(), ElementsAre(first.get())) << "the first stays 3 s";
  for (int frame = 0; frame < 4; ++frame) view->update(0.1f);
  ASSERT_EQ(shown().size(), 1u);
  EXPECT_NE(shown()[0], first.get());
  EXPECT_EQ(first->parent, nullptr);
  EXPECT_TRUE(manager().notificationQueue.empty());
}

// The notice rises from below the view's bottom edge to rest on it, centred, over whatever the
// view shows; it never starts at the view's top-left corner.
TEST_F(MissionsManagerTest, TheNoticeSlidesUpCentredFromTheBottomEdge) {
  QvRef<BaseElement> view(qvRetain(BaseElement::create()));
  view->setSize(640, 960);
  manager().noticeView = [&view] { return view.get(); };
  manager().makeNotice = [](const std::string&) {
    BaseElement* content = BaseElement::create();
    content->setSize(400, 100);
    return content;
  };
  configureMissions({missionDefinition(1, kNow - 10, kNow + 100)});
  manager().rebuildMissions();
  cut();
  ASSERT_EQ(view->childrenCount(), 1);
  // The view's child is the notice itself, and the content made above sits inside it.
  BaseElement* content = view->getChild(0)->getChild(0);
  const auto placeAfter = [&](float seconds) {
    view->update(seconds);
    content->calculateDrawPosition(true);
    return std::make_pair(content->drawX, content->drawY);
  };
  // x is (640 - 400) / 2 = 120; y goes from the bottom edge at 960 up by the content's height to
  // 960 - 100 = 860.
  EXPECT_EQ(placeAfter(0), std::make_pair(120.0f, 960.0f)) << "just under the bottom edge";
  EXPECT_EQ(placeAfter(1.0f), std::make_pair(120.0f, 860.0f)) << "resting on it";
  EXPECT_EQ(placeAfter(1.4f), std::make_pair(120.0f, 860.0f)) << "still there at 2.4 s";
}

// A server reply whose "missions_config" section sits under its parameters replaces the
// configured missions, and the manager takes the open ones at once; a reply without the section
// keeps them.
TEST_F(MissionsManagerTest, AServedSectionReplacesTheMissionsAtOnce) {
  configureMissions({missionDefinition(1, kNow - 10, kNow + 100)});
  manager().rebuildMissions();
  const auto reply = [](const std::string& parameters) {
    XMLDocument* document = XMLDocument::create();
    const std::string text = "<response seq='2'><parameters>" + parameters + "</parameters></response>";
    EXPECT_TRUE(document->parseBytes(text.data(), text.size()));
    return document;
  };
  const auto ids = [] {
    std::vector<int32_t> kept;
    for (const auto& mission : manager().missions) kept.push_back(mission->getDefinition().id);
    return kept;
  };
  // Mission 7 gets this window, open around kNow; mission 8, with end 2, closed long ago.
  const std::string window = " start='" + std::to_string(kNow - 10) + "' end='" + std::to_string(kNow + kDay) + "'";
  QvRef<XMLDocument> served = reply("<missions_config><mission id='7' type='level_on_pack' target='1'" + window +
                                    "/><mission id='8' type='pop_balloon' target='3' start='1' end='2'/>"
                                    "</missions_config>");
  // No rebuild is called here: the served set reaches the manager through the configuration's own
  // handling of the reply.
  Missions::Config::instance().onServerConfigReceived(served->root);
  EXPECT_THAT(ids(), ElementsAre(7)) << "the closed window stays out";
  QvRef<XMLDocument> other = reply("<blitz/>");
  Missions::Config::instance().onServerConfigReceived(other->root);
  EXPECT_THAT(ids(), ElementsAre(7));
}
