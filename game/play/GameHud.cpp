/*
 * Builds the in-level HUD and keeps it in step with the play state: star slots, clock or fruit
 * counter, top buttons, power list, and the tutorial finger with its dimming. GameState reports
 * changes through the on...Changed callbacks, while presses pass the lock and store hint checks in
 * onButtonPressed before send hands them to the delegate. updateTouchModes works out what can be
 * touched from the lock, the store hint, the tutorial target and the list's state, so a change to
 * one of these needs a call to it. draw sets its own order of parts.
 */
#include "game/play/GameHud.h"

#include <cmath>
#include <string>

#include "game/ads/AdSeams.h"
#include "game/level/model/Challenge.h"
#include "game/level/scene/GameScene.h"
#include "game/progress/ProgressMap.h"
#include "game/progress/ProgressPrefs.h"
#include "game/resources/GameStrings.h"
#include "game/resources/ResourceIds.h"
#include "game/store/ProductIds.h"
#include "game/store/PurchaseHelper.h"
#include "game/play/UIFactory.h"
#include "qvframework/core/QvString.h"
#include "qvframework/gfx/GLPrimitives.h"
#include "qvframework/gfx/RenderStateStack.h"
#include "qvframework/resources/ResourceMgr.h"
#include "qvframework/text/Text.h"
#include "qvframework/ui/AnimatedButtonEx.h"
#include "qvframework/ui/FilteredElement.h"
#include "qvframework/visual/FlashAnimation.h"
#include "qvframework/visual/Image.h"
#include "qvframework/visual/ImageQuads.h"
#include "qvframework/visual/KeyFrame.h"
#include "qvframework/visual/PrimitiveElements.h"
#include "qvframework/visual/ScreenSizeMgr.h"
#include "qvframework/visual/Timeline.h"

// Indexed by button id minus kHint, so the order has to match the ids from kHint to kBomb. Each
// entry holds the product key and the event sent when the power-up is out of stock.
const GameHud::PowerItem GameHud::kPowerItems[5] = {
    {U"hints", kHintsNoStock, "bee"},          {U"candyrain", kCandyRainNoStock, "candyrain"},
    {U"balloons", kBalloonsNoStock, "balloon"}, {U"teleports", kTeleportsNoStock, "teleport"},
    {U"bombs", kBombsNoStock, "bomb"},
};

namespace {

constexpr int32_t kLeft = ScreenSizeMgr::kLeft, kRight = ScreenSizeMgr::kRight, kTop = ScreenSizeMgr::kTop,
                  kBottom = ScreenSizeMgr::kBottom;
constexpr int32_t kStretch = ScreenSizeMgr::kStretchWidth | ScreenSizeMgr::kStretchHeight;
constexpr int8_t kLeftTop = BaseElement::LEFT | BaseElement::TOP;
constexpr int8_t kRightBottom = BaseElement::RIGHT | BaseElement::BOTTOM;
constexpr int8_t kCentreTop = BaseElement::HCENTER | BaseElement::TOP;

// HUD atlas quads.
constexpr int32_t kStarQuads[3] = {2, 3, 4};
constexpr int32_t kPauseQuad = 9, kRestartQuad = 11, kBlitzCounterQuad = 45, kBlitzCounterTextQuad = 46;
// Counter atlas quads.
constexpr int32_t kCounterFrame = 0, kCounterBackground = 1, kClockHolder = 2, kClockIconPlace = 3, kClockIcon = 4,
                  kFruitHolder = 5, kFruitFrame1 = 6, kFruitFrame2 = 7, kFruitFrame3 = 8, kFruitIconPlace = 9,
                  kFruitIcon = 10;
constexpr float kCounterTextScale = 0.7f;
constexpr float kClockIconShift = 10;
constexpr float kTextDrop = 5;
constexpr float kFruitGroupScaleX = 1.15f;
constexpr float kButtonTouchBottom = -12;
constexpr float kFingerRotation = 230;
constexpr float kDimAlpha = 0.5f, kDimSeconds = 0.3f;
constexpr float kCaptionScale = 0.6f, kCaptionOverList = -100;

int32_t hud(int32_t quad) { return makeImageId(IMAGE_HUD, quad); }
int32_t counter(int32_t quad) { return makeImageId(IMAGE_COUNTER, quad); }

void anchorToScreen(BaseElement* element, int32_t flags) { ScreenSizeMgr::instance().anchorElement(element, flags); }

Image* imageAtCentre(int32_t image, int32_t place) {
  Image* element = Image::createWithResIDQuad(image);
  element->setAnchors(BaseElement::CENTER, kLeftTop);
  setPositionToQuadCenter(element, place);
  return element;
}

// Scale 1 -> 1.5 in 0.15 s (ease-out), back to 1 in 0.3 s.
void addPulse(BaseElement* element) {
  Timeline* pulse = Timeline::createWithMaxKeyFrames(3);
  pulse->loopCount = 0;
  pulse->addKeyFrame(0, keyFrameType(TRACK_SCALE, TRANSITION_IMMEDIATE), 1, 1);
  pulse->addKeyFrame(0.15f, keyFrameType(TRACK_SCALE, TRANSITION_EASE_OUT), 1.5f, 1.5f);
  pulse->addKeyFrame(0.3f, keyFrameType(TRACK_SCALE, TRANSITION_LINEAR), 1, 1);
  element->addTimelineAt(pulse, GameHud::kPulse);
}

// Shows about two seconds at level start: in after 0.5 s, out after another second.
void addCaptionFade(BaseElement* caption) {
  Timeline* fade = Timeline::createWithMaxKeyFrames(5);
  fade->loopCount = 0;
  const uint32_t colour = keyFrameType(TRACK_COLOR, TRANSITION_LINEAR);
  // Key times count from the previous key: the caption stays clear until 0.5 s, is full at 1 s,
  // holds to 2 s and is gone at 2.5 s.
  fade->addKeyFrame(0, colour, 1, 1, 1, 0);
  fade->addKeyFrame(0.5f, colour, 1, 1, 1, 0);
  fade->addKeyFrame(0.5f, colour, 1, 1, 1, 1);
  fade->addKeyFrame(1.0f, colour, 1, 1, 1, 1);
  fade->addKeyFrame(0.5f, colour, 1, 1, 1, 0);
  caption->addTimelineAndPlay(fade);
}

void setTouchable(BaseElement* element, bool touchable) {
  if (element) element->setTouchMode(BaseElement::kTouchable, touchable);
}

// Clears the delegate only where it is the given one. dealloc needs this so that a finger or
// overlay timeline living longer than the HUD cannot call back into it.
void forgetTimelines(BaseElement* element, TimelineDelegate* delegate) {
  if (!element) return;
  for (int32_t i = 0; i < element->timelinesCount(); ++i) {
    Timeline* timeline = element->getTimeline(i);
    if (timeline && timeline->delegate == delegate) timeline->delegate = nullptr;
  }
}

}  // namespace

