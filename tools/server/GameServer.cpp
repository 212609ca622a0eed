/*
 * Answers the game's HTTP requests on the local machine from stores that share one database. The
 * constructor registers the routes; most handlers pass their work as a function to serve, which
 * applies a planned fault, takes mutex_, runs the function, sends the reply and logs the request.
 * The configuration and admin routes stay outside serve and lock mutex_ themselves. That mutex
 * guards the stores, the log, the faults and the clock setting, so code that touches them has to
 * run inside serve or take the lock, and must not take it twice.
 */
#include "tools/server/GameServer.h"

#include <algorithm>
#include <chrono>
#include <fstream>
#include <regex>
#include <stdexcept>
#include <thread>

#include "platform/JsonText.h"
#include "tools/bundle/Movies.h"
#include "tools/server/AvatarPicture.h"
#include "tools/server/MerchCatalogue.h"

namespace {

// The constructor makes a POST route of each path and answer() picks the rule for it. answer()
// treats a path it has no branch for as "/profile", so a new path needs its own branch there.
const char* const kGamePaths[] = {"/registration", "/background", "/invitation", "/gameturn",
                                  "/reward",       "/reject",     "/profile", "/experience"};

// Gives the fallback when the parameter is missing, empty, longer than 18 characters or has a
// character other than a digit or a minus. Eighteen digits stay below the limit of int64_t, about
// 9.2e18, so stoll can't overflow.
int64_t number(const httplib::Request& request, const std::string& key, int64_t fallback) {
  if (!request.has_param(key)) return fallback;
  const std::string text = request.get_param_value(key);
  if (text.empty() || text.size() > 18 || text.find_first_not_of("-0123456789") != std::string::npos) return fallback;
  return std::stoll(text);
}

// A picture's width or height: 50 unless asked, 1 to 512.
int pictureSide(const httplib::Request& request, const char* key) {
  // Clamped as a 64-bit number before the cast, so a width of 9999999999 becomes 512 instead of
  // wrapping in an int.
  return static_cast<int>(std::clamp<int64_t>(number(request, key, 50), 1, 512));
}

// The empty indentation puts the whole JSON on one line.
std::string compact(const Json::Value& value) {
  Json::StreamWriterBuilder writer;
  writer["indentation"] = "";
  return Json::writeString(writer, value);
}

// The parser's error text is dropped; callers only learn whether the text could be read.
bool parse(const std::string& text, Json::Value& out) {
  std::string errors;
  return Platform::parseJsonLenient(text, out, errors);
}

// Keeps a request with a body of several lines on one line of the log, which "/admin/log" prints
// line by line.
std::string escapeNewlines(const std::string& text) {
  std::string out;
  for (char c : text) out += c == '\n' ? std::string("\\n") : std::string(1, c);
  return out;
}

}  // namespace

// Without a data folder the database lives in memory and is gone when the server ends. The stores
// are handed db_ as they are built, so the class has to declare db_ before them: members are built
// in the order of declaration, not in the order of this list.
GameServer::GameServer(const Options& options)
    : options_(options), db_(options.dataDir.empty() ? "" : options.dataDir + "/server.db"), rules_(db_), progress_(db_), social_(db_), analytics_(db_), videos_(db_), kv_(db_), scorer_(db_) {
  std::string error;
  // A seed that can't be loaded throws out of the constructor, so no server comes up with half its
  // accounts.
  if (!options.socialSeed.empty() && !social_.load(options.socialSeed, error)) throw std::runtime_error(error);
  // Each connection serves one request, so a client that stays idle afterwards doesn't hold on to
  // one of httplib's threads.
  http_.set_keep_alive_max_count(1);
  for (const char* path : kGamePaths) addGameRoute(path);
  addSocialRoutes();
  // Registered directly rather than through serve, so faults don't apply to the configuration.
  http_.Get("/config-server/xml-config",
            [this](const httplib::Request& request, httplib::Response& response) { serveConfig(request, response); });
  addAnalyticsRoute("events");
  addAnalyticsRoute("session");
  addAdRoutes();
  addVideoLibraryRoute();
  addKeyValueRoutes();
  addVideoClipRoutes();
  addFeederRoutes();
  addScorerRoutes();
  addMerchRoutes();
  // Without the option these paths aren't registered at all, and httplib answers them with 404.
  if (options_.admin) addAdminRoutes();
}

