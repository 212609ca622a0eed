#pragma once

#include <cstdint>
#include <string>

#include "game/media/SeamPopup.h"

// Stand-ins for the gift popups: each records the reward it shows and closes by its close button;
// the reward itself is given by whoever opened it.

// A gift popup showing an image and an amount, or a reward of the rewards table (its type and
// amount).
class CommonGiftPopup : public NamedSeamPopup<CommonGiftPopup> {
 public:
  static constexpr const char* kName = "CommonGiftPopup";
  CommonGiftPopup* initWithText(const std::string& text, int32_t imageId, int32_t amount);
  CommonGiftPopup* initWithReward(int32_t rewardType, int32_t amount);
};

// The chest's gift popup.
class ChestGiftPopup : public CommonGiftPopup {
 public:
  static constexpr const char* kName = "ChestGiftPopup";
  static ChestGiftPopup* create();
};

// The gift popup after a rewarded ad: energy and coins.
class AdsGiftPopup : public NamedSeamPopup<AdsGiftPopup> {
 public:
  static constexpr const char* kName = "AdsGiftPopup";
  AdsGiftPopup* initWithReward(int32_t energy, int32_t coins);
};

// The gift popup of a mission reward.
class MissionGiftPopup : public AdsGiftPopup {
 public:
  static constexpr const char* kName = "MissionGiftPopup";
  static MissionGiftPopup* create();
  // A reward of the rewards table (its type and amount) with the mission's text.
  MissionGiftPopup* initWithReward(int32_t rewardType, int32_t amount, const std::string& text);
  using AdsGiftPopup::initWithReward;
};
