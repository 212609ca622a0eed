// The finger-trace looks: the ribbons' geometry and colours, the sparks switched by the finger's
// movement, the lightning's pieces and frames, and no random draw while nothing is traced.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "game/effects/FingerTraceLooks.h"
#include "game/effects/LightningFingerTrace.h"
#include "game/effects/TraceParticles.h"
#include "game/effects/TraceRibbon.h"
#include "qvframework/core/QvRandom.h"
#include "qvframework/visual/Image.h"
#include "qvframework/visual/Timeline.h"
#include "tests/support/TestSupport.h"

namespace {

class FingerTraceLooksTest : public EngineTest {};

float distance(Vector a, Vector b) { return std::hypot(a.x - b.x, a.y - b.y); }

bool allFinite(const std::vector<Vector>& vertices) {
  for (const Vector& v : vertices) {
    if (!std::isfinite(v.x) || !std::isfinite(v.y)) return false;
  }
  return true;
}

}  // namespace

TEST_F(FingerTraceLooksTest, AClassicTraceOfOnePointIsOneThinQuad) {
  const std::vector<TracePoint> one{{10, 20, 50, 20, 0.1f}};
  const std::vector<Vector> strip = TraceRibbon::classicStrip(one, 6.0f);
  ASSERT_EQ(strip.size(), 4u);
  // Half-width 1 at both ends: each end's two vertices lie 2 apart.
  EXPECT_FLOAT_EQ(distance(strip[0], strip[1]), 2.0f);
  EXPECT_FLOAT_EQ(distance(strip[2], strip[3]), 2.0f);
  // It starts at the point's start and stops halfway along (the last sample is at t = 1/2).
  EXPECT_FLOAT_EQ((strip[0].x + strip[1].x) / 2, 10.0f);
  EXPECT_FLOAT_EQ((strip[2].x + strip[3].x) / 2, 30.0f);
  ClassicFingerTrace* classic = ClassicFingerTrace::create();
  EXPECT_EQ(classic->width, 6.0f);
}

TEST_F(FingerTraceLooksTest, TheClassicRibbonWidensTowardsTheFinger) {
  std::vector<TracePoint> points;
  for (int i = 0; i < 4; ++i) points.push_back({i * 20.0f, 0, (i + 1) * 20.0f, 0, 0.1f});
  const std::vector<Vector> strip = TraceRibbon::classicStrip(points, 8.0f);
  // 8 samples, 7 pairs of 4 vertices; half-widths 1 + k × 8/8 except the last sample's 1.
  ASSERT_EQ(strip.size(), 28u);
  for (int j = 0; j < 7; ++j) {
    const float expected = 1.0f + static_cast<float>(j);
    EXPECT_NEAR(distance(strip[4 * j], strip[4 * j + 1]) / 2, expected, 1e-4) << j;
  }
  EXPECT_NEAR(distance(strip[26], strip[27]) / 2, 1.0f, 1e-4);
}

// A finger moved to where it was (or a repeated sample) gives pairs of equal samples: they have
// no direction and add nothing, instead of vertices at NaN.
TEST_F(FingerTraceLooksTest, ZeroLengthPiecesAddNoVertices) {
  struct Case {
    const char* what;
    std::vector<TracePoint> points;
    std::size_t classicVertices, gradientVertices;
  };
  const Case cases[] = {
      {"one point of length 0", {{5, 5, 5, 5, 0.1f}}, 0, 0},
      {"three equal points", {{5, 5, 5, 5, 0.1f}, {5, 5, 5, 5, 0.1f}, {5, 5, 5, 5, 0.1f}}, 0, 0},
      {"a still sample between two moves", {{0, 0, 10, 0, 0.1f}, {10, 0, 10, 0, 0.1f}, {10, 0, 20, 0, 0.1f}}, 20, 10},
  };
  for (const Case& c : cases) {
    const std::vector<Vector> classic = TraceRibbon::classicStrip(c.points, 6.0f);
    const TraceRibbon::ColoredStrip gradient = TraceRibbon::gradientStrip(c.points, 8.0f, TraceRibbon::starGradient);
    EXPECT_EQ(classic.size(), c.classicVertices) << c.what;
    EXPECT_EQ(gradient.vertices.size(), c.gradientVertices) << c.what;
    EXPECT_TRUE(allFinite(classic)) << c.what;
    EXPECT_TRUE(allFinite(gradient.vertices)) << c.what;
  }
}

