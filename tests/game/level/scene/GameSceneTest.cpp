/*
 * Checks how level XML becomes a running scene: the signature digest, the choice of node kinds,
 * the theme, the polygons built or refused, the fixed time step and delayed removals. The fixture
 * wraps object nodes in an "Objects" layer, parses them and hands the root to the scene, and the
 * tests then read the scene's lists, its load problems and the captured trace lines. The design
 * registry and the trace sink are global, so TearDown resets both. The signature tests skip the
 * scene and hash a parsed document directly.
 */
#include "game/level/scene/GameScene.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/level/objects/GeneralPolygon.h"
#include "game/level/scene/LevelLoading.h"
#include "game/level/model/LevelTheme.h"
#include "game/level/model/MasterGameDesign.h"
#include "game/level/physics/Attributes.h"
#include "qvframework/core/Md5.h"
#include "qvframework/core/QvDictionary.h"
#include "qvframework/core/QvString.h"
#include "qvframework/core/SmoothPath.h"
#include "qvframework/core/XmlDom.h"
#include "qvframework/visual/TexturedPolygon.h"
#include "tests/game/level/LevelTestSupport.h"

namespace {

class GameSceneTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    // The sink captures the fixture itself, so it must not outlive the test; TearDown replaces it
    // with null.
    GameScene::setTraceSink([this](const std::string& line) { traces.push_back(line); });
    scene = GameScene::create();
    // This reference is the fixture's own and pairs with the release in TearDown.
    scene->retain();
  }
  void TearDown() override {
    // The scene goes while the sink is still set, so a line traced during its teardown still lands
    // in a living vector.
    scene->release();
    GameScene::setTraceSink(nullptr);
    // Designs live in a singleton: without this, the "wood" material or a "level_design" of one
    // test would still be there in the next.
    MasterGameDesign::instance().clear();
    EngineTest::TearDown();
  }
  XMLNode* parse(const std::string& text) {
    document = XMLDocument::create();
    // A failed parse is reported with its text but does not stop the test, since gtest's ASSERT
    // macros cannot be used in a function that returns a value.
    EXPECT_TRUE(document->parseBytes(text.data(), text.size())) << text;
    return document->root;
  }
  // The objects sit directly in one layer, so the first node passed here is the one that load
  // problems call node 1.
  void load(const std::string& objects) { scene->loadLevel(parse("<map><layer name=\"Objects\">" + objects + "</layer></map>")); }
  // Looks for a substring in the lines of the whole test so far; loading again does not empty the
  // list.
  bool traced(const std::string& part) const {
    for (const std::string& line : traces) {
      if (line.find(part) != std::string::npos) return true;
    }
    return false;
  }

  GameScene* scene = nullptr;
  XMLDocument* document = nullptr;
  std::vector<std::string> traces;
};

// The parse result is not checked here, so callers must pass well-formed XML.
std::string signatureOf(const std::string& text) {
  XMLDocument* document = XMLDocument::create();
  document->parseBytes(text.data(), text.size());
  return GameScene::buildLevelSignature(document->root)->toStdString();
}

}  // namespace

TEST_F(GameSceneTest, SignatureWalksTheSignatureLayerOnly) {
  const std::string base = signatureOf(
      "<map><layer name=\"Back\"><star x=\"1\"/></layer><layer name=\"Objects\"><candy x=\"10\" y=\"20\"/></layer></map>");
  struct Case {
    const char* name;
    const char* text;
    bool same;
  };
  // Each text differs from the base in one place. In the last one "Objects" is unchanged, so a
  // walk that still chose it would give the base signature and fail the case.
  const Case cases[] = {
      {"other layer changed", "<map><layer name=\"Back\"><star x=\"2\"/></layer><layer name=\"Objects\"><candy x=\"10\" y=\"20\"/></layer></map>", true},
      {"signature layer value changed", "<map><layer name=\"Back\"><star x=\"1\"/></layer><layer name=\"Objects\"><candy x=\"11\" y=\"20\"/></layer></map>", false},
      {"node renamed", "<map><layer name=\"Back\"><star x=\"1\"/></layer><layer name=\"Objects\"><candy2 x=\"10\" y=\"20\"/></layer></map>", false},
      {"Layer 1 before Objects wins", "<map><layer name=\"Layer 1\"><candy x=\"99\"/></layer><layer name=\"Objects\"><candy x=\"10\" y=\"20\"/></layer></map>", false},
  };
  for (const Case& c : cases) EXPECT_EQ(signatureOf(c.text) == base, c.same) << c.name;
  // Without a signature layer the text is the prefix alone.
  EXPECT_EQ(signatureOf("<map><layer name=\"Back\"/></map>"), md5Hex("old_style_level", 15));
  // A signature layer without children still adds its own node: the 15 characters of the prefix
  // plus "layer", "name" and "Objects" (5 + 4 + 7) make 31.
  EXPECT_EQ(signatureOf("<map><layer name=\"Objects\"/></map>"), md5Hex("old_style_levellayernameObjects", 31));
}

