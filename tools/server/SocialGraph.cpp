/*
 * Plays a small social network whose accounts are held in memory, while access tokens and dialog
 * records live in SQLite. Requests that carry a token first turn it into an account through owner,
 * and answer 401 when that fails. Accounts must be loaded before a login can succeed, since a
 * token is granted only to an account found in memory. The account pointers handed out point into
 * accounts_, so they must not be kept across a successful load. A reset empties the two tables and
 * leaves the accounts alone.
 */
#include "tools/server/SocialGraph.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/JsonText.h"
#include "tools/server/RandomHex.h"

namespace {

SocialGraph::Answer refuse(int status, const std::string& type, const std::string& why) {
  SocialGraph::Answer answer;
  answer.status = status;
  answer.body["error"]["type"] = type;
  answer.body["error"]["message"] = why;
  return answer;
}

// One answer for an empty token, an unknown one, and one whose account is not among those loaded.
SocialGraph::Answer badToken() { return refuse(401, "OAuthException", "invalid access token"); }

// The loop variable is unsigned so that c >> 4 stays within 0 to 15. For '[' (0x5b) the two
// indexes are 5 and 11, giving "%5B".
std::string percentEncode(const std::string& text) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : text) {
    if (std::isalnum(c) || c == '-' || c == '_' || c == '.') {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 15];
    }
  }
  return out;
}

// What one account may see of another: friends and object return just this, and me adds the
// birthday and gender for the token's own account.
Json::Value summary(const SocialGraph::Account& account) {
  Json::Value value;
  value["id"] = account.id;
  value["name"] = account.name;
  return value;
}

}  // namespace

SocialGraph::SocialGraph(Database& db) : db_(db) {
  db_.run("CREATE TABLE IF NOT EXISTS social_tokens (token TEXT PRIMARY KEY, account TEXT NOT NULL)");
  // AUTOINCREMENT keeps the ids rising even after reset has deleted the rows, so a post or request
  // number is not handed out twice from one database.
  db_.run(
      "CREATE TABLE IF NOT EXISTS social_dialogs (id INTEGER PRIMARY KEY AUTOINCREMENT, kind TEXT, "
      "account TEXT, body TEXT)");
}

bool SocialGraph::load(const std::string& seedPath, std::string& error) {
  std::ifstream file(seedPath, std::ios::binary);
  if (!file) {
    error = "cannot read " + seedPath;
    return false;
  }
  Json::Value root;
  std::string parseErrors;
  const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  if (!Platform::parseJsonLenient(text, root, parseErrors) || !root.isObject() || !root["accounts"].isArray()) {
    error = seedPath + ": not an object with an \"accounts\" array";
    return false;
  }
  // Built aside and moved into accounts_ at the very end, so that every early return leaves the
  // earlier accounts in place.
  std::map<std::string, Account> loaded;
  for (const Json::Value& entry : root["accounts"]) {
    if (!entry.isObject() || !entry["id"].isString() || entry["id"].asString().empty() || !entry["name"].isString()) {
      error = seedPath + ": every account needs a text \"id\" and \"name\"";
      return false;
    }
    // A repeated id lands on the same entry: the later name, birthday and gender win, while the
    // friends of both are joined.
    Account& account = loaded[entry["id"].asString()];
    account.id = entry["id"].asString();
    account.name = entry["name"].asString();
    account.birthday = entry["birthday"].isString() ? entry["birthday"].asString() : "";
    account.gender = entry["gender"].isString() ? entry["gender"].asString() : "";
    for (const Json::Value& other : entry["friends"]) {
      if (other.isString()) account.friends.push_back(other.asString());
    }
  }
  // A second pass, because a friend may be named before its own entry is read. If only A names B,
  // B gains A here. The list that grows is always another account's, never the one being walked,
  // since naming oneself is refused.
  for (auto& [id, account] : loaded) {
    for (const std::string& other : account.friends) {
      auto found = loaded.find(other);
      if (found == loaded.end() || other == id) {
        error = seedPath + ": " + id + " names an unknown friend " + other;
        return false;
      }
      auto& back = found->second.friends;
      if (std::find(back.begin(), back.end(), id) == back.end()) back.push_back(id);
    }
  }
  accounts_ = std::move(loaded);
  return true;
}

