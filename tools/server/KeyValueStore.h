#pragma once

#include <json/json.h>

#include <cstdint>
#include <string>

#include "tools/server/Database.h"

// The cloud key-value store: one document per account, each write naming the version it
// replaces, so that two devices writing at once cannot lose each other's change unseen. Not
// thread safe: the routes serialise every call.
class KeyValueStore {
 public:
  struct Answer {
    int status = 200;
    Json::Value body = Json::objectValue;
  };

  explicit KeyValueStore(Database& db);
  void reset();

  // An account name: 1 to 64 letters, digits, '_', '-' or '.'.
  static bool validAccount(const std::string& account);
  // {"version": V, "document": {...}}; an account never written: version 0, an empty document.
  Answer read(const std::string& account);
  // {"version": V}.
  Answer version(const std::string& account);
  // Replaces the document when replacedVersion is the current one: {"version": V + 1}; a stale
  // version: 409 with the current one; a body that is not a JSON object: 400.
  Answer write(const std::string& account, int64_t replacedVersion, const std::string& body);

 private:
  Database& db_;
};