// Returns the port in use, or -1 when binding fails. Port 0 lets the system choose a free one,
// which the caller learns only from the return value. The loopback address keeps the server out of
// reach of other machines.
int GameServer::bind(int port) {
  if (port == 0) return http_.bind_to_any_port("127.0.0.1");
  return http_.bind_to_port("127.0.0.1", port) ? port : -1;
}

// A setting of 0 or more stops the clock at that second until "/admin/clock" changes it; a
// negative one means the system's time.
int64_t GameServer::clock() const {
  if (options_.now >= 0) return options_.now;
  return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
}

// The caller must hold mutex_, as log_ is shared by the handlers. A line has the method, the path
// with its query, the status and the body, such as "POST /reward?gameid=3 200 " for an empty body.
void GameServer::log(const httplib::Request& request, int status) {
  std::string target = request.path;
  // The query exactly as sent, not as decoded.
  const auto mark = request.target.find('?');
  if (mark != std::string::npos) target += request.target.substr(mark);
  log_.push_back(request.method + " " + target + " " + std::to_string(status) + " " + escapeNewlines(request.body));
}

// Uses up one count of the path's fault: with a count of 2, the next two requests get it and the
// third finds nothing. The path is the name given to serve, which isn't always the request's own.
// Needs mutex_ held.
GameServer::Fault GameServer::takeFault(const std::string& path) {
  auto found = faults_.find(path);
  if (found == faults_.end() || found->second.count <= 0) return Fault();
  // Copied before the erase below, which would leave the map's own entry gone.
  Fault fault = found->second;
  if (--found->second.count == 0) faults_.erase(found);
  return fault;
}

// Runs inside serve with mutex_ held, which the rules need because they aren't thread safe. Each
// call sets the rules' clock first, so dates written by one request all carry the same second.
GameRules::Answer GameServer::answer(const std::string& path, const httplib::Request& request) {
  rules_.now = clock();
  Json::Value body;
  // Anything but a JSON object reads as no body.
  if (request.body.empty() || !parse(request.body, body) || !body.isObject()) body = Json::Value(Json::objectValue);
  if (path == "/registration") {
    GameRules::Answer registered = rules_.registration(request.get_param_value("mac"));
    // The registration returns only the secure id, so the account number is looked up again by
    // mac. A refused registration has no account to store the body under.
    if (registered.status == 200) progress_.store(rules_.identify("", request.get_param_value("mac")), body);
    return registered;
  }
  // For a request with only a mac this also creates the account, so 403 is left for an unknown
  // secure id or for no identification.
  const int64_t caller = rules_.identify(request.get_param_value("secure_id"), request.get_param_value("mac"));
  GameRules::Answer refused;
  if (caller < 0) {
    refused.status = 403;
    refused.body["error"] = "unknown account";
    return refused;
  }
  // A missing id becomes -1, which matches no row, so the rules answer 404.
  const int64_t gameId = number(request, "gameid", -1);
  if (path == "/experience") {
    GameRules::Answer summaries;
    summaries.body = progress_.experience(caller, body);
    return summaries;
  }
  if (path == "/background") return rules_.background(caller);
  if (path == "/invitation") return rules_.invitation(caller, number(request, "player_id", -1), body["levels"]);
  if (path == "/gameturn") return rules_.gameTurn(caller, gameId, body["turndata"]);
  if (path == "/reward") return rules_.reward(caller, gameId);
  if (path == "/reject") return rules_.reject(caller, gameId);
  // A null value makes profile answer 400. That covers a missing body, one that isn't an object,
  // and "{}" as well, since an empty object changes nothing.
  return rules_.profile(caller, request.body.empty() || body.empty() ? Json::Value() : body);
}

