/*
 * Carries the display from one view to another in three ways: a one-frame switch, a fade through a
 * colour and an iris animation. startTransition reports the start and stores both views; the
 * delegate then hears that the old view is hidden, the new one shown and the transition finished,
 * in that order. The old view may be null, and then its hiding is not reported. Both views are
 * held as plain pointers and must outlive the switch.
 */
#include "qvframework/ui/ScreenTransitions.h"

#include <cmath>

#include "qvframework/resources/ResourceMgr.h"
#include "qvframework/visual/PrimitiveElements.h"
#include "qvframework/visual/FlashAnimation.h"
#include "qvframework/visual/ScreenSizeMgr.h"
#include "qvframework/visual/Timeline.h"

// ---- LegacyImmediateTransition ----------------------------------------------------------

LegacyImmediateTransition* LegacyImmediateTransition::createWithDelegate(ViewTransitionDelegate* delegate) {
  return qvAutorelease((new LegacyImmediateTransition())->initWithDelegate(delegate));
}

LegacyImmediateTransition* LegacyImmediateTransition::initWithDelegate(ViewTransitionDelegate* newDelegate) {
  init();
  delegate = newDelegate;
  finished = true;
  return this;
}

void LegacyImmediateTransition::startTransition(View* from, View* to) {
  if (delegate) delegate->transitionStarted(from, to);
  fromView = from;
  toView = to;
  finished = false;
}

void LegacyImmediateTransition::update(float) {
  if (finished) return;
  // The delegate may drop this transition while it is told; it lives to the end of the frame.
  qvAutorelease(qvRetain(this));
  if (delegate && fromView) delegate->transitionHidView(fromView);
  if (delegate) delegate->transitionShowedView(toView);
  // Set before the last call, so that a delegate which starts the next transition from there is
  // not undone.
  finished = true;
  if (delegate) delegate->transitionFinished(fromView, toView);
}

void LegacyImmediateTransition::draw() {
  if (!finished && fromView) fromView->draw();
}

// ---- LegacyColorTransition --------------------------------------------------------------

LegacyColorTransition* LegacyColorTransition::create(ViewTransitionDelegate* delegate, float duration, float r, float g,
                                                     float b, float a, bool capFrameTime) {
  auto* transition = new LegacyColorTransition();
  transition->init();
  transition->delegate = delegate;
  transition->duration = duration;
  transition->capFrameTime = capFrameTime;
  transition->progress = -1;
  const ScreenSizeMgr& screen = ScreenSizeMgr::instance();
  RectangleElement* overlay = RectangleElement::create();
  // Shifted back by the screen offset and sized to the extended screen, so that the fade also
  // covers what lies outside the design area.
  overlay->setPosition(-screen.offset.x, -screen.offset.y);
  overlay->setSize(screen.extendedSize.x, screen.extendedSize.y);
  overlay->color = RGBAColor{r, g, b, a};
  transition->overlay = qvRetain(overlay);
  return qvAutorelease(transition);
}

void LegacyColorTransition::dealloc() {
  qvClear(overlay);
  ViewTransitionInterface::dealloc();
}

void LegacyColorTransition::startTransition(View* from, View* to) {
  if (delegate) delegate->transitionStarted(from, to);
  fromView = from;
  toView = to;
  progress = 0;
  elapsed = 0;
  switched = false;
}

void LegacyColorTransition::switchViews() {
  if (delegate && fromView) delegate->transitionHidView(fromView);
  // Put back to the exact middle, however far the step went: from 0.45 a step of 0.3 gives 0.75,
  // which becomes 0.5, so the new view starts under a full overlay and gets its whole fade.
  progress = 0.5f;
  elapsed = duration / 2;
  if (delegate) delegate->transitionShowedView(toView);
  switched = true;
}

