// Walls struck and swiped across: the dust an impact raises and the scratch a straight swipe
// leaves.
#include "game/level/objects/GeneralPolygon.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "game/level/scene/GameScene.h"
#include "game/level/model/LevelTheme.h"
#include "qvframework/core/XmlDom.h"
#include "qvframework/visual/ParticlesSystem.h"
#include "qvframework/visual/TexturedPolygon.h"
#include "tests/game/level/LevelTestSupport.h"

namespace {

class BlankParticles : public ParticlesSystem {
 public:
  void updateQuadWithParticle(const Particle&, int32_t) override {}
  void removeQuadAt(const Particle&, int32_t) override {}
};

// A theme whose dust is noted: where, at which angle and how strong.
class DustTheme : public LevelTheme {
 public:
  struct Dust {
    Vector at;
    float angle, strength;
  };
  ParticlesSystem* createImpactParticles(Vector at, float angle, float strength) const override {
    dust.push_back({at, angle, strength});
    auto* system = new BlankParticles();
    system->initWithTotalParticles(3);
    return qvAutorelease(system);
  }
  mutable std::vector<Dust> dust;
};

class GeneralPolygonTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    scene = GameScene::create();
    scene->retain();
  }
  void TearDown() override {
    scene->release();
    qvClear(theme);
    EngineTest::TearDown();
  }
  // A level of these objects, its walls raising dust through a noting theme.
  void load(const std::string& objects) {
    XMLDocument* document = XMLDocument::create();
    const std::string text = "<map><layer name=\"Objects\">" + objects + "</layer></map>";
    ASSERT_TRUE(document->parseBytes(text.data(), text.size()));
    scene->loadLevel(document->root);
    qvClear(theme);
    theme = new DustTheme();
    theme->initWithId(LevelTheme::kForest);
    scene->setTheme(theme);
  }
  void step(int frames) {
    for (int i = 0; i < frames; ++i) scene->update(GameScene::kStepLength);
  }
  GeneralPolygon* wall() const { return scene->getStaticPolygons()[0]; }
  const std::vector<PolygonContour>& lines() const { return wall()->getTexturedPolygon()->contours; }

  GameScene* scene = nullptr;
  DustTheme* theme = nullptr;
};

// A wall 200 × 100 pixels centred on (320, 480).
const char* kWall = R"(<rectangle x="160" y="240" width="100" height="50" body_type="static"/>)";

}  // namespace

TEST_F(GeneralPolygonTest, AFallingDiscRaisesDustOnceWhereItLands) {
  load(std::string(kWall) +
       R"(<circle x="160" y="150" radius="10" body_type="dynamic" density="1" restitution="0.3" gravityScale="1"/>)");
  auto bursts = [this] {
    int32_t systems = 0;
    for (int32_t i = 0; i < wall()->childrenCount(); ++i) systems += dynamic_cast<ParticlesSystem*>(wall()->getChild(i)) != nullptr;
    return systems;
  };
  int32_t frames = 0;
  while (theme->dust.empty() && frames < 60) {
    step(1);
    ++frames;
  }
  // On the top edge (50 pixels above the wall's centre, in its frame), thrown upwards; a child
  // of the wall until it has finished.
  ASSERT_EQ(theme->dust.size(), 1u);
  EXPECT_NEAR(theme->dust[0].at.y, -50.0f, 3.0f);
  EXPECT_NEAR(theme->dust[0].at.x, 0.0f, 1.0f);
  EXPECT_NEAR(theme->dust[0].angle, -90.0f, 1.0f);
  EXPECT_GE(theme->dust[0].strength, 0.45f);
  EXPECT_EQ(bursts(), 1);
  // It bounces and rests on the same spot: no more dust; the finished burst has gone.
  step(30);
  EXPECT_EQ(theme->dust.size(), 1u);
  EXPECT_EQ(bursts(), 0);
  // Dropped again: on the same spot within a second nothing; 100 pixels aside, or after the
  // second has passed, dust again.
  b2Body* disc = scene->getDynamicPolygons()[0]->getBody();
  auto dropAt = [&](float pixelsX) {
    disc->SetTransform(b2Vec2(pixelsX / 200.0f, 1.8f), 0.0f);
    disc->SetLinearVelocity(b2Vec2(0.0f, 0.0f));
    step(20);
  };
  dropAt(320.0f);
  EXPECT_EQ(theme->dust.size(), 1u);
  dropAt(420.0f);
  EXPECT_EQ(theme->dust.size(), 2u);
  step(60);
  dropAt(420.0f);
  EXPECT_EQ(theme->dust.size(), 3u);
}

TEST_F(GeneralPolygonTest, WhatThrowsNoDust) {
  struct Case {
    const char* what;
    std::string objects;
  };
  const Case cases[] = {
      // Touching the wall from the start at rest: the contact begins without speed.
      {"a disc resting on the wall", std::string(kWall) + R"(<circle x="160" y="205" radius="10" body_type="dynamic" density="1" gravityScale="1"/>)"},
      // Dynamic pieces raise no dust, whatever strikes them.
      {"a disc landing on a plank", R"(<circle x="160" y="150" radius="10" body_type="dynamic" density="1" gravityScale="1"/>
         <rectangle x="160" y="200" width="80" height="10" body_type="dynamic" density="1"/>)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    load(c.objects);
    step(60);
    EXPECT_TRUE(theme->dust.empty());
  }
}