// Runs one request from fault to log line. produce is called before serve returns, or not at all,
// so the functions passed in may capture the request and other locals by reference. A fault with a
// status or a body replaces produce entirely, and the stores stay as they were.
void GameServer::serve(const std::string& path, const httplib::Request& request, httplib::Response& response,
                       const std::function<Reply(const Fault&)>& produce) {
  Fault fault;
  {
    // The lock is held only to take the fault and is released before the sleep, so a delayed
    // request doesn't hold up the others.
    std::lock_guard<std::mutex> lock(mutex_);
    fault = takeFault(path);
  }
  if (fault.delayMs > 0) std::this_thread::sleep_for(std::chrono::milliseconds(fault.delayMs));
  // Held from here to the log line, so requests work on the stores one at a time and the log has
  // them in that same order.
  std::lock_guard<std::mutex> lock(mutex_);
  Reply reply;
  // A status alone gets a stock error body. A body alone is sent with 200, and with both the two
  // are sent as given. A fault that only delays, trickles or names a game field goes on to
  // produce.
  if (fault.status != 0 && fault.body.empty()) {
    reply.status = fault.status;
    reply.body = "{\"error\":\"fault\"}";
  } else if (!fault.body.empty()) {
    reply.status = fault.status != 0 ? fault.status : 200;
    reply.body = fault.body;
  } else {
    try {
      // The fault is passed on for addGameRoute, which uses its gameField to change the reply.
      reply = produce(fault);
    } catch (const std::exception& error) {
      // Database errors arrive here as exceptions, so the client gets a 500 with the message as
      // JSON and the request is still logged.
      Json::Value body;
      body["error"] = error.what();
      reply = Reply{500, "application/json", compact(body)};
    }
  }
  response.status = reply.status;
  if (fault.trickleMs > 0) {
    // A slow reply: the client hears at once that an answer comes, then waits on every byte.
    const std::string body = reply.body;
    const auto pause = std::chrono::milliseconds(fault.trickleMs);
    // httplib calls this after the handler has returned, so body and pause are captured by value
    // and the sleeps happen without mutex_. Each call sends the single byte at offset and httplib
    // asks again until all are sent: 100 bytes with a pause of 20 ms take about two seconds.
    response.set_content_provider(body.size(), reply.type,
                                  [body, pause](std::size_t offset, std::size_t, httplib::DataSink& sink) {
                                    std::this_thread::sleep_for(pause);
                                    return sink.write(body.data() + offset, 1);
                                  });
  } else {
    response.set_content(reply.body, reply.type);
  }
  // Logged when the reply is ready, so a trickled one is in the log before its bytes have gone
  // out.
  log(request, response.status);
}

void GameServer::addVideoLibraryRoute() {
  const std::string path = "/services/library";
  http_.Get(path, [this, path](const httplib::Request& request, httplib::Response& response) {
    // The sponsor search has faults of its own, so a test can fail it after a good playlist reply.
    const bool search = request.get_param_value("command") == "search_videos";
    // The search's faults are planned under "/services/library/search", though the client asks for
    // the same address in both cases.
    serve(search ? path + "/search" : path, request, response, [&](const Fault&) {
      if (request.get_param_value("token") != VideoCatalogue::kReadToken) {
        return Reply{401, "application/json", "{\"error\":\"invalid token\"}"};
      }
      const std::string command = request.get_param_value("command");
      if (command == "find_all_playlists") {
        return Reply{200, "application/json",
                     compact(videos_.allPlaylists(static_cast<int>(number(request, "page_size", 99)),
                                                  static_cast<int>(number(request, "page_number", 0))))};
      }
      if (command == "search_videos") {
        std::vector<std::string> referenceIds;
        const std::string prefix = "reference_id:";
        // The parameter "any" may occur several times. Only terms with the prefix are kept,
        // without it: "reference_id:ab1" gives "ab1", and other terms are skipped.
        for (std::size_t i = 0; i < request.get_param_value_count("any"); ++i) {
          const std::string term = request.get_param_value("any", i);
          if (term.rfind(prefix, 0) == 0) referenceIds.push_back(term.substr(prefix.size()));
        }
        return Reply{200, "application/json", compact(videos_.videosWithReferenceIds(referenceIds))};
      }
      return Reply{400, "application/json", "{\"error\":\"unknown command\"}"};
    });
  });
}

