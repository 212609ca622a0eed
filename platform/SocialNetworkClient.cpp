#include "platform/SocialNetworkClient.h"

#include "platform/Log.h"

namespace Platform {
namespace SocialNetworkClient {

void activateApp() { logLine("social network: application active"); }

void closeActiveSession() { logLine("social network: session closed"); }

const std::string& urlScheme() {
  // "sn" and the game's application id on the network.
  static const std::string scheme = "sn417203958";
  return scheme;
}

bool handleOpenUrl(const std::string& url, const std::string& sourceApplication, const std::function<void()>& fallback) {
  const std::string::size_type colon = url.find(':');
  if (colon != std::string::npos && url.compare(0, colon, urlScheme()) == 0 && colon == urlScheme().size()) {
    logLine("social network: took the address " + url + (sourceApplication.empty() ? "" : " from " + sourceApplication));
    return true;
  }
  if (fallback) fallback();
  return false;
}

}  // namespace SocialNetworkClient
}  // namespace Platform
