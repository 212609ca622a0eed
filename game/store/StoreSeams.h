#pragma once

#include <cstdint>
#include <string>

#include "game/media/SeamLog.h"
#include "game/media/SeamPopup.h"
#include "game/media/SeamView.h"
#include "game/store/StoreHelper.h"
#include "qvframework/visual/BaseElement.h"


// Stand-ins for the store's screens and popups: each carries the real one's name, records what
// its opener asked and closes like the real one (popups by their buttons, screens on back). No
// item changes hands here.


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

class SalePopup;

class SalePopupDelegate {
 public:
  virtual ~SalePopupDelegate() = default;
  virtual void onSalePopupOpenStore(SalePopup* popup, StoreHelper::CategoryType category,
                                    StoreHelper::SubCategoryType subCategory) = 0;
};

class SalePopup : public NamedSeamPopup<SalePopup> {
 public:
  static constexpr const char* kName = "SalePopup";
  SalePopupDelegate* saleDelegate = nullptr;  // not retained
};

// The sale popups of the store's offers, opened from a source (0: the debug screen); the power-up
// sale names its power-up kind. Built, each disarms its own offer (Self::disarm), so the map
// makes every offer once.
template <class Self>
class SaleOfferPopup : public NamedSeamPopup<Self> {
 public:
  // Recorded as "initWith SOURCE" (and " KIND" when one is given).
  Self* initWith(int32_t source, int32_t kind = -1) {
    SeamLog::record(Self::kName, "initWith " + std::to_string(source) + (kind >= 0 ? " " + std::to_string(kind) : ""));
    Self::disarm(kind);
    return static_cast<Self*>(this);
  }
};

// Sets "PREFS_TARGETSALE_FINGERTRACE_POPUP".
class FingertraceSalePopup : public SaleOfferPopup<FingertraceSalePopup> {
 public:
  static constexpr const char* kName = "FingertraceSalePopup";
  static void disarm(int32_t kind);
};

// Sets "PREFS_TARGETSALE_COINS_POPUP".
class CoinsSalePopup : public SaleOfferPopup<CoinsSalePopup> {
 public:
  static constexpr const char* kName = "CoinsSalePopup";
  static void disarm(int32_t kind);
};

// Clears the power-up's "PREFS_TARGETSALE_POWERUP_POPUP_%1" (kinds 2 balloons, 3 hints,
// 4 teleports, 5 bombs).
class PowerupSalePopup : public SaleOfferPopup<PowerupSalePopup> {
 public:
  static constexpr const char* kName = "PowerupSalePopup";
  static void disarm(int32_t kind);
  // The full product id of a power-up kind; null for another kind.
  static QvString* productOfKind(int32_t kind);
};

// Sets "PREFS_TARGETSALE_HAT_POPUP".
class HatSalePopup : public SaleOfferPopup<HatSalePopup> {
 public:
  static constexpr const char* kName = "HatSalePopup";
  static void disarm(int32_t kind);
};

// The bundle offer popup.
class SuperiorBundlePopup : public NamedSeamPopup<SuperiorBundlePopup> {
 public:
  static constexpr const char* kName = "SuperiorBundlePopup";
};

// The royal bundle offer; bought means the preference "royalbundle" is set.
class RoyalBundleElement : public BaseElement {
 public:
  static RoyalBundleElement* create();
  RoyalBundleElement* initWithMode(int32_t mode);
  static bool isBought();
  // The free-to-play edition offers the bundle until it is bought.
  static bool isOnOffer();
  // Once per installation: "royalbundle", the power-ups (not when restoring: they were used up
  // long ago), the unlimited-energy hat worn in place of any other, and the ads switched off.
  // False, changing nothing, when it was granted before.
  static bool grant(bool restoring);
};
