#pragma once

#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "game/social/BlitzGame.h"

// How a request of one match ended: the server took it; it may take it later (no answer, a
// time-out, 5xx, a reply that cannot be read or addresses no match); it refused it for good (a
// 4xx status, or a match of unknown state).
enum class BlitzOutcome { kAccepted, kRetry, kRefused };

// What the game server answered; every operation does nothing unless overridden.
class BlitzGameManagerDelegate {
 public:
  virtual ~BlitzGameManagerDelegate() = default;
  virtual void onGamesAndPlayersReceived(const std::vector<Blitz::Game>& /*active*/,
                                         const std::vector<Blitz::Game>& /*archived*/,
                                         const std::vector<Blitz::Player>& /*players*/, bool /*ok*/) {}
  virtual void onInvitationResult(const Blitz::Game&, bool /*ok*/) {}
  // The outcome tells the provider a refusal for good from a failure worth retrying.
  virtual void onTurnResult(const Blitz::Game&, bool /*ok*/, BlitzOutcome) {}
  virtual void onRewardResult(const Blitz::Game&, bool /*ok*/, BlitzOutcome) {}
  virtual void onRejectResult(const Blitz::Game&, bool /*ok*/, BlitzOutcome) {}
  virtual void onProfileResult(bool /*ok*/) {}
};

class BlitzGameLoader;

// Told when a request whose reply is one match has been read.
class BlitzGameLoaderDelegate {
 public:
  virtual ~BlitzGameLoaderDelegate() = default;
  virtual void gameLoaded(BlitzGameLoader* loader, const Blitz::Game& game, bool ok) = 0;
};

// A request whose reply is one match under "game": a match of unknown state or without an id, a
// reply that is not a JSON object, or any status but 200 reads as a default match and a failure.
class BlitzGameLoader {
 public:
  using Callback = std::function<void(const Blitz::Game&, bool)>;
  BlitzGameLoader(std::string path, BlitzGameLoaderDelegate* delegate, Callback callback)
      : path(std::move(path)), delegate(delegate), callback(std::move(callback)) {}

  void send(const std::function<std::string()>& query, const std::string& body);
  // Reads a reply into game (a default match unless accepted).
  static BlitzOutcome readGame(int32_t status, const std::string& body, Blitz::Game& game);

  const std::string path;
  BlitzGameLoaderDelegate* delegate;
  Callback callback;
  BlitzOutcome outcome = BlitzOutcome::kRetry;
};

// The client of the game server's six Blitz requests.
class BlitzGameManager : public BlitzGameLoaderDelegate {
 public:
  static BlitzGameManager* instance();

  void addDelegate(BlitzGameManagerDelegate* delegate);
  void removeDelegate(BlitzGameManagerDelegate* delegate);

  // Asks for the secure id first when none is stored.
  void requestGamesAndPlayers();
  void invite(int64_t opponentPlayerId, const BlitzGameLoader::Callback& callback);
  void submitTurn(const Blitz::Game& game);
  void requestReward(const Blitz::Game& game);
  void rejectGame(const Blitz::Game& game);
  void setProfileVisible(bool visible);
  // The query every request carries.
  std::string commonQuery() const;

  // The request bodies, as sent.
  static std::string turnBody(const Blitz::Game& game);
  static std::string profileBody(bool visible);

  void gameLoaded(BlitzGameLoader* loader, const Blitz::Game& game, bool ok) override;

 private:
  void sendGameRequest(const std::string& path, const std::string& extra, const std::string& body,
                       const BlitzGameLoader::Callback& callback);
  void tell(const std::function<void(BlitzGameManagerDelegate*)>& call);

  std::set<BlitzGameManagerDelegate*> delegates_;
};
