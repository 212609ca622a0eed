/*
 * Simulates push registration with state shared under one mutex: the last registration, the token,
 * an optional failure and a queue of answers. Registering records the request and queues a reply,
 * either the granted settings or the outcome of a token request. Nothing is called back; replies
 * stay queued until they are taken.
 */
#include "platform/RemoteNotifications.h"

#include <mutex>
#include <string>
#include <utility>

#include "platform/Log.h"

namespace Platform {
namespace {

// Nothing issues tokens here: every device of this platform gets the same one until told
// otherwise.
std::vector<uint8_t> defaultToken() {
  std::vector<uint8_t> token(32);
  // The cast keeps the low byte: index 1 gives 0xA5 ^ 37 = 0x80, and index 7 gives 0xA5 ^ 259 =
  // 0x1A6, stored as 0xA6.
  for (std::size_t i = 0; i < token.size(); ++i) token[i] = static_cast<uint8_t>(0xA5 ^ (i * 37));
  return token;
}

std::mutex serviceMutex;
std::optional<NotificationRegistration> registration;
std::vector<RemoteNotificationAnswer> answers;
std::vector<uint8_t> serviceToken = defaultToken();
std::optional<std::string> tokenFailure;

void remember(int32_t types, bool throughSettings) {
  {
    std::lock_guard<std::mutex> lock(serviceMutex);
    registration = NotificationRegistration{types, throughSettings};
  }
  logLine("remote notifications: registered for types " + std::to_string(types) +
          (throughSettings ? " through user settings" : ""));
}

// Takes the mutex itself, so callers must have released it: locking it twice on one thread is not
// allowed.
void answer(RemoteNotificationAnswer reply) {
  std::lock_guard<std::mutex> lock(serviceMutex);
  answers.push_back(std::move(reply));
}

}  // namespace

void registerForRemoteNotifications(int32_t types) {
  remember(types, false);
  requestDeviceToken();
}

// Queues the granted types only; the token needs a separate requestDeviceToken call.
void registerUserNotificationSettings(int32_t types) {
  remember(types, true);
  RemoteNotificationAnswer granted;
  granted.types = types;
  answer(std::move(granted));
}

std::optional<NotificationRegistration> lastNotificationRegistration() {
  std::lock_guard<std::mutex> lock(serviceMutex);
  return registration;
}

void requestDeviceToken() {
  RemoteNotificationAnswer reply;
  {
    // The reply copies the token or error as it is now, so later changes leave queued answers
    // alone. The block ends before answer() locks again.
    std::lock_guard<std::mutex> lock(serviceMutex);
    if (tokenFailure) {
      reply.kind = RemoteNotificationAnswer::Kind::RegistrationFailed;
      reply.error = *tokenFailure;
    } else {
      reply.kind = RemoteNotificationAnswer::Kind::TokenReceived;
      reply.token = serviceToken;
    }
  }
  answer(std::move(reply));
}

std::vector<RemoteNotificationAnswer> takeRemoteNotificationAnswers() {
  std::lock_guard<std::mutex> lock(serviceMutex);
  // Swaps in an empty queue under the lock, so each answer is handed out once.
  return std::exchange(answers, {});
}

std::vector<uint8_t> deviceToken() {
  std::lock_guard<std::mutex> lock(serviceMutex);
  return serviceToken;
}

void setDeviceToken(const std::vector<uint8_t>& token) {
  std::lock_guard<std::mutex> lock(serviceMutex);
  serviceToken = token;
}

void setTokenRequestFailure(const std::optional<std::string>& error) {
  std::lock_guard<std::mutex> lock(serviceMutex);
  tokenFailure = error;
}

}  // namespace Platform
