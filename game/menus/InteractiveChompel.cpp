/*
 * Runs the animated menu hero as a small state machine driven by finished timelines and recognised
 * gestures. A gesture picks a reaction from a table, is remembered in the preferences and is
 * reported to the delegate and to analytics; when the reaction's timeline ends, the hero falls
 * back to idling. A countdown shared by update, the gesture callbacks and the hint's end decides
 * when the next untried gesture is hinted. The hero's timelines call back into this element, so
 * they are hooked up in init before the first animation starts and unhooked in dealloc.
 */
#include "game/menus/InteractiveChompel.h"
#include "game/ads/AdSeams.h"
#include "game/ads/AnalyticsSupervisor.h"
#include "game/menus/MenuAssets.h"
#include "game/menus/MenuSounds.h"
#include "game/store/ProductIds.h"
#include "game/play/HeroHats.h"
#include "game/play/PromoBanner.h"
#include "game/store/PurchaseHelper.h"
#include "qvframework/core/Preferences.h"
#include "qvframework/core/QvDictionary.h"
#include "qvframework/core/QvRandom.h"
#include "qvframework/core/QvString.h"
#include "qvframework/resources/ResourceMgr.h"
#include "qvframework/visual/FlashAnimation.h"
#include "qvframework/visual/Image.h"
#include "qvframework/visual/KeyFrame.h"
#include "qvframework/visual/Timeline.h"

namespace {

using MenuAssets::mainQuad;

// The row index is the gesture ordinal used by the keys, the reactions and the analytics. The hint
// timeline is stored apart because it differs for two rows: ordinal 3 plays timeline 4 and ordinal
// 4 plays timeline 3.
struct GestureRow {
  const char32_t* key;
  const char* name;
  int32_t hintTimeline;
};
// By ordinal; hints are offered in this order.
constexpr GestureRow kGestures[InteractiveChompel::kGestureCount] = {
    {U"TUTORIAL_SWIPE_UP_ACTION_DONE", "swipe_up", 0},     {U"TUTORIAL_SWIPE_DOWN_ACTION_DONE", "swipe_down", 1},
    {U"TUTORIAL_TAP_ARMS_ACTION_DONE", "tap_arms", 2},     {U"TUTORIAL_TAP_LICK_ACTION_DONE", "tap_lick", 4},
    {U"TUTORIAL_SWIPE_MUR_ACTION_DONE", "swipe_mur", 3},   {U"TUTORIAL_TAP_PIPKA_ACTION_DONE", "tap_pipka", 5},
    {U"TUTORIAL_TAP_BLINK_ACTION_DONE", "tap_blink", 6},   {U"TUTORIAL_SWIPE_LEFT_ACTION_DONE", "swipe_left", 7},
    {U"TUTORIAL_SWIPE_RIGHT_ACTION_DONE", "swipe_right", 8},
};

struct Reaction {
  int32_t kind;
  int32_t where;  // the zone of a tap, the direction of a swipe
  int32_t ordinal;
  int32_t timeline;
  int32_t sound;
};
// Matched on kind and where together: a tap in zone 0 marks ordinal 5 and plays kHead with sound
// 341. Holding has no row, since its animations are started by onLongPressStarted and
// timelineFinished.
constexpr Reaction kReactions[] = {
    {Gesture::kTap, 0, 5, InteractiveChompel::kHead, 341},
    {Gesture::kTap, 1, 6, InteractiveChompel::kBlink, 334},
    {Gesture::kTap, 2, 3, InteractiveChompel::kLick, 338},
    {Gesture::kTap, 3, 2, InteractiveChompel::kArms, 333},
    {Gesture::kSwipe, Gesture::kUp, 0, InteractiveChompel::kSwipeUp, 337},
    {Gesture::kSwipe, Gesture::kDown, 1, InteractiveChompel::kSwipeDown, 344},
    {Gesture::kSwipe, Gesture::kLeft, 7, InteractiveChompel::kSwipeLeft, 343},
    {Gesture::kSwipe, Gesture::kRight, 8, InteractiveChompel::kSwipeRight, 343},
};
constexpr int32_t kHoldOrdinal = 4;

constexpr int32_t kHelloSound = 336, kPurrSound = 340, kLookSound = 339, kButterflySound = 335, kCheerSound = 342;
constexpr float kHelloDelay = 0.4f, kCheerDelay = 0.12f, kHintFade = 0.4f;

// Zone ids by the quads that place them.
constexpr struct {
  int32_t id;
  int32_t quad;
} kZones[] = {{3, 33}, {2, 32}, {1, 35}, {0, 36}};
constexpr int32_t kGestureQuad = 34, kHeroQuad = 37;

// Shared by all heroes and kept when one is destroyed, so a hero built later starts idle until
// resetGreeting is called.
bool greeted = false;


Preferences* prefs() { return Preferences::sharedInstance; }

}  // namespace

