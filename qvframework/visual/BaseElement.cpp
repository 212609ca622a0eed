#include "qvframework/visual/BaseElement.h"

#include "qvframework/visual/ScreenSizeMgr.h"

BaseElement* BaseElement::create() { return qvAutorelease((new BaseElement())->init()); }

BaseElement* BaseElement::init() {
  QvObject::init();
  children = QvArray<BaseElement>::newArray();
  return this;
}

void BaseElement::dealloc() {
  if (children) {
    for (BaseElement* child : *children) {
      if (child && child->parent == this) child->parent = nullptr;
    }
  }
  qvClear(children);
  ScreenSizeMgr::instance().removeElement(this);
  QvObject::dealloc();
}

void BaseElement::update(float dt) {
  for (int32_t i = 0; i < childrenCount(); ++i) {
    BaseElement* child = children->objectAtIndex(i);
    if (!child) continue;
    if (child->markedForRemoval) {
      removeChild(child);
      --i;
    } else if (child->updateable) {
      child->update(dt);
    }
  }
}

void BaseElement::draw() {
  for (BaseElement* child : *children) {
    if (child && child->visible) child->draw();
  }
}

void BaseElement::addChildAt(BaseElement* child, int32_t index) {
  child->parent = this;
  children->setObjectAtIndex(child, index);
}

int32_t BaseElement::addChild(BaseElement* child) {
  const int32_t index = children->lastIndex + 1;
  addChildAt(child, index);
  return index;
}

void BaseElement::removeChild(BaseElement* child) {
  if (child && child->parent == this) child->parent = nullptr;
  children->removeObject(child);
}

BaseElement* BaseElement::getChild(int32_t index) const {
  if (index < 0 || index >= childrenCount()) return nullptr;
  return children->objectAtIndex(index);
}

bool BaseElement::onTouchDown(float x, float y, int32_t touchIndex) {
  for (int32_t i = childrenCount() - 1; i >= 0; --i) {
    BaseElement* child = children->objectAtIndex(i);
    if (child && (child->touchFlags & kTouchable) && child->onTouchDown(x, y, touchIndex)) return true;
  }
  return false;
}

bool BaseElement::onTouchUp(float x, float y, int32_t touchIndex) {
  for (int32_t i = childrenCount() - 1; i >= 0; --i) {
    BaseElement* child = children->objectAtIndex(i);
    if (child && (child->touchFlags & kTouchable) && child->onTouchUp(x, y, touchIndex)) return true;
  }
  return false;
}

bool BaseElement::onTouchMove(float x, float y, int32_t touchIndex) {
  for (int32_t i = childrenCount() - 1; i >= 0; --i) {
    BaseElement* child = children->objectAtIndex(i);
    if (child && (child->touchFlags & kTouchable) && child->onTouchMove(x, y, touchIndex)) return true;
  }
  return false;
}

bool BaseElement::onTouchCancel(float x, float y, int32_t touchIndex) {
  for (int32_t i = childrenCount() - 1; i >= 0; --i) {
    BaseElement* child = children->objectAtIndex(i);
    if (child && (child->touchFlags & kTouchable) && child->onTouchCancel(x, y, touchIndex)) return true;
  }
  return false;
}

void BaseElement::setEnabled(bool enabled) {
  visible = enabled;
  updateable = enabled;
  touchFlags = enabled ? (touchFlags | kTouchable) : (touchFlags & ~uint32_t{kTouchable});
}

bool BaseElement::isEnabled() const { return visible && updateable && (touchFlags & kTouchable); }