void LegacyColorTransition::update(float dt) {
  QvRef<LegacyColorTransition> keepAlive(this);
  previousProgress = progress;
  if (capFrameTime && dt > kMaxFrameTime) dt = kMaxFrameTime;
  elapsed += dt;
  // A zero duration is over at once rather than dividing by zero.
  progress = duration > 0 ? elapsed / duration : 1;
  // One step can pass both the middle and the end; the switch is then made here before the finish
  // is reported.
  if (progress >= 1) {
    if (!switched) switchViews();
    // Marks the transition idle before the delegate is told, since it may start another at once.
    progress = -1;
    if (delegate) delegate->transitionFinished(fromView, toView);
  }
  if (progress >= 0.5f && previousProgress < 0.5f && !switched) switchViews();
  if (progress >= 0) {
    if (View* view = viewOnScreen()) view->update(dt);
  }
}

void LegacyColorTransition::draw() {
  if (View* view = viewOnScreen()) view->draw();
  // Opaque at the middle and clear at both ends: progress 0.25 and 0.75 both give 0.5.
  overlay->color.a = 1 - 2 * std::fabs(progress - 0.5f);
  overlay->draw();
}

// ---- AppertureTransition ----------------------------------------------------------------

AppertureTransition* AppertureTransition::createWithDelegate(ViewTransitionDelegate* delegate) {
  auto* transition = new AppertureTransition();
  transition->init();
  transition->delegate = delegate;
  const ScreenSizeMgr& screen = ScreenSizeMgr::instance();
  transition->container = qvRetain(BaseElement::create());
  transition->container->setSize(screen.designSize.x, screen.designSize.y);
  if (BaseElement* iris = createElementFromResource(kIrisResource, 1)) {
    iris->color = RGBAColor{0.05f, 0.22f, 0.313f, 1.0f};
    // On either branch the end of a timeline reaches timelineFinished, without which the phase
    // would not advance.
    if (auto* animation = dynamic_cast<FlashAnimation*>(iris)) {
      animation->setTimelinesDelegate(transition);
    } else {
      for (int32_t i = 0; i < iris->timelinesCount(); ++i) {
        if (Timeline* timeline = iris->getTimeline(i)) timeline->delegate = transition;
      }
    }
    iris->setAnchor(BaseElement::CENTER);
    transition->container->addChild(iris);
    transition->iris = iris;
  }
  transition->phase = kIdle;
  return qvAutorelease(transition);
}

void AppertureTransition::dealloc() {
  qvClear(container);
  ViewTransitionInterface::dealloc();
}

void AppertureTransition::startTransition(View* from, View* to) {
  if (delegate) delegate->transitionStarted(from, to);
  fromView = from;
  toView = to;
  if (!iris) {
    // Without its element file the iris would never finish: switch at once instead of
    // leaving the screen refusing every touch.
    phase = kIdle;
    if (delegate && from) delegate->transitionHidView(from);
    if (delegate) delegate->transitionShowedView(to);
    if (delegate) delegate->transitionFinished(from, to);
    return;
  }
  phase = kClosing;
  iris->playTimeline(0);
}

void AppertureTransition::update(float dt) {
  // The container's update can end a timeline and so reach the delegate, which may let go of this
  // transition. The view is picked before that, so the frame of the switch still updates the old
  // one.
  QvRef<AppertureTransition> keepAlive(this);
  View* view = phase == kClosing ? fromView : phase == kOpening ? toView : nullptr;
  if (view) view->update(dt);
  container->update(dt);
}

void AppertureTransition::draw() {
  View* view = phase == kClosing ? fromView : phase == kOpening ? toView : nullptr;
  if (view) view->draw();
  container->draw();
}

void AppertureTransition::timelineFinished(Timeline*) {
  // The phase, not the argument, tells which timeline has ended; a finish while idle is ignored.
  // The phase moves on before the delegate is called, so calls made from there see the new state.
  if (phase == kClosing) {
    phase = kOpening;
    iris->playTimeline(1);
    if (delegate && fromView) delegate->transitionHidView(fromView);
    if (delegate) delegate->transitionShowedView(toView);
  } else if (phase == kOpening) {
    phase = kIdle;
    if (delegate) delegate->transitionFinished(fromView, toView);
  }
}
