#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "qvframework/core/QvArray.h"
#include "qvframework/core/QvObject.h"
#include "qvframework/ui/Button.h"
#include "qvframework/visual/TimelineDelegate.h"

// A two-state control made of two inner buttons, one per state: child 0 (off) is enabled while
// the toggle is off, child 1 (on) while it is on. Clicking the enabled one toggles.
class ToggleButton : public BaseElement, public ButtonDelegate {
 public:
  // Called after the delegate whenever the toggle reports.
  using ToggleHandler = std::function<void(ToggleButton*)>;

  // Autoreleased.
  static ToggleButton* createWithElements(BaseElement* offUp, BaseElement* offDown, BaseElement* onUp,
                                          BaseElement* onDown, int32_t id);

  // From an inner button (ids 0 off, 1 on): toggles, then tells the delegate and the callbacks.
  void onButtonPressed(int32_t id) override;
  virtual ToggleButton* initWithElements(BaseElement* offUp, BaseElement* offDown, BaseElement* onUp,
                                         BaseElement* onDown, int32_t id);
  virtual void setTouchIncrease(float left, float right, float top, float bottom);
  virtual void toggle();
  virtual bool isOn() const;

  // Toggle callbacks form an ordered set: adding one already there does nothing.
  void addToggleHandler(const std::shared_ptr<ToggleHandler>& handler);

  ButtonDelegate* delegate = nullptr;
  int32_t buttonID = 0;
  Button* offButton = nullptr;  // child 0
  Button* onButton = nullptr;   // child 1
  std::vector<std::shared_ptr<ToggleHandler>> toggleHandlers;

 protected:
  // The two inner buttons become children 0 and 1 with the toggle as their delegate; the toggle
  // takes the off button's size and starts off.
  void adoptInnerButtons(Button* off, Button* on);
  // The delegate with the toggle's id, then the callbacks.
  void report();
};

// A toggle drawn by one element whose parts change pose through state timelines: 0 pressed
// while off, 1 switching on, 2 on (looped), 3 switching off, 4 press abandoned.
class AnimatedToggleButtonEx2 : public ToggleButton, public TimelineDelegate {
 public:
  enum StatePose : int32_t { kPressedOff = 0, kSwitchingOn = 1, kOn = 2, kSwitchingOff = 3, kAbandoned = 4 };
  static constexpr int32_t kStatePoseCount = 5;

  // Autoreleased.
  static AnimatedToggleButtonEx2* createWithElement(BaseElement* element, int32_t id);

  virtual AnimatedToggleButtonEx2* initWithElement(BaseElement* element, int32_t id);
  // The timelines the element plays for each state pose (-1: none); replaces an earlier record.
  void addStateTimelines(BaseElement* element, int32_t t0, int32_t t1, int32_t t2, int32_t t3, int32_t t4);
  void setTouchIncrease(float left, float right, float top, float bottom) override;
  void toggle() override;
  bool isOn() const override { return on; }
  void timelineFinished(Timeline* timeline) override;

  void draw() override;
  bool onTouchDown(float x, float y, int32_t touchIndex) override;
  bool onTouchMove(float x, float y, int32_t touchIndex) override;
  bool onTouchUp(float x, float y, int32_t touchIndex) override;

  bool showTouchArea = false;
  bool on = false;
  bool pressed = false;
  // Elements are not retained: they are the toggle's own descendants.
  std::map<BaseElement*, std::array<int32_t, kStatePoseCount>> stateTimelines;
  float touchMarginLeft = 0, touchMarginRight = 0, touchMarginTop = 0, touchMarginBottom = 0;

 private:
  // Axis-aligned in draw coordinates: left and top inclusive, right and bottom exclusive.
  bool isInTouchRect(float x, float y) const;
  void playStatePose(int32_t pose);
};

// Makes a group of toggles behave as radio buttons: pressing one turns every other one off.
class ToggleButtonsListener : public QvObject, public ButtonDelegate {
 public:
  // Autoreleased.
  static ToggleButtonsListener* createWithDelegate(ButtonDelegate* delegate);
  virtual ToggleButtonsListener* initWithDelegate(ButtonDelegate* newDelegate);
  void dealloc() override;
  void onButtonPressed(int32_t id) override;
  // The listener becomes the toggle's delegate.
  void addButton(ToggleButton* toggle);

  ButtonDelegate* delegate = nullptr;
  QvArray<ToggleButton>* buttons = nullptr;
  ToggleButton* selected = nullptr;  // not retained
};
