#pragma once

#include <json/json.h>

#include <cstdint>
#include <string>

#include "tools/server/Database.h"

// The game server's state and its rules for accounts and Blitz matches (RULES.md). Not thread
// safe: the routes serialise every call.
class GameRules {
 public:
  struct Answer {
    int status = 200;
    Json::Value body = Json::objectValue;
  };

  explicit GameRules(Database& db);

  // The clock in seconds since the epoch; dates are written from it.
  int64_t now = 0;

  void reset();
  // The account a request speaks for: by its secure id when it carries one, else by its "mac"
  // (made on first sight). -1 when the secure id is unknown or neither is given.
  int64_t identify(const std::string& secureId, const std::string& mac);

  Answer registration(const std::string& mac);
  Answer background(int64_t caller);
  Answer invitation(int64_t caller, int64_t opponent, const Json::Value& levels);
  Answer gameTurn(int64_t caller, int64_t matchId, const Json::Value& turnData);
  Answer reward(int64_t caller, int64_t matchId);
  Answer reject(int64_t caller, int64_t matchId);
  Answer profile(int64_t caller, const Json::Value& body);

  // Every match as stored, for the admin routes.
  Json::Value dump();

 private:
  struct Match;
  int64_t accountByMac(const std::string& mac);
  bool loadMatch(int64_t matchId, Match& match);
  void storeMatch(const Match& match);
  Json::Value playerJson(int64_t playerId, const std::string& state, int64_t score, int64_t fruits);
  Json::Value matchJson(const Match& match, int64_t caller);
  // 404 for an unknown match or a caller who is not in it; 0 when the caller may go on.
  int side(const Match& match, int64_t caller) const;

  Database& db_;
};
