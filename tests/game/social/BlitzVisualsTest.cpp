// The Blitz mode's fade: transparent through its hold, then the colour within 0.2 s.
#include <gtest/gtest.h>

#include "game/social/BlitzHelper.h"
#include "qvframework/visual/BaseElement.h"
#include "qvframework/visual/Timeline.h"
#include "tests/support/TestSupport.h"

namespace {

class BlitzVisualsTest : public EngineTest {};

TEST_F(BlitzVisualsTest, TheColourTimelineHoldsTransparentThenTurnsToTheColour) {
  struct Step {
    float at;  // seconds since the timeline started
    float alpha;
  };
  const Step steps[] = {{0.25f, 0}, {0.5f, 0}, {0.6f, 0.25f}, {0.7f, 0.5f}, {2.0f, 0.5f}};
  BaseElement* dim = BaseElement::create();
  dim->addTimelineAt(BlitzHelper::createColorTimeline(0.2f, 0.4f, 0.6f, 0.5f, 0.5f), 0);
  dim->playTimeline(0);
  float now = 0;
  for (const Step& step : steps) {
    SCOPED_TRACE(step.at);
    // Small steps, as frames come.
    while (now + 0.01f <= step.at + 1e-4f) {
      dim->update(0.01f);
      now += 0.01f;
    }
    EXPECT_NEAR(dim->color.a, step.alpha, 0.02f);
    EXPECT_FLOAT_EQ(dim->color.r, 0.2f);
    EXPECT_FLOAT_EQ(dim->color.b, 0.6f);
  }
}

}  // namespace
