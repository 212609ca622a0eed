// The star sparkle adds its quads onto the frame and gives the blend function back as it found
// it, whatever the element drawn before it had set.
#include <gtest/gtest.h>

#include <GLES2/gl2.h>

#include "game/effects/ParticlesStarFx.h"
#include "qvframework/core/QvRandom.h"
#include "qvframework/visual/PrimitiveElements.h"
#include "qvframework/visual/Timeline.h"
#include "tests/support/GLTestContext.h"

namespace {

class ParticlesStarFxGLTest : public GLEngineTest {};

// A picture whose one part owns timeline 1, as a star's picture does.
BaseElement* pictureWithSparklePart() {
  BaseElement* picture = BaseElement::create();
  RectangleElement* part = RectangleElement::create();
  part->width = part->height = 12;
  part->color = {1, 0.9f, 0.3f, 1};
  part->addTimeline(Timeline::createWithMaxKeyFrames(1));
  Timeline* sparkle = Timeline::createWithMaxKeyFrames(2);
  sparkle->addKeyFrame(0.0f, keyFrameType(TRACK_SCALE), 1, 1);
  sparkle->addKeyFrame(0.8f, keyFrameType(TRACK_SCALE), 0.2f, 0.2f);
  part->addTimeline(sparkle);
  picture->addChild(part);
  return picture;
}

TEST_F(ParticlesStarFxGLTest, DrawingLeavesTheBlendFunctionAsItFoundIt) {
  KREL2_REQUIRE_GL(gl);
  QvF::Random::seed(3);
  const std::pair<GLenum, GLenum> before[] = {
      {GL_ONE, GL_ONE_MINUS_SRC_ALPHA}, {GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA}, {GL_ONE, GL_ONE}, {GL_DST_COLOR, GL_ONE_MINUS_SRC_ALPHA}};
  for (const auto& [source, destination] : before) {
    ParticlesStarFx* fx = ParticlesStarFx::createWithTree(pictureWithSparklePart(), 1);
    fx->setPosition(320, 480);
    fx->startSystemWithParticles(ParticlesStarFx::kBurstCount);
    fx->update(0.1f);
    ASSERT_GT(fx->particleCount, 0);
    glEnable(GL_BLEND);
    glBlendFunc(source, destination);
    fx->draw();
    GLint nowSource = 0, nowDestination = 0;
    glGetIntegerv(GL_BLEND_SRC_RGB, &nowSource);
    glGetIntegerv(GL_BLEND_DST_RGB, &nowDestination);
    EXPECT_EQ(static_cast<GLenum>(nowSource), source);
    EXPECT_EQ(static_cast<GLenum>(nowDestination), destination);
    EXPECT_TRUE(glIsEnabled(GL_BLEND));
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
  }
}

}  // namespace
