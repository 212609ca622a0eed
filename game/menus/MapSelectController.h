#pragma once

#include <cstdint>
#include <string>

#include "game/ads/AdSeams.h"
#include "game/map/CartoonNode.h"
#include "game/media/MovieMgr.h"
#include "game/map/ChestNode.h"
#include "game/map/GatesNode.h"
#include "game/map/LevelNode.h"
#include "game/map/MapChompelController.h"
#include "game/map/SoloObject.h"
#include "game/menus/Krel2View.h"
#include "game/play/BlueStartHub.h"
#include "game/play/StatusBar.h"
#include "game/social/FacebookNetworkManager.h"
#include "game/menus/popups/OutOfEnergyPopup.h"
#include "game/menus/popups/SalePopups.h"
#include "game/media/SeamLog.h"
#include "game/media/SeamView.h"
#include "game/store/StoreHelper.h"
#include "qvframework/resources/ProcessingQueue.h"
#include "qvframework/ui/ButtonDelegate.h"
#include "qvframework/ui/Popup.h"
#include "qvframework/visual/TouchElement.h"

class BlitzButton;
class ElementTouchStates;
class Image;
class MapElement;
class StoreButton;

// Screen 9, the world map: the map with the hero, the status bar, back and store. A tap on a
// level walks the hero there and opens the level's start hub; the hub's play spends one energy
// and starts the level. Built anew on every visit, so the unlocks the progress queued while the
// map was away play when it is activated.
class MapSelectController : public Krel2View,
                            public ButtonDelegate,
                            public LevelNodeDelegate,
                            public PopupDelegate,
                            public EnergyPopupDelegate,
                            public SalePopupDelegate,
                            public SoloObjectDelegate,
                            public GatesNodeDelegate,
                            public ChestNodeDelegate,
                            public CartoonNodeDelegate,
                            public StatusBarDelegate,
                            public BlueStartHubDelegate,
                            public MapChompelControllerDelegate,
                            public ProcessingQueueDelegate,
                            public FacebookNetworkManagerDelegate,
                            public ExternalAdsPresenterDelegate,
                            public MovieMgrDelegate,
                            public TouchElementDelegate {
 public:
  enum ButtonId : int32_t { kBack = 0, kStore = 1, kBlitz = 2, kAchievements = 3 };
  static constexpr int32_t kStoreView = 0;
  static constexpr int32_t kMenuMusic = 361;
  static constexpr const char* kStartHubName = "startHub";

  // Where a press on the Blitz button leads: message 291 (no server configuration), the
  // "blitz_update" popup of message 290 (another minimum version), the Blitz screen, or message
  // 105 (no identity and no network). The tutorial skips the first two checks.
  enum BlitzEntry : int32_t { kBlitzNoConfig = 291, kBlitzUpdate = 290, kBlitzOpen = 10, kBlitzNoNetwork = 105 };
  static constexpr int32_t kBlitzVersion = 2;
  static BlitzEntry blitzEntryFor(bool configReceived, int32_t minimumVersion, bool tutorial, bool identityOrNetwork);

  static MapSelectController* create();
  View* initWithParent(View* parent) override;
  void dealloc() override;

  // Queues each of the map's resource lists whose first resource is not loaded; the loading and
  // start-up screens call it before the map shows.
  static void addMapResources();
  static void removeMapResources();

  void update(float dt) override;
  void onViewShown() override;
  bool processButtonDown(QV_BASE_BUTTON_EVENT event) override;
  void onActivated() override;
  void onDeactivated() override;
  void onChildViewShown(int32_t index) override;
  void onChildViewHidden(int32_t index) override;

  // The hero stands still, no walk is going on, no switch, sub-view, hub or energy popup.
  bool canInteract();
  void showStartHub(int32_t pack, int32_t level);
  // Starts the level of PREFS_CURRENT_PACK/LEVEL in that play mode; the energy is spent only
  // when the root takes the switch.
  void startLevel(int32_t chType);
  void walkToFirstLevelWithoutAllMedals();
  void showOutOfEnergyPopup(const char* from);
  // The cartoons screen on the node's episode (none: the list), back to the map.
  void openCartoon(CartoonNode* node, QvDictionary* params);

  void onButtonPressed(int32_t id) override;
  // The merchandise tooltip acts as the store button.
  void onTouchElementHit(int32_t id) override { onButtonPressed(id); }

  void onLevelChoose(LevelNode* node) override;
  void onLevelNodeUnlocked(LevelNode* node) override;

  void popupCustomButtonPressed(Popup* popup, int32_t buttonId) override;
  // Logs the sale popups' closing.
  void popupClosePressed(Popup* popup) override;
  void popupClosed(Popup* popup) override;

  // The map's offers after the unlocks (MapSelectControllerOffers.cpp): the first of the chain
  // that applies is shown; false when none.
  bool tryToShowSomePopup();
  // The bundle offer is made once a run; a new run in the same process starts over (tests).
  static void resetRunFlags() { bundleOfferedThisSession = false; }
  // Pays the reward of the earliest started mission that is completed and not yet rewarded and
  // shows it (MapSelectControllerMissions.cpp); false when none is left.
  bool showNextMissionReward();
  void onSalePopupOpenStore(SalePopup* popup, StoreHelper::CategoryType category,
                            StoreHelper::SubCategoryType subCategory) override;
  void onLoggedIn(FacebookNetworkManager*) override;

  // The ad spot's offer of coins for an ad (MapSelectControllerAds.cpp); the no-video popup
  // when no ad is there.
  void showVideoOfferPopup();
  void onExternalAdsPreShow(const Params& params) override;
  // Pays what the ad's context names: a video only when watched to 95 %.
  void onExternalAdsPostShow(const Params& params) override;
  // The ad context: the reward type (1 coins, 2 energy) and its amount in 8 bytes.
  static int64_t adContext(int32_t type, int32_t amount);
  Popup* getVideoOfferPopup() const { return videoOfferPopup; }
  // The game was finished: the outro movie, then the game-completed popup.
  void playOutro();
  void onMovieFinished(QvString* name) override;

  void onEnergyPopupVideo() override;
  void onEnergyPopupCartoon() override;
  void onEnergyPopupOpenStore(StoreHelper::CategoryType category, const std::string& from) override;

  void onSoloObjectPressed(SoloObject* object, int32_t kind) override;
  // "lk:cartoons" opens the cartoons; other links inside the game lead nowhere from the map.
  void onSoloObjectLink(SoloObject* object, const std::string& link) override;

  void onGatesOpened(GatesNode*) override {}
  void onGatesBuyPressed(GatesNode* node) override;
  void onGatesGetMedalsPressed(GatesNode* node) override;
  bool canInteract(GatesNode*) override { return canInteract(); }

  void onChestOpened(ChestNode*) override {}
  void onChestRewardRecieved(ChestNode* node, const Rewards::Result& reward) override;
  void onChestPopupClosed(ChestNode* node) override;
  bool canInteract(ChestNode*) override { return canInteract(); }

  void onCartoonPopupShown(CartoonNode* node) override;
  void onCartoonWatchPressed(CartoonNode* node) override;
  void onCartoonDeclined(CartoonNode* node) override;
  void onCartoonRewardGranted(CartoonNode*) override {}
  // Pays the first cartoon node whose reward is pending (one a pass); a held node is skipped once.
  void checkCartoonRewards() override;
  void openCartoon(CartoonNode* node) override;
  bool canInteract(CartoonNode*) override { return canInteract(); }

  void onCoinsPressed(StatusBar* bar, CoinsIndicator* coins) override;
  void onEnergyPressed(StatusBar* bar, EnergyIndicator* energy) override;

  void onStartHubEvent(int32_t type) override;

  void onChompelPassNode(MapChompel* hero, GraphNode* node) override;
  void onChompelFinishMovingToNode(MapChompel* hero, LevelNode* node) override;

  void onElementProcessed(ProcessingQueue*, ProcessingQueueElement*) override {}
  void onQueueFinished(ProcessingQueue* queue) override;

  MapElement* getMapElement() const { return mapElement; }
  MapChompelController* getChompelController() const { return chompelController; }
  StatusBar* getStatusBar() const { return statusBar; }
  BaseElement* getMerchandiseTooltip() const { return merchTooltip; }
  StoreButton* getStoreButton() const { return storeButton; }
  // Null while Blitz is not available; the holder carries the button and the tutorial's dim and
  // finger.
  BlitzButton* getBlitzButton() const { return blitzButton; }
  BaseElement* getBlitzHolder() const { return blitzHolder; }
  BaseElement* getBlitzTutorialFinger() const { return blitzTutorialFinger; }
  bool isWalkInterrupted() const { return walkInterrupted; }
  Popup* getCurrentPopup() const { return currentPopup; }

 private:
  bool isHeroJumping() const;
  void addButtons();
  // An image of the achievements button, with the badge of unseen achievements when asked.
  static Image* achievementsButtonImage(int32_t quad, bool badge);
  // Shown only when the merchandise offers want it.
  void addMerchandiseTooltip();
  // Left of the back button's width from the bottom right corner, only while Blitz is available;
  // while its tutorial is due the map dims, points at the button and takes no other touch.
  void createBlitzButton(BaseElement* backButton);
  void addBlitzTutorial(BaseElement* holder, BlitzButton* button);
  void onBlitzPressed();
  // The ad spot: the cartoons for a player who bought the royal bundle, else the video offer.
  void onAdSpotPressed();
  // The offer's button: the ad of the offer's kind for its coins (2) or energy (1); it hides.
  void answerVideoOffer(int32_t button);
  // Back from a cartoon that was watched: the node's or the energy popup's reward.
  void receiveCartoonRewards();
  void openStore(const char* from, int32_t category, int32_t subCategory = 0);
  // The offer the chain picks, built and disarmed; null when none applies.
  Popup* chooseOffer();
  // The offer's button: the Facebook login or the Blitz hat's store; the offer hides.
  void answerOffer(Popup* popup);
  // The out-of-energy popup, else the map's offers, else the paused walk goes on.
  void afterUnlocks();
  // A mission reward closed: the next one, else the missions list.
  void afterMissionReward();
  // The missions list, when a mission is open; its closing marks the collected ones seen.
  void showMissionsList();

  MapElement* mapElement = nullptr;  // a child
  MapChompelController* chompelController = nullptr;  // owned
  StatusBar* statusBar = nullptr;  // a child
  BaseElement* merchTooltip = nullptr;  // a child
  StoreButton* storeButton = nullptr;   // a child
  BlitzButton* blitzButton = nullptr;   // inside blitzHolder
  BaseElement* blitzHolder = nullptr;   // a child
  BaseElement* blitzTutorialFinger = nullptr;  // inside blitzHolder; forgotten once Blitz opens
  ElementTouchStates* savedTouchStates = nullptr;  // retained; the touch flags the tutorial took
  bool walkInterrupted = false;
  Popup* currentPopup = nullptr;  // the offer shown; forgotten when it closes
  Popup* missionGiftPopup = nullptr;  // the mission reward shown; forgotten when it closes
  Popup* videoOfferPopup = nullptr;  // the ad spot's offer; forgotten when answered
  int32_t videoOfferKind = 0;  // 1 interstitial, 2 video
  int32_t videoOfferEnergy = 0;
  int32_t videoOfferCoins = 0;
  bool missionRewardsPending = true;  // the first frame shows them
  static bool bundleOfferedThisSession;
};
