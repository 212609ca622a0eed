/*
 * Runs an on/off switch whose knob slides along a track under touch. A touch-down selects dragging
 * or a press on the track, moves measure the knob's velocity, and the touch-up hands over to
 * sliding. update then pushes the knob until it passes an end, where setState snaps it into place,
 * returns the mode to idle and reports the result. New touches are refused until then. Knob
 * positions are relative to the track's centre, so the sign of x tells the side.
 */
#include "qvframework/ui/SwitchButton.h"

#include <algorithm>
#include <cmath>

#include "qvframework/core/QvString.h"
#include "qvframework/text/Text.h"
#include "qvframework/visual/Image.h"
#include "qvframework/visual/ImageQuads.h"

namespace {

constexpr int32_t kCaptionFont = 106;
constexpr int32_t kSwitchImage = 197;
constexpr int32_t kTrackFrameQuad = 17;
constexpr int32_t kTrackHalfQuad = 18;
constexpr int32_t kOnCaptionQuad = 19;
constexpr int32_t kOffCaptionQuad = 20;
constexpr int32_t kKnobQuad = 21;
constexpr int32_t kKnobCaptionQuad = 22;
// How far into the track the knob's centre stops, in knob widths from the track's end.
constexpr float kKnobInset = 0.4f;
// The captions' most opaque alpha.
constexpr float kCaptionAlpha = 0.7f;

int32_t switchQuad(int32_t quad) { return makeImageId(kSwitchImage, quad); }

// A centred caption fitted to the quad and centred on it, the quad's position taken relative to
// the quad `origin`.
Text* captionOnQuad(const QvString* string, int32_t quad, int32_t origin) {
  Text* caption = Text::createWithFont(kCaptionFont, string);
  caption->setAlign(Text::kCenter);
  // The caption's centre is placed from its parent's top-left corner, so the difference of the two
  // quad positions below can be used directly.
  caption->setAnchors(BaseElement::CENTER, BaseElement::LEFT | BaseElement::TOP);
  const Vector box = getQuadSize(switchQuad(quad));
  caption->fitToSize(box.x, box.y);
  const Vector center = getQuadCenter(switchQuad(quad));
  const Vector from = getQuadOffset(switchQuad(origin));
  caption->setPosition(center.x - from.x, center.y - from.y);
  return caption;
}

// A fully uncovered side gives 0.7, a half uncovered one 0.35, and a negative value 0.
float captionAlpha(float uncovered) { return std::clamp(kCaptionAlpha * uncovered, 0.0f, kCaptionAlpha); }

}  // namespace

SwitchButton* SwitchButton::createWithStrings(const QvString* off, const QvString* on) {
  auto* button = new SwitchButton();
  button->initWithStrings(off, on);
  return qvAutorelease(button);
}

SwitchButton* SwitchButton::initWithStrings(const QvString* off, const QvString* on) {
  BaseElement::init();
  BaseElement* track = createSymmetricImage(switchQuad(kTrackHalfQuad));
  track->setAnchor(CENTER);
  addChild(track);
  setSize(track->width, track->height);
  // The switch keeps its own copies, since setState needs both texts for as long as it lives;
  // dealloc gives them up.
  offText = QvString::newCopy(off);
  onText = QvString::newCopy(on);

  offLabel = captionOnQuad(offText, kOffCaptionQuad, kTrackFrameQuad);
  onLabel = captionOnQuad(onText, kOnCaptionQuad, kTrackFrameQuad);
  track->addChild(offLabel);
  track->addChild(onLabel);

  knob = Image::createWithResIDQuad(switchQuad(kKnobQuad));
  knob->setAnchor(CENTER);
  track->addChild(knob);
  // The knob caption is fitted once, to the text with more characters, because setState later
  // swaps the strings without fitting again.
  const QvString* longer = onText->length() > offText->length() ? onText : offText;
  knobLabel = captionOnQuad(longer, kKnobCaptionQuad, kKnobQuad);
  knob->addChild(knobLabel);

  // With a width of 200 and a knob 80 wide the centre runs from -68 to 68, so at either end the
  // knob sticks out 8 units past the track.
  knobMinX = -width / 2 + kKnobInset * knob->width;
  knobMaxX = width / 2 - kKnobInset * knob->width;
  // Comes last because it uses the knob, its caption, both texts and the limits.
  setState(SWITCH_OFF);
  return this;
}

