#pragma once

#include <cstdint>

#include "qvframework/ui/Button.h"

class Timeline;

// A button whose child 0 is an animation: pressing plays its press timeline, letting go its
// release timeline (indexes of child 0's timelines, -1 when absent).
class AnimatedButton : public Button {
 public:
  // Autoreleased.
  static AnimatedButton* createWithElements(BaseElement* element, int32_t press, int32_t release, int32_t id);

  virtual void setTouchTimelines(int32_t press, int32_t release);
  void setState(int32_t s) override;
  // The child takes parent anchor LEFT and TOP and gives the button its size.
  void addChildAt(BaseElement* child, int32_t index) override;
  // Shown: rests on the first pose of the press timeline unless something plays.
  void onViewShown() override;
  // Hidden: everything stopped, back on the first pose, up.
  void onViewHidden() override;

  int32_t pressTimeline = -1;
  int32_t releaseTimeline = -1;

 protected:
  BaseElement* animation() const { return getChild(0); }
  // Child 0's timeline at index, or null.
  Timeline* animationTimeline(int32_t index) const;
  bool isAnimationPlaying(int32_t index) const;
  // Child 0 plays the timeline and stops it at once: it rests on that timeline's first pose.
  void showFirstPoseOf(int32_t index);
};

// An animated button that shows one of two marks: the selected one after its first click.
class SelectableAnimatedButton : public AnimatedButton {
 public:
  // Autoreleased; starts unselected. The marks are not retained.
  static SelectableAnimatedButton* create(BaseElement* element, int32_t press, int32_t release, int32_t id,
                                          BaseElement* selectedMark, BaseElement* unselectedMark);
  void select();
  void deselect();
  bool onTouchUp(float x, float y, int32_t touchIndex) override;

  BaseElement* selectedMark = nullptr;
  BaseElement* unselectedMark = nullptr;
};
