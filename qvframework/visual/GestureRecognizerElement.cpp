/*
 * Follows a touch from down to up and reports it to the delegate as a tap, long press or swipe. A
 * touch down inside the rectangle starts a Gesture, moves add path length to it by direction, and
 * update adds time. The long press notice is sent from update while the finger is still down; the
 * final result is sent on touch up. Kind, direction and zone are worked out only then, from what
 * the gesture has gathered.
 */
#include "qvframework/visual/GestureRecognizerElement.h"

#include <cmath>

namespace {

constexpr float kLongPressSeconds = 0.5f;
// Shorter strokes are taps; slower ones (units per second) are long presses.
constexpr float kTapDistance = 10;
constexpr float kSwipeSpeed = 100;

// Left and top edges belong to the rectangle, right and bottom do not, so two zones side by side
// do not both claim their shared edge. With drawX 20 and width 100, 20 is inside and 120 is
// outside.
bool rectContains(const BaseElement& e, float px, float py) {
  return px >= e.drawX && px < e.drawX + e.width && py >= e.drawY && py < e.drawY + e.height;
}

}  // namespace

// ---- Gesture ----

Gesture* Gesture::create() { return qvAutorelease(static_cast<Gesture*>((new Gesture())->init())); }

// A movement of (0, 0) passes none of the tests and gives kNone. (3, -4) is up, as 4 exceeds 3.
int32_t Gesture::directionOf(float dx, float dy) {
  if (dy > 0 && dy >= std::fabs(dx)) return kDown;
  if (dy < 0 && dy <= -std::fabs(dx)) return kUp;
  if (dx > 0 && dx >= std::fabs(dy)) return kRight;
  if (dx < 0 && dx <= -std::fabs(dy)) return kLeft;
  return kNone;
}

// ---- GestureSpecialZone ----

GestureSpecialZone* GestureSpecialZone::create(int32_t zoneId) {
  auto* zone = new GestureSpecialZone();
  zone->init();
  zone->zoneId = zoneId;
  return qvAutorelease(zone);
}

// ---- GestureRecognizerElement ----

GestureRecognizerElement* GestureRecognizerElement::create() {
  return qvAutorelease((new GestureRecognizerElement())->init());
}

GestureRecognizerElement* GestureRecognizerElement::init() {
  BaseElement::init();
  qvClear(zones);
  zones = QvArray<GestureSpecialZone>::newArray();
  return this;
}

void GestureRecognizerElement::dealloc() {
  qvClear(currentGesture);
  qvClear(zones);
  BaseElement::dealloc();
}

// Needs init to have run, since zones is null until then. The order of adding matters: zoneAt
// searches in it.
void GestureRecognizerElement::addZone(GestureSpecialZone* zone) {
  if (!zone) return;
  zones->addObject(zone);
  addChild(zone);
}

bool GestureRecognizerElement::contains(float px, float py) const { return rectContains(*this, px, py); }

bool GestureRecognizerElement::onTouchDown(float touchX, float touchY, int32_t) {
  if (contains(touchX, touchY)) {
    Gesture* gesture = Gesture::create();
    gesture->startX = gesture->lastX = touchX;
    gesture->startY = gesture->lastY = touchY;
    // Replaces a gesture still in progress, as the touch index is not looked at.
    qvAssign(currentGesture, gesture);
  }
  return true;
}

bool GestureRecognizerElement::onTouchMove(float touchX, float touchY, int32_t) {
  // Points outside are skipped and leave lastX and lastY as they were, so coming back inside adds
  // the straight line from the last inside point.
  if (!currentGesture || !contains(touchX, touchY)) return true;
  Gesture& g = *currentGesture;
  const float dx = touchX - g.lastX;
  const float dy = touchY - g.lastY;
  g.lastX = touchX;
  g.lastY = touchY;
  const int32_t d = Gesture::directionOf(dx, dy);
  if (g.lastDirection != Gesture::kNone && g.lastDirection != d) ++g.directionChanges;
  g.lastDirection = d;
  // The whole length goes to one direction: a step of (3, 4) adds 5 to kDown and nothing to
  // kRight.
  if (d != Gesture::kNone) g.distance[d] += std::sqrt(dx * dx + dy * dy);
  return true;
}

void GestureRecognizerElement::update(float dt) {
  BaseElement::update(dt);
  if (!currentGesture) return;
  QvRef<Gesture> keepAlive(currentGesture);
  const float old = currentGesture->duration;
  currentGesture->duration += dt;
  // Strictly below before: a hold that lands exactly on the threshold is told once, not twice.
  if (old < kLongPressSeconds && currentGesture->duration >= kLongPressSeconds) {
    currentGesture->kind = Gesture::kLongPress;
    if (delegate) delegate->onLongPressStarted(Gesture::kLongPress);
  }
}

// A long press already announced by update stands, however far the finger moved later. Otherwise
// path length decides: 30 units in 0.4 s is 75 per second, a long press; 60 units is 150, a swipe.
int32_t GestureRecognizerElement::finalKind(const Gesture& g) {
  if (g.kind != Gesture::kUndecided) return g.kind;
  const float sum = g.distance[0] + g.distance[1] + g.distance[2] + g.distance[3];
  if (g.duration >= kLongPressSeconds) return Gesture::kLongPress;
  if (sum < kTapDistance) return Gesture::kTap;
  if (sum / g.duration < kSwipeSpeed) return Gesture::kLongPress;
  return Gesture::kSwipe;
}

int32_t GestureRecognizerElement::dominantDirection(const Gesture& g) {
  int32_t best = Gesture::kNone;
  float longest = 0;
  for (int32_t d = Gesture::kUp; d <= Gesture::kRight; ++d) {
    // Strictly greater, so a tie keeps the earlier direction in enum order, and a gesture that did
    // not move stays kNone.
    if (g.distance[d] > longest) {
      longest = g.distance[d];
      best = d;
    }
  }
  return best;
}

int32_t GestureRecognizerElement::zoneAt(float px, float py) const {
  for (GestureSpecialZone* zone : *zones) {
    // Where zones overlap, the one added first wins.
    if (zone && rectContains(*zone, px, py)) return zone->zoneId;
  }
  return -1;
}

bool GestureRecognizerElement::onTouchUp(float, float, int32_t) {
  if (!currentGesture) return true;
  QvRef<Gesture> gesture(currentGesture);
  if (delegate) {
    gesture->kind = finalKind(*gesture);
    // The zone comes from the last point tracked inside the element, not from where the finger was
    // lifted.
    delegate->onGestureRecognized(gesture->kind, dominantDirection(*gesture), zoneAt(gesture->lastX, gesture->lastY));
  }
  // The delegate may have started a new gesture; only the finished one goes.
  if (currentGesture == gesture.get()) qvClear(currentGesture);
  return true;
}
