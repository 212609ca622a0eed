/*
 * Checks how missions open, count, save and load. The fixture pins the virtual clock at one moment
 * and builds definitions whose window surrounds it, so time moves just where a test moves it.
 * Tests create a mission from a definition, send it events and read its progress as a share of the
 * target. What a mission saved lies in the store under a key made from its id and outlives the
 * instance, so a table that uses one id again must write that key before it creates the next
 * mission. The last test reads definitions, reward tables and texts from XML.
 */
#include "game/progress/Missions.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "qvframework/core/QvClock.h"
#include "qvframework/core/QvString.h"
#include "qvframework/core/XmlDom.h"
#include <cstring>
#include "tests/game/progress/MissionTestSupport.h"
#include "tests/game/store/StoreTestSupport.h"

using ::testing::ElementsAre;

namespace {

constexpr int64_t kNow = 1780000000, kDay = 86400;

class MissionsTest : public StoreTest {
 protected:
  // The clock is set after the base set-up, so whatever time that leaves, a test starts at kNow.
  void SetUp() override {
    StoreTest::SetUp();
    QvF::Clock::setVirtual(static_cast<double>(kNow));
  }
  void at(int64_t seconds) { QvF::Clock::setVirtual(static_cast<double>(seconds)); }

  // The window reaches a day to either side of kNow, so the steps of about 300 seconds taken below
  // never leave it.
  static Missions::MissionDefinition open(int32_t id, const std::string& type, int32_t target) {
    return missionDefinition(id, kNow - kDay, kNow + kDay, type, target);
  }
  static Missions::EventArgInt intEvent(int32_t value, int64_t key = 0) {
    Missions::EventArgInt argument;
    argument.value = value;
    argument.key = key;
    return argument;
  }
  // The pack goes in the upper 32 bits and the level in the lower: levelKey(1, 2) is 4294967296 +
  // 2 = 4294967298, and in pack 0 the key equals the level. The unsigned casts keep a negative
  // level from spreading its sign bits over the pack half.
  static int64_t levelKey(int32_t pack, int32_t level) {
    return static_cast<int64_t>((static_cast<uint64_t>(static_cast<uint32_t>(pack)) << 32) | static_cast<uint32_t>(level));
  }
  // An absent key gives an empty text, so the result can go into a failure message without a null
  // check.
  std::string saved(int32_t id) {
    QvString* text = store->getString(QvString::createWithStdString(Missions::MissionInstance::stateKey(id)));
    return text ? text->toStdString() : "";
  }
  // The store takes the value first and the key second, the reverse of this helper.
  void save(int32_t id, const std::string& state) {
    store->setString(QvString::createWithStdString(state),
                     QvString::createWithStdString(Missions::MissionInstance::stateKey(id)), false);
  }
};


}  // namespace

