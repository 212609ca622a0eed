#pragma once

#include <cstdint>
#include <string>

#include "game/menus/store/MerchLayout.h"
#include "game/menus/store/StoreLayouts.h"
#include "game/store/InAppPurchase.h"
#include "qvframework/ui/ButtonDelegate.h"
#include "qvframework/visual/BaseElement.h"
#include "qvframework/visual/TimelineDelegate.h"

class InAppStore;
class Processing;
class TouchableHint;

class InAppStoreClosedDelegate {
 public:
  virtual ~InAppStoreClosedDelegate() = default;
  virtual void onInAppStoreClosed(InAppStore* store) = 0;
};

// The paid edition's store overlay, drawn over a still of the screen that opened it: power-up
// packs on the blue tab, customizations on the green one, each bought through the platform store
// (which grants them before the overlay hears of it), and merchandise on a third tab when there is
// some on offer here. It also runs the first-purchase tutorials:
// a finger leads to a free balloons or hints gift, or to the item sets. The free edition's
// catalogue has none of the overlay's art: there it only records why it was opened and closes on
// back.
class InAppStore : public BaseElement,
                   public ButtonDelegate,
                   public TimelineDelegate,
                   public InAppPurchaseDelegate,
                   public BlueLayoutDelegate,
                   public GreenLayoutDelegate,
                   public MerchLayoutDelegate {
 public:
  static constexpr const char* kName = "InAppStore";
  enum Tab : int32_t { kBlueTab = 0, kGreenTab = 1, kMerchTab = 2 };
  // Tutorials asked of initWith, and the states they run as.
  enum TutorialType : int32_t { kNoTutorial = 0, kBalloonsTutorial = 1, kItemSetTutorial = 2, kHintsTutorial = 3 };
  enum TutorialState : int32_t { kNone = 0, kFinalHint = 1, kItemSetHint = 2, kBalloonsHint = 3, kHintsHint = 4 };
  static constexpr int32_t kCheatButton = 2;
  static constexpr int32_t kShowContent = 0, kHideContent = 1;

  static InAppStore* create();
  // On the tab of the last visit with its row, no tutorial.
  InAppStore* init() override;
  // Recorded as "initWith TAB ROW TUTORIAL"; row is the row of that tab's layout (blue 0..3,
  // green 4..7).
  InAppStore* initWith(int32_t tab, int32_t row, int32_t tutorialType);
  // The overlay a link opens: "lk:blueshop" the bundles of the blue tab, "lk:greenshop" the item
  // sets of the green one; null for any other link.
  static InAppStore* createForLink(const std::string& link);
  // Whether this edition's overlay is the real one (the paid catalogue holds its art).
  static bool isBuilt();

  void switchTab(int32_t newTab);
  void close();
  void onButtonPressed(int32_t id) override;
  void timelineFinished(Timeline* timeline) override;
  void update(float dt) override;
  bool processButtonDown(QV_BASE_BUTTON_EVENT event) override;
  bool onTouchDown(float x, float y, int32_t touchIndex) override;
  bool onTouchMove(float x, float y, int32_t touchIndex) override;
  bool onTouchUp(float x, float y, int32_t touchIndex) override;
  void dealloc() override;

  void purchaseSucceeded(QvString* productId) override;
  void purchaseCancelled(QvString* productId) override;
  void purchaseFailed(QvString* productId, QvString* message) override;
  void productsReceived(QvArray<ProductData>* products) override;
  void onBlueLayoutEvent(int32_t event) override;
  void onGreenLayoutEvent(int32_t event) override;
  void onMerchLayoutEvent(int32_t event) override;
  // The card's product page opens in the browser.
  void onMerchProductPressed(MerchElement* card) override;

  InAppStoreClosedDelegate* closedDelegate = nullptr;  // not retained
  int32_t tab = kBlueTab;
  BaseElement* content = nullptr;
  BlueLayout* blueLayout = nullptr;
  GreenLayout* greenLayout = nullptr;
  MerchLayout* merchLayout = nullptr;  // only with merchandise on offer
  bool productsLoaded = false;
  Processing* processingOverlay = nullptr;  // a child while a purchase runs
  bool thanksPending = false;
  bool closing = false;
  int32_t tutorialState = kNone;
  bool replayingTouch = false;
  TouchableHint* hint = nullptr;  // a child

 private:
  void buildBlueLayout(int32_t row);
  void buildGreenLayout(int32_t row);
  void replaceLayout(StoreLayout* old, StoreLayout* made, int32_t layoutTab);
  void addHint(float radius, float x, float y);
  void giveTutorialGift(const char* item, int32_t count, const char* passedKey);
  void buy(QvString* product);
  void stopProcessing();
  bool routeToHint(float x, float y, int32_t touchIndex, int32_t phase);
};
