/*
 * Places the coin and energy indicators at the two ends of the strip and, in the map and Blitz
 * modes, a counter between them. The end indicators resize themselves as their values change, so
 * the counter's position is worked out again in every update. Presses arrive by button id and go
 * on to the delegate together with the indicator concerned.
 */
#include "game/play/StatusBar.h"

#include "game/play/StatusIndicators.h"
#include "game/progress/ProgressPrefs.h"
#include "qvframework/visual/Image.h"
#include "qvframework/visual/ScreenSizeMgr.h"

namespace {
constexpr int32_t kMedalIcon = makeImageId(183, 8);  // "map_common"
}  // namespace

StatusBar* StatusBar::create() { return qvAutorelease(new StatusBar()); }

StatusBar* StatusBar::initWith(int32_t newMode, StatusBarDelegate* newDelegate) {
  init();
  mode = newMode;
  delegate = newDelegate;
  ScreenSizeMgr& screen = ScreenSizeMgr::instance();
  width = screen.extendedSize.x;
  const bool onMap = mode == kMap;

  coins = CoinsIndicator::create()->initWithBidDelegate(onMap ? kCoinsButton : -1, onMap ? this : nullptr);
  coins->setAnchor(LEFT | TOP);
  screen.anchorElement(coins, ScreenSizeMgr::kLeft | ScreenSizeMgr::kTop);
  addChild(coins);

  energy = EnergyIndicator::create()->initWith(onMap ? kEnergyButton : -1, onMap ? this : nullptr);
  energy->setAnchor(RIGHT | TOP);
  screen.anchorElement(energy, ScreenSizeMgr::kRight | ScreenSizeMgr::kTop);
  addChild(energy);

  if (onMap) middle = MedalsIndicator::create()->initWithIcon(kMedalIcon, ProgressPrefs::getTotalMedals());
  if (mode == kBlitz) middle = BlitzTimesWonIndicator::create()->initWithWins();
  if (middle) {
    middle->setAnchor(LEFT | TOP);
    screen.anchorElement(middle, ScreenSizeMgr::kTop);
    addChild(middle);
    centreMiddle();
  }
  return this;
}

void StatusBar::centreMiddle() {
  // The middle of the free gap, less half the counter's width. With a width of 1000, coins 200
  // wide at 0, energy 150 and a counter of 100, x is 475: its centre, 525, is halfway between 200
  // and 850.
  if (middle) middle->x = (coins->x + coins->width + width - energy->width - middle->width) / 2;
}

void StatusBar::update(float dt) {
  BaseElement::update(dt);
  centreMiddle();
}

void StatusBar::onButtonPressed(int32_t id) {
  if (!delegate) return;
  if (id == kCoinsButton) delegate->onCoinsPressed(this, coins);
  if (id == kEnergyButton) delegate->onEnergyPressed(this, energy);
}