GameHud* GameHud::create() { return qvAutorelease(new GameHud()); }

GameHud* GameHud::initWith(GameHudDelegate* hudDelegate, GameScene* levelScene) {
  return initForEdition(hudDelegate, levelScene, isPaidBuild());
}

// Returns null without a delegate, which send later uses unchecked. The HUD registers with
// GameState only once its parts exist, because the callbacks use them without null checks.
// onModeChanged is then called by hand, to catch up with a mode set before the registration.
GameHud* GameHud::initForEdition(GameHudDelegate* hudDelegate, GameScene* levelScene, bool paidEdition) {
  if (!hudDelegate || !BaseElement::init()) return nullptr;
  delegate = hudDelegate;
  scene = levelScene;
  paid = paidEdition;
  const Vector design = ScreenSizeMgr::instance().designSize;
  setSize(design.x, design.y);
  const bool blitz = GameState::instance().isBlitzGame();
  powerList = qvRetain(PowerList::create());
  powerList->createButtons(this, this, blitz);
  buildStarSlots();
  if (paid) buildCloverSlot();
  rebuildCaption();
  buildCounterGroup();
  buildButtons(blitz);
  buildFingerAndDim();
  GameState::instance().addDelegate(this);
  reset();
  onModeChanged(GameState::instance().getMode());
  return this;
}

// The HUD leaves GameState's delegates first, so no callback arrives while the parts go. The
// finger is not a child and needs its own release; its timelines must be detached before that.
void GameHud::dealloc() {
  GameState::instance().removeDelegate(this);
  forgetTimelines(tutorialFinger, this);
  forgetTimelines(dimOverlay, this);
  qvClear(powerList);
  qvClear(tutorialFinger);
  BaseElement::dealloc();
}

void GameHud::buildStarSlots() {
  for (int32_t i = 0; i < 3; ++i) {
    BaseElement* slot = createFilteredElement(kHudElements, true, {kStarTimeline});
    // An empty animation stands in for missing art, so the slots are not null after the build and
    // their users need no check.
    if (!slot) slot = FlashAnimation::create();
    slot->setAnchors(BaseElement::CENTER, kLeftTop);
    setPositionToQuadCenter(slot, hud(kStarQuads[i]));
    slot->setTouchMode(BaseElement::kTouchable, false);
    addChild(slot);
    anchorToScreen(slot, kLeft | kTop);
    starSlots[i] = slot;
  }
}

