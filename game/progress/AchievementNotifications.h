#pragma once

#include <cstdint>

#include "qvframework/visual/BaseElement.h"
#include "qvframework/visual/TimelineDelegate.h"

class Achievement;
class View;

// One banner announcing a completed achievement: an element holding the container (named
// kContainerName) that slides up from the bottom edge of the current screen, stays and slides
// back. Whichever view show is called on, it works on the queue's head.
class AchievementNotificationView : public BaseElement, public TimelineDelegate {
 public:
  // Spelt as the banners' layouts name it.
  static constexpr const char* kContainerName = "AchivementContainer";
  static constexpr float kSlideSeconds = 0.5f, kStaySeconds = 2.0f;

  // Over the root's active screen (its active child view when it has one): the head's container
  // gets its slide and the head joins that view. Nothing without a screen or a queued banner; a
  // head whose container slid already is dropped instead of playing twice.
  virtual void show();
  // The slide is over: the next queued banner shows and this one leaves its parent.
  void timelineFinished(Timeline* timeline) override;
};

// Makes the banner of an achievement; the root controller installs the game's at start-up.
class AchievementNotificationFabric {
 public:
  virtual ~AchievementNotificationFabric() = default;
  // Not retained.
  static void setInstance(AchievementNotificationFabric* fabric);
  static AchievementNotificationFabric* instance();
  // A new, autoreleased banner.
  virtual AchievementNotificationView* create(Achievement* achievement) = 0;
};

// The banners waiting to be seen, shown one at a time; the head is the one on screen.
class AchievementNotifications {
 public:
  // Queues the achievement's banner (traced), showing it at once when it is the only one; null
  // when no fabric is installed.
  static AchievementNotificationView* push(Achievement* achievement);
  // Shows the head when it has not slid yet; screens call it when they activate, so a banner
  // queued behind a screen change shows on the new screen. A head still sliding on a screen no
  // longer shown is dropped for the next.
  static void showPending();
  // The head; null for an empty queue.
  static AchievementNotificationView* getCurrent();
  // Takes the first occurrence out of the queue and releases it.
  static void remove(AchievementNotificationView* view);
  static int32_t count();
  // Empties the queue (tests).
  static void clear();
};
