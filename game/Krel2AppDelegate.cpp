/*
 * Receives the system's application callbacks and passes them to the preferences, the
 * push-campaign client, the social network client and the running application. Registration goes
 * in steps: the answer on notification settings leads to a token request, and the token that
 * arrives is stored and then sent to the campaign client. Incoming pushes go to that client too,
 * and Blitz ones also to BlitzHelper if the game was brought back from the background. Callbacks
 * may come before the application or its root controller exists, so both are checked for null.
 */
#include "game/Krel2AppDelegate.h"

#include <json/json.h>

#include "game/Krel2Application.h"
#include "game/menus/Krel2RootController.h"
#include "game/prefs/Krel2Preferences.h"
#include "game/progress/ProgressPrefs.h"
#include "game/social/BlitzHelper.h"
#include "platform/Device.h"
#include "platform/JsonText.h"
#include "platform/Log.h"
#include "platform/PushCampaignClient.h"
#include "platform/RemoteNotifications.h"
#include "platform/SocialNetworkClient.h"
#include "qvframework/core/AppConfiguration.h"
#include "qvframework/core/DeviceInfo.h"
#include "qvframework/core/Md5.h"
#include "qvframework/core/QvString.h"

namespace {

// The push-campaign client needs a system with this Foundation version or later.
constexpr int64_t kPushCampaignFoundationVersion = 881;

// The cast is unchecked: it relies on the one application being a Krel2Application. Callers must
// handle null.
Krel2Application* application() { return static_cast<Krel2Application*>(QvF::Application::existingInstance()); }

// The cast drops the fraction before comparing: 881.9 passes as 881, while 880.9 becomes 880 and
// fails.
bool pushCampaignsAvailable() { return static_cast<int64_t>(Platform::foundationVersionNumber()) >= kPushCampaignFoundationVersion; }

}  // namespace

std::string Krel2AppDelegate::pushTokenText(const std::vector<uint8_t>& deviceToken) {
  return lowerHex(deviceToken.data(), deviceToken.size());
}

// Matches a payload such as {"info": {"event_type": "blitz"}}. Each level's type is tested before
// it is read, because JsonCpp does not allow a lookup by key on a value like a number or an array;
// malformed text simply gives false.
bool Krel2AppDelegate::isBlitzPush(const std::string& payload) {
  Json::Value root;
  std::string errors;
  if (!Platform::parseJson(payload, root, errors) || !root.isObject()) return false;
  const Json::Value& info = root["info"];
  return info.isObject() && info["event_type"].isString() && info["event_type"].asString() == "blitz";
}

bool Krel2AppDelegate::openUrl(const std::string& url, const std::string& sourceApplication) {
  if (!isNotIOS5()) return false;
  return Platform::SocialNetworkClient::handleOpenUrl(url, sourceApplication,
                                                      [] { Platform::logLine("In fallback handler"); });
}

// The granted settings are ignored: the token is requested whatever the player allowed.
void Krel2AppDelegate::didRegisterUserNotificationSettings(int32_t) { Platform::requestDeviceToken(); }

void Krel2AppDelegate::didRegisterForRemoteNotifications(const std::vector<uint8_t>& deviceToken) {
  const std::string token = pushTokenText(deviceToken);
  Krel2Application* app = application();
  Krel2Preferences* prefs = app ? app->prefs() : nullptr;
  // Stored ahead of the version check, so the token is kept even on systems where the campaign
  // client is not used.
  if (prefs) prefs->setPushToken(QvString::createWithStdString(token));
  if (!pushCampaignsAvailable()) return;
  const QvF::AppConfiguration& configuration = QvF::AppConfiguration::instance();
  const std::string device = QvNative::getDeviceUUID()->toStdString();
  // Null without preferences or when the properties are not a string; the device is then
  // registered with empty tags.
  const auto* tags = prefs ? dynamic_cast<QvString*>(prefs->getUserProperties(0)) : nullptr;
  Platform::PushCampaignClient& client = Platform::PushCampaignClient::instance();
  client.registerDevice(token, device, configuration.pushChannelKey, configuration.pushAuthenticationKey,
                        tags ? tags->toStdString() : "");
  client.linkDevice(device);
}

void Krel2AppDelegate::didFailToRegisterForRemoteNotifications(const std::string& error) {
  Platform::logLine("Failed to register for remote notifications: " + error);
}

void Krel2AppDelegate::didReceiveRemoteNotification(const std::string& payload) {
  // Comes before the routing check, so the client gets the payload even when the game is in front
  // or has no root yet.
  if (pushCampaignsAvailable()) Platform::PushCampaignClient::instance().receiveRemoteNotification(payload);
  Krel2Application* app = application();
  Krel2RootController* root = app ? app->root() : nullptr;
  // One that arrives while the game runs in front is not routed: the player did not open it.
  if (!root || !root->returnedFromBackground) return;
  if (isBlitzPush(payload)) BlitzHelper::handleBlitzPush();
}

void Krel2AppDelegate::didReceiveLocalNotification(const Platform::LocalNotification& notification) {
  if (Krel2Application* app = application()) app->didReceiveLocalNotification(notification);
}

int32_t Krel2AppDelegate::supportedInterfaceOrientations() {
  // This is the base mask, and the whole answer while there is no root controller.
  int32_t mask = QvNative::isIPad() ? QvF::kOrientationPortrait | QvF::kOrientationPortraitUpsideDown
                                    : QvF::kOrientationPortrait;
  Krel2Application* app = application();
  Krel2RootController* root = app ? app->root() : nullptr;
  // A counter rather than a flag, so landscape stays allowed until the count is back to zero.
  if (root && root->landscapeCounter > 0) mask |= QvF::kOrientationLandscape;
  return mask;
}
