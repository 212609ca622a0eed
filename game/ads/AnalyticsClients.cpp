/*
 * Queues analytics events in a file-backed outbox and delivers them to the server in batches.
 * Starting a client reads the outbox before any event can be logged, so numbering continues from
 * the last run. Each logged event is appended, saved and followed by an attempt to send. The reply
 * comes back as a main-thread task that removes what the server took, saves again and sends the
 * next batch, so one success drains the queue step by step while a failure leaves it waiting.
 */
#include "game/ads/AnalyticsClients.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <sstream>
#include <thread>

#include "platform/JsonText.h"
#include "platform/Paths.h"
#include "platform/SavedFile.h"
#include "qvframework/core/DeviceInfo.h"
#include "qvframework/core/MainThread.h"
#include "qvframework/core/Md5.h"
#include "qvframework/core/QvClock.h"
#include "qvframework/core/QvString.h"
#include "qvframework/core/RoadTrace.h"
#include "qvframework/resources/HttpTransport.h"

namespace {

constexpr const char* kFileName = "analytics.jsonl";
constexpr float kTimeoutSeconds = 10.0f;
// Events of one client sent in one request at most.
constexpr size_t kBatchSize = 100;

// Kept outside the AnalyticsClients instance, so the address survives resetForTests.
std::string& serverUrl() {
  static std::string url;
  return url;
}

bool parseLine(const std::string& line, Json::Value& out) {
  std::string errors;
  return Platform::parseJsonLenient(line, out, errors) && out.isObject();
}

bool isFinite(const Json::Value& value) { return value.isNumeric() && std::isfinite(value.asDouble()); }

bool isParameterValue(const Json::Value& value) { return value.isIntegral() || isFinite(value) || value.isString(); }

// Checks every field before writing any, so a refused line leaves event untouched. A missing key
// reads as a null value and fails the type checks.
bool readEvent(const Json::Value& line, AnalyticsClients::Pending& event) {
  const Json::Value& client = line["client"];
  if (!client.isString() || (client.asString() != "events" && client.asString() != "session")) return false;
  if (!line["seq"].isIntegral() || line["seq"].asInt64() <= 0 || !line["event"].isString() ||
      !isFinite(line["time"]) || !line["params"].isObject()) {
    return false;
  }
  for (const std::string& key : line["params"].getMemberNames()) {
    if (!isParameterValue(line["params"][key])) return false;
  }
  event.client = client.asString();
  event.seq = line["seq"].asInt64();
  event.event = line["event"].asString();
  event.time = line["time"].asDouble();
  event.params = line["params"];
  return true;
}

// The client is left out because the request's URL already names it; writeOutbox adds it for the
// file.
Json::Value eventJson(const AnalyticsClients::Pending& event) {
  Json::Value out;
  out["seq"] = Json::Int64(event.seq);
  out["event"] = event.event;
  out["time"] = event.time;
  out["params"] = event.params;
  return out;
}

Platform::SavedFile outboxFile() {
  return Platform::SavedFile(Platform::cachesDirectory() + "/" + kFileName, "analytics outbox",
                             0644, "the unsent events stay in memory and are written again with the next event");
}

}  // namespace

AnalyticsClients& AnalyticsClients::instance() {
  static AnalyticsClients clients;
  return clients;
}

void AnalyticsClients::setServerUrl(const std::string& url) { serverUrl() = url; }

// On false neither output has been changed, so the caller keeps its own state.
bool AnalyticsClients::parseOutbox(const std::string& text, int64_t& nextSeq, std::vector<Pending>& events) {
  std::istringstream lines(text);
  std::string line;
  Json::Value header;
  if (!std::getline(lines, line) || !parseLine(line, header) || !header["next_seq"].isIntegral() ||
      header["next_seq"].asInt64() <= 0) {
    return false;
  }
  nextSeq = header["next_seq"].asInt64();
  events.clear();
  while (std::getline(lines, line)) {
    Json::Value value;
    Pending event;
    if (parseLine(line, value) && readEvent(value, event)) events.push_back(std::move(event));
  }
  // A sequence number at or past the header's would be sent again for another event.
  for (const Pending& event : events) nextSeq = std::max(nextSeq, event.seq + 1);
  if (events.size() > kMaxPending) events.erase(events.begin(), events.end() - kMaxPending);
  return true;
}

std::string AnalyticsClients::writeOutbox(int64_t nextSeq, const std::vector<Pending>& events) {
  Json::Value header;
  header["next_seq"] = Json::Int64(nextSeq);
  std::string text = Platform::compactJson(header) + "\n";
  for (const Pending& event : events) {
    Json::Value line = eventJson(event);
    line["client"] = event.client;
    text += Platform::compactJson(line) + "\n";
  }
  return text;
}

