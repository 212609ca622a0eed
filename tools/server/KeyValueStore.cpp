/*
 * Stores one JSON document per account in a database table and guards each replacement with a
 * version number. A write must name the version it replaces: on a match the document is stored
 * under the next number, otherwise the current number goes back to the client. Refusals are
 * returned as a status with an "error" member. The version check and the store are separate
 * statements, so overlapping writes could both pass the check.
 */
#include "tools/server/KeyValueStore.h"

#include <cctype>
#include <sstream>

namespace {

KeyValueStore::Answer refuse(int status, const std::string& why) {
  KeyValueStore::Answer answer;
  answer.status = status;
  answer.body["error"] = why;
  return answer;
}

}  // namespace

KeyValueStore::KeyValueStore(Database& db) : db_(db) {
  db_.run("CREATE TABLE IF NOT EXISTS kv_documents (account TEXT PRIMARY KEY, version INTEGER NOT NULL, document TEXT NOT NULL)");
}

void KeyValueStore::reset() { db_.run("DELETE FROM kv_documents"); }

bool KeyValueStore::validAccount(const std::string& account) {
  if (account.empty() || account.size() > 64) return false;
  // The bytes are taken as unsigned because std::isalnum is undefined for negative values, which a
  // signed char gives for non-ASCII text.
  for (unsigned char c : account) {
    if (!std::isalnum(c) && c != '_' && c != '-' && c != '.') return false;
  }
  return true;
}

KeyValueStore::Answer KeyValueStore::read(const std::string& account) {
  if (!validAccount(account)) return refuse(400, "bad account name");
  Answer answer;
  // These defaults stand for an account with no row, so a first write names version 0.
  answer.body["version"] = Json::Int64(0);
  answer.body["document"] = Json::Value(Json::objectValue);
  const auto rows = db_.query("SELECT version, document FROM kv_documents WHERE account = ?", {account});
  if (rows.empty()) return answer;
  answer.body["version"] = Json::Int64(std::stoll(rows[0][0]));
  Json::CharReaderBuilder reader;
  std::istringstream stream(rows[0][1]);
  std::string errors;
  Json::parseFromStream(reader, stream, &answer.body["document"], &errors);
  return answer;
}

KeyValueStore::Answer KeyValueStore::version(const std::string& account) {
  Answer answer = read(account);
  if (answer.status == 200) answer.body.removeMember("document");
  return answer;
}

KeyValueStore::Answer KeyValueStore::write(const std::string& account, int64_t replacedVersion, const std::string& body) {
  if (!validAccount(account)) return refuse(400, "bad account name");
  Json::Value document;
  Json::CharReaderBuilder reader;
  std::istringstream stream(body);
  std::string errors;
  if (!Json::parseFromStream(reader, stream, &document, &errors) || !document.isObject()) {
    return refuse(400, "the document is not a JSON object");
  }
  // The account passed the check above, so this answer is not a refusal and has a version. With 3
  // stored, a write naming 3 stores 4; a second one naming 3 then gets 409 with 4.
  const int64_t current = version(account).body["version"].asInt64();
  if (replacedVersion != current) {
    Answer stale = refuse(409, "stale version");
    stale.body["version"] = Json::Int64(current);
    return stale;
  }
  Json::StreamWriterBuilder writer;
  writer["indentation"] = "";
  db_.run("INSERT INTO kv_documents (account, version, document) VALUES (?, ?, ?) "
          "ON CONFLICT(account) DO UPDATE SET version = excluded.version, document = excluded.document",
          {account, current + 1, Json::writeString(writer, document)});
  Answer answer;
  answer.body["version"] = Json::Int64(current + 1);
  return answer;
}
