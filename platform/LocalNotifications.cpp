#include "platform/LocalNotifications.h"

#include <json/json.h>

#include <algorithm>
#include <cmath>
#include <sstream>

#include "platform/FileSystem.h"
#include "platform/Log.h"
#include "platform/Paths.h"

namespace Platform {
namespace {

constexpr int kFormat = 1;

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
  Json::Value& info = entry["userInfo"] = Json::Value(Json::objectValue);
  for (const auto& [key, value] : notification.userInfo) info[key] = value;
  return entry;
}

bool fromJson(const Json::Value& entry, LocalNotification& out) {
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
  std::lock_guard<std::mutex> lock(standardMutex);
  auto& slot = standardSlot();
  if (!slot) slot = std::make_unique<LocalNotificationCenter>(joinPath(dataDirectory(), "local_notifications.json"));
  return *slot;
}

void LocalNotificationCenter::resetStandard() {
  std::lock_guard<std::mutex> lock(standardMutex);
  standardSlot().reset();
}

LocalNotificationCenter::LocalNotificationCenter(std::string path) : path_(std::move(path)) { load(); }

void LocalNotificationCenter::load() {
  const auto bytes = readFile(path_);
  if (!bytes) {
    // A schedule that could not be opened would be replaced by the next change.
    if (isRegularFile(path_)) keepAside();
    return;  // nothing scheduled yet
  }

  Json::CharReaderBuilder builder;
  builder["failIfExtra"] = true;
  builder["rejectDupKeys"] = true;
  Json::Value root;
  std::string errors;
  std::istringstream stream(*bytes);
  const bool parsed = Json::parseFromStream(builder, stream, &root, &errors);
  if (!parsed || !root.isObject() || !root["format"].isInt() || root["format"].asInt() != kFormat ||
      !root["badge"].isInt() || !root["notifications"].isArray()) {
    keepAside();
    return;
  }
  badge_ = root["badge"].asInt();
  int skipped = 0;
  for (const Json::Value& entry : root["notifications"]) {
    LocalNotification notification;
    if (fromJson(entry, notification)) {
      notifications_.push_back(std::move(notification));
    } else {
      ++skipped;
    }
  }
  std::stable_sort(notifications_.begin(), notifications_.end(), earlier);
  if (skipped > 0) logLine("local notifications: ignored " + std::to_string(skipped) + " malformed in " + path_);
}

void LocalNotificationCenter::keepAside() const {
  const std::string aside = moveAside(path_);
  logLine("local notifications: " + path_ + " is unreadable; " +
          (aside.empty() ? std::string("it could not be moved aside") : "kept as " + aside) +
          ", starting with none scheduled");
}

void LocalNotificationCenter::store() const {
  Json::Value root(Json::objectValue);
  root["format"] = kFormat;
  root["badge"] = badge_;
  Json::Value& list = root["notifications"] = Json::Value(Json::arrayValue);
  for (const LocalNotification& notification : notifications_) list.append(toJson(notification));
  Json::StreamWriterBuilder builder;
  builder["indentation"] = " ";
  builder["emitUTF8"] = true;
  builder["precision"] = 17;
  const auto slash = path_.rfind('/');
  if (slash != std::string::npos) makeDirectories(path_.substr(0, slash));
  if (!writeFileAtomically(path_, Json::writeString(builder, root) + "\n")) {
    logLine("local notifications: could not write " + path_);
  }
}

void LocalNotificationCenter::schedule(const LocalNotification& notification) {
  std::lock_guard<std::mutex> lock(mutex_);
  notifications_.insert(std::upper_bound(notifications_.begin(), notifications_.end(), notification, earlier),
                        notification);
  store();
}

void LocalNotificationCenter::cancelWithUserInfoKey(const std::string& key) {
  std::lock_guard<std::mutex> lock(mutex_);
  const auto end = std::remove_if(notifications_.begin(), notifications_.end(),
                                  [&key](const LocalNotification& n) { return n.userInfo.count(key) != 0; });
  if (end == notifications_.end()) return;
  notifications_.erase(end, notifications_.end());
  store();
}

void LocalNotificationCenter::cancelAll() {
  std::lock_guard<std::mutex> lock(mutex_);
  if (notifications_.empty()) return;
  notifications_.clear();
  store();
}

std::vector<LocalNotification> LocalNotificationCenter::scheduled() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return notifications_;
}

std::vector<LocalNotification> LocalNotificationCenter::takeDue(double now) {
  std::lock_guard<std::mutex> lock(mutex_);
  const auto firstLater = std::find_if(notifications_.begin(), notifications_.end(),
                                       [now](const LocalNotification& n) { return n.fireDate > now; });
  std::vector<LocalNotification> due(notifications_.begin(), firstLater);
  if (due.empty()) return due;
  notifications_.erase(notifications_.begin(), firstLater);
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
  if (badge_ == number) return;
  badge_ = number;
  store();
}

const LaunchOptions& launchOptions() { return launchOptionsSlot(); }

void setLaunchOptions(const LaunchOptions& options) { launchOptionsSlot() = options; }

}  // namespace Platform
