// The rules a level file must keep, one table row per rule: each row breaks one rule of a level
// that is otherwise sound and names the problem levelrun --validate prints.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "game/level/scene/LevelValidation.h"
#include "qvframework/core/QvAutoreleasePool.h"
#include "qvframework/core/XmlDom.h"
#include "tests/support/TestSupport.h"

namespace {

using ::testing::HasSubstr;

// The sound level comes in four strings so that a row can leave one out or reorder them. The theme
// has to come first: the row with kHero before kTheme is told that node 2, the <gameDesign>, comes
// after objects.
const std::string kTheme = R"(<gameDesign id="level_design" location="forest"/>)";
const std::string kHero = R"(<chompel id="chompel" x="160" y="420"/>)";
// The rope in kRest names this id as its second end, so the rows that drop the candy drop kRest
// too. Otherwise the rope's missing end would be a second problem, and a row allows one.
const std::string kCandy = R"(<candy id="candy" x="160" y="100"/>)";
// A wall, a rope from it to the candy, a star and a grab tied to the candy.
const std::string kRest = R"(<polygon_wall id="wall" x="10" y="10" body_type="static" polygon="20,0,20,20"/>
  <rope_instance body1_id="wall" body2_id="candy" length="40"/>
  <star x="100" y="200"/>
  <grab x="160" y="40" length="50"/>)";
// Seven nodes: theme, hero, candy, wall, rope, star and grab. Messages number the layer's nodes
// from one, so the first node a row appends is node 8 and the second node 9. Adding a node here
// shifts those numbers and the object counts in the table.
const std::string kSound = kTheme + kHero + kCandy + kRest;

// Makes the copies that test a limit: 94 walls after the seven nodes of kSound give the 101
// objects the message names, and 93 give the hundred that still pass. The repeated nodes carry no
// id, as that would break the rule on unique ids too.
std::string repeat(const std::string& text, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += text;
  return out;
}

// One level and the single problem it should give. Besides the objects, a row sets the layer's
// name, the place in the map and the designs on hand, because some rules depend on these.
struct Row {
  const char* rule;
  std::string objects;
  std::string expected;  // a part of the one problem; empty: no problem
  std::string layer;
  // Indexes from zero, so 5 and 0 mean pack 6 level 1; -1 for both is a piece outside the map.
  int32_t pack, level;
  std::string missingDesign;
};

// The defaults describe a piece outside the map, so a row about nodes alone is free of what a game
// level must have: one hero, a candy with the id "candy", the water design and an art row that
// loads its objects.
Row row(const char* rule, const std::string& objects, const std::string& expected, const std::string& layer = "Objects",
        int32_t pack = -1, int32_t level = -1, const std::string& missingDesign = "") {
  return Row{rule, objects, expected, layer, pack, level, missingDesign};
}

// The names hasDesign knows. The material row rests on "glass" not being among them. Kinds such as
// polygon_wall, circle and pin are not listed either, yet rows with them pass, so they need no
// design of their own name.
const std::set<std::string> kDesigns = {
    "balloon",   "balloon_design", "balloonGenerator", "booka",    "candy",         "chompel",
    "chompel_design", "clover",    "fireball",         "grab",     "gremlin",       "helicopter",
    "magnet",    "magnet_design",  "pump_design",      "rope_design", "ropeMaterialPoint", "ropeMaterialPoint_menu",
    "snail",     "star",           "thrower",          "thrower_design", "trigger", "water_design",
    "wood",
};

class LevelValidationTest : public EngineTest {};

