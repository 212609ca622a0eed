#pragma once

#include <cstdint>

#include "game/menus/Krel2View.h"
#include "game/menus/packs/PackSelectElement.h"
#include "game/store/InAppPurchase.h"
#include "game/store/PurchaseHelper.h"
#include "qvframework/ui/ButtonDelegate.h"
#include "qvframework/ui/ParallaxContainer.h"
#include "qvframework/ui/Popup.h"
#include "qvframework/visual/Timeline.h"

class BulletBar;
class Button;
class Text;

// The pack pages' parts in drawing order: the background halves, the pager with the boxes, the
// corners and arrows, the titles, the bar with its bullets and counters, the store button and
// the unlock-all group.
class PackSelectView : public BaseElement {
 public:
  static PackSelectView* create();
};

// The paid edition's pack pages (the menu's child view 2): the six packs as boxes on pages the
// player swipes through, the hero on the furthest open one, a final page, and the way into a
// pack's level grid (child view 0) or, for a closed pack, its purchase.
class PackSelectController : public Krel2View,
                             public ButtonDelegate,
                             public ParallaxContainerProtocol,
                             public TimelineDelegate,
                             public PopupDelegate,
                             public PurchaseHelper::PurchaseStateChangedDelegate,
                             public InAppPurchaseDelegate,
                             public PackSelectElementDelegate {
 public:
  enum ButtonId : int32_t {
    kNext = 0, kPrevious = 2, kStore = 3, kUnlockAll = 4, kBack = 5, kSocialA = 6, kSocialB = 7, kCartoons = 8,
  };
  enum : int32_t { kLevelGridView = 0, kTitleFirstString = 20, kFinalString = 29, kStayTunedString = 30, kUnlockAllString = 46 };
  static constexpr int32_t kShownTimeline = 10;

  static PackSelectController* create();
  View* initWithParent(View* parent) override;
  void dealloc() override;
  void update(float dt) override;
  void onBeforeChildViewShow(int32_t index) override;
  void onChildViewHidden(int32_t index) override;
  void onActivated() override;
  void onViewShown();

  void onButtonPressed(int32_t id) override;
  void packSelectBoxPressed(PackSelectElement* element) override;
  void packSelectUnlockBoxPressed(PackSelectElement* element) override;
  void parallaxContainerWillMoveToStop(ParallaxContainer* container, int32_t stop, int32_t direction) override;
  void parallaxContainerDidStop(ParallaxContainer* container, int32_t stop) override;
  void timelineFinished(Timeline* timeline) override;
  void popupClosed(Popup*) override {}
  void popupClosePressed(Popup*) override {}
  void popupCustomButtonPressed(Popup* popup, int32_t buttonId) override;
  void purchaseStateChanged(const QvString* product, int32_t state) override;
  void purchaseSucceeded(QvString*) override {}
  // A cancelled purchase only takes the busy overlay away: left up, it would hold the screen.
  void purchaseCancelled(QvString*) override;
  void purchaseFailed(QvString* product, QvString* message) override;

  int32_t finalPage() const { return kPackCountOnPages + pageOffset; }
  // The pack shown on a page, -1 on the final and more-games pages.
  int32_t packOnPage(int32_t page) const;
  bool isOpenPage(int32_t page) const;
  // The page the hero stands on at the start: the current page when its pack is open, else the
  // highest open one; -1 with none.
  int32_t startHeroPage() const;

  static constexpr int32_t kPackCountOnPages = 6;
  int32_t currentPage = 0;
  int32_t pageOffset = 0;  // 1 with the more-games page in front
  int32_t heroPage = -1, heroTargetPage = -1, heroFinalPage = -1;
  PackSelectView* view = nullptr;            // children
  ParallaxContainer* pager = nullptr;
  BulletBar* bullets = nullptr;
  PackSelectElement* tiles[kPackCountOnPages] = {};
  Text* titles[kPackCountOnPages] = {};
  BaseElement* corners[4] = {};
  BaseElement* hero = nullptr;
  Timeline* walk = nullptr;                   // on the hero while it walks
  Button* nextArrow = nullptr;
  Button* previousArrow = nullptr;
  BaseElement* storeButton = nullptr;
  BaseElement* unlockAll = nullptr;
  Button* unlockAllButton = nullptr;
  BaseElement* finalPageButtons = nullptr;

 private:
  void build();
  void buildPages();
  void buildBar();
  void showPairFor(int32_t page);
  void setArrowShown(Button* arrow, bool shown);
  void buy(QvString* product);
  void boxOpened(int32_t pack);
  void startWalk();
  Vector heroSpot(int32_t page) const;
  float pageWidth() const;
};
