#pragma once

#include <json/json.h>

#include <map>
#include <string>
#include <vector>

#include "tools/server/Database.h"

// The local social network: accounts seeded from a file (id, name, birthday, gender, friends),
// access tokens granted at login, the profile, friends and single objects of the graph, and
// the dialogs' results, recorded. Not thread safe: the routes serialise every call.
class SocialGraph {
 public:
  struct Account {
    std::string id;
    std::string name;
    std::string birthday;  // month/day/year as the network writes it; empty when not given
    std::string gender;
    std::vector<std::string> friends;
  };
  struct Answer {
    int status = 200;
    Json::Value body = Json::objectValue;
  };

  explicit SocialGraph(Database& db);

  // Reads the seed file; false with the reason (the accounts stay as they were). Friendship goes
  // both ways whichever side names it.
  bool load(const std::string& seedPath, std::string& error);
  void reset();

  const Account* account(const std::string& id) const;
  // The account a token was granted to; null for an unknown token.
  const Account* owner(const std::string& token);

  Answer login(const std::string& accountId);
  Answer me(const std::string& token);
  Answer friends(const std::string& token);
  Answer object(const std::string& token, const std::string& id);
  // kind "apprequests" (to every friend named in the body's "to") or "feed"; the result as the
  // dialog hands it back: "result" an address whose query says what was done.
  Answer dialog(const std::string& token, const std::string& kind, const Json::Value& body);

 private:
  Database& db_;
  std::map<std::string, Account> accounts_;
};
