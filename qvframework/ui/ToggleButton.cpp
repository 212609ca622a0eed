/*
 * Implements two kinds of toggle and a group that keeps at most one of its other members from
 * staying on. The plain toggle swaps two inner buttons, whose clicks arrive in onButtonPressed and
 * go on to the delegate and the handlers. The animated one has no inner buttons: it handles
 * touches itself, keeps its state in a flag and plays a timeline per pose. The group listener
 * takes the delegate place of its toggles, switches the others off and passes the pressed id to
 * its own delegate. In both toggles toggle() changes state without telling the delegate, which is
 * what lets the listener call it without being called back.
 */
#include "qvframework/ui/ToggleButton.h"

#include <GLES2/gl2.h>

#include <algorithm>

#include "qvframework/gfx/GLPrimitives.h"
#include "qvframework/gfx/GLState.h"
#include "qvframework/ui/ClickSound.h"
#include "qvframework/visual/Timeline.h"

// ---- ToggleButton ------------------------------------------------------------------------

ToggleButton* ToggleButton::createWithElements(BaseElement* offUp, BaseElement* offDown, BaseElement* onUp,
                                               BaseElement* onDown, int32_t id) {
  auto* toggle = new ToggleButton();
  toggle->initWithElements(offUp, offDown, onUp, onDown, id);
  return qvAutorelease(toggle);
}

ToggleButton* ToggleButton::initWithElements(BaseElement* offUp, BaseElement* offDown, BaseElement* onUp,
                                             BaseElement* onDown, int32_t id) {
  BaseElement::init();
  buttonID = id;
  // The inner ids 0 and 1 are the ones onButtonPressed tests; the toggle's own id is separate and
  // is the one the delegate receives.
  Button* off = Button::createWithElements(offUp, offDown, 0);
  Button* onInner = Button::createWithElements(onUp, onDown, 1);
  off->setAnchor(CENTER);
  onInner->setAnchor(CENTER);
  adoptInnerButtons(off, onInner);
  return this;
}

void ToggleButton::adoptInnerButtons(Button* off, Button* on) {
  offButton = off;
  onButton = on;
  setSize(off->width, off->height);
  addChildAt(off, 0);
  addChildAt(on, 1);
  // Exactly one inner button is enabled from here on. toggle() flips both and isOn() looks at one,
  // so enabling or disabling just one of them elsewhere breaks the state.
  on->setEnabled(false);
  off->delegate = this;
  on->delegate = this;
}

void ToggleButton::setTouchIncrease(float left, float right, float top, float bottom) {
  if (offButton) offButton->setTouchIncrease(left, right, top, bottom);
  if (onButton) onButton->setTouchIncrease(left, right, top, bottom);
}

void ToggleButton::toggle() {
  if (offButton) offButton->setEnabled(!offButton->isEnabled());
  if (onButton) onButton->setEnabled(!onButton->isEnabled());
}

bool ToggleButton::isOn() const { return onButton && onButton->isEnabled(); }

void ToggleButton::onButtonPressed(int32_t id) {
  // Another id changes no state but is still reported.
  if (id == 0 || id == 1) toggle();
  report();
}

void ToggleButton::report() {
  // The delegate or a handler may release the toggle while it is still being used below.
  QvRef<ToggleButton> keepAlive(this);
  if (delegate) delegate->onButtonPressed(buttonID);
  // A copy, so that a handler may change the list while it runs. The shared pointers keep the
  // copied handlers alive, and one added now is first called at the next report.
  const std::vector<std::shared_ptr<ToggleHandler>> handlers = toggleHandlers;
  for (const auto& handler : handlers) {
    if (*handler) (*handler)(this);
  }
}

void ToggleButton::addToggleHandler(const std::shared_ptr<ToggleHandler>& handler) {
  // Handlers are compared by pointer, not by what they do: two separate objects wrapping the same
  // function both stay in the list.
  if (!handler || std::find(toggleHandlers.begin(), toggleHandlers.end(), handler) != toggleHandlers.end()) return;
  toggleHandlers.push_back(handler);
}

// ---- AnimatedToggleButtonEx2 -------------------------------------------------------------

AnimatedToggleButtonEx2* AnimatedToggleButtonEx2::createWithElement(BaseElement* element, int32_t id) {
  auto* toggle = new AnimatedToggleButtonEx2();
  toggle->initWithElement(element, id);
  return qvAutorelease(toggle);
}

AnimatedToggleButtonEx2* AnimatedToggleButtonEx2::initWithElement(BaseElement* element, int32_t id) {
  // Goes straight to the base element's init, so offButton and onButton stay null and the state
  // lives in the on flag.
  BaseElement::init();
  buttonID = id;
  setSize(element->width, element->height);
  element->setAnchor(CENTER);
  addChild(element);
  // Init clears the delegate, so it has to be set afterwards.
  delegate = nullptr;
  on = false;
  showTouchArea = false;
  setTouchIncrease(0, 0, 0, 0);
  return this;
}

void AnimatedToggleButtonEx2::addStateTimelines(BaseElement* element, int32_t t0, int32_t t1, int32_t t2, int32_t t3,
                                                int32_t t4) {
  const std::array<int32_t, kStatePoseCount> poses{t0, t1, t2, t3, t4};
  stateTimelines[element] = poses;
  for (int32_t index : poses) {
    // The timelines must already be on the element: one added later gets no delegate here, and its
    // end would not reach timelineFinished.
    if (Timeline* timeline = index >= 0 ? element->getTimeline(index) : nullptr) timeline->delegate = this;
  }
  if (Timeline* looped = t2 >= 0 ? element->getTimeline(t2) : nullptr) looped->setLoopType(LOOP_REPLAY);
}

