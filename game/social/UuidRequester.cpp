/*
 * Obtains the device's secure id and shares one request among its callers. requestSecureId queues
 * a callback, start answers from the stored id or posts unless a request is running, and finish
 * hands the outcome to the queue.
 */
#include "game/social/UuidRequester.h"

#include <json/json.h>


#include "game/prefs/PreferenceKeys.h"
#include "game/social/BlitzServer.h"
#include "game/social/SocialProgressProvider.h"
#include "platform/JsonText.h"
#include "qvframework/core/Preferences.h"
#include "qvframework/core/QvString.h"

UuidRequester* UuidRequester::instance() {
  static UuidRequester requester;
  return &requester;
}

void UuidRequester::requestSecureId(const std::function<void(bool)>& done) {
  if (done) callbacks_.push_back(done);
  start();
}

void UuidRequester::start() {
  if (!BlitzServer::storedSecureId().empty()) {
    finish(true);
    return;
  }
  if (inFlight_) return;
  inFlight_ = true;
  const auto query = [] {
    const std::string address = SocialProgressProvider::registrationUrl();
    return address.substr(address.find('?') + 1);
  };
  BlitzServer::post("/registration", query, "", [this](int32_t status, const std::string& body) {
    // Cleared before finish, so a callback that asks again after a failure can start a new
    // request.
    inFlight_ = false;
    Json::Value reply;
    std::string errors;
    const bool ok = status == 200 && Platform::parseJsonLenient(body, reply, errors) && reply.isObject() &&
                    reply["secure_id"].isString();
    Preferences* prefs = Preferences::sharedInstance;
    // Without a preference store the id can't be kept, so even a good reply is reported as a
    // failure.
    if (ok && prefs) {
      prefs->setString(QvString::createWithStdString(reply["secure_id"].asString()), PREFS_USER_ID, false);
      prefs->save();
    }
    finish(ok && prefs);
  });
}

void UuidRequester::finish(bool ok) {
  // A callback may ask again: it joins the next round.
  std::vector<std::function<void(bool)>> waiting;
  waiting.swap(callbacks_);
  for (const auto& callback : waiting) callback(ok);
}
