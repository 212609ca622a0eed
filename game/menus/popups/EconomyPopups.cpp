#include "game/menus/popups/EconomyPopups.h"

#include "game/menus/popups/GiftPopups.h"
#include "game/menus/popups/ThanksPopup.h"

EconomyPopups& EconomyPopups::instance() {
  static EconomyPopups popups;
  return popups;
}

void EconomyPopups::showThanks(PopupDelegate* closer) { ThanksPopup::show(closer); }

Popup* EconomyPopups::createChestGiftPopup(int32_t rewardType, int32_t amount, const char* product) {
  return ChestGiftPopup::create()->initWithReward(rewardType, amount, product ? product : "");
}