void SocialGraph::reset() {
  db_.run("DELETE FROM social_tokens");
  db_.run("DELETE FROM social_dialogs");
}

const SocialGraph::Account* SocialGraph::account(const std::string& id) const {
  auto found = accounts_.find(id);
  return found == accounts_.end() ? nullptr : &found->second;
}

// Null also when the token's row is there but its account is not, as can happen when the database
// outlives a change of the seed.
const SocialGraph::Account* SocialGraph::owner(const std::string& token) {
  if (token.empty()) return nullptr;
  const auto rows = db_.query("SELECT account FROM social_tokens WHERE token = ?", {token});
  return rows.empty() ? nullptr : account(rows[0][0]);
}

SocialGraph::Answer SocialGraph::login(const std::string& accountId) {
  if (!account(accountId)) return refuse(404, "OAuthException", "unknown account");
  Answer answer;
  // 40 digits of 4 bits each make 160 random bits. Every login adds a row, so earlier tokens of
  // the account keep working until reset.
  const std::string token = randomHex(40);
  db_.run("INSERT INTO social_tokens (token, account) VALUES (?, ?)", {token, accountId});
  answer.body["access_token"] = token;
  return answer;
}

SocialGraph::Answer SocialGraph::me(const std::string& token) {
  const Account* self = owner(token);
  if (!self) return badToken();
  Answer answer;
  answer.body = summary(*self);
  if (!self->birthday.empty()) answer.body["birthday"] = self->birthday;
  if (!self->gender.empty()) answer.body["gender"] = self->gender;
  return answer;
}

SocialGraph::Answer SocialGraph::friends(const std::string& token) {
  const Account* self = owner(token);
  if (!self) return badToken();
  Answer answer;
  answer.body["data"] = Json::arrayValue;
  // The dereference relies on load having refused any friend that has no account.
  for (const std::string& id : self->friends) answer.body["data"].append(summary(*account(id)));
  return answer;
}

SocialGraph::Answer SocialGraph::object(const std::string& token, const std::string& id) {
  // The token only has to belong to some account; the object asked for need not be a friend of it.
  if (!owner(token)) return badToken();
  const Account* found = account(id);
  if (!found) return refuse(404, "GraphMethodException", "unknown object " + id);
  Answer answer;
  answer.body = summary(*found);
  return answer;
}

SocialGraph::Answer SocialGraph::dialog(const std::string& token, const std::string& kind, const Json::Value& body) {
  const Account* self = owner(token);
  if (!self) return badToken();
  if (kind != "apprequests" && kind != "feed") return refuse(404, "GraphMethodException", "unknown dialog " + kind);
  Json::StreamWriterBuilder writer;
  writer["indentation"] = "";
  // The body is recorded as sent, including recipients the loop below leaves out of the result.
  db_.run("INSERT INTO social_dialogs (kind, account, body) VALUES (?, ?, ?)",
          {kind, self->id, Json::writeString(writer, body)});
  // Must directly follow the insert, as another one on this connection would change the id.
  const std::string recorded = std::to_string(db_.lastInsertId());
  std::string result = "fbconnect://success?";
  if (kind == "feed") {
    result += "post_id=" + percentEncode(self->id + "_" + recorded);
  } else {
    result += "request=" + recorded;
    int index = 0;
    for (const Json::Value& to : body["to"]) {
      const std::string id = to.isString() ? to.asString() : "";
      // Recipients who are not friends are skipped before index moves on, so the numbering has no
      // gaps. For request 7 to "u2", "x" and "u3", where "x" is no friend, the result ends in
      // "request=7&to%5B0%5D=u2&to%5B1%5D=u3".
      if (std::find(self->friends.begin(), self->friends.end(), id) == self->friends.end()) continue;
      result += "&" + percentEncode("to[" + std::to_string(index++) + "]") + "=" + percentEncode(id);
    }
  }
  Answer answer;
  answer.body["result"] = result;
  return answer;
}
