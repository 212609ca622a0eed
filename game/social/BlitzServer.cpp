#include "game/social/BlitzServer.h"

#include <ctime>

#include "game/prefs/PreferenceKeys.h"
#include "game/social/ServerConfigManager.h"
#include "qvframework/core/DeviceInfo.h"
#include "qvframework/core/MainThread.h"
#include "qvframework/core/Md5.h"
#include "qvframework/core/Preferences.h"
#include "qvframework/core/QvClock.h"
#include "qvframework/core/QvData.h"
#include "qvframework/core/QvString.h"
#include "qvframework/core/RoadTrace.h"
#include "qvframework/resources/Loader.h"

namespace {

struct Settings {
  std::string url;
  float timeout = 60.0f;
  std::function<bool()> hasBought;
};

Settings& settings() {
  static Settings values;
  return values;
}

Preferences* prefs() { return Preferences::sharedInstance; }

std::string prefString(QvString* key) {
  QvString* value = prefs() ? prefs()->getString(key) : nullptr;
  return value ? value->toStdString() : std::string();
}

// The UTC offset of the engine clock's now as +HHMM.
std::string timezoneOffset() {
  const auto now = static_cast<std::time_t>(currentTimeSeconds());
  std::tm local{};
  localtime_r(&now, &local);
  const long minutes = local.tm_gmtoff / 60;
  char text[8];
  std::snprintf(text, sizeof text, "%c%02ld%02ld", minutes < 0 ? '-' : '+', std::labs(minutes) / 60,
                std::labs(minutes) % 60);
  return text;
}

// One request: its own delegate, answering with the status and the body.
class Request : public Loader, public LoaderDelegate {
 public:
  explicit Request(BlitzServer::Reply answer) : answer_(std::move(answer)) {}
  void loaderFinishedWithLoader(Loader* loader) override {
    QvData* received = loader->data;
    const std::string text = received && received->length() > 0
                                 ? std::string(reinterpret_cast<const char*>(received->bytes()), static_cast<std::size_t>(received->length()))
                                 : std::string();
    // Only a real answer has a status; a transport error leaves 0.
    answer_(loader->status, text);
    delegate = nullptr;
  }
  void loaderFinished(QvData*, QvString*, bool) override {}

 private:
  BlitzServer::Reply answer_;
};

}  // namespace

namespace BlitzServer {

void setUrl(const std::string& url) { settings().url = url; }
const std::string& url() { return settings().url; }
void setTimeoutSeconds(float seconds) { settings().timeout = seconds; }

std::string storedSecureId() { return prefString(PREFS_USER_ID); }

std::string secureIdPart() {
  QvString* id = prefs() ? prefs()->getString(PREFS_USER_ID) : nullptr;
  return id ? "secure_id=" + ServerConfigManager::urlEncode(id) : std::string();
}

std::string macDigest() {
  const std::string uuid = QvNative::getDeviceUUID()->toStdString();
  return md5Hex(uuid.data(), uuid.size());
}

std::string deviceTokenPart() {
  const std::string token = prefString(PREFS_PUSH_TOKEN);
  const bool restricted = prefs() && prefs()->getBool(PREFS_COPPA_RESTRICTED);
  return token.empty() || restricted ? std::string() : "device_token=" + token;
}

std::string applicationId() { return QvNative::isIPad() ? "krel2_f2p_hd" : "krel2_f2p"; }

std::string joinQuery(std::initializer_list<std::string> parts) {
  std::string query;
  for (const std::string& part : parts) {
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
  if (settings().url.empty() || !QvNative::isInternetReachable()) {
    QvF::MainThread::post([answer] { answer(0, std::string()); });
    return;
  }
  QvString* address = QvString::createWithStdString(settings().url + path + "?" + query());
  QvData* bytes = (new QvData())->initWithBytes(body.data(), static_cast<int32_t>(body.size()));
  bytes->autorelease();
  auto* request = new Request(answer);
  request->init();
  request->delegate = request;
  request->asynchronous = true;
  request->timeout = settings().timeout;
  request->autorelease();  // the loader keeps itself while the request runs
  request->postUrl(address, bytes);
}

}  // namespace BlitzServer

void SocialProgressProvider::setHasBoughtCheck(std::function<bool()> check) { settings().hasBought = std::move(check); }

std::string SocialProgressProvider::registrationUrl() {
  const std::string version = QvNative::getAppShortVersion()->toStdString();
  const std::string country = QvNative::getCountryCode()->toStdString();
  const int32_t age = prefs() ? prefs()->getInt(PREFS_USER_AGE) : 0;
  const bool bought = settings().hasBought && settings().hasBought();
  return BlitzServer::url() + "/registration?" +
         BlitzServer::joinQuery({BlitzServer::secureIdPart(), "blitz_protocol=2", "protocol=4",
                                 "mac=" + BlitzServer::macDigest(), "application=krel2_f2p", "version=" + version,
                                 "language=" + prefString(PREFS_LOCALE), "age=" + std::to_string(age),
                                 "country=" + country, "timezone=" + timezoneOffset(), "platform=iphone",
                                 std::string("have_bought=") + (bought ? "1" : "0"), BlitzServer::deviceTokenPart()});
}

std::string SocialProgressProvider::experienceUrl() {
  const std::string version = QvNative::getAppShortVersion()->toStdString();
  return BlitzServer::url() + "/experience?" +
         BlitzServer::joinQuery({BlitzServer::secureIdPart(), "blitz_protocol=2", "protocol=4",
                                 "mac=" + BlitzServer::macDigest(), "application=krel2_f2p", "version=" + version,
                                 BlitzServer::deviceTokenPart()});
}
