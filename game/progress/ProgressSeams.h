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

// FreeSuperpowersChecker::check, the launch's look for a pending free power-up, records its call
// (declared with the checker in ProgressPrefs.h).
