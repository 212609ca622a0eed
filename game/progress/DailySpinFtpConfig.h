#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "game/progress/Rewards.h"
#include "game/social/ServerConfigManager.h"

class QvString;
class XMLNode;

// The daily gift calendar's configuration: the server times the gift with a ticket (the ticket
// the player last collected with goes back with every request; the reply says how many gift
// periods have passed since and hands out a new one) and gives the reward tables of days 0..3.
// Day 4, the big prize, draws from the chests' "medium" table.
class DailySpinFtpConfig : public ServerConfigManagerDelegate {
 public:
  static constexpr int32_t kDays = 5;
  static constexpr int32_t kBigPrizeDay = 4;

  struct DayItem {
    int32_t type = Rewards::kNone;
    int32_t min = 0;
    int32_t max = 0;
    int32_t probab = 0;
  };

  // Made on first use from the stored server configuration (the built-in days without one).
  static DailySpinFtpConfig* instance();
  // Preferences: the accepted ticket (text) and the calendar's current day (int, 0..4).
  static QvString* ticketKey();
  static QvString* dayKey();
  // Tests, as a new run: the next instance() reads the stored configuration again.
  static void resetInstance();
  // Installed at start by the layers above: the big prize's table, and the menu's offer of a gift
  // that has just become due.
  static void setBigPrizeTable(std::function<std::vector<Rewards::Item>()> table);
  static void setGiftDueHandler(std::function<void()> handler);
  // Lets the menu offer a gift that has just become due (the paid edition's spin uses it too).
  static void offerDueGift();

  // Ignored while the calendar is up (locked); a reply without a usable calendar gets the
  // built-in days. Then the menu may offer the gift.
  void onServerConfigReceived(XMLNode* root) override;
  // "gift_time_ticket=..." with the accepted ticket; nothing before the first collection.
  QvArray<QvString>* getServerConfigParams() override;
  // Shared with the paid edition's spin, which times its spins by the same ticket: the request's
  // ticket parameter, and the reply's minimum version stored for the start-up check.
  static QvArray<QvString>* ticketParams();
  static void storeMinSupportedVersion(XMLNode* root);

  // False when root has no "daily_spin_ftp", a day lacks "num" or a day of 0..3 is missing.
  bool parse(XMLNode* root);
  static DayItem parseDayItem(XMLNode* node);
  // A fresh draw for the day; none for a day without items or weights.
  Rewards::Result pickDayReward(int32_t day) const;
  // The ticket of the last reply becomes the accepted one (not committed: the claim commits).
  void acceptTicket() const;

  bool locked = false;
  // A gift period was granted and the calendar has not been offered for it yet.
  bool giftAvailable = false;
  std::optional<std::string> timeTicket;
  int32_t periodsPassed = 0;
  std::multimap<int32_t, DayItem> dayItems;

 private:
  void readGiftPeriod(XMLNode* giftPeriod);
};
