#pragma once

#include <cstdint>

#include "game/progress/Rewards.h"
#include "qvframework/core/Vector.h"

// The pictures the daily gift calendar draws for a reward (image ids, -1 for none) and the scale
// of the small one.
int32_t getRewardDayIcon(const Rewards::Result& reward);
int32_t getRewardBigPrizeIcon(const Rewards::Result& reward);
// The worn candy skin's bonus, by the reward's type; power-ups only.
int32_t getRewardBonusIcon(const Rewards::Result& reward);
float getRewardIconScale(const Rewards::Result& reward);

// Where a point of a quad lands on the screen when its atlas frame is stretched over it; (0, 0)
// while the atlas is not loaded.
Vector getQuadScreenPosition(int32_t imageId, int32_t alignment);
