/*
 * Runs a modal notice through its phases: hidden, coming in, waiting, going out. The owner calls
 * init once, forwards the panel's finished timelines to timelineFinished, and feeds update and
 * tap, which act only during the wait. Both leave through hide.
 */
#include "game/menus/daily/BonusNotice.h"

#include "qvframework/core/QvString.h"
#include "qvframework/ui/FilteredElement.h"
#include "qvframework/visual/FlashAnimation.h"
#include "qvframework/visual/KeyFrame.h"
#include "qvframework/visual/PrimitiveElements.h"
#include "qvframework/visual/ScreenSizeMgr.h"
#include "qvframework/visual/Timeline.h"

namespace {

Timeline* fade(float from, float to, float seconds) {
  Timeline* timeline = Timeline::createWithMaxKeyFrames(2);
  timeline->loopCount = 0;
  timeline->addKeyFrame(0, keyFrameType(TRACK_COLOR, TRANSITION_IMMEDIATE), 1, 1, 1, from);
  timeline->addKeyFrame(seconds, keyFrameType(TRACK_COLOR, TRANSITION_LINEAR), 1, 1, 1, to);
  return timeline;
}

// A null piece or a slot the panel lacks is skipped, so a notice can be shown without one of its
// parts.
void putInto(FlashAnimation* panel, const char* slot, BaseElement* piece) {
  BaseElement* found = piece ? panel->getChildWithName(QvString::createWithUtf8(slot, -1)) : nullptr;
  if (found) found->addChild(piece);
}

}  // namespace

void BonusNotice::init(BaseElement* root, TimelineDelegate* delegate) {
  dimmer_ = RectangleElement::create();
  dimmer_->setAnchors(BaseElement::CENTER, BaseElement::CENTER);
  dimmer_->setSize(root->width, root->height);
  dimmer_->ownColor = RGBAColor{0, 0, 0, 1};
  // Black is the rectangle's own colour; the fades drive the separate white tint, whose alpha
  // starts at 0.
  dimmer_->color = RGBAColor{1, 1, 1, 0};
  dimmer_->addTimelineAt(fade(0, kDim, kDimSeconds), kShow);
  dimmer_->addTimelineAt(fade(kDim, 0, kDimSeconds), kHide);
  dimmer_->setEnabled(false);
  root->addChild(dimmer_);
  ScreenSizeMgr::instance().anchorElement(dimmer_, ScreenSizeMgr::kStretchWidth | ScreenSizeMgr::kStretchHeight);
  panel_ = createFilteredElement(kElements, false, {kShow, kHide});
  // An empty panel stands in for one that could not be built, so later calls need no null check;
  // show and hide test for each timeline instead.
  if (!panel_) panel_ = FlashAnimation::create();
  panel_->setAnchors(BaseElement::CENTER, BaseElement::CENTER);
  panel_->setTimelinesDelegate(delegate);
  panel_->setEnabled(false);
  root->addChild(panel_);
}

void BonusNotice::show(BaseElement* text, BaseElement* icon, BaseElement* bonusIcon) {
  shown_ = true;
  elapsed_ = 0;
  putInto(panel_, "_text", text);
  putInto(panel_, "_marker", icon);
  putInto(panel_, "_sweets_marker", bonusIcon);
  dimmer_->setEnabled(true);
  dimmer_->playTimeline(kShow);
  panel_->setEnabled(true);
  if (panel_->getTimeline(kShow)) {
    panel_->playTimeline(kShow);
  } else {
    waitingForTap_ = true;  // nothing to wait for
  }
}

void BonusNotice::timelineFinished(Timeline* timeline) {
  // shown_ keeps a show timeline that ends after hide from starting a new wait.
  if (shown_ && timeline == panel_->getTimeline(kShow)) waitingForTap_ = true;
}

bool BonusNotice::update(float dt) {
  if (!waitingForTap_) return false;
  // Time counts only while waiting, so the panel's entrance takes nothing from the five seconds.
  elapsed_ += dt;
  if (elapsed_ < kWaitSeconds) return false;
  hide();
  return true;
}

bool BonusNotice::tap() {
  if (!waitingForTap_) return false;
  hide();
  return true;
}

// Clearing the wait first makes a further tap or update return false while the panel is still
// leaving.
void BonusNotice::hide() {
  waitingForTap_ = false;
  shown_ = false;
  dimmer_->playTimeline(kHide);
  if (panel_->getTimeline(kHide)) {
    panel_->playTimeline(kHide);
  } else {
    panel_->setEnabled(false);
  }
}
