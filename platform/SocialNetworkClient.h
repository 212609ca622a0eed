#pragma once

#include <functional>
#include <string>

// Our stand-in for the social network's client library, as far as the application calls it: it
// is told when the application became active, closes its session when the application ends,
// and takes the addresses handed back to the game. There is no session to keep here; the calls
// are logged.
namespace Platform {
namespace SocialNetworkClient {

void activateApp();
void closeActiveSession();

// The scheme of the addresses the network's application and login pages hand back to the game.
const std::string& urlScheme();
// An address handed back to the game: the client takes those of its scheme and answers true;
// any other goes to the fallback, and the answer is false.
bool handleOpenUrl(const std::string& url, const std::string& sourceApplication, const std::function<void()>& fallback);

}  // namespace SocialNetworkClient
}  // namespace Platform
