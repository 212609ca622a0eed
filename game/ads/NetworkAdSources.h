#pragma once

#include <memory>
#include <string>

#include "game/ads/AdSystem.h"

// The ad system's sources on the local ad networks' clients (platform/AdNetworks): a
// mediation placement per site and the rewarded-video client.
class NetworkAdSources : public ExtInterstitial::AdSourceFactory {
 public:
  static NetworkAdSources& instance();
  // The networks' transport (the engine's HTTP client, answers on the main loop), the ad
  // server (empty: nothing fills) and these sources for the ad system.
  static void install(const std::string& serverUrl, float timeoutSeconds);

  std::unique_ptr<Krel2AdProtocol> createInterstitial(const std::string& partnerId, const std::string& siteId) override;
  std::unique_ptr<Krel2AdProtocol> createRewardedVideo(const std::string& gameId) override;
};