void GameHud::buildCounterGroup() {
  counterGroup = BaseElement::create();
  counterGroup->setTouchMode(BaseElement::kTouchable, false);
  counterBackground = Image::createWithResIDQuad(counter(kCounterBackground));
  counterBackground->setAnchors(kLeftTop, kLeftTop);
  counterGroup->addChild(counterBackground);

  clockIcon = imageAtCentre(counter(kClockIcon), counter(kClockIconPlace));
  clockIcon->x += kClockIconShift;
  counterGroup->addChild(clockIcon);
  timeText = Text::createWithFont(FONT_BIG, U"0:00"_qs);
  timeText->setAnchors(BaseElement::LEFT | BaseElement::VCENTER, BaseElement::CENTER);
  // The text is anchored by its left edge and centred once from the width of the 0:00 sample, so
  // that edge stays put as the time changes.
  timeText->setPosition(-0.5f * timeText->width, kTextDrop);
  addPulse(timeText);
  BaseElement* clockHolder = BaseElement::create();
  clockHolder->setScale(kCounterTextScale);
  clockHolder->setAnchors(BaseElement::CENTER, kLeftTop);
  setPositionToQuadCenter(clockHolder, counter(kClockHolder));
  clockHolder->addChild(timeText);
  counterGroup->addChild(clockHolder);

  fruitIcon = imageAtCentre(counter(kFruitIcon), counter(kFruitIconPlace));
  counterGroup->addChild(fruitIcon);
  fruitText = Text::createWithFont(FONT_BIG, U""_qs);
  fruitText->setAnchors(BaseElement::CENTER, BaseElement::CENTER);
  fruitText->setPosition(0, kTextDrop);
  addPulse(fruitText);
  fruitHolder = BaseElement::create();
  fruitHolder->setScale(kCounterTextScale);
  fruitHolder->setAnchors(kLeftTop, kLeftTop);
  const Vector holderSize = getQuadSize(counter(kFruitHolder));
  fruitHolder->setSize(holderSize.x, holderSize.y);
  setPositionToQuadOffset(fruitHolder, counter(kFruitHolder));
  fruitHolder->addChild(fruitText);
  counterGroup->addChild(fruitHolder);

  counterGroup->fitSizeToChildren();
  counterGroup->setAnchors(kCentreTop, kCentreTop);
  addChild(counterGroup);
  anchorToScreen(counterGroup, kTop);
}

void GameHud::buildButtons(bool blitz) {
  BaseElement* pauseArt = createElementFromResource(kPauseElements, 1);
  if (!pauseArt) pauseArt = FlashAnimation::create();
  pauseButton = AnimatedButtonEx::createWithAnimation(pauseArt, nullptr, 0, 1, kPause);
  auto hudButton = [this](int32_t press, int32_t release, int32_t id) {
    FlashAnimation* art = createFilteredElement(kHudElements, true, {press, release});
    AnimatedButtonEx* button =
        AnimatedButtonEx::createWithAnimation(art ? art : FlashAnimation::create(), nullptr, press, release, id);
    button->setTouchIncrease(0, 0, 0, kButtonTouchBottom);
    return button;
  };
  restartButton = hudButton(0, 1, kRestart);
  if (blitz) giveUpButton = hudButton(2, 3, kGiveUp);
  for (AnimatedButtonEx* button : {pauseButton, restartButton, giveUpButton}) {
    if (!button) continue;
    button->delegate = this;
    button->clickSoundEnabled = false;
    button->setAnchors(BaseElement::CENTER, kLeftTop);
    // The give-up button takes the restart button's place.
    setPositionToQuadCenter(button, hud(button == pauseButton ? kPauseQuad : kRestartQuad));
    addChild(button);
    anchorToScreen(button, kRight | kTop);
  }
  if (blitz) {
    // Kept for the layout, never seen nor touched.
    restartButton->setSize(0, 0);
    restartButton->color = RGBAColor{1, 1, 1, 0};
  }
}

void GameHud::buildFingerAndDim() {
  BaseElement* finger = createElementFromResource(kTutorElements, 1);
  // Retained but not added as a child: update and draw handle the finger by hand, which lets it be
  // drawn over the other parts at the target's position.
  tutorialFinger = qvRetain(finger ? finger : FlashAnimation::create());
  tutorialFinger->rotation = kFingerRotation;
  tutorialFinger->setAnchors(BaseElement::CENTER, BaseElement::CENTER);
  for (int32_t i = 0; i < tutorialFinger->timelinesCount(); ++i) {
    if (Timeline* timeline = tutorialFinger->getTimeline(i)) timeline->delegate = this;
  }

  dimOverlay = RectangleElement::create();
  dimOverlay->setAnchors(BaseElement::CENTER, BaseElement::CENTER);
  dimOverlay->setSize(width, height);
  dimOverlay->color = RGBAColor{0, 0, 0, kDimAlpha};
  const RGBAColor clear{0, 0, 0, 0}, dimmed{0, 0, 0, kDimAlpha};
  // Only the fade-out has this HUD as its delegate. timelineFinished relies on that: anything not
  // from the finger counts as the end of the fade-out and hides the overlay.
  dimOverlay->addTimelineAt(UIFactory::createColorFade(clear, dimmed, kDimSeconds, nullptr), kFadeIn);
  dimOverlay->addTimelineAt(UIFactory::createColorFade(dimmed, clear, kDimSeconds, this), kFadeOut);
  dimOverlay->setTouchMode(BaseElement::kOwnTouchNeedsHit, true);
  dimOverlay->setTouchHandler(kTouchDown, [this](float, float, int32_t) {
    if (!dismissOnTouch || !tutorialTarget) return false;
    setTutorialTarget(nullptr, false);
    updateTouchModes();
    return true;
  });
  dimOverlay->visible = false;
  addChild(dimOverlay);
  anchorToScreen(dimOverlay, kStretch);
}

