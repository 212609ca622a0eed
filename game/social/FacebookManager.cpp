/*
 * Runs the social session and the requests made within it. openSession reuses a stored token or
 * goes through the login, and both ways end in opened or failed; the delegate hears of each
 * change. Requests go through HttpCall to the "/graph" path of the game server, and without a
 * server address they get an empty URL. generation_ ties session callbacks to the session that
 * started them: closeSession raises it, and a callback holding the older number does nothing.
 */
#include "game/social/FacebookManager.h"

#include <json/json.h>

#include <sstream>

#include "game/social/BlitzServer.h"
#include "game/social/HttpCall.h"
#include "platform/Device.h"
#include "platform/JsonText.h"
#include "platform/Log.h"
#include "platform/SocialNetworkClient.h"
#include "qvframework/app/ApplicationFunctionality.h"
#include "qvframework/core/MainThread.h"
#include "qvframework/core/QvString.h"
#include "qvframework/core/RoadTrace.h"
#include "qvframework/core/TextEncoding.h"

namespace Client = Platform::SocialNetworkClient;

namespace {

// A valid text that is not an object is refused too, since the callers go on to look up members by
// name.
bool parseObject(const std::string& text, Json::Value& out) {
  std::string error;
  return Platform::parseJson(text, out, error) && out.isObject();
}

// Form decoding: "%41+b" gives "A b". A "%" without two hex digits after it is kept as it stands,
// so "100%" comes through unchanged and stoi is never given text it cannot convert.
std::string percentDecode(const std::string& text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '%' && i + 2 < text.size() && std::isxdigit(static_cast<unsigned char>(text[i + 1])) &&
        std::isxdigit(static_cast<unsigned char>(text[i + 2]))) {
      out += static_cast<char>(std::stoi(text.substr(i + 1, 2), nullptr, 16));
      i += 2;
    } else {
      out += text[i] == '+' ? ' ' : text[i];
    }
  }
  return out;
}

// The text members of an object among keys.
PlayerInfo infoOf(const Json::Value& object, std::initializer_list<const char*> keys) {
  PlayerInfo info;
  for (const char* key : keys) {
    // A missing member reads as null, not as a string, so its key is left out instead of being
    // stored empty.
    if (object[key].isString()) info[key] = object[key].asString();
  }
  return info;
}

}  // namespace

FacebookManager* FacebookManager::instance() {
  // The one instance lasts until the program exits, which is why callbacks can hold a bare this.
  static FacebookManager manager;
  return &manager;
}

// rfind from position 0 tests the prefix only: "5.1" turns the network off, "6.0" and "15.0" do
// not.
bool FacebookManager::socialEnabled() { return Platform::systemVersion().rfind('5', 0) != 0; }

std::string FacebookManager::graphHost() {
  return BlitzServer::url().empty() ? std::string() : BlitzServer::url() + "/graph";
}

std::string FacebookManager::pictureUrl(const std::string& userId, int32_t width, int32_t height) {
  if (graphHost().empty()) return "";
  return graphHost() + "/" + queryValueEncode(userId) + "/picture?width=" + std::to_string(width) +
         "&height=" + std::to_string(height);
}

void FacebookManager::openSession(bool allowLoginUi, bool fetchOnOpen) {
  // A second call during an opening is dropped along with its fetchOnOpen; the first call's choice
  // stands.
  if (!socialEnabled() || state_ == SessionState::Opening) return;
  if (state_ == SessionState::Open) {
    if (fetchOnOpen) fetchMeAndFriends();
    return;
  }
  const std::string remembered = Client::storedToken();
  if (!remembered.empty()) {
    state_ = SessionState::Opening;
    // Opened on a later turn of the main loop, so the caller returns before the delegate is
    // called. If the session is closed in between, the numbers differ and the remembered token is
    // not brought back.
    QvF::MainThread::post([this, remembered, fetchOnOpen, generation = generation_] {
      if (generation == generation_) opened(remembered, fetchOnOpen);
    });
    return;
  }
  // Without a stored token a silent call ends here, with the state unchanged and no popup.
  if (!allowLoginUi) return;
  state_ = SessionState::Opening;
  // The login page: the player's answer, then the network's grant for the device's account.
  const Client::LoginAnswer answer = Client::takeLoginAnswer();
  const std::string account = Client::account();
  if (answer != Client::LoginAnswer::Ok || account.empty()) {
    const std::string why = answer == Client::LoginAnswer::Cancel ? "the player cancelled the login"
                            : answer == Client::LoginAnswer::Fail ? "the login page failed"
                                                                  : "the device has no network account";
    QvF::MainThread::post([this, why] { failed(why); });
    return;
  }
  const std::string url = graphHost().empty() ? "" : graphHost() + "/oauth/access_token?account=" + queryValueEncode(account);
  HttpCall::send(url, std::string(), BlitzServer::timeoutSeconds(),
                 [this, fetchOnOpen, generation = generation_](int32_t status, const std::string& body) {
                   if (generation != generation_) return;
                   Json::Value reply;
                   if (status != 200 || !parseObject(body, reply) || !reply["access_token"].isString() ||
                       reply["access_token"].asString().empty()) {
                     failed("the network refused the login (" + std::to_string(status) + ")");
                     return;
                   }
                   // Stored before opened runs, so that a delegate closing the session from its
                   // callback also erases this token; the other order would leave it behind.
                   Client::storeToken(reply["access_token"].asString());
                   opened(reply["access_token"].asString(), fetchOnOpen);
                 });
}

