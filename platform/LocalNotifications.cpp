/*
 * Keeps notifications ordered by fire date, together with a badge number, and mirrors both in a
 * JSON file. The constructor loads the file; later changes are made under mutex_ and end in store,
 * which rewrites the whole file or, between beginChanges and endChanges, only notes that a write
 * is due. takeDue cuts off the front of the list, so it depends on the order that load and
 * schedule keep.
 */
#include "platform/LocalNotifications.h"

#include <json/json.h>

#include <algorithm>
#include <cmath>

#include "platform/FileSystem.h"
#include "platform/JsonText.h"
#include "platform/Log.h"
#include "platform/Paths.h"

namespace Platform {
namespace {

constexpr int kFormat = 1;

// Built on first use, so it does not depend on the order of static initialisation. Callers hold
// standardMutex while they use the slot.
std::unique_ptr<LocalNotificationCenter>& standardSlot() {
  static std::unique_ptr<LocalNotificationCenter> slot;
  return slot;
}
std::mutex standardMutex;

LaunchOptions& launchOptionsSlot() {
  static LaunchOptions options;
  return options;
}

Json::Value toJson(const LocalNotification& notification) {
  Json::Value entry(Json::objectValue);
  entry["fireDate"] = notification.fireDate;
  entry["alertBody"] = notification.alertBody;
  entry["alertAction"] = notification.alertAction;
  entry["badgeNumber"] = notification.badgeNumber;
  entry["sound"] = notification.withSound;
  // info refers into entry, so filling it fills the entry.
  Json::Value& info = entry["userInfo"] = Json::Value(Json::objectValue);
  for (const auto& [key, value] : notification.userInfo) info[key] = value;
  return entry;
}

// On false, out may already hold part of userInfo, so the caller must discard it, as load does.
bool fromJson(const Json::Value& entry, LocalNotification& out) {
  // Types are checked before the conversions below, which can throw on a wrong one. isDouble
  // accepts whole numbers too; the finite check is needed because parseJson lets NaN and the
  // infinities through.
  if (!entry.isObject() || !entry["fireDate"].isDouble() || !std::isfinite(entry["fireDate"].asDouble()) ||
      !entry["alertBody"].isString() || !entry["alertAction"].isString() || !entry["badgeNumber"].isInt() ||
      !entry["sound"].isBool() || !entry["userInfo"].isObject()) {
    return false;
  }
  const Json::Value& info = entry["userInfo"];
  for (auto it = info.begin(); it != info.end(); ++it) {
    if (!it->isString()) return false;
    out.userInfo[it.name()] = it->asString();
  }
  out.fireDate = entry["fireDate"].asDouble();
  out.alertBody = entry["alertBody"].asString();
  out.alertAction = entry["alertAction"].asString();
  out.badgeNumber = entry["badgeNumber"].asInt();
  out.withSound = entry["sound"].asBool();
  return true;
}

bool earlier(const LocalNotification& a, const LocalNotification& b) { return a.fireDate < b.fireDate; }

}  // namespace

bool LocalNotification::operator==(const LocalNotification& other) const {
  return fireDate == other.fireDate && alertBody == other.alertBody && alertAction == other.alertAction &&
         badgeNumber == other.badgeNumber && withSound == other.withSound && userInfo == other.userInfo;
}

LocalNotificationCenter& LocalNotificationCenter::standard() {
  // Covers the creation as well, so two threads cannot each make a center for the same file.
  std::lock_guard<std::mutex> lock(standardMutex);
  auto& slot = standardSlot();
  if (!slot) slot = std::make_unique<LocalNotificationCenter>(joinPath(dataDirectory(), "local_notifications.json"));
  return *slot;
}

// References handed out by standard() are invalid after this; the next call to standard() loads
// the file again.
void LocalNotificationCenter::resetStandard() {
  std::lock_guard<std::mutex> lock(standardMutex);
  standardSlot().reset();
}

LocalNotificationCenter::LocalNotificationCenter(std::string path)
    : path_(std::move(path)), file_(path_, "notification schedule") {
  load();
}

void LocalNotificationCenter::load() {
  constexpr const char* kStartsEmpty = "starting with none scheduled";
  const SavedFile::Contents contents = file_.read();
  if (contents.status == SavedFile::Status::Missing) return;  // nothing scheduled yet
  // Like the refusals below, this moves the file away before a later store could overwrite it.
  if (contents.status == SavedFile::Status::Unreadable) return file_.setAside(contents.reason, kStartsEmpty);

  Json::Value root;
  std::string errors;
  if (!parseJson(contents.bytes, root, errors)) return file_.setAside("not valid JSON", kStartsEmpty);
  if (!root.isObject() || !root["format"].isInt() || root["format"].asInt() != kFormat ||
      !root["badge"].isInt() || !root["notifications"].isArray()) {
    return file_.setAside("not a notification schedule", kStartsEmpty);
  }
  // Reached only once the whole frame has been checked, so a refused file changes neither the
  // badge nor the list.
  badge_ = root["badge"].asInt();
  int skipped = 0;
  for (const Json::Value& entry : root["notifications"]) {
    LocalNotification notification;
    // A malformed entry costs only itself; the rest of the schedule is still loaded.
    if (fromJson(entry, notification)) {
      notifications_.push_back(std::move(notification));
    } else {
      ++skipped;
    }
  }
  // The file's order is not relied on. Entries with equal dates keep their order from the file.
  std::stable_sort(notifications_.begin(), notifications_.end(), earlier);
  if (skipped > 0) {
    // The next change drops them from the file: the file as it was stays beside it.
    const std::string copy = file_.keepCopy();
    logLine("notification schedule " + path_ + ": ignored " + std::to_string(skipped) + " malformed" +
            (copy.empty() ? "; no copy of it could be kept" : "; the file as it was is kept as " + copy));
  }
}

// Callers hold mutex_; locking it here again would deadlock.
void LocalNotificationCenter::store() {
  if (batchDepth_ > 0) {
    unstoredChanges_ = true;
    return;
  }
  unstoredChanges_ = false;
  Json::Value root(Json::objectValue);
  root["format"] = kFormat;
  root["badge"] = badge_;
  Json::Value& list = root["notifications"] = Json::Value(Json::arrayValue);
  for (const LocalNotification& notification : notifications_) list.append(toJson(notification));
  Json::StreamWriterBuilder builder;
  builder["indentation"] = " ";
  builder["emitUTF8"] = true;
  // 17 significant digits bring a double back unchanged, so a reloaded fire date still compares
  // equal with ==.
  builder["precision"] = 17;
  file_.write(Json::writeString(builder, root) + "\n");
}

void LocalNotificationCenter::beginChanges() {
  std::lock_guard<std::mutex> lock(mutex_);
  // Pairs nest: after two begins, the first end leaves the depth at 1 and writes nothing, and the
  // second brings it to 0 and writes all changes at once.
  ++batchDepth_;
}

void LocalNotificationCenter::endChanges() {
  std::lock_guard<std::mutex> lock(mutex_);
  // The first test keeps an unpaired call from taking the depth below zero; a batch without
  // changes writes nothing.
  if (batchDepth_ > 0 && --batchDepth_ == 0 && unstoredChanges_) store();
}

void LocalNotificationCenter::schedule(const LocalNotification& notification) {
  // The schedule's reader refuses such a date, and with it every notification of the file.
  if (!std::isfinite(notification.fireDate)) {
    logLine("notification \"" + notification.alertBody + "\" not scheduled: its fire date is not a finite time");
    return;
  }
  std::lock_guard<std::mutex> lock(mutex_);
  // upper_bound puts the new one behind those of the same date: with 10, 20, 20 and 30 in the
  // list, another 20 goes in just before 30.
  notifications_.insert(std::upper_bound(notifications_.begin(), notifications_.end(), notification, earlier),
                        notification);
  store();
}

void LocalNotificationCenter::cancelWithUserInfoKey(const std::string& key) {
  std::lock_guard<std::mutex> lock(mutex_);
  // remove_if keeps the order of those that stay, so the list needs no new sorting. Without a
  // match the file is not touched.
  const auto end = std::remove_if(notifications_.begin(), notifications_.end(),
                                  [&key](const LocalNotification& n) { return n.userInfo.count(key) != 0; });
  if (end == notifications_.end()) return;
  notifications_.erase(end, notifications_.end());
  store();
}

void LocalNotificationCenter::cancelAll() {
  std::lock_guard<std::mutex> lock(mutex_);
  // The badge number is left as it is, here and below.
  if (notifications_.empty()) return;
  notifications_.clear();
  store();
}

std::vector<LocalNotification> LocalNotificationCenter::scheduled() const {
  std::lock_guard<std::mutex> lock(mutex_);
  // A copy made under the lock, so later changes do not reach the caller's list.
  return notifications_;
}

std::vector<LocalNotification> LocalNotificationCenter::takeDue(double now) {
  std::lock_guard<std::mutex> lock(mutex_);
  // A date equal to now is due: with 10, 20 and 30 and now at 20, the first two are returned and
  // 30 stays.
  const auto firstLater = std::find_if(notifications_.begin(), notifications_.end(),
                                       [now](const LocalNotification& n) { return n.fireDate > now; });
  std::vector<LocalNotification> due(notifications_.begin(), firstLater);
  // Avoids a needless write, and back() below needs at least one element.
  if (due.empty()) return due;
  notifications_.erase(notifications_.begin(), firstLater);
  // The latest of the due notifications decides the badge; the numbers are not added up.
  badge_ = due.back().badgeNumber;
  store();
  return due;
}

int32_t LocalNotificationCenter::badgeNumber() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return badge_;
}

void LocalNotificationCenter::setBadgeNumber(int32_t number) {
  std::lock_guard<std::mutex> lock(mutex_);
  // An unchanged number costs no write.
  if (badge_ == number) return;
  badge_ = number;
  store();
}

// Returns a reference to the one stored object, so a later setLaunchOptions changes what its
// holders see.
const LaunchOptions& launchOptions() { return launchOptionsSlot(); }

void setLaunchOptions(const LaunchOptions& options) { launchOptionsSlot() = options; }

}  // namespace Platform
