#pragma once

#include <cstdint>
#include <vector>

#include "game/menus/Krel2View.h"
#include "game/progress/Rewards.h"

class DailySpinFtp;
class QvString;

// The daily gift calendar's screen: it picks the day, keeps the cycle's five rewards, shows the
// calendar and grants the claim, then closes itself. Server replies wait while it is up.
class DailySpinFtpController : public Krel2View {
 public:
  static constexpr float kCloseDelay = 0.3f;

  static DailySpinFtpController* create();
  void onActivated() override;
  void onDeactivated() override;
  void update(float dt) override;
  // The back key does nothing: only the end of the claim closes the calendar.
  bool processButtonDown(QV_BASE_BUTTON_EVENT event) override;

  // 0 after more than one gift period (a missed day) and for a stored day outside 0..4 (a damaged
  // store starts a new cycle); else the stored day.
  static int32_t getCurrentDay();
  // The cycle's rewards: rolled and stored when it starts (day 0), read back on the other days.
  static std::vector<Rewards::Result> rewardsOfCycle(int32_t day);
  // "daily_spin_day_N": the stored reward of day N of the cycle.
  static QvString* pendingKey(int32_t day);
  // The claim, granted once: the day's reward and the worn skin's bonus, the server's ticket
  // accepted and the next day, in one committed save (a kill after it neither loses nor repeats
  // the day).
  static void collect(const Rewards::Result& reward, const Rewards::Result& bonus);

  DailySpinFtp* screen = nullptr;

 private:
  void createView(int32_t day, const std::vector<Rewards::Result>& rewards);
  void logDayEvent(const char* defaultEvent, const char* promoEvent) const;

  int32_t day_ = 0;
  bool closing_ = false;
  float closeDelay_ = 0;
};