void FacebookManager::opened(const std::string& token, bool fetchOnOpen) {
  state_ = SessionState::Open;
  accessToken = token;
  RoadTrace::line("social session open");
  if (delegate) delegate->onSessionOpened();
  // The state is tested again because the delegate may have closed the session in the call above.
  if (fetchOnOpen && state_ == SessionState::Open) fetchMeAndFriends();
}

void FacebookManager::failed(const std::string& why) {
  Platform::logLine("social network: " + why);
  RoadTrace::line("social session failed");
  state_ = SessionState::ClosedLoginFailed;
  closeSession();
  // closeSession leaves the state at Closed, so the failure is recorded after it. A delegate asked
  // from within onSessionClosed still sees Closed.
  state_ = SessionState::ClosedLoginFailed;
  std::string title = "Error", message = "Connection to Facebook failed. Please, try again.";
  if (delegate) {
    title = delegate->getErrorTitle();
    message = delegate->getErrorMessage();
  }
  QvNative::ApplicationFunctionality::showPopup(QvString::createWithStdString(title),
                                                QvString::createWithStdString(message));
}

void FacebookManager::refresh() {
  if (state_ == SessionState::Open) {
    if (socialEnabled()) fetchMeAndFriends();
    return;
  }
  // Never shows a login: with no stored token, or while an opening is under way, this does
  // nothing.
  openSession(false, true);
}

void FacebookManager::closeSession() {
  // Replies still on their way are cut off by this: one requested under number 3 finds 4 and is
  // dropped, so it cannot refill the data cleared below.
  ++generation_;
  // The stored token goes too, so the next openSession needs the login page again.
  Client::storeToken("");
  userInfo.clear();
  friends.clear();
  accessToken.clear();
  state_ = SessionState::Closed;
  RoadTrace::line("social session closed");
  if (delegate) delegate->onSessionClosed();
}

void FacebookManager::graphGet(const std::string& path,
                               const std::function<void(int32_t status, const std::string& body)>& reply) {
  const std::string url =
      graphHost().empty() ? "" : graphHost() + "/" + path + "?access_token=" + queryValueEncode(accessToken);
  // nullopt means no body at all, unlike the empty string with which the login request is sent.
  HttpCall::send(url, std::nullopt, BlitzServer::timeoutSeconds(),
                 [this, reply, generation = generation_](int32_t status, const std::string& body) {
                   // The status is not examined here; each caller handles its own failures.
                   if (generation == generation_) reply(status, body);
                 });
}

// The two requests are independent, and either may be answered first or fail alone. Only the
// profile reply acts on a 401: it closes the session, after which a later friends reply is dropped
// by its generation number.
void FacebookManager::fetchMeAndFriends() {
  graphGet("me", [this](int32_t status, const std::string& body) {
    Json::Value me;
    if (status == 401) {
      // The network no longer knows the token: no session.
      Platform::logLine("social network: the session's token was refused");
      closeSession();
      return;
    }
    if (status != 200 || !parseObject(body, me)) {
      Platform::logLine("error = profile request answered " + std::to_string(status));
      return;
    }
    userInfo = infoOf(me, {"id", "birthday", "gender", "name"});
    if (delegate) delegate->onMeLoaded();
  });
  graphGet("me/friends", [this](int32_t status, const std::string& body) {
    Json::Value list;
    if (status != 200 || !parseObject(body, list)) {
      Platform::logLine("error = friends request answered " + std::to_string(status));
      return;
    }
    std::map<std::string, PlayerInfo> loaded;
    for (const Json::Value& entry : list["data"]) {
      // An entry without a text id has no key to be filed under and is skipped; if an id occurs
      // twice, the later entry wins.
      if (!entry.isObject() || !entry["id"].isString()) continue;
      loaded[entry["id"].asString()] = infoOf(entry, {"id", "name"});
    }
    // Replaced as a whole, so people no longer in the reply disappear. A failed request returns
    // earlier and keeps the previous list.
    friends = std::move(loaded);
    if (delegate) delegate->onFriendsLoaded();
  });
}

