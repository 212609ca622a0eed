/*
 * Shows the result screen for a made-up win on the current level. GameState and its current
 * challenge are filled in first, then the screen is created with the sheet as its delegate and
 * shown with the same figures.
 */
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

constexpr int32_t kTimePoints = 1530, kStarPoints = 1000;

}  // namespace

ResultSheet* ResultSheet::createWithStars(int32_t stars) {
  DebugSheets::loadResourceList(ResultScreenFtp::kResources);
  auto* sheet = DebugSheets::createScreenSized<ResultSheet>();

  GameState& state = GameState::instance();
  state.setMode(0);
  // Clears what an earlier level or sheet counted, so that the loop adds up to exactly the given
  // stars.
  state.resetCounters();
  for (int32_t i = 0; i < stars; ++i) state.addStar();
  // The coins the level paid, already in the wallet.
  state.setResultStars(std::min(stars * 10, QvCoinsHelper::getCoins()));
  Challenge& challenge = state.getCurrentChallenge();
  challenge.resetToThreeStars();
  // Two stars make 2 * 1000 + 1530 = 3530 points. The screen gets the two parts separately below,
  // so both calls must use the same constants.
  challenge.setResult(stars, stars * kStarPoints + kTimePoints, false, 0);

  ResultScreenFtp* screen = ResultScreenFtp::create()->initWith(sheet);
  sheet->addChild(screen);
  screen->onShowWith(false, false, 0, kTimePoints, stars * kStarPoints, false);
  std::printf("result sheet: level %d-%d, %d stars\n", ProgressPrefs::getCurrentPack() + 1,
              ProgressPrefs::getCurrentLevel() + 1, stars);
  return sheet;
}

void ResultSheet::onResultScreenEvent(int32_t event) { std::printf("result sheet: event %d\n", event); }
