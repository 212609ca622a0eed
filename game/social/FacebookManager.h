#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

using PlayerInfo = std::map<std::string, std::string>;

// The one listener of the social network's bridge (the network manager).
class FacebookManagerDelegate {
 public:
  virtual ~FacebookManagerDelegate() = default;
  virtual void onMeLoaded() = 0;
  virtual void onFriendsLoaded() = 0;
  virtual void onSessionOpened() = 0;
  virtual void onSessionClosed() = 0;
  virtual std::string getErrorTitle() = 0;
  virtual std::string getErrorMessage() = 0;
  virtual void onAppRequestNotSent() = 0;
  virtual void onAppRequestSent(const std::vector<std::string>& recipients) = 0;
  // Null when the object could not be had.
  virtual void onUserInfoReceived(const PlayerInfo* info) = 0;
};

// The bridge over the social network (the local network of the reference server, under
// "/graph"): the login session, the player's profile and friends, single objects, the app
// request dialog and picture addresses. Every answer comes on the main loop. Traced as "social
// session open|closed|failed".
class FacebookManager {
 public:
  enum class SessionState { Created, Opening, Open, Closed, ClosedLoginFailed };

  static FacebookManager* instance();
  // Off on a system whose version begins with "5": nothing then talks to the network.
  static bool socialEnabled();

  // Opens the session: a remembered token opens it silently; otherwise, when allowed, the login
  // page asks the player. Once open, fetches the profile and the friends when asked.
  void openSession(bool allowLoginUi, bool fetchOnOpen);
  void login() { openSession(true, true); }
  // Open: fetches the profile and friends again; else tries to open silently.
  void refresh();
  // Closes the session and forgets its token, the profile and the friends.
  void closeSession();
  // The object of the path (a user id); the answer is onUserInfoReceived.
  void requestGraphPath(const std::string& path);
  // The app request dialog: to the ids of parameters' "to" (comma separated), or to every
  // friend when none is named.
  void sendAppRequest(const std::string& title, const std::string& message,
                      const std::map<std::string, std::string>& parameters);

  // The network's address for the pictures and the graph: the game server's, under "/graph";
  // empty without a server.
  static std::string graphHost();
  static std::string pictureUrl(const std::string& userId, int32_t width, int32_t height);
  // The recipients of a dialog's result address ("...?request=N&to%5B0%5D=ID..."): null unless it
  // names a "request".
  static std::optional<std::vector<std::string>> appRequestRecipients(const std::string& resultUrl);

  SessionState sessionState() const { return state_; }

  FacebookManagerDelegate* delegate = nullptr;
  PlayerInfo userInfo;
  std::map<std::string, PlayerInfo> friends;  // by friend id
  std::string accessToken;

 private:
  void opened(const std::string& token, bool fetchOnOpen);
  // The login failed or a session error: closed, and the player told unless closed plainly.
  void failed(const std::string& why);
  void fetchMeAndFriends();
  // GETs graph PATH with the token; the reply's JSON object, or null with the reason.
  void graphGet(const std::string& path, const std::function<void(int32_t status, const std::string& body)>& reply);

  SessionState state_ = SessionState::Created;
  // Bumped by every close, so that the answers of a closed session's requests are dropped.
  int32_t generation_ = 0;
};
