// The result screen's confetti on the generated bundle: three kinds of paper from its element
// file, each fluttering on its own loop, a throw that repeats for a seed and ends; and how a throw
// looks half a second in. Regenerate the golden with KREL2_UPDATE_GOLDEN=1.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "game/effects/LevelParticles.h"
#include "game/resources/GameResourcesOnBundle.h"
#include "game/resources/ResourceIds.h"
#include "qvframework/core/QvAutoreleasePool.h"
#include "qvframework/core/QvRandom.h"
#include "qvframework/gfx/GLPrimitives.h"
#include "qvframework/visual/Timeline.h"
#include "tests/support/GLTestContext.h"
#include "tests/support/GoldenImage.h"

namespace {

class ConfettiGLTest : public GLEngineTest {
 protected:
  void SetUp() override {
    GLEngineTest::SetUp();
    if (!gl.valid()) return;
    resources = std::make_unique<GameResourcesOnBundle>(KREL2_BUNDLE_DIR);
    // The pictures first: the element file's images take their quads' sizes when it is built.
    resources->load({IMAGE_CONFETTI}, true);
    resources->load({ELEMENT_RESULT_CONFETTI}, true);
  }
  void TearDown() override {
    QvAutoreleasePool::drainAndRelease();
    resources.reset();
    GLEngineTest::TearDown();
  }

  // A throw from the middle of the screen, after `seconds` of 1/60 s frames. As on the result
  // screen, the system stays at the origin and its emission point moves.
  ParticlesResultScreenConfetti* thrown(uint32_t seed, float seconds) {
    QvF::Random::seed(seed);
    ParticlesResultScreenConfetti* confetti = ParticlesResultScreenConfetti::create();
    confetti->sourcePosition = {320, 600};
    confetti->startSystemWithParticles(ParticlesResultScreenConfetti::kCapacity);
    for (float t = 0; t < seconds; t += 1.0f / 60) confetti->update(1.0f / 60);
    return confetti;
  }

  std::unique_ptr<GameResourcesOnBundle> resources;
};

// The timelines of a piece that are playing, by index.
std::vector<int32_t> playingKinds(const BaseElement* piece) {
  std::vector<int32_t> kinds;
  for (int32_t kind = 0; kind < ParticlesResultScreenConfetti::kKinds; ++kind) {
    for (int32_t i = 0; i < piece->childrenCount(); ++i) {
      const BaseElement* part = piece->getChild(i);
      if (part && part->isTimelinePlaying(kind)) {
        kinds.push_back(kind);
        EXPECT_EQ(part->getTimeline(kind)->loopType, LOOP_REPLAY);
        break;
      }
    }
  }
  return kinds;
}

TEST_F(ConfettiGLTest, ThreeKindsOfPaperEachFlutteringOnItsOwnLoop) {
  KREL2_REQUIRE_GL(gl);
  ParticlesResultScreenConfetti* confetti = thrown(9, 0.1f);
  EXPECT_EQ(confetti->prototypeCount, ParticlesResultScreenConfetti::kKinds);
  ASSERT_EQ(confetti->particleCount, ParticlesResultScreenConfetti::kCapacity);
  std::vector<int32_t> seen(ParticlesResultScreenConfetti::kKinds, 0);
  for (int32_t i = 0; i < confetti->particleCount; ++i) {
    const std::vector<int32_t> kinds = playingKinds(confetti->getChild(i));
    ASSERT_EQ(kinds.size(), 1u) << "piece " << i << " plays its own kind only";
    ++seen[static_cast<std::size_t>(kinds[0])];
  }
  for (int32_t count : seen) EXPECT_GT(count, 0) << "every kind is thrown";
  // Well past the loop of every kind, the pieces still flutter.
  for (int frame = 0; frame < 120; ++frame) confetti->update(1.0f / 60);
  for (int32_t i = 0; i < confetti->particleCount; ++i) EXPECT_EQ(playingKinds(confetti->getChild(i)).size(), 1u);
}

TEST_F(ConfettiGLTest, AThrowRepeatsForItsSeedAndEnds) {
  KREL2_REQUIRE_GL(gl);
  ParticlesResultScreenConfetti* first = thrown(4, 1.0f);
  ParticlesResultScreenConfetti* second = thrown(4, 1.0f);
  ASSERT_EQ(first->particleCount, second->particleCount);
  for (int32_t i = 0; i < first->particleCount; ++i) {
    EXPECT_EQ(first->particleAt(i).position, second->particleAt(i).position);
    EXPECT_EQ(first->getChild(i)->getChild(0)->scaleX, second->getChild(i)->getChild(0)->scaleX) << "flutter in step";
  }
  // The pieces live as long as the throw: all are gone once both have passed.
  ParticlesResultScreenConfetti* done = thrown(4, 2 * ParticlesResultScreenConfetti::kDuration + 0.1f);
  EXPECT_EQ(done->particleCount, 0);
  EXPECT_FALSE(done->active);

  // Without its element file the throw still runs and ends, with nothing to show.
  resources.reset();
  resources = std::make_unique<GameResourcesOnBundle>(KREL2_BUNDLE_DIR);
  ParticlesResultScreenConfetti* bare = thrown(4, 0.5f);
  EXPECT_EQ(bare->prototypeCount, 1);
  EXPECT_EQ(bare->particleCount, ParticlesResultScreenConfetti::kCapacity);
  for (float t = 0; t < 2 * ParticlesResultScreenConfetti::kDuration; t += 0.1f) bare->update(0.1f);
  EXPECT_EQ(bare->particleCount, 0);
}

TEST_F(ConfettiGLTest, HalfASecondIntoAThrow) {
  KREL2_REQUIRE_GL(gl);
  ParticlesResultScreenConfetti* confetti = thrown(7, 0.5f);
  drawRectWithColor(0, 0, 640, 960, RGBAColor{0.25f, 0.45f, 0.7f, 1});
  confetti->draw();
  EXPECT_TRUE(matchesGolden(gl, {0, 0, 640, 960}, KREL2_EFFECTS_GOLDEN_DIR, "confetti_half_second.png"));
}

}  // namespace