void GameHud::reset() {
  // A standing tutorial target keeps its dimming through a reset; otherwise the overlay goes at
  // once, without a fade.
  if (!tutorialTarget) dimVisible = false;
  dimOverlay->visible = dimVisible;
  fruitText->setString(U""_qs);
  powerList->resetState();
  updateTouchModes();
  rebuildCaption();
  for (BaseElement* slot : starSlots) {
    slot->playTimeline(kStarTimeline);
    slot->stopAllTimelines();
  }
}

void GameHud::rebuildCaption() {
  // At most one of the two captions exists. The old one is removed first, so repeated resets do
  // not pile captions up.
  for (BaseElement** old : {&levelCaption, &blitzLevelCounter}) {
    if (*old) removeChild(*old);
    *old = nullptr;
  }
  BaseElement* caption = nullptr;
  if (GameState::instance().isBlitzGame()) {
    caption = blitzLevelCounter = createBlitzLevelCounter();
  } else {
    caption = levelCaption = paid ? createPaidLevelCaption() : createLevelCaption();
  }
  caption->setTouchMode(BaseElement::kTouchable, false);
  addCaptionFade(caption);
  addChild(caption);
  anchorToScreen(caption, kRight | kBottom);
}

BaseElement* GameHud::createLevelCaption() {
  const int32_t number = ProgressMap::current().currentLevelNumber();
  Text* caption = Text::createWithFont(FONT_BIG, QvString::format(U"%1 %2", gameString(kCaptionString), number));
  placeCaption(caption);
  return caption;
}

void GameHud::placeCaption(BaseElement* caption) {
  // Scaling to 0.6 about the centre pulls each edge in by 0.2 of the size, so the 0.2 terms below
  // push the caption back out to the corner before the fixed offsets apply. They depend on
  // kCaptionScale.
  caption->setScale(kCaptionScale);
  caption->setAnchors(kRightBottom, kRightBottom);
  // Above the list's bottom row, where the hint button (and its "NA") stays even while the list
  // is closed: at the bottom edge the two would overlap.
  caption->setPosition(0.2f * caption->width - 15, 0.2f * caption->height - 5 + kCaptionOverList);
}

BaseElement* GameHud::createBlitzLevelCounter() {
  const Blitz::Game& game = GameState::instance().getBlitzGame();
  BaseElement* holder = BaseElement::create();
  holder->setAnchors(kLeftTop, kLeftTop);
  setPositionToQuadOffset(holder, hud(kBlitzCounterQuad));
  Image* plate = Image::createWithResIDQuad(hud(kBlitzCounterQuad));
  plate->setAnchors(kLeftTop, kLeftTop);
  holder->addChild(plate);
  holder->setSize(plate->width, plate->height);
  // The index counts from 0: index 2 of 5 levels shows as 3/5.
  Text* text = Text::createWithFont(
      FONT_BIG, formatTwoPlaceholders(U"%1/%2"_qs, game.currentLevelIndex + 1, static_cast<int32_t>(game.levels.size())));
  text->setAnchors(kLeftTop, kLeftTop);
  setPositionRelativeToQuad(text, hud(kBlitzCounterQuad), hud(kBlitzCounterTextQuad));
  holder->addChild(text);
  return holder;
}

// ---- Play state ----------------------------------------------------------------------------

void GameHud::onModeChanged(int32_t newMode) {
  // Mode 2 shows the clock, but only when the challenge has a timer (-1 means none); mode 1 shows
  // the fruit counter. Other modes, and the paid edition, disable the whole group. The same group
  // serves both counters, so the clock branch puts back the position, scale and transformation
  // flag that the fruit branch changes.
  mode = newMode;
  powerList->mode = newMode;
  const Challenge& challenge = GameState::instance().getCurrentChallenge();
  ScreenSizeMgr& screen = ScreenSizeMgr::instance();
  if (paid) {
    counterGroup->setEnabled(false);  // the paid edition has no counter group
  } else if (newMode == 2 && challenge.getTimer() != -1) {
    counterGroup->setEnabled(true);
    clockIcon->setEnabled(true);
    timeText->parent->setEnabled(true);
    fruitIcon->setEnabled(false);
    fruitHolder->setEnabled(false);
    updateTimer();
    counterGroup->setAnchors(kCentreTop, kCentreTop);
    // The group leaves the screen manager before it moves, as its two layouts are anchored to
    // different edges.
    screen.removeElement(counterGroup);
    counterGroup->setPosition(0, 0);
    screen.anchorElement(counterGroup, kTop);
    counterGroup->setScale(1, 1);
    counterGroup->passTransformationsToChildren = true;
  } else if (newMode == 1) {
    counterGroup->setEnabled(true);
    fruitIcon->setEnabled(true);
    fruitHolder->setEnabled(true);
    clockIcon->setEnabled(false);
    timeText->parent->setEnabled(false);
    counterGroup->setAnchors(kLeftTop, kLeftTop);
    screen.removeElement(counterGroup);
    setPositionToQuadOffset(counterGroup, counter(kCounterFrame));
    screen.anchorElement(counterGroup, kLeft | kTop);
    counterGroup->setScale(kFruitGroupScaleX, 1.0f);
    // Stretched about its left edge: the centre moves half the widening to the right.
    counterGroup->setRotationCenter(-0.5f * counterGroup->width, 0);
    counterGroup->passTransformationsToChildren = false;
  } else {
    counterGroup->setEnabled(false);
  }
}

