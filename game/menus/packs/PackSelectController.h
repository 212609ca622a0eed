#pragma once

#include <cstdint>

#include "game/media/MovieMgr.h"
#include "game/menus/Krel2View.h"
#include "game/menus/packs/PackSelectElement.h"
#include "game/play/HeroHats.h"
#include "game/store/InAppPurchase.h"
#include "game/store/PurchaseHelper.h"
#include "qvframework/ui/ButtonDelegate.h"
#include "qvframework/ui/ParallaxContainer.h"
#include "qvframework/ui/Popup.h"
#include "qvframework/visual/Timeline.h"
#include "qvframework/visual/TouchElement.h"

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
                             public MovieMgrDelegate,
                             public TouchElementDelegate,
                             public PackSelectElementDelegate {
 public:
  enum ButtonId : int32_t {
    kNext = 0, kPrevious = 2, kStore = 3, kUnlockAll = 4, kBack = 5, kSocialA = 6, kSocialB = 7, kCartoons = 8,
  };
  enum : int32_t {
    kLevelGridView = 0, kTitleFirstString = 20, kFinalString = 29, kStayTunedString = 30, kMoreGamesString = 31,
    kUnlockAllString = 46,
  };
  static constexpr int32_t kShownTimeline = 10;
  static constexpr float kShownDelay = 0.2f;
  static constexpr int32_t kOutroMovie = 4, kMenuMusic = 361;
  // The product's two pages on the social networks, buttons 6 and 7 of the final page.
  static constexpr const char* kSocialPages[] = {"https://www.facebook.com/chompelgame", "https://twitter.com/chompelgame"};

  static PackSelectController* create();
  View* initWithParent(View* parent) override;
  void dealloc() override;
  void update(float dt) override;
  void onBeforeChildViewShow(int32_t index) override;
  void onChildViewHidden(int32_t index) override;
  void onActivated() override;
  // Timeline 10 of the view on show tells which page was looked at, a moment after each showing.
  void onViewShown() override;
  // The outro ended: the final page and the game-completed popup.
  void onMovieFinished(QvString* name) override;
  // The merchandise tooltip acts as the store button.
  void onTouchElementHit(int32_t id) override { onButtonPressed(id); }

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
  bool isMoreGamesPage(int32_t page) const { return pageOffset == 1 && page == 0; }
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
  BaseElement* hatFront = nullptr;            // the worn hat's pieces on the hero; null: none
  BaseElement* hatBack = nullptr;
  Timeline* walk = nullptr;                   // on the hero while it walks
  Button* nextArrow = nullptr;
  Button* previousArrow = nullptr;
  BaseElement* storeButton = nullptr;
  BaseElement* unlockAll = nullptr;
  Button* unlockAllButton = nullptr;
  BaseElement* finalPageButtons = nullptr;
  BaseElement* moreGames = nullptr;            // the more-games page's list, when it exists
  Text* moreGamesTitle = nullptr;
  BaseElement* tooltip = nullptr;              // the merchandise tooltip's holder, shown with the store button

 private:
  void build();
  void buildMoreGamesPage(BaseElement* pages);
  void buildPages();
  void buildBar();
  void showPairFor(int32_t page);
  void showStoreButton(bool shown);
  void logShown();
  void setArrowShown(Button* arrow, bool shown);
  void buy(QvString* product);
  void boxOpened(int32_t pack);
  void startWalk();
  void dressHero(const HeroHats::Hat* hat);
  Vector heroSpot(int32_t page) const;
  float pageWidth() const;
};
