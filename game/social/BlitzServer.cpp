/*
 * Keeps the game server's address and time-out in one process-wide record and sends POSTs to it
 * through HttpCall. secureIdPart and deviceTokenPart turn stored preferences into ready
 * "name=value" parts, or an empty string when there is nothing to tell; joinQuery drops the empty
 * ones, so a caller can list its parts unconditionally. post traces the request, settles whether a
 * URL is built at all, and traces the status before passing the reply on.
 */
#include "game/social/BlitzServer.h"


#include "game/ads/Edition.h"
#include "game/prefs/PreferenceKeys.h"
#include "game/social/HttpCall.h"
#include "qvframework/core/DeviceInfo.h"
#include "qvframework/core/Md5.h"
#include "qvframework/core/Preferences.h"
#include "qvframework/core/QvString.h"
#include "qvframework/core/RoadTrace.h"
#include "qvframework/core/TextEncoding.h"

namespace {

struct Settings {
  std::string url;
  float timeout = 60.0f;
};

Settings& settings() {
  // Built on first use, so a setter may run before this file's other statics would have been
  // initialised.
  static Settings values;
  return values;
}

Preferences* prefs() { return Preferences::sharedInstance; }

std::string prefString(QvString* key) {
  QvString* value = prefs() ? prefs()->getString(key) : nullptr;
  return value ? value->toStdString() : std::string();
}

}  // namespace

namespace BlitzServer {

void setUrl(const std::string& url) { settings().url = url; }
const std::string& url() { return settings().url; }
void setTimeoutSeconds(float seconds) { settings().timeout = seconds; }

std::string storedSecureId() { return prefString(PREFS_USER_ID); }

std::string secureIdPart() {
  QvString* id = prefs() ? prefs()->getString(PREFS_USER_ID) : nullptr;
  return id ? "secure_id=" + queryValueEncode(id->toStdString()) : std::string();
}

std::string macDigest() {
  const std::string uuid = QvNative::getDeviceUUID()->toStdString();
  return md5Hex(uuid.data(), uuid.size());
}

std::string deviceTokenPart() {
  const std::string token = prefString(PREFS_PUSH_TOKEN);
  const bool restricted = prefs() && prefs()->getBool(PREFS_COPPA_RESTRICTED);
  // "||" binds tighter than "?:", so either a missing token or the restriction gives the empty
  // part.
  return token.empty() || restricted ? std::string() : "device_token=" + token;
}

std::string applicationId() { return editionKey(QvNative::isIPad()); }

std::string joinQuery(std::initializer_list<std::string> parts) {
  std::string query;
  for (const std::string& part : parts) {
    // The separator depends on what is already joined, not on the position: "", "a=1", "", "b=2"
    // gives "a=1&b=2".
    if (!part.empty()) query += (query.empty() ? "" : "&") + part;
  }
  return query;
}

void post(const std::string& path, const std::function<std::string()>& query, const std::string& body, Reply reply) {
  RoadTrace::line("blitz request " + path);
  const auto answer = [path, reply](int32_t status, const std::string& text) {
    RoadTrace::line("blitz reply " + path + " " + std::to_string(status));
    reply(status, text);
  };
  // The query is built only when something is sent.
  const bool sending = !settings().url.empty() && QvNative::isInternetReachable();
  // An empty URL stands for "do not send"; the call is still made, so the caller's reply takes the
  // same path either way.
  HttpCall::send(sending ? settings().url + path + "?" + query() : std::string(), body, settings().timeout, answer);
}

float timeoutSeconds() { return settings().timeout; }

}  // namespace BlitzServer
