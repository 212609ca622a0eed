/*
 * Keeps user tags in memory and answers queries for them from a detached thread per query, while
 * the session, device and notification calls only log. One mutex guards both the tags and the
 * count of open queries. A query raises the count before its thread starts and lowers it after its
 * completion returns, which is what the wait relies on.
 */
#include "platform/PushCampaignClient.h"

#include <thread>

#include "platform/Log.h"

namespace Platform {

PushCampaignClient& PushCampaignClient::instance() {
  // Never destroyed: an answer may still be on its way when the program ends.
  static auto* client = new PushCampaignClient();
  return *client;
}

void PushCampaignClient::startSession(const std::string& applicationKey) {
  logLine("push campaigns: session started for application " + applicationKey);
}

void PushCampaignClient::registerDevice(const std::string& pushToken, const std::string& userId, const std::string&,
                                        const std::string&, const std::string& tags) {
  logLine("push campaigns: device " + pushToken + " registered for user " + userId + " with tags \"" + tags + "\"");
}

void PushCampaignClient::linkDevice(const std::string& trackingId) {
  logLine("push campaigns: device linked to " + trackingId);
}

void PushCampaignClient::receiveRemoteNotification(const std::string& payload) {
  logLine("push campaigns: notification received " + payload);
}

void PushCampaignClient::requestUserTag(const std::string& userId, const std::string& tag,
                                        std::function<void(std::optional<std::string>)> completion) {
  {
    // Counted on the caller's thread, so a wait that follows at once cannot miss a query whose
    // thread has not run yet.
    std::lock_guard<std::mutex> lock(mutex_);
    ++pending_;
  }
  std::thread([this, key = std::make_pair(userId, tag), completion = std::move(completion)] {
    std::optional<std::string> value;
    {
      // The tag is looked up when the thread runs, so a value set just after the request may be
      // the one returned. The lock ends before the completion is called, which lets it set or
      // request tags; waiting there would never return, as its own query still counts.
      std::lock_guard<std::mutex> lock(mutex_);
      const auto it = tags_.find(key);
      if (it != tags_.end()) value = it->second;
    }
    if (completion) completion(value);
    std::lock_guard<std::mutex> lock(mutex_);
    --pending_;
    answered_.notify_all();
  }).detach();
}

// The service keeps every kind of value as its text.
void PushCampaignClient::setUserTag(const std::string& userId, const std::string& tag, const std::string& value,
                                    const std::string&) {
  std::lock_guard<std::mutex> lock(mutex_);
  tags_[{userId, tag}] = value;
}

void PushCampaignClient::waitUntilAnswered() {
  std::unique_lock<std::mutex> lock(mutex_);
  answered_.wait(lock, [this] { return pending_ == 0; });
}

}  // namespace Platform
