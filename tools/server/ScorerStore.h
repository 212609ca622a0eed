#pragma once

#include <json/json.h>

#include <string>

#include "tools/server/Database.h"

// The platform achievement service's data per player id: each achievement's best percent and
// whether it was completed, and the best score per leaderboard. Not thread safe: the routes
// serialise every call.
class ScorerStore {
 public:
  struct Answer {
    int status = 200;
    Json::Value body = Json::objectValue;
  };

  explicit ScorerStore(Database& db);
  void reset();

  // A player id: 1 to 64 letters, digits, '_', '-', '.' or ':'.
  static bool validPlayer(const std::string& player);
  // {"achievements": [{"id", "percent", "completed"}, ...]}, by id.
  Answer achievements(const std::string& player);
  // {"id": I, "percent": P}: keeps the better percent (0 to 100), completed from 100 on;
  // answers the achievement as kept. {"reset": true}: forgets every achievement of the player.
  Answer report(const std::string& player, const Json::Value& body);
  // {"scores": [{"board", "value"}, ...]}: the best per leaderboard.
  Answer scores(const std::string& player);
  // {"board": B, "value": N}: keeps the better value; answers the board's best.
  Answer reportScore(const std::string& player, const Json::Value& body);

 private:
  Database& db_;
};
