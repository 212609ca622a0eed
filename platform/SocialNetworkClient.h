#pragma once

// Our stand-in for the social network's client library, as far as the application's life cycle
// calls it: it is told when the application became active and closes its session when the
// application ends. There is no session to keep here; the calls are logged.
namespace Platform {
namespace SocialNetworkClient {

void activateApp();
void closeActiveSession();

}  // namespace SocialNetworkClient
}  // namespace Platform
