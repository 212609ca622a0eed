#include "game/progress/Achievement.h"

#include <gtest/gtest.h>

TEST(Achievement, StepsAddUpToAHundredPercent) {
  Achievement::resetAll();
  struct Case {
    int32_t steps, total;
    float percent;
    bool completed;
  };
  // Applied one after the other to "acRopes200".
  const Case cases[] = {{1, 200, 0.5f, false}, {99, 200, 50.0f, false}, {0, 0, 50.0f, false},
                        {150, 200, 100.0f, true}};
  for (const Case& c : cases) {
    Achievement::addSteps("acRopes200", c.steps, c.total);
    EXPECT_FLOAT_EQ(Achievement::getPercent("acRopes200"), c.percent) << c.steps << "/" << c.total;
    EXPECT_EQ(Achievement::isCompleted("acRopes200"), c.completed);
  }
  Achievement::setSteps("acSlowSteady", 500, 2000);
  EXPECT_FLOAT_EQ(Achievement::getPercent("acSlowSteady"), 25.0f);
  EXPECT_FALSE(Achievement::isCompleted("acTipTongue"));
  Achievement::unlock("acTipTongue");
  EXPECT_TRUE(Achievement::isCompleted("acTipTongue"));
  Achievement::resetAll();
  EXPECT_FALSE(Achievement::isCompleted("acTipTongue"));
}
