#pragma once

#include <cstdint>

class Popup;
class PopupDelegate;
class QvString;

// The economy's popups, which live with the game's popups above this layer: the store, the map
// and level play reach them through the one maker the menus install at start-up. Without a maker
// (bare unit tests) nothing is shown and null is answered.
class EconomyPopupMaker {
 public:
  virtual ~EconomyPopupMaker() = default;
  // The thank-you burst after a purchase, shown at once in the current view.
  virtual void showThanks(PopupDelegate* closer) = 0;
  // The chest's gift popup for a reward of the rewards table (its kind, amount and, for an
  // in-app item, its product key); not yet shown.
  virtual Popup* createChestGiftPopup(int32_t rewardType, int32_t amount, const char* product) = 0;
  // The processing overlay while a purchase runs: each show is matched by one hide.
  virtual void showProcessing() = 0;
  virtual void hideProcessing() = 0;
  // A one-button message of the string table, shown at once in the current view.
  virtual void showMessage(int32_t stringId) = 0;

  // A platform purchase that failed: online the store's own message in the system's alert,
  // offline the game's no-network message (the store's text would only confuse).
  static void showPurchaseFailure(QvString* message);
  static constexpr int32_t kOfflineString = 105;

  // Not owned; null uninstalls.
  static void install(EconomyPopupMaker* maker);
  static EconomyPopupMaker* installed();
};
