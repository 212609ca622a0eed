/*
 * Loads small maps with a wall and a snail, then checks where the snail stands, how it crawls and
 * what it reports. The fixture writes the map and returns the snail; onOutline works out from the
 * wall's body where a parameter lies, and distanceTo measures the gap to the element. Tests step
 * the scene with frames, or call update, writeState or the touch handler directly. Map lengths are
 * in units, elements in pixels, 2 to a unit, and bodies in metres, 200 pixels to a metre.
 */
#include "game/level/objects/Snail.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "game/level/objects/GeneralPolygon.h"
#include "game/level/objects/LwRecorder.h"
#include "game/level/objects/ObjectState.h"
#include "game/level/model/MasterGameDesign.h"
#include "tests/game/progress/AchievementTestSupport.h"
#include "qvframework/core/QvString.h"
#include "qvframework/core/SmoothPath.h"
#include "tests/game/level/CreatureTestSupport.h"
#include "tests/game/level/LevelTestSupport.h"

namespace {

// A 200 × 100 unit block (400 × 200 pixels) at (60, 300) units, and the snail's own attributes.
const std::string kBlock =
    "<rectangle id=\"block\" x=\"160\" y=\"350\" width=\"200\" height=\"100\" body_type=\"static\"/>";
const std::string kSnailBody =
    "polygon=\"-20,0,-20,-28,20,-28,20,0\" body_type=\"kinematic\" friction=\"1\" density=\"1\" attachTo=\"block\"";

class SnailTest : public CreatureTest {
 protected:
  void SetUp() override {
    CreatureTest::SetUp();
    MasterGameDesign::instance().setDesign(U"snail"_qs, attributes({{"shapeType", "polygon"}}));
  }
  void TearDown() override {
    resetAchievementPercents();
    CreatureTest::TearDown();
  }
  // x and y are 0 because percent decides the place on the outline. Extra must not repeat an
  // attribute already in the node, since XML allows a name once per element.
  Snail* snail(const std::string& extra, const std::string& scenery = kBlock) {
    load(scenery + "<snail x=\"0\" y=\"0\" " + kSnailBody + " " + extra + "/>");
    return first<Snail>();
  }
  // Where the outline puts parameter t, in pixels: the outline turns with its wall's body.
  static Vector onOutline(const Snail* s, float t) {
    const b2Body* wall = s->getPolygon()->getBody();
    // The spline is in pixels around the wall's body and Box2D works in metres, so the point is
    // divided by 200, turned and moved by the body's transform, then multiplied back. With the
    // body at the origin, turned by 90 degrees, (200, 0) becomes (1, 0), then (0, 1) metres and
    // (0, 200) pixels.
    const Vector local = s->getPolygon()->getOutline()->getSpline().getPoint(t) / 200.0f;
    const b2Vec2 p = b2Mul(wall->GetTransform(), b2Vec2(local.x, local.y));
    return Vector{p.x * 200.0f, p.y * 200.0f};
  }
  static float distanceTo(const Snail* s, Vector point) { return std::hypot(s->x - point.x, s->y - point.y); }
};

TEST_F(SnailTest, PercentIsClampedToTheOutline) {
  struct Case {
    const char* percent;
    float position;
  };
  // 150 percent is 1.5 and is cut to 1, -20 is raised to 0, and text that holds no number counts
  // as 0.
  for (const Case& c : {Case{"150", 1.0f}, Case{"-20", 0.0f}, Case{"25", 0.25f}, Case{"", 0.0f}, Case{"abc", 0.0f}}) {
    Snail* s = snail(std::string("percent=\"") + c.percent + "\"");
    ASSERT_NE(s, nullptr) << c.percent;
    EXPECT_FLOAT_EQ(s->getParameter(), c.position) << c.percent;
    ASSERT_NE(s->getPolygon(), nullptr);
    EXPECT_LT(distanceTo(s, onOutline(s, c.position)), 0.01f) << c.percent << ": placed on the outline";
  }
}

TEST_F(SnailTest, BackwardsOutlinesAreMirrored) {
  struct Case {
    const char* polygon;
    const char* mirrored;  // null: too short to rewrite
  };
  // The sign of x changes but the number's text is kept, so 0.50 stays 0.50. Four points are
  // written, with a comma after the last, and the rest is dropped: in the second case 8, 9 and 10
  // go. Seven numbers are not four points, so the answer is null.
  const Case cases[] = {
      {"-20,0,-20,-28,20,-28,20,0", "20,0,20,-28,-20,-28,-20,0,"},
      {"1.5,0.50,-2,3,4,-5,6,7,8,9,10", "-1.5,0.50,2,3,-4,-5,-6,7,"},
      {" 1 , 2 ,3,4,5,6,7,8", "-1,2,-3,4,-5,6,-7,8,"},
      {"1,2,3,4,5,6,7", nullptr},
      {"", nullptr},
  };
  for (const Case& c : cases) {
    QvString* made = Snail::mirroredOutline(QvString::createWithStdString(c.polygon));
    if (!c.mirrored) {
      EXPECT_EQ(made, nullptr) << c.polygon;
      continue;
    }
    ASSERT_NE(made, nullptr) << c.polygon;
    EXPECT_EQ(made->toStdString(), c.mirrored) << c.polygon;
  }
}

TEST_F(SnailTest, SpeedSetsTheDirectionOfCrawlAndPicture) {
  struct Case {
    const char* speed;
    float pictureScale;
    int direction;
  };
  for (const Case& c : {Case{"2", -1.0f, 1}, Case{"-2", 1.0f, -1}, Case{"0", -1.0f, 0}}) {
    Snail* s = snail(std::string("speed=\"") + c.speed + "\" percent=\"50\" activeOnStart=\"1\"");
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->getView()->scaleX, c.pictureScale) << c.speed;
    frames(30);
    const float moved = s->getParameter() - 0.5f;
    EXPECT_EQ((moved > 1e-4f) - (moved < -1e-4f), c.direction) << c.speed;
    // Speed 2 covers 0.12 of the outline per second, so 30 frames of 0.0167 s give 0.06012 and the
    // parameter ends near 0.56.
    EXPECT_NEAR(std::fabs(moved), std::fabs(std::stof(c.speed)) * 0.06f * 30 * 0.0167f, 1e-4) << c.speed;
    EXPECT_LT(distanceTo(s, onOutline(s, s->getParameter())), 5.0f) << c.speed << ": it stays near the outline";
  }
}

