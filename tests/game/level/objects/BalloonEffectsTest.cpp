// A balloon's end effects on the bundle's balloon element file and atlas: the pop's bits and
// shreds, the fly-away trail, the generator's puff.
#include <gtest/gtest.h>

#include "game/effects/BalloonParticles.h"
#include "game/level/objects/Balloon.h"
#include "game/level/objects/BalloonGenerator.h"
#include "qvframework/visual/Timeline.h"
#include "tests/game/level/HeroTestSupport.h"

namespace {

class BalloonEffectsTest : public HeroTest {
 protected:
  void SetUp() override {
    HeroTest::SetUp();
    resources->load({Balloon::kElementResource, Balloon::kAtlas});
  }
  Balloon* levelBalloon() {
    load("<balloon x=\"160\" y=\"200\" gravityScale=\"0\"/>");
    return scene->getBalloons().empty() ? nullptr : scene->getBalloons()[0];
  }
  bool inScene(const Balloon* balloon) const {
    const auto& balloons = scene->getBalloons();
    return std::find(balloons.begin(), balloons.end(), balloon) != balloons.end();
  }
};

// The pop throws its bits behind the balloon and its shreds in front of it; the balloon leaves
// once both the bits and its after-pop animation are done, whichever comes last.
TEST_F(BalloonEffectsTest, APoppedBalloonLeavesAfterItsBitsAndItsLastAnimation) {
  Balloon* balloon = levelBalloon();
  ASSERT_NE(balloon, nullptr);
  balloon->retain();
  ASSERT_TRUE(balloon->pop());
  ParticlesBalloonPop* bits = nullptr;
  ASSERT_TRUE(stepUntil([&] { return (bits = findIn<ParticlesBalloonPop>(balloon)) != nullptr; }, 30));
  EXPECT_EQ(bits->particleCount, ParticlesBalloonPop::kBurst);
  EXPECT_EQ(bits->parent, balloon->getView()->getChild(0)) << "behind the balloon";
  BaseElement* front = balloon->getView()->getChild(2);
  EXPECT_GE(front->childrenCount(), 6);
  EXPECT_LE(front->childrenCount(), 9);
  for (int32_t i = 0; i < front->childrenCount(); ++i) {
    BaseElement* shred = front->getChild(i);
    int shown = 0;
    for (int32_t j = 0; j < shred->childrenCount(); ++j) shown += shred->getChild(j) && shred->getChild(j)->visible;
    EXPECT_TRUE(shred->visible && shown == 1) << "shred " << i << " shows its one piece";
  }
  bits->retain();
  int bitsDone = -1, animationDone = -1, left = -1;
  for (int frame = 0; frame < 240 && left < 0; ++frame) {
    scene->update(GameScene::kStepLength);
    if (bitsDone < 0 && bits->particleCount == 0 && !bits->active) bitsDone = frame;
    if (animationDone < 0 && !balloon->getAnimation()->visible) animationDone = frame;
    if (!inScene(balloon)) left = frame;
  }
  ASSERT_GE(bitsDone, 0);
  ASSERT_GE(animationDone, 0);
  ASSERT_GE(left, 0);
  EXPECT_GE(left, std::max(bitsDone, animationDone));
  EXPECT_LE(left, std::max(bitsDone, animationDone) + 2);
  bits->release();
  balloon->release();
}

TEST_F(BalloonEffectsTest, AFlyAwayTrailFollowsTheBalloonUp) {
  Balloon* balloon = levelBalloon();
  ASSERT_NE(balloon, nullptr);
  balloon->flyAway();
  auto* trail = findIn<ParticlesBalloonFly>(balloon);
  ASSERT_NE(trail, nullptr);
  EXPECT_EQ(trail->particleCount, ParticlesBalloonFly::kBurst);
  const float startY = trail->y;
  frames(30);
  EXPECT_LT(trail->y, startY - 100.0f) << "it rose with the flying balloon";
  EXPECT_GT(trail->particleCount, ParticlesBalloonFly::kBurst) << "and kept puffing";
}

TEST_F(BalloonEffectsTest, AGeneratorPuffsAsItTurnsIntoBalloons) {
  load("<balloonGenerator x=\"160\" y=\"300\" balloons=\"3\" rope_length=\"60\"/>");
  candy(320.0f, 500.0f)->getBody()->SetLinearVelocity(b2Vec2(0.0f, -3.0f));
  ASSERT_TRUE(stepUntil([&] { return scene->getBalloonGenerators().empty(); }, 60));
  auto* puff = findIn<ParticlesBalloonCreate>(scene);
  ASSERT_NE(puff, nullptr);
  EXPECT_EQ(puff->particleCount, ParticlesBalloonCreate::kBurst);
  EXPECT_NEAR(puff->x, 320.0f, 1.0f);
  EXPECT_NEAR(puff->y, 600.0f, 1.0f);
}

}  // namespace
