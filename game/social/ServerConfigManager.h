#pragma once

#include <functional>
#include <set>
#include <string>

#include "qvframework/core/QvArray.h"
#include "qvframework/core/QvObject.h"
#include "qvframework/resources/Loader.h"

class QvData;
class QvString;
class XMLDocument;
class XMLNode;

// A consumer of the server configuration: it finds its own section in each new document and may
// add its own parts to the request.
class ServerConfigManagerDelegate {
 public:
  virtual ~ServerConfigManagerDelegate() = default;
  virtual void onServerConfigReceived(XMLNode* /*root*/) {}
  // Extra query parts "key=value", already encoded; null for none.
  virtual QvArray<QvString>* getServerConfigParams() { return nullptr; }
};

// A consumer that lives below this layer, reached through a callable.
class ServerConfigConsumer : public ServerConfigManagerDelegate {
 public:
  explicit ServerConfigConsumer(std::function<void(XMLNode*)> apply) : apply_(std::move(apply)) {}
  void onServerConfigReceived(XMLNode* root) override {
    if (apply_) apply_(root);
  }

 private:
  std::function<void(XMLNode*)> apply_;
};

// The remote switches and tables: fetched from the configuration server, the last good reply kept
// in the caches folder as "servconfig.xml" and handed to every consumer.
class ServerConfigManager : public QvObject, public LoaderDelegate {
 public:
  static constexpr const char* kFileName = "servconfig.xml";
  static constexpr const char* kEndpointPath = "/config-server/xml-config?";

  // Made on first use; the copy an earlier run stored is read at once.
  static ServerConfigManager* instance();
  // Tests: the next instance() starts again from the stored copy.
  static void resetInstance();

  // The configuration server ("http://127.0.0.1:8080"); none (the default) sends nothing.
  static void setServerUrl(const std::string& url);
  static const std::string& serverUrl();

  void addDelegate(ServerConfigManagerDelegate* delegate);
  // Sends nothing without a server or while the network is unreachable.
  void requestConfig();
  // The address requestConfig sends to.
  QvString* buildRequestUrl();
  XMLNode* getConfig() const { return config_; }
  // A request was sent and its reply (the latest one's) has not come yet.
  bool hasRequestInFlight() const { return loader_ != nullptr; }

  void loaderFinishedWithLoader(Loader*) override {}
  void loaderFinished(QvData* data, QvString* url, bool success) override;

  ServerConfigManager();
  ~ServerConfigManager() override;

 private:
  void loadStoredConfig();
  // Keeps the document's root as the configuration; false when the bytes hold no document.
  bool adopt(QvData* data);

  Loader* loader_ = nullptr;           // retained: the latest request
  XMLDocument* document_ = nullptr;    // retained: owns config_
  XMLNode* config_ = nullptr;
  std::set<ServerConfigManagerDelegate*> delegates_;  // by address, as the reference orders them
};
