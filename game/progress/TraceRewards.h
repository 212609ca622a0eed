#pragma once

#include <cstdint>

// What a won level pays: the coins of its score, raised by the active finger trace, and the
// pack's achievements.
namespace TraceRewards {

// The bonus of the first active finger-trace item that has one ("fingertrace2" 1.1,
// "fingertrace3" 1.2, "fingertrace4" 1.25, "fingertrace5" 1.15); 1 otherwise.
float traceCoinsMultiplier();
// One coin per whole hundred points, times the trace's bonus, rounded down.
int32_t coinsForScore(int32_t score);
// The pack's all-stars achievement follows its star total.
void updatePackStarsAchievement(int32_t pack, int32_t level);
// The pack's completion achievement: once all its levels are won (in the paid edition, when its
// last level, 23 with the secret levels open and 19 without, is the one won).
void updatePackCompletedAchievement(int32_t pack, int32_t level);

}  // namespace TraceRewards
