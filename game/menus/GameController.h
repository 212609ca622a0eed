#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "game/ads/AdSeams.h"
#include "game/ads/InterstitialBanner.h"
#include "game/level/model/GameState.h"
#include "game/level/objects/LwRecorder.h"
#include "game/level/scene/GameScene.h"
#include "game/menus/RootScreens.h"
#include "game/play/DebugMenu.h"
#include "game/menus/popups/CharacterIntroPopup.h"
#include "game/play/GameHud.h"
#include "game/play/PauseScreen.h"
#include "game/play/PromoBanner.h"
#include "game/play/ResultScreen.h"
#include "game/menus/popups/OutOfEnergyPopup.h"
#include "game/menus/popups/StorePopups.h"
#include "game/menus/popups/SalePopups.h"
#include "game/menus/store/InAppStore.h"
#include "qvframework/resources/XmlDomLoader.h"

class Challenge;
class Krel2MapPickerController;
class MusicFader;
class QvDictionary;
class IgnoringRectangleElement;
class QvMapLoader;
class ResultScreenFtp;
class XMLNode;

// Screen 3, the level being played: the scene, the blackout, the HUD, the pause and result
// screens. It loads the current pack and level through the map loader, steps the scene while no
// modal screen is up, and answers the play state: a win shows the result screen, a loss
// restarts, the result's buttons leave for the map.
class GameController : public LevelScreen,
                       public GameSceneDelegate,
                       public PauseScreenDelegate,
                       public ResultScreenDelegate,
                       public GameHudDelegate,
                       public XMLDomLoaderDelegate,
                       public GameStateDelegate,
                       public DebugMenuDelegate,
                       public BlitzDataProviderDelegate,
                       public InterstitialBannerDelegate,
                       public PromoBannerDelegate,
                       public ExternalAdsPresenterDelegate,
                       public CharacterIntroPopupDelegate,
                       public LwRecorderHost,
                       public StorePopupDelegate,
                       public SalePopupDelegate,
                       public EnergyPopupDelegate,
                       public InAppStoreClosedDelegate {
 public:
  static constexpr int32_t kGameMusic = 358;  // the three tracks are 358..360
  // What showModalScreen freezes the level behind.
  enum ModalKind : int32_t { kDebugModal = 0, kPauseModal = 1, kResultModal = 2 };
  // Restarts that cost no energy: after a missing hint (0), the hint replay and the loops (5..8).
  static bool restartCostsEnergy(int32_t reason) { return reason >= 1 && reason <= 4; }
  // The time bonus of a win after this many seconds of play: none from 30 s on.
  static int32_t timeBonus(float seconds);
  // A win's score by mode (0 stars and time, 1 fruits, 2 time and the challenge bonus), and the
  // time bonus and star points the result screen counts up (-1: no time shown).
  struct WinScore {
    int32_t score, shownTimeBonus, shownStarPoints;
  };
  static WinScore scoreFor(int32_t mode, int32_t stars, int32_t fruits, float seconds, bool challengeBonus);
  // What the progress kept of a win on the map: stars and medals always; the score only when it
  // is better, the level file unchanged and the stored scores untouched, paying coins for the gain.
  // A Blitz match's level is none of the map's, so its win keeps nothing here.
  struct WinRecord {
    bool wasWon = false;  // before this attempt
    bool starsImproved = false;
    bool newHighScore = false;
    int32_t coins = 0;
  };
  static WinRecord recordWin(int32_t pack, int32_t level, int32_t mode, int32_t stars, int32_t score,
                             Challenge& challenge);
  // Stores a score above the level's best in that mode (from a genuine level file and intact
  // stored scores) and pays its coins; false when it is not kept.
  static bool keepBetterScore(int32_t pack, int32_t level, int32_t mode, int32_t score, WinRecord& record);
  // A fruit win kept at the bite, raised to the fruits picked until the level ended: its medal
  // when the challenge is met only now, its better score and the coins for it.
  static void raiseFruitWin(int32_t pack, int32_t level, bool metAtTheBite, int32_t score, Challenge& challenge,
                            WinRecord& record);
  // A win is decided, scored and kept when the hero bites the candy, so a game that dies meanwhile
  // keeps the win; fruits the hero picks while it eats are added when the level ends.
  struct KeptWin {
    bool kept = false;
    int32_t fruits = 0;
    float seconds = 0;
    WinScore score{0, 0, 0};
    WinRecord record;
  };

  static GameController* create();
  View* initWithParent(View* parent) override;
  void dealloc() override;
  // Queues the current level's resource lists; the loading screens call it.
  static void addLevelResources();

  void update(float dt) override;
  void onActivated() override;
  // Child view 0, the intro (GameControllerIntro.cpp): made fresh before it shows; its end
  // starts the level.
  void onBeforeChildViewShow(int32_t index) override;
  void onChildViewHidden(int32_t index) override;
  void onDeactivated() override;
  bool processButtonDown(QV_BASE_BUTTON_EVENT event) override;

  void requestPause() override;
  bool isResultScreenVisible() const override;
  void pauseLevel() override;
  void regenerateSceneBuffers() override;

  void showModalScreen(int32_t kind);
  void hideModalScreens(bool immediately);

  void xmlLoaderFinished(XMLNode* root, QvString* url, bool success) override;

  void onLevelEnded(bool) override {}

  void onGameHudEvent(int32_t event) override;
  void onPauseScreenEvent(int32_t event) override;
  void onResultScreenEvent(int32_t event) override;

  void onWin() override;
  void onLose() override;
  void onPause() override;
  void onResume() override;
  void onNextLevel() override;
  void onStart(int32_t reason) override;
  void onLeave(int32_t reason) override;
  void onRestart(int32_t reason) override;
  void onRestartRefused(int32_t value) override;

  // ---- Blitz level end, the Blitz answers (GameControllerBlitz.cpp) ----
  // A level of the match ended: the next one, or after the last the match's end.
  void onBlitzLevelFinished(bool won);
  // The match's count of levels won starts again when the level screen is made for it.
  void startBlitzLevelsWon();
  void showBlitzGameEnd();
  void onInvitationResult(BlitzDataProvider* provider, const Blitz::Game& game, bool ok) override;
  void onTurnSubmitted(BlitzDataProvider* provider, const Blitz::Game& game, bool ok) override;
  void onRewardReceived(BlitzDataProvider* provider, const Blitz::Game& game, bool ok) override;
  // The opponent of the tutorial match scores 70 % of the player, truncated.
  static int32_t tutorialOpponentShare(int32_t playerValue);
  // The first result popup of a real match explains its replay button (GameControllerBlitzResult.cpp).
  static void explainBlitzReplay(Popup* result, BaseElement* replayButton);
  // The buttons of the Blitz popups (slots 8 to 11); the reward popups' closing.
  void onBlitzPopupButton(Popup* popup, int32_t slot, int32_t button);
  enum BlitzPopupButton : int32_t {
    kBlitzReplayButton = 1,     // the result popup
    kBlitzResultButton = 2,
    kBlitzRealMatchButton = 1,  // the tutorial match's reward popup
    kBlitzContinueButton = 2,
    kGiveUpButton = 1,          // the give-up offer
  };
  void onBlitzRewardClosed();
  // The energy a match costs to play (again).
  static constexpr int32_t kBlitzMatchEnergy = 2;

  // ---- Ad steps, banners, rewarded energy (GameControllerAds.cpp) ----
  // Always asks the ads with the level-flow event; the continuation runs at once when no ad
  // shows, else on the frame after the ad ended (the level frozen and the sounds paused meanwhile).
  void processAdEventAndContinue(int32_t event, std::function<void()> continuation);
  static constexpr int32_t kLevelFlowAdEvent = 34;
  // The ads hear a result's mode chosen (31) or replayed in another mode (30); the native banners
  // any pause button (3).
  static constexpr int32_t kModeChosenAdEvent = 31, kReplayModeAdEvent = 30, kPauseButtonAdEvent = 3;
  void setAdShown() { ownBannerRequested = true; }
  // The ad logic asked for the game's own banner: the between-levels system's choice, if any.
  void showOwnBanner();
  void onInterstitialBannerShown(InterstitialBanner* banner) override;
  void onInterstitialBannerHidden(InterstitialBanner* banner) override;
  void onInterstitialBannerPressed(InterstitialBanner* banner) override;
  Button* createActionButton(const BaseBanner* banner) override;
  Button* createCloseButton(const BaseBanner* banner) override;
  void onPromoBannerLink(const std::string& link) override;
  std::string promoLevelMission() const override;
  void onPromoBannerOpened() override;
  void onPromoBannerClosed() override;
  void onWatchAdForEnergy();
  void onExternalAdsPreShow(const Params& params) override;
  void onExternalAdsPostShow(const Params& params) override;

  // ---- Analytics and mission events (GameControllerAnalytics.cpp) ----
  void fillAnalyticsParamsF2p(QvDictionary* params, const std::string& event);
  // The event with the controller's parameters.
  void logLevelEvent(const char* event);
  void logBlitzLevelEvent(const char* event, bool won);
  void logBlitzTutorPopupEvent(const char* event, bool withCost);
  // The level number of the analytics: the current level node's running index + 1 (+10000 on a
  // side path), 0 without a node; the path number leaves the side path's addition out.
  static int32_t analyticsLevelNumber(bool pathNumber);
  // Mission event id with (level, pack, value); the pack reads -1 when the level is below 0.
  static void missionEvent(int32_t id, int32_t level, int32_t pack, double value);

  // The debug menu's buttons do nothing in this build.
  void onDebugMenuButton(int32_t) override {}
  DebugMenu* getDebugMenu() const { return debugMenu; }
  MusicFader* getMusicFader() const { return musicFader; }
  BaseElement* getPopupLayer() const { return popupLayer; }
  bool hasContinuation() const { return static_cast<bool>(continuation); }
  // The ended ad hands its continuation to the next frame.
  void queueContinuation(std::function<void()> next) {
    continuation = std::move(next);
    awaitingAd = false;
  }

  QvMapLoader* getMapLoader() const { return mapLoader; }
  // The root's level picker on this screen's map loader; null outside play mode 1.
  Krel2MapPickerController* mapPicker() const;

  // ---- Frame requests, hints, popups and store doors (GameControllerRequests.cpp,
  // GameControllerHints.cpp, GameControllerPopups.cpp, GameControllerEvents.cpp) ----
  // The popup layer's slots: a popup's slot says which one reports.
  enum PopupSlot : int32_t {
    kCharacterIntroSlot = 0,
    kPowerupSlot = 2,
    kPowerGiftSlot = 3,
    kChallengeSlot = 4,
    kMissionSuggestionSlot = 6,
    kFruitTutorialSlot = 7,
    kBlitzResultSlot = 8,
    kBlitzTutorialRewardSlot = 9,
    kBlitzRewardSlot = 10,
    kBlitzGiveUpSlot = 11,
    kOverrideReplaySlot = 12,
    kBlitzStorePopupSlot = 13,
  };
  // The free hints a player who keeps losing is given.
  static constexpr int32_t kHintGift = 2;
  // A restart count reaching this many restarts in a row suggests the hint.
  static constexpr int32_t kRestartsBeforeHintSuggestion = 3;

  void onReplayHints(bool fromHud);
  bool shouldOfferHintGift() const;
  void showPowerGiftPopup(int32_t kind);
  void openStore(const char* from, int32_t category, int32_t subCategory);
  // Opens the daily gift calendar over the result (play mode 1, no Blitz, from level 4 or the
  // second pack on) when a gift is due; whether it did.
  bool showDailyGiftIfDue();
  // The popup in a slot of the popup layer, null when empty or leaving.
  BaseElement* popupInSlot(int32_t slot) const;
  // The slot a popup of the layer sits in; -1 for any other popup.
  int32_t slotOf(Popup* popup) const;

  void onFirstTouch() override;
  void onCandyEaten() override;
  void onReplayStopped() override;
  void onCharacterPreview(QvDictionary* preview) override;
  int32_t getAutoReplayMode() override { return autoReplay; }

  void popupClosed(Popup* popup) override;
  void popupClosePressed(Popup* popup) override;
  void popupCustomButtonPressed(Popup* popup, int32_t button) override;
  void characterIntroStarted(CharacterIntroPopup* popup) override;

  void onStorePopupOpenStore() override;
  void onSalePopupOpenStore(SalePopup* popup, StoreHelper::CategoryType category,
                            StoreHelper::SubCategoryType subCategory) override;
  void onEnergyPopupVideo() override { onWatchAdForEnergy(); }
  // The cartoons are not offered during a level.
  void onEnergyPopupCartoon() override {}
  void onEnergyPopupOpenStore(StoreHelper::CategoryType category, const std::string& from) override;
  void onInAppStoreClosed(InAppStore* store) override;

  std::string currentMapName() override;
  int32_t autoReplayMode() override { return autoReplay; }
  void askToOverrideReplay(LwRecorder* recorder) override;
  void hidePopup(BaseElement* popup) override;

  void onPowerUpUsed(int32_t type) override;

  int32_t getRestartCount() const { return restartCount; }
  bool isHintSuggestionPending() const { return hintSuggestionPending; }
  bool isHintGiftPending() const { return hintGiftPending; }
  bool isCharacterIntroPending() const { return characterIntroPending; }
  int32_t getPowerUpPopupKind() const { return powerUpPopupKind; }
  bool isShopTutorialPending() const { return shopTutorialPending; }
  bool isFruitTutorialPending() const { return fruitTutorialPending; }
  IgnoringRectangleElement* getBlackout() const { return blackout; }

  GameScene* getScene() const { return scene; }
  GameHud* getHud() const { return hud; }
  PauseScreen* getPauseScreen() const { return pauseScreen; }
  ResultScreen* getResultScreen() const { return resultScreen; }
  bool isModalShown() const { return modalShown; }
  bool isPaused() const { return paused; }
  int32_t getPendingRestartReason() const { return pendingRestartReason; }

 private:
  // Tests set the frame's requests directly.
  friend class GameControllerRequestsAccess;
  void createGameView();
  void startGameMusic();
  // Every way out of the level: asks the root for the screen, through the compass when it is the
  // next level. A released screen is dropped once it is gone, so the level chosen next starts on
  // a fresh one; only the next level of play outside the map keeps it.
  void leaveTo(int32_t screen, bool throughCompass, bool release = true, QvDictionary* params = nullptr);
  void restartNow();
  // The intro plays instead of the start when its flag is up (not in a Blitz game); the flag
  // goes at once, so a second activation starts the level.
  bool openIntroIfDue();
  // The child views: the intro (GameControllerIntro.cpp) and the store (GameControllerPopups.cpp).
  static constexpr int32_t kIntroView = 0, kStoreView = 1, kDailyGiftView = 2;
  void onIntroHidden();
  void onStoreHidden();
  // Steps 2 on of the frame: at most one deferred request is carried out.
  void runFrameRequests();
  bool runFirstFrameTutorials();
  // GameState::restart, then the restart count step.
  void restartWithCount(int32_t reason);
  void countRestart();
  // The map a start with this reason loads (GameControllerMaps.cpp): the solution loop's mode
  // and level first; a restart reloads the one loaded, the next level of play mode 2 goes on by the
  // list; any other start of a Blitz match loads the match's current level, else the level the
  // progress names.
  void loadMapFor(int32_t reason);
  // The map of the Blitz match's current level, by its name.
  void loadBlitzLevel(Krel2MapPickerController* picker);
  // The start's part of the requests: tutorials, the reason's action.
  void planStartRequests(int32_t reason);
  void planFruitTutorials();
  // The unattended loop's turn of a win; true when nothing else of the win happens.
  bool autoReplayWin();
  // Sets the popup into its slot of the popup layer, this controller its delegate, and shows it.
  void placePopup(Popup* popup, int32_t slot);
  void freezeScene(bool frozen);
  bool hudEventAllowed(int32_t event) const;
  void onHudPowerEvent(int32_t event);
  void onMorePauseEvent(int32_t event);
  void onMoreResultEvent(int32_t event);
  void giveHintGift();
  void unfreezeAfterPopup();
  // The sound switch was used on the pause screen: the game music starts again as it closes.
  void restoreSoundsAfterPause();

  GameScene* scene = nullptr;                  // a child
  IgnoringRectangleElement* blackout = nullptr;  // a child
  GameHud* hud = nullptr;                      // a child, also retained
  PauseScreen* pauseScreen = nullptr;          // a child
  ResultScreen* resultScreen = nullptr;        // a child: the edition's own
  BaseElement* popupLayer = nullptr;           // a child
  QvMapLoader* mapLoader = nullptr;            // retained
  bool paused = false;
  bool modalShown = false;
  bool levelJustStarted = false;
  // This attempt's win, once the candy is bitten.
  KeptWin keptWin;
  void keepWin();
  void countFruitsPickedWhileEating();
  bool playsTheMapsLevel(int32_t pack, int32_t level) const;
  int32_t pendingRestartReason = -1;
  bool leaving = false;
  DebugMenu* debugMenu = nullptr;    // a child
  MusicFader* musicFader = nullptr;  // a child
  // Run at the start of the next frame (filled when an ad has ended).
  std::function<void()> continuation;
  bool awaitingAd = false;
  bool ownBannerRequested = false;
  bool nextLevelAfterBanner = false;
  bool blitzRewardClosed = false;
  // This screen asked the match's reward: only its answer is shown here (the provider also asks
  // again, from the lists, a reward a stopped program had asked).
  bool blitzRewardAsked = false;
  // The HUD's and the pause screen's skip: the Blitz level ends lost, else the next level.
  void skipLevel();
  // The pause screen's menu: in a Blitz match the offer to give up, else back to the map.
  void leaveFromPause();
  void logPowerListToggled();
  void logResultRestart();
  // In a Blitz match on its last level.
  bool isLastBlitzLevel() const;
  // Leaving a level of a Blitz match: 3 plays its next level on this screen, 4 and 5 end the
  // match on the Blitz screen (5 on its opponent page).
  void leaveBlitzLevel(int32_t reason);
  // The Blitz result's replay: the match again from its first level when coins and energy suffice.
  // False, spending nothing, when it asked for energy or coins instead.
  bool replayBlitzMatch();
  void showOutOfEnergyPopup();
  // The cloud save is synchronised without its first-time notice.
  static void syncCloudSilently();
  // Mission 4 and the start of the mode; the level start's analytics event.
  void sendStartEvents();
  void logStartEvent();
  // The missions a win tells before the progress records it.
  void sendWinMissionEvents(int32_t mode, int32_t stars, float seconds);
  // Set when the level is left for the map: the root drops this screen once it is deactivated.
  bool releaseOnDeactivation = false;

  // The level map failed to load: the menu is asked for once the root can switch.
  bool menuPending = false;
  // A restart was accepted: the next frame starts the level again.
  bool startPending = false;
  // Requests carried out by the frame update.
  int32_t autoReplay = -1;
  int32_t autoReplayChallengeMode = -1;
  bool hintGiftPending = false;
  bool nextLevelRequested = false;
  bool characterIntroPending = false;
  bool characterIntroShown = false;
  bool hintSuggestionPending = false;
  bool storeRequested = false;
  bool pauseWhilePopup = false;
  int32_t powerUpPopupKind = 0;
  int32_t restartCount = 0;
  QvDictionary* characterPreview = nullptr;  // retained
  bool missionPopupPending = false;
  bool fruitTutorialPending = false;
  bool shopTutorialPending = false;
  bool soundSettingsChanged = false;
};
