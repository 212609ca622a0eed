#pragma once

#include <cstdint>
#include <string>


class BaseElement;

// Stand-ins for the progression screens: no achievement waits to be announced and none is kept
// locally.

class Achievement;

class AchievementNotifications {
 public:
  static void push(Achievement* achievement);
  static void showPending();
};

// Makes the views that announce an unlocked achievement; the root controller installs the game's.
class AchievementNotificationFabric {
 public:
  virtual ~AchievementNotificationFabric() = default;
  static void setInstance(AchievementNotificationFabric* fabric);
  static AchievementNotificationFabric* instance();
  // The view announcing the achievement; null for none.
  virtual BaseElement* createNotification(const std::string& achievement) = 0;
};

// The game's fabric: records the achievement, makes no view yet.
class Krel2AchievementsNotificationFabric : public AchievementNotificationFabric {
 public:
  BaseElement* createNotification(const std::string& achievement) override;
};
