/*
 * Keeps a JSON document on this device in step with a versioned one on a server. set() changes
 * memory and the saved copy at once and leaves the sending to a single worker thread, which runs
 * queued refreshes and uploads one after another. One mutex guards the shared state; it is
 * released around HTTP exchanges and listener calls, so the document may change while a request is
 * under way. The transport and listener belong in place before configure(), which runs the first
 * refresh and waits for it.
 */
#include "platform/CloudKeyValueStore.h"

#include <condition_variable>
#include <chrono>
#include <deque>
#include <memory>
#include <mutex>
#include <set>
#include <thread>

#include "platform/JsonText.h"
#include "platform/Log.h"
#include "platform/SavedFile.h"

namespace Platform {
namespace CloudKeyValueStore {
namespace {

// A write that keeps meeting newer versions gives up until the next change or check.
constexpr int kWriteAttempts = 3;

struct State {
  std::mutex mutex;
  // Signals new work, a stop and a finished task alike. The worker and waitUntilIdle() wait on it
  // for different things, hence notify_all throughout.
  std::condition_variable changed;
  Transport transport;
  Listener listener;
  std::string url;      // the account's document
  std::string account;
  std::unique_ptr<SavedFile> file;
  bool unavailable = false;
  Json::Value document = Json::objectValue;
  int64_t version = 0;
  std::set<std::string> dirty;  // keys set here and not yet taken by the server
  // Limits the log to one line per outage; the next successful exchange of the document clears it.
  bool saidUnreachable = false;

  std::deque<std::function<void()>> work;
  // Counts the task taken off the queue and not yet finished, which the queue alone would not
  // show.
  int running = 0;
  bool stopping = false;
  double pollSeconds = 0;
  std::thread worker;

