#include "game/effects/TouchableHint.h"

#include <cmath>

TouchableHint* TouchableHint::create() { return qvAutorelease(new TouchableHint()); }

TouchableHint* TouchableHint::initWith(float radius, float px, float py, Action hintAction) {
  hitTest = [this, radius](float tx, float ty) { return std::hypot(tx - x, ty - y) < radius; };
  action = hintAction;
  passedThrough = false;
  CircleElement::init();
  segments = 32;
  filled = false;
  width = 0;
  height = 0;
  setAnchors(CENTER, CENTER);
  setPosition(px, py);
  color = action == kSwipeThrough ? RGBAColor{1, 0, 0, 1} : RGBAColor{0, 0, 1, 1};
  return this;
}

int32_t TouchableHint::onTouchDown(float tx, float ty) {
  pressed = true;
  if (action != kTap) return kNone;
  return hitTest(tx, ty) ? kSuccessDown : kNone;
}

int32_t TouchableHint::onTouchMove(float tx, float ty) {
  if (action != kSwipeThrough) return kNone;
  if (hitTest(tx, ty)) {
    passedThrough = true;
    return kNone;
  }
  return passedThrough ? kSuccessMove : kNone;
}

int32_t TouchableHint::onTouchUp(float tx, float ty) {
  const bool wasPressed = pressed;
  pressed = false;
  if (action == kPassive) return kNone;
  const bool hit = hitTest(tx, ty);
  if (hit || (action == kSwipeThrough && passedThrough)) return kSuccessUp;
  return wasPressed ? kFailureUp : kNone;
}

FireflyTouchableHint* FireflyTouchableHint::create() { return qvAutorelease(new FireflyTouchableHint()); }

FireflyTouchableHint* FireflyTouchableHint::initWith(float radius, float px, float py, float hintAngle,
                                                     Action hintAction) {
  TouchableHint::initWith(radius, px, py, hintAction);
  angle = hintAngle;
  return this;
}
