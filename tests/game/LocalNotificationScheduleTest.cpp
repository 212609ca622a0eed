// The reminders scheduled when the game leaves the front, with the clock stopped and the local
// time zone UTC.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

#include "game/map/MapStructure.h"
#include "game/prefs/Krel2Preferences.h"
#include "game/prefs/PreferenceKeys.h"
#include "game/progress/Missions.h"
#include "tests/game/progress/MissionTestSupport.h"
#include "game/store/ProductIds.h"
#include "platform/FileSystem.h"
#include "platform/LocalNotifications.h"
#include "platform/Paths.h"
#include "qvframework/app/ApplicationFunctionality.h"
#include "qvframework/core/QvClock.h"
#include "qvframework/core/QvString.h"
#include "tests/game/GameTestSupport.h"

namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

constexpr int64_t kHour = 3600;

// Each test launches the game, sets the state it needs, runs a pass and reads the reminders back
// through schedule(). Expected times count from 2024-05-01 12:00 UTC until setClock moves the
// clock.
class LocalNotificationScheduleTest : public GameTest {
 protected:
  // The reminders of the kinds given, as "KIND FIRE-TIME TEXT".
  std::vector<std::string> remindersOf(std::initializer_list<const char*> kinds) {
    std::vector<std::string> lines;
    for (const std::string& line : schedule()) {
      for (const char* kind : kinds) {
        // Without the space in the prefix, asking for "2" would also return the lines of "23" and
        // "24".
        if (line.rfind(std::string(kind) + " ", 0) == 0) lines.push_back(line);
      }
    }
    return lines;
  }

  // The bought count sits under the coins key plus _BOUGHT; the coin reminder depends on both
  // values.
  void setCoins(int32_t coins, int32_t bought) {
    QvString* coinsKey = makeProductId(U"coins"_qs);
    prefs()->setInt(coins, coinsKey, false);
    prefs()->setInt(bought, QvString::format("%1_BOUGHT", coinsKey), false);
  }

  int64_t now() const { return static_cast<int64_t>(currentTimeSeconds()); }
};

TEST_F(LocalNotificationScheduleTest, AFreshGameRemindsDailyWeeklyAndOfTheGiftWithRotatingTexts) {
  launch();
  app->scheduleLocalNotifications();
  EXPECT_THAT(schedule(), ElementsAre("0 2024-05-02T12:00:00Z Text 109", "1 2024-05-08T12:00:00Z Text 114",
                                      "2 2024-05-10T12:00:00Z Text 172"));

  // Each pass replaces each reminder; the daily texts run 109..113, the weekly 114..117.
  const char* daily[] = {"Text 110", "Text 111", "Text 112", "Text 113", "Text 109"};
  // The pass above already used 109 and 114. Four weekly texts against five daily ones make the
  // weekly list wrap one pass earlier.
  const char* weekly[] = {"Text 115", "Text 116", "Text 117", "Text 114", "Text 115"};
  for (int pass = 0; pass < 5; ++pass) {
    app->scheduleLocalNotifications();
    EXPECT_THAT(remindersOf({"0"}), ElementsAre(std::string("0 2024-05-02T12:00:00Z ") + daily[pass]));
    EXPECT_THAT(remindersOf({"1"}), ElementsAre(std::string("1 2024-05-08T12:00:00Z ") + weekly[pass]));
  }
  // Six passes have run, giving 109 to 113 and then 109 again. The low 16 bits hold the text used
  // last, not the next one.
  EXPECT_EQ(prefs()->getInt(PREFS_LOCAL_NOTIF_DAILY_STR_ID), (376 << 16) | 109);
}

TEST_F(LocalNotificationScheduleTest, NoReminderFiresAtNight) {
  struct Case {
    const char* now;
    const char* daily;  // fire time of the daily reminder
  };
  // The reminder first falls 24 hours after now. If its hour is 22 or later, or before 10, it
  // moves on to the next 10 o'clock hour with minutes and seconds kept: 03:15 becomes 10:15 the
  // same day, 23:45:10 becomes 10:45:10 the day after.
  const Case cases[] = {
      {"2024-05-01T21:00:00Z", "2024-05-02T21:00:00Z"},  // the window's end is inside
      {"2024-05-01T21:59:59Z", "2024-05-02T21:59:59Z"},
      {"2024-05-01T22:00:00Z", "2024-05-03T10:00:00Z"},
      {"2024-05-01T22:30:00Z", "2024-05-03T10:30:00Z"},  // moved by 12 hours
      {"2024-05-01T23:45:10Z", "2024-05-03T10:45:10Z"},
      {"2024-05-01T03:15:00Z", "2024-05-02T10:15:00Z"},
      {"2024-05-01T09:59:59Z", "2024-05-02T10:59:59Z"},
      {"2024-05-01T10:00:00Z", "2024-05-02T10:00:00Z"},
  };
  launch();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.now);
    setClock(c.now);
    app->scheduleLocalNotifications();
    const std::vector<std::string> daily = remindersOf({"0"});
    ASSERT_EQ(daily.size(), 1u);
    EXPECT_EQ(daily[0].substr(2, 20), c.daily);
  }
}

