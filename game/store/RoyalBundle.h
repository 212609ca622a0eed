#pragma once

#include <cstdint>
#include <functional>

#include "game/store/InAppPurchase.h"
#include "game/store/StoreElements.h"

class BaseElement;
class QvDictionary;
class QvString;
class XMLNode;

// A store item shown as a large offer card (RoyalBundleVisualElement) rather than a pack card:
// the card asks it for its title, description, picture and reward icon.
class RoyalBundleBase : public StoreElement {
 public:
  virtual QvString* getTitle() = 0;
  virtual QvString* getDescription() = 0;
  // The card's picture file; null for none.
  virtual QvString* getPicturePath() = 0;
  // The reward icon the card shows beside its picture; null for none.
  virtual BaseElement* createIconElement() = 0;
};

// The royal bundle: a one-time platform product that brings power-ups, the unlimited-energy hat
// and no more ads. The catalogue grants it whoever bought it; bought means the preference
// "royalbundle" is set.
class RoyalBundleElement : public RoyalBundleBase, public InAppPurchaseDelegate {
 public:
  static constexpr int32_t kTitleString = 254, kDescriptionString = 255;

  static RoyalBundleElement* create();
  // selfBuying: the card buys the bundle itself (popups), under the processing overlay; else it
  // tells the element's delegate like any store element (the store page).
  RoyalBundleElement* initWithFlag(bool selfBuying);
  void dealloc() override;

  void notifyDelegate() override;
  QvString* getTitle() override;
  QvString* getDescription() override;
  QvString* getPicturePath() override { return nullptr; }
  BaseElement* createIconElement() override { return nullptr; }

  // Each result hides the overlay once; a success of the bundle also thanks the player and runs
  // onBought (the grant itself is the catalogue's).
  void purchaseSucceeded(QvString* productId) override;
  void purchaseCancelled(QvString* productId) override;
  void purchaseFailed(QvString* productId, QvString* message) override;

  static bool isBought();
  // The free-to-play edition offers the bundle until it is bought.
  static bool isOnOffer();
  // Once per installation: "royalbundle", the power-ups (not when restoring: they were used up
  // long ago), the unlimited-energy hat worn in place of any other, and the ads switched off.
  // False, changing nothing, when it was granted before.
  static bool grant(bool restoring);

  bool selfBuying = false;
  // The card is drawn large (a popup's); set with selfBuying, the store page draws it plain.
  bool largeCard = false;
  // Run after the bundle was bought here; whoever sets it clears it before going away.
  std::function<void()> onBought;
  // A purchase started here waits for its result (the element keeps itself until then).
  bool waiting() const { return waiting_; }

 protected:
  BaseElement* createVisual() override;

 private:
  // The result arrived: the overlay goes and the element lets itself go.
  void finishWaiting();
  bool waiting_ = false;
};

// An offer of a special sale, on the store's sales page: its title, description and picture come
// with the sale. A customization is paid in coins and worn at once; anything else is bought as a
// pack.
class StoreSpecialOffer : public RoyalBundleBase {
 public:
  static StoreSpecialOffer* createWithXMLNode(XMLNode* node, QvDictionary* strings, StoreSales::SpecialSale* special);
  StoreSpecialOffer* initWithXMLNode(XMLNode* node, QvDictionary* strings, StoreSales::Sale* special) override;
  void dealloc() override;

  bool buy(InAppPurchaseDelegate* purchaseDelegate) override;
  QvString* getTitle() override { return title; }
  QvString* getDescription() override { return description; }
  QvString* getPicturePath() override;
  BaseElement* createIconElement() override;

  int32_t itemType = 0;
  QvString* title = nullptr;        // retained; null when the strings lack it
  QvString* description = nullptr;  // retained; null when the strings lack it

 protected:
  BaseElement* createVisual() override;
};
