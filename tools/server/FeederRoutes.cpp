#include <fstream>
#include <regex>
#include <sstream>
#include <utility>

#include "tools/server/GameServer.h"
#include "tools/server/VideoCatalogue.h"

// The banner feeder: the configuration and its pictures come from the content folder, so a test
// (or a person) decides what the game is offered by writing files.
namespace {

bool readContent(const std::string& path, std::string& bytes) {
  std::ifstream file(path, std::ios::binary);
  if (!file) return false;
  std::ostringstream text;
  text << file.rdbuf();
  bytes = text.str();
  return true;
}

bool isDecimal(const std::string& text) {
  return !text.empty() && text.size() <= 9 && text.find_first_not_of("0123456789") == std::string::npos;
}

// The text of an XML element as a parser gives it: the five named entities resolved.
std::string xmlText(std::string text) {
  static const std::pair<const char*, const char*> kEntities[] = {
      {"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&apos;", "'"}, {"&amp;", "&"}};
  for (const auto& [entity, character] : kEntities) {
    for (std::size_t at = text.find(entity); at != std::string::npos; at = text.find(entity, at + 1)) {
      text.replace(at, std::string(entity).size(), character);
    }
  }
  return text;
}

// The episode feed's list: our own cartoons as the bundled list has them, pictures 11 to 13.
// The hash holds "&" and a space, which only reach us whole when the client encodes them.
constexpr const char* kEpisodesHash = "ep 3&1";
constexpr const char* kEpisodes = R"(<root update="true"><hash value="ep 3&amp;1"/><list>
  <episode id="EP#1_KREL2_rain" number="1" url="https://videos.krel2.example/watch?v=krel2_1" image_id="11">
    <text><en>Candy Rain</en><de>Bonbonregen</de><fr>Pluie de bonbons</fr></text></episode>
  <episode id="EP#2_KREL2_balloon" number="2" url="https://videos.krel2.example/watch?v=krel2_2" image_id="12">
    <text><en>The Lost Balloon</en><de>Der verlorene Ballon</de><fr>Le ballon perdu</fr></text></episode>
  <episode id="EP#3_KREL2_fishing" number="3" url="https://videos.krel2.example/watch?v=krel2_3" image_id="13">
    <text><en>Chompel Goes Fishing</en><de>Chompel geht angeln</de><fr>Chompel va pêcher</fr></text></episode>
</list></root>)";

}  // namespace

void GameServer::addFeederRoutes() {
  // The episode list; a request sending back its hash is told the list is current.
  http_.Get("/feeder/episodes", [this](const httplib::Request& request, httplib::Response& response) {
    serve("/feeder/episodes", request, response, [&](const Fault&) {
      if (request.get_param_value("hash") == kEpisodesHash) return Reply{200, "text/xml", "<root update=\"false\"/>"};
      return Reply{200, "text/xml", kEpisodes};
    });
  });
  // The episodes' pictures: drawn scenes of the episodes 1 to 3.
  http_.Get("/feeder/images-binary", [this](const httplib::Request& request, httplib::Response& response) {
    serve("/feeder/images-binary", request, response, [&](const Fault&) {
      const std::string id = request.get_param_value("id");
      if (id != "11" && id != "12" && id != "13") return Reply{404, "application/json", "{\"error\":\"not found\"}"};
      return Reply{200, "image/png", VideoCatalogue::drawStillPng("episode_" + id.substr(1), 168, 128)};
    });
  });

  // CONTENT/banner_config.xml as it stands; a request sending back that file's hash is told
  // nothing changed.
  http_.Get("/feeder/csp", [this](const httplib::Request& request, httplib::Response& response) {
    serve("/feeder/csp", request, response, [&](const Fault&) {
      std::string config;
      if (options_.contentDir.empty() || !readContent(options_.contentDir + "/banner_config.xml", config)) {
        return Reply{404, "text/xml", "<feeder><response>error</response></feeder>"};
      }
      std::smatch hash;
      if (std::regex_search(config, hash, std::regex("<hash>([^<]*)</hash>")) && request.get_param_value("hash") == xmlText(hash[1].str())) {
        return Reply{200, "text/xml", "<feeder><response>nochange</response></feeder>"};
      }
      return Reply{200, "text/xml", config};
    });
  });
  // CONTENT/banner_images/ID and CONTENT/banner_packs/ID, the bytes as they are.
  for (const auto& [path, folder] : {std::pair<std::string, std::string>{"/feeder/images", "banner_images"}, {"/feeder/packs", "banner_packs"}}) {
    http_.Get(path, [this, path = path, folder = folder](const httplib::Request& request, httplib::Response& response) {
      serve(path, request, response, [&](const Fault&) {
        const std::string id = request.get_param_value("id");
        std::string bytes;
        if (!isDecimal(id)) return Reply{400, "application/json", "{\"error\":\"id\"}"};
        if (options_.contentDir.empty() || !readContent(options_.contentDir + "/" + folder + "/" + id, bytes)) {
          return Reply{404, "application/json", "{\"error\":\"not found\"}"};
        }
        return Reply{200, "application/octet-stream", bytes};
      });
    });
  }
  // The content server's copies of the store and the world map: CONTENT/NAME as it stands. Only
  // those two names, so no request reaches another file of the folder.
  http_.Get(R"(/data/krel2/hardlaunch_1_3_6_blitz/(.*))", [this](const httplib::Request& request, httplib::Response& response) {
    serve("/data/krel2", request, response, [&](const Fault&) {
      const std::string name = request.matches[1].str();
      std::string bytes;
      if ((name != "store.xml" && name != "!_MapSelectController.xml") || options_.contentDir.empty() ||
          !readContent(options_.contentDir + "/" + name, bytes)) {
        return Reply{404, "text/plain", "not found"};
      }
      return Reply{200, "text/xml", bytes};
    });
  });
  // A daily banner shown: only the request log keeps it.
  http_.Get("/feeder/events", [this](const httplib::Request& request, httplib::Response& response) {
    serve("/feeder/events", request, response, [&](const Fault&) {
      if (!isDecimal(request.get_param_value("banner"))) return Reply{400, "application/json", "{\"error\":\"banner\"}"};
      return Reply{200, "application/json", "{}"};
    });
  });
}
