#include "game/debug/ResultSheet.h"

#include <algorithm>
#include <cstdio>

#include "game/debug/DebugSheets.h"
#include "game/level/model/Challenge.h"
#include "game/level/model/GameState.h"
#include "game/play/ResultScreenFtp.h"
#include "game/progress/ProgressPrefs.h"
#include "game/store/QvCoinsHelper.h"
#include "qvframework/app/Application.h"
#include "qvframework/resources/ResourceMgr.h"
#include "qvframework/visual/ScreenSizeMgr.h"

namespace {

// What the screen draws and plays (the level controller loads them with the level). Images
// before the element files that draw them, which take their textures when they are built.
constexpr int32_t kResultResources[] = {226, 183, 236, 193, 209, 211, 124, 225, 180, 215, 166, 213, 214,
                                        106, 110, 376, 92, 48, 84, 72, 87, 104, 91, 35, 36, 32,
                                        349, 353, 354, 355, 356};
constexpr int32_t kTimePoints = 1530, kStarPoints = 1000;

}  // namespace

ResultSheet* ResultSheet::createWithStars(int32_t stars) {
  DebugSheets::loadResources(kResultResources);
  auto* sheet = DebugSheets::createScreenSized<ResultSheet>();

  GameState& state = GameState::instance();
  state.setMode(0);
  state.resetCounters();
  for (int32_t i = 0; i < stars; ++i) state.addStar();
  // The coins the level paid, already in the wallet.
  state.setResultStars(std::min(stars * 10, QvCoinsHelper::getCoins()));
  Challenge& challenge = state.getCurrentChallenge();
  challenge.resetToThreeStars();
  challenge.setResult(stars, stars * kStarPoints + kTimePoints, false, 0);

  ResultScreenFtp* screen = ResultScreenFtp::create()->initWith(sheet);
  sheet->addChild(screen);
  screen->onShowWith(false, false, 0, kTimePoints, stars * kStarPoints, false);
  std::printf("result sheet: level %d-%d, %d stars\n", ProgressPrefs::getCurrentPack() + 1,
              ProgressPrefs::getCurrentLevel() + 1, stars);
  return sheet;
}

void ResultSheet::onResultScreenEvent(int32_t event) { std::printf("result sheet: event %d\n", event); }
