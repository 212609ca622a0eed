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
  // The visible area, not the design area: on a screen of another shape the bands beyond the
  // design area are on screen too, and elements anchored to the real edges sit there.
  const ScreenSizeMgr& screen = ScreenSizeMgr::instance();
  const Rectangle visible{-screen.offset.x, -screen.offset.y, screen.extendedSize.x, screen.extendedSize.y};
  return clipRect(visible, r).width > r.width / 2;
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
