/*
 * Stages the level HUD without a level: it loads the art, puts the shared GameState and the static
 * challenges into the wanted condition, and only then creates the HUD. The counters are then moved
 * by calling the HUD's handlers directly, as a running level is not there to do it. These changes
 * to shared state remain after the sheet is gone.
 */
#include "game/debug/HudSheet.h"

#include <cstdio>

#include "game/level/model/Challenge.h"
#include "game/level/model/GameState.h"
#include "game/play/GameHud.h"
#include "game/play/PauseScreen.h"
#include "game/resources/ResourceIds.h"
#include "qvframework/app/Application.h"
#include "qvframework/gfx/GLPrimitives.h"
#include "qvframework/resources/ResourceMgr.h"
#include "qvframework/visual/ScreenSizeMgr.h"

namespace {

const RGBAColor kGround{0.45f, 0.6f, 0.5f, 1};
// Images before the element files that draw them.
constexpr int32_t kHudResources[] = {IMAGE_HUD,          IMAGE_COUNTER,     IMAGE_TUTOR,     IMAGE_PROMO,
                                     IMAGE_BUTTON_ROUND, IMAGE_MISSION_PAUSE, IMAGE_MISSION_INFO, FONT_BIG,
                                     FONT_SMALL,         STRINGS_TABLE,     ELEMENT_HUD,     ELEMENT_HUD_BTN_PAUSE,
                                     ELEMENT_TUTOR,      ELEMENT_BUTTON_ROUND};

class NoController : public GameHudDelegate, public PauseScreenDelegate {
 public:
  void onGameHudEvent(int32_t event) override { std::printf("hud sheet: HUD event %d\n", event); }
  void onPauseScreenEvent(int32_t event) override { std::printf("hud sheet: pause event %d\n", event); }
};

// One static instance, so the address given to the HUD and the pause screen outlives both.
NoController& controller() {
  static NoController instance;
  return instance;
}

}  // namespace

HudSheet* HudSheet::createWithMode(int32_t mode) {
  ResourceMgr* manager = QvF::Application::instance()->resourceMgr;
  for (int32_t id : kHudResources) {
    if (manager && !manager->hasResource(id)) manager->loadResource(id, true);
  }
  auto* sheet = new HudSheet();
  sheet->init();
  qvAutorelease(sheet);
  const Vector screen = ScreenSizeMgr::instance().extendedSize;
  sheet->setSize(screen.x, screen.y);

  GameState& state = GameState::instance();
  // The targets for the challenge modes: 5 fruits, of which 3 are reported below, and 90 seconds.
  Challenge::fruitChallenge.minFruits = 5;
  Challenge::levelChallenge.timer = 90;
  // The pause and Blitz sheets are numbers of this view, not game modes; both run the classic mode
  // 0.
  state.setMode(mode == kPauseSheet || mode == kBlitzSheet ? 0 : mode);
  if (mode == kBlitzSheet) {
    Blitz::Game match;
    match.state = 1;
    match.levels.resize(5);
    // Counted from zero, so 2 is the third of the five levels.
    match.currentLevelIndex = 2;
    state.setBlitzGame(match);
  }
  GameHud* hud = GameHud::create()->initWith(&controller(), nullptr);
  sheet->addChild(hud);
  if (mode == 0 || mode == kPauseSheet) {
    hud->onStarsCollectedChanged(1);
    hud->onStarsCollectedChanged(2);
  }
  if (mode == 1) hud->onFruitsCollectedChanged(3);
  if (mode == 2) hud->startTimer();
  if (mode == kPauseSheet) {
    // Static because the pause screen is given its address; reset because it keeps its values from
    // an earlier sheet.
    static Challenge mission;
    mission.reset();
    mission.minScore = 2000;
    mission.maxRopes = 3;
    PauseScreen* pause = PauseScreen::create()->initWith(&controller(), nullptr, [](int32_t) { return true; });
    sheet->addChild(pause);
    pause->hide(true);
    pause->show(&mission);
    pause->showPromoBanner();
  }
  std::printf("hud sheet: mode %d\n", mode);
  return sheet;
}

void HudSheet::draw() {
  drawRectWithColor(drawX, drawY, width, height, kGround);
  BaseElement::draw();
}
