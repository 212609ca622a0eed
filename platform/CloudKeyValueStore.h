#pragma once

#include <json/json.h>

#include <cstdint>
#include <functional>
#include <string>

// Our stand-in for the platform's cloud key-value store: top-level keys holding JSON values,
// shared by every device of one account through the reference server's /kv/ACCOUNT document.
// The device keeps a local copy (written atomically under the data folder) that reads answer
// from at once; changes are uploaded in the background, naming the version they replace, and a
// change another device made reaches this one when the version is asked for (start-up, the
// application becoming active, and every few seconds while it runs). Without an account, or
// marked unavailable, the store is missing: every call does nothing.
namespace Platform {
namespace CloudKeyValueStore {

// An HTTP exchange; status 0 when no answer came.
struct HttpAnswer {
  int status = 0;
  std::string body;
};
// The network under the store, installed at start-up; blocking, called on the store's thread.
using Transport = std::function<HttpAnswer(const std::string& method, const std::string& url, const std::string& body)>;

// What the store tells the application, from its own thread.
struct Event {
  enum class Kind {
    Uploaded,        // the server took this device's copy: version
    ExternalChange,  // another device's change arrived
    Unreachable,     // a bad answer or none: the local copy kept, sent again later
    Replaced,        // the server's document was no dictionary: this device's copy replaced it
  };
  Kind kind;
  int64_t version = 0;
};
using Listener = std::function<void(const Event&)>;

void setTransport(Transport transport);
void setListener(Listener listener);
// serverUrl and account empty: no store. Reads the local copy of dataDir, then asks the server
// for its document (waiting for the answer: a launch starts from what the cloud holds).
void configure(const std::string& serverUrl, const std::string& account, const std::string& dataDir);
// The harness's "the store class is missing".
void setUnavailable(bool unavailable);
bool isAvailable();

// The value under key; null when absent.
Json::Value get(const std::string& key);
// Keeps the value locally at once and uploads it in the background.
void set(const std::string& key, const Json::Value& value);
// Seconds between the background asks for the server's version; 0 (as at start) asks only when told.
void setPollSeconds(double seconds);
// Asks the server for its version in the background; a newer one is fetched and merged.
void checkForChanges();
// Runs the listener as if another device had changed the store (the harness).
void raiseExternalChange();
// The version of the server's document this copy stands on.
int64_t version();
// Blocks until the background work asked for so far is done (tests, and a clean exit).
void waitUntilIdle();
// Stops the background thread and forgets everything (tests start each case afresh).
void reset();

}  // namespace CloudKeyValueStore
}  // namespace Platform
