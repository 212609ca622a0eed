#include "game/play/PreviewChompel.h"

#include "game/ads/Edition.h"
#include "game/level/objects/Chompel.h"
#include "qvframework/ui/FilteredElement.h"
#include "qvframework/visual/FlashAnimation.h"
#include "qvframework/visual/Image.h"
#include "qvframework/visual/ImageQuads.h"
#include "qvframework/visual/Timeline.h"

namespace {
constexpr int32_t kStoreAtlas = 235, kPedestalQuad = 121;
// The paid edition's pedestal, from the store overlay's atlas.
constexpr int32_t kPaidAtlas = 233, kPaidPedestalQuad = 65;
constexpr float kPedestalLeft = 10, kPedestalDown = 53;
}  // namespace

PreviewChompel* PreviewChompel::create() { return qvAutorelease(new PreviewChompel()); }

PreviewChompel* PreviewChompel::initWith(int32_t hatNumber) { return initWith(hatNumber, HeroHats::hatOfNumber(hatNumber)); }

PreviewChompel* PreviewChompel::initWithHat(const HeroHats::Hat* newHat) { return initWith(0, newHat); }

PreviewChompel* PreviewChompel::initWith(int32_t hatNumber, const HeroHats::Hat* newHat) {
  initWithKind(kHat, hatNumber);
  hat = newHat;
  Image* pedestal = Image::createWithResIDQuad(isPaidBuild() ? makeImageId(kPaidAtlas, kPaidPedestalQuad)
                                                             : makeImageId(kStoreAtlas, kPedestalQuad));
  pedestal->setAnchors(CENTER, CENTER);
  pedestal->setPosition(pedestalOffset().x, pedestalOffset().y);
  addChild(pedestal);
  // The parts of the hero that play its idle, its candy-near and its cheer: the hero with the hat
  // it wears, not the level's extras.
  hero = createFilteredElement(kHeroFile, true, {kCandyNear, kIdle, kCheer});
  if (!hero) return this;
  setSize(hero->width, hero->height);
  hero->setAnchors(CENTER, CENTER);
  hero->setScale(-1, 1);
  // Shifted as the level's hero is, so the figure stands where the pedestals expect it.
  hero->translateX = Chompel::kViewShiftX;
  hero->translateY = Chompel::kViewShiftY;
  hero->showTimelineStart(kIdle);
  hero->setTimelineLoopTypeRecursively(kIdle, LOOP_REPLAY);
  hero->playTimeline(kIdle);
  hero->setTimelinesDelegate(this);
  Chompel::findHatHolders(hero, holders);
  updateHat();
  addChild(hero);
  return this;
}

Vector PreviewChompel::pedestalOffset() { return {-kPedestalLeft, kPedestalDown}; }

void PreviewChompel::updateHat() {
  Chompel::dressHatHolders(holders, hat ? hat->key : nullptr);
  hatFront = holders[0] && holders[0]->childrenCount() > 0 ? holders[0]->getChild(0) : nullptr;
}

void PreviewChompel::rebuild() {
  hat = HeroHats::hatOfNumber(getNumber());
  updateHat();
}

void PreviewChompel::playHeroTimeline() {
  if (hero) hero->playTimeline(kCheer);
}

void PreviewChompel::timelineFinished(Timeline* timeline) {
  if (hero && timeline == hero->getTimeline(kCheer)) hero->playTimeline(kIdle);
}

void PreviewChompel::draw() {
  preDraw();
  // The hero's colour animation never tints the hat.
  for (BaseElement* holder : holders) {
    if (holder) holder->color = RGBAColor{1, 1, 1, 1};
  }
  postDraw();
}
