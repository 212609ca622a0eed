#include <fstream>
#include <regex>
#include <sstream>
#include <utility>

#include "tools/server/GameServer.h"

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

}  // namespace

void GameServer::addFeederRoutes() {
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
  // A daily banner shown: only the request log keeps it.
  http_.Get("/feeder/events", [this](const httplib::Request& request, httplib::Response& response) {
    serve("/feeder/events", request, response, [&](const Fault&) {
      if (!isDecimal(request.get_param_value("banner"))) return Reply{400, "application/json", "{\"error\":\"banner\"}"};
      return Reply{200, "application/json", "{}"};
    });
  });
}
