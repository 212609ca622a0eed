#pragma once

#include <json/json.h>

#include <cstdint>

#include "tools/server/Database.h"

// The players' progress documents (what "/registration" carries besides the registration) and
// the "/experience" summaries built from them: a friend is found by the social account id its
// own document names. Not thread safe: the routes serialise every call.
class ProgressRules {
 public:
  explicit ProgressRules(Database& db);
  void reset();

  // Keeps the document as the account's progress; a body without "experience" is no report.
  void store(int64_t account, const Json::Value& document);
  // {"mine": true}: the caller's own summary; else one summary for every account whose document
  // names one of the body's "socialAccounts", in the order asked.
  Json::Value experience(int64_t caller, const Json::Value& body);

 private:
  Json::Value summary(int64_t account);
  Database& db_;
};