void AnimatedToggleButtonEx2::setTouchIncrease(float left, float right, float top, float bottom) {
  touchMarginLeft = left;
  touchMarginRight = right;
  touchMarginTop = top;
  touchMarginBottom = bottom;
}

void AnimatedToggleButtonEx2::toggle() {
  // The pose is chosen from the state being left, so this comes before the flag flips.
  playStatePose(on ? kSwitchingOff : kSwitchingOn);
  on = !on;
}

void AnimatedToggleButtonEx2::playStatePose(int32_t pose) {
  for (const auto& entry : stateTimelines) {
    BaseElement* element = entry.first;
    // Stopped even when the element has no timeline for the new pose, so that the old pose does
    // not run on.
    element->stopAllTimelines();
    const int32_t index = entry.second[static_cast<std::size_t>(pose)];
    if (index >= 0 && element->getTimeline(index)) element->playTimeline(index);
  }
}

void AnimatedToggleButtonEx2::timelineFinished(Timeline* timeline) {
  for (const auto& entry : stateTimelines) {
    const int32_t switchingOn = entry.second[kSwitchingOn];
    // Just the end of a switching-on timeline leads to another pose. The first element to finish
    // moves all registered elements to kOn, so if one takes 0.2 seconds and another 0.5, the
    // second is cut short at 0.2.
    if (switchingOn >= 0 && timeline->owner == entry.first && entry.first->getTimeline(switchingOn) == timeline) {
      playStatePose(kOn);
      return;
    }
  }
}

bool AnimatedToggleButtonEx2::isInTouchRect(float x, float y) const {
  // With drawX 100, width 50 and margins of 10 left and 20 right, x is accepted from 90 up to but
  // not including 170.
  return x >= drawX - touchMarginLeft && x < drawX + width + touchMarginRight && y >= drawY - touchMarginTop &&
         y < drawY + height + touchMarginBottom;
}

void AnimatedToggleButtonEx2::draw() {
  BaseElement::draw();
  if (!showTouchArea) return;
  // Remembered so that blending is turned on again after the outline only if it was on before.
  const bool blending = glIsEnabled(GL_BLEND) == GL_TRUE;
  GLState::setBlendMode(GLState::kBlendOff);
  drawRectOutline(drawX - touchMarginLeft, drawY - touchMarginTop, width + touchMarginLeft + touchMarginRight,
                  height + touchMarginTop + touchMarginBottom, RGBAColor{0.3f, 0.3f, 0.3f, 1.0f});
  if (blending) GLState::enableBlending();
}

bool AnimatedToggleButtonEx2::onTouchDown(float x, float y, int32_t touchIndex) {
  (void)touchIndex;
  pressed = isInTouchRect(x, y);
  // A toggle that is on keeps playing its current pose while pressed.
  if (pressed && !on) playStatePose(kPressedOff);
  return pressed;
}

bool AnimatedToggleButtonEx2::onTouchMove(float x, float y, int32_t touchIndex) {
  (void)touchIndex;
  if (pressed && !isInTouchRect(x, y)) {
    // Sliding back in does not renew the press; that takes a new onTouchDown.
    pressed = false;
    playStatePose(kAbandoned);
  }
  return pressed;
}

bool AnimatedToggleButtonEx2::onTouchUp(float x, float y, int32_t touchIndex) {
  (void)touchIndex;
  const bool inside = isInTouchRect(x, y);
  if (pressed) {
    // The delegate may release the toggle, which still has to flip and play its sound.
    QvRef<AnimatedToggleButtonEx2> keepAlive(this);
    pressed = false;
    // Told before the flip, so isOn() still gives the old state inside this callback; the plain
    // toggle flips first.
    if (delegate) delegate->onButtonPressed(buttonID);
    toggle();
    playClickSound();
  }
  return inside;
}

// ---- ToggleButtonsListener ---------------------------------------------------------------

ToggleButtonsListener* ToggleButtonsListener::createWithDelegate(ButtonDelegate* delegate) {
  auto* listener = new ToggleButtonsListener();
  listener->initWithDelegate(delegate);
  return qvAutorelease(listener);
}

ToggleButtonsListener* ToggleButtonsListener::initWithDelegate(ButtonDelegate* newDelegate) {
  QvObject::init();
  delegate = newDelegate;
  buttons = QvArray<ToggleButton>::newArray();
  selected = nullptr;
  return this;
}

void ToggleButtonsListener::dealloc() {
  qvClear(buttons);
  QvObject::dealloc();
}

void ToggleButtonsListener::addButton(ToggleButton* toggle) {
  // Replaces any delegate the toggle had. Setting another one later takes the toggle out of the
  // group's control.
  toggle->delegate = this;
  buttons->addObject(toggle);
}

void ToggleButtonsListener::onButtonPressed(int32_t id) {
  for (int32_t i = 0; i < buttons->count(); ++i) {
    ToggleButton* toggle = buttons->objectAtIndex(i);
    if (!toggle) continue;
    // Members are told apart by id alone, so ids must differ within a group. With 1, 2 and 3 where
    // 2 is on, pressing 3 selects 3, switches 2 off, leaves 1 as it is and sends 3 to the
    // delegate.
    if (toggle->buttonID == id) {
      selected = toggle;
    } else if (toggle->isOn()) {
      toggle->toggle();
    }
  }
  if (delegate && selected) delegate->onButtonPressed(selected->buttonID);
}
