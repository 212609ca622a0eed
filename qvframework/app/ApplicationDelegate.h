#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace Platform {
struct LocalNotification;
}

namespace QvF {

// The orientations the window may take, as a mask.
enum InterfaceOrientationMask : int32_t {
  kOrientationPortrait = 2,
  kOrientationPortraitUpsideDown = 4,
  kOrientationLandscapeRight = 8,
  kOrientationLandscapeLeft = 16,
  kOrientationLandscape = kOrientationLandscapeRight | kOrientationLandscapeLeft,
};

// The platform's calls that the game answers itself, beside the engine application's life
// cycle: addresses handed back, the push service's answers, notifications, and the orientations
// the window may take. The program installs one; the host hands it each call on the main thread.
class ApplicationDelegate {
 public:
  virtual ~ApplicationDelegate() = default;

  // An address the system hands back to the game; true when something took it.
  virtual bool openUrl(const std::string& url, const std::string& sourceApplication) = 0;
  // The notification settings were registered with the types granted.
  virtual void didRegisterUserNotificationSettings(int32_t types) = 0;
  virtual void didRegisterForRemoteNotifications(const std::vector<uint8_t>& deviceToken) = 0;
  virtual void didFailToRegisterForRemoteNotifications(const std::string& error) = 0;
  // payload: the notification's JSON text.
  virtual void didReceiveRemoteNotification(const std::string& payload) = 0;
  virtual void didReceiveLocalNotification(const Platform::LocalNotification& notification) = 0;
  // An InterfaceOrientationMask.
  virtual int32_t supportedInterfaceOrientations() = 0;
};

}  // namespace QvF