void GameServer::addKeyValueRoutes() {
  // Faults of every account's document go to the path "/kv".
  const auto json = [](const KeyValueStore::Answer& answer) {
    return Reply{answer.status, "application/json", compact(answer.body)};
  };
  // The handlers outlive this method, so they capture by value, which copies the json helper into
  // each. An account name can't contain a slash, so this pattern and the shorter one below never
  // match the same path.
  http_.Get(R"(/kv/([^/]+)/version)", [=](const httplib::Request& request, httplib::Response& response) {
    serve("/kv", request, response, [&](const Fault&) { return json(kv_.version(request.matches[1])); });
  });
  http_.Get(R"(/kv/([^/]+))", [=](const httplib::Request& request, httplib::Response& response) {
    serve("/kv", request, response, [&](const Fault&) { return json(kv_.read(request.matches[1])); });
  });
  http_.Put(R"(/kv/([^/]+))", [=](const httplib::Request& request, httplib::Response& response) {
    serve("/kv", request, response, [&](const Fault&) {
      // A missing version reads as -1 and is refused here, so a write always states which version
      // it is about.
      if (number(request, "version", -1) < 0) return Reply{400, "application/json", "{\"error\":\"no version\"}"};
      return json(kv_.write(request.matches[1], number(request, "version", -1), request.body));
    });
  });
}

void GameServer::addScorerRoutes() {
  const auto json = [](const ScorerStore::Answer& answer) {
    return Reply{answer.status, "application/json", compact(answer.body)};
  };
  const auto player = [](const httplib::Request& request) { return request.get_param_value("player"); };
  // Text that can't be parsed becomes a null value, and the store's answer decides what the client
  // is told. Unlike in answer(), arrays and other values go through unchanged.
  const auto body = [](const httplib::Request& request) {
    Json::Value value;
    return parse(request.body, value) ? value : Json::Value();
  };
  const std::string achievements = "/scorer/achievements", scores = "/scorer/scores", players = "/scorer/players";
  // Reading and reporting share one path, so a fault planned for it hits whichever request comes
  // first.
  http_.Get(achievements, [=](const httplib::Request& request, httplib::Response& response) {
    serve(achievements, request, response, [&](const Fault&) { return json(scorer_.achievements(player(request))); });
  });
  http_.Post(achievements, [=](const httplib::Request& request, httplib::Response& response) {
    serve(achievements, request, response,
          [&](const Fault&) { return json(scorer_.report(player(request), body(request))); });
  });
  http_.Get(scores, [=](const httplib::Request& request, httplib::Response& response) {
    serve(scores, request, response, [&](const Fault&) { return json(scorer_.scores(player(request))); });
  });
  http_.Post(scores, [=](const httplib::Request& request, httplib::Response& response) {
    serve(scores, request, response,
          [&](const Fault&) { return json(scorer_.reportScore(player(request), body(request))); });
  });
  // The player's photo, drawn as the social network's pictures are.
  http_.Get(players, [=](const httplib::Request& request, httplib::Response& response) {
    serve(players, request, response, [&](const Fault&) {
      const std::string id = request.get_param_value("id");
      // Checked before anything is drawn, so only ids the store accepts get a picture.
      if (!ScorerStore::validPlayer(id)) return Reply{400, "application/json", "{\"error\":\"bad player id\"}"};
      return Reply{200, "image/png", drawAvatarPng(id, pictureSide(request, "width"), pictureSide(request, "height"))};
    });
  });
}

