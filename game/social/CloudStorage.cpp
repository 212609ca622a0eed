/*
 * Binds the platform's key-value store to the game: it supplies the HTTP transport, brings store
 * events to the main thread, and converts between dictionaries and JSON. Progress is one value
 * shared by the account's devices, while purchases are one JSON object with a member per device
 * key. start must run before the other calls can reach a server.
 */
#include "game/social/CloudStorage.h"

#include <json/json.h>

#include "platform/CloudKeyValueStore.h"
#include "platform/Paths.h"
#include "qvframework/core/DeviceInfo.h"
#include "qvframework/core/MainThread.h"
#include "qvframework/core/QvDictionary.h"
#include "qvframework/core/QvString.h"
#include "qvframework/core/RoadTrace.h"
#include "qvframework/resources/HttpTransport.h"

namespace {

namespace Store = Platform::CloudKeyValueStore;

constexpr const char* kGameProgress = "GAME_PROGRESS";
constexpr const char* kSuperpowers = "SUPERPOWERS_PREFS";
// How often a running game asks whether another device wrote.
constexpr double kPollSeconds = 5;

CloudStorageDelegate* g_delegate = nullptr;

// Runs on the main thread, where start's listener posts it. Only a change from outside reaches the
// delegate; the other kinds are just traced.
void deliver(const Store::Event& event) {
  switch (event.kind) {
    case Store::Event::Kind::Uploaded:
      RoadTrace::cloudUpload(event.version);
      break;
    case Store::Event::Kind::Unreachable:
      RoadTrace::cloudUnreachable();
      break;
    case Store::Event::Kind::Replaced:
      RoadTrace::cloudReplaced();
      break;
    case Store::Event::Kind::ExternalChange:
      if (g_delegate) g_delegate->onCloudChanged();
      break;
  }
}

std::string deviceKey() { return QvNative::getCloudDeviceKey()->toStdString(); }

// Anything but a JSON object, such as the null of a missing key, becomes a null dictionary.
QvDictionary* dictionaryOf(const Json::Value& value) {
  return value.isObject() ? QvDictionary::createWithJson(value) : nullptr;
}

}  // namespace

namespace CloudStorage {

void start(const std::string& serverUrl, const std::string& account, float timeoutSeconds) {
  Store::setTransport([timeoutSeconds](const std::string& method, const std::string& url, const std::string& body) {
    QvF::Http::Request request;
    request.url = url;
    if (method != "GET") request.method = method;
    request.body = body;
    request.headers = {"Content-Type: application/json"};
    request.timeoutSeconds = timeoutSeconds;
    const QvF::Http::Response response = QvF::Http::perform(request);
    Store::HttpAnswer answer;
    // After a transport error the answer stays default-constructed, so no status or body of a
    // broken exchange is passed to the store.
    if (!response.transportError) answer = {static_cast<int>(response.status), response.body};
    return answer;
  });
  // The event is captured by copy, since the reference ends with the listener call while the
  // posted task runs later. The transport and this listener are installed before configure so that
  // they are in place when the store gets its address.
  Store::setListener([](const Store::Event& event) { QvF::MainThread::post([event] { deliver(event); }); });
  Store::configure(serverUrl, account, Platform::dataDirectory());
  Store::setPollSeconds(kPollSeconds);
}

bool isAvailable() { return Store::isAvailable(); }

void setDelegate(CloudStorageDelegate* delegate) { g_delegate = delegate; }
CloudStorageDelegate* delegate() { return g_delegate; }

void setGameProgress(const QvDictionary* progress) {
  if (progress) Store::set(kGameProgress, progress->toJson());
}

QvDictionary* getGameProgress() { return dictionaryOf(Store::get(kGameProgress)); }

void setSuperpowers(const QvDictionary* entry) {
  if (!entry || !Store::isAvailable()) return;
  Json::Value all = Store::get(kSuperpowers);
  // A value that is not an object is replaced, because JsonCpp cannot index it by name.
  if (!all.isObject()) all = Json::Value(Json::objectValue);
  // Only this device's member changes; the others' entries, just read from the store, are written
  // back with it.
  all[deviceKey()] = entry->toJson();
  Store::set(kSuperpowers, all);
}

QvDictionary* getSuperpowers() {
  const Json::Value all = Store::get(kSuperpowers);
  // Reading a missing member of a const value gives JSON null, hence a null dictionary for a
  // device that has stored nothing.
  return all.isObject() ? dictionaryOf(all[deviceKey()]) : nullptr;
}

void checkCloudAvailable(const std::function<void(bool)>& answer) {
  if (answer) answer(Store::isAvailable());
}

void checkForChanges() { Store::checkForChanges(); }

void finishUploads() { Store::waitUntilIdle(); }

}  // namespace CloudStorage
