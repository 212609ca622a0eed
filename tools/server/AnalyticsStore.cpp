/*
 * Keeps batches of analytics events in a table and gives them back as JSON. A batch is checked
 * whole, then inserted in one transaction, and the table's UNIQUE key on client, device and seq
 * drops what was already stored. The time and params are kept as JSON text, which list() parses
 * again.
 */
#include "tools/server/AnalyticsStore.h"

#include <sstream>

namespace {

std::string compact(const Json::Value& value) {
  Json::StreamWriterBuilder writer;
  writer["indentation"] = "";
  return Json::writeString(writer, value);
}

bool isEvent(const Json::Value& event) {
  // The order matters: members are looked up only once the event is known to be an object, and
  // each type is tested before its value is read. A missing member reads as null and fails its
  // test.
  return event.isObject() && event["seq"].isIntegral() && event["seq"].asInt64() >= 0 && event["event"].isString() &&
         !event["event"].asString().empty() && event["time"].isNumeric() && event["params"].isObject();
}

}  // namespace

AnalyticsStore::AnalyticsStore(Database& db) : db_(db) {
  db_.run(
      "CREATE TABLE IF NOT EXISTS analytics (id INTEGER PRIMARY KEY AUTOINCREMENT, client TEXT, device TEXT, "
      "seq INTEGER, event TEXT, time TEXT, params TEXT, UNIQUE (client, device, seq))");
}

int AnalyticsStore::store(const std::string& client, const Json::Value& body) {
  if (!body.isObject() || !body["device"].isString() || body["device"].asString().empty() || !body["events"].isArray()) {
    return -1;
  }
  const Json::Value& events = body["events"];
  // Every event is checked before the transaction opens, so one bad event refuses the batch with
  // nothing written.
  for (const Json::Value& event : events) {
    if (!isEvent(event)) return -1;
  }
  const std::string device = body["device"].asString();
  int stored = 0;
  db_.run("BEGIN");
  try {
    for (const Json::Value& event : events) {
      db_.run("INSERT OR IGNORE INTO analytics (client, device, seq, event, time, params) VALUES (?, ?, ?, ?, ?, ?)",
              {client, device, event["seq"].asInt64(), event["event"].asString(), compact(event["time"]),
               compact(event["params"])});
      // An ignored duplicate changes 0 rows. Three events with one already stored return 2.
      if (db_.query("SELECT changes()").at(0).at(0) == "1") ++stored;
    }
    db_.run("COMMIT");
  } catch (...) {
    // Without this the connection would stay inside the failed transaction and the next BEGIN
    // would fail.
    db_.run("ROLLBACK");
    throw;
  }
  return stored;
}

Json::Value AnalyticsStore::list() {
  Json::Value out(Json::arrayValue);
  for (const Database::Row& row :
       db_.query("SELECT client, device, seq, event, time, params FROM analytics ORDER BY id")) {
    Json::Value item;
    item["client"] = row[0];
    item["device"] = row[1];
    item["seq"] = Json::Int64(std::stoll(row[2]));
    item["event"] = row[3];
    Json::CharReaderBuilder reader;
    std::string errors;
    std::istringstream time(row[4]);
    Json::parseFromStream(reader, time, &item["time"], &errors);
    std::istringstream params(row[5]);
    Json::parseFromStream(reader, params, &item["params"], &errors);
    out.append(item);
  }
  return out;
}

void AnalyticsStore::reset() { db_.run("DELETE FROM analytics"); }