void GameServer::addVideoClipRoutes() {
  // The player's country, as the feeder's geo service tells it: two letters, plain text.
  http_.Get("/feeder/geo", [this](const httplib::Request& request, httplib::Response& response) {
    serve("/feeder/geo", request, response, [&](const Fault&) { return Reply{200, "text/plain", "GB"}; });
  });
  // The videos' stills and the playlists' thumbnails the library's addresses name.
  http_.Get(R"(/videos/([a-z0-9_]+)\.jpg)", [this](const httplib::Request& request, httplib::Response& response) {
    // Stills and clips both use the fault path "/videos". The address ends in .jpg, but the bytes
    // are a PNG, and the content type says so.
    serve("/videos", request, response,
          [&](const Fault&) { return Reply{200, "image/png", VideoCatalogue::drawStillPng(request.matches[1], 480, 270)}; });
  });
  // The clips the library's addresses name, drawn and encoded once per server run.
  http_.Get(R"(/videos/([a-z0-9_]+\.mp4))", [this](const httplib::Request& request, httplib::Response& response) {
    serve("/videos", request, response, [&](const Fault&) {
      // The pattern's group includes the extension, so the name is looked up and made as
      // "name.mp4".
      const std::string name = request.matches[1];
      auto clip = clips_.find(name);
      // The first request for a clip encodes it while holding mutex_, so other requests wait for
      // it; later ones get the copy in clips_.
      if (clip == clips_.end()) {
        std::string error;
        const std::vector<uint8_t> bytes = Bundle::makeServerClip(name, &error);
        // A name that yields no clip isn't remembered, so each request for it tries again.
        if (bytes.empty()) return Reply{404, "application/json", "{\"error\":\"no such clip\"}"};
        clip = clips_.emplace(name, std::string(bytes.begin(), bytes.end())).first;
      }
      return Reply{200, "video/mp4", clip->second};
    });
  });
}

void GameServer::addMerchRoutes() {
  http_.Get("/onca/xml", [this](const httplib::Request& request, httplib::Response& response) {
    serve("/onca/xml", request, response, [&](const Fault&) {
      // Built from the Host header, so the base names the server as the client reached it, with
      // whatever port was bound.
      const std::string base = "http://" + request.get_header_value("Host");
      const MerchCatalogue::Lookup lookup =
          MerchCatalogue::itemLookup(request.get_param_value("Operation"), request.get_param_value("ItemId"), base);
      return Reply{lookup.status, "text/xml", lookup.xml};
    });
  });
  http_.Get(R"(/merch/images/([A-Za-z0-9]+)_([A-Z])\.png)", [this](const httplib::Request& request, httplib::Response& response) {
    serve("/merch/images", request, response, [&](const Fault&) {
      // The two groups are the id and one capital letter: "AB12_C.png" gives "AB12" and "C".
      const std::string png = MerchCatalogue::picturePng(request.matches[1], request.matches[2]);
      if (png.empty()) return Reply{404, "text/plain", "no such picture\n"};
      return Reply{200, "image/png", png};
    });
  });
  // The product's page the store opens in the browser (the associate's "/ref=..." after the id).
  http_.Get(R"(/merch/page/([A-Za-z0-9]+)(/[^?]*)?)", [this](const httplib::Request& request, httplib::Response& response) {
    serve("/merch/page", request, response, [&](const Fault&) {
      // The second group lets the address carry a tail after the id, but only the id is used.
      const std::string title = MerchCatalogue::title(request.matches[1]);
      if (title.empty()) return Reply{404, "text/plain", "no such product\n"};
      return Reply{200, "text/html", "<html><body><h1>" + title + "</h1></body></html>"};
    });
  });
}