// The window includes its start and excludes its end. The seconds left are the end minus now and
// are not held at 0, so one second past the end they read -1; a caller must treat a negative value
// as closed.
TEST_F(MissionsTest, TheWindowTheLeftSecondsAndTheDescription) {
  const Missions::MissionDefinition mission = missionDefinition(1, kNow, kNow + 100);
  EXPECT_TRUE(Missions::MissionInstance::isInTimeWindow(mission)) << "open from its start";
  EXPECT_EQ(Missions::MissionInstance::getSecondsLeft(mission), 100);
  at(kNow - 1);
  EXPECT_FALSE(Missions::MissionInstance::isInTimeWindow(mission));
  at(kNow + 99);
  EXPECT_TRUE(Missions::MissionInstance::isInTimeWindow(mission));
  at(kNow + 100);
  EXPECT_FALSE(Missions::MissionInstance::isInTimeWindow(mission)) << "closed at its end";
  EXPECT_EQ(Missions::MissionInstance::getSecondsLeft(mission), 0);
  at(kNow + 101);
  EXPECT_EQ(Missions::MissionInstance::getSecondsLeft(mission), -1);

  Missions::Config::Content content;
  // Texts are found by the pair of description key and language, so both languages of "fast" can
  // stand side by side.
  content.descriptions[{"fast", "en"}] = "Cut %1 ropes in %2 minutes (%3 hours)";
  content.descriptions[{"fast", "de"}] = "%1 Seile in %2 Minuten";
  Missions::Config::instance().setContent(content);
  Missions::MissionDefinition fast = missionDefinition(2, kNow, kNow + 100, "rope_cut", 7);
  // The limit is turned into whole units with the rest dropped: 150 seconds are 2 minutes and 0
  // hours.
  fast.timeLimit = 150;
  fast.descriptionKey = "fast";
  EXPECT_EQ(Missions::MissionInstance::getDescription(fast), "Cut 7 ropes in 2 minutes (0 hours)");
  store->setString(QvString::createWithStdString("DE"), QvString::createWithStdString("PREFS_LOCALE"), false);
  EXPECT_EQ(Missions::MissionInstance::getDescription(fast), "7 Seile in 2 Minuten") << "the language lower-cased";
  fast.descriptionKey = "missing";
  fast.type = "complete_pack_no_stars";
  EXPECT_EQ(Missions::MissionInstance::getDescription(fast), "complete_pack_no_stars") << "no text: the type's name";
}

TEST_F(MissionsTest, TypesCountTheirEventsAndHaveTheirTexts) {
  EXPECT_THAT(Missions::eventsOfType("collect_star"), ElementsAre(1, 3));
  EXPECT_THAT(Missions::eventsOfType("complete_pack_no_stars"), ElementsAre(10));
  EXPECT_THAT(Missions::eventsOfType("level_no_star"), ElementsAre(10));
  // An empty list does not mean that the kind counts nothing: the "moving stars" row of the next
  // test completes such a mission through handleEvent.
  EXPECT_TRUE(Missions::eventsOfType("collect_moving_star").empty());
  EXPECT_EQ(Missions::defaultTextEntry("acquire_medal"), 340);
  EXPECT_EQ(Missions::defaultTextEntry("collect_star"), 349);
  EXPECT_EQ(Missions::defaultTextEntry("level_in_three_hats"), 364);
  EXPECT_EQ(Missions::defaultTextEntry("water_chompel"), 378);
  EXPECT_EQ(Missions::defaultTextEntry("eat_christmas_candy"), 0);
}