TEST_F(FingerTraceLooksTest, AGradientRibbonNeedsTwoPoints) {
  const std::vector<TracePoint> one{{10, 20, 50, 20, 0.15f}};
  EXPECT_TRUE(TraceRibbon::gradientStrip(one, 8.0f, TraceRibbon::starGradient).vertices.empty());
  const std::vector<TracePoint> two{{10, 20, 50, 20, 0.15f}, {50, 20, 90, 20, 0.15f}};
  const TraceRibbon::ColoredStrip strip = TraceRibbon::gradientStrip(two, 8.0f, TraceRibbon::starGradient);
  // 4 samples, 3 pairs, two vertices at each pair's later sample.
  ASSERT_EQ(strip.vertices.size(), 6u);
  ASSERT_EQ(strip.colors.size(), 6u);
  // The oldest vertices are violet, the newest near white.
  EXPECT_NEAR(strip.colors[0].g, 77.0f / 255.0f, 1e-4);
  EXPECT_GT(strip.colors[5].g, 0.9f);
}

TEST_F(FingerTraceLooksTest, GradientsRunFromTheOldEndToTheFinger) {
  struct Case {
    const char* what;
    TraceRibbon::Gradient gradient;
    float f;
    RGBAColor expected;  // 0..255
  };
  const Case cases[] = {
      {"star, oldest", TraceRibbon::starGradient, 0.0f, {255, 77, 253, 255}},
      {"star, second third", TraceRibbon::starGradient, 0.33f, {255, 164, 75, 255}},
      {"star, last third", TraceRibbon::starGradient, 0.66f, {255, 243, 52, 255}},
      {"winter, oldest is clear", TraceRibbon::winterGradient, 0.0f, {33, 152, 193, 0}},
      {"winter, middle", TraceRibbon::winterGradient, 0.5f, {132, 255, 255, 255}},
      {"red, oldest is clear", TraceRibbon::redGradient, 0.0f, {201, 55, 76, 0}},
      {"red, at 0.7 back to red", TraceRibbon::redGradient, 0.7f, {252, 53, 43, 255}},
  };
  for (const Case& c : cases) {
    const RGBAColor got = c.gradient(c.f);
    EXPECT_NEAR(got.r * 255, c.expected.r, 0.01) << c.what;
    EXPECT_NEAR(got.g * 255, c.expected.g, 0.01) << c.what;
    EXPECT_NEAR(got.b * 255, c.expected.b, 0.01) << c.what;
    EXPECT_NEAR(got.a * 255, c.expected.a, 0.01) << c.what;
  }
  // The red factor 2 overshoots past 0.5 (alpha above 1): the strip's colours stay within 0..1.
  EXPECT_GT(TraceRibbon::redGradient(0.65f).a, 1.0f);
  std::vector<TracePoint> points;
  for (int i = 0; i < 6; ++i) points.push_back({i * 20.0f, 0, (i + 1) * 20.0f, 5, 0.15f});
  for (const RGBAColor& c : TraceRibbon::gradientStrip(points, 8.0f, TraceRibbon::redGradient).colors) {
    for (float v : {c.r, c.g, c.b, c.a}) {
      EXPECT_GE(v, 0.0f);
      EXPECT_LE(v, 1.0f);
    }
  }
}