// Registers one of the game's POST paths. The work is done by answer(); what is added here is the
// fault that alters the game in the reply, while the stored match keeps its real values.
void GameServer::addGameRoute(const std::string& path) {
  http_.Post(path, [this, path](const httplib::Request& request, httplib::Response& response) {
    serve(path, request, response, [&](const Fault& fault) {
      GameRules::Answer result = answer(path, request);
      // This lookup adds a null "game" when the answer has none, as with errors or "/background".
      // The else branch removes it again, so the client doesn't receive the extra member.
      Json::Value& game = result.body["game"];
      if (game.isObject()) {
        if (fault.gameField == "unknown-state") game["state"] = "PAUSED";
        // Larger than 2147483647, so the id doesn't fit a signed 32-bit integer.
        if (fault.gameField == "huge-id") game["id"] = Json::Int64(3000000000LL);
        if (fault.gameField == "other-id") game["id"] = Json::Int64(game["id"].asInt64() + 1000);
      } else {
        result.body.removeMember("game");
      }
      return Reply{result.status, "application/json", compact(result.body)};
    });
  });
}

void GameServer::addSocialRoutes() {
  const auto json = [](const SocialGraph::Answer& answer) {
    return Reply{answer.status, "application/json", compact(answer.body)};
  };
  const auto token = [](const httplib::Request& request) { return request.get_param_value("access_token"); };
  // The login page's grant for the account the device logs in as.
  http_.Post("/graph/oauth/access_token", [=](const httplib::Request& request, httplib::Response& response) {
    // Most of these routes use the request's own path for faults, so a fault for one dialog or
    // object leaves the others alone.
    serve(request.path, request, response,
          [&](const Fault&) { return json(social_.login(request.get_param_value("account"))); });
  });
  // httplib tries patterns in the order they were registered. This route has to come before the
  // general "/graph/NAME" one at the end, which would otherwise take "me" as an object's name.
  http_.Get("/graph/me", [=](const httplib::Request& request, httplib::Response& response) {
    serve(request.path, request, response, [&](const Fault&) { return json(social_.me(token(request))); });
  });
  http_.Get("/graph/me/friends", [=](const httplib::Request& request, httplib::Response& response) {
    serve(request.path, request, response, [&](const Fault&) { return json(social_.friends(token(request))); });
  });
  http_.Post(R"(/graph/dialog/(\w+))", [=](const httplib::Request& request, httplib::Response& response) {
    serve(request.path, request, response, [&](const Fault&) {
      Json::Value body;
      // A dialog sent without a readable object goes on with an empty one, so the social graph
      // decides the answer.
      if (!parse(request.body, body) || !body.isObject()) body = Json::objectValue;
      return json(social_.dialog(token(request), request.matches[1], body));
    });
  });
  // Pictures need no token, as the network's own picture addresses.
  http_.Get(R"(/graph/([^/]+)/picture)", [=](const httplib::Request& request, httplib::Response& response) {
    // One fixed fault path for the pictures of all accounts.
    serve("/graph/picture", request, response, [&](const Fault&) {
      if (!social_.account(request.matches[1])) return Reply{404, "application/json", "{\"error\":\"unknown\"}"};
      return Reply{200, "image/png", drawAvatarPng(request.matches[1], pictureSide(request, "width"), pictureSide(request, "height"))};
    });
  });
  http_.Get(R"(/graph/([^/]+))", [=](const httplib::Request& request, httplib::Response& response) {
    serve(request.path, request, response,
          [&](const Fault&) { return json(social_.object(token(request), request.matches[1])); });
  });
}

// The client's name is both the last part of the path and the key its batches are stored under.
void GameServer::addAnalyticsRoute(const std::string& client) {
  const std::string path = "/analytics/" + client;
  http_.Post(path, [this, path, client](const httplib::Request& request, httplib::Response& response) {
    serve(path, request, response, [&](const Fault&) {
      Json::Value body;
      Json::Value reply(Json::objectValue);
      // Unreadable text and a batch the store turns down both end as a negative number and so as
      // 400. A count of 0 is still a success.
      const int stored = parse(request.body, body) ? analytics_.store(client, body) : -1;
      if (stored < 0) {
        reply["error"] = "not a batch of events";
      } else {
        reply["stored"] = stored;
      }
      return Reply{stored < 0 ? 400 : 200, "application/json", compact(reply)};
    });
  });
}

