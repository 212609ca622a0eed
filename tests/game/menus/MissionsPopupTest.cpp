// The missions list on the bundle's map art: when it opens, what each row shows for the state of
// its mission, the order of the rows, and how it follows the manager while open.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "game/menus/popups/MissionsPopup.h"
#include "game/progress/Missions.h"
#include "game/progress/TimerElementExt.h"
#include "qvframework/core/QvString.h"
#include "qvframework/text/Text.h"
#include "qvframework/visual/Image.h"
#include "tests/game/menus/EconomyPopupsFixture.h"
#include "tests/game/menus/PopupTapping.h"
#include "tests/game/progress/MissionTestSupport.h"

using ::testing::ElementsAre;

namespace {

constexpr int64_t kNow = 1700000000;

class MissionsPopupTest : public EconomyPopupsTest {
 protected:
  void SetUp() override {
    EconomyPopupsTest::SetUp();
    resources->load({IMAGE_MAP_ASSETS});
    QvF::Clock::setVirtual(static_cast<double>(kNow));
    Missions::Manager::instance().clear();
  }
  void TearDown() override {
    Missions::Manager::instance().clear();
    EconomyPopupsTest::TearDown();
  }
  static Missions::MissionInstance& add(int32_t id, int64_t start, const std::string& type, int32_t table = 0) {
    Missions::MissionDefinition definition = missionDefinition(id, kNow + start, kNow + 3661, type, 4);
    definition.rewardTable = table;
    return addActiveMission(definition);
  }
  static void count(Missions::MissionInstance& mission, int32_t amount) {
    Missions::EventArgInt argument;
    argument.value = amount;
    mission.handleEvent(mission.getDefinition().eventIds.empty() ? 0 : *mission.getDefinition().eventIds.begin(),
                        argument);
  }
  // The rows under the title, top to bottom.
  static std::vector<BaseElement*> rows(const MissionsPopup* popup) {
    std::vector<BaseElement*> found;
    for (int32_t i = 1; popup->content && i < popup->content->childrenCount(); ++i) found.push_back(popup->content->getChild(i));
    return found;
  }
  static void collect(BaseElement* element, std::set<int32_t>* quads, std::vector<Text*>* texts) {
    if (auto* image = dynamic_cast<Image*>(element)) quads->insert(image->getImageId() & 0xFFFF);
    if (auto* text = dynamic_cast<Text*>(element)) texts->push_back(text);
    for (int32_t i = 0; i < element->childrenCount(); ++i) collect(element->getChild(i), quads, texts);
  }
  struct Row {
    std::set<int32_t> quads;
    std::vector<std::string> texts;
    int timers = 0;
  };
  static Row read(BaseElement* row) {
    Row result;
    std::vector<Text*> texts;
    collect(row, &result.quads, &texts);
    for (Text* text : texts) {
      result.texts.push_back(text->getString() ? text->getString()->toStdString() : "");
      if (dynamic_cast<TimerElementExt*>(text)) ++result.timers;
    }
    return result;
  }
};

}  // namespace

// Nothing to list, or nothing left to do: no popup.
TEST_F(MissionsPopupTest, OpensOnlyWhileAMissionIsOpen) {
  EXPECT_EQ(MissionsPopup::create(), nullptr) << "no mission";
  Missions::MissionInstance& done = add(1, -100, "rope_cut");
  count(done, 4);
  ASSERT_TRUE(done.isCompleted());
  EXPECT_EQ(MissionsPopup::create(), nullptr) << "every mission completed";
  add(2, -50, "pop_balloon");
  MissionsPopup* popup = MissionsPopup::create();
  ASSERT_NE(popup, nullptr);
  EXPECT_EQ(popup->roadName(), "MissionPopup");
  EXPECT_EQ(rows(popup).size(), 2u);
}

// An open mission: gauge (frame, fill, ring), its table's badge, the clock and the countdown. A
// completed one waiting for its reward looks the same; a closed one shows the closed mark and its
// description only. Rows follow the starts; equal starts keep the order they had.
TEST_F(MissionsPopupTest, EachRowShowsItsMissionsStateInTheOrderOfTheStarts) {
  Missions::MissionInstance& closed = add(1, -100, "rope_cut", 2);
  count(closed, 4);
  closed.cancelled = true;
  Missions::MissionInstance& waiting = add(2, -300, "pop_balloon", 1);
  count(waiting, 4);
  add(3, -100, "collect_star", 0);
  MissionsPopup* popup = MissionsPopup::create();
  ASSERT_NE(popup, nullptr);
  const std::vector<BaseElement*> shown = rows(popup);
  ASSERT_EQ(shown.size(), 3u);
  const std::vector<int32_t> order = {2, 1, 3};
  const auto& missions = Missions::Manager::instance().missions;
  const struct {
    std::set<int32_t> quads;
    int timers;
  } expected[] = {{{103, 104, 105, 106, 108, 111}, 1}, {{103, 110}, 0}, {{103, 104, 105, 106, 109, 111}, 1}};
  for (std::size_t i = 0; i < shown.size(); ++i) {
    SCOPED_TRACE(i);
    ASSERT_EQ(missions[i]->getDefinition().id, order[i]);
    const Row row = read(shown[i]);
    EXPECT_EQ(row.quads, expected[i].quads);
    EXPECT_EQ(row.timers, expected[i].timers);
    const std::string description = Missions::MissionInstance::getDescription(missions[i]->getDefinition());
    EXPECT_NE(std::find(row.texts.begin(), row.texts.end(), description), row.texts.end()) << description;
    if (row.timers) EXPECT_NE(std::find(row.texts.begin(), row.texts.end(), "1h:01m"), row.texts.end());
  }
}

// A completion while open keeps the list; a mission added or removed drops it and the next frame
// builds it again; a set left empty closes the popup.
TEST_F(MissionsPopupTest, FollowsTheSetOfMissionsWhileOpen) {
  Missions::MissionInstance& first = add(1, -100, "rope_cut");
  PopupTapping::Closer closer;
  MissionsPopup* popup = dynamic_cast<MissionsPopup*>(shown(MissionsPopup::create(), &closer));
  ASSERT_NE(popup, nullptr);
  QvRef<BaseElement> keep(popup);
  frames(2);
  BaseElement* list = popup->content;
  Missions::EventArgInt four;
  four.value = 4;
  Missions::Manager::instance().processEvent(0, four);
  ASSERT_TRUE(first.isCompleted());
  frames(2);
  EXPECT_EQ(popup->content, list) << "a completion keeps the list";
  configureMissions({first.getDefinition(), missionDefinition(2, kNow - 10, kNow + 100)});
  Missions::Manager::instance().update();
  EXPECT_EQ(popup->content, nullptr);
  EXPECT_TRUE(list->isMarkedForRemoval());
  frames(1);
  ASSERT_NE(popup->content, nullptr);
  EXPECT_EQ(rows(popup).size(), 2u);
  configureMissions({});
  Missions::Manager::instance().missions.clear();
  popup->onMissionsChanged();
  frames(40);
  EXPECT_EQ(closer.closed, 1) << "an empty set closes it";
  EXPECT_THAT(trace, ::testing::Contains("popup shown MissionPopup"));
}
