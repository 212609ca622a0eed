/*
 * Keeps accounts and two-player matches in two SQLite tables and moves each match through its
 * states. A turn, a reward or a rejection loads the row into a Match, checks that the caller is in
 * it and may still act, changes the copy, stores it and answers with its JSON. A side goes from
 * STARTED to TURN_DONE and REWARDED, or to REFUSED; the match goes from STARTED to FINISHED and
 * CLOSED, or to REJECTED. The member now has to be set before these calls, since the dates are
 * written from it.
 */
#include "tools/server/GameRules.h"

#include "tools/server/RandomHex.h"

namespace {

// These texts are both stored in the tables and sent to the client, so rows already written depend
// on their spelling.
const char* const kStarted = "STARTED";
const char* const kTurnDone = "TURN_DONE";
const char* const kRewarded = "REWARDED";
const char* const kRefused = "REFUSED";

GameRules::Answer refuse(int status, const std::string& why) {
  GameRules::Answer answer;
  answer.status = status;
  answer.body["error"] = why;
  return answer;
}

std::string compact(const Json::Value& value) {
  Json::StreamWriterBuilder writer;
  writer["indentation"] = "";
  return Json::writeString(writer, value);
}

// A score or fruit count: a decimal string (as the game sends it) or a whole number.
bool readCount(const Json::Value& value, int64_t& out) {
  if (value.isIntegral()) {
    out = value.asInt64();
    return true;
  }
  // At most nine digits keep the value below 1,000,000,000, so stoll can't overflow; an empty
  // string would make it throw.
  if (!value.isString() || value.asString().empty() || value.asString().size() > 9) return false;
  for (char c : value.asString()) {
    if (c < '0' || c > '9') return false;
  }
  out = std::stoll(value.asString());
  return true;
}

}  // namespace

// One row of matches in memory. Index 0 of each array is p1, who sent the invitation, and index 1
// is p2.
struct GameRules::Match {
  int64_t id = -1;
  int64_t players[2] = {-1, -1};
  std::string states[2];
  int64_t scores[2] = {0, 0};
  int64_t fruits[2] = {0, 0};
  std::string state;
  std::string gameData;
  int64_t started = 0;
  int64_t updated = 0;
};

// The tables are made only when absent, so a database file keeps its rows over a restart.
GameRules::GameRules(Database& db) : db_(db) {
  db_.run(
      "CREATE TABLE IF NOT EXISTS accounts (id INTEGER PRIMARY KEY AUTOINCREMENT, mac TEXT UNIQUE, "
      "secure_id TEXT UNIQUE, name TEXT NOT NULL DEFAULT '', hidden INTEGER NOT NULL DEFAULT 0, "
      "win_count INTEGER NOT NULL DEFAULT 0)");
  db_.run(
      "CREATE TABLE IF NOT EXISTS matches (id INTEGER PRIMARY KEY AUTOINCREMENT, p1 INTEGER, p2 INTEGER, "
      "s1 TEXT, s2 TEXT, score1 INTEGER, score2 INTEGER, fruits1 INTEGER, fruits2 INTEGER, state TEXT, "
      "game_data TEXT, started INTEGER, updated INTEGER)");
}

void GameRules::reset() {
  db_.run("DELETE FROM accounts");
  db_.run("DELETE FROM matches");
  // Clears the AUTOINCREMENT counters, so the next account and the next match get id 1 again. The
  // counters are those of the whole database, not just of these two tables.
  db_.run("DELETE FROM sqlite_sequence");
}

// Finds the account of this mac or makes one with a random secure id. The default name holds the
// id, such as "Player 7", so it can only be written after the insert.
int64_t GameRules::accountByMac(const std::string& mac) {
  auto rows = db_.query("SELECT id FROM accounts WHERE mac = ?", {mac});
  if (!rows.empty()) return std::stoll(rows[0][0]);
  db_.run("INSERT INTO accounts (mac, secure_id) VALUES (?, ?)", {mac, randomHex(32)});
  const int64_t id = db_.lastInsertId();
  db_.run("UPDATE accounts SET name = ? WHERE id = ?", {"Player " + std::to_string(id), id});
  return id;
}

// A secure id that is given but unknown ends in -1 without a look at the mac, so it can't create
// an account.
int64_t GameRules::identify(const std::string& secureId, const std::string& mac) {
  if (!secureId.empty()) {
    auto rows = db_.query("SELECT id FROM accounts WHERE secure_id = ?", {secureId});
    return rows.empty() ? -1 : std::stoll(rows[0][0]);
  }
  return mac.empty() ? -1 : accountByMac(mac);
}

GameRules::Answer GameRules::registration(const std::string& mac) {
  if (mac.empty()) return refuse(400, "no mac");
  const int64_t id = accountByMac(mac);
  Answer answer;
  // accountByMac has just found or made this account, so the result has a first row to index.
  answer.body["secure_id"] = db_.query("SELECT secure_id FROM accounts WHERE id = ?", {id})[0][0];
  return answer;
}