TEST_F(GeneralPolygonTest, AStraightSwipeAcrossAWallLeavesALineFromEntryToExit) {
  load(kWall);
  scene->onTouchDown(150.0f, 480.0f, 0);
  scene->onTouchMove(250.0f, 480.0f, 0);
  scene->onTouchMove(350.0f, 482.0f, 0);
  scene->onTouchMove(500.0f, 484.0f, 0);
  ASSERT_EQ(lines().size(), 1u);
  const std::vector<Vector>& line = lines()[0].points;
  ASSERT_GE(line.size(), 5u);
  EXPECT_NEAR(line.front().x, 220.0f, 0.5f);
  EXPECT_NEAR(line.back().x, 420.0f, 0.5f);
  EXPECT_FLOAT_EQ(lines()[0].time, GeneralPolygon::kScratchFade);
  scene->onTouchUp(500.0f, 484.0f, 0);
  EXPECT_EQ(lines().size(), 1u);
}

TEST_F(GeneralPolygonTest, ScratchesThatLeaveNothingOrStopAtTheEdge) {
  struct Case {
    const char* what;
    std::vector<Vector> moves;  // after a touch-down at the first, then a touch-up at the last
    int lines;
    float fromX, toX;
  };
  const Case cases[] = {
      {"a bend of 45 degrees", {{250, 480}, {300, 480}, {350, 430}, {380, 400}}, 0, 0, 0},
      {"from inside to outside: clipped at the edge", {{300, 480}, {360, 480}, {500, 480}}, 1, 300, 420},
      {"outside the wall", {{100, 300}, {200, 300}, {300, 300}}, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    load(kWall);
    scene->onTouchDown(c.moves.front().x, c.moves.front().y, 0);
    for (std::size_t i = 1; i + 1 < c.moves.size(); ++i) scene->onTouchMove(c.moves[i].x, c.moves[i].y, 0);
    scene->onTouchUp(c.moves.back().x, c.moves.back().y, 0);
    ASSERT_EQ(lines().size(), static_cast<std::size_t>(c.lines));
    if (c.lines == 0) continue;
    EXPECT_NEAR(lines()[0].points.front().x, c.fromX, 0.5f);
    EXPECT_NEAR(lines()[0].points.back().x, c.toX, 0.5f);
  }
}

TEST_F(GeneralPolygonTest, NoScratchStartsWithinAFifthOfASecondOfALine) {
  load(kWall);
  scene->onTouchDown(300.0f, 470.0f, 0);
  scene->onTouchUp(400.0f, 470.0f, 0);
  ASSERT_EQ(lines().size(), 1u);
  // Moves add nothing while the wall cools down.
  scene->onTouchDown(300.0f, 490.0f, 0);
  scene->onTouchMove(350.0f, 490.0f, 0);
  EXPECT_EQ(wall()->getScratchPoints().size(), 1u);
  step(13);  // 0.217 s
  scene->onTouchMove(360.0f, 490.0f, 0);
  EXPECT_EQ(wall()->getScratchPoints().size(), 2u);
}

// A helicopter holds a disc just above its rim and anything else 0.3 m above its centre.
TEST_F(GeneralPolygonTest, WhereAHelicopterHoldsAPiece) {
  load(R"(<circle x="100" y="100" radius="20" body_type="dynamic"/><rectangle x="200" y="100" width="40" height="10" body_type="dynamic"/>)");
  ASSERT_EQ(scene->getDynamicPolygons().size(), 2u);
  const b2Vec2 disc = scene->getDynamicPolygons()[0]->getHelicopterAnchor();
  const b2Vec2 plank = scene->getDynamicPolygons()[1]->getHelicopterAnchor();
  EXPECT_FLOAT_EQ(disc.x, 0.0f);
  EXPECT_NEAR(disc.y, -0.22f, 1e-6f);
  EXPECT_FLOAT_EQ(plank.x, 0.0f);
  EXPECT_FLOAT_EQ(plank.y, -0.3f);
}

// A U-shaped wall, 200 × 100 pixels from (200, 400), its notch 40 pixels wide and 60 deep from
// the top between x 280 and 320. A swipe across it leaves a line on each arm, each ending at the
// notch's edge; a finger that jumps over the notch between two samples ends the line at its
// last sample on the near arm.
TEST_F(GeneralPolygonTest, ASwipeAcrossAConcaveWallsNotchStopsAtItsEdges) {
  const char* kNotchedWall =
      R"(<polygon x="100" y="200" polygon="0,0,40,0,40,30,60,30,60,0,100,0,100,50,0,50" body_type="static"/>)";
  auto swipe = [&](const std::vector<Vector>& moves) {
    load(kNotchedWall);
    scene->onTouchDown(moves.front().x, moves.front().y, 0);
    for (std::size_t i = 1; i + 1 < moves.size(); ++i) {
      scene->onTouchMove(moves[i].x, moves[i].y, 0);
      step(13);  // past the cool-down a finished line starts
    }
    scene->onTouchUp(moves.back().x, moves.back().y, 0);
  };
  swipe({{210, 430}, {240, 430}, {270, 430}, {300, 430}, {340, 430}, {370, 430}, {390, 430}});
  ASSERT_EQ(lines().size(), 2u);
  EXPECT_NEAR(lines()[0].points.front().x, 210, 0.5f);
  EXPECT_NEAR(lines()[0].points.back().x, 280, 0.5f) << "the left arm's line ends at the notch";
  EXPECT_NEAR(lines()[1].points.front().x, 320, 0.5f) << "the right arm's line starts at the notch";
  EXPECT_NEAR(lines()[1].points.back().x, 390, 0.5f);

  swipe({{210, 430}, {240, 430}, {260, 430}, {340, 430}, {370, 430}, {390, 430}});
  ASSERT_EQ(lines().size(), 2u);
  EXPECT_NEAR(lines()[0].points.back().x, 260, 0.5f) << "no line across the gap";
  EXPECT_NEAR(lines()[1].points.front().x, 340, 0.5f);
}