TEST_F(LocalNotificationScheduleTest, TheCoinSpenderIsRemindedAtMostEveryTwoDaysWhenLow) {
  launch();
  // One coin above the limit: 251 gives no reminder even to a player who has bought.
  setCoins(251, 100);
  app->scheduleLocalNotifications();
  EXPECT_THAT(remindersOf({"3"}), IsEmpty());
  setCoins(250, 0);  // never bought any
  app->scheduleLocalNotifications();
  EXPECT_THAT(remindersOf({"3"}), IsEmpty());

  setCoins(250, 1);
  app->scheduleLocalNotifications();
  EXPECT_THAT(remindersOf({"3"}), ElementsAre("3 2024-05-03T12:00:00Z Text 170"));
  // The same pass stores a sale window that opens when the reminder fires and lasts 24 hours, here
  // from 3 May 12:00 to 4 May 12:00.
  const int64_t saleStart = now() + 2 * 24 * kHour;
  EXPECT_EQ(prefs()->getInt64(U"HARDCODE_SALE_4_START"_qs), saleStart);
  EXPECT_EQ(prefs()->getInt64(U"HARDCODE_SALE_4_FINISH"_qs), saleStart + 24 * kHour);

  // A day later the reminder stays as it was; two days and a second later a new one comes.
  setClock("2024-05-02T12:00:00Z");
  app->scheduleLocalNotifications();
  EXPECT_THAT(remindersOf({"3"}), ElementsAre("3 2024-05-03T12:00:00Z Text 170"));
  // One second past the old fire time; the new two days count from this clock, not from the old
  // reminder.
  setClock("2024-05-03T12:00:01Z");
  app->scheduleLocalNotifications();
  EXPECT_THAT(remindersOf({"3"}), ElementsAre("3 2024-05-05T12:00:01Z Text 170"));
}

TEST_F(LocalNotificationScheduleTest, TheGiveUpGiftMovesAheadUntilItIsDueOrNoLongerNeeded) {
  launch();
  app->scheduleLocalNotifications();
  setClock("2024-05-05T12:00:00Z");
  app->scheduleLocalNotifications();
  EXPECT_THAT(remindersOf({"2"}), ElementsAre("2 2024-05-14T12:00:00Z Text 172"));
  EXPECT_EQ(prefs()->getDouble(PREFS_TARGETSALE_USER_GIVEUP_GIFT_TIMESTAMP), isoSeconds("2024-05-14T12:00:00Z"));

  // Its time has passed (the player stayed away): no new one.
  setClock("2024-05-14T12:00:01Z");
  app->scheduleLocalNotifications();
  EXPECT_THAT(remindersOf({"2"}), IsEmpty());

  // Running out of energy once, or opening the first gate, ends it.
  prefs()->setDouble(0, PREFS_TARGETSALE_USER_GIVEUP_GIFT_TIMESTAMP, false);
  // With the stored time back at 0 the gift is no longer overdue, so the energy flag alone holds
  // the reminder back.
  prefs()->setInt(1, ENERGY_WAS_ZERO, false);
  app->scheduleLocalNotifications();
  EXPECT_THAT(remindersOf({"2"}), IsEmpty());
  prefs()->setInt(0, ENERGY_WAS_ZERO, false);
  installGatesRoad();
  openGate(1);
  app->scheduleLocalNotifications();
  EXPECT_THAT(remindersOf({"2"}), IsEmpty());
  EXPECT_EQ(prefs()->getDouble(PREFS_TARGETSALE_USER_GIVEUP_GIFT_TIMESTAMP), 0.0);

  MapStructure::instance().resetAllNodeStates();
  prefs()->setBool(true, PREFS_TARGETSALE_USER_GIVEUP_GIFT_COMPLETE, false);
  app->scheduleLocalNotifications();
  EXPECT_THAT(remindersOf({"2"}), IsEmpty());
}

