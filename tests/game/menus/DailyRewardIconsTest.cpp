// The calendar's reward pictures by reward, and the placing of a quad on the screen.
#include <gtest/gtest.h>

#include "game/menus/daily/DailyRewardIcons.h"
#include "qvframework/visual/BaseElement.h"
#include "qvframework/visual/Image.h"

namespace {

// Checks the lookups that turn a calendar reward into picture ids and a scale, then one placement
// helper. The first test walks a table, hands each row's reward to the day, big prize, bonus and
// scale functions and compares the four answers with the row. The second asks for a quad's place
// with no atlas loaded by the test.
constexpr int32_t kStore = 235, kCalendar = 153, kHud = 171;

TEST(DailyRewardIconsTest, EachRewardHasItsPicturesAndScale) {
  struct Case {
    Rewards::Result reward;
    // -1 means no picture, and it can apply to one use alone: gold has a day and a big prize
    // picture but no bonus one.
    int32_t day, bigPrize, bonus;
    float scale;
  };
  const Case cases[] = {
      {{Rewards::kGold, 100, ""}, makeImageId(kCalendar, 53), makeImageId(kStore, 98), -1, 1.0f},
      {{Rewards::kBalloons, 2, ""}, makeImageId(kStore, 27), makeImageId(kStore, 27), makeImageId(kStore, 33), 0.62f},
      {{Rewards::kTeleport, 1, ""}, makeImageId(kHud, 37), makeImageId(kStore, 28), makeImageId(kStore, 34), 1.0f},
      {{Rewards::kBomb, 3, ""}, makeImageId(kStore, 25), makeImageId(kStore, 25), makeImageId(kStore, 36), 0.65f},
      {{Rewards::kHint, 1, ""}, makeImageId(kHud, 35), makeImageId(kStore, 26), makeImageId(kStore, 35), 1.0f},
      {{Rewards::kInApp, 1, "hat2"}, makeImageId(kStore, 38), makeImageId(kStore, 38), -1, 1.0f},
      {{Rewards::kInApp, 1, "candyskin2"}, makeImageId(kStore, 33), makeImageId(kStore, 33), -1, 1.0f},
      {{Rewards::kInApp, 1, "fingertrace2"}, makeImageId(kStore, 47), makeImageId(kStore, 47), -1, 1.0f},
      // Only the exact keys have pictures.
      {{Rewards::kInApp, 1, "hat3"}, -1, -1, -1, 1.0f},
      {{Rewards::kInApp, 1, "HAT2"}, -1, -1, -1, 1.0f},
      {{Rewards::kNone, 0, ""}, -1, -1, -1, 1.0f},
      {{99, 1, ""}, -1, -1, -1, 1.0f},
      {{-3, 1, ""}, -1, -1, -1, 1.0f},
  };
  for (const Case& c : cases) {
    // The product is in the trace because several rows share kInApp and differ only there.
    SCOPED_TRACE("type " + std::to_string(c.reward.type) + " " + c.reward.product);
    EXPECT_EQ(getRewardDayIcon(c.reward), c.day);
    EXPECT_EQ(getRewardBigPrizeIcon(c.reward), c.bigPrize);
    EXPECT_EQ(getRewardBonusIcon(c.reward), c.bonus);
    EXPECT_FLOAT_EQ(getRewardIconScale(c.reward), c.scale);
  }
}

// Atlas 152 is none of the three above; the position must come back as (0, 0).
TEST(DailyRewardIconsTest, AQuadOfAnAtlasNotLoadedIsAtTheOrigin) {
  const Vector at = getQuadScreenPosition(makeImageId(152, 1), BaseElement::CENTER);
  EXPECT_EQ(at.x, 0);
  EXPECT_EQ(at.y, 0);
}

}  // namespace