// Reads the file at most once per instance, since a second read would replace events logged
// meanwhile. Text that cannot be parsed is set aside and numbering stays at its initial 1.
void AnalyticsClients::load() {
  if (loaded_) return;
  loaded_ = true;
  const Platform::SavedFile file = outboxFile();
  const Platform::SavedFile::Contents contents = file.read();
  if (contents.status == Platform::SavedFile::Status::Read && !parseOutbox(contents.bytes, nextSeq_, pending_)) {
    file.setAside("not an analytics outbox", "the clients start a new one");
  }
}

void AnalyticsClients::save() const { outboxFile().write(writeOutbox(nextSeq_, pending_)); }

// Without a server address the client stays unstarted, and log goes on ignoring it until it is
// started again with an address set.
void AnalyticsClients::startSession(const std::string& apiKey) {
  if (serverUrl().empty()) return;
  load();
  sessionKey_ = apiKey;
  sessionStarted_ = true;
  flush();
}

void AnalyticsClients::startEvents(const std::string& token, const Json::Value& superProperties) {
  if (serverUrl().empty()) return;
  load();
  eventsToken_ = token;
  superProperties_ = superProperties;
  eventsStarted_ = true;
  flush();
}

void AnalyticsClients::log(Client client, const std::string& event, const Json::Value& params) {
  if (serverUrl().empty() || !(client == Client::Events ? eventsStarted_ : sessionStarted_)) return;
  Pending pending;
  pending.client = client == Client::Events ? "events" : "session";
  pending.seq = nextSeq_++;
  pending.event = event;
  pending.time = QvF::Clock::now();
  pending.params = params;
  pending_.push_back(std::move(pending));
  if (pending_.size() > kMaxPending) pending_.erase(pending_.begin());
  // Saved before sending, so the event is already written out if the process ends during the
  // request.
  save();
  flush();
}

// A batch is the run of events at the front that share one client, up to kBatchSize. A queue of
// events, events, session, events therefore goes out as three requests of 2, 1 and 1, in order.
void AnalyticsClients::flush() {
  if (inFlight_ || pending_.empty() || serverUrl().empty() || !QvNative::isInternetReachable()) return;
  const std::string client = pending_.front().client;
  Json::Value batch;
  const std::string uuid = QvNative::getDeviceUUID()->toStdString();
  batch["device"] = md5Hex(uuid.data(), uuid.size());
  if (client == "events") {
    batch["token"] = eventsToken_;
    batch["super"] = superProperties_;
  } else {
    batch["key"] = sessionKey_;
  }
  // A reference into batch, so the loop below fills the request body's array directly.
  Json::Value& events = batch["events"] = Json::Value(Json::arrayValue);
  int64_t lastSeq = 0;
  for (const Pending& event : pending_) {
    if (event.client != client || events.size() == kBatchSize) break;
    events.append(eventJson(event));
    lastSeq = event.seq;
  }
  QvF::Http::Request request;
  request.url = serverUrl() + "/analytics/" + client;
  request.post = true;
  request.body = Platform::compactJson(batch);
  request.headers.push_back("Content-Type: application/json");
  request.timeoutSeconds = kTimeoutSeconds;
  inFlight_ = true;
  // Only the verdict crosses to the main thread, where pending_ and inFlight_ are changed; any
  // status but 200 counts as not taken.
  QvF::Http::performAsync(std::move(request), [this, client, lastSeq](QvF::Http::Response response) {
    const bool taken = !response.transportError && response.status == 200;
    QvF::MainThread::post([this, client, lastSeq, taken] { finished(client, lastSeq, taken); });
  });
}

// inFlight_ must be cleared first or the closing flush would return at once. A failed batch does
// not flush, which would repeat the same request immediately.
void AnalyticsClients::finished(const std::string& client, int64_t lastSeq, bool taken) {
  inFlight_ = false;
  if (!taken) return;  // kept for the next event or start
  // The batch was the client's oldest events up to lastSeq (the outbox may have dropped some since).
  const size_t before = pending_.size();
  // Matched by client and number, not by position, because log may drop old events during the
  // request. If 1 to 100 were sent and 1 and 2 have since been dropped, 98 are removed and traced.
  pending_.erase(std::remove_if(pending_.begin(), pending_.end(),
                                [&](const Pending& event) { return event.client == client && event.seq <= lastSeq; }),
                 pending_.end());
  RoadTrace::line("analytics-outbox sent " + client + " " + std::to_string(before - pending_.size()));
  save();
  flush();
}

// The reply clears inFlight_ through a posted task, so the tasks must be run here. A success may
// start another batch, and the loop then waits for that one too.
void AnalyticsClients::waitUntilIdle() {
  while (inFlight_) {
    if (QvF::MainThread::runPending() == 0) std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
}

void AnalyticsClients::resetForTests() { *this = AnalyticsClients(); }
