#pragma once

#include <json/json.h>

#include <string>

#include "tools/server/Database.h"

// The analytics sink: the events the game's two analytics clients ("events", "session") send,
// kept in SQLite. A sequence number a device already sent for that client is ignored, so a batch
// sent again after a lost reply is stored once.
class AnalyticsStore {
 public:
  explicit AnalyticsStore(Database& db);

  // body: {"device": TEXT, "events": [{"seq": N, "event": TEXT, "time": REAL, "params": {...}}]}.
  // The number of events newly stored, or -1 when the body is not such a batch (nothing stored).
  int store(const std::string& client, const Json::Value& body);
  // Every stored event in arrival order: [{"client", "device", "seq", "event", "time", "params"}].
  Json::Value list();
  void reset();

 private:
  Database& db_;
};