void GameHud::onStarsCollectedChanged(int32_t stars) {
  // The play state counts every star the level holds; only three have a slot.
  if (stars < 1 || stars > 3) return;
  starSlots[stars - 1]->playTimeline(kStarTimeline);
}

void GameHud::onCloversCollectedChanged(int32_t) {
  if (cloverSlot) cloverSlot->playTimeline(19);
}

void GameHud::onFruitsCollectedChanged(int32_t fruits) {
  GameState& state = GameState::instance();
  if (!state.isBlitzGame()) {
    const int32_t target = state.getCurrentChallenge().minFruits;
    fruitText->setString(formatTwoPlaceholders(U"%1/%2"_qs, fruits, target));
    // The text pulses exactly on target; further fruits change the number without another pulse.
    if (fruits == target) fruitText->playTimeline(kPulse);
    return;
  }
  // A Blitz match counts over its levels: 4 fruits here on top of 9 in blitzFruits show as 13,
  // which takes the two-digit frame.
  const int32_t total = fruits + state.getBlitzGame().me.blitzFruits;
  fruitText->setString(QvString::stringWithInt(total));
  fitFruitHolder(total);
}

void GameHud::fitFruitHolder(int32_t total) {
  const int32_t digits = total <= 0 ? 1 : static_cast<int32_t>(std::to_string(total).size());
  const int32_t frame = digits <= 1 ? kFruitFrame1 : digits == 2 ? kFruitFrame2 : kFruitFrame3;
  ScreenSizeMgr& screen = ScreenSizeMgr::instance();
  screen.removeElement(fruitHolder);
  const Vector size = getQuadSize(counter(frame));
  fruitHolder->setSize(size.x, size.y);
  setPositionToQuadOffset(fruitHolder, counter(frame));
  screen.anchorElement(fruitHolder, kLeft | kTop);
  // Refreshes drawX, which the sum below reads; without it the background would follow the
  // holder's old place.
  fruitHolder->calculateDrawPositionWithParent();
  // The background's right edge follows the holder's.
  const float inset = getRelativeQuadOffset(counter(kCounterFrame), counter(kFruitHolder)).x;
  // The holder's left edge within the group plus its width gives its right edge; less the
  // background's width, plus the inset, this is the background's x. With 60, 50, 120 and 10 that
  // is 0.
  counterBackground->x = (fruitHolder->drawX - counterGroup->drawX) + fruitHolder->width - counterBackground->width + inset;
}

// ---- Clock ---------------------------------------------------------------------------------

bool GameHud::updateTimer() {
  // False means that no text was written: in the paid edition, while the clock is stopped, or when
  // the challenge has no timer. startTimer shows and pulses the text only on true.
  if (paid || !timeText->updateable) return false;
  const int32_t timer = GameState::instance().getCurrentChallenge().getTimer();
  if (timer == -1) return false;
  const float elapsed = scene ? scene->getLevelTime() : 0;
  // Rounded up and kept at 0 or above: with a timer of 60, 0.4 s played still shows 1:00, and 0:00
  // comes only when the full time is over.
  const int32_t remaining = std::max(0, static_cast<int32_t>(std::ceil(static_cast<float>(timer) - elapsed)));
  timeText->setString(QvString::format(U"%1:%2", remaining / 60,
                                       QvString::createWithStdString((remaining % 60 < 10 ? "0" : "") +
                                                                     std::to_string(remaining % 60))));
  if (remaining == 0 && !timeUpPulsed) {
    timeText->playTimeline(kPulse);
    timeUpPulsed = true;
  }
  return true;
}

// Text form of the enabled counter, such as clock 1:05 or fruits 3/5, and empty while the group is
// disabled. The clock icon tells the two layouts apart.
std::string GameHud::counterText() const {
  if (!counterGroup->isEnabled()) return "";
  const bool clock = clockIcon->isEnabled();
  const QvString* text = (clock ? timeText : fruitText)->getString();
  return std::string(clock ? "clock " : "fruits ") + (text ? text->toStdString() : "");
}

// Lets a stopped clock write its text once, then restores the stopped or running state as it was.
void GameHud::refreshTimer() {
  const bool was = timeText->updateable;
  timeText->updateable = true;
  updateTimer();
  timeText->updateable = was;
}

void GameHud::startTimer() {
  // Has to come before updateTimer, which writes nothing while this flag is off.
  timeText->updateable = true;
  timeUpPulsed = false;
  if (updateTimer()) {
    timeText->visible = true;
    timeText->playTimeline(kPulse);
  }
}

void GameHud::stopTimer() { timeText->updateable = false; }

// ---- Presses -------------------------------------------------------------------------------

void GameHud::send(int32_t event) { delegate->onGameHudEvent(event); }

