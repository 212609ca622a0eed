#include "platform/RemoteNotifications.h"

#include <mutex>
#include <string>

#include "platform/Log.h"

namespace Platform {
namespace {

std::mutex registrationMutex;
std::optional<NotificationRegistration> registration;

void remember(int32_t types, bool throughSettings) {
  {
    std::lock_guard<std::mutex> lock(registrationMutex);
    registration = NotificationRegistration{types, throughSettings};
  }
  logLine("remote notifications: registered for types " + std::to_string(types) +
          (throughSettings ? " through user settings" : ""));
}

}  // namespace

void registerForRemoteNotifications(int32_t types) { remember(types, false); }

void registerUserNotificationSettings(int32_t types) { remember(types, true); }

std::optional<NotificationRegistration> lastNotificationRegistration() {
  std::lock_guard<std::mutex> lock(registrationMutex);
  return registration;
}

}  // namespace Platform