// The text under the digest: breadth first from the layer, each node's name, its text, then its
// attribute names and its values in the attribute dictionary's order (the newest entry first,
// so the reverse of the file's).
TEST_F(GameSceneTest, SignatureTextIsBreadthFirstInDictionaryOrder) {
  const std::string level =
      "<map><layer name=\"Objects\" z=\"1\"><candy x=\"10\" y=\"20\">sweet<inner a=\"b\"/></candy>"
      "<grab x=\"1\"/></layer></map>";
  // The grab comes before inner although inner stands earlier in the file, because the layer's
  // children are finished before any grandchild. Within candy the order is name, text, names y and
  // x, then values 20 and 10.
  const std::string text = std::string("old_style_level") + "layer" + "z" + "name" + "1" + "Objects" + "candy" + "sweet" +
                           "y" + "x" + "20" + "10" + "grab" + "x" + "1" + "inner" + "a" + "b";
  EXPECT_EQ(signatureOf(level), md5Hex(text.data(), text.size()));
  // Swapping two attributes of a node changes the signature.
  EXPECT_NE(signatureOf("<map><layer name=\"Objects\"><candy y=\"20\" x=\"10\"/></layer></map>"),
            signatureOf("<map><layer name=\"Objects\"><candy x=\"10\" y=\"20\"/></layer></map>"));
}

TEST_F(GameSceneTest, NodeTableMatchesNamesInOrder) {
  struct Case {
    const char* node;
    const char* row;  // null: ignored
  };
  // A longer name can fall to a shorter row, as polygonWall does to polygon, but balloonGenerator
  // must reach its own row and not balloon. A shortened name (circl) or another case (Circle)
  // matches nothing.
  const Case cases[] = {
      {"gameDesign", "gameDesign"},        {"circle", "circle"},
      {"circle_materialized", "circle"},   {"rectangle_materialized", "rectangle"},
      {"polygonWall", "polygon"},          {"balloonGenerator", "balloonGenerator"},
      {"balloon", "balloon"},              {"clover", nullptr},
      {"tutorial_sensor", nullptr},        {"circl", nullptr},
      {"pin", "pin"},                      {"Circle", nullptr},
  };
  for (const Case& c : cases) {
    const LevelLoading::NodeKind* kind = LevelLoading::kindOf(c.node);
    if (!c.row) {
      EXPECT_EQ(kind, nullptr) << c.node;
    } else {
      // Must be fatal, as the next line reads through the pointer.
      ASSERT_NE(kind, nullptr) << c.node;
      EXPECT_STREQ(kind->name, c.row) << c.node;
    }
  }
}

TEST_F(GameSceneTest, LoadMakesPolygonsSkipsUnbuiltKindsAndIgnoresOthers) {
  load("<clover x=\"1\" y=\"1\"/><tutorial_tap x=\"5\" y=\"5\" id=\"candy\"/>"
       "<rectangle x=\"100\" y=\"400\" width=\"100\" height=\"10\" body_type=\"static\" id=\"floor\"/>"
       "<circle x=\"100\" y=\"100\" radius=\"10\" body_type=\"dynamic\" id=\"disc\"/>"
       "<circle x=\"120\" y=\"100\" radius=\"10\" body_type=\"dynamic\" id=\"disc\"/>");
  // Five nodes give three polygons: the clover makes nothing, the tutorial tap makes a finger, and
  // body_type sorts the rest into the static and dynamic lists.
  EXPECT_EQ(scene->getStaticPolygons().size(), 1u);
  EXPECT_EQ(scene->getDynamicPolygons().size(), 2u);
  EXPECT_TRUE(traced("<clover> ignored"));
  EXPECT_EQ(scene->getTutorialFingers().size(), 1u) << "a tutorial finger, not an object";
  EXPECT_EQ(scene->getObjectById(U"floor"_qs), scene->getStaticPolygons()[0]);
  // An id used twice keeps the later object.
  EXPECT_EQ(scene->getObjectById(U"disc"_qs), scene->getDynamicPolygons()[1]);
  // The tutorial finger carried this id, but fingers are not entered in the id table.
  EXPECT_EQ(scene->getObjectById(U"candy"_qs), nullptr);
  EXPECT_TRUE(scene->getLoadProblems().empty());
}

