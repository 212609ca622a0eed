#include "game/play/PreviewChompel.h"

#include "qvframework/resources/ResourceMgr.h"
#include "qvframework/visual/FlashAnimation.h"
#include "qvframework/visual/Timeline.h"

PreviewChompel* PreviewChompel::create() { return qvAutorelease(new PreviewChompel()); }

PreviewChompel* PreviewChompel::initWithHat(const HeroHats::Hat* newHat) {
  BaseElement::init();
  hero = dynamic_cast<FlashAnimation*>(createElementFromResource(kHeroFile, 1));
  if (!hero) return this;
  setSize(hero->width, hero->height);
  hero->setAnchors(CENTER, CENTER);
  hero->setScale(-1, 1);
  hero->setTimelineLoopTypeRecursively(kIdleLoop, LOOP_REPLAY);
  hero->playTimeline(kIdleLoop);
  addChild(hero);
  HeroHats::dress(hero, newHat, &hatFront, &hatBack);
  hat = newHat;
  return this;
}

void PreviewChompel::setHat(const HeroHats::Hat* newHat) {
  if (newHat == hat) return;
  hat = newHat;
  HeroHats::dress(hero, hat, &hatFront, &hatBack);
}
