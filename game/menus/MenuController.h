#pragma once

#include <cstdint>
#include <set>
#include <string>

#include "game/ads/AdSeams.h"
#include "game/ads/InterstitialBanner.h"
#include "game/menus/CandyChanger.h"
#include "game/menus/InteractiveChompel.h"
#include "game/menus/Krel2View.h"
#include "game/menus/settings/SettingsController.h"
#include "game/play/PromoBanner.h"
#include "game/social/FacebookNetworkManager.h"
#include "game/store/PurchaseHelper.h"
#include "qvframework/ui/ButtonDelegate.h"
#include "game/menus/daily/DailySpin.h"
#include "qvframework/ui/Popup.h"
#include "qvframework/visual/TouchElement.h"

class AnimatedButtonEx;
class BouncingButton;
class CandyChanger;

// Screen 2, the title screen between the loading screen and the world map: the sky with its
// clouds, the hero and the candy changer, Play, Settings, Cartoons, Shop and Facebook. Built anew
// on every visit; the flags of the run are statics.
class MenuController : public Krel2View,
                       public ButtonDelegate,
                       public InteractiveChompelDelegate,
                       public PurchaseHelper::PurchaseStateChangedDelegate,
                       public InterstitialBannerDelegate,
                       public CandyChangerDelegate,
                       public PopupDelegate,
                       public FacebookNetworkManagerDelegate,
                       public TouchElementDelegate,
                       public SettingsDelegate,
                       public DailySpinDelegate,
                       public PromoBannerDelegate {
 public:
  enum ButtonId : int32_t {
    kPlay = 0, kSettings = 1, kCartoons = 2, kShop = 3, kGameCenter = 4, kDebug = 5, kFacebook = 6,
  };
  // Child views.
  enum SubView : int32_t { kSettingsView = 0, kDebugView = 1, kPackSelectView = 2, kDailySpinView = 3, kStoreView = 4 };
  static constexpr int32_t kMenuMusic = 361;
  static constexpr int32_t kAdEvent = 22;
  static constexpr int32_t kQuitQuestionText = 216;
  static constexpr int32_t kNoConnectionText = 105;

  // Owned by the caller (the root's screen table), like the other screens.
  static MenuController* create();
  View* initWithParent(View* parent) override;
  void dealloc() override;

  // Queues what the menu shows on the resource manager; the start-up and loading screens call
  // it before the menu is shown. The lists are kept in queuedResourceLists until unloaded.
  static void addMenuResources();
  // Unloads every queued list and empties the set.
  static void unloadMenuResources();
  static std::set<const int32_t*> queuedResourceLists;

  // The interstitial's turn: never on the first launch; with N sessions the launches where
  // (launchCount - 1) mod N == 1, every later launch when N is 1, none when N is below 1.
  static bool isInterstitialLaunch(int32_t launchCount, int32_t sessions);
  // The settings page chose another language: what the menu shows in words is built again.
  void onLanguageChanged(QvString* code) override;
  // The paid edition's pack pages made anew as child view 2; nothing in the free edition.
  void rebuildPackSelectView();
  // The same on the root's menu when there is one: the progress it shows changed elsewhere.
  static void rebuildMenuPackSelectView();
  // A new run of the application: the process-wide flags start clear.
  static void resetRunFlags();

  // The sub-views the menu opens by child index (settings 0, debug 1, daily spin 3), made anew
  // each time; today's stand-ins trace their names and close on back.
  View* createSubView(int32_t index);

  void onActivated() override;
  void onDeactivated() override;
  void onViewShown() override;
  void onBeforeChildViewShow(int32_t index) override;
  void onChildViewHidden(int32_t index) override;
  bool processButtonDown(QV_BASE_BUTTON_EVENT event) override;

  void onButtonPressed(int32_t id) override;
  void onChompelPlay() override { onPlayPressed(); }
  void onChompelInteraction() override;
  void purchaseStateChanged(const QvString* product, int32_t state) override;
  void onCandyChanged() override;
  void popupClosed(Popup* popup) override;
  void popupClosePressed(Popup*) override {}
  void popupCustomButtonPressed(Popup* popup, int32_t buttonId) override;
  void onLoggedIn(FacebookNetworkManager*) override;
  // The merchandise tooltip acts as the Shop button.
  void onTouchElementHit(int32_t id) override { onButtonPressed(id); }
  void onInterstitialBannerShown(InterstitialBanner* banner) override;
  void onInterstitialBannerPressed(InterstitialBanner* banner) override;
  Button* createActionButton(const BaseBanner* banner) override;
  Button* createCloseButton(const BaseBanner* banner) override;

  void onPlayPressed();
  void goToCartoons();
  void openStoreByType(int32_t type);
  // "lk:cartoons", "lk:blueshop", "lk:greenshop"; the shop-event preferences for every other.
  void handleLink(const std::string& link);
  void updateFacebookButton();
  // Opens the daily gift calendar when a gift is due and nothing else is open.
  void tryToShowDailySpin(bool* shown);
  void showDailyGiftIfDue() { tryToShowDailySpin(nullptr); }
  void tryToShowInterstitialBanner();
  // The paid edition's spin tells the menu when it is up and when it has gone.
  void onDailySpinShown() override;
  void onDailySpinClosed() override;
  DailySpin* dailySpin() const { return dailySpin_; }

  InteractiveChompel* hero() const { return hero_; }
  CandyChanger* candyChanger() const { return candy_; }
  BouncingButton* shopButton() const { return shopButton_; }
  AnimatedButtonEx* facebookButton() const { return facebookButton_; }
  BaseElement* merchandiseTooltip() const { return tooltip_; }
  Popup* quitPopup() const { return quitPopup_; }

 private:
  // The screen's children in drawing order (MenuView.cpp).
  void buildMenuView();
  void rebuildPromoBanner();
  void onPromoBannerLink(const std::string& link) override;
  void addClouds();
  void addMerchandiseTooltip();
  AnimatedButtonEx* addFileButton(int32_t file, int32_t id, int32_t quad, BaseElement* content, float adjust);
  AnimatedButtonEx* createRoundButton(int32_t id, int32_t iconQuad, int32_t placeQuad);
  void openStore(const char* from, int32_t category, int32_t subCategory);
  // The paid edition's store overlay on its green tab at row, with the shop-event preferences.
  void openPaidStore(int32_t row);
  void commonTail();
  void commonTailWithCloudCheck();
  // An interstitial event with the banner's id and how often banners were shown.
  void logInterstitialEvent(const char* event, const InterstitialBanner* banner);

  InteractiveChompel* hero_ = nullptr;  // children of the screen
  PromoBanner* promoBanner_ = nullptr;
  CandyChanger* candy_ = nullptr;
  BouncingButton* shopButton_ = nullptr;
  AnimatedButtonEx* facebookButton_ = nullptr;
  BaseElement* tooltip_ = nullptr;
  Popup* quitPopup_ = nullptr;  // retained while shown
  DailySpin* dailySpin_ = nullptr;  // a child of the screen while it is up
  int32_t heroInteractions_ = 0;
  bool activated_ = false;
};
