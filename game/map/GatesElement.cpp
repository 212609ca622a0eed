/*
 * Draws a gate on the map and plays its opening. create builds the picture from the node's state
 * and, for a closed gate, either schedules a new check for the end of the wait or tries the unlock
 * at once. The node starts playOpenAnimation, and the end of the gate's own timeline returns
 * through timelineFinished to the node's finishOpening. The animation's updateable flag doubles as
 * the mark of an opening in progress.
 */
#include "game/map/GatesElement.h"

#include "game/map/GatesNode.h"
#include "game/map/MapSeams.h"
#include "qvframework/core/QvString.h"
#include "qvframework/resources/ProcessingQueue.h"
#include "qvframework/ui/FilteredElement.h"
#include "qvframework/visual/LazyFlashAnimation.h"
#include "qvframework/visual/Timeline.h"

namespace {

// Timeline 0 serves every gate type; the pairs that belong to one type begin at 1.
constexpr int32_t kBurstTimeline = 0;

}  // namespace

GatesElement* GatesElement::create(Vector position, GatesNode* node) {
  auto* element = new GatesElement();
  element->initWithPos(position, node);
  qvAutorelease(element);
  if (node->getState() == 0) {
    const int64_t left = node->getTimeLeft();
    if (left > 0) {
      // When the wait ends, update(-1) tests the rule against the medals held at that moment, and
      // starting the queue lets the opening be shown.
      element->addDeferredCommand(static_cast<float>(left), false, [node] {
        if (node->update(-1)) ProcessingQueue::instance()->start();
      });
    } else if (left == 0) {
      node->unlock();
    }
  }
  return element;
}

// Type 0 uses timeline 1 closed and 2 open; type 2 uses 5 and 6.
int32_t GatesElement::closedTimeline() const { return 1 + 2 * node_->getTypeIndex(); }

GatesElement* GatesElement::initWithPos(Vector position, GatesNode* node) {
  GraphElement::initWithPos(position);
  node_ = node;
  // State 1 still gets the closed picture, so the queued opening has something to play from.
  const bool open = node->getState() == 2;
  const int32_t timeline = open ? 2 + 2 * node->getTypeIndex() : closedTimeline();
  animation_ = LazyFlashAnimation::createFromResourceWithTimelines(kElementFile, {timeline});
  if (!animation_) animation_ = LazyFlashAnimation::create();
  addChild(animation_);
  animation_->showTimelineStart(timeline);
  if (open) {
    countIndex_ = 0;
  } else {
    for (int32_t i = 0; i < animation_->childrenCount(); ++i) {
      BaseElement* part = animation_->getChild(i);
      if (!part->name || !QvString::equal(part->name, U"_numbers"_qs)) continue;
      // A gate that only opens by payment (-1) has no count to show.
      if (node->getMedals() >= 0) writeNumber(part, node->getMedals());
      // Without a "_numbers" part the index stays -1, and the second pass then draws no child of
      // the animation.
      countIndex_ = i;
      break;
    }
    overlay_ = BaseElement::create();
    overlay_->setSize(animation_->width, animation_->height);
    overlay_->setAnchors(CENTER, CENTER);
    overlay_->setTouchMode(kTouchable, false);
    addChild(overlay_);
  }
  animation_->setTimelinesDelegate(this);
  animation_->setAnchors(CENTER, CENTER);
  animation_->updateable = false;
  animation_->setTouchMode(kTouchable, false);
  setSize(210, 115);
  setTouchMode(kOwnTouchNeedsHit, true);
  setTouchHandler(kTouchDown, [this](float, float, int32_t) {
    node_->onElementPressed();
    return true;
  });
  return this;
}

void GatesElement::playOpenAnimation() {
  animation_->updateable = true;
  animation_->playTimeline(closedTimeline());
  if (overlay_) {
    overlay_->updateable = true;
    if (FlashAnimation* burst = createFilteredElementShared(kElementFile, {kBurstTimeline})) {
      burst->setAnchors(CENTER, CENTER);
      overlay_->addChild(burst);
      burst->playTimeline(kBurstTimeline);
      if (Timeline* timeline = burst->getTimeline(kBurstTimeline)) timeline->delegate = this;
    }
  }
  MapSeams::playSound(kOpenSound);
  // A file without the opening ends it at once.
  if (!animation_->isTimelinePlaying(closedTimeline())) timelineFinished(animation_->getTimeline(closedTimeline()));
}

void GatesElement::timelineFinished(Timeline* timeline) {
  // The burst sits directly in the overlay and its end only freezes the overlay; the gate's own
  // timeline ends the opening.
  if (overlay_ && timeline && timeline->owner && timeline->owner->parent == overlay_) {
    overlay_->updateable = false;
    return;
  }
  // A finish that arrives while no opening runs is ignored, so the node hears of each opening
  // once.
  if (!animation_->updateable) return;
  animation_->updateable = false;
  node_->finishOpening();
}

void GatesElement::drawOnlySelected(bool countOnly) {
  // The overlay (the opening burst) belongs to the gate's own pass.
  if (overlay_) overlay_->visible = !countOnly;
  drawSelectedChild(this, animation_, countIndex_, countOnly);
  if (overlay_) overlay_->visible = true;
}