TEST_F(GameSceneTest, ThemeIsTheDefaultUntilTheGameDesignNode) {
  load("<rectangle x=\"0\" y=\"0\" width=\"10\" height=\"10\" body_type=\"static\"/>");
  ASSERT_NE(scene->getTheme(), nullptr);
  EXPECT_EQ(scene->getTheme()->themeId, GameScene::kDefaultThemeId);
  load("<gameDesign id=\"level_design\" location=\"city\" gravity=\"x\"/>");
  EXPECT_EQ(scene->getTheme()->themeId, LevelTheme::kCity);
  EXPECT_NE(MasterGameDesign::instance().getDesign(U"level_design"_qs), nullptr);
  // Another id is not the level's design: the theme stays the default.
  load("<gameDesign id=\"other\" location=\"city\"/>");
  EXPECT_EQ(scene->getTheme()->themeId, GameScene::kDefaultThemeId);
  // A wall before the node keeps the default look; one after it takes the level's.
  load("<rectangle x=\"0\" y=\"0\" width=\"10\" height=\"10\" body_type=\"static\"/>"
       "<gameDesign id=\"level_design\" location=\"city\"/>"
       "<rectangle x=\"50\" y=\"0\" width=\"10\" height=\"10\" body_type=\"static\"/>");
  // Two and not three: a load replaces the previous level, so the wall from the first load of this
  // test is gone.
  ASSERT_EQ(scene->getStaticPolygons().size(), 2u);
  PolygonTheme defaultLook, cityLook;
  LevelTheme::initThemeInfo(defaultLook, GameScene::kDefaultThemeId);
  LevelTheme::initThemeInfo(cityLook, LevelTheme::kCity);
  // If both themes had the same red, the two checks below could not tell which look a wall took.
  ASSERT_NE(defaultLook.contourColorA.r, cityLook.contourColorA.r);
  EXPECT_EQ(scene->getStaticPolygons()[0]->getTexturedPolygon()->colorA.r, defaultLook.contourColorA.r);
  EXPECT_EQ(scene->getStaticPolygons()[1]->getTexturedPolygon()->colorA.r, cityLook.contourColorA.r);
}

TEST_F(GameSceneTest, MaterializedPolygonTakesTheMaterialUnderItsOwnKeys) {
  // The material supplies what the node leaves out and loses where the node speaks: density is 2
  // and not 5, friction stays 0.25, and body_type makes the plank dynamic. Its shapeType "circle"
  // must not override the rectangle that the node's name asks for.
  MasterGameDesign::instance().setObjectDesign(
      attributes({{"density", "5"}, {"friction", "0.25"}, {"body_type", "dynamic"}, {"shapeType", "circle"}}),
      U"wood"_qs);
  load("<rectangle_materialized x=\"50\" y=\"50\" width=\"20\" height=\"10\" material=\"wood\" density=\"2\"/>");
  ASSERT_EQ(scene->getDynamicPolygons().size(), 1u);
  GeneralPolygon* plank = scene->getDynamicPolygons()[0];
  EXPECT_EQ(plank->getShapeType(), GeneralPolygon::kRectangle);
  QvDictionary* design = plank->getDesignDictionary();
  EXPECT_EQ(Attributes::narrow(design, U"shapeType"), "rectangle");
  EXPECT_FLOAT_EQ(plank->getBody()->GetFixtureList()->GetDensity(), 2.0f);
  EXPECT_FLOAT_EQ(plank->getBody()->GetFixtureList()->GetFriction(), 0.25f);
}

TEST_F(GameSceneTest, ImpossiblePolygonsAreRefusedWithTheirNode) {
  struct Case {
    const char* node;
    const char* problem;
  };
  // The node's own position counts as a polygon's first corner, so "10,0" gives two points, and
  // "10,0,10,0,0,0" still only two distinct ones. A width of 1e30 is a valid number and is refused
  // for its size.
  const Case cases[] = {
      {"<circle x=\"1\" y=\"1\" radius=\"0\" body_type=\"static\"/>", "radius"},
      {"<circle x=\"1\" y=\"1\" radius=\"nan\" body_type=\"dynamic\"/>", "radius"},
      {"<rectangle x=\"1\" y=\"1\" width=\"1e30\" height=\"5\"/>", "width"},
      {"<rectangle x=\"1\" y=\"1\" width=\"5\"/>", "height"},
      {"<polygon x=\"1\" y=\"1\" polygon=\"10,0\" body_type=\"static\"/>", "three distinct points"},
      {"<polygon x=\"1\" y=\"1\" polygon=\"10,0,10,0,0,0\" body_type=\"static\"/>", "three distinct points"},
      {"<polygon x=\"1\" y=\"1\" polygon=\"10,0,5\" body_type=\"static\"/>", "coordinate pairs"},
      {"<circle x=\"nan\" y=\"1\" radius=\"3\"/>", "\"x\""},
      {"<rectangle_materialized x=\"1\" y=\"1\" width=\"5\" height=\"5\" shapeType=\"rectangel\"/>", "unknown shape"},
  };
  for (const Case& c : cases) {
    load(c.node);
    // Exactly one problem in each round also shows that a load clears the problems of the one
    // before.
    ASSERT_EQ(scene->getLoadProblems().size(), 1u) << c.node;
    EXPECT_NE(scene->getLoadProblems()[0].find(c.problem), std::string::npos) << scene->getLoadProblems()[0];
    EXPECT_NE(scene->getLoadProblems()[0].find("node 1 <"), std::string::npos) << scene->getLoadProblems()[0];
    // A refused node leaves no half-built polygon in either list.
    EXPECT_TRUE(scene->getStaticPolygons().empty() && scene->getDynamicPolygons().empty()) << c.node;
  }
}

