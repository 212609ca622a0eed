#pragma once

#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <utility>

// Our stand-in for the push-campaign service's client: a session, the device's registration
// with its push token, and string tags per user. The service lives in this process: tags keep
// for the run only. Tag queries are answered on a thread of their own, as the service's
// answers arrive; every call is logged on standard error.
namespace Platform {

class PushCampaignClient {
 public:
  static PushCampaignClient& instance();

  void startSession(const std::string& applicationKey);
  void registerDevice(const std::string& pushToken, const std::string& userId, const std::string& channelKey,
                      const std::string& authenticationKey, const std::string& tags);
  void linkDevice(const std::string& trackingId);
  // A remote notification the system delivered; payload: its JSON text.
  void receiveRemoteNotification(const std::string& payload);

  // Asks for the user's tag; completion gets its value (nullopt when the user has none) on
  // another thread.
  void requestUserTag(const std::string& userId, const std::string& tag,
                      std::function<void(std::optional<std::string>)> completion);
  // kind: the value's type on the service ("string").
  void setUserTag(const std::string& userId, const std::string& tag, const std::string& value,
                  const std::string& kind);

  // Blocks until every query asked so far has been answered (tests).
  void waitUntilAnswered();

 private:
  PushCampaignClient() = default;

  std::mutex mutex_;
  std::condition_variable answered_;
  int pending_ = 0;
  std::map<std::pair<std::string, std::string>, std::string> tags_;
};

}  // namespace Platform
