/*
 * Forwards the economy layer's popup requests to the concrete menu popups through one shared,
 * stateless instance, so the layers below need just the interface.
 */
#include "game/menus/popups/EconomyPopups.h"

#include "game/menus/Processing.h"
#include "game/menus/popups/GiftPopups.h"
#include "game/menus/popups/Krel2Popup.h"
#include "game/menus/popups/ThanksPopup.h"
#include "game/resources/GameStrings.h"

EconomyPopups& EconomyPopups::instance() {
  static EconomyPopups popups;
  return popups;
}

void EconomyPopups::showThanks(PopupDelegate* closer) { ThanksPopup::show(closer); }

Popup* EconomyPopups::createChestGiftPopup(int32_t rewardType, int32_t amount, const char* product) {
  // A null product becomes an empty string here, because initWithReward takes a std::string, which
  // must not be built from null.
  return ChestGiftPopup::create()->initWithReward(rewardType, amount, product ? product : "");
}

void EconomyPopups::showProcessing() { Krel2ProcessingSupervisor::instance().show(); }

void EconomyPopups::hideProcessing() { Krel2ProcessingSupervisor::instance().hide(); }

void EconomyPopups::showMessage(int32_t stringId) {
  Krel2Popup::createMessagePopup(gameString(stringId), true, false)->showInCurrentView();
}