// The result is autoreleased: a caller that wants to keep it must retain it or add it to a parent.
InteractiveChompel* InteractiveChompel::createWithDelegate(InteractiveChompelDelegate* delegate) {
  auto* hero = new InteractiveChompel();
  hero->delegate_ = delegate;
  hero->init();
  return qvAutorelease(hero);
}

InteractiveChompel* InteractiveChompel::init() {
  const bool greeting = !greeted;
  greeted = true;
  BaseElement::init();
  // Timeline 0 of this element, not of the hero, delays the hello sound; it is played only with
  // the greeting, and resumeIdle can stop it.
  addTimelineAt(MenuAssets::delayedCall(kHelloDelay, [this] { playSound(kHelloSound); }), 0);
  setAnchors(LEFT | TOP, LEFT | TOP);
  setSize(640, 960);

  hero_ = createElementFromResource(MenuAssets::kHeroFile, 1);
  // An empty animation stands in when the resource can't be built, so that later code may use
  // hero_ without a null check.
  if (!hero_) hero_ = FlashAnimation::create();
  hero_->setAnchors(CENTER, LEFT | TOP);
  const Vector heroAt = mainQuad(kHeroQuad).centre();
  hero_->setPosition(heroAt.x, heroAt.y);
  // kGreeting is the highest animation index, so the inclusive bound covers them all. Without the
  // delegate a finished reaction would never return to idle.
  for (int32_t i = 0; i <= kGreeting; ++i) {
    if (Timeline* timeline = hero_->getTimeline(i)) timeline->delegate = this;
  }
  playAnimation(greeting ? kGreeting : kIdle);
  if (greeting) playTimeline(0);
  HeroHats::dress(hero_, HeroHats::wornHat(), &hatFront_, &hatBack_);
  addChild(hero_);

  const QuadPlace area = mainQuad(kGestureQuad);
  gestures_ = GestureRecognizerElement::create();
  gestures_->setAnchors(LEFT | TOP, LEFT | TOP);
  gestures_->setSize(area.width, area.height);
  gestures_->setPosition(area.x, area.y);
  gestures_->delegate = this;
  for (const auto& z : kZones) {
    const QuadPlace place = mainQuad(z.quad);
    GestureSpecialZone* zone = GestureSpecialZone::create(z.id);
    zone->setAnchors(CENTER, CENTER);
    zone->setSize(place.width, place.height);
    // Zones are anchored centre to centre, so the position is an offset from the middle of the
    // gesture area: a zone centred at x 300 in an area centred at 320 sits at -20.
    zone->setPosition(place.centre().x - area.centre().x, place.centre().y - area.centre().y);
    gestures_->addZone(zone);
  }
  addChild(gestures_);
  holdReleased_ = false;

  hintContainer_ = BaseElement::create();
  hintContainer_->setAnchors(LEFT | TOP, LEFT | TOP);
  hintContainer_->setPosition(area.x, area.y);
  Timeline* fade = Timeline::createWithMaxKeyFrames(2);
  fade->addKeyFrame(0, keyFrameType(TRACK_COLOR, TRANSITION_LINEAR), 1, 1, 1, 1);
  fade->addKeyFrame(kHintFade, keyFrameType(TRACK_COLOR, TRANSITION_LINEAR), 1, 1, 1, 0);
  // The fade belongs to the container, so it can dim the hint while the hint's own timeline keeps
  // running.
  hintContainer_->addTimelineAt(fade, 0);
  hint_ = createElementFromResource(MenuAssets::kHintFile, 1);
  if (!hint_) hint_ = FlashAnimation::create();
  hint_->setAnchors(LEFT | TOP, LEFT | TOP);
  for (int32_t i = 0; i < kGestureCount; ++i) {
    if (Timeline* timeline = hint_->getTimeline(i)) timeline->delegate = this;
  }
  hintContainer_->addChild(hint_);
  addChild(hintContainer_);
  idleTimer_ = kHintPause;
  return this;
}

