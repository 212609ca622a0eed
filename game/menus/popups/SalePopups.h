#pragma once

#include <cstdint>

#include "game/menus/popups/Krel2Popup.h"
#include "game/store/InAppPurchase.h"
#include "game/store/StoreElements.h"
#include "game/store/StoreHelper.h"

class BaseElement;
class QvString;
class RoyalBundleElement;

class SalePopup;

class SalePopupDelegate {
 public:
  virtual ~SalePopupDelegate() = default;
  virtual void onSalePopupOpenStore(SalePopup* popup, StoreHelper::CategoryType category,
                                    StoreHelper::SubCategoryType subCategory) = 0;
};

// One offer of the map: title, picture, text and a long button (id 1) that leads into the store.
// Buttons 1 and 2 act and then hide the popup; without a sale delegate they only close it.
class SalePopup : public Krel2Popup {
 public:
  static constexpr int32_t kStoreButton = 1, kBuyInsideButton = 2;
  static constexpr int32_t kSaleWindowSeconds = 86400;
  // The picture when the popup has none of its own.
  static constexpr float kPlaceholderSide = 128;

  // A null picture takes the placeholder.
  SalePopup* initWithTexts(SalePopupDelegate* delegate, const QvString* title, const QvString* text,
                           const QvString* buttonText, BaseElement* picture);
  // imageId -1: no picture of its own.
  SalePopup* initWithTextsAndImageId(SalePopupDelegate* delegate, const QvString* title, const QvString* text,
                                     const QvString* buttonText, int32_t imageId);
  void onButtonPressed(int32_t buttonId) override;

  SalePopupDelegate* saleDelegate = nullptr;  // not retained

 protected:
  // What buttons 1 and 2 do with a delegate; false: the popup stays open (a purchase waits).
  virtual bool act(int32_t buttonId) = 0;
  void openStore(StoreHelper::CategoryType category, StoreHelper::SubCategoryType subCategory);
  bool flyingIn() const;
};

// The finger trace on sale for a day (sale 7).
class FingertraceSalePopup : public SalePopup {
 public:
  static constexpr const char* kName = "FingertraceSalePopup";
  static constexpr int32_t kSaleId = 7;
  static FingertraceSalePopup* create();
  FingertraceSalePopup* initWithDelegate(SalePopupDelegate* delegate);
  static BaseElement* createPicture();

 protected:
  bool act(int32_t buttonId) override;
};

// A coin pack on sale for a day (sale 2), bought inside the popup through the platform store.
class CoinsSalePopup : public SalePopup, public InAppPurchaseDelegate, public StoreElementDelegate {
 public:
  static constexpr const char* kName = "CoinsSalePopup";
  static constexpr int32_t kSaleId = 2;
  static constexpr int32_t kPurchaseSound = 365, kOfflineString = 105;
  static constexpr const char* kCoinsSource = "sale_popup_purchase";
  static CoinsSalePopup* create();
  CoinsSalePopup* initWithDelegate(SalePopupDelegate* delegate);
  void dealloc() override;

  void onStoreElementPressed(StoreElement* pressed, int32_t value) override;
  void onElementBuyPressed();
  // The catalogue has granted the pack (its count, the refill) before this is heard.
  void purchaseSucceeded(QvString* productId) override;
  void purchaseCancelled(QvString* productId) override;
  void purchaseFailed(QvString* productId, QvString* message) override;

  StoreElement* element = nullptr;  // retained; null when the sale or its item is missing

 protected:
  bool act(int32_t buttonId) override;
};

// A hat on sale for a day (sale 8), bought with coins inside the popup.
class HatSalePopup : public SalePopup, public StoreCustomDelegate {
 public:
  static constexpr const char* kName = "HatSalePopup";
  static constexpr int32_t kSaleId = 8;
  static HatSalePopup* create();
  HatSalePopup* initWithDelegate(SalePopupDelegate* delegate);
  void dealloc() override;

  void onStoreCustomPressed(StoreCustom* pressed, int32_t value) override;
  void onCustomBuyPressed();

  StoreCustom* custom = nullptr;  // retained; null when the sale or its item is missing

 protected:
  bool act(int32_t buttonId) override;
};

// A power-up that ran out (kinds 2 balloons, 3 hints, 4 teleports, 5 bombs).
class PowerupSalePopup : public SalePopup {
 public:
  static constexpr const char* kName = "PowerupSalePopup";
  static PowerupSalePopup* create();
  // Another kind lays out nothing but still names the popup.
  PowerupSalePopup* initWithDelegate(SalePopupDelegate* delegate, int32_t powerupKind);
  // The full product id of a power-up kind; null for another kind.
  static QvString* productOfKind(int32_t kind);

  int32_t kind = 0;

 protected:
  bool act(int32_t buttonId) override;
};

// The royal bundle offer: it buys itself on its own button; the popup goes a moment after.
class SuperiorBundlePopup : public Krel2Popup {
 public:
  static constexpr const char* kName = "SuperiorBundlePopup";
  static constexpr float kHideDelay = 2.75f;
  static SuperiorBundlePopup* create();
  SuperiorBundlePopup* initWith();
  void dealloc() override;

  RoyalBundleElement* bundle = nullptr;  // retained
};
