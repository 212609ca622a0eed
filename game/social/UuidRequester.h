#pragma once

#include <functional>
#include <vector>

// The device's secure id on the game server: asked once by a registration request and kept in
// "PREFS_USER_ID_%1"; every game-server request carries it.
class UuidRequester {
 public:
  static UuidRequester* instance();
  // Queues the callback and starts: with an id stored it is called at once with true; otherwise
  // one registration request answers every callback queued meanwhile, in order.
  void requestSecureId(const std::function<void(bool)>& done);
  void start();

 private:
  void finish(bool ok);

  std::vector<std::function<void(bool)>> callbacks_;
  bool inFlight_ = false;
};