void FacebookManager::requestGraphPath(const std::string& path) {
  if (!socialEnabled()) return;
  graphGet(queryValueEncode(path), [this](int32_t status, const std::string& body) {
    Json::Value object;
    const bool ok = status == 200 && parseObject(body, object);
    const PlayerInfo info = ok ? infoOf(object, {"name", "id"}) : PlayerInfo();
    // Null tells the delegate that the request failed. The pointer is to a local, valid only
    // during the call.
    if (delegate) delegate->onUserInfoReceived(ok ? &info : nullptr);
  });
}

void FacebookManager::sendAppRequest(const std::string& title, const std::string& message,
                                     const std::map<std::string, std::string>& parameters) {
  if (!socialEnabled()) return;
  const auto notSent = [this] {
    if (delegate) delegate->onAppRequestNotSent();
  };
  // The dialog's answer is taken only when the session is open. A refusal is posted, so the
  // delegate is not called from inside this method.
  if (state_ != SessionState::Open || !Client::takeDialogAnswer()) {
    QvF::MainThread::post(notSent);
    return;
  }
  Json::Value request;
  request["title"] = title;
  request["message"] = message;
  // Set up as an array beforehand, so that having no recipients sends [] and not a missing member.
  request["to"] = Json::arrayValue;
  auto named = parameters.find("to");
  // A "to" parameter of "11,12" addresses those two. One that is present but empty addresses
  // nobody; only its absence selects the whole friends list.
  if (named != parameters.end()) {
    std::istringstream ids(named->second);
    for (std::string id; std::getline(ids, id, ',');) request["to"].append(id);
  } else {
    for (const auto& entry : friends) request["to"].append(entry.first);
  }
  Json::StreamWriterBuilder writer;
  writer["indentation"] = "";
  const std::string url =
      graphHost().empty() ? "" : graphHost() + "/dialog/apprequests?access_token=" + queryValueEncode(accessToken);
  HttpCall::send(url, Json::writeString(writer, request), BlitzServer::timeoutSeconds(),
                 [this, notSent](int32_t status, const std::string& body) {
                   Json::Value reply;
                   std::optional<std::vector<std::string>> recipients;
                   if (status == 200 && parseObject(body, reply) && reply["result"].isString()) {
                     recipients = appRequestRecipients(reply["result"].asString());
                   }
                   // A refused request, an unreadable reply and a result without a request id all
                   // count as not sent.
                   if (!recipients) return notSent();
                   if (delegate) delegate->onAppRequestSent(*recipients);
                 });
}

// Reads the query of the result URL: "?request=9&to%5B0%5D=11&to%5B1%5D=12" gives "11" and "12".
// Without a "?" or a "request" key the answer is nullopt, while a request with no recipients gives
// an empty list and still counts as sent.
std::optional<std::vector<std::string>> FacebookManager::appRequestRecipients(const std::string& resultUrl) {
  const std::size_t mark = resultUrl.find('?');
  if (mark == std::string::npos) return std::nullopt;
  bool request = false;
  std::vector<std::string> recipients;
  std::istringstream pairs(resultUrl.substr(mark + 1));
  for (std::string pair; std::getline(pairs, pair, '&');) {
    const std::size_t equals = pair.find('=');
    const std::string key = percentDecode(pair.substr(0, equals));
    // A pair without "=" has an empty value; its whole text is the key, as substr(0, npos) takes
    // everything.
    const std::string value = equals == std::string::npos ? "" : percentDecode(pair.substr(equals + 1));
    if (key == "request") request = true;
    // Keys are decoded first, so "to%5B0%5D" has become "to[0]" and the prefix test accepts any
    // index.
    if (key.rfind("to", 0) == 0) recipients.push_back(value);
  }
  if (!request) return std::nullopt;
  return recipients;
}
