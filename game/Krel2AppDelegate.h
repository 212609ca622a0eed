#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "qvframework/app/ApplicationDelegate.h"

// The game's answers to the platform's calls beside the life cycle: addresses handed back go to
// the social network's client (else a fallback that only logs), the push token is kept and
// registered with the push-campaign service, a remote notification reaches the Blitz mode when
// the player opened the game from it, and the window may turn to landscape only while a screen
// asks for it.
class Krel2AppDelegate : public QvF::ApplicationDelegate {
 public:
  // The token as lower-case hexadecimal text, two digits a byte, high nibble first.
  static std::string pushTokenText(const std::vector<uint8_t>& deviceToken);
  // Whether a remote notification's payload is a Blitz push: info.event_type is "blitz".
  static bool isBlitzPush(const std::string& payload);

  bool openUrl(const std::string& url, const std::string& sourceApplication) override;
  void didRegisterUserNotificationSettings(int32_t types) override;
  void didRegisterForRemoteNotifications(const std::vector<uint8_t>& deviceToken) override;
  void didFailToRegisterForRemoteNotifications(const std::string& error) override;
  void didReceiveRemoteNotification(const std::string& payload) override;
  void didReceiveLocalNotification(const Platform::LocalNotification& notification) override;
  // Portrait (and upside down on a tablet), plus both landscapes while the root controller's
  // landscape counter is above 0.
  int32_t supportedInterfaceOrientations() override;
};
