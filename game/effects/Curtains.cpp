#include "game/effects/Curtains.h"

#include "qvframework/ui/FilteredElement.h"
#include "qvframework/visual/FlashAnimation.h"
#include "qvframework/visual/Timeline.h"
#include "qvframework/visual/ScreenSizeMgr.h"

namespace {

// One bar: the element file's parts that move in timelines 4 and 5, centred on an edge.
FlashAnimation* createBar(int8_t edge) {
  FlashAnimation* bar = createFilteredElement(Curtains::kElements, true, {Curtains::kClosing, Curtains::kOpening});
  if (!bar) bar = FlashAnimation::create();
  bar->setAnchors(BaseElement::CENTER, edge);
  return bar;
}

}  // namespace

Curtains* Curtains::create() {
  auto* curtains = new Curtains();
  curtains->init();
  return qvAutorelease(curtains);
}

Curtains* Curtains::init() {
  BaseElement::init();
  const Vector& screen = ScreenSizeMgr::instance().screenSize;
  setSize(screen.x, screen.y);
  ScreenSizeMgr& sizes = ScreenSizeMgr::instance();
  // The same art turned upside down for the top.
  topBar = createBar(HCENTER | TOP);
  topBar->scaleY = -1;
  topBar->setTimelinesDelegate(this);
  topBar->y -= 1;
  addChild(topBar);
  sizes.anchorElement(topBar, ScreenSizeMgr::kTop);
  // Mirrored for the bottom; its end tells nothing.
  bottomBar = createBar(HCENTER | BOTTOM);
  bottomBar->scaleX = -1;
  bottomBar->y += 1;
  addChild(bottomBar);
  sizes.anchorElement(bottomBar, ScreenSizeMgr::kBottom);
  state = kHidden;
  return this;
}

void Curtains::close() {
  state = kShown;
  closed = true;
  for (FlashAnimation* bar : {topBar, bottomBar}) {
    // An opening still under way would end later and hide the curtains just closed.
    if (bar->isTimelinePlaying(kOpening)) bar->stopTimelineAt(kOpening);
    bar->playTimeline(kClosing);
  }
}

void Curtains::open() {
  closed = false;
  topBar->playTimeline(kOpening);
  bottomBar->playTimeline(kOpening);
}

void Curtains::update(float dt) {
  if (state == kShown) BaseElement::update(dt);
}

void Curtains::draw() {
  if (state == kShown) BaseElement::draw();
}

void Curtains::timelineFinished(Timeline* timeline) {
  if (timeline && timeline->owner && timeline->owner->getTimelineIndex(timeline) == kOpening) state = kHidden;
}
