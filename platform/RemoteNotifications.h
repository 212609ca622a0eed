#pragma once

#include <cstdint>
#include <optional>

// Our stand-in for the registration with the system's push service. Nothing sends pushes here,
// so no token ever comes back; the registration is remembered and logged.
namespace Platform {

// Kinds of notification the game asks for, as a mask.
enum NotificationType : int32_t { kNotifyBadge = 1, kNotifySound = 2, kNotifyAlert = 4 };

struct NotificationRegistration {
  int32_t types = 0;
  // Made through user notification settings (systems from 8.0), else by the older call.
  bool throughSettings = false;
};

void registerForRemoteNotifications(int32_t types);
void registerUserNotificationSettings(int32_t types);
std::optional<NotificationRegistration> lastNotificationRegistration();

}  // namespace Platform
