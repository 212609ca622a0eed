#pragma once

#include <string>

namespace QvF {

// The application's configuration values that the engine and the game read. All are fixed for
// the build except the edition key and the store identifier, which the game sets at launch for
// the device's edition.
struct AppConfiguration {
  static AppConfiguration& instance();

  // The maker's reverse-domain prefix: names the shared keychain group and pasteboards.
  std::string makerDomain = "com.qvstudio";
  // The application-name value sent with the device parameters.
  std::string appName = "!";
  // The application's numeric identifier in the store (the phone edition's by default).
  std::string storeAppId = "1000000001";
  // The edition the device runs: "krel2_f2p" on phones, "krel2_f2p_hd" on tablets.
  std::string editionKey = "krel2_f2p";
  // What the full identifiers of the store's products start with; the alternative one names
  // the leaderboards.
  std::string productIdPrefix = "com.qvstudio.krel2";
  std::string alternativeProductIdPrefix = "grp.com.qvstudio.krel2";
  // The crash-reporting client's application identifiers.
  std::string crashReporterBetaId = "5d0b8e0c3a4f4e6f9a1c2b7d8e9f0a1b";
  std::string crashReporterLiveId = "9c4e2a7b1d3f4c5e8a6b0d2f4e6a8c0d";
  // The push-campaign service's application key.
  std::string pushCampaignAppKey = "3f6a9c2e5b8d1f4a7c0e3b6d9f2a5c8e";
  // The push service's channel and authentication keys sent with the device's registration.
  std::string pushChannelKey = "b7e1c94a2d5f8036e9a1b4c7d0f3a6e9";
  std::string pushAuthenticationKey = "0c9f2e5a8b1d4f7a3e6c9b2d5f8a1c4e";
  // The game at the ad networks: the mediation partner, the site of each placement (interstitial
  // and video-style, on phones and on tablets), the native ads' site and the rewarded-video game.
  std::string adPartnerId = "5f1c8a2e9b7d4036";
  std::string adInterstitialSitePhone = "204811";
  std::string adInterstitialSiteTablet = "204812";
  std::string adVideoSitePhone = "204813";
  std::string adVideoSiteTablet = "204814";
  std::string adNativeSitePhone = "204815";
  std::string adNativeSiteTablet = "204816";
  std::string adRewardedVideoGameId = "318726";
};

}  // namespace QvF
