#pragma once

#include <cstdint>
#include <string>

#include "game/ads/AnalyticsSupervisor.h"
#include "game/menus/popups/StorePopups.h"
#include "game/store/InAppPurchase.h"
#include "game/store/StoreElements.h"
#include "game/store/StoreHelper.h"
#include "game/store/StoreSales.h"
#include "qvframework/core/QvArray.h"
#include "qvframework/ui/ButtonDelegate.h"
#include "qvframework/ui/Popup.h"
#include "qvframework/visual/View.h"

class StoreCategory;
class VBox;
class ViewTransitionInterface;

// The full-screen store: the category tabs on its main page between the status bar and the
// power-up bar, and a page of cards per category as its child view.
class StoreViewController : public View,
                            public ButtonDelegate,
                            public StoreSalesDelegate,
                            public StoreElementDelegate,
                            public StoreCustomDelegate,
                            public InAppPurchaseDelegate,
                            public PopupDelegate,
                            public StorePopupDelegate,
                            public AnalyticsSupervisorDelegate {
 public:
  // Button ids of the main page (0 back) and of the pages (1 back, 3..6 the power-up bar);
  // a tab is kFirstTab + its category type.
  static constexpr int32_t kBackButton = 0, kPageBackButton = 1, kFirstTab = 7;

  static StoreViewController* create();
  // The store on its main page; the category's page opens when the store is shown (5: none).
  StoreViewController* initWithParent(View* parent, const std::string& from, StoreHelper::CategoryType category,
                                      StoreHelper::SubCategoryType subCategory);
  using View::initWithParent;
  // Makes a store the child view `slot` of parent and shows it; the parent removes it when hidden.
  static StoreViewController* showIn(View* parent, int32_t slot, const std::string& from,
                                     StoreHelper::CategoryType category, StoreHelper::SubCategoryType subCategory);
  void dealloc() override;

  void draw() override;
  void update(float dt) override;
  bool processButtonDown(QV_BASE_BUTTON_EVENT event) override;
  void onActivated() override;
  void onTransitionFinished(View* from, View* to) override;
  void onChildViewHidden(int32_t index) override;

  void openCategory(StoreHelper::CategoryType type, StoreHelper::SubCategoryType subCategory);
  void onButtonPressed(int32_t buttonId) override;
  void onSaleBought(StoreSales::Sale* sale) override;
  void setCategoryBadgeCount(int32_t count);
  void onStoreElementPressed(StoreElement* element, int32_t value) override;
  void onStoreCustomPressed(StoreCustom* custom, int32_t value) override;

  // Results of the platform purchases this screen started; the catalogue granted them already,
  // the screen presents.
  void purchaseSucceeded(QvString* productId) override;
  void purchaseCancelled(QvString* productId) override;
  void purchaseFailed(QvString* productId, QvString* message) override;
  // The buy-more-coins popup: its button 1 buys the suggested pack.
  void popupCustomButtonPressed(Popup* popup, int32_t buttonId) override;
  void popupClosed(Popup* popup) override;
  void popupClosePressed(Popup*) override {}
  void onStorePopupOpenStore() override;
  // The item the event describes (analyticsSubject): "screen", "sale", "type", "item", "value".
  void fillAnalyticsParamsF2p(QvDictionary* parameters, const AnalyticsEventF2p* event) override;

  // The smallest coin pack of the coins page that covers cost minus the balance (the first of
  // equal ones); null when none does.
  StoreElement* findCoinPackFor(int32_t cost);
  static StoreElement* smallestPackCovering(QvArray<StoreElement>* packs, int32_t shortfall);
  // After every platform result: the buy-more-coins popup goes and the item that waited for the
  // coins is bought when they now suffice.
  void completePendingPurchase();
  // The item was put on: the cards of its section show who wears what.
  void dressCustomization(StoreCustom* item);
  Popup* getBuyMoreCoinsPopup() const { return buyMoreCoinsPopup; }

  // The category type's name in analytics ("coins" .. "merchandise").
  static std::string categoryName(int32_t type);
  StoreHelper::CategoryType getCurrentCategory() const { return currentCategory; }
  VBox* getCategoryList() const { return categoryList; }
  QvArray<StoreCategory>* getCategories() const { return categories; }
  QvArray<StoreElement>* getElements() const { return elements; }
  QvArray<StoreCustom>* getCustoms() const { return customs; }
  // Tests: the next store's first page goes into slot 0 again.
  static void resetPageSlot();

 private:
  void logBack();
  void releaseShownItems(bool customsToo);
  // Takes the bought sale's card off the sales page.
  void removeSaleCard(StoreSales::Sale* sale);
  // The royal bundle bought from its card on the sales page.
  void onRoyalBundleBought(BaseElement* card);
  void closeSaleCategory();
  // Logs the event with the item's parameters.
  void logWithSubject(const char* event, StoreAbstractElement* item);
  // Not enough coins for item: the pack that covers it, or the not-enough-coins popup.
  void offerCoinsFor(StoreAbstractElement* item, StoreElement* element, StoreCustom* custom);
  // The shown element whose product is productId; null when none.
  StoreElement* shownElementOf(QvString* productId) const;

  std::string from_;
  ViewTransitionInterface* savedTransition = nullptr;  // retained between onActivated and its end
  VBox* categoryList = nullptr;                        // not retained: in the scroll area
  QvArray<StoreCategory>* categories = nullptr;        // retained
  QvArray<StoreElement>* elements = nullptr;           // retained
  QvArray<StoreCustom>* customs = nullptr;             // retained
  StoreHelper::CategoryType initialCategory = StoreHelper::kCategoryMain;
  StoreHelper::SubCategoryType initialSubCategory = 0;
  StoreHelper::CategoryType currentCategory = StoreHelper::kCategoryMain;

  StoreAbstractElement* analyticsSubject = nullptr;  // not retained: set only while logging
  StoreElement* suggestedCoinPack = nullptr;         // retained
  Popup* buyMoreCoinsPopup = nullptr;                // not retained: the view holds it
  StoreElement* pendingElement = nullptr;            // retained
  StoreCustom* pendingCustom = nullptr;              // retained
  bool thanksPending = false;
};