// Returns false and leaves match as it was when there is no such row. The columns come in pairs,
// p1's before p2's: for i = 1 the score is r[6], which is score2.
bool GameRules::loadMatch(int64_t matchId, Match& match) {
  auto rows = db_.query(
      "SELECT id, p1, p2, s1, s2, score1, score2, fruits1, fruits2, state, game_data, started, updated "
      "FROM matches WHERE id = ?",
      {matchId});
  if (rows.empty()) return false;
  const auto& r = rows[0];
  match.id = std::stoll(r[0]);
  for (int i = 0; i < 2; ++i) {
    match.players[i] = std::stoll(r[1 + i]);
    match.states[i] = r[3 + i];
    match.scores[i] = std::stoll(r[5 + i]);
    match.fruits[i] = std::stoll(r[7 + i]);
  }
  match.state = r[9];
  match.gameData = r[10];
  match.started = std::stoll(r[11]);
  match.updated = std::stoll(r[12]);
  return true;
}

// Writes back only what play changes; the players, game_data and started stay as the invitation
// stored them.
void GameRules::storeMatch(const Match& match) {
  db_.run(
      "UPDATE matches SET s1 = ?, s2 = ?, score1 = ?, score2 = ?, fruits1 = ?, fruits2 = ?, state = ?, "
      "updated = ? WHERE id = ?",
      {match.states[0], match.states[1], match.scores[0], match.scores[1], match.fruits[0], match.fruits[1],
       match.state, match.updated, match.id});
}

// The name and wins are read from accounts at this moment, so a win has to be written before the
// JSON is built. An id without an account gives an empty name and 0 wins.
Json::Value GameRules::playerJson(int64_t playerId, const std::string& state, int64_t score, int64_t fruits) {
  auto rows = db_.query("SELECT name, win_count FROM accounts WHERE id = ?", {playerId});
  Json::Value player;
  player["playerId"] = Json::Int64(playerId);
  player["name"] = rows.empty() ? "" : rows[0][0];
  player["winCount"] = rows.empty() ? 0 : std::stoi(rows[0][1]);
  player["blitzState"] = state;
  player["totalScore"] = 0;
  player["blitzScore"] = Json::Int64(score);
  player["blitzFruits"] = Json::Int64(fruits);
  player["customData"] = "4:";
  player["socialAccounts"] = Json::arrayValue;
  return player;
}

// player1 and player2 keep the stored order whoever asks, and myId tells the client which of them
// it is. gameData goes out as a string of JSON, not as a nested object.
Json::Value GameRules::matchJson(const Match& match, int64_t caller) {
  Json::Value game;
  game["id"] = Json::Int64(match.id);
  game["myId"] = Json::Int64(caller);
  game["state"] = match.state;
  game["dateStarted"] = Json::Int64(match.started);
  game["dateLastUpdate"] = Json::Int64(match.updated);
  game["currentLevelIndex"] = 0;
  game["gameData"] = match.gameData;
  for (int i = 0; i < 2; ++i) {
    game[i == 0 ? "player1" : "player2"] =
        playerJson(match.players[i], match.states[i], match.scores[i], match.fruits[i]);
  }
  return game;
}

// The index returned is the one to use in the arrays of Match; -1 means the caller is in neither
// place.
int GameRules::side(const Match& match, int64_t caller) const {
  for (int i = 0; i < 2; ++i) {
    if (match.players[i] == caller) return i;
  }
  return -1;
}

GameRules::Answer GameRules::background(int64_t caller) {
  Answer answer;
  answer.body["gamesActive"] = Json::arrayValue;
  answer.body["gamesArchived"] = Json::arrayValue;
  answer.body["players"] = Json::arrayValue;
  auto ids = db_.query("SELECT id FROM matches WHERE p1 = ? OR p2 = ? ORDER BY id", {caller, caller});
  for (const auto& row : ids) {
    Match match;
    loadMatch(std::stoll(row[0]), match);
    // A FINISHED match still counts as active, because a reward may be due; CLOSED and REJECTED
    // ones are archived.
    const bool running = match.state == "STARTED" || match.state == "FINISHED";
    answer.body[running ? "gamesActive" : "gamesArchived"].append(matchJson(match, caller));
  }
  auto others = db_.query("SELECT id FROM accounts WHERE id != ? AND hidden = 0 ORDER BY id LIMIT 20", {caller});
  for (const auto& row : others) answer.body["players"].append(playerJson(std::stoll(row[0]), kStarted, 0, 0));
  return answer;
}

