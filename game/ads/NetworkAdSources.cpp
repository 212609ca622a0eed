/*
 * Puts the platform's ad clients behind the ad system's source interface and gives them their
 * transport. The install step wires everything: HTTP for the networks, the server address, the
 * source factory, the icon loader and the native ad provider. Replies arrive on the network's
 * thread, are repacked or decoded there, and are then posted to the main thread, where the
 * callers' callbacks run.
 */
#include "game/ads/NetworkAdSources.h"

#include <utility>

#include "game/ads/MediatedNativeAd.h"
#include "platform/AdNetworks.h"
#include "qvframework/gfx/ExternalImageDecoder.h"
#include "qvframework/core/AppConfiguration.h"
#include "qvframework/core/MainThread.h"
#include "qvframework/resources/HttpTransport.h"

namespace {

using Platform::Ads::MediationInterstitial;
using Platform::Ads::RewardedVideo;

// True for either of the two configured video sites; the mediation client is told this once, at
// construction.
bool isVideoSite(const std::string& siteId) {
  const QvF::AppConfiguration& ids = QvF::AppConfiguration::instance();
  return siteId == ids.adVideoSitePhone || siteId == ids.adVideoSiteTablet;
}

// Each source holds its own client by value, so the client lives exactly as long as the source.
class MediationSource : public Krel2AdProtocol {
 public:
  MediationSource(const std::string& partnerId, const std::string& siteId) : client_(partnerId, siteId, isVideoSite(siteId)) {}
  bool canShowAds() const override { return client_.isReady(); }
  void loadAds(std::function<void(bool)> handler) override { client_.load(std::move(handler)); }
  // The client's show takes two callbacks, but the interface has one handler to give, so the first
  // is an empty function.
  bool showAds(std::function<void(bool)> handler) override { return client_.show([] {}, std::move(handler)); }

 private:
  MediationInterstitial client_;
};

// The same interface over the rewarded-video client, which is set up by a game id alone.
class RewardedVideoSource : public Krel2AdProtocol {
 public:
  explicit RewardedVideoSource(const std::string& gameId) : client_(gameId) {}
  bool canShowAds() const override { return client_.canShow(); }
  void loadAds(std::function<void(bool)> handler) override { client_.fetch(std::move(handler)); }
  bool showAds(std::function<void(bool)> handler) override { return client_.show(std::move(handler)); }

 private:
  RewardedVideo client_;
};

// A GET whose answer comes on the network's thread.
void getOffMainLoop(const std::string& url, float timeoutSeconds, std::function<void(QvF::Http::Response)> done) {
  QvF::Http::Request request;
  request.url = url;
  request.timeoutSeconds = timeoutSeconds;
  QvF::Http::performAsync(std::move(request), std::move(done));
}

}  // namespace

NetworkAdSources& NetworkAdSources::instance() {
  static NetworkAdSources sources;
  return sources;
}

void NetworkAdSources::install(const std::string& serverUrl, float timeoutSeconds) {
  auto post = [](std::function<void()> task) { QvF::MainThread::post(std::move(task)); };
  Platform::Ads::setTransport(
      [timeoutSeconds](const std::string& url, std::function<void(const Platform::Ads::HttpAnswer&)> done) {
        getOffMainLoop(url, timeoutSeconds, [done = std::move(done)](QvF::Http::Response response) {
          Platform::Ads::HttpAnswer answer;
          // This speaks of the transport alone; an HTTP error code travels in the status, so a
          // reader has to look at both.
          answer.reached = !response.transportError;
          answer.status = response.status;
          answer.body = std::move(response.body);
          // The task owns its copies of the callback and the answer, as it may run after this
          // function has returned.
          QvF::MainThread::post([done, answer = std::move(answer)] { done(answer); });
        });
      },
      post);
  Platform::Ads::setServerUrl(serverUrl);
  // The factory is handed over by address; it is a function-local static, so the pointer stays
  // good while the program runs.
  ExtInterstitial::AdSystem::setSourceFactory(&instance());
  // Native ads' icons are downloaded and decoded on the network's thread, handed over here.
  KREL2NativeAd::setIconFetcher([timeoutSeconds](const std::string& url,
                                                 std::function<void(std::shared_ptr<const ExternalImage>)> done) {
    getOffMainLoop(url, timeoutSeconds, [done = std::move(done)](QvF::Http::Response response) {
      // Stays null after a transport error or a status other than 200. The callback is posted all
      // the same, so the caller learns of the failure by a null icon.
      std::shared_ptr<const ExternalImage> icon;
      if (!response.transportError && response.status == 200) {
        icon = decodeExternalImage(reinterpret_cast<const uint8_t*>(response.body.data()), response.body.size());
      }
      QvF::MainThread::post([done, icon] { done(icon); });
    });
  });
  // A repeated install adds no second entry, because the manager ignores a provider whose name it
  // already has.
  NativeAdsMgr::instance().registerProvider(&MediatedNativeAd::instance());
}

std::unique_ptr<Krel2AdProtocol> NetworkAdSources::createInterstitial(const std::string& partnerId,
                                                                     const std::string& siteId) {
  // Each call makes a new source with a client of its own, owned by the caller.
  return std::make_unique<MediationSource>(partnerId, siteId);
}

std::unique_ptr<Krel2AdProtocol> NetworkAdSources::createRewardedVideo(const std::string& gameId) {
  return std::make_unique<RewardedVideoSource>(gameId);
}