TEST_F(GameSceneTest, StaticPolygonOutlineIsSmoothedAndTriangulated) {
  // Three coordinate pairs make four corners, the first being the node's position; with
  // smoothFactor 4 the closed outline gets 4 x 4 = 16 points.
  load("<polygon x=\"50\" y=\"300\" polygon=\"100,0,100,40,0,40\" smoothFactor=\"4\" body_type=\"static\"/>");
  ASSERT_EQ(scene->getStaticPolygons().size(), 1u);
  GeneralPolygon* wall = scene->getStaticPolygons()[0];
  ASSERT_NE(wall->getOutline(), nullptr);
  // Four corners, four samples per segment.
  EXPECT_EQ(wall->getOutline()->getPoints().size(), 16u);
  const std::vector<Vector> triangles = wall->getOutline()->getTriangles();
  // The triangles come as a flat list, three points each.
  EXPECT_EQ(triangles.size() % 3, 0u);
  int32_t fixtures = 0;
  for (b2Fixture* f = wall->getBody()->GetFixtureList(); f; f = f->GetNext()) ++fixtures;
  EXPECT_GT(fixtures, 0);
  // A triangle gives at most one fixture, so the count may be lower than the number of triangles
  // but not higher.
  EXPECT_LE(fixtures, static_cast<int32_t>(triangles.size() / 3));
  EXPECT_TRUE(wall->isStatic());
  // The drawn polygon and the physics shape share one outline object, not two equal copies.
  EXPECT_EQ(wall->getTexturedPolygon()->outline, wall->getOutline());
}

TEST_F(GameSceneTest, FixedStepWhateverTheFrameTime) {
  load("<circle x=\"100\" y=\"100\" radius=\"10\" body_type=\"dynamic\" density=\"1\" gravityScale=\"1\"/>");
  b2Body* disc = scene->getDynamicPolygons()[0]->getBody();
  scene->update(0.1f);
  EXPECT_EQ(scene->getFrameCounter(), 1);
  EXPECT_FLOAT_EQ(scene->getLevelTime(), GameScene::kStepLength);
  // One step from rest under a gravity of 10 gives 10 times the step length; had the world
  // advanced by the frame's 0.1 s, the speed would be 1.0.
  EXPECT_NEAR(disc->GetLinearVelocity().y, 10.0f * GameScene::kStepLength, 1e-4);
  // A held world does not move.
  scene->stepLength = 0;
  const b2Vec2 held = disc->GetPosition();
  scene->update(0.1f);
  // The counter counts steps taken, not calls of update, so a held frame leaves it at 1.
  EXPECT_EQ(scene->getFrameCounter(), 1);
  EXPECT_EQ(disc->GetPosition(), held);
}

TEST_F(GameSceneTest, RemovalsWaitForTheStepAndHappenOnce) {
  load("<circle x=\"100\" y=\"100\" radius=\"10\" body_type=\"dynamic\" id=\"a\"/>"
       "<circle x=\"200\" y=\"100\" radius=\"10\" body_type=\"dynamic\" id=\"b\"/>");
  GeneralPolygon* a = scene->getDynamicPolygons()[0];
  scene->scheduleObjectRemoval(a);
  // Scheduling the same object twice must not remove it twice, which the body count at the end
  // would show.
  scene->scheduleObjectRemoval(a);
  EXPECT_EQ(scene->getDynamicPolygons().size(), 2u);
  // Taken before the step and compared as a difference, so the test does not depend on how many
  // other bodies the world holds.
  const int32_t bodies = scene->getWorld()->GetBodyCount();
  scene->update(1.0f / 60);
  EXPECT_EQ(scene->getDynamicPolygons().size(), 1u);
  // Removal also clears the id entry, so a lookup cannot return an object that has left the level.
  EXPECT_EQ(scene->getObjectById(U"a"_qs), nullptr);
  EXPECT_NE(scene->getObjectById(U"b"_qs), nullptr);
  EXPECT_EQ(scene->getWorld()->GetBodyCount(), bodies - 1);
}