GameRules::Answer GameRules::invitation(int64_t caller, int64_t opponent, const Json::Value& levels) {
  if (opponent == caller) return refuse(409, "a match needs two players");
  // A request without an opponent arrives here as -1, which finds no account.
  if (db_.query("SELECT id FROM accounts WHERE id = ?", {opponent}).empty()) return refuse(404, "no such player");
  if (!levels.isArray()) return refuse(400, "no levels");
  Json::Value gameData;
  gameData["levels"] = levels;
  db_.run(
      "INSERT INTO matches (p1, p2, s1, s2, score1, score2, fruits1, fruits2, state, game_data, started, updated) "
      "VALUES (?, ?, ?, ?, 0, 0, 0, 0, ?, ?, ?, ?)",
      {caller, opponent, kStarted, kStarted, kStarted, compact(gameData), now, now});
  Match match;
  // Has to follow the insert directly, as another insert would change lastInsertId.
  loadMatch(db_.lastInsertId(), match);
  Answer answer;
  answer.body["game"] = matchJson(match, caller);
  return answer;
}

GameRules::Answer GameRules::gameTurn(int64_t caller, int64_t matchId, const Json::Value& turnData) {
  Match match;
  if (!loadMatch(matchId, match) || side(match, caller) < 0) return refuse(404, "no such match");
  const int me = side(match, caller);
  // Each side plays once: after a turn or a refusal its state is no longer STARTED, so a repeated
  // request gets 409 and the first score stands.
  if (match.state != kStarted || match.states[me] != kStarted) return refuse(409, "the turn was played");
  int64_t score = 0, fruits = 0;
  if (!turnData.isObject() || !readCount(turnData["score"], score) || !readCount(turnData["fruits"], fruits)) {
    return refuse(400, "turndata needs score and fruits");
  }
  match.scores[me] = score;
  match.fruits[me] = fruits;
  match.states[me] = kTurnDone;
  // A refusal counts as a side being done: TURN_DONE against REFUSED finishes the match too.
  if (match.states[0] != kStarted && match.states[1] != kStarted) match.state = "FINISHED";
  match.updated = now;
  storeMatch(match);
  Answer answer;
  answer.body["game"] = matchJson(match, caller);
  return answer;
}

GameRules::Answer GameRules::reward(int64_t caller, int64_t matchId) {
  Match match;
  if (!loadMatch(matchId, match) || side(match, caller) < 0) return refuse(404, "no such match");
  const int me = side(match, caller);
  if (match.state != "FINISHED" || match.states[me] != kTurnDone) return refuse(409, "no reward due");
  match.states[me] = kRewarded;
  const int other = 1 - me;
  // A draw gives neither side a win. A side that refused has kept its score of 0, so the other
  // needs at least 1 to win.
  if (match.scores[me] > match.scores[other]) {
    db_.run("UPDATE accounts SET win_count = win_count + 1 WHERE id = ?", {caller});
  }
  // Closes once no side has a reward left to fetch, so REWARDED against REFUSED closes at once,
  // while REWARDED against TURN_DONE stays FINISHED.
  if (match.states[0] != kTurnDone && match.states[1] != kTurnDone) match.state = "CLOSED";
  match.updated = now;
  storeMatch(match);
  Answer answer;
  answer.body["game"] = matchJson(match, caller);
  return answer;
}

GameRules::Answer GameRules::reject(int64_t caller, int64_t matchId) {
  Match match;
  if (!loadMatch(matchId, match) || side(match, caller) < 0) return refuse(404, "no such match");
  const int me = side(match, caller);
  if (match.state != kStarted || match.states[me] != kStarted) return refuse(409, "nothing to reject");
  match.states[me] = kRefused;
  // Two refusals end the match with no reward. If the other side has played, the match is FINISHED
  // instead, so that side can still call reward.
  if (match.states[0] == kRefused && match.states[1] == kRefused) {
    match.state = "REJECTED";
  } else if (match.states[0] != kStarted && match.states[1] != kStarted) {
    match.state = "FINISHED";
  }
  match.updated = now;
  storeMatch(match);
  Answer answer;
  answer.body["game"] = matchJson(match, caller);
  return answer;
}

GameRules::Answer GameRules::profile(int64_t caller, const Json::Value& body) {
  if (!body.isObject()) return refuse(400, "not an object");
  // Only a string counts here: "true" hides the account, another string shows it, and a JSON
  // boolean is ignored.
  if (body["hidden"].isString()) {
    db_.run("UPDATE accounts SET hidden = ? WHERE id = ?", {int64_t{body["hidden"].asString() == "true"}, caller});
  }
  if (body["name"].isString()) {
    const std::string name = body["name"].asString();
    // Also true of an empty name, so a name needs at least one character other than a space.
    if (name.find_first_not_of(' ') == std::string::npos) return refuse(400, "invalid name");
    db_.run("UPDATE accounts SET name = ? WHERE id = ?", {name, caller});
  }
  return Answer();
}

Json::Value GameRules::dump() {
  Json::Value all = Json::arrayValue;
  for (const auto& row : db_.query("SELECT id FROM matches ORDER BY id")) {
    Match match;
    loadMatch(std::stoll(row[0]), match);
    // There is no caller here, so myId is that of the first player.
    all.append(matchJson(match, match.players[0]));
  }
  return all;
}