// The sparks run while the finger moves and stop 0.1 s after its last segment; the ribbon's
// points live 0.15 s.
TEST_F(FingerTraceLooksTest, SparksStopATenthAfterTheLastSegment) {
  struct Case {
    const char* what;
    FingerTrace* trace;
    Particles* sparks;
    float rate;
  };
  StarFingerTrace* star = StarFingerTrace::create();
  WinterFingerTrace* winter = WinterFingerTrace::create();
  BubbleFingerTrace* bubble = BubbleFingerTrace::create();
  RedFingerTrace* red = RedFingerTrace::create();
  const Case cases[] = {
      {"star", star, star->getParticles(), 50},
      {"winter", winter, winter->getParticles(), 50},
      {"bubble", bubble, bubble->getParticles(), 80},
      {"red", red, red->getParticles(), 35},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.sparks->emissionRate, 0.0f) << c.what;
    c.trace->addSegment(100, 100, 120, 100);
    EXPECT_TRUE(c.sparks->active) << c.what;
    EXPECT_EQ(c.sparks->x, 120.0f) << c.what;
    c.trace->update(0.05f);
    EXPECT_EQ(c.sparks->emissionRate, c.rate) << c.what;
    c.trace->update(0.06f);
    EXPECT_EQ(c.sparks->emissionRate, 0.0f) << c.what;
    EXPECT_EQ(c.trace->points.size(), 1u) << c.what;
    c.trace->update(0.05f);
    EXPECT_TRUE(c.trace->points.empty()) << c.what;
  }
}

TEST_F(FingerTraceLooksTest, TheStarHeadFollowsTheLastTenDirections) {
  StarFingerTrace* star = StarFingerTrace::create();
  // One short piece: faint (one point of five).
  star->addSegment(0, 0, 20, 0);
  star->update(0.0f);
  EXPECT_FLOAT_EQ(star->getHead()->color.a, 0.2f);
  EXPECT_FLOAT_EQ(star->getHead()->rotation, 90.0f);
  EXPECT_FLOAT_EQ(star->getParticles()->angle, 180.0f);
  // Five downward pieces of 10 or more: full alpha; twelve in all, the two rightward ones drop out.
  star->addSegment(20, 0, 40, 0);
  for (int i = 0; i < 10; ++i) star->addSegment(40, i * 12.0f, 40, (i + 1) * 12.0f);
  star->update(0.0f);
  // min(12 points / 5, mean length 12 / 10): past full.
  EXPECT_FLOAT_EQ(star->getHead()->color.a, 1.2f);
  EXPECT_FLOAT_EQ(star->getHead()->rotation, 180.0f);
  EXPECT_FLOAT_EQ(star->getParticles()->angle, 270.0f);
}

TEST_F(FingerTraceLooksTest, BubblesAreSizedAndThrownBack) {
  BubbleFingerTrace* bubble = BubbleFingerTrace::create();
  bubble->setParticleSize(2.0f, 0.5f);
  EXPECT_EQ(bubble->getParticles()->startScale.y, 2.0f);
  EXPECT_EQ(bubble->getParticles()->startScaleVariance.x, 0.5f);
  bubble->addSegment(0, 0, 0, 10);
  EXPECT_FLOAT_EQ(bubble->getParticles()->angle, 270.0f);
}

TEST_F(FingerTraceLooksTest, LightningSegmentsLiveByTheirLength) {
  struct Case {
    float length, life;
  };
  const Case cases[] = {{0, 0.05f}, {10, 0.12f}, {28.57f, 0.25f}, {500, 0.25f}};
  for (const Case& c : cases) {
    EXPECT_NEAR(LightningFingerTrace::segmentLife(c.length), c.life, 1e-4) << c.length;
    LightningFingerTrace* trace = LightningFingerTrace::create();
    trace->addSegment(0, 0, c.length, 0);
    EXPECT_NEAR(trace->points[0].life, c.life, 1e-4) << c.length;
  }
}

TEST_F(FingerTraceLooksTest, TheBoltHasAPieceFor112UnitsOfTrace) {
  struct Case {
    const char* what;
    int segments;
    float each;
    std::size_t pieces;
  };
  const Case cases[] = {
      {"one segment draws nothing", 1, 50, 0},
      {"a short swipe is one head piece", 2, 50, 1},
      {"just under 112", 4, 27.9f, 1},
      // Three pieces of 74.7 are asked for; the walk uses up the segments after two.
      {"224 in 8 segments", 8, 28, 2},
      {"600 in 20 segments", 20, 30, 4},
  };
  for (const Case& c : cases) {
    std::vector<TracePoint> segments;
    for (int i = 0; i < c.segments; ++i) segments.push_back({i * c.each, 0, (i + 1) * c.each, 0, 0.25f});
    const std::vector<LightningPiece> bolt = LightningFingerTrace::pieces(segments);
    EXPECT_EQ(bolt.size(), c.pieces) << c.what;
    for (std::size_t i = 0; i < bolt.size(); ++i) {
      EXPECT_FLOAT_EQ(bolt[i].halfWidth, 15.0f * static_cast<float>(bolt[i].index + 1)) << c.what;
      EXPECT_LT(bolt[i].a.x, bolt[i].b.x) << c.what;
    }
    if (!bolt.empty()) EXPECT_EQ(bolt.front().index, 0) << c.what;
  }
}