  // The process ends: the background work stops first.
  ~State() {
    {
      std::lock_guard<std::mutex> lock(mutex);
      stopping = true;
      work.clear();
      changed.notify_all();
    }
    // Joined with the mutex free, because the worker needs it to see stopping. Work dropped from
    // the queue is not lost: the unsent keys are in the saved copy and go up after a later
    // configure().
    if (worker.joinable()) worker.join();
  }
};

State& state() {
  static State values;
  return values;
}

// Calls a copy of the listener without the lock, so that the listener may use get() or set(),
// which take the same mutex.
void notify(Event::Kind kind, int64_t version) {
  Listener listener;
  {
    std::lock_guard<std::mutex> lock(state().mutex);
    listener = state().listener;
  }
  if (listener) listener(Event{kind, version});
}

// Under the lock.
void saveLocalCopy(State& s) {
  if (!s.file) return;
  Json::Value root;
  root["account"] = s.account;
  root["version"] = Json::Int64(s.version);
  root["document"] = s.document;
  // Made an array explicitly, so that an empty set is written as [] and passes the isArray test in
  // loadLocalCopy.
  Json::Value dirty(Json::arrayValue);
  for (const std::string& key : s.dirty) dirty.append(key);
  root["dirty"] = dirty;
  s.file->write(Platform::compactJson(root));
}

// Under the lock. A copy of another account, or one that does not read, starts empty.
void loadLocalCopy(State& s) {
  s.document = Json::objectValue;
  s.version = 0;
  s.dirty.clear();
  const SavedFile::Contents contents = s.file->read();
  if (contents.status == SavedFile::Status::Missing) return;
  Json::Value root;
  std::string error;
  const bool read = contents.status == SavedFile::Status::Read && parseJson(contents.bytes, root, error) &&
                    root.isObject() && root["document"].isObject() && root["version"].isInt64() &&
                    root["dirty"].isArray();
  if (!read) {
    s.file->setAside(contents.status == SavedFile::Status::Read ? "not a copy of the cloud store" : contents.reason,
                     "the cloud's copy is fetched again");
    return;
  }
  // A readable copy of another account is not set aside; the next save simply overwrites it.
  if (root["account"].asString() != s.account) return;
  s.document = root["document"];
  s.version = root["version"].asInt64();
  for (const Json::Value& key : root["dirty"]) {
    if (key.isString()) s.dirty.insert(key.asString());
  }
}

// The transport is copied under the lock and called outside it, so a slow server does not hold up
// get() and set(). Without a transport the default answer is returned, which callers handle like a
// failed request.
HttpAnswer exchange(const std::string& method, const std::string& url, const std::string& body) {
  Transport transport;
  {
    std::lock_guard<std::mutex> lock(state().mutex);
    transport = state().transport;
  }
  if (!transport) return HttpAnswer();
  return transport(method, url, body);
}

// The log line comes once per outage, but the listener is told of each failure.
void unreachable(const std::string& what, const HttpAnswer& answer) {
  bool say = false;
  int64_t version = 0;
  {
    std::lock_guard<std::mutex> lock(state().mutex);
    say = !state().saidUnreachable;
    state().saidUnreachable = true;
    version = state().version;
  }
  if (say) {
    logLine("cloud store: " + what + " failed (" +
            (answer.status == 0 ? std::string("no answer") : "status " + std::to_string(answer.status)) +
            "); the local copy is kept and sent later");
  }
  notify(Event::Kind::Unreachable, version);
}

// The server's document and version; false on a bad answer. A document that is no dictionary
// reads as an empty one, replaced is set.
bool fetch(Json::Value& document, int64_t& version, bool& replaced) {
  const std::string url = [] {
    std::lock_guard<std::mutex> lock(state().mutex);
    return state().url;
  }();
  const HttpAnswer answer = exchange("GET", url, "");
  Json::Value root;
  std::string error;
  if (answer.status != 200 || !parseJson(answer.body, root, error) || !root.isObject() || !root["version"].isInt64()) {
    unreachable("reading the cloud's copy", answer);
    return false;
  }
  version = root["version"].asInt64();
  replaced = !root["document"].isObject();
  document = replaced ? Json::Value(Json::objectValue) : root["document"];
  return true;
}

// Takes the server's document: every key this device has not changed since follows it. Answers
// whether anything changed here.
bool takeServerDocument(const Json::Value& server, int64_t version, bool replaced) {
  std::lock_guard<std::mutex> lock(state().mutex);
  State& s = state();
  Json::Value merged = server;
  // Unsent local keys win and the rest follow the server: with {a:1, b:2} there, {a:5, b:9} here
  // and only a dirty, the result is {a:5, b:2}. A key that the server lacks and that is not dirty
  // disappears here.
  for (const std::string& key : s.dirty) merged[key] = s.document[key];
  if (replaced) {
    // Nothing of the server's to keep: all of this device's copy goes up again.
    merged = s.document;
    // Marking each key as unsent is what makes the following upload() send the document, since it
    // returns at once when none is dirty.
    for (const std::string& key : s.document.getMemberNames()) s.dirty.insert(key);
  }
  const bool changed = merged != s.document;
  s.document = merged;
  s.version = version;
  s.saidUnreachable = false;
  saveLocalCopy(s);
  return changed;
}

// Sends the whole document with the version it is based on, so that the server can refuse it with
// 409 if it has moved on. Each pass builds the request anew from the current state; keys still
// unsent after the last pass stay dirty for a later upload.
void upload() {
  for (int attempt = 0; attempt < kWriteAttempts; ++attempt) {
    std::string url, body;
    {
      std::lock_guard<std::mutex> lock(state().mutex);
      if (state().dirty.empty()) return;
      url = state().url + "?version=" + std::to_string(state().version);
      body = Platform::compactJson(state().document);
    }
    const HttpAnswer answer = exchange("PUT", url, body);
    Json::Value root;
    std::string error;
    const bool parsed = parseJson(answer.body, root, error) && root.isObject() && root["version"].isInt64();
    if (answer.status == 200 && parsed) {
      int64_t version = root["version"].asInt64();
      {
        std::lock_guard<std::mutex> lock(state().mutex);
        State& s = state();
        s.version = version;
        // Keys set again while the write was on its way stay to be sent.
        if (Platform::compactJson(s.document) == body) s.dirty.clear();
        s.saidUnreachable = false;
        saveLocalCopy(s);
      }
      notify(Event::Kind::Uploaded, version);
      // The next pass returns if nothing is left, or sends what was set while this write was on
      // its way.
      continue;
    }
    if (answer.status != 409) {
      unreachable("sending this device's copy", answer);
      return;
    }
    // Another device wrote first: take its document under ours and try again.
    Json::Value server;
    int64_t version = 0;
    bool replaced = false;
    if (!fetch(server, version, replaced)) return;
    if (takeServerDocument(server, version, replaced)) notify(Event::Kind::ExternalChange, version);
  }
}

// Asks for the version alone first and fetches the document only when it differs.
void refresh() {
  std::string url;
  {
    std::lock_guard<std::mutex> lock(state().mutex);
    url = state().url;
  }
  if (url.empty()) return;
  const HttpAnswer answer = exchange("GET", url + "/version", "");
  Json::Value root;
  std::string error;
  if (answer.status != 200 || !parseJson(answer.body, root, error) || !root.isObject() || !root["version"].isInt64()) {
    unreachable("asking the cloud's version", answer);
    return;
  }
  bool newer = false;
  {
    std::lock_guard<std::mutex> lock(state().mutex);
    // Any difference counts, not just a higher number: with 5 here and 3 on the server, the
    // server's document is fetched too.
    newer = root["version"].asInt64() != state().version;
  }
  if (newer) {
    Json::Value server;
    int64_t version = 0;
    bool replaced = false;
    if (!fetch(server, version, replaced)) return;
    if (replaced) logLine("cloud store: the cloud's copy is not a dictionary; this device's copy replaces it");
    const bool changed = takeServerDocument(server, version, replaced);
    // At most one of these two events is sent: when replaced is set, the merge keeps this device's
    // document, so changed is false.
    if (replaced) notify(Event::Kind::Replaced, version);
    if (changed) notify(Event::Kind::ExternalChange, version);
  }
  // Runs even when the versions match, which is how changes left over from an outage or an earlier
  // run get sent.
  upload();
}

void workerLoop() {
  State& s = state();
  std::unique_lock<std::mutex> lock(s.mutex);
  for (;;) {
    const auto ready = [&] { return s.stopping || !s.work.empty(); };
    if (s.pollSeconds > 0) {
      // A wait that times out with nothing queued adds a refresh itself, so the code below always
      // finds a task at the front unless it is stopping.
      if (!s.changed.wait_for(lock, std::chrono::duration<double>(s.pollSeconds), ready)) s.work.push_back(refresh);
    } else {
      s.changed.wait(lock, ready);
    }
    // Checked before the queue is touched, because whoever sets stopping also clears the queue and
    // front() would have nothing to return.
    if (s.stopping) return;
    std::function<void()> task = std::move(s.work.front());
    s.work.pop_front();
    // Raised under the same lock as the pop, so waitUntilIdle() cannot see an empty queue and no
    // running task in between.
    ++s.running;
    lock.unlock();
    task();
    lock.lock();
    --s.running;
    s.changed.notify_all();
  }
}

void enqueue(std::function<void()> task) {
  std::lock_guard<std::mutex> lock(state().mutex);
  State& s = state();
  // The thread starts with the first task, and again after reset(), which has moved the old one
  // out and left stopping set.
  if (!s.worker.joinable()) {
    s.stopping = false;
    s.worker = std::thread(workerLoop);
  }
  s.work.push_back(std::move(task));
  s.changed.notify_all();
}

bool present() {
  std::lock_guard<std::mutex> lock(state().mutex);
  return !state().unavailable && !state().url.empty();
}

}  // namespace

void setTransport(Transport transport) {
  std::lock_guard<std::mutex> lock(state().mutex);
  state().transport = std::move(transport);
}

void setPollSeconds(double seconds) {
  std::lock_guard<std::mutex> lock(state().mutex);
  state().pollSeconds = seconds;
  state().changed.notify_all();
}

void setListener(Listener listener) {
  std::lock_guard<std::mutex> lock(state().mutex);
  state().listener = std::move(listener);
}

void configure(const std::string& serverUrl, const std::string& account, const std::string& dataDir) {
  {
    std::lock_guard<std::mutex> lock(state().mutex);
    State& s = state();
    s.account = account;
    s.url = serverUrl.empty() || account.empty() ? std::string() : serverUrl + "/kv/" + account;
    // Without a server or an account the store is off: get() gives null, set() is ignored and
    // there is nothing to wait for.
    if (s.url.empty()) return;
    s.file = std::make_unique<SavedFile>(dataDir + "/cloud-store.json", "cloud store copy");
    loadLocalCopy(s);
  }
  enqueue(refresh);
  // On return the first refresh has ended, with the server's document merged in or, after a
  // failure, the saved copy in use.
  waitUntilIdle();
}

// Hides the store from get() and set() but keeps its document, so the values are there again once
// the flag is cleared.
void setUnavailable(bool unavailable) {
  std::lock_guard<std::mutex> lock(state().mutex);
  state().unavailable = unavailable;
}

bool isAvailable() { return present(); }

Json::Value get(const std::string& key) {
  std::lock_guard<std::mutex> lock(state().mutex);
  if (state().unavailable || state().url.empty()) return Json::Value();
  return state().document.get(key, Json::Value());
}

void set(const std::string& key, const Json::Value& value) {
  {
    std::lock_guard<std::mutex> lock(state().mutex);
    State& s = state();
    if (s.unavailable || s.url.empty()) return;
    // An equal value causes no save and no upload. isMember comes first because indexing an absent
    // key would insert a null, and setting null on such a key would then look like no change.
    if (s.document.isMember(key) && s.document[key] == value) return;
    s.document[key] = value;
    s.dirty.insert(key);
    saveLocalCopy(s);
  }
  // Called after the block above has released the mutex, which enqueue() takes itself; it is not
  // recursive.
  enqueue(upload);
}

void checkForChanges() {
  if (present()) enqueue(refresh);
}

// Sends the event on the caller's thread, with no exchange and no change to the document.
void raiseExternalChange() {
  if (present()) notify(Event::Kind::ExternalChange, version());
}

int64_t version() {
  std::lock_guard<std::mutex> lock(state().mutex);
  return state().version;
}

// Must not be called from a listener running on the worker: the task that called it counts as
// running, so the wait would never end.
void waitUntilIdle() {
  std::unique_lock<std::mutex> lock(state().mutex);
  state().changed.wait(lock, [] { return state().work.empty() && state().running == 0; });
}

void reset() {
  std::thread worker;
  {
    std::lock_guard<std::mutex> lock(state().mutex);
    State& s = state();
    s.stopping = true;
    s.work.clear();
    s.changed.notify_all();
    // Moved out under the lock and joined without it, since the worker needs the mutex to finish.
    worker = std::move(s.worker);
  }
  if (worker.joinable()) worker.join();
  // The state is cleared only after the join; a task still ending could otherwise write its result
  // into the fresh state.
  std::lock_guard<std::mutex> lock(state().mutex);
  State& s = state();
  s.transport = nullptr;
  s.listener = nullptr;
  s.pollSeconds = 0;
  s.url.clear();
  s.account.clear();
  s.file.reset();
  s.unavailable = false;
  s.document = Json::objectValue;
  s.version = 0;
  s.dirty.clear();
  s.saidUnreachable = false;
}

}  // namespace CloudKeyValueStore
}  // namespace Platform
