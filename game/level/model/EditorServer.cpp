#include "game/level/model/EditorServer.h"

#include <cstdlib>

namespace EditorServer {
namespace {

// Paths are appended with their own leading slash.
std::string withoutTrailingSlashes(std::string url) {
  while (!url.empty() && url.back() == '/') url.pop_back();
  return url;
}

std::string& configured() {
  static std::string url = [] {
    const char* fromEnvironment = std::getenv("KREL2_EDITOR_SERVER");
    return withoutTrailingSlashes(fromEnvironment ? fromEnvironment : "");
  }();
  return url;
}

}  // namespace

std::string baseUrl() { return configured(); }

void setBaseUrl(const std::string& url) { configured() = withoutTrailingSlashes(url); }

}  // namespace EditorServer
