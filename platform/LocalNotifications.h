#pragma once

#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/SavedFile.h"

// Our stand-in for the system's local notifications: the notifications an application has
// scheduled, and the number on its icon. The system keeps both across runs: here one JSON file
// in the data directory ("local_notifications.json"), rewritten atomically on every change, or
// once for a batch of changes. A file that cannot be read is moved aside, never deleted, and the
// schedule starts empty (SavedFile.h).
//
// Nothing shows a notification on this platform. The host hands one that came due to the game
// as the system would hand over the one the player opened: in the launch options when it came
// due while the game was not running, through the application's callback otherwise.
namespace Platform {

struct LocalNotification {
  double fireDate = 0;  // seconds since 1970
  std::string alertBody;
  std::string alertAction;
  int32_t badgeNumber = 0;
  bool withSound = false;
  std::map<std::string, std::string> userInfo;

  bool operator==(const LocalNotification& other) const;
};

class LocalNotificationCenter {
 public:
  // The application's schedule, in the data directory.
  static LocalNotificationCenter& standard();
  // Forgets the standard schedule so that the next standard() reads it again (tests,
  // data-dir changes).
  static void resetStandard();

  explicit LocalNotificationCenter(std::string path);

  void schedule(const LocalNotification& notification);
  // Every scheduled notification whose user info holds the key.
  void cancelWithUserInfoKey(const std::string& key);
  void cancelAll();
  // By fire date; notifications of the same date in the order they were scheduled.
  std::vector<LocalNotification> scheduled() const;
  // Removes and returns, by fire date, every notification due at `now`; the icon then shows
  // the badge number of the last one, as the system sets it when it shows them.
  std::vector<LocalNotification> takeDue(double now);

  int32_t badgeNumber() const;
  void setBadgeNumber(int32_t number);

  // The changes between the two are written once, at the end, so that a crash leaves the whole
  // schedule before them or after them. Batches may nest; Batch opens one for its scope.
  void beginChanges();
  void endChanges();
  class Batch {
   public:
    explicit Batch(LocalNotificationCenter& center) : center_(center) { center_.beginChanges(); }
    ~Batch() { center_.endChanges(); }
    Batch(const Batch&) = delete;
    Batch& operator=(const Batch&) = delete;

   private:
    LocalNotificationCenter& center_;
  };

  const std::string& path() const { return path_; }

 private:
  void load();
  // Writes the file, or marks the change for the end of the open batch; a failed write keeps
  // the schedule in memory for the next one.
  void store();

  std::string path_;
  SavedFile file_;
  mutable std::mutex mutex_;
  std::vector<LocalNotification> notifications_;  // kept by fire date, stable
  int32_t badge_ = 0;
  int batchDepth_ = 0;
  bool unstoredChanges_ = false;
};

// What the system hands the application when it starts it: here only the local notification
// it was opened from, or the payload (JSON text) of a remote one. The host sets them before the
// engine starts; they stay for the run, as the application delegate keeps its copy.
struct LaunchOptions {
  std::optional<LocalNotification> localNotification;
  std::optional<std::string> remoteNotification;
};

const LaunchOptions& launchOptions();
void setLaunchOptions(const LaunchOptions& options);

}  // namespace Platform