TEST_F(LocalNotificationScheduleTest, GatesAndEnergyAreRemindedWhenTheyAreReady) {
  launch();
  installGatesRoad();
  openGate(1);
  startGateWait(2, 3 * kHour);
  startGateWait(3, 8 * kHour);
  // A negative wait is already over and must not win as the shortest. Only the nearest wait still
  // running is reminded of: the three hours of gate 2, not the eight of gate 3.
  startGateWait(4, -5);
  prefs()->setInt(10, ENERGY_CURRENT, false);
  // Energy 10 is below this level, which calls for a reminder, but the delay counts up to 30: 20
  // units of 300 seconds are 6000 seconds, so 13:40.
  prefs()->setInt(20, ENERGY_REFUEL_LEVEL, false);
  app->scheduleLocalNotifications();
  // (30 - 10) units of 300 seconds.
  EXPECT_THAT(remindersOf({"4", "5"}),
              ElementsAre("4 2024-05-01T13:40:00Z Text 173", "5 2024-05-01T15:00:00Z Text 287"));

  MapStructure::instance().resetAllNodeStates();
  // Energy equal to the refuel level already needs no reminder, though it is still below 30.
  prefs()->setInt(20, ENERGY_CURRENT, false);
  app->scheduleLocalNotifications();
  EXPECT_THAT(remindersOf({"4", "5"}), IsEmpty());
}

TEST_F(LocalNotificationScheduleTest, ATamperedEnergyStoreNeverRemindsInThePast) {
  launch();
  struct Case {
    int32_t current, speed;
    const char* fires;  // the energy reminder
  };
  // The delay stops at INT32_MAX seconds, which is 24855 days and 3:14:07, hence the time in 2092.
  // Twenty units of 1000000000 seconds go far beyond it, and 30 minus INT32_MIN does not even fit
  // in 32 bits.
  const Case cases[] = {
      {10, 300, "2024-05-01T13:40:00Z"},
      {10, 1000000000, "2092-05-19T15:14:07Z"},  // 20 units at that speed: as far as a delay goes
      {INT32_MIN, 300, "2092-05-19T15:14:07Z"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.speed);
    prefs()->setInt(c.current, ENERGY_CURRENT, false);
    prefs()->setInt(c.speed, ENERGY_REFUEL_SPEED, false);
    prefs()->setInt(20, ENERGY_REFUEL_LEVEL, false);
    app->scheduleLocalNotifications();
    EXPECT_THAT(remindersOf({"4"}), ElementsAre(std::string("4 ") + c.fires + " Text 173"));
  }
}

TEST_F(LocalNotificationScheduleTest, MissionsAreRemindedOfFourHoursBeforeTheyEndAndWhenTheyStart) {
  launch();
  const int64_t t = now();
  // Only the mission with five hours left ends more than four hours from now.
  int32_t id = 0;
  // The reminder comes four hours before the end: five hours left gives 13:00, while for three and
  // two hours that moment has passed.
  for (int64_t hoursLeft : {3, 5, 2}) addActiveMission(missionDefinition(++id, t - kHour, t + hoursLeft * kHour));
  configureMissions({
      missionDefinition(++id, t + 48 * kHour, t + 50 * kHour),  // starts in two days
      missionDefinition(++id, t + 24 * kHour, t + 30 * kHour),  // starts tomorrow...
      missionDefinition(++id, t + 24 * kHour, t + 40 * kHour),  // ...together with this one: one reminder
      missionDefinition(++id, t - kHour, t + kHour),            // running now
      missionDefinition(++id, t - 9 * kHour, t - 2 * kHour),    // over
  });
  app->scheduleLocalNotifications();
  // Start reminders are numbered from 7 by start time, not by configured order: tomorrow's pair
  // shares 7, the later mission takes 8.
  EXPECT_THAT(remindersOf({"23", "24", "7", "8", "9"}),
              ElementsAre("23 2024-05-01T13:00:00Z Text 380", "7 2024-05-02T12:00:00Z Text 379",
                          "8 2024-05-03T12:00:00Z Text 379"));
  // Sorted by start time in place.
  EXPECT_EQ(Missions::Manager::instance().missions.front()->getDefinition().end, t + 3 * kHour);

  // At most fifteen of each.
  std::vector<Missions::MissionDefinition> configured;
  Missions::Manager::instance().missions.clear();
  // Twenty of each qualify: the starts lie 1 to 20 hours ahead at different times, the ends 5 to
  // 24 hours ahead.
  for (int64_t i = 0; i < 20; ++i) {
    configured.push_back(missionDefinition(++id, t + (i + 1) * kHour, t + 100 * kHour));
    addActiveMission(missionDefinition(++id, t, t + (i + 5) * kHour));
  }
  configureMissions(configured);
  app->scheduleLocalNotifications();
  const std::vector<std::string> all = schedule();
  std::vector<std::string> kinds;
  for (const std::string& line : all) kinds.push_back(line.substr(0, line.find(' ')));
  for (int kind = 7; kind <= 37; ++kind) {
    // Starts take kinds 7 to 21 and ends 23 to 37, fifteen each; 22 must stay empty.
    const bool expected = kind <= 21 || kind >= 23;
    EXPECT_EQ(std::count(kinds.begin(), kinds.end(), std::to_string(kind)), expected ? 1 : 0) << kind;
  }
}

