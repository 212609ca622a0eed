#pragma once

#include <json/json.h>

#include <cstdint>
#include <string>
#include <vector>

// Our stand-ins for the two analytics client libraries: the event-analytics client ("events",
// the full parameter sets) and the session-analytics client ("session", the short ones). Every
// event goes to the reference server (--server) at /analytics/CLIENT with a sequence number and
// the engine's time. As such libraries do, they keep what the server has not taken yet in
// "analytics.jsonl" in the caches folder and send it again with the next event and at the next
// start; the game itself neither retries nor queues. Without a server address nothing is sent or
// kept. A batch the server took is traced "analytics-outbox sent CLIENT COUNT". Main thread only.
class AnalyticsClients {
 public:
  enum class Client { Events, Session };

  // One event not yet taken by the server.
  struct Pending {
    std::string client;  // "events" or "session"
    int64_t seq = 0;
    std::string event;
    double time = 0;
    Json::Value params;  // an object of integers, reals and texts
  };
  // The outbox kept more than this drops its oldest events.
  static constexpr size_t kMaxPending = 500;

  static AnalyticsClients& instance();
  // "http://127.0.0.1:PORT"; empty (the default) sends and keeps nothing.
  static void setServerUrl(const std::string& url);

  // The session client's session, with its API key.
  void startSession(const std::string& apiKey);
  // The event client's shared instance, with its project token and super properties.
  void startEvents(const std::string& token, const Json::Value& superProperties);
  // Ignored until that client was started.
  void log(Client client, const std::string& event, const Json::Value& params);

  // The outbox kept now, oldest first.
  const std::vector<Pending>& pending() const { return pending_; }
  // Tests: runs the main thread's tasks until no request is in flight.
  void waitUntilIdle();
  // Tests: as at the start of a run (the outbox is read again at the next start).
  void resetForTests();

  // The outbox file: a first line {"next_seq": N}, then one event a line. Lines that are not
  // events are dropped; false when the text holds no first line (a new outbox then).
  static bool parseOutbox(const std::string& text, int64_t& nextSeq, std::vector<Pending>& events);
  static std::string writeOutbox(int64_t nextSeq, const std::vector<Pending>& events);

 private:
  void load();
  void save() const;
  // Sends the oldest client's waiting events, one request at a time.
  void flush();
  void finished(const std::string& client, int64_t lastSeq, bool taken);

  bool loaded_ = false;
  bool sessionStarted_ = false;
  bool eventsStarted_ = false;
  bool inFlight_ = false;
  std::string sessionKey_;
  std::string eventsToken_;
  Json::Value superProperties_;
  int64_t nextSeq_ = 1;
  std::vector<Pending> pending_;
};
