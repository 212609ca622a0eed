/*
 * Provides the base of both editions' result screens: the hero and its hat, the path of a button
 * press, the clamped clock and the promotional box. A subclass calls initBase first, then builds
 * its layers and the hero, and calls startListening last, because a purchase or size callback
 * works on children that must already exist. Presses pass through onButtonPressed to the delegate,
 * which may be null. dealloc takes back both registrations.
 */
#include "game/play/ResultScreen.h"

#include <algorithm>

#include "game/ads/AdSeams.h"
#include "game/play/HeroHats.h"
#include "game/play/StartHubParts.h"
#include "game/prefs/PreferenceKeys.h"
#include "qvframework/core/Preferences.h"
#include "qvframework/core/QvString.h"
#include "qvframework/resources/ResourceMgr.h"
#include "qvframework/visual/PrimitiveElements.h"
#include "qvframework/visual/Timeline.h"

// The two cheers share one loop. A loop's own index gives -1, so a subclass that asks on every
// finished hero timeline starts nothing after a loop: 5 gives 6, 6 gives -1.
int32_t ResultScreen::heroLoopAfter(int32_t timeline) {
  switch (timeline) {
    case kNoStar: return kNoStarLoop;
    case kOneStar: return kOneStarLoop;
    case kTwoStars: return kTwoStarsLoop;
    case kCheer:
    case kCheerChallenge: return kCheerLoop;
    default: return -1;
  }
}

// The size is set before the blocker is built, because the blocker copies width and height.
void ResultScreen::initBase(ResultScreenDelegate* screenDelegate) {
  BaseElement::init();
  delegate = screenDelegate;
  setAnchors(CENTER, CENTER);
  setSize(kDesignWidth, kDesignHeight);
  touchBlocker = IgnoringRectangleElement::create();
  touchBlocker->setSize(width, height);
  touchBlocker->setAnchors(CENTER, CENTER);
  touchBlocker->visible = false;
  addChild(touchBlocker);
  ScreenSizeMgr::instance().anchorElement(touchBlocker, ScreenSizeMgr::kStretchWidth | ScreenSizeMgr::kStretchHeight);
}

void ResultScreen::addHero(BaseElement* layer, const QvString* part) {
  // A missing or different element is replaced by an empty animation, so hero is never null after
  // this and later code uses it without a test.
  hero = dynamic_cast<FlashAnimation*>(createElementFromResource(kHeroFile, 1));
  if (!hero) hero = FlashAnimation::create();
  hero->setAnchors(CENTER, CENTER);
  for (int32_t loop : {kNoStarLoop, kOneStarLoop, kTwoStarsLoop, kCheerLoop}) hero->setTimelineLoopTypeRecursively(loop, LOOP_REPLAY);
  // The ends of the hero's timelines arrive in timelineFinished, where the subclasses chain the
  // loop to the reaction.
  hero->setTimelinesDelegate(this);
  HeroHats::dress(hero, HeroHats::wornHat(), &hatFront, &hatBack);
  StartHubParts::putInto(layer, part, hero);
}

void ResultScreen::startListening() {
  PurchaseHelper::addStateChangedDelegate(this);
  ScreenSizeMgr::instance().addListener(this, this);
}

void ResultScreen::dealloc() {
  PurchaseHelper::removeStateChangedDelegate(this);
  ScreenSizeMgr::instance().removeElement(this);
  BaseElement::dealloc();
}

void ResultScreen::update(float dt) {
  // A frame of 0.5 seconds counts as 0.032, so after a stall the children and the time field go on
  // together instead of jumping.
  dt = std::min(dt, kMaxStep);
  BaseElement::update(dt);
  time += dt;
}

void ResultScreen::onButtonPressed(int32_t id) {
  // Replays 4 and 5 skip the ad step.
  if (id == kReplayClassic || id == kNext || id == kHint) ExtInterstitial::AdSystem::processEvent(kAdBeforeLeaving);
  if (delegate) delegate->onResultScreenEvent(id);
}

void ResultScreen::purchaseStateChanged(const QvString* product, int32_t state) {
  // Without the hatOf test, any other product that became active would take the hat off.
  if (state == PurchaseHelper::kActive && HeroHats::hatOf(product)) dressHat(product);
}

void ResultScreen::dressHat(const QvString* productId) {
  HeroHats::dress(hero, HeroHats::hatOf(productId), &hatFront, &hatBack);
}

void ResultScreen::showChompelBox() {
  if (BaseElement* old = getChildWithName(U"promoResultBox"_qs)) old->markForRemoval();
  PromoResultScreenBox* box = PromoResultScreenBox::create();
  box->setName(U"promoResultBox"_qs);
  // A box 500 wide is drawn 400 wide at this scale and moves right by 50.
  constexpr float kScale = 0.8f;
  box->scaleX = box->scaleY = kScale;
  // Shrunk about its corner: move it by half the size it lost, so it stays centred.
  box->x += box->width * (1 - kScale) / 2;
  box->y += box->height * (1 - kScale) / 2;
  addChild(box);
  Preferences* prefs = Preferences::sharedInstance;
  // The showings are counted only until the box has been pressed once.
  if (prefs && !prefs->getBool(ANLTCS_ARRIVINGSOON_BOX_PRESSED)) {
    prefs->addToInt(ANLTCS_LEVWONSCR_ARRIVINGSOON_SHOWN_times_shown);
    prefs->save();
  }
}