void SwitchButton::dealloc() {
  qvClear(offText);
  qvClear(onText);
  BaseElement::dealloc();
}

void SwitchButton::setState(SwitchButtonState newState) {
  state = newState;
  touchMode = kIdle;
  dragTime = 0;
  knobVelocity = 0;
  knob->x = state == SWITCH_ON ? knobMaxX : knobMinX;
  knobLabel->setString(state == SWITCH_ON ? onText : offText);
  // Called after everything is settled, and also when the state is the same as before, such as
  // when the knob slides back to its old side.
  if (onStateChanged) onStateChanged(state);
}

void SwitchButton::update(float dt) {
  BaseElement::update(dt);
  const float half = (knobMaxX - knobMinX) / 2;
  // Each caption fades as the knob nears the middle. With limits of -68 and 68, x = -34 gives
  // onLabel 0.35 and offLabel 0; at x = 0 both are 0.
  if (half > 0) {
    // Negative alphas would darken what lies under a caption whose side the knob covers.
    onLabel->color = RGBAColor{1, 1, 1, captionAlpha(1 - (knob->x - knobMinX) / half)};
    offLabel->color = RGBAColor{1, 1, 1, captionAlpha(1 - (knobMaxX - knob->x) / half)};
  }
  if (touchMode == kSliding) {
    if (std::abs(static_cast<int32_t>(knobVelocity)) < kMinSlideSpeed) {
      // A slow knob goes to the side it is on: released at x = 10 with velocity -200, it moves
      // right at 500. At exactly 0 it goes left, to off.
      knobVelocity = knob->x > 0 ? kMinSlideSpeed : -kMinSlideSpeed;
    }
    knob->x += knobVelocity * dt;
    if (knob->x > knobMaxX) {
      setState(SWITCH_ON);
    } else if (knob->x < knobMinX) {
      setState(SWITCH_OFF);
    }
  } else if (touchMode == kDragging) {
    dragTime += dt;
  }
}

bool SwitchButton::onTouchDown(float x, float y, int32_t touchIndex) {
  (void)touchIndex;
  // A second finger, or a touch during the slide, must not disturb the movement in progress.
  if (touchMode != kIdle) return false;
  touchStartX = x;
  touchStartY = y;
  const bool onKnob =
      x >= knob->drawX && x < knob->drawX + knob->width && y >= knob->drawY && y < knob->drawY + knob->height;
  if (onKnob) {
    // Keeps the grabbed spot under the finger, so the knob does not jump to centre itself on the
    // touch.
    dragOffsetX = knob->x - x;
    dragOffsetY = knob->y - y;
    touchMode = kDragging;
    dragTime = 0;
    return true;
  }
  if (x >= drawX && x < drawX + width && y >= drawY && y < drawY + height) {
    touchMode = kPressedOnTrack;
    return true;
  }
  return false;
}

bool SwitchButton::onTouchMove(float x, float y, int32_t touchIndex) {
  (void)y;
  (void)touchIndex;
  if (touchMode != kDragging) return false;
  const float newX = x + dragOffsetX;
  // Covering 12 units in 0.016 seconds gives 750. Several moves within one frame leave dragTime at
  // 0, so the division is skipped and the earlier velocity kept. The unclamped position is used,
  // so pushing past an end still counts as speed.
  if (dragTime > 0.000001f) knobVelocity = (newX - knob->x) / dragTime;
  knob->x = std::clamp(newX, knobMinX, knobMaxX);
  dragTime = 0;
  return true;
}

bool SwitchButton::onTouchUp(float x, float y, int32_t touchIndex) {
  (void)touchIndex;
  if (touchMode != kPressedOnTrack && touchMode != kDragging) return false;
  // A tap heads for the opposite side, wherever on the switch it landed. A longer drag keeps its
  // measured velocity, and a track press that wandered off has velocity 0, so the knob returns to
  // its current side.
  if (std::hypot(x - touchStartX, y - touchStartY) < kTapDistance) {
    knobVelocity = state == SWITCH_OFF ? kTapSpeed : -kTapSpeed;
  }
  touchMode = kSliding;
  return true;
}
