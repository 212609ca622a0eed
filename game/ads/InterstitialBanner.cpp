/*
 * Shows a banner's picture over the whole screen with an action and a close button, and runs its
 * show and hide animations. Setup scales the picture, builds both timelines, adds the buttons the
 * delegate makes and starts the show. Touches, buttons and the back key all end in
 * onButtonPressed, which tells the delegate and, for closing, starts the hide timeline. When that
 * ends, timelineFinished marks the element for removal. The delegate is not retained, so it has to
 * outlive the banner or its callbacks would reach a dead object.
 */
#include "game/ads/InterstitialBanner.h"

#include <algorithm>

#include "game/ads/Banner.h"
#include "qvframework/core/QvString.h"
#include "qvframework/ui/Button.h"
#include "qvframework/visual/ActionData.h"
#include "qvframework/visual/Image.h"
#include "qvframework/visual/KeyFrame.h"
#include "qvframework/visual/ScreenSizeMgr.h"
#include "qvframework/visual/Timeline.h"

namespace {

constexpr float kAnimationSeconds = 0.5f;
// Stretched over the whole real screen from its top left corner.
constexpr int32_t kWholeScreen =
    ScreenSizeMgr::kStretchWidth | ScreenSizeMgr::kStretchHeight | ScreenSizeMgr::kTop | ScreenSizeMgr::kLeft;
// Keeps the buttons clear of the screen's edge.
constexpr float kButtonMargin = 24;

// The bands' edges, compared as the exact fractions.
constexpr double kRatio4to3 = 4.0 / 3.0;
constexpr double kRatio14to9 = 14.0 / 9.0;
constexpr double kRatio16to9 = 16.0 / 9.0;

void addTouchableAction(Timeline* timeline, BaseElement* target, bool touchable) {
  KeyFrame key;
  KeyFrame::makeSimpleAction(key, target, AC_ST, 0.0f, touchable ? 1.0f : 0.0f, 0.0f);
  timeline->addKeyFrame(key);
}

}  // namespace

// A 640 x 960 screen has ratio 1.5 and goes by height: a design height of 480 and a picture 960
// high give 0.5. At 640 x 1136 the ratio is 1.775, just under 16:9, and width decides. Sizes that
// would divide by zero, or are negative, give 1.
float interstitialPictureScale(Vector screenPixels, Vector screenDesign, Vector picture) {
  if (picture.x <= 0 || picture.y <= 0 || screenPixels.x <= 0) return 1;
  const float ratio = screenPixels.y / screenPixels.x;
  const double r = ratio;
  const bool byWidth = r < kRatio4to3 || (r >= kRatio14to9 && r < kRatio16to9);
  return byWidth ? screenDesign.x / picture.x : screenDesign.y / picture.y;
}

// The result is autoreleased, so a caller that wants to keep it must add it to a parent or retain
// it.
InterstitialBanner* InterstitialBanner::createWithBanner(BaseBanner* banner, InterstitialBannerDelegate* delegate) {
  auto* element = new InterstitialBanner();
  if (!element->initWithBanner(banner, delegate)) {
    element->release();
    return nullptr;
  }
  return qvAutorelease(element);
}

bool InterstitialBanner::initWithBanner(BaseBanner* banner, InterstitialBannerDelegate* delegate) {
  RectangleElement::init();
  Image* picture = banner ? banner->createImage() : nullptr;
  if (!picture) return false;
  banner_ = qvRetain(banner);
  delegate_ = delegate;
  setName(QvString::createWithUtf8("interstitial", -1));
  // Not touchable at first; the action in the show timeline switches it on.
  touchFlags &= ~kTouchable;
  ownColor = {0, 0, 0, 0};
  ScreenSizeMgr& screen = ScreenSizeMgr::instance();
  // Has to come before the scale is worked out, which reads this element's width and height as the
  // screen's design size.
  screen.anchorElement(this, kWholeScreen);

  const float scale = interstitialPictureScale(screen.screenSize, {width, height}, {picture->width, picture->height});
  picture->setAnchors(CENTER, CENTER);
  picture->setScale(scale, scale);
  addChild(picture);

  addTimelines();
  if (delegate_) {
    // The element covers the real screen already: the buttons keep to its edges, not the design area's.
    addButton(delegate_->createActionButton(banner_), kActionButton, BOTTOM | HCENTER, -kButtonMargin);
    addButton(delegate_->createCloseButton(banner_), kCloseButton, TOP | RIGHT, kButtonMargin);
  }
  playTimeline(kShowTimeline);
  return true;
}

