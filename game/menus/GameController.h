#pragma once

#include <cstdint>

#include "game/level/model/GameState.h"
#include "game/level/scene/GameScene.h"
#include "game/menus/RootScreens.h"
#include "game/play/GameHud.h"
#include "game/play/PauseScreen.h"
#include "game/play/ResultScreen.h"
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
                       public GameStateDelegate {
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

  GameScene* getScene() const { return scene; }
  GameHud* getHud() const { return hud; }
  PauseScreen* getPauseScreen() const { return pauseScreen; }
  ResultScreenFtp* getResultScreen() const { return resultScreen; }
  bool isModalShown() const { return modalShown; }
  bool isPaused() const { return paused; }
  int32_t getPendingRestartReason() const { return pendingRestartReason; }

 private:
  void createGameView();
  void startGameMusic();
  // Asks the root for the screen, through the compass when it is the next level.
  void leaveTo(int32_t screen, bool throughCompass);
  void restartNow();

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
  // Set when the level is left for the map: the root drops this screen once it is deactivated.
  bool releaseOnDeactivation = false;
  // The level map failed to load: the menu is asked for once the root can switch.
  bool menuPending = false;
};