void GameHud::onButtonPressed(int32_t id) {
  // Under the store hint the list still toggles and cancels, but these presses are not reported;
  // the store press itself is. The lock blocks all three.
  const bool allowed = !locked && !storeHint;
  switch (id) {
    case kPowerListToggled:
      if (locked) return;
      powerList->toggle();
      if (allowed) send(id);
      return;
    case kStore:
      if (!locked) send(id);
      return;
    case kCancelPower:
      if (locked) return;
      powerList->cancelSelection(true, true);
      if (allowed) send(id);
      return;
    default:
      break;
  }
  if (id >= kHint && id <= kBomb) {
    pressPowerButton(id, allowed);
  } else if (allowed) {
    send(id);
  }
}

void GameHud::pressPowerButton(int32_t id, bool allowed) {
  // The analytics event of this press is an empty operation in this build.
  if (powerList->selectionActive) {
    // While a power-up is selected, a power button press in the closed list cancels it, whichever
    // button it was, and goes out as kCancelPower.
    if (locked || powerList->state != PowerList::kCollapsed) return;
    powerList->cancelSelection(true, true);
    send(kCancelPower);
    return;
  }
  const PowerItem& item = kPowerItems[id - kHint];
  QvString* product = makeProductId(QvString::createWithUtf32(item.key, -1));
  const bool unlimited = PurchaseHelper::isUnlimited(product);
  const int32_t count = PurchaseHelper::getCount(product);
  // The press starts as an out-of-stock event and becomes the power-up's own id only when there is
  // stock or an unlimited purchase.
  int32_t event = item.noStockEvent;
  if (id != kHint) {
    if (count > 0 || unlimited) {
      powerList->selectPower(id);
      event = id;
      // A chosen power-up is reported even on a locked HUD, never under the store hint.
      allowed = !storeHint;
    }
  } else if (!locked) {
    // A hint is also available when it was already unlocked for this pack, level and mode; -1
    // means that no pack or level is current. Unlike the others, it is not selected in the list.
    // On a locked HUD this lookup is skipped, and as allowed is false there, nothing is sent.
    const int32_t pack = ProgressPrefs::getCurrentPack(), level = ProgressPrefs::getCurrentLevel();
    const bool paidFor = pack != -1 && level != -1 && ProgressPrefs::isHintUnlocked(pack, level, mode);
    if (unlimited || count > 0 || paidFor) event = kHint;
  }
  // Ends the tutorial before the event goes out, so a target set by the delegate in reply is not
  // wiped.
  if (tutorialTarget) setTutorialTarget(nullptr, false);
  if (allowed) send(event);
}

// ---- Locks and touch -----------------------------------------------------------------------

void GameHud::recolour(const std::vector<BaseElement*>& elements, bool dimmed) {
  for (BaseElement* element : elements) {
    if (!element) continue;
    if (dimmed) {
      element->color = RGBAColor{1, 1, 1, 0.5f};
    } else if (element->visible && element->color.a != 0) {
      element->color = RGBAColor{1, 1, 1, 1};
    }
  }
}

// The balloon, teleport and bomb buttons are left out, so setLocked and setPowerTutorialMode do
// not recolour them through this list.
std::vector<BaseElement*> GameHud::buttonsBesideTutorialPowers() const {
  return {restartButton,           giveUpButton,          pauseButton,
          powerList->storeButton,  powerList->arrowButton, powerList->hintButton,
          powerList->candyRainButton};
}

void GameHud::setLocked(bool flag) {
  powerList->setLocked(flag);
  locked = flag;
  recolour(buttonsBesideTutorialPowers(), flag);
  updateTouchModes();
}

void GameHud::setPowerTutorialMode(bool bounce, bool dim) {
  powerList->setBouncing(bounce);
  recolour(buttonsBesideTutorialPowers(), dim);
}

void GameHud::setStoreHint(bool flag) {
  storeHint = flag;
  recolour({restartButton, giveUpButton, pauseButton, powerList->balloonButton, powerList->bombButton,
            powerList->teleportButton, powerList->hintButton, powerList->arrowButton, powerList->candyRainButton},
           flag);
  // Pointing at the store button, the dimming stays as it is.
  dismissOnTouch = false;
  tutorialTargets.clear();
  // Clearing the hint also drops a tutorial target that was set by other means.
  tutorialTarget = flag ? powerList->storeButton : nullptr;
  if (tutorialTarget) {
    tutorialFinger->stopAllTimelines();
    tutorialFinger->playTimeline(0);
  }
  updateTouchModes();
}

std::vector<Button*> GameHud::powerButtons() const {
  return {powerList->hintButton, powerList->balloonButton, powerList->candyRainButton, powerList->teleportButton,
          powerList->bombButton};
}

