#include "game/debug/HubSheet.h"

#include <cstdio>

#include "game/debug/DebugSheets.h"
#include "game/level/model/Challenge.h"
#include "game/play/BlueStartHub.h"
#include "game/play/StatusBar.h"
#include "qvframework/visual/FlashAnimation.h"
#include "qvframework/core/QvString.h"
#include "game/progress/ProgressPrefs.h"
#include "qvframework/app/Application.h"
#include "qvframework/gfx/GLPrimitives.h"
#include "qvframework/resources/ResourceMgr.h"
#include "qvframework/visual/ScreenSizeMgr.h"

namespace {

const RGBAColor kGround{0.45f, 0.6f, 0.5f, 1};
// What the hub and the bar draw (the map screen loads them in the game).
// Images before the element files that draw them, which take their textures when they are built.
constexpr int32_t kHubResources[] = {226, 183, 236, 193, 209, 211, 124, 225, 128, 180, 215, 106, 110, 376, 92, 48, 84, 72, 87, 104, 91, 8};

}  // namespace

HubSheet* HubSheet::createWithTab(int32_t tab) {
  DebugSheets::loadResources(kHubResources);
  auto* sheet = DebugSheets::createScreenSized<HubSheet>();
  BlueStartHub* hub = BlueStartHub::create()->initWithLocation(BlueStartHub::kWorldMap);
  sheet->addChild(hub);
  hub->showWithTab(tab, nullptr, false);


  sheet->addChild(StatusBar::create()->initWith(StatusBar::kMap, nullptr));
  std::printf("hub sheet: level %d-%d, tab %d\n", ProgressPrefs::getCurrentPack() + 1,
              ProgressPrefs::getCurrentLevel() + 1, tab);
  // What the tab describes, one line a condition, for runs that cannot look at the picture.
  const Challenge* tabs[] = {&Challenge::starsChallenge, &Challenge::fruitChallenge, &Challenge::levelChallenge};
  if (tab >= 0 && tab < 3) {
    for (const ChallengeDescriptionItem& item : Challenge::createDescriptionFtp(tabs[tab])) {
      std::printf("hub sheet condition: %s\n", item.caption ? item.caption->toStdString().c_str() : "");
    }
  }
  return sheet;
}

void HubSheet::draw() {
  drawRectWithColor(drawX, drawY, width, height, kGround);
  BaseElement::draw();
}
