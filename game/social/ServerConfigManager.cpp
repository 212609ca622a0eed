/*
 * Fetches an XML configuration and hands its root node to the registered consumers. The
 * constructor reads the stored copy, so getConfig can answer before a request is made, but that
 * copy is not announced to consumers. requestConfig builds its address from the saved "seq" value,
 * the consumers' own parts and the application's details. loaderFinished then adopts the reply,
 * stores it, saves its "seq" for the next request and tells the consumers.
 */
#include "game/social/ServerConfigManager.h"

#include <memory>

#include "game/ads/Edition.h"
#include "platform/Log.h"
#include "qvframework/core/DeviceInfo.h"
#include "qvframework/core/FileHelpers.h"
#include "qvframework/core/Preferences.h"
#include "qvframework/core/QvData.h"
#include "qvframework/core/QvString.h"
#include "qvframework/core/RoadTrace.h"
#include "qvframework/core/TextEncoding.h"
#include "qvframework/core/XmlDom.h"
#include "qvframework/resources/CachesPath.h"

namespace {

std::unique_ptr<ServerConfigManager>& instanceSlot() {
  static std::unique_ptr<ServerConfigManager> manager;
  return manager;
}

// Kept apart from the manager, so the address survives resetInstance.
std::string& serverUrlSlot() {
  static std::string url;
  return url;
}

QvString* storedFilePath() { return cachesPathForName(QvString::createWithUtf8(ServerConfigManager::kFileName, -1)); }

QvString* seqKey() { return QvString::createWithUtf8("SERVER_CONFIG_SEQ", -1); }

}  // namespace

ServerConfigManager* ServerConfigManager::instance() {
  if (!instanceSlot()) instanceSlot() = std::make_unique<ServerConfigManager>();
  return instanceSlot().get();
}

// The delegate list goes with the manager, so consumers must be added again, and pointers taken
// from instance() before are no longer valid.
void ServerConfigManager::resetInstance() { instanceSlot().reset(); }

void ServerConfigManager::setServerUrl(const std::string& url) { serverUrlSlot() = url; }

const std::string& ServerConfigManager::serverUrl() { return serverUrlSlot(); }

ServerConfigManager::ServerConfigManager() {
  init();
  loadStoredConfig();
}

ServerConfigManager::~ServerConfigManager() {
  // A request still running must not report to a manager that is gone.
  if (loader_) loader_->delegate = nullptr;
  qvClear(loader_);
  qvClear(document_);
  config_ = nullptr;
}

void ServerConfigManager::loadStoredConfig() {
  QvString* path = storedFilePath();
  if (!path) return;
  QvData* data = QvData::createWithContentsOfFile(path);
  if (data) adopt(data);
}

bool ServerConfigManager::adopt(QvData* data) {
  XMLDocument* document = XMLDocument::create();
  // The checks run on a fresh document, so a bad reply leaves the current one and config_
  // untouched.
  if (!data || data->length() == 0 || !document->parseData(data) || !document->root) return false;
  qvAssign(document_, document);
  // config_ points into document_, so the two must change together; a node kept from getConfig
  // must not be used after the next adopted reply.
  config_ = document->root;
  return true;
}

void ServerConfigManager::addDelegate(ServerConfigManagerDelegate* delegate) {
  // Adding a delegate twice has no effect. The set does not own it and offers no removal, so it
  // must outlive the manager.
  if (delegate) delegates_.insert(delegate);
}

QvString* ServerConfigManager::buildRequestUrl() {
  std::string url = serverUrl() + kEndpointPath;
  std::vector<std::string> parts;
  Preferences* prefs = Preferences::sharedInstance;
  if (QvString* seq = prefs ? prefs->getString(seqKey()) : nullptr) parts.push_back("seq=" + queryValueEncode(seq->toStdString()));
  for (ServerConfigManagerDelegate* delegate : delegates_) {
    if (QvArray<QvString>* extra = delegate->getServerConfigParams()) {
      for (QvString* part : *extra) parts.push_back(part->toStdString());
    }
  }
  parts.push_back(std::string("app=") + editionKey(QvNative::isIPad()));
  parts.push_back("platform=iphone");
  parts.push_back("store=AppleAppStore");
  parts.push_back("version=" + QvNative::getAppShortVersion()->toStdString());
  // kEndpointPath already ends in '?', so the first part takes no '&': "seq=7" and "app=x" give
  // "?seq=7&app=x".
  for (std::size_t i = 0; i < parts.size(); ++i) url += (i == 0 ? "" : "&") + parts[i];
  return QvString::createWithStdString(url);
}

void ServerConfigManager::requestConfig() {
  if (serverUrl().empty() || !QvNative::isInternetReachable()) return;
  Loader* loader = Loader::create();
  loader->timeout = 60.0f;
  loader->asynchronous = true;
  loader->delegate = this;
  // A second request replaces the kept one; both replies are handled, the later one wins.
  qvAssign(loader_, loader);
  loader->loadUrl(buildRequestUrl());
}

void ServerConfigManager::loaderFinished(QvData* data, QvString*, bool success) {
  if (loader_) {
    // Autoreleased and not released at once, because the loader may still be running the call that
    // led here.
    loader_->autorelease();
    loader_ = nullptr;
  }
  // Adopting comes before writing, so bytes that do not parse never replace the stored copy.
  if (!success || !adopt(data)) return;
  QvString* path = storedFilePath();
  if (path && !writeDataToFile(data, path, false)) {
    Platform::logLine("the server configuration could not be saved to " + path->toStdString());
  }
  QvString* seq = config_->getAttribute(QvString::createWithUtf8("seq", -1));
  if (seq && Preferences::sharedInstance) {
    Preferences::sharedInstance->setString(seq, seqKey(), false);
    Preferences::sharedInstance->save();
  }
  RoadTrace::serverConfigReceived(seq ? seq->toStdString() : std::string());
  // A consumer may add another while it reads.
  const std::set<ServerConfigManagerDelegate*> delegates = delegates_;
  // This walks the copy, so a consumer added meanwhile first hears of the next reply.
  for (ServerConfigManagerDelegate* delegate : delegates) delegate->onServerConfigReceived(config_);
}
