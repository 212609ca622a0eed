#include "game/play/PreviewChompel.h"

#include "qvframework/resources/ResourceMgr.h"
#include "qvframework/visual/FlashAnimation.h"
#include "qvframework/visual/Timeline.h"

PreviewChompel* PreviewChompel::create() { return qvAutorelease(new PreviewChompel()); }

PreviewChompel* PreviewChompel::initWith(int32_t hatNumber) { return initWith(hatNumber, HeroHats::hatOfNumber(hatNumber)); }

PreviewChompel* PreviewChompel::initWithHat(const HeroHats::Hat* newHat) { return initWith(0, newHat); }

PreviewChompel* PreviewChompel::initWith(int32_t hatNumber, const HeroHats::Hat* newHat) {
  initWithKind(kHat, hatNumber);
  hat = newHat;
  hero = dynamic_cast<FlashAnimation*>(createElementFromResource(kHeroFile, 1));
  if (!hero) return this;
  setSize(hero->width, hero->height);
  hero->setAnchors(CENTER, CENTER);
  hero->setScale(-1, 1);
  hero->setTimelineLoopTypeRecursively(kIdleLoop, LOOP_REPLAY);
  hero->playTimeline(kIdleLoop);
  addChild(hero);
  HeroHats::dress(hero, hat, &hatFront, &hatBack);
  return this;
}

void PreviewChompel::rebuild() {
  hat = HeroHats::hatOfNumber(getNumber());
  if (hero) HeroHats::dress(hero, hat, &hatFront, &hatBack);
}