TEST_F(FingerTraceLooksTest, BoltFramesNeverRepeatTheirPreviousOne) {
  QvF::Random::seed(7);
  LightningFingerTrace* trace = LightningFingerTrace::create();
  EXPECT_EQ(trace->getHeadQuad(), -1);
  trace->addSegment(0, 0, 30, 0);
  trace->update(0.0f);
  for (int change = 0; change < 40; ++change) {
    const int32_t head = trace->getHeadQuad();
    const auto bolt = trace->getBoltQuads();
    trace->addSegment(30, 0, 60, 0);
    trace->update(LightningFingerTrace::kShuffleSeconds);
    EXPECT_NE(trace->getHeadQuad(), head);
    EXPECT_GE(trace->getHeadQuad(), LightningFingerTrace::kFirstHeadQuad);
    EXPECT_LE(trace->getHeadQuad(), LightningFingerTrace::kLastHeadQuad);
    for (std::size_t i = 0; i < bolt.size(); ++i) {
      EXPECT_NE(trace->getBoltQuads()[i], bolt[i]);
      EXPECT_GE(trace->getBoltQuads()[i], LightningFingerTrace::kFirstBoltQuad);
      EXPECT_LE(trace->getBoltQuads()[i], LightningFingerTrace::kLastBoltQuad);
    }
  }
}

// Levels without touches keep their seeded pictures: making and updating traces that have
// nothing to show takes nothing from the random source.
TEST_F(FingerTraceLooksTest, UntouchedTracesDrawNoRandomNumbers) {
  QvF::Random::seed(99);
  const uint32_t expected = QvF::Random::next32();
  QvF::Random::seed(99);
  for (int32_t look = 0; look < kFingerTraceKeyCount; ++look) {
    FingerTrace* trace = createFingerTraceOfLook(look);
    for (int i = 0; i < 30; ++i) trace->update(1.0f / 60);
  }
  EXPECT_EQ(QvF::Random::next32(), expected);
}

// A trace with no points passes its update by only while its own tree has nothing to run: a
// command, a timeline or a child's work of an untouched trace still runs, and points still age.
TEST_F(FingerTraceLooksTest, AnUntouchedTraceStillRunsItsTree) {
  // Each on a fresh trace, so that one cannot keep the next one's update going.
  bool commandRan = false;
  ClassicFingerTrace* commanded = ClassicFingerTrace::create();
  commanded->addDeferredCommand(0.01f, false, [&] { commandRan = true; });
  commanded->update(0.02f);
  EXPECT_TRUE(commandRan);

  ClassicFingerTrace* sliding = ClassicFingerTrace::create();
  Timeline* slide = Timeline::createWithMaxKeyFrames(2);
  slide->addKeyFrame(0, keyFrameType(TRACK_POSITION), 0, 0);
  slide->addKeyFrame(1, keyFrameType(TRACK_POSITION), 10, 0);
  sliding->addTimeline(slide);
  sliding->playTimeline(0);
  sliding->update(0.25f);
  EXPECT_FLOAT_EQ(sliding->x, 2.5f);

  ClassicFingerTrace* parent = ClassicFingerTrace::create();
  BaseElement* child = BaseElement::create();
  bool childRan = false;
  child->addDeferredCommand(0.01f, false, [&] { childRan = true; });
  parent->addChild(child);
  parent->update(0.02f);
  EXPECT_TRUE(childRan);

  ClassicFingerTrace* traced = ClassicFingerTrace::create();
  traced->addSegment(0, 0, 10, 0);
  traced->update(0.06f);
  ASSERT_EQ(traced->points.size(), 1u);
  EXPECT_FLOAT_EQ(traced->points[0].life, FingerTrace::kPointLife - 0.06f);
  traced->update(0.06f);
  EXPECT_TRUE(traced->points.empty());
}
