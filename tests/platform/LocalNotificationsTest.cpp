/*
 * Checks a notification schedule through its file: most steps open one center on a path, change
 * it, then open another on the same path to see what was saved. Each test gets its own temporary
 * folder and collects log lines through a process-wide sink. Reminders carry their kind as a
 * userInfo key, so expected results read as short lists of kinds in schedule order. The cases
 * cover ordering, cancelling, due dates with the badge, refused dates, and files that cannot be
 * parsed or opened.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "platform/FileSystem.h"
#include "platform/LocalNotifications.h"
#include "platform/Log.h"
#include "tests/platform/NoFreeFileDescriptors.h"
#include "tests/support/TestSupport.h"

namespace {

using Platform::LocalNotification;
using Platform::LocalNotificationCenter;
using ::testing::ElementsAre;

LocalNotification reminder(const std::string& kind, double fireDate, const std::string& text = "") {
  LocalNotification notification;
  notification.fireDate = fireDate;
  notification.alertBody = text;
  notification.badgeNumber = 1;
  notification.userInfo[kind] = "";
  return notification;
}

// Reads the first userInfo key of each notification, so each one must have at least one entry;
// begin() of an empty map must not be dereferenced.
std::vector<std::string> kindsOf(const std::vector<LocalNotification>& notifications) {
  std::vector<std::string> kinds;
  for (const LocalNotification& n : notifications) kinds.push_back(n.userInfo.begin()->first);
  return kinds;
}

class LocalNotificationsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Platform::setLogSink([this](const std::string& line) { log.push_back(line); });
  }
  // The sink captures this, so it has to go before the fixture and its log are destroyed.
  void TearDown() override { Platform::setLogSink({}); }

  std::string path() const { return dir.file("local_notifications.json"); }

  TempDir dir;
  std::vector<std::string> log;
};

TEST_F(LocalNotificationsTest, KeptByFireDateAcrossRunsAndCancelledByKind) {
  {
    // The block ends this center before the next one opens the path, so what is read later comes
    // from the file.
    LocalNotificationCenter center(path());
    center.schedule(reminder("1", 300, "weekly"));
    center.schedule(reminder("0", 100, "daily \xE2\x98\x85"));
    center.schedule(reminder("2", 300, "gift"));  // same date: after the earlier one
    center.schedule(reminder("0", 200));
    center.setBadgeNumber(3);
    EXPECT_THAT(kindsOf(center.scheduled()), ElementsAre("0", "0", "1", "2"));
  }
  LocalNotificationCenter center(path());  // the next run
  const std::vector<LocalNotification> kept = center.scheduled();
  ASSERT_THAT(kindsOf(kept), ElementsAre("0", "0", "1", "2"));
  EXPECT_EQ(kept[0], reminder("0", 100, "daily \xE2\x98\x85"));
  EXPECT_EQ(center.badgeNumber(), 3);

  center.cancelWithUserInfoKey("0");
  center.cancelWithUserInfoKey("7");  // none of that kind
  // The first center is still alive here, so each cancellation must reach the file at once and not
  // wait for its destructor.
  EXPECT_THAT(kindsOf(LocalNotificationCenter(path()).scheduled()), ElementsAre("1", "2"));
  center.cancelAll();
  EXPECT_TRUE(LocalNotificationCenter(path()).scheduled().empty());
}

// A date the schedule's reader refuses is never written: the rest of the schedule stays readable.
TEST_F(LocalNotificationsTest, ANotificationWithoutAFiniteDateIsNotScheduled) {
  {
    LocalNotificationCenter center(path());
    center.schedule(reminder("0", 100, "kept"));
    for (const double date : {HUGE_VAL, -HUGE_VAL, double{NAN}}) center.schedule(reminder("1", date, "never"));
    EXPECT_THAT(kindsOf(center.scheduled()), ElementsAre("0"));
  }
  EXPECT_THAT(kindsOf(LocalNotificationCenter(path()).scheduled()), ElementsAre("0"));
  // One line for each of the three dates. Reopening the file above added none, so nothing refused
  // was left in it.
  ASSERT_EQ(log.size(), 3u) << ::testing::PrintToString(log);
  EXPECT_THAT(log[0], ::testing::HasSubstr("\"never\" not scheduled: its fire date is not a finite time"));
}

TEST_F(LocalNotificationsTest, DueNotificationsAreTakenOnceAndSetTheBadge) {
  LocalNotificationCenter center(path());
  center.schedule(reminder("0", 100));
  center.schedule(reminder("1", 200));
  center.schedule(reminder("2", 300));
  EXPECT_TRUE(center.takeDue(99.5).empty());
  EXPECT_EQ(center.badgeNumber(), 0);
  // The limit is inclusive: at 200 the dates 100 and 200 are due and 300 stays.
  EXPECT_THAT(kindsOf(center.takeDue(200)), ElementsAre("0", "1"));
  // Two reminders with badge number 1 were taken and the badge is 1, not 2: it is set, not added
  // up.
  EXPECT_EQ(center.badgeNumber(), 1);
  EXPECT_TRUE(center.takeDue(200).empty());
  EXPECT_THAT(kindsOf(LocalNotificationCenter(path()).scheduled()), ElementsAre("2"));
}

TEST_F(LocalNotificationsTest, UnreadableScheduleIsKeptAsideAndMalformedEntriesAreSkipped) {
  Platform::writeFileAtomically(path(), "{ not json");
  EXPECT_TRUE(LocalNotificationCenter(path()).scheduled().empty());
  EXPECT_EQ(*Platform::readFile(path() + ".corrupt-1"), "{ not json");
  EXPECT_FALSE(Platform::pathExists(path()));

  Platform::writeFileAtomically(
      path(), R"({"format": 1, "badge": 2, "notifications": [
        {"fireDate": 5, "alertBody": "ok", "alertAction": "", "badgeNumber": 1, "sound": false, "userInfo": {"4": ""}},
        {"fireDate": "soon", "alertBody": "bad date"},
        {"fireDate": 6, "alertBody": "bad info", "alertAction": "", "badgeNumber": 1, "sound": false, "userInfo": {"4": 1}}
      ]})");
  LocalNotificationCenter center(path());
  EXPECT_THAT(kindsOf(center.scheduled()), ElementsAre("4"));
  EXPECT_EQ(center.badgeNumber(), 2);
  // Two lines in all cover the unreadable file and both malformed entries.
  EXPECT_EQ(log.size(), 2u);
}

// A schedule that exists but cannot be opened (here: no free file descriptor) is kept aside,
// never replaced by the next change.
TEST_F(LocalNotificationsTest, AScheduleThatCannotBeOpenedIsKeptAside) {
  LocalNotificationCenter(path()).schedule(reminder("4", 100));
  // Held by pointer so that it can be built inside the block and outlive it; scheduling below
  // needs descriptors again.
  std::unique_ptr<LocalNotificationCenter> center;
  {
    NoFreeFileDescriptors exhausted;
    center = std::make_unique<LocalNotificationCenter>(path());
  }
  EXPECT_TRUE(center->scheduled().empty());
  center->schedule(reminder("7", 200));
  // Opening the set-aside file as a schedule shows that its content is intact.
  EXPECT_THAT(kindsOf(LocalNotificationCenter(path() + ".corrupt-1").scheduled()), ElementsAre("4"));
}

}  // namespace