TEST_F(LocalNotificationScheduleTest, NothingChangesWithNotificationsOffOrWithoutTheTexts) {
  launch();
  // Takes kind 0, the daily reminder's own, so a pass that did run would replace this line.
  QvNative::ApplicationFunctionality::scheduleLocalNotification(0, U"kept"_qs, 60, false);
  prefs()->setBool(true, PREFS_NOTIFICATIONS_OFF, false);
  app->scheduleLocalNotifications();
  EXPECT_THAT(schedule(), ElementsAre("0 2024-05-01T12:01:00Z kept"));
  quit();

  // A bundle without the strings table.
  TempDir emptyBundle;
  Platform::setBundleDirectory(emptyBundle.path());
  launch();
  app->scheduleLocalNotifications();
  EXPECT_THAT(schedule(), ElementsAre("0 2024-05-01T12:01:00Z kept"));
}

TEST_F(LocalNotificationScheduleTest, ResigningAndTerminatingScheduleAgain) {
  launch();
  app->applicationWillResignActive();
  EXPECT_THAT(remindersOf({"0"}), ElementsAre("0 2024-05-02T12:00:00Z Text 109"));
  // The step from Text 109 to 110 shows that terminating ran a pass of its own.
  app->applicationWillTerminate();
  EXPECT_THAT(remindersOf({"0"}), ElementsAre("0 2024-05-02T12:00:00Z Text 110"));
}

// The game is killed at each write of the schedule during the exit's pass: the schedule that
// the next start finds is the one before the pass or the one after it, never a part of one.
TEST_F(LocalNotificationScheduleTest, AKillDuringTheExitsPassLeavesTheWholeOldOrNewSchedule) {
  launch();
  app->scheduleLocalNotifications();
  const std::vector<std::string> before = schedule();
  ASSERT_EQ(before.size(), 3u);
  const std::string file = Platform::LocalNotificationCenter::standard().path();
  for (int killAt = 1; killAt <= 4; ++killAt) {
    SCOPED_TRACE("killed at write " + std::to_string(killAt));
    const int status = runInChild([&] {
      int writes = 0;
      Platform::beforeAtomicRenameHook = [&](const std::string& path) {
        // Only writes to the schedule's own file count, so other files saved on exit do not shift
        // the kill. SIGKILL cannot be caught, so no cleanup runs in the child.
        if (path == file && ++writes == killAt) kill(getpid(), SIGKILL);
      };
      app->applicationWillTerminate();
      return 0;
    });
    // The child's work reaches this process only through the file, so the centre held here is
    // reset before schedule() is asked again.
    Platform::LocalNotificationCenter::resetStandard();
    const std::vector<std::string> after = schedule();
    // The pass ended before reaching write number killAt. The new schedule must be complete, with
    // the next daily and weekly texts, and higher values of killAt would change nothing.
    if (status == 0) {
      EXPECT_THAT(after, ElementsAre(HasSubstr("Text 110"), HasSubstr("Text 115"), HasSubstr("Text 172")));
      break;
    }
    ASSERT_EQ(status, -SIGKILL);
    // From the second write on, this holds only if the earlier writes left the schedule as it was,
    // so a pass may not store its reminders one by one.
    EXPECT_EQ(after, before);
  }
}

}  // namespace
