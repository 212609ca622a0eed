/*
 * Keeps achievement percents and leaderboard bests per player in two SQLite tables, and answers
 * requests with a status and a JSON body. Both write paths check the player id and the body before
 * touching a row, and both keep the larger of the old and the new value. They compare in different
 * places: in C++ for percents, which are stored as text, and inside the SQL for scores, which are
 * integers. The tables are the only state, so nothing is cached between calls.
 */
#include "tools/server/ScorerStore.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>

namespace {

ScorerStore::Answer refuse(int status, const std::string& why) {
  ScorerStore::Answer answer;
  answer.status = status;
  answer.body["error"] = why;
  return answer;
}

// An achievement id or a leaderboard name: 1 to 128 characters, none of them a control.
bool validName(const Json::Value& value) {
  if (!value.isString()) return false;
  const std::string text = value.asString();
  // The limit counts bytes: a name of two-byte UTF-8 letters reaches it at 64 of them.
  return !text.empty() && text.size() <= 128 &&
         std::none_of(text.begin(), text.end(), [](unsigned char c) { return c < 0x20 || c == 0x7f; });
}

}  // namespace

ScorerStore::ScorerStore(Database& db) : db_(db) {
  // The upsert in report names (player, id) as its conflict target, which SQLite accepts only
  // because of this primary key.
  db_.run("CREATE TABLE IF NOT EXISTS scorer_achievements (player TEXT NOT NULL, id TEXT NOT NULL, "
          "percent TEXT NOT NULL, PRIMARY KEY (player, id))");
  db_.run("CREATE TABLE IF NOT EXISTS scorer_scores (player TEXT NOT NULL, board TEXT NOT NULL, "
          "value INTEGER NOT NULL, PRIMARY KEY (player, board))");
}

void ScorerStore::reset() {
  db_.run("DELETE FROM scorer_achievements");
  db_.run("DELETE FROM scorer_scores");
}

bool ScorerStore::validPlayer(const std::string& player) {
  if (player.empty() || player.size() > 64) return false;
  // The lambda takes unsigned char because isalnum is undefined for the negative values a plain
  // char can hold.
  return std::all_of(player.begin(), player.end(), [](unsigned char c) {
    return std::isalnum(c) || c == '_' || c == '-' || c == '.' || c == ':';
  });
}

ScorerStore::Answer ScorerStore::achievements(const std::string& player) {
  if (!validPlayer(player)) return refuse(400, "bad player id");
  Answer answer;
  answer.body["achievements"] = Json::Value(Json::arrayValue);
  for (const Database::Row& row :
       db_.query("SELECT id, percent FROM scorer_achievements WHERE player = ? ORDER BY id", {player})) {
    Json::Value entry;
    entry["id"] = row[0];
    entry["percent"] = std::stod(row[1]);
    entry["completed"] = std::stod(row[1]) >= 100.0;
    answer.body["achievements"].append(entry);
  }
  return answer;
}

ScorerStore::Answer ScorerStore::report(const std::string& player, const Json::Value& body) {
  if (!validPlayer(player)) return refuse(400, "bad player id");
  if (!body.isObject()) return refuse(400, "not a JSON object");
  // Only a JSON true resets; with "reset" false or absent the body is treated as an ordinary
  // report.
  if (body["reset"].isBool() && body["reset"].asBool()) {
    db_.run("DELETE FROM scorer_achievements WHERE player = ?", {player});
    return achievements(player);
  }
  // The finite check precedes the clamp, which would turn an infinity into a valid-looking bound
  // and cannot order a NaN.
  if (!validName(body["id"]) || !body["percent"].isNumeric() || !std::isfinite(body["percent"].asDouble())) {
    return refuse(400, "needs an id and a percent");
  }
  const std::string id = body["id"].asString();
  const double wanted = std::clamp(body["percent"].asDouble(), 0.0, 100.0);
  const auto rows = db_.query("SELECT percent FROM scorer_achievements WHERE player = ? AND id = ?", {player, id});
  // With 40 stored, a report of 25 keeps 40, and one of 120, clamped to 100, completes the
  // achievement.
  const double kept = std::max(wanted, rows.empty() ? 0.0 : std::stod(rows[0][0]));
  // Kept as the shortest text that reads back to the same double, whatever SQLite prints of a REAL.
  char text[32];
  std::snprintf(text, sizeof(text), "%.17g", kept);
  db_.run("INSERT INTO scorer_achievements (player, id, percent) VALUES (?, ?, ?) "
          "ON CONFLICT(player, id) DO UPDATE SET percent = excluded.percent",
          {player, id, std::string(text)});
  Answer answer;
  answer.body["id"] = id;
  answer.body["percent"] = kept;
  answer.body["completed"] = kept >= 100.0;
  return answer;
}

ScorerStore::Answer ScorerStore::scores(const std::string& player) {
  if (!validPlayer(player)) return refuse(400, "bad player id");
  Answer answer;
  answer.body["scores"] = Json::Value(Json::arrayValue);
  for (const Database::Row& row :
       db_.query("SELECT board, value FROM scorer_scores WHERE player = ? ORDER BY board", {player})) {
    Json::Value entry;
    entry["board"] = row[0];
    entry["value"] = Json::Int64(std::stoll(row[1]));
    answer.body["scores"].append(entry);
  }
  return answer;
}

ScorerStore::Answer ScorerStore::reportScore(const std::string& player, const Json::Value& body) {
  if (!validPlayer(player)) return refuse(400, "bad player id");
  // isIntegral looks at the value rather than its spelling, so 5.0 passes and 5.5 does not.
  if (!body.isObject() || !validName(body["board"]) || !body["value"].isIntegral()) {
    return refuse(400, "needs a board and an integer value");
  }
  const std::string board = body["board"].asString();
  // In the update, the bare value is the stored one and excluded.value the reported one: 900
  // stored and 700 reported leaves 900.
  db_.run("INSERT INTO scorer_scores (player, board, value) VALUES (?, ?, ?) "
          "ON CONFLICT(player, board) DO UPDATE SET value = MAX(value, excluded.value)",
          {player, board, Json::Int64(body["value"].asInt64())});
  Answer answer;
  answer.body["board"] = board;
  // Read back because the upsert may have kept the older score; the row is certain to exist by
  // now, so [0][0] is in range.
  answer.body["value"] = Json::Int64(std::stoll(
      db_.query("SELECT value FROM scorer_scores WHERE player = ? AND board = ?", {player, board})[0][0]));
  return answer;
}
