#pragma once

#include "game/store/EconomyPopupMaker.h"

// The economy's popups for the layers below the menus, installed at start-up.
class EconomyPopups : public EconomyPopupMaker {
 public:
  static EconomyPopups& instance();
  void showThanks(PopupDelegate* closer) override;
  Popup* createChestGiftPopup(int32_t rewardType, int32_t amount, const char* product) override;
  void showProcessing() override;
  void hideProcessing() override;
  void showMessage(int32_t stringId) override;
};