void GameServer::addAdRoutes() {
  // A fill for the placement (or game) of the query's key; without one: 400.
  const auto fill = [this](const std::string& path, const char* key, const char* kind) {
    // Capturing by value copies the path's text, although path is a reference, so the handler
    // doesn't depend on the caller's string. key and kind are pointers to literals, which live as
    // long as the program.
    http_.Get(path, [=](const httplib::Request& request, httplib::Response& response) {
      serve(path, request, response, [&](const Fault&) {
        const std::string id = request.get_param_value(key);
        if (id.empty()) return Reply{400, "application/json", "{\"error\":\"no placement\"}"};
        // The kinds "site", "game" and "native" are the same ones "/admin/ads" uses to switch
        // fills on and off.
        const Json::Value answer = std::string(kind) == "native" ? ads_.nativeAd(id) : ads_.fill(kind, id);
        return Reply{200, "application/json", compact(answer)};
      });
    });
  };
  fill("/ads/fill", "placement", "site");
  fill("/ads/video", "game", "game");
  http_.Get(R"(/ads/creative/([A-Za-z0-9_.-]+)\.png)", [this](const httplib::Request& request, httplib::Response& response) {
    serve("/ads/creative", request, response,
          [&](const Fault&) { return Reply{200, "image/png", drawAdCreativePng(request.matches[1], 480, 320)}; });
  });
  fill("/ads/native", "site", "native");
  http_.Get(R"(/ads/native/icon/([A-Za-z0-9_.-]+)\.png)", [this](const httplib::Request& request, httplib::Response& response) {
    serve("/ads/native/icon", request, response,
          [&](const Fault&) { return Reply{200, "image/png", drawNativeIconPng(request.matches[1])}; });
  });
  // The native ads' impressions and clicks, counted by ad.
  for (const char* what : {"impression", "click"}) {
    const std::string path = std::string("/ads/native/") + what;
    http_.Get(path, [this, path, what](const httplib::Request& request, httplib::Response& response) {
      serve(path, request, response, [&](const Fault&) {
        const std::string id = request.get_param_value("id");
        if (id.empty()) return Reply{400, "application/json", "{\"error\":\"no ad\"}"};
        ads_.report(what, id);
        return Reply{200, "application/json", "{}"};
      });
    });
  }
}

// Doesn't go through serve, so it takes mutex_ and writes its log line itself, for a 404 too.
void GameServer::serveConfig(const httplib::Request& request, httplib::Response& response) {
  std::ifstream file(options_.contentDir + "/xml-config.xml", std::ios::binary);
  std::lock_guard<std::mutex> lock(mutex_);
  // The folder is tested as well as the file, because an empty one would turn the path into a file
  // at the root of the disk.
  if (options_.contentDir.empty() || !file) {
    response.status = 404;
  } else {
    std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    if (request.has_param("seq")) {
      // The reply carries the sequence the game sent, in place of the file's own.
      const std::string seq = "seq=\"" + request.get_param_value("seq") + "\"";
      const std::regex existing("seq=\"[^\"]*\"");
      if (std::regex_search(text, existing)) {
        // Only the first match is replaced. With seq=7 in the request, seq="3" becomes seq="7" and
        // later ones keep their values.
        text = std::regex_replace(text, existing, seq, std::regex_constants::format_first_only);
      } else {
        // A file without a sequence gets one in its first response tag: "<response>" becomes
        // "<response seq="7">".
        text = std::regex_replace(text, std::regex("<response"), "<response " + seq,
                                  std::regex_constants::format_first_only);
      }
    }
    response.set_content(text, "application/xml");
  }
  log(request, response.status);
}