// Works from the current state rather than from what changed, so it can be called again at any
// time. The top buttons need an unlocked HUD with no store hint and no tutorial target; the list's
// buttons depend on whether it is moving, open or closed.
void GameHud::updateTouchModes() {
  const bool free = !locked && !storeHint;
  for (AnimatedButtonEx* button : {pauseButton, restartButton, giveUpButton}) {
    setTouchable(button, !tutorialTarget && free);
  }
  PowerList& list = *powerList;
  BaseElement* toggle = list.arrowButton;
  switch (list.state) {
    case PowerList::kExpanding:
    case PowerList::kCollapsing:
      setTouchable(toggle, false);
      setTouchable(list.storeButton, false);
      for (Button* button : powerButtons()) setTouchable(button, false);
      break;
    case PowerList::kExpanded:
      if (tutorialTarget) {
        tutorialFinger->stopAllTimelines();
        tutorialFinger->playTimeline(0);
        setTouchable(list.storeButton, list.storeButton == tutorialTarget);
        for (Button* button : powerButtons()) setTouchable(button, button && button == tutorialTarget);
        setTouchable(toggle, false);
      } else {
        setTouchable(list.storeButton, !locked);
        // These stay touchable on a locked HUD, matching pressPowerButton, which reports a chosen
        // power-up even then.
        for (Button* button : {list.candyRainButton, list.teleportButton, list.bombButton, list.balloonButton}) {
          setTouchable(button, !storeHint);
        }
        setTouchable(list.hintButton, list.enabled && free);
        setTouchable(toggle, free);
      }
      break;
    default:  // collapsed
      setTouchable(list.storeButton, false);
      setTouchable(toggle, free);
      // In the closed list with a selection, the balloon and hint buttons react only if they are
      // the selected one; the other three react either way.
      if (list.selectionActive) {
        setTouchable(list.balloonButton, list.selectedId == kBalloons);
        setTouchable(list.hintButton, list.selectedId == kHint);
        for (Button* button : {list.candyRainButton, list.teleportButton, list.bombButton}) setTouchable(button, true);
      } else {
        // Without a selection, the balloon button takes touches in the closed list only if there
        // is no hint button.
        setTouchable(list.balloonButton, !list.hintButton);
        setTouchable(list.hintButton, list.enabled);
        for (Button* button : {list.candyRainButton, list.teleportButton, list.bombButton}) setTouchable(button, false);
      }
      break;
  }
}

void GameHud::setEnabled(bool flag) {
  powerList->setTouchFlags(flag);
  std::vector<BaseElement*> parts{cloverSlot, pauseButton, restartButton, giveUpButton};
  parts.insert(parts.end(), std::begin(starSlots), std::end(starSlots));
  for (BaseElement* part : parts) {
    if (part) part->setEnabled(flag);
  }
}

// ---- Tutorial finger and dimming -----------------------------------------------------------

void GameHud::fadeDimIn() {
  // Stays true through the later fade-out, so draw keeps showing the overlay until
  // timelineFinished clears it.
  dimVisible = true;
  dimOverlay->visible = true;
  dimOverlay->stopAllTimelines();
  dimOverlay->playTimeline(kFadeIn);
}

void GameHud::showDim() {
  if (!dimVisible) fadeDimIn();
}

void GameHud::highlightPowerButton(int32_t kind, bool dismiss) {
  switch (kind) {
    case kNoHighlight: setTutorialTarget(nullptr, dismiss); break;
    case kStoreHighlight: setTutorialTarget(powerList->storeButton, dismiss); break;
    case kBalloonsHighlight: setTutorialTarget(powerList->balloonButton, dismiss); break;
    case kHintsHighlight: setTutorialTarget(powerList->hintButton, dismiss); break;
    default: break;
  }
}

void GameHud::setTutorialTarget(BaseElement* target, bool dismiss) {
  dismissOnTouch = dismiss;
  tutorialTargets.clear();
  tutorialTarget = target;
  applyTutorialTarget();
}

void GameHud::setTutorialTargets(const std::vector<BaseElement*>& targets, bool dismiss) {
  dismissOnTouch = dismiss;
  tutorialTargets = targets;
  // Starts at the first target; timelineFinished moves on to the next each time the finger's
  // animation ends.
  tutorialTarget = targets.empty() ? nullptr : targets.front();
  applyTutorialTarget();
}

void GameHud::applyTutorialTarget() {
  if (tutorialTarget) {
    tutorialFinger->stopAllTimelines();
    tutorialFinger->playTimeline(0);
    if (!dimVisible) fadeDimIn();
  } else if (dimVisible) {
    dimOverlay->stopAllTimelines();
    dimOverlay->playTimeline(kFadeOut);
  }
  updateTouchModes();
}

void GameHud::timelineFinished(Timeline* timeline) {
  if (timeline->owner == tutorialFinger) {
    if (tutorialTargets.empty()) {
      tutorialFinger->playTimeline(0);
      return;
    }
    // Steps through the targets in a circle: after A, B, C comes A again. A target not in the list
    // also leads back to the first.
    auto current = std::find(tutorialTargets.begin(), tutorialTargets.end(), tutorialTarget);
    tutorialTarget = (current == tutorialTargets.end() || current + 1 == tutorialTargets.end()) ? tutorialTargets.front()
                                                                                                : *(current + 1);
    applyTutorialTarget();
    return;
  }
  dimVisible = false;
  dimOverlay->visible = false;
}

// ---- Power list forwarding -----------------------------------------------------------------

bool GameHud::isPowerListOpen() const {
  // An expanding list counts as open, so expandPowerList does not start it twice.
  return powerList->state == PowerList::kExpanding || powerList->state == PowerList::kExpanded;
}