// Hide mirrors show, from full size and opaque to nothing. Both report to this element, and
// timelineFinished tells them apart by their slot.
void InterstitialBanner::addTimelines() {
  Timeline* show = Timeline::createWithMaxKeyFrames(2);
  show->addKeyFrame(0, keyFrameType(TRACK_COLOR), 1, 1, 1, 0);
  show->addKeyFrame(kAnimationSeconds, keyFrameType(TRACK_COLOR), 1, 1, 1, 1);
  show->addKeyFrame(0, keyFrameType(TRACK_SCALE), 0, 0);
  show->addKeyFrame(kAnimationSeconds, keyFrameType(TRACK_SCALE, TRANSITION_EASE_IN), 1, 1);
  addTouchableAction(show, this, true);
  show->loopCount = 0;
  show->delegate = this;
  addTimelineAt(show, kShowTimeline);

  Timeline* hide = Timeline::createWithMaxKeyFrames(2);
  hide->addKeyFrame(0, keyFrameType(TRACK_SCALE), 1, 1);
  hide->addKeyFrame(kAnimationSeconds, keyFrameType(TRACK_SCALE, TRANSITION_EASE_IN), 0, 0);
  hide->addKeyFrame(0, keyFrameType(TRACK_COLOR), 1, 1, 1, 1);
  hide->addKeyFrame(kAnimationSeconds, keyFrameType(TRACK_COLOR), 1, 1, 1, 0);
  addTouchableAction(hide, this, false);
  hide->loopCount = 0;
  hide->delegate = this;
  addTimelineAt(hide, kHideTimeline);
}

// The delegate may return null to leave a button out. Its id and delegate are overwritten here, so
// presses reach onButtonPressed. Offsets point inwards: the close button at the top right sits at
// (-24, 24), the action button at the bottom centre at (0, -24).
void InterstitialBanner::addButton(Button* button, int32_t id, int8_t anchor, float offsetY) {
  if (!button) return;
  button->buttonID = id;
  button->delegate = this;
  button->setAnchors(anchor, anchor);
  button->setPosition(anchor & RIGHT ? -kButtonMargin : 0, offsetY);
  addChild(button);
}

void InterstitialBanner::dealloc() {
  qvClear(banner_);
  RectangleElement::dealloc();
}

// A stalled frame of 0.2 s advances the animation by only 0.032 s, so the 0.5 s show takes at
// least 16 frames.
void InterstitialBanner::update(float dt) { RectangleElement::update(std::min(dt, kMaxStep)); }

bool InterstitialBanner::processButtonDown(QV_BASE_BUTTON_EVENT event) {
  if (event != QV_BASE_BUTTON_BACK) return false;
  onButtonPressed(kCloseButton);
  return true;
}

// The base class runs first so the buttons get the touch; the answer is true even when none took
// it, which claims the touch for the banner.
bool InterstitialBanner::onTouchDown(float x, float y, int32_t touchIndex) {
  RectangleElement::onTouchDown(x, y, touchIndex);
  return true;
}

bool InterstitialBanner::onTouchUp(float x, float y, int32_t touchIndex) {
  // False from the base class means no child used the touch, so it counts as a tap on the picture.
  if (!RectangleElement::onTouchUp(x, y, touchIndex)) onButtonPressed(kActionButton);
  return true;
}

void InterstitialBanner::onButtonPressed(int32_t buttonId) {
  if (buttonId == kActionButton) {
    if (delegate_ && !closing_) delegate_->onInterstitialBannerPressed(this);
  } else if (buttonId == kCloseButton) {
    // Once: a second back press while it shrinks changes nothing.
    if (closing_) return;
    closing_ = true;
    if (delegate_) delegate_->onInterstitialBannerClosePressed(this);
    // Closing may come while the banner is still growing; the show timeline must stop first, or
    // both would drive the same scale and color.
    stopAllTimelines();
    playTimeline(kHideTimeline);
  }
}

void InterstitialBanner::timelineFinished(Timeline* timeline) {
  if (timeline == getTimeline(kShowTimeline)) {
    if (delegate_) delegate_->onInterstitialBannerShown(this);
  } else if (timeline == getTimeline(kHideTimeline)) {
    // The delegate is told before removal is marked, so it can still use the banner inside the
    // callback.
    if (delegate_) delegate_->onInterstitialBannerHidden(this);
    markForRemoval();
  }
}