void InteractiveChompel::dealloc() {
  // The hero's and the hint's timelines outlive nothing of ours, but may finish while the tree
  // goes: they must not call back into a dead element.
  for (BaseElement* element : {hero_, hint_}) {
    if (!element) continue;
    for (int32_t i = 0; i <= kGreeting; ++i) {
      // The bound is the hero's, which also covers the hint's shorter range. Only delegates that
      // point here are cleared.
      if (Timeline* timeline = element->getTimeline(i); timeline && timeline->delegate == this) timeline->delegate = nullptr;
    }
  }
  BaseElement::dealloc();
}

void InteractiveChompel::resetGreeting() { greeted = false; }

// The ordinal is not checked: it must lie between 0 and kGestureCount - 1.
QvString* InteractiveChompel::gestureKey(int32_t ordinal) {
  const char32_t* key = kGestures[ordinal].key;
  return QvString::createWithUtf32(key, static_cast<int32_t>(std::char_traits<char32_t>::length(key)));
}

int32_t InteractiveChompel::firstUndoneGesture() {
  for (int32_t i = 0; i < kGestureCount; ++i) {
    // Without preferences no gesture counts as done, so the answer is 0.
    if (!prefs() || !prefs()->getBool(gestureKey(i))) return i;
  }
  return -1;
}

void InteractiveChompel::update(float dt) {
  idleTimer_ -= dt;
  if (idleTimer_ < 0) {
    // Parks the countdown while the hint plays, so that it isn't restarted midway; the hint's end
    // sets it back to kHintPause. With every gesture done, the check simply recurs after another
    // 100 s.
    idleTimer_ = 100;
    const int32_t undone = firstUndoneGesture();
    if (undone >= 0) {
      // An earlier fade may still be running or have left the container at alpha 0, so it is
      // stopped and the colour restored before the hint plays.
      hintContainer_->stopAllTimelines();
      hintContainer_->color = RGBAColor{1, 1, 1, 1};
      hintShown_ = kGestures[undone].hintTimeline;
      hint_->playTimeline(hintShown_);
    }
  }
  BaseElement::update(dt);
}

void InteractiveChompel::hideHint() {
  Timeline* fade = hintContainer_->getTimeline(0);
  // A fade already running, or a container already invisible, is left alone; restarting the fade
  // would flash the hint back to full alpha.
  if (fade && fade->state != TIMELINE_PLAYING && hintContainer_->color.a != 0) hintContainer_->playTimeline(0);
  hintShown_ = -1;
}

void InteractiveChompel::onLongPressStarted(int32_t) {
  playAnimation(kPurrStart);
  idleTimer_ = kHintPause;
  hideHint();
}

