#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "qvframework/ui/ButtonDelegate.h"
#include "qvframework/visual/BaseElement.h"

class XMLNode;

// A tappable element: pressed by a touch inside its zone, clicked when released inside it. The
// plain button shows child 0 while up and child 1 while down.
class Button : public BaseElement {
 public:
  enum State : int32_t { kUp = 0, kDown = 1, kBusy = 2 };
  // Called after the delegate on every click.
  using ClickHandler = std::function<void(Button*)>;

  // Not autoreleased.
  static Button* create();
  static Button* createWithElements(BaseElement* up, BaseElement* down, int32_t id);
  // A button with the integer attribute "buttonID".
  static Button* createFromXml(XMLNode* node);

  virtual Button* initWithID(int32_t id);
  virtual Button* initWithUpDownElementsAndID(BaseElement* up, BaseElement* down, int32_t id);
  virtual void setTouchIncrease(float left, float right, float top, float bottom);
  // The drawn rectangle widened by the touch increases, plus 15 units unless forPress, mapped
  // through the world matrix of the last draw.
  virtual bool isInTouchZone(float x, float y, bool forPress) const;
  virtual void setState(int32_t s);

  void addChildAt(BaseElement* child, int32_t index) override;
  bool onTouchDown(float x, float y, int32_t touchIndex) override;
  bool onTouchUp(float x, float y, int32_t touchIndex) override;
  bool onTouchMove(float x, float y, int32_t touchIndex) override;

  // Click callbacks form an ordered set: adding one already there does nothing.
  void addClickHandler(const std::shared_ptr<ClickHandler>& handler);
  void removeClickHandler(const std::shared_ptr<ClickHandler>& handler);

  int32_t buttonID = 0;
  int32_t state = kUp;
  ButtonDelegate* delegate = nullptr;
  float touchIncreaseLeft = 0, touchIncreaseRight = 0, touchIncreaseTop = 0, touchIncreaseBottom = 0;
  std::vector<std::shared_ptr<ClickHandler>> clickHandlers;

 protected:
  // The first finger, or any with touch flag 32.
  bool takesTouch(int32_t touchIndex) const { return touchIndex == 0 || hasTouchMode(kSecondaryTouches); }
  // The click callbacks, in order (on a copy: a callback may change the set).
  void runClickHandlers();
  // The delegate (when set), then the click callbacks.
  void notifyClick();
};