// Each row: a mission, the events it hears in order (a negative id moves the clock on by that
// many seconds), the progress and completion after them.
TEST_F(MissionsTest, EveryKindCountsByItsRule) {
  struct Step {
    int32_t event;
    int32_t value;
    int64_t key;
  };
  struct Case {
    const char* what;
    Missions::MissionDefinition definition;
    std::vector<Step> steps;
    // A share of the target, not a count: two of three balloons are 2/3.
    float progress;
    bool completed;
  };
  // Takes the definition by value and returns the changed copy, so a table row can adjust it in
  // place.
  auto once = [](Missions::MissionDefinition d) {
    d.countKeysOnce = true;
    return d;
  };
  // The limit itself still counts as in time. With 300 seconds, two ropes, a pause of 300 and one
  // more rope make 3 of 3; a pause of 301 drops the first two and leaves 1 of 3.
  auto limited = [](Missions::MissionDefinition d, int32_t seconds) {
    d.timeLimit = seconds;
    return d;
  };
  const int64_t l1 = levelKey(0, 1), l2 = levelKey(0, 2);
  // In the star rows event 4 throws away stars not yet banked and event 3 banks them, so of three
  // stars collected just the one after the second event 4 counts. The pack row has three wins in
  // pack 0 and four in pack 1, and the best pack gives 4/5. For hats the value is the hat: hats 2,
  // 2 and 3 on one level are two different ones, and hat 4 on another level does not join them,
  // hence 2/3. In the run rows events 12 and 27 set the count back to 0. A target of 0 is complete
  // before any event.
  const Case cases[] = {
      {"a repeated key counts once", once(open(1, "pop_balloon", 3)), {{18, 1, 5}, {18, 1, 5}, {18, 1, 6}}, 2.0f / 3, false},
      {"three keys", once(open(1, "pop_balloon", 3)), {{18, 1, 5}, {18, 1, 6}, {18, 1, 7}}, 1.0f, true},
      {"other events count nothing", open(1, "pop_balloon", 3), {{19, 1, 0}, {17, 1, 0}}, 0.0f, false},
      {"a time limit restarts the count", limited(open(1, "rope_cut", 3), 300),
       {{0, 2, 0}, {-301, 0, 0}, {0, 1, 0}}, 1.0f / 3, false},
      {"within the limit", limited(open(1, "rope_cut", 3), 300), {{0, 2, 0}, {-300, 0, 0}, {0, 1, 0}}, 1.0f, true},
      {"stars of a lost level count nothing", open(1, "collect_star", 3), {{4, 1, l1}, {1, 1, 1}, {1, 1, 2}, {4, 1, l1}},
       0.0f, false},
      {"stars count when the level is won", open(1, "collect_star", 3),
       {{4, 1, l1}, {1, 1, 1}, {1, 1, 2}, {4, 1, l1}, {1, 1, 1}, {3, 1, l1}}, 1.0f / 3, false},
      {"moving stars", open(1, "collect_moving_star", 2), {{4, 1, l1}, {1, 1, 1}, {2, 1, 1}, {2, 1, 2}, {3, 1, l1}},
       1.0f, true},
      {"no-star wins on the best pack", open(1, "complete_pack_no_stars", 5),
       {{10, 1, levelKey(0, 1)}, {10, 1, levelKey(0, 2)}, {10, 1, levelKey(1, 1)}, {10, 1, levelKey(0, 3)},
        {10, 1, levelKey(1, 2)}, {10, 1, levelKey(1, 3)}, {10, 1, levelKey(1, 4)}},
       4.0f / 5, false},
      {"hats on one level", open(1, "level_in_three_hats", 3), {{15, 2, l1}, {15, 2, l1}, {15, 3, l1}, {15, 4, l2}},
       2.0f / 3, false},
      {"three hats", open(1, "level_in_three_hats", 3), {{15, 2, l1}, {15, 3, l1}, {15, 5, l1}}, 1.0f, true},
      {"a two-star win breaks the run", open(1, "level_3_star_in_a_row", 3), {{13, 1, l1}, {13, 1, l2}, {12, 1, l1}},
       0.0f, false},
      {"three in a row", open(1, "level_3_star_in_a_row", 3), {{12, 1, l1}, {13, 1, l1}, {13, 1, l2}, {13, 1, l1}},
       1.0f, true},
      {"a loss breaks the fruit run", open(1, "fruits_mission_in_a_row", 2), {{28, 1, l1}, {27, 1, 0}, {28, 1, l2}},
       0.5f, false},
      {"only hypno candy", open(1, "eat_hypno_candy", 2), {{17, 1, 1}, {17, 1, 2}, {17, 1, 0}, {17, 1, 2}}, 1.0f, true},
      {"target 0", open(1, "rope_cut", 0), {}, 1.0f, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The rows with a time limit move the clock on, so it goes back to kNow before the next
    // mission is created.
    at(kNow);
    // The rows share id 1, and create reads the stored state, so what a former row may have left
    // is blanked first.
    save(1, "");
    std::unique_ptr<Missions::MissionInstance> mission = Missions::MissionInstance::create(c.definition);
    for (const Step& step : c.steps) {
      // The negative id is subtracted, so -301 moves the clock 301 seconds forward, and no event
      // is sent for this step.
      if (step.event < 0) {
        at(Missions::nowSeconds() - step.event);
        continue;
      }
      mission->handleEvent(step.event, intEvent(step.value, step.key));
    }
    EXPECT_FLOAT_EQ(mission->getProgress(), c.progress);
    EXPECT_EQ(mission->isCompleted(), c.completed);
  }
}

TEST_F(MissionsTest, SecondsInWaterAddUpAsFloats) {
  std::unique_ptr<Missions::MissionInstance> mission = Missions::MissionInstance::create(open(1, "chompel_swim", 60));
  Missions::EventArgFloat frame;
  frame.value = 0.5f;
  // 119 frames of half a second are 59.5 seconds, just short of 60, and the next one reaches the
  // target. Halves add up exactly in binary, so the edge does not hang on rounding. A count that
  // cut each frame to a whole number would stay at 0.
  for (int i = 0; i < 119; ++i) mission->handleEvent(7, frame);
  EXPECT_FALSE(mission->isCompleted());
  mission->handleEvent(7, frame);
  EXPECT_TRUE(mission->isCompleted());
  EXPECT_FLOAT_EQ(mission->getProgress(), 1.0f);
}

// Every kind saves what it counted and reads it back; the next mission of the definition
// continues where it stopped.
TEST_F(MissionsTest, EveryKindComesBackFromItsSavedState) {
  // A value with a fraction, so a state that kept whole seconds would not come back equal.
  Missions::EventArgFloat swim;
  swim.value = 1.5f;
  // The rows are chosen so that something is counted: the star rows end with event 3, because
  // stars do not count before it.
  const struct {
    const char* type;
    std::vector<std::pair<int32_t, int64_t>> events;  // id, key (value 2 for hats, else 1)
  } cases[] = {
      {"pop_balloon", {{18, 4}, {18, 9}}},
      {"collect_star", {{1, 4}, {3, 0}}},
      {"collect_moving_star", {{2, 4}, {3, 0}}},
      {"complete_pack_no_stars", {{10, levelKey(2, 1)}, {10, levelKey(2, 3)}}},
      {"level_in_three_hats", {{15, levelKey(0, 1)}, {15, levelKey(0, 2)}}},
      {"level_3_star_in_a_row", {{13, 1}}},
      {"eat_marmelade_candy", {{17, 1}}},
      {"chompel_swim", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.type);
    save(1, "");
    Missions::MissionDefinition definition = open(1, c.type, 10);
    // With this set, the keys already seen belong to the state and must come back too, or a
    // repeated balloon would count again after loading.
    definition.countKeysOnce = true;
    auto first = Missions::MissionInstance::create(definition);
    for (const auto& [id, key] : c.events) first->handleEvent(id, intEvent(id == 15 ? 2 : 1, key));
    // An empty event list marks the swimming row, whose event carries a float argument instead of
    // an int one.
    if (c.events.empty()) first->handleEvent(7, swim);
    // The flag is set before the save because the second mission learns of it from the stored text
    // alone.
    first->cancelled = true;
    first->save();
    auto again = Missions::MissionInstance::create(definition);
    EXPECT_EQ(again->toJson(), first->toJson()) << saved(1);
    EXPECT_FLOAT_EQ(again->getProgress(), first->getProgress());
    EXPECT_TRUE(again->cancelled);
    // Two missions that counted nothing would also compare equal, so this shows that there was
    // something to restore.
    EXPECT_GT(again->getProgress(), 0.0f);
  }
}

// A damaged state keeps the fields that read as their type; the others start afresh.
TEST_F(MissionsTest, ADamagedSavedStateKeepsWhatReads) {
  // Progress is a tenth of the saved value, as the target is 10: the value 2 reads 0.2. The number
  // 1 is accepted for cancelled, but the text "yes" is not for completed, and neither are numbers
  // far out of range such as 1e40 and 9e20. A text cut off before its closing braces still gives
  // its value 3, and its id list "3,x,,4" gives the two keys 3 and 4. Broken hat entries do not
  // cost the value beside them.
  const struct {
    const char* text;
    float progress;
    bool completed, cancelled;
    size_t seen;
  } cases[] = {
      {R"({"completed":"yes","cancelled":1,"value":{"useInt":1,"value":2}})", 0.2f, false, true, 0},
      {R"({"completed":1e40,"firstAcceptStamp":"x","value":{"useInt":1,"value":9e20}})", 0.0f, false, false, 0},
      {R"({"value":[1,2],"ids":7,"cancelled":{"a":1}})", 0.0f, false, false, 0},
      {R"({"ids":"3,x,,4","value":{"useInt":1,"value":3)", 0.3f, false, false, 2},
      {R"([1,2,3])", 0.0f, false, false, 0},
      {R"("text")", 0.0f, false, false, 0},
      {"{{{{", 0.0f, false, false, 0},
      {R"({"hatsAndLevels":[{"level":-1,"hats":[2]},{"level":"a"},7,{"level":4,"hats":["x",3]}],"value":{"useInt":1,"value":1}})",
       0.1f, false, false, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    save(1, c.text);
    Missions::MissionDefinition definition = open(1, "level_in_three_hats", 10);
    auto mission = Missions::MissionInstance::create(definition);
    EXPECT_FLOAT_EQ(mission->getProgress(), c.progress);
    EXPECT_EQ(mission->isCompleted(), c.completed);
    EXPECT_EQ(mission->cancelled, c.cancelled);
    EXPECT_EQ(mission->getSeenKeys().size(), c.seen);
  }
}

TEST_F(MissionsTest, ConfigurationReadsItsMissionsAndDropsAnUnknownRewardTable) {
  // Missions 1 and 5 remain. Mission 2 is dropped for its reward table 3 even though the XML has
  // an entry with that number, mission 3 because it ends before it starts, and mission 4 because
  // its target is no number. Mission 5 names no reward table, which is allowed.
  const char* xml = R"(<missions_config>
    <mission id="1" type="level_on_pack" target="1" start="100" end="200" rewardTable="2" description="k"/>
    <mission id="2" type="pop_balloon" target="3" start="100" end="200" rewardTable="3"/>
    <mission id="3" type="pop_balloon" target="3" start="300" end="200"/>
    <mission id="4" type="pop_balloon" target="x" start="100" end="200"/>
    <mission id="5" type="collect_star" target="5" timeLimit="600" start="100" end="200" countKeysOnce="1"/>
    <rewards table="2"><gold probab="1" min="50" max="50" multiplicity="10"/></rewards>
    <rewards table="3"><gold probab="1" min="9" max="9"/></rewards>
    <description key="k"><en>Win %1</en><de>Gewinne %1</de></description>
  </missions_config>)";
  QvRef<XMLDocument> document = XMLDocument::create();
  ASSERT_TRUE(document->parseBytes(xml, std::strlen(xml)));
  const Missions::Config::Content content = Missions::Config::read(document->root);
  // ASSERT rather than EXPECT, since the lines below index into the list.
  ASSERT_EQ(content.definitions.size(), 2u);
  const Missions::MissionDefinition& first = content.definitions[0];
  EXPECT_EQ(first.id, 1);
  EXPECT_EQ(first.rewardTable, 2);
  // The XML has no event ids; they are filled in from the type.
  EXPECT_THAT(first.eventIds, ElementsAre(5));
  EXPECT_EQ(first.descriptionKey, "k");
  // The second entry is mission 5, because dropped missions leave no gap in the list.
  const Missions::MissionDefinition& fifth = content.definitions[1];
  EXPECT_EQ(fifth.id, 5);
  EXPECT_EQ(fifth.timeLimit, 600);
  EXPECT_TRUE(fifth.countKeysOnce);
  ASSERT_EQ(content.rewardTables[2].size(), 1u);
  EXPECT_EQ(content.rewardTables[2][0].min, 50);
  EXPECT_TRUE(content.rewardTables[0].empty());
  EXPECT_EQ(content.descriptions.at({"k", "de"}), "Gewinne %1");
}
