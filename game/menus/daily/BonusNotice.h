#pragma once

#include <cstdint>

class BaseElement;
class FlashAnimation;
class RectangleElement;
class Timeline;
class TimelineDelegate;

// The notice of a worn skin's bonus over the calendar: a dimmer and a panel with a text, the
// bonus and the skin's sweets. Once the panel has come in it waits for a tap or five seconds,
// then goes.
class BonusNotice {
 public:
  static constexpr int32_t kElements = 20;  // candy_gift_f2p
  static constexpr int32_t kShow = 0, kHide = 1;
  static constexpr float kWaitSeconds = 5.0f;
  static constexpr float kDim = 0.6f, kDimSeconds = 0.5f;

  // Adds the hidden dimmer and panel to root; the panel's timelines report to delegate.
  void init(BaseElement* root, TimelineDelegate* delegate);
  void show(BaseElement* text, BaseElement* icon, BaseElement* bonusIcon);
  // Told by the delegate: the panel has come in when its show timeline ends.
  void timelineFinished(Timeline* timeline);
  // Hides on the fifth second of waiting; true on that frame.
  bool update(float dt);
  // A tap while it waits hides it; true then.
  bool tap();
  bool isShown() const { return shown_; }
  bool isWaitingForTap() const { return waitingForTap_; }
  FlashAnimation* panel() const { return panel_; }

 private:
  void hide();

  bool waitingForTap_ = false;
  bool shown_ = false;
  RectangleElement* dimmer_ = nullptr;
  FlashAnimation* panel_ = nullptr;
  float elapsed_ = 0;
};