// These routes steer and inspect the server from a test. They don't go through serve, so they
// can't be given faults and don't appear in the log they show.
void GameServer::addAdminRoutes() {
  http_.Get("/admin/log", [this](const httplib::Request&, httplib::Response& response) {
    std::lock_guard<std::mutex> lock(mutex_);
    std::string text;
    for (const std::string& line : log_) text += line + "\n";
    response.set_content(text, "text/plain");
  });
  http_.Get("/admin/ads/native", [this](const httplib::Request&, httplib::Response& response) {
    std::lock_guard<std::mutex> lock(mutex_);
    response.set_content(compact(ads_.reports()), "application/json");
  });
  http_.Get("/admin/matches", [this](const httplib::Request&, httplib::Response& response) {
    std::lock_guard<std::mutex> lock(mutex_);
    response.set_content(compact(rules_.dump()), "application/json");
  });
  http_.Get("/admin/analytics", [this](const httplib::Request&, httplib::Response& response) {
    std::lock_guard<std::mutex> lock(mutex_);
    response.set_content(compact(analytics_.list()), "application/json");
  });
  http_.Post("/admin/fault", [this](const httplib::Request& request, httplib::Response& response) {
    Fault fault;
    // A request without a count plans the fault for one request. The other numbers default to 0,
    // which leaves that effect out.
    fault.count = static_cast<int>(number(request, "count", 1));
    fault.status = static_cast<int>(number(request, "status", 0));
    fault.delayMs = static_cast<int>(number(request, "delay", 0));
    fault.trickleMs = static_cast<int>(number(request, "trickle", 0));
    fault.body = request.body;
    fault.gameField = request.get_param_value("game");
    // Has to be the name the route gives serve, such as "/kv" for every account's document. For
    // example, path=/reward with count=2 and status=503 makes the next two rewards fail and the
    // third work.
    const std::string path = request.get_param_value("path");
    std::lock_guard<std::mutex> lock(mutex_);
    if (path.empty() || fault.count < 0) {
      response.status = 400;
      return;
    }
    // A count of 0 withdraws the path's fault; another count replaces the one planned before,
    // rather than adding to it.
    if (fault.count == 0) {
      faults_.erase(path);
    } else {
      faults_[path] = fault;
    }
    response.set_content("ok\n", "text/plain");
  });
  http_.Post("/admin/ads", [this](const httplib::Request& request, httplib::Response& response) {
    // The parameter that is present decides the kind, with placement first, then native, then
    // game. Its value is the id, and only "site" has a parameter of another name: placement=p1
    // with fill=no stops the fills of site p1.
    const char* kind = request.has_param("placement") ? "site" : request.has_param("native") ? "native" : "game";
    const std::string id = request.get_param_value(std::string(kind) == "site" ? "placement" : kind);
    const std::string fills = request.get_param_value("fill");
    // fill must be exactly "yes" or "no", so a misspelt value is refused and changes nothing.
    if (id.empty() || (fills != "yes" && fills != "no")) {
      response.status = 400;
      return;
    }
    std::lock_guard<std::mutex> lock(mutex_);
    ads_.setFills(kind, id, fills == "yes");
    response.set_content("ok\n", "text/plain");
  });
  http_.Post("/admin/reset", [this](const httplib::Request&, httplib::Response& response) {
    // One lock covers all the resets, so no request sees some stores emptied and others not. The
    // clock setting and the clips already made are left as they are.
    std::lock_guard<std::mutex> lock(mutex_);
    rules_.reset();
    social_.reset();
    progress_.reset();
    analytics_.reset();
    ads_.reset();
    kv_.reset();
    scorer_.reset();
    log_.clear();
    faults_.clear();
    response.set_content("ok\n", "text/plain");
  });
  http_.Post("/admin/clock", [this](const httplib::Request& request, httplib::Response& response) {
    std::lock_guard<std::mutex> lock(mutex_);
    const int64_t now = number(request, "now", -1);
    // The largest time accepted is 2147483647, the most a signed 32-bit number holds. A missing
    // value reads as -1 and is refused, so this route can move the fixed clock but not return to
    // the system's time.
    if (now < 0 || now >= (int64_t{1} << 31)) {
      response.status = 400;
      return;
    }
    options_.now = now;
    response.set_content("ok\n", "text/plain");
  });
}
