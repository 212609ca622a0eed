/*
 * Looks up a reward's pictures and scale, and finds where an atlas quad falls on the visible
 * screen. The four getters read one row chosen by iconsOf, where -1 means there is no picture, so
 * callers must test for it before making an image.
 */
#include "game/menus/daily/DailyRewardIcons.h"

#include <cmath>

#include "qvframework/visual/Image.h"
#include "qvframework/visual/ImageQuads.h"
#include "qvframework/visual/ScreenSizeMgr.h"

namespace {

constexpr int32_t kStore = 235, kCalendar = 153, kHud = 171;

struct Icons {
  int32_t day, bigPrize, bonus;
  float scale;
};

constexpr Icons kNone = {-1, -1, -1, 1.0f};

// By reward type, gold to hint.
constexpr Icons kByType[] = {
    {makeImageId(kCalendar, 53), makeImageId(kStore, 98), -1, 1.0f},
    {makeImageId(kStore, 27), makeImageId(kStore, 27), makeImageId(kStore, 33), 0.62f},
    {makeImageId(kHud, 37), makeImageId(kStore, 28), makeImageId(kStore, 34), 1.0f},
    {makeImageId(kStore, 25), makeImageId(kStore, 25), makeImageId(kStore, 36), 0.65f},
    {makeImageId(kHud, 35), makeImageId(kStore, 26), makeImageId(kStore, 35), 1.0f},
};

// The in-app rewards the calendar can picture, by their exact product key.
struct InAppIcon {
  const char* product;
  int32_t quad;
};
constexpr InAppIcon kInApps[] = {{"hat2", 38}, {"candyskin2", 33}, {"fingertrace2", 47}};

Icons iconsOf(const Rewards::Result& reward) {
  // The table is indexed by distance from kGold, so its rows must follow the order of the reward
  // types up to kHint.
  if (reward.type >= Rewards::kGold && reward.type <= Rewards::kHint) return kByType[reward.type - Rewards::kGold];
  if (reward.type != Rewards::kInApp) return kNone;
  // In-app rewards match on the whole product key; an unlisted one falls through to no icons at
  // scale 1.
  for (const InAppIcon& row : kInApps) {
    if (reward.product == row.product) return {makeImageId(kStore, row.quad), makeImageId(kStore, row.quad), -1, 1.0f};
  }
  return kNone;
}

}  // namespace

int32_t getRewardDayIcon(const Rewards::Result& reward) { return iconsOf(reward).day; }
int32_t getRewardBigPrizeIcon(const Rewards::Result& reward) { return iconsOf(reward).bigPrize; }
int32_t getRewardBonusIcon(const Rewards::Result& reward) { return iconsOf(reward).bonus; }
float getRewardIconScale(const Rewards::Result& reward) { return iconsOf(reward).scale; }

Vector getQuadScreenPosition(int32_t imageId, int32_t alignment) {
  // The bits above the low 16 of an image id are its resource.
  const Vector frame = getResourceFrameSize(imageId >> 16);
  // NaN fails every comparison, so it needs its own test ahead of the size checks.
  if (std::isnan(frame.x) || frame.x <= 0 || frame.y <= 0) return {0, 0};
  const Vector offset = getQuadOffsetAligned(imageId, alignment);
  const Vector screen = ScreenSizeMgr::instance().extendedSize;  // the visible screen, in points
  // The frame is stretched to the screen about its middle, each axis alone: x = 480 in a 640 wide
  // frame on a 768 wide screen gives 160 * 1.2 + 384 = 576.
  return {(offset.x - frame.x / 2) * (screen.x / frame.x) + screen.x / 2,
          (offset.y - frame.y / 2) * (screen.y / frame.y) + screen.y / 2};
}
