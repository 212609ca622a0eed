/*
 * Turns touches into clicks by moving between the states up and down. A touch-down in the zone
 * presses the button, straying out of the widened zone abandons the press, and a release inside it
 * notifies the delegate and then the click handlers. Presses start only from kUp and clicks only
 * from kDown, so a button in kBusy reacts to neither. setState also switches the two children that
 * show the look.
 */
#include "qvframework/ui/Button.h"

#include <algorithm>

#include "qvframework/core/QvString.h"
#include "qvframework/core/XmlDom.h"

namespace {
// How far a finger may stray from the zone while held and on release.
constexpr float kHeldTolerance = 15;
}  // namespace

Button* Button::create() {
  auto* button = new Button();
  return button;
}

Button* Button::createWithElements(BaseElement* up, BaseElement* down, int32_t id) {
  Button* button = create();
  button->initWithUpDownElementsAndID(up, down, id);
  return qvAutorelease(button);
}

Button* Button::createFromXml(XMLNode* node) {
  Button* button = create();
  button->initWithID(node->intAttribute(U"buttonID"_qs));
  return qvAutorelease(button);
}

Button* Button::initWithID(int32_t id) {
  BaseElement::init();
  buttonID = id;
  state = kUp;
  setTouchIncrease(0, 0, 0, 0);
  setTouchMode(kOwnTouchNeedsHit, true);
  return this;
}

Button* Button::initWithUpDownElementsAndID(BaseElement* up, BaseElement* down, int32_t id) {
  initWithID(id);
  up->parentAnchor = LEFT | TOP;
  down->parentAnchor = LEFT | TOP;
  addChildAt(up, 0);
  addChildAt(down, 1);
  setState(kUp);
  return this;
}

void Button::setTouchIncrease(float left, float right, float top, float bottom) {
  touchIncreaseLeft = left;
  touchIncreaseRight = right;
  touchIncreaseTop = top;
  touchIncreaseBottom = bottom;
}

// With drawX 100, width 50 and no increases, a press counts from x 100 to 150, but a held or
// released finger from 85 to 165, so a slight slip does not lose the click.
bool Button::isInTouchZone(float x, float y, bool forPress) const {
  const float t = forPress ? 0 : kHeldTolerance;
  return isPointInsideArea(drawX - touchIncreaseLeft - t, drawY - touchIncreaseTop - t,
                           drawX + width + touchIncreaseRight + t, drawY + height + touchIncreaseBottom + t, x, y);
}

void Button::setState(int32_t s) {
  state = s;
  if (BaseElement* up = getChild(0)) up->setEnabled(s == kUp);
  if (BaseElement* down = getChild(1)) down->setEnabled(s == kDown);
}

void Button::addChildAt(BaseElement* child, int32_t index) {
  BaseElement::addChildAt(child, index);
  if (!child) return;
  child->parentAnchor = LEFT | TOP;
  // The down look at index 1 gives the button its size, and thus its touch zone; setState then
  // hides it until a press.
  if (index == 1) {
    setSize(child->width, child->height);
    setState(kUp);
  }
}

bool Button::onTouchDown(float x, float y, int32_t touchIndex) {
  BaseElement::onTouchDown(x, y, touchIndex);
  if (!takesTouch(touchIndex) || state != kUp || !isInTouchZone(x, y, true)) return false;
  setState(kDown);
  return true;
}

bool Button::onTouchUp(float x, float y, int32_t touchIndex) {
  BaseElement::onTouchUp(x, y, touchIndex);
  if (!takesTouch(touchIndex) || state != kDown) return false;
  // The state goes back to up before the zone test, so a release outside also ends the press and
  // click listeners find the button ready for another one.
  setState(kUp);
  if (!isInTouchZone(x, y, false)) return false;
  notifyClick();
  return true;
}

bool Button::onTouchMove(float x, float y, int32_t touchIndex) {
  BaseElement::onTouchMove(x, y, touchIndex);
  if (!takesTouch(touchIndex) || state != kDown) return false;
  if (isInTouchZone(x, y, false)) return true;
  setState(kUp);  // the press is abandoned
  return false;
}

void Button::addClickHandler(const std::shared_ptr<ClickHandler>& handler) {
  // Handlers are compared by pointer, so the same function wrapped in two shared pointers runs
  // twice; removal needs the pointer that was added.
  if (!handler || std::find(clickHandlers.begin(), clickHandlers.end(), handler) != clickHandlers.end()) return;
  clickHandlers.push_back(handler);
}

void Button::removeClickHandler(const std::shared_ptr<ClickHandler>& handler) {
  clickHandlers.erase(std::remove(clickHandlers.begin(), clickHandlers.end(), handler), clickHandlers.end());
}

void Button::runClickHandlers() {
  // The copy keeps the handlers alive too: one removed during the click still runs this time, and
  // one added waits for the next click.
  const std::vector<std::shared_ptr<ClickHandler>> handlers = clickHandlers;
  for (const auto& handler : handlers) {
    if (*handler) (*handler)(this);
  }
}

void Button::notifyClick() {
  // The delegate may release the button (a screen closing itself).
  QvRef<Button> keepAlive(this);
  if (delegate) delegate->onButtonPressed(buttonID);
  runClickHandlers();
}
