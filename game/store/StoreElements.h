#pragma once

#include <cstdint>

#include "game/store/StoreSales.h"
#include "qvframework/core/QvObject.h"

class BaseElement;
class InAppPurchaseDelegate;
class QvDictionary;
class QvString;
class XMLNode;

// One item of the store, read from a "sku" of the store configuration: its pack size, its price
// (-1: sold for real money), its icon, the sale that ran when it was read and, for the hints
// packs, the pack its free units are counted against.
class StoreAbstractElement : public QvObject {
 public:
  void dealloc() override;

  // The running, not yet bought sale's count and cost, else the item's own.
  int32_t getCount() const;
  int32_t getCost() const;
  // The units a bigger pack gives beyond the base pack's unit price; 0 without a usable base.
  int32_t getFreeCount() const;
  void setBaseElement(StoreAbstractElement* base);
  StoreAbstractElement* getBaseElement() const { return base_; }
  // True when bought with coins or when a platform purchase was started.
  virtual bool buy(InAppPurchaseDelegate* purchaseDelegate) = 0;
  // The item's card, made on first use and kept until releaseVisual; null when it cannot be made.
  BaseElement* getVisual();
  void releaseVisual();

  QvString* getAction() const { return action; }
  StoreSales::Sale* getSale() const { return sale; }

  int32_t icon = 0;
  int32_t count = 0;
  int32_t cost = -1;
  QvString* action = nullptr;  // retained: short key of a pack, full product id of a custom item
  // Retained: a later load of the sales replaces the model's list while this item may still show.
  StoreSales::Sale* sale = nullptr;
  bool bestValue = false;

 protected:
  // count, cost (-1 when absent), icon, action, best_value; the sale kept.
  void readSku(XMLNode* node, StoreSales::Sale* itemSale);
  virtual BaseElement* createVisual() = 0;

 private:
  StoreAbstractElement* base_ = nullptr;  // retained
  BaseElement* visual_ = nullptr;         // retained
};

class StoreElement;

class StoreElementDelegate {
 public:
  virtual ~StoreElementDelegate() = default;
  virtual void onStoreElementPressed(StoreElement* element, int32_t value) = 0;
};

// A consumable pack: coins, hints, balloons, teleports or bombs.
class StoreElement : public StoreAbstractElement {
 public:
  static StoreElement* createWithXMLNode(XMLNode* node, QvDictionary* strings, StoreSales::Sale* itemSale);
  virtual StoreElement* initWithXMLNode(XMLNode* node, QvDictionary* strings, StoreSales::Sale* itemSale);

  // Real money through the platform store, else coins for a power-up or hints pack (a coin pack
  // cannot be paid with coins).
  bool buy(InAppPurchaseDelegate* purchaseDelegate) override;
  // The counter a purchase of count units credits ("bm5", "hints5", "teleports4", "bombs4" for
  // the unlimited packs); null for any other kind.
  QvString* getGrantProduct(int32_t units) const;
  virtual void notifyDelegate();
  void setDelegate(StoreElementDelegate* newDelegate) { delegate = newDelegate; }

  StoreElementDelegate* delegate = nullptr;  // not retained
  // What coins bought for real money here are added as (empty: the catalogue's default).
  const char* coinsSource = "";

 protected:
  BaseElement* createVisual() override;
};

class StoreCustom;

class StoreCustomDelegate {
 public:
  virtual ~StoreCustomDelegate() = default;
  virtual void onStoreCustomPressed(StoreCustom* custom, int32_t value) = 0;
};

// A customization bought once for coins and then worn: a hat, candy skin, finger trace or set.
class StoreCustom : public StoreAbstractElement {
 public:
  static StoreCustom* createWithXMLNode(XMLNode* node, QvDictionary* strings, StoreSales::Sale* itemSale);
  virtual StoreCustom* initWithXMLNode(XMLNode* node, QvDictionary* strings, StoreSales::Sale* itemSale);
  void dealloc() override;

  bool buy(InAppPurchaseDelegate* purchaseDelegate) override;
  // Pays the price, puts the item on and thanks the player; false when the coins are short.
  bool payAndActivate();
  // An owned item is put on; another is bought with coins and put on. False when the coins are
  // short.
  bool press();
  void setDelegate(StoreCustomDelegate* newDelegate) { delegate = newDelegate; }
  // The header of the item's subcategory on the page; the active item shows its icon there.
  void setHeader(int32_t index, BaseElement* headerElement);
  void showInHeader();
  // The state may have changed elsewhere: the card takes its art again and plays its refresh.
  void refreshVisual();

  StoreCustomDelegate* delegate = nullptr;  // not retained
  QvString* description = nullptr;          // retained: localised, "%1" filled with "descText"
  int32_t categoryIcon = 0;
  int32_t descIcon1 = 0;
  int32_t descIcon2 = 0;
  bool owned = false;
  int32_t subcategoryIndex = 0;
  bool active = false;
  BaseElement* header = nullptr;  // not retained

 protected:
  BaseElement* createVisual() override;
};

namespace StoreCustomUtils {
// Puts the customization on (state 2); the item of its table that was worn goes back to owned.
void activateState(QvString* productId);
// Pays price in coins, puts the item on and thanks the player; false, changing nothing, when the
// coins are short (customizations have no platform purchase: no coin price, nothing to pay).
bool payAndActivate(int32_t price, QvString* productId);
}  // namespace StoreCustomUtils