// Also on a turned wall: the snail rides the drawn edge, not the outline as if the wall stood level.
TEST_F(SnailTest, TheCrawlKeepsToTheOutlineAllTheWayRound) {
  for (const char* angle : {"0", "30", "-120"}) {
    SCOPED_TRACE(std::string("wall turned by ") + angle);
    const std::string block = "<rectangle id=\"block\" x=\"160\" y=\"350\" width=\"200\" height=\"100\" "
                              "body_type=\"static\" angle=\"" + std::string(angle) + "\"/>";
    Snail* s = snail("speed=\"4\" activeOnStart=\"1\"", block);  // 0.24 of the outline per second
    const float wallAngle = s->getPolygon()->getBody()->GetAngle();
    float worst = distanceTo(s, onOutline(s, s->getParameter()));
    // 300 frames last about 5 seconds, which at 0.24 per second is 1.2 laps, so the run also
    // crosses the place where the outline closes.
    for (int i = 0; i < 300; ++i) {
      frames(1);
      worst = std::max(worst, distanceTo(s, onOutline(s, s->getParameter())));
      // The remainder brings the difference between -π and π, so a body one full turn ahead of the
      // spline's angle still compares as equal. The 0.35 radians allowed are about 20 degrees.
      const float turn = std::remainder(s->getBody()->GetAngle() - wallAngle -
                                            s->getPolygon()->getOutline()->getSpline().getAngle(s->getParameter()),
                                        2.0f * 3.14159265f);
      ASSERT_LT(std::fabs(turn), 0.35f) << "frame " << i << ": turned along the outline";
    }
    EXPECT_LT(worst, 10.0f) << "pixels off the outline at worst (it is steered back at 1 pixel per second per pixel)";
    EXPECT_GT(s->getDistance(), 0.0f);
  }
}

TEST_F(SnailTest, ATinyStepMovesNothing) {
  Snail* s = snail("speed=\"4\" activeOnStart=\"1\"");
  const b2Vec2 before = s->getBody()->GetPosition();
  const float elementX = s->x;
  // Half a metre is 100 pixels, so the element's x would plainly show it if the short update
  // copied the body's place.
  s->getBody()->SetTransform(before + b2Vec2(0.5f, 0.0f), s->getBody()->GetAngle());
  s->update(0.0009f);
  EXPECT_FLOAT_EQ(s->getParameter(), 0.0f);
  EXPECT_EQ(s->x, elementX) << "the element does not even follow its body";
  s->update(0.001f);
  EXPECT_GT(s->getParameter(), 0.0f);
}