TEST_F(LevelValidationTest, EachRuleNamesWhatBreaksIt) {
  // Several rules come as a pair, one row that breaks the rule and one that keeps it. For art the
  // chosen level decides: the snail's group is missing at pack 0 level 0 and loaded at pack 5
  // level 0; within pack 0, wood is missing at level 1 and loaded at level 2, and the binding
  // button is missing at level 2 and loaded at level 14. A change to the art table can therefore
  // upset these rows with no change to the validation.
  const Row rows[] = {
      row("a sound level", kSound, ""),
      row("ids are unique", kSound + R"(<circle id="disc" x="50" y="50" radius="5"/><circle id="disc" x="60" y="50" radius="5"/>)",
       "node 9 <circle>: id \"disc\" is used twice"),
      row("ropes' ends exist", kSound + R"(<rope_instance body1_id="wall" body2_id="nothing"/>)",
       "node 8 <rope_instance>: \"body2_id\" \"nothing\" names no object"),
      row("a rope needs both ends", kSound + R"(<rope_instance body2_id="wall"/>)", "\"body1_id\" \"\" names no object"),
      row("grabs' targets exist", kSound + R"(<grab x="10" y="10" target_id="ghost"/>)", "\"target_id\" \"ghost\" names no object"),
      row("balloons' targets exist", kSound + R"(<balloon x="10" y="10" target_id="ghost"/>)", "\"target_id\" \"ghost\""),
      row("snails sit on polygons", kSound + R"(<snail x="10" y="10" attachTo="candy"/>)",
       "\"attachTo\" \"candy\" names no polygon"),
      row("objects stand inside the screen", kSound + R"(<star x="321" y="10"/>)", "node 8 <star>: position (321, 10) is outside"),
      row("positions are numbers", kSound + R"(<star x="left" y="10"/>)", "position (left, 10) is outside the screen"),
      row("one water at most", kSound + R"(<water y="300"/><water y="200"/>)", "more than one <water>"),
      row("a moving water and a turned pump", kSound + R"(<water y="300" flowspeed="-5"/><pump x="10" y="10" angle="45"/>)",
          ""),
      row("a water has a surface", kSound + R"(<water/>)", "node 8 <water>: \"y\" \"\" is no number"),
      row("a water's surface is a number", kSound + R"(<water y="high"/>)", "\"y\" \"high\" is no number"),
      row("a flow speed is a number", kSound + R"(<water y="300" flowspeed="fast"/>)", "\"flowspeed\" \"fast\" is no number"),
      row("a pump's angle is a number", kSound + R"(<pump x="10" y="10" angle="up"/>)", "\"angle\" \"up\" is no number"),
      row("a water reads the water design", kSound + R"(<water y="300"/>)", "design \"water_design\" is missing", "Objects", -1,
          -1, "water_design"),
      row("a pump reads the pump design", kSound + R"(<pump x="10" y="10"/>)", "design \"pump_design\" is missing", "Objects",
          -1, -1, "pump_design"),
      row("gremlins are capped", kSound + repeat(R"(<gremlin x="10" y="10"/>)", 11), "more than 10 <gremlin>"),
      row("balloons are capped", kSound + repeat(R"(<balloon x="10" y="10"/>)", 11), "more than 10 <balloon>"),
      row("three stars at most", kSound + repeat(R"(<star x="10" y="10"/>)", 4), "more than three <star>"),
      row("a grab ties ten balloons at most", kSound + R"(<grab x="10" y="10" length="50" balloons="1000"/>)",
          "node 8 <grab>: \"balloons\" \"1000\" is out of range (0..10)"),
      row("a generator's balloons are a count", kSound + R"(<balloonGenerator x="10" y="10" balloons="-1"/>)",
          "\"balloons\" \"-1\" is out of range"),
      row("ten balloons on a grab", kSound + R"(<grab x="10" y="10" length="50" balloons="10"/>)", ""),
      row("objects are bounded", kSound + repeat(R"(<polygon_wall x="10" y="10" body_type="static" polygon="20,0,20,20"/>)", 94), "more than 100 objects (101)"),
      row("a hundred objects", kSound + repeat(R"(<polygon_wall x="10" y="10" body_type="static" polygon="20,0,20,20"/>)", 93), ""),
      row("materials are designs", kSound + R"(<polygon_materialized material="glass" x="50" y="50" polygon="9,0,9,9"/>)",
       "material \"glass\" is no design"),
      row("designs the objects read exist", kSound, "design \"star\" is missing", "Objects", -1, -1, "star"),
      row("every game level reads the water design", kSound, "design \"water_design\" is missing", "Objects", 5, 0,
          "water_design"),
      row("a piece outside the map needs no water design", kSound, "", "Objects", -1, -1, "water_design"),
      row("gameDesign comes first", kHero + kTheme + kCandy + kRest, "node 2 <gameDesign>: comes after objects"),
      row("a level has its theme", kHero + kCandy + kRest, "no <gameDesign> node"),
      row("a signature layer", kSound, "no layer named \"Objects\" or \"Layer 1\"", "Background"),
      row("\"Layer 1\" signs too", kSound, "", "Layer 1"),
      row("node names are kinds", kSound + R"(<rectangel x="1" y="1"/>)", "node 8 <rectangel> is no kind of level object"),
      row("clovers are ignored on purpose", kSound + R"(<clover x="1" y="1"/>)", ""),
      row("a game level has one hero", kTheme + kCandy + kRest, "needs one <chompel> (it has 0)", "Objects", 5, 0),
      row("a piece outside the map may have none", kTheme + kCandy + kRest, ""),
      row("the hero is \"chompel\"", kTheme + R"(<chompel id="hero" x="1" y="1"/>)" + kCandy + kRest,
       "the hero's id must be \"chompel\""),
      row("a candy \"candy\"", kTheme + kHero + R"(<candy id="sweet" x="1" y="1"/>)" + R"(<grab x="1" y="1" target_id="sweet"/>)",
       "no <candy> with the id \"candy\"", "Objects", 5, 0),
      row("the level's art row loads its objects", kSound + R"(<snail x="10" y="10" attachTo="wall"/>)",
       "pack 0 level 0 does not load its art (resource 228", "Objects", 0, 0),
      row("a row with the snail's group", kSound + R"(<snail x="10" y="10" attachTo="wall"/>)", "", "Objects", 5, 0),
      row("dynamic scenery is wood", kSound + R"(<circle x="50" y="50" radius="5" body_type="dynamic"/>)",
       "resource 249", "Objects", 0, 1),
      row("a row with wood", kSound + R"(<circle x="50" y="50" radius="5" body_type="dynamic"/>)", "", "Objects", 0, 2),
      row("a pin draws the binding button", kSound + R"(<pin x="50" y="50" pin_to_world="1"/>)",
       "node 8 <pin>: pack 0 level 2 does not load its art (resource 121", "Objects", 0, 2),
      row("a world-locked pin draws wood", kSound + R"(<pin x="50" y="50" fixed_rotation="1" pin_to_world="1"/>)", "",
       "Objects", 0, 2),
      row("a world-locked pin on a row without wood", kSound + R"(<pin x="50" y="50" fixed_rotation="1" pin_to_world="1"/>)",
       "resource 249", "Objects", 0, 1),
      row("a row with the binding button", kSound + R"(<pin x="50" y="50" enable_motor="1" pin_to_world="1"/>)", "",
       "Objects", 0, 14),
      row("magnets pull the candy", kSound + R"(<magnet x="160" y="20"/>)", ""),
      row("a magnet without the candy", kTheme + kHero + R"(<magnet x="160" y="20"/>)",
       "node 3 <magnet>: a magnet pulls only the <candy> with the id \"candy\""),
      row("a fireball in a piece outside the map", kSound + R"(<fireball x="160" y="20"/>)", ""),
      row("no row of the map loads the fireball's art", kSound + R"(<fireball x="160" y="20"/>)",
       "node 8 <fireball>: no group of the level art table holds the fireball's art", "Objects", 5, 0),
  };
  for (const Row& r : rows) {
    ScopedAutoreleasePool pool;
    // The nodes sit straight under the layer, which is why their numbers start at the theme. The
    // "Background" row expects the missing signature alone, with no complaint about the theme,
    // whereas a null root brings both.
    const std::string text = "<map><layer name=\"" + r.layer + "\">" + r.objects + "</layer></map>";
    XMLDocument* document = XMLDocument::create();
    ASSERT_TRUE(document->parseBytes(text.data(), text.size())) << r.rule;
    LevelValidationContext context;
    // In the row without the design "star", that name is in the set but equals missingDesign, so
    // the answer is false, while "candy" still gets true. Capturing the row by reference is
    // enough, as the context lasts one turn of the loop.
    context.hasDesign = [&r](const std::string& id) { return kDesigns.count(id) && id != r.missingDesign; };
    context.pack = r.pack;
    context.level = r.level;
    const std::vector<std::string> problems = validateLevel(document->root, context);
    if (r.expected.empty()) {
      EXPECT_TRUE(problems.empty()) << r.rule << ": " << ::testing::PrintToString(problems);
    } else {
      // This has to end the test on failure, since the next line reads the first problem. The
      // count also catches a row that breaks a second rule by accident.
      ASSERT_EQ(problems.size(), 1u) << r.rule << ": " << ::testing::PrintToString(problems);
      EXPECT_THAT(problems[0], HasSubstr(r.expected)) << r.rule;
    }
  }
}

// With a null root the validation goes on through its checks instead of stopping at the first
// problem. Pack 0 level 0 makes it a game level, which brings in the hero and the candy, and
// hasDesign agrees to whatever name it gets, so no missing design joins the list. ElementsAre
// fixes the order of the problems as well as their number, four.
TEST_F(LevelValidationTest, NothingToReadIsOneProblemPerMissingPiece) {
  LevelValidationContext context;
  context.hasDesign = [](const std::string&) { return true; };
  context.pack = 0;
  context.level = 0;
  const std::vector<std::string> problems = validateLevel(nullptr, context);
  EXPECT_THAT(problems, ::testing::ElementsAre(HasSubstr("no layer named"), HasSubstr("no <gameDesign>"),
                                               HasSubstr("needs one <chompel>"), HasSubstr("no <candy>")));
}

}  // namespace
