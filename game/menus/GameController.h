#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "game/level/model/GameState.h"
#include "game/level/objects/LwRecorder.h"
#include "game/level/scene/GameScene.h"
#include "game/menus/RootScreens.h"
#include "game/menus/popups/CharacterIntroPopup.h"
#include "game/play/GameHud.h"
#include "game/play/PauseScreen.h"
#include "game/play/ResultScreen.h"
#include "game/store/StoreSeams.h"
#include "qvframework/resources/XmlDomLoader.h"

class Challenge;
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
                       public CharacterIntroPopupDelegate,
                       public LwRecorderHost,
                       public StorePopupDelegate,
                       public SalePopupDelegate,
                       public EnergyPopupDelegate,
                       public InAppStoreDelegate {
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
  struct WinRecord {
    bool starsImproved = false;
    bool newHighScore = false;
    int32_t coins = 0;
  };
  static WinRecord recordWin(int32_t pack, int32_t level, int32_t mode, int32_t stars, int32_t score,
                             Challenge& challenge, bool blitz);

  static GameController* create();
  View* initWithParent(View* parent) override;
  void dealloc() override;
  // Queues the current level's resource lists; the loading screens call it.
  static void addLevelResources();

  void update(float dt) override;
  void onActivated() override;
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
    kOverrideReplaySlot = 12,
  };
  // The free hints a player who keeps losing is given.
  static constexpr int32_t kHintGift = 2;
  // A restart count reaching this many restarts in a row suggests the hint.
  static constexpr int32_t kRestartsBeforeHintSuggestion = 3;

  void onReplayHints(bool fromHud);
  bool shouldOfferHintGift() const;
  void showPowerGiftPopup(int32_t kind);
  void openStore(const char* from, int32_t category, int32_t subCategory);
  // The popup in a slot of the popup layer, null when empty or leaving.
  BaseElement* popupInSlot(int32_t slot) const;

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
  void onEnergyVideoPressed() override {}
  void onEnergyCartoonPressed() override {}
  void onEnergyStorePressed(int32_t category, const std::string& from) override;
  void onInAppStoreClosed(InAppStore* store) override;
  void onChildViewHidden(int32_t index) override;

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
  BaseElement* getPopupLayer() const { return popupLayer; }
  IgnoringRectangleElement* getBlackout() const { return blackout; }

  GameScene* getScene() const { return scene; }
  GameHud* getHud() const { return hud; }
  PauseScreen* getPauseScreen() const { return pauseScreen; }
  ResultScreenFtp* getResultScreen() const { return resultScreen; }
  bool isModalShown() const { return modalShown; }
  bool isPaused() const { return paused; }
  int32_t getPendingRestartReason() const { return pendingRestartReason; }

 private:
  // Tests set the frame's requests directly.
  friend class GameControllerRequestsAccess;
  void createGameView();
  void startGameMusic();
  // Asks the root for the screen, through the compass when it is the next level.
  void leaveTo(int32_t screen, bool throughCompass);
  void restartNow();
  // Steps 2 on of the frame: at most one deferred request is carried out.
  void runFrameRequests();
  bool runFirstFrameTutorials();
  // GameState::restart, then the restart count step.
  void restartWithCount(int32_t reason);
  void countRestart();
  // The start's part of the requests: the unattended loop's map, tutorials, the reason's action.
  void loadMapFor(int32_t reason);
  void planStartRequests(int32_t reason);
  void planFruitTutorials();
  // The unattended loop's turn of a win; true when nothing else of the win happens.
  bool autoReplayWin();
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
  ResultScreenFtp* resultScreen = nullptr;     // a child
  BaseElement* popupLayer = nullptr;           // a child
  QvMapLoader* mapLoader = nullptr;            // retained
  bool paused = false;
  bool modalShown = false;
  bool levelJustStarted = false;
  int32_t pendingRestartReason = -1;
  bool leaving = false;
  // The level map failed to load: the menu is asked for once the root can switch.
  bool menuPending = false;
  // A restart was accepted: the next frame starts the level again.
  bool startPending = false;
  // Requests carried out by the frame update.
  std::function<void()> continuation;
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
