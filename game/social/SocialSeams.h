#pragma once

#include <functional>

class XMLNode;

// Stand-ins for the social services: nobody is logged in and no server answers; whatever asks
// hears its answer at once.

class GameCenterBridge {
 public:
  static bool isLoggedIn() { return false; }
  static bool isLoginRequired() { return false; }
  static void init();
  static void showAchievements();
  static void showLeaderboards();
};

class ServerConfigManager {
 public:
  static ServerConfigManager* instance();
  // No configuration has arrived.
  XMLNode* getConfig() const { return nullptr; }
  void requestConfig();
};

class UuidRequester {
 public:
  static UuidRequester* instance();
  // Answered at once: no secure identifier can be had without the server.
  void requestSecureId(const std::function<void(bool)>& done);
};
