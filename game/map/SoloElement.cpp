#include "game/map/SoloElement.h"

#include "game/map/SoloObject.h"
#include "qvframework/core/QvString.h"
#include "qvframework/visual/LazyFlashAnimation.h"

SoloElement* SoloElement::create(Vector position, SoloObject* owner) {
  auto* element = new SoloElement();
  element->initWithPos(position, owner);
  return qvAutorelease(element);
}

SoloElement* SoloElement::initWithPos(Vector position, SoloObject* owner) {
  BaseElement::init();
  setAnchors(CENTER, LEFT | TOP);
  setPosition(position.x, position.y);
  owner_ = owner;
  return this;
}

void SoloElement::onPressed() {
  if (owner_) owner_->onPressed();
}

MissionsElement* MissionsElement::create(Vector position, SoloObject* owner) {
  auto* element = new MissionsElement();
  element->initWithPos(position, owner);
  return qvAutorelease(element);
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
  return this;
}

void MissionsElement::drawOnlySelected(bool secondPass) { drawSelectedChild(this, animation_, selectedIndex_, secondPass); }