void InteractiveChompel::onGestureRecognized(int32_t kind, int32_t direction, int32_t zoneId) {
  gestureOrdinal_ = -1;
  if (kind == Gesture::kLongPress) {
    gestureOrdinal_ = kHoldOrdinal;
    // Only noted here: the purr loop reads it when its current pass ends, so the purr closes with
    // kPurrEnd instead of being cut off.
    holdReleased_ = true;
  }
  for (const Reaction& r : kReactions) {
    if (r.kind != kind || r.where != (kind == Gesture::kTap ? zoneId : direction)) continue;
    gestureOrdinal_ = r.ordinal;
    playAnimation(r.timeline);
    playSound(r.sound);
  }
  // A tap outside the zones leaves the ordinal at -1: nothing is stored or logged, but the
  // delegate is still told and the hint still put off.
  if (gestureOrdinal_ >= 0 && prefs()) prefs()->setBool(true, gestureKey(gestureOrdinal_), false);
  if (delegate_) delegate_->onChompelInteraction();
  if (gestureOrdinal_ >= 0) {
    const char* name = kGestures[gestureOrdinal_].name;
    AnalyticsSupervisor::instance()->logEventF2pWithParams("MMENU_CHOMPEL_PLAYING", [name](QvDictionary* params) {
      params->setObjectForKey(QvString::createWithStdString(name), U"type"_qs);
    });
  }
  idleTimer_ = kHintPause;
  hideHint();
}

void InteractiveChompel::timelineFinished(Timeline* timeline) {
  if (timeline->owner == hint_) {
    idleTimer_ = kHintPause;
    return;
  }
  if (timeline->owner != hero_) return;
  const int32_t finished = hero_->getTimelineIndex(timeline);
  switch (finished) {
    case kPurrStart:
      playAnimation(kPurrLoop);
      playSound(kPurrSound);
      break;
    case kPurrLoop:
      if (holdReleased_) {
        holdReleased_ = false;
        playAnimation(kPurrEnd);
      } else {
        playAnimation(kPurrLoop);
        playSound(kPurrSound);
        idleTimer_ = kHintPause;
      }
      break;
    case kIdle: {
      // For draws from 0 to 10, 0 looks around, 1 to 9 ask the banner for a butterfly, and 10
      // idles again. The banner is asked only on those nine draws, and a refusal also means
      // another idle pass.
      const uint32_t r = QvF::Random::uniform(11);
      if (r == 0) {
        playAnimation(kLookAround);
        playSound(kLookSound);
      } else if (r <= 9 && promoBanner_ && promoBanner_->updateButterfly()) {
        playAnimation(kButterfly);
        playSound(kButterflySound);
      } else {
        playAnimation(kIdle);
      }
      break;
    }
    // The other animations, among them the greeting, the reactions and kPurrEnd, play once and
    // return to idle.
    default: playAnimation(kIdle); break;
  }
}

void InteractiveChompel::cheerUp() {
  playAnimation(kCheer);
  playSound(kCheerSound);
  // The delay runs on its own timeline, so the delegate is called whether or not the cheer has
  // ended.
  addTimelineAndPlay(MenuAssets::delayedCall(kCheerDelay, [this] {
    if (delegate_) delegate_->onChompelPlay();
  }));
}

void InteractiveChompel::setHat(const QvString* productId) {
  HeroHats::dress(hero_, HeroHats::hatOf(productId), &hatFront_, &hatBack_);
}

void InteractiveChompel::playAnimation(int32_t timeline) {
  hero_->stopAllTimelines();
  hero_->playTimeline(timeline);
  animation_ = timeline;
}

void InteractiveChompel::resumeIdle() {
  playAnimation(kIdle);
  // Stops the delayed hello, which would otherwise still sound if less than 0.4 s had passed.
  if (Timeline* greeting = getTimeline(0)) greeting->stop();
}

void InteractiveChompel::setHintVisible(bool visible) { hint_->visible = visible; }

void InteractiveChompel::playSound(int32_t soundId) {
  // The id is kept after a sound has ended by itself, so the stop may be for one that is no longer
  // playing.
  if (currentSound_ >= 0) MenuSounds::stop(currentSound_);
  MenuSounds::play(soundId);
  currentSound_ = soundId;
}
