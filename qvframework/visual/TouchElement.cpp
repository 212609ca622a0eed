#include "qvframework/visual/TouchElement.h"

#include "qvframework/core/Geometry.h"
#include "qvframework/visual/ScreenSizeMgr.h"

TouchElement* TouchElement::create() { return qvAutorelease(static_cast<TouchElement*>((new TouchElement())->init())); }

void TouchElement::setHitTestMode(int32_t mode) {
  hitMode = mode;
  if (mode == kHitOwnTest) setTouchMode(kOwnTouchNeedsHit, true);
}

bool TouchElement::isHit(float touchX, float touchY) const {
  if (hitMode == kHitOwnTest) return isPointInside(touchX, touchY);
  if (hitMode != kHitRectangle) return false;
  const Rectangle r{drawX + marginLeft, drawY + marginTop, width + extraWidth, height + extraHeight};
  if (touchX < r.x || touchX >= r.x + r.width || touchY < r.y || touchY >= r.y + r.height) return false;
  const Vector screen = ScreenSizeMgr::instance().designSize;
  return clipRect(Rectangle{0, 0, screen.x, screen.y}, r).width > r.width / 2;
}

bool TouchElement::onTouchDown(float touchX, float touchY, int32_t touchIndex) {
  if (parent && !parent->visible) return false;
  if (BaseElement::onTouchDown(touchX, touchY, touchIndex)) return true;
  if (parent) parent->calculateDrawPosition(false);
  calculateDrawPosition(false);
  if (!isHit(touchX, touchY)) return false;
  if (delegate) delegate->onTouchElementHit(id);
  return true;
}
