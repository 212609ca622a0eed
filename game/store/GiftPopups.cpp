/*
 * Builds the gift popups and writes what they would show to the seam log as one line of text under
 * the popup's name, then hands back the popup itself so that calls can be chained; no reward is
 * given here.
 */
#include "game/store/GiftPopups.h"

#include "game/media/SeamLog.h"

CommonGiftPopup* CommonGiftPopup::initWithText(const std::string& text, int32_t imageId, int32_t amount) {
  SeamLog::record(seamName(), "init " + text + " " + std::to_string(imageId) + " " + std::to_string(amount));
  return this;
}

CommonGiftPopup* CommonGiftPopup::initWithReward(int32_t rewardType, int32_t amount) {
  SeamLog::record(seamName(), "initWithReward " + std::to_string(rewardType) + " " + std::to_string(amount));
  return this;
}

ChestGiftPopup* ChestGiftPopup::create() { return createSeamPopup<ChestGiftPopup>(); }

// Energy comes before coins in the record: 3 energy and 50 coins give "initWithReward 3 50".
AdsGiftPopup* AdsGiftPopup::initWithReward(int32_t energy, int32_t coins) {
  SeamLog::record(seamName(), "initWithReward " + std::to_string(energy) + " " + std::to_string(coins));
  return this;
}

MissionGiftPopup* MissionGiftPopup::create() { return createSeamPopup<MissionGiftPopup>(); }

MissionGiftPopup* MissionGiftPopup::initWithReward(int32_t rewardType, int32_t amount, const std::string& text) {
  SeamLog::record(seamName(), "initWithReward " + std::to_string(rewardType) + " " + std::to_string(amount) + " " + text);
  return this;
}
