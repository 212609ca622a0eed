#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// Our stand-in for the registration with the system's push service. Registering through user
// notification settings grants the settings asked for; asking for remote notifications then
// brings the device's token, or the failure the service was told to answer with. The answers
// wait until the host takes them and hands them to the application on the main thread.
namespace Platform {

// Kinds of notification the game asks for, as a mask.
enum NotificationType : int32_t { kNotifyBadge = 1, kNotifySound = 2, kNotifyAlert = 4 };

struct NotificationRegistration {
  int32_t types = 0;
  // Made through user notification settings (systems from 8.0), else by the older call.
  bool throughSettings = false;
};

// One answer of the push service.
struct RemoteNotificationAnswer {
  enum class Kind { SettingsRegistered, TokenReceived, RegistrationFailed };
  Kind kind = Kind::SettingsRegistered;
  int32_t types = 0;           // SettingsRegistered: the types granted
  std::vector<uint8_t> token;  // TokenReceived
  std::string error;           // RegistrationFailed
};

// The older call: registers for the types and asks for the token at once.
void registerForRemoteNotifications(int32_t types);
// From 8.0: asks for the settings; the token is asked for once they are granted.
void registerUserNotificationSettings(int32_t types);
std::optional<NotificationRegistration> lastNotificationRegistration();
// Asks the push service for the device's token (after the settings were granted).
void requestDeviceToken();

// The answers given since the last call, oldest first.
std::vector<RemoteNotificationAnswer> takeRemoteNotificationAnswers();
// The token the service hands this device (32 bytes unless set).
std::vector<uint8_t> deviceToken();
void setDeviceToken(const std::vector<uint8_t>& token);
// With an error, every request for the token fails with it; nullopt lets them succeed again.
void setTokenRequestFailure(const std::optional<std::string>& error);

}  // namespace Platform
