#include "platform/SocialNetworkClient.h"

#include "platform/Log.h"

namespace Platform {
namespace SocialNetworkClient {

void activateApp() { logLine("social network: application active"); }

void closeActiveSession() { logLine("social network: session closed"); }

}  // namespace SocialNetworkClient
}  // namespace Platform
