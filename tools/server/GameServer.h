#pragma once

#include <httplib.h>
#include <json/json.h>

#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "tools/server/AdNetwork.h"
#include "tools/server/AnalyticsStore.h"
#include "tools/server/Database.h"
#include "tools/server/GameRules.h"
#include "tools/server/KeyValueStore.h"
#include "tools/server/ProgressRules.h"
#include "tools/server/ScorerStore.h"
#include "tools/server/SocialGraph.h"
#include "tools/server/VideoCatalogue.h"

// The HTTP side of the reference server: the game server's routes, the configuration file, and
// with admin on the test routes (request log, faults, reset, clock).
class GameServer {
 public:
  struct Options {
    std::string dataDir;     // empty: the state lives in memory
    std::string contentDir;  // files served as they are
    int64_t now = -1;        // -1: the machine's clock
    bool admin = false;
    std::string socialSeed;  // the social network's accounts; empty: none
  };

  // Throws when the social seed cannot be read.
  explicit GameServer(const Options& options);
  // Binds 127.0.0.1 (port 0: any free one); the port, or -1.
  int bind(int port);
  void listen() { http_.listen_after_bind(); }
  void stop() { http_.stop(); }

 private:
  // What the next requests of one path get instead of the normal answer.
  struct Fault {
    int count = 0;
    int status = 0;         // answer this status, nothing done
    int delayMs = 0;        // done, answered late
    int trickleMs = 0;      // done, headers at once, then the body a byte at a time this far apart
    std::string body;       // answered with this body (status 200 unless given), nothing done
    std::string gameField;  // done, then the reply's "game" altered: "unknown-state", "huge-id", "other-id"
  };

  // The status, type and body of one answer.
  struct Reply {
    int status = 200;
    std::string type = "application/json";
    std::string body;
  };
  // Answers through the faults of the path (the path is the fault's key), then logs.
  void serve(const std::string& path, const httplib::Request& request, httplib::Response& response,
             const std::function<Reply(const Fault&)>& produce);
  void addGameRoute(const std::string& path);
  void addSocialRoutes();
  // POST /analytics/events and /analytics/session: a batch of one analytics client's events.
  void addAnalyticsRoute(const std::string& client);
  // GET /ads/fill, /ads/video and the creatives they name.
  void addAdRoutes();
  void addAdminRoutes();
  // GET /services/library: the video platform's read API.
  void addVideoLibraryRoute();
  // GET and PUT /kv/ACCOUNT, GET /kv/ACCOUNT/version: the cloud key-value store.
  void addKeyValueRoutes();
  void addVideoClipRoutes();
  void addFeederRoutes();
  // /scorer/achievements, /scorer/scores and /scorer/players: the platform achievement service.
  void addScorerRoutes();
  // GET /onca/xml (the shopping endpoint's item lookup) and the pictures its replies name.
  void addMerchRoutes();
  void serveConfig(const httplib::Request& request, httplib::Response& response);
  GameRules::Answer answer(const std::string& path, const httplib::Request& request);
  // The fault for this request, taken off its count; count 0 when none.
  Fault takeFault(const std::string& path);
  void log(const httplib::Request& request, int status);
  int64_t clock() const;

  Options options_;
  Database db_;
  GameRules rules_;
  ProgressRules progress_;
  SocialGraph social_;
  AnalyticsStore analytics_;
  AdNetwork ads_;
  VideoCatalogue videos_;
  KeyValueStore kv_;
  ScorerStore scorer_;
  std::map<std::string, std::string> clips_;  // drawn on first request, by file name
  httplib::Server http_;
  std::mutex mutex_;  // the rules, the log and the faults
  std::vector<std::string> log_;
  std::map<std::string, Fault> faults_;
};
