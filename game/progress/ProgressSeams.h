#pragma once

// Stand-ins for the progression screens: no achievement waits to be announced and no daily spin
// is pending.

class AchievementNotifications {
 public:
  static void showPending();
};

class DailySpinFtpConfig {
 public:
  static bool isPending() { return false; }
};

class FreeSuperpowersChecker {
 public:
  static void check();
};
