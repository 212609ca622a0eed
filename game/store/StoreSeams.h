#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "game/media/SeamLog.h"
#include "game/media/SeamView.h"
#include "game/store/InAppPurchase.h"
#include "game/store/StoreHelper.h"
#include "qvframework/ui/ButtonDelegate.h"
#include "qvframework/visual/BaseElement.h"


// The store overlay's stand-in (it carries the real one's name, records what its opener asked and
// closes on back; no item changes hands there) and the royal bundle's card.


class InAppStore;

class InAppStoreDelegate {
 public:
  virtual ~InAppStoreDelegate() = default;
  virtual void onInAppStoreClosed(InAppStore* store) = 0;
};

// The store overlay a screen shows over itself; the back key closes it.
class InAppStore : public BaseElement {
 public:
  static constexpr const char* kName = "InAppStore";
  static InAppStore* create();
  // Recorded as "initWith ENTRY SOURCE TYPE".
  InAppStore* initWith(int32_t entry, int32_t source, int32_t type);
  // The overlay a link opens: "lk:blueshop" the blue tab (0, 3, 0), "lk:greenshop" the green one
  // (1, 7, 0); null for any other link.
  static InAppStore* createForLink(const std::string& link);
  bool processButtonDown(QV_BASE_BUTTON_EVENT event) override;

  InAppStoreDelegate* delegate = nullptr;  // not retained
};

// The royal bundle offer: a card that buys the bundle through the platform store when pressed
// (the catalogue grants it); bought means the preference "royalbundle" is set.
class RoyalBundleElement : public BaseElement, public ButtonDelegate, public InAppPurchaseDelegate {
 public:
  static constexpr int32_t kBuyButton = 1;
  static RoyalBundleElement* create();
  // Mode 1: the card of the bundle popup.
  RoyalBundleElement* initWithMode(int32_t mode);
  void onButtonPressed(int32_t buttonId) override;
  void purchaseSucceeded(QvString* productId) override;
  void purchaseCancelled(QvString*) override {}
  void purchaseFailed(QvString*, QvString*) override {}
  // Run once the bundle was bought here.
  std::function<void()> onBought;
  static bool isBought();
  // The free-to-play edition offers the bundle until it is bought.
  static bool isOnOffer();
  // Once per installation: "royalbundle", the power-ups (not when restoring: they were used up
  // long ago), the unlimited-energy hat worn in place of any other, and the ads switched off.
  // False, changing nothing, when it was granted before.
  static bool grant(bool restoring);
};