void GameHud::expandPowerList() {
  if (!isPowerListOpen()) powerList->expand();
}

void GameHud::cancelPowerSelection(bool expandAgain, bool clearSelection) {
  powerList->cancelSelection(expandAgain, clearSelection);
}

void GameHud::selectPower(int32_t id) { powerList->selectPower(id); }

void GameHud::setPowerListEnabled(bool flag) { powerList->setEnabled(flag); }

BaseElement* GameHud::getPowerListTooltip() const { return powerList->getTooltip(); }

// ---- Frame ---------------------------------------------------------------------------------

void GameHud::update(float dt) {
  // The first of several long frames is dropped whole, and the following ones run with dt cut to
  // kMaxStep. A lone stall thus moves nothing, while a steadily slow game still advances. The
  // clock does not depend on dt, as it reads the scene's level time.
  const bool hitch = dt >= kSkippedFrame && !lastFrameLong;
  lastFrameLong = dt >= kSkippedFrame;
  if (hitch) return;
  dt = std::min(dt, kMaxStep);
  BaseElement::update(dt);
  tutorialFinger->update(dt);
  updateTimer();
  // A target on the list can only be pressed while the list is open, so a closed list opens again
  // by itself as long as a target stands.
  if (tutorialTarget && powerList->state == PowerList::kCollapsed) powerList->expand();
  // The list's state and selection can change without a call to updateTouchModes, so the
  // difference is looked for here and the touch flags follow.
  if (powerList->state != powerList->lastState || powerList->selectionActive != powerList->lastSelectionActive) {
    updateTouchModes();
    powerList->lastState = powerList->state;
    powerList->lastSelectionActive = powerList->selectionActive;
  }
}

void GameHud::setPowerButtonsLayer(bool first) {
  for (Button* button : powerButtons()) {
    if (!button || button->childrenCount() == 0) continue;
    BaseElement* art = button->getChild(0);
    // The first four children of the art belong to the first layer, the rest to the second; one
    // layer shows while the other is hidden.
    for (int32_t i = 0; i < art->childrenCount(); ++i) art->getChild(i)->visible = i < 4 ? first : !first;
    // On the hint button, child 3 belongs to the second layer, so it gets the opposite of what the
    // loop gave it.
    if (button == powerList->hintButton && art->childrenCount() > 3) art->getChild(3)->visible = !first;
  }
}

void GameHud::draw() {
  preDraw();
  auto drawIf = [](BaseElement* element) {
    if (element && element->visible) element->draw();
  };
  // Every HUD image of the atlas in one batch.
  beginQuadBatch();
  drawIf(pauseButton);
  drawIf(restartButton);
  drawIf(giveUpButton);
  drawIf(powerList->tray);
  // In mode 1 the fruit counter is anchored to the same corner as the star slots, so these are not
  // drawn.
  if (mode != 1) {
    for (BaseElement* slot : starSlots) drawIf(slot);
  }
  drawIf(cloverSlot);
  endQuadBatch();

  // The order decides what is darkened: the top buttons, tray and stars lie under the overlay,
  // while the list's buttons, the counter and the finger come after it and stay bright.
  if (dimVisible) drawIf(dimOverlay);
  drawIf(powerList->getTooltip());

  // The button images of the list share a batch; their icons, badges and texts follow.
  setPowerButtonsLayer(true);
  beginQuadBatch();
  drawIf(powerList->arrowButton);
  drawIf(powerList->storeButton);
  for (Button* button : {powerList->hintButton, powerList->balloonButton, powerList->bombButton,
                         powerList->teleportButton}) {
    drawIf(button);
  }
  endQuadBatch();
  setPowerButtonsLayer(false);
  for (Button* button : {powerList->hintButton, powerList->balloonButton, powerList->teleportButton,
                         powerList->bombButton}) {
    drawIf(button);
  }
  setPowerButtonsLayer(true);
  drawIf(counterGroup);

  if (tutorialTarget) {
    tutorialTarget->calculateDrawPositionWithParent();
    // The finger is anchored centre to centre, so its position is the target's centre less the
    // HUD's centre. A target at 100 with width 40 in a 320 wide HUD at 0 gives 120 - 160 = -40.
    tutorialFinger->setPosition(tutorialTarget->drawX + 0.5f * tutorialTarget->width - drawX - 0.5f * width,
                                tutorialTarget->drawY + 0.5f * tutorialTarget->height - drawY - 0.5f * height);
    // The parent is lent for this one draw, so that the finger is placed relative to the HUD, and
    // taken back because the finger is not in the child list.
    tutorialFinger->parent = this;
    tutorialFinger->draw();
    tutorialFinger->parent = nullptr;
  }
  drawIf(levelCaption);
  drawIf(blitzLevelCounter);
  popOwnTransform();
  popOwnColor();
  // With an inherited blend mode there is nothing to restore. Otherwise blending is switched on
  // again if this element had it off, and then the saved factors return.
  if (blendMode == GLState::kBlendInherit) return;
  if (blendMode == GLState::kBlendOff) GLState::enableBlending();
  GLState::setBlendFactors(savedBlendFactors);
}
