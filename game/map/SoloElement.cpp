/*
 * Places tappable elements on the map and passes their presses to the owner each was created with.
 * The base init sets position and owner; the derived inits call it first, then add their look and
 * touch handler. The missions element also registers with the missions manager, from the end of
 * its init until dealloc, and its refresh turns the manager's list into an enabled state and one
 * countdown.
 */
#include "game/map/SoloElement.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "game/map/SoloObject.h"
#include "game/progress/TimerElementExt.h"
#include "qvframework/core/QvString.h"
#include "qvframework/visual/Image.h"
#include "qvframework/visual/ImageQuads.h"
#include "qvframework/resources/ResourceMgr.h"
#include "qvframework/visual/LazyFlashAnimation.h"
#include "qvframework/visual/Timeline.h"

namespace {

constexpr int32_t kCountdownFont = 110;  // the small font
constexpr int32_t kMapAssets = 180, kTimerAreaQuad = 101;

template <class Element>
Element* createAt(Vector position, SoloObject* owner) {
  // Keeps the concrete type for the caller, which the SoloElement pointer returned by init would
  // lose.
  auto* element = new Element();
  element->initWithPos(position, owner);
  return qvAutorelease(element);
}

}  // namespace

SoloElement* SoloElement::create(Vector position, SoloObject* owner) { return createAt<SoloElement>(position, owner); }

SoloElement* SoloElement::initWithPos(Vector position, SoloObject* owner) {
  BaseElement::init();
  setAnchors(CENTER, LEFT | TOP);
  setPosition(position.x, position.y);
  owner_ = owner;
  return this;
}

void SoloElement::onPressed() {
  // An element without an owner ignores the press.
  if (owner_) owner_->onPressed();
}

SoloAppElement* SoloAppElement::create(Vector position, SoloObject* owner) {
  return createAt<SoloAppElement>(position, owner);
}

SoloElement* SoloAppElement::initWithPos(Vector position, SoloObject* owner) {
  SoloElement::initWithPos(position, owner);
  setName(U"soloApps"_qs);
  if (BaseElement* letter = createElementFromResource(kElementFile, 1)) {
    letter->setAnchors(CENTER, CENTER);
    letter->setTimelineLoopTypeRecursively(kIdle, LOOP_REPLAY);
    letter->playTimeline(kIdle);
    addChild(letter);
    setSize(kWidth, letter->height);
    // Only this part of the letter takes the touch; without the animation the element gets a
    // square size and no handler.
    if (BaseElement* top = letter->getChildWithName(U"letter_top"_qs)) {
      top->setTouchMode(kOwnTouchNeedsHit, true);
      top->setTouchHandler(kTouchDown, [this, letter](float, float, int32_t) {
        // Takes the loop off the idle timeline, so that it no longer starts over once the letter
        // was pressed.
        letter->setTimelineLoopTypeRecursively(kIdle, LOOP_NONE);
        onPressed();
        return true;
      });
    }
  } else {
    setSize(kWidth, kWidth);
  }
  return this;
}

MissionsElement* MissionsElement::create(Vector position, SoloObject* owner) {
  return createAt<MissionsElement>(position, owner);
}

SoloElement* MissionsElement::initWithPos(Vector position, SoloObject* owner) {
  SoloElement::initWithPos(position, owner);
  setName(U"missions"_qs);
  animation_ = LazyFlashAnimation::createFromResourceWithTimelines(kElementFile, {0});
  if (animation_) {
    animation_->setAnchors(CENTER, CENTER);
    animation_->showTimelineStart(0);
    addChild(animation_);
    setSize(animation_->width, animation_->height);
    // Looks for the marker among the direct children only; drawOnlySelected() uses the index
    // found.
    for (int32_t i = 0; i < animation_->childrenCount(); ++i) {
      const BaseElement* child = animation_->getChild(i);
      if (child && child->name && QvString::equal(child->name, U"marker_time_01"_qs)) selectedIndex_ = i;
    }
  }
  setTouchMode(kOwnTouchNeedsHit, true);
  setTouchHandler(kTouchDown, [this](float, float, int32_t) {
    onPressed();
    return true;
  });
  refresh();
  Missions::Manager::instance().addDelegate(this);
  return this;
}

void MissionsElement::dealloc() {
  // Pairs with addDelegate() in init: the manager must not keep a pointer to a destroyed element.
  Missions::Manager::instance().removeDelegate(this);
  SoloElement::dealloc();
}

void MissionsElement::refresh() {
  Missions::Manager& manager = Missions::Manager::instance();
  manager.sortByStart();
  const auto& missions = manager.missions;
  // An empty list counts as nothing open, so the element is disabled then too, and an earlier
  // countdown is left as it is.
  const bool open = std::any_of(missions.begin(), missions.end(), [](const auto& m) { return !m->isCompleted(); });
  setEnabled(open);
  if (!open) return;
  BaseElement* marker = animation_ ? animation_->getChildWithName(U"marker_time_01"_qs) : nullptr;
  if (!marker) return;
  // The marker shows one countdown.
  if (timer_) marker->removeChild(timer_);
  // Brought into range before the cast to int32_t: 3000000000 becomes 2147483647, and anything
  // below -1 becomes -1.
  const int64_t left = std::clamp<int64_t>(manager.getMinSecondsLeft(), -1, std::numeric_limits<int32_t>::max());
  auto* timer = TimerElementExt::create();
  timer->initWithDuration(nullptr, kCountdownFont, static_cast<int32_t>(left));
  timer->setStringWithWidth(timer->getFormattedString(), timer->width);
  const Vector area = getQuadSize(makeImageId(kMapAssets, kTimerAreaQuad));
  if (timer->width > 0 && timer->height > 0) {
    // The smaller ratio fits the text inside the area with its proportions kept: 200 by 40 in an
    // area of 120 by 30 gives min(0.6, 0.75) = 0.6, so 120 by 24.
    const float scale = std::min(area.x / timer->width, area.y / timer->height);
    timer->setScale(scale, scale);
  }
  timer->setAnchors(CENTER, CENTER);
  timer->color = RGBAColor{212 / 255.0f, 54 / 255.0f, 0, 1};
  marker->addChild(timer);
  timer_ = timer;
}

void MissionsElement::drawOnlySelected(bool secondPass) { drawSelectedChild(this, animation_, selectedIndex_, secondPass); }
