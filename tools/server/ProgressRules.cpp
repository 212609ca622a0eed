/*
 * Keeps each account's latest progress report as JSON text and answers summary requests from it.
 * Storing a report also records which account its social ids belong to, and that index turns the
 * ids in a later request into accounts. Each summary joins the win count and hidden flag from the
 * accounts table, which is read but not created here, with three members of the stored report.
 */
#include "tools/server/ProgressRules.h"

#include <sstream>

namespace {

std::string compact(const Json::Value& value) {
  Json::StreamWriterBuilder writer;
  writer["indentation"] = "";
  return Json::writeString(writer, value);
}

}  // namespace

ProgressRules::ProgressRules(Database& db) : db_(db) {
  db_.run("CREATE TABLE IF NOT EXISTS progress (account INTEGER PRIMARY KEY, document TEXT NOT NULL)");
  db_.run(
      "CREATE TABLE IF NOT EXISTS social_accounts (type TEXT, id TEXT, account INTEGER, PRIMARY KEY (type, id))");
}

void ProgressRules::reset() {
  db_.run("DELETE FROM progress");
  db_.run("DELETE FROM social_accounts");
}

void ProgressRules::store(int64_t account, const Json::Value& document) {
  // The object test comes first because JsonCpp allows member lookup just on objects and null. A
  // missing member reads as null, so a report without "experience" leaves the earlier one in
  // place.
  if (!document.isObject() || !document["experience"].isObject()) return;
  db_.run("INSERT OR REPLACE INTO progress (account, document) VALUES (?, ?)", {account, compact(document)});
  // A missing list reads as null and gives no iterations, and a malformed entry is skipped without
  // losing the rest.
  for (const Json::Value& social : document["socialAccounts"]) {
    if (!social.isObject() || !social["type"].isString() || !social["id"].isString()) continue;
    // An id moves to the account that reports it last (a network account logged in on a new device).
    db_.run("INSERT OR REPLACE INTO social_accounts (type, id, account) VALUES (?, ?, ?)",
            {social["type"].asString(), social["id"].asString(), account});
  }
}

Json::Value ProgressRules::summary(int64_t account) {
  Json::Value entry;
  const auto rows = db_.query("SELECT win_count, hidden FROM accounts WHERE id = ?", {account});
  entry["playerId"] = Json::Int64(account);
  entry["blitzProtocol"] = 2;
  entry["winCount"] = rows.empty() ? 0 : std::stoi(rows[0][0]);
  entry["hidden"] = rows.empty() ? 0 : std::stoi(rows[0][1]);
  const auto stored = db_.query("SELECT document FROM progress WHERE account = ?", {account});
  Json::Value document;
  if (!stored.empty()) {
    Json::CharReaderBuilder reader;
    std::string errors;
    std::istringstream text(stored[0][0]);
    Json::parseFromStream(reader, text, &document, &errors);
  }
  // With no stored report, document is null and these three members get empty values of their own
  // type, so the reply holds a string, an array and an object either way.
  entry["customData"] = document["customData"].isString() ? document["customData"].asString() : "";
  entry["socialAccounts"] = document["socialAccounts"].isArray() ? document["socialAccounts"] : Json::arrayValue;
  entry["experience"] = document["experience"].isObject() ? document["experience"] : Json::objectValue;
  return entry;
}

Json::Value ProgressRules::experience(int64_t caller, const Json::Value& body) {
  Json::Value reply;
  reply["accountsExperience"] = Json::arrayValue;
  if (body["mine"].asBool()) {
    reply["accountsExperience"].append(summary(caller));
    return reply;
  }
  for (const Json::Value& social : body["socialAccounts"]) {
    if (!social.isObject() || !social["type"].isString() || !social["id"].isString()) continue;
    const auto rows = db_.query("SELECT account FROM social_accounts WHERE type = ? AND id = ?",
                                {social["type"].asString(), social["id"].asString()});
    // Ids that lead to no account are left out, as is the caller's own account, so the reply can
    // be shorter than the list asked for.
    if (!rows.empty() && std::stoll(rows[0][0]) != caller) reply["accountsExperience"].append(summary(std::stoll(rows[0][0])));
  }
  return reply;
}