TEST_F(SnailTest, TapsToggleCrawlingAndStopsReportTheDistance) {
  // Mid-way along the top, where the outline runs level: the picture is straight above the body.
  Snail* s = snail("speed=\"10\" percent=\"16.666667\"");  // 0.6 of the outline per second
  ASSERT_FALSE(s->isActive());
  // A tap is measured from the middle of the picture, which lies kViewLift pixels above the body's
  // position, and must land less than 80 pixels away.
  const Vector centre{s->x, s->y - Snail::kViewLift};
  EXPECT_FALSE(s->onTouchDown(centre.x + 80.0f, centre.y, 0)) << "80 pixels away is too far";
  EXPECT_TRUE(s->onTouchDown(centre.x + 79.0f, centre.y, 0));
  EXPECT_TRUE(s->isActive());
  frames(60);
  // The body is 57 pixels from the picture's centre whichever way the snail is turned.
  EXPECT_TRUE(s->onTouchDown(s->x, s->y, 0));
  EXPECT_FALSE(s->isActive());
  // About 0.6 of a 1200 pixel outline is 720 pixels, or 3.6 metres. The stop passes on the whole
  // metres and leaves less than one behind.
  EXPECT_LT(s->getDistance(), 1.0f) << "the whole metres went to the achievement";
  const float afterFirstStop = acSlowSteady.percent();
  EXPECT_GT(afterFirstStop, 0.0f);
  // A kinematic body keeps its last velocity, so a stop that did not set it to zero would let the
  // snail slide on.
  EXPECT_EQ(s->getBody()->GetLinearVelocity().LengthSquared(), 0.0f);
  EXPECT_TRUE(s->onTouchDown(s->x, s->y, 0));
  EXPECT_TRUE(s->isActive()) << "three taps leave it crawling";
  frames(60);
  scene->pauseSnails();  // the game pauses
  EXPECT_GT(acSlowSteady.percent(), afterFirstStop);
  EXPECT_LT(s->getDistance(), 1.0f);
}

TEST_F(SnailTest, ASnailWithoutAnOutlineToRideStaysStill) {
  const std::string noOutline = "<rectangle id=\"block\" x=\"160\" y=\"350\" width=\"200\" height=\"100\" "
                                "body_type=\"static\"/><circle id=\"other\" x=\"10\" y=\"10\" radius=\"5\"/>";
  for (const char* attach : {"attachTo=\"nothing\"", "attachTo=\"\""}) {
    // Written out by hand because kSnailBody already holds an attachTo. Speed and activeOnStart
    // are set so that only the missing wall can keep the snail in place.
    load(noOutline + "<snail x=\"100\" y=\"100\" polygon=\"-20,0,-20,-28,20,-28,20,0\" body_type=\"kinematic\" " +
         attach + " speed=\"4\" activeOnStart=\"1\"/>");
    Snail* s = first<Snail>();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->getPolygon(), nullptr);
    frames(10);
    EXPECT_FLOAT_EQ(s->getParameter(), 0.0f) << attach;
    EXPECT_NEAR(s->x, 200.0f, 1e-3) << attach;
    EXPECT_TRUE(s->onTouchDown(s->x, s->y - Snail::kViewLift, 0)) << "a tap still stops it";
    EXPECT_TRUE(traced("stays still")) << attach;
  }
}

TEST_F(SnailTest, TheSnailCarriesWhatRestsOnIt) {
  // The block's top is at 300 units, so the snail's back, 28 higher, is at 272 and the ball's
  // lowest point starts just above it at 270. Friction carries the ball because the snail's body
  // has a velocity; a body merely set down at new places would slip away beneath it.
  Snail* s = snail("speed=\"2\" percent=\"5\" activeOnStart=\"1\"",
                   kBlock + "<circle id=\"ball\" x=\"100\" y=\"260\" radius=\"10\" body_type=\"dynamic\" "
                            "density=\"1\" friction=\"1\" gravityScale=\"1\"/>");
  ASSERT_NE(s, nullptr);
  GeneralPolygon* ball = scene->getDynamicPolygons().at(0);
  frames(60);
  const float start = ball->getBody()->GetPosition().x;
  frames(60);
  const float moved = ball->getBody()->GetPosition().x - start;
  EXPECT_GT(moved, 0.2f) << "metres the ball rode along the top of the block";
}

TEST_F(SnailTest, ASnapshotHoldsWhereItIsNeverHowFast) {
  Snail* s = snail("speed=\"4\" activeOnStart=\"1\"");
  frames(10);
  scene->getRecorder()->forceSnapshot = true;  // even a full snapshot
  ObjectState state;
  s->writeState(state, 10);
  ASSERT_TRUE(state.has_state());
  const b2Body* body = s->getBody();
  EXPECT_EQ(state.state().x(), body->GetPosition().x);
  EXPECT_EQ(state.state().y(), body->GetPosition().y);
  EXPECT_EQ(state.state().angle(), body->GetAngle());
  EXPECT_GT(body->GetLinearVelocity().Length(), 0.0f) << "it crawls";
  // This asks whether the fields are present, not what they hold, so a speed written as 0 would
  // fail too.
  EXPECT_FALSE(state.state().has_velocityx() || state.state().has_velocityy() || state.state().has_angularvelocity());
}

}  // namespace
