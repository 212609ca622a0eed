/*
 * Builds the elements of the power-up row and the timelines that move them. A button is wrapped
 * around a trimmed "hud.pb" animation, put at its closed place, and only then given its list
 * timelines, because those read the element's current position as the closed end of the slide.
 * Power buttons get two more slides, to and from the store slot. The compact flag has to be the
 * same for all elements of one list, since it decides how far they slide.
 */
#include "game/play/PowerListUtils.h"

#include "game/play/AmountContainer.h"
#include "game/resources/ResourceIds.h"
#include "game/store/PurchaseHelper.h"
#include "qvframework/core/QvString.h"
#include "qvframework/gfx/ScreenMapping.h"
#include "qvframework/ui/FilteredElement.h"
#include "qvframework/visual/FlashAnimation.h"
#include "qvframework/visual/Image.h"
#include "qvframework/visual/ImageQuads.h"
#include "qvframework/visual/KeyFrame.h"
#include "qvframework/visual/Timeline.h"

namespace PowerListUtils {

namespace {

constexpr uint8_t kAdditiveBlend = 3;  // ONE, ONE
constexpr float kBouncePause = 1.0f;

// "hud.pb" kept to the timelines; an empty animation when the file is not loaded, so a list
// without its art still works.
FlashAnimation* hudAnimation(const std::vector<int32_t>& timelines) {
  FlashAnimation* animation = createFilteredElement(kHudElements, true, timelines);
  return animation ? animation : FlashAnimation::create();
}

// The colour track carries all four channels, so a fade also sets red, green and blue to 1 and a
// tint on the element does not survive it.
Timeline* fade(float fromAlpha, float toAlpha, uint8_t easing, TimelineDelegate* delegate) {
  Timeline* timeline = Timeline::createWithMaxKeyFrames(2);
  timeline->loopCount = 0;
  timeline->addKeyFrame(0, keyFrameType(TRACK_COLOR, TRANSITION_IMMEDIATE), 1, 1, 1, fromAlpha);
  timeline->addKeyFrame(kSlideSeconds, keyFrameType(TRACK_COLOR, easing), 1, 1, 1, toAlpha);
  timeline->delegate = delegate;
  return timeline;
}

}  // namespace

void addCallback(Timeline* timeline, float after, KeyFrameCallback callback) {
  if (!timeline->getTrack(TRACK_CALLBACK)) timeline->addKeyFrame(KeyFrame::makeCallback(0, TRANSITION_LINEAR, nullptr, nullptr));
  timeline->addKeyFrame(KeyFrame::makeCallback(after, TRANSITION_LINEAR, nullptr, std::move(callback)));
}

Timeline* slide(Vector from, Vector to, TimelineDelegate* delegate) {
  Timeline* timeline = Timeline::createWithMaxKeyFrames(2);
  timeline->loopCount = 0;
  timeline->addKeyFrame(0, keyFrameType(TRACK_POSITION, TRANSITION_IMMEDIATE), from.x, from.y);
  timeline->addKeyFrame(kSlideSeconds, keyFrameType(TRACK_POSITION, TRANSITION_EASE_OUT), to.x, to.y);
  timeline->delegate = delegate;
  return timeline;
}

ExpandCollapseCancelButton* ExpandCollapseCancelButton::create() {
  return qvAutorelease(new ExpandCollapseCancelButton());
}

// Timelines and id change together, so a press reports the id that matches the look. The flag
// stays set until the next touch up reaches the button, also when the switch came outside a touch.
void ExpandCollapseCancelButton::switchMode(int32_t press, int32_t release, int32_t id) {
  setTouchTimelines(press, release);
  buttonID = id;
  setState(kUp);
  modeSwitched = true;
}

void ExpandCollapseCancelButton::setExpandMode() { switchMode(kExpandPress, kExpandRelease, kExpandId); }

void ExpandCollapseCancelButton::setCancelMode() { switchMode(kCancelPress, kCancelRelease, kCancelId); }

bool ExpandCollapseCancelButton::onTouchUp(float tx, float ty, int32_t touchIndex) {
  // The base handling may call the delegate, which can switch the mode from inside it; the flag is
  // therefore read afterwards, and the up state set again over whatever the base left.
  const bool handled = AnimatedButtonEx::onTouchUp(tx, ty, touchIndex);
  if (modeSwitched) {
    modeSwitched = false;
    setState(kUp);
  }
  return handled;
}

Vector slotCentre(int32_t quad) { return getQuadCenter(makeImageId(IMAGE_HUD, quad)); }

// With c(40).x = 300, c(43).x = 600 and c(44).x = 700 the full list slides by -400 and the compact
// one by -300, one slot less.
float slideDistance(bool compact) {
  return slotCentre(kFirstSlot).x - slotCentre(compact ? kStoreSlot - 1 : kStoreSlot).x;
}

// Uses the full distance for both layouts: with the numbers of slideDistance() and no screen
// offset, the first slot, designed at 300, waits at 700. The full list brings it back to 300, the
// compact one stops at 400.
Vector closedPosition(Vector designed) {
  const Vector screenOffset = ScreenMapping::current().offset;
  return {designed.x - slideDistance(false) - screenOffset.x, designed.y + screenOffset.y};
}

void addListTimelines(BaseElement* element, TimelineDelegate* timelineDelegate, bool compact) {
  // Both ends are fixed here, so the element must already stand at its closed place; moving it
  // later does not move these timelines.
  const Vector closed{element->x, element->y};
  const Vector open{closed.x + slideDistance(compact), closed.y};
  element->addTimelineAt(slide(closed, open, timelineDelegate), kOpen);
  element->addTimelineAt(slide(open, closed, timelineDelegate), kClose);
  element->addTimelineAt(fade(1, 0, TRANSITION_EASE_IN, timelineDelegate), kFadeOut);
  Timeline* fadeIn = fade(0, 1, TRANSITION_EASE_OUT, timelineDelegate);
  addCallback(fadeIn, 0, [element](float) { element->visible = true; });
  element->addTimelineAt(fadeIn, kFadeIn);
}

Button* createListButton(FlashAnimation* animation, ButtonDelegate* delegate, int32_t slotQuad, int32_t id,
                         int32_t pressTimeline, int32_t releaseTimeline, TimelineDelegate* timelineDelegate,
                         ButtonMap* buttons, bool compact) {
  if (!animation) animation = hudAnimation({pressTimeline, releaseTimeline});
  animation->playTimeline(pressTimeline);
  animation->stopAllTimelines();
  AnimatedButtonEx* button = AnimatedButtonEx::createWithAnimation(animation, nullptr, pressTimeline, releaseTimeline, id);
  button->delegate = delegate;
  setPositionToQuadCenter(button, makeImageId(IMAGE_HUD, slotQuad));
  const Vector closed = closedPosition({button->x, button->y});
  button->setPosition(closed.x, closed.y);
  if (buttons) buttons->emplace(id, button);
  addListTimelines(button, timelineDelegate, compact);
  return button;
}

Button* createPowerButton(ButtonDelegate* delegate, BaseElement* icon, int32_t slotQuad, int32_t id,
                          TimelineDelegate* timelineDelegate, ButtonMap* buttons, bool compact) {
  FlashAnimation* animation = hudAnimation({kPowerPress, kPowerRelease, kSelectedPress, kSelectedRelease,
                                            kPowerSelect, kPowerDeselect});
  if (BaseElement* text = animation->getChildWithName(U"_container_text"_qs)) text->addChild(AmountContainer::create());
  if (BaseElement* iconSlot = animation->getChildWithName(U"_container_icon"_qs)) {
    if (icon) iconSlot->addChild(icon);
  }
  Button* button = createListButton(animation, delegate, slotQuad, id, kPowerPress, kPowerRelease, timelineDelegate,
                                    buttons, compact);
  // The button is still at its closed place, so the open end comes out the same as in
  // addListTimelines() and the slides join without a jump. Its y already includes the screen
  // offset; only x needs it for the store slot.
  const Vector open{button->x + slideDistance(compact), button->y};
  const Vector storeSlot{slotCentre(kStoreSlot).x - ScreenMapping::current().offset.x, button->y};
  button->addTimelineAt(slide(open, storeSlot, timelineDelegate), kToStoreSlot);
  button->addTimelineAt(slide(storeSlot, open, timelineDelegate), kFromStoreSlot);
  return button;
}

ExpandCollapseCancelButton* createArrowButton(ButtonDelegate* delegate, TimelineDelegate* timelineDelegate,
                                              ButtonMap* buttons, bool compact) {
  FlashAnimation* animation = hudAnimation({kExpandPress, kExpandRelease, kCancelPress, kCancelRelease, 18, 17});
  animation->playTimeline(kExpandPress);
  animation->stopAllTimelines();
  ExpandCollapseCancelButton* button = ExpandCollapseCancelButton::create();
  button->initWithAnimation(animation, nullptr, kExpandPress, kExpandRelease, ExpandCollapseCancelButton::kExpandId);
  button->delegate = delegate;
  setPositionToQuadCenter(button, makeImageId(IMAGE_HUD, kArrowSlot));
  const Vector closed = closedPosition({button->x, button->y});
  button->setPosition(closed.x, closed.y);
  // This entry stays under the expand id even after setCancelMode() gives the button the cancel
  // id, so it is not found under kCancelId.
  if (buttons) buttons->emplace(ExpandCollapseCancelButton::kExpandId, button);
  addListTimelines(button, timelineDelegate, compact);
  return button;
}

Image* createIcon(int32_t quad) {
  Image* icon = Image::createWithResIDQuad(makeImageId(IMAGE_HUD, quad));
  icon->setAnchors(BaseElement::CENTER, BaseElement::CENTER);
  // The offset is taken against the reference quad, as the icon hangs in a container: an icon at
  // (120, 80) with the reference at (100, 100) is placed at (20, -20).
  const Vector at = slotCentre(quad) - slotCentre(kIconReference);
  icon->setPosition(at.x, at.y);
  return icon;
}

BaseElement* createHintIcon() {
  FlashAnimation* icon = hudAnimation({kHintIconGlow});
  icon->setAnchors(BaseElement::CENTER, BaseElement::CENTER);
  const Vector at = slotCentre(kHintIcon) - slotCentre(kIconReference);
  icon->setPosition(at.x, at.y);
  icon->playTimeline(kHintIconGlow);
  icon->stopAllTimelines();
  // Its own animation: the button's press and release must not play through it.
  icon->ignoreParentTimelineCommands = true;
  if (BaseElement* glow = icon->getChildWithName(U"glow"_qs)) glow->blendMode = kAdditiveBlend;
  return icon;
}

void setAmountText(Button* button, QvString* productId) {
  // The cast gives null for a button without a badge as well as for a child of another type, and
  // both are passed over.
  auto* badge = dynamic_cast<AmountContainer*>(button->getChildWithName(U"amount"_qs));
  if (badge) badge->showText(PurchaseHelper::getAmountText(productId));
}

int32_t addBounceTimeline(Button* button) {
  // The bounce keeps a plain pointer to child 0, so that child must stay as long as the timeline
  // can run. A missing animation or timeline counts as length 0.
  BaseElement* animation = button->getChild(0);
  const float pressLength = animation && animation->getTimeline(kPowerPress) ? animation->getTimeline(kPowerPress)->calculateLength() : 0;
  const float releaseLength =
      animation && animation->getTimeline(kPowerRelease) ? animation->getTimeline(kPowerRelease)->calculateLength() : 0;
  Timeline* bounce = Timeline::createWithMaxKeyFrames(4);
  bounce->setLoopType(LOOP_REPLAY);
  auto play = [animation](int32_t index) {
    return [animation, index](float) {
      if (animation) animation->playTimeline(index);
    };
  };
  addCallback(bounce, 0, play(kPowerPress));
  addCallback(bounce, pressLength, play(kPowerRelease));
  // A key without a callback only stretches the cycle: with a press of 0.2 s and a release of 0.3
  // s, the press runs at 0, the release at 0.2, and the loop starts over at 1.5 s.
  addCallback(bounce, releaseLength + kBouncePause, nullptr);
  return button->addTimeline(bounce);
}

}  // namespace PowerListUtils
