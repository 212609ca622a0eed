#include "game/debug/MapSheet.h"

#include <cstdio>

#include "game/debug/DebugSheets.h"
#include "game/map/MapElement.h"
#include "game/map/MapStructure.h"
#include "game/resources/ResourceIds.h"
#include "qvframework/app/Application.h"
#include "qvframework/gfx/GLPrimitives.h"
#include "qvframework/resources/ResourceMgr.h"
#include "qvframework/visual/ScreenSizeMgr.h"

namespace {

const RGBAColor kGround{0.25f, 0.25f, 0.25f, 1};
// The atlases, element files, fonts and strings the map draws (the game loads the fonts and
// strings at start-up and the rest with the map's screen).
constexpr int32_t kMapResources[] = {STRINGS_TABLE, FONT_BIG, FONT_SMALL, 180, 182, 187, 188, 212, 213, 45, 47, 49, 50,
                                     52,            54,       56,         57,  58,  59,  60,  61,  62,  63, 64};

}  // namespace

MapSheet* MapSheet::createWithScroll(float scrollX) {
  DebugSheets::loadResources(kMapResources);
  auto* sheet = DebugSheets::createScreenSized<MapSheet>();
  sheet->scrollX_ = scrollX;
  sheet->map_ = MapElement::create();
  sheet->addChild(sheet->map_);
  // The sheet is added after the view was shown, so it places its scroll itself.
  sheet->placeScroll();
  const MapStructure& map = MapStructure::instance();
  std::printf("map sheet: width %g, %zu nodes, %zu ropes\n", static_cast<double>(map.getWidth()), map.getAllNodes().size(),
              map.getPathPoints().size());
  return sheet;
}

void MapSheet::onViewShown() {
  BaseElement::onViewShown();
  placeScroll();
}

void MapSheet::placeScroll() {
  if (scrollX_ >= 0) {
    map_->getScroller()->setScroll(scrollX_, 0);
  } else {
    map_->scrollToHero();
  }
}

void MapSheet::draw() {
  drawRectWithColor(drawX, drawY, width, height, kGround);
  BaseElement::draw();
}
