#pragma once

#include <functional>
#include <memory>
#include <string>

// Our stand-ins for the two ad networks' clients: a mediation network with interstitial
// placements and a rewarded-video network. Both ask the local ad server for a fill and its
// creative over HTTP (the transport installed at start-up runs each request off the main loop
// and hands the answer back on it), and show a filled ad through the full-screen presenter the
// game installs. Every answer comes later on the main loop, never inside the call that asked.
namespace Platform::Ads {

struct HttpAnswer {
  bool reached = false;  // false: no HTTP answer (refused, timed out, bad address)
  long status = 0;
  std::string body;
};
// get(url, done): done(answer) later on the main loop. post(task): task later on the main loop.
using HttpGet = std::function<void(const std::string& url, std::function<void(const HttpAnswer&)> done)>;
using Post = std::function<void(std::function<void()>)>;
void setTransport(HttpGet get, Post post);
// The ad server, "http://HOST[:PORT]"; empty: no network fills anything.
void setServerUrl(const std::string& url);

// A filled ad as the presenter shows it.
struct FullScreenAd {
  bool video = false;
  // How long it shows unless closed first.
  double seconds = 5.0;
  std::string id;
  std::string creativePng;  // the served bytes, not checked: the presenter decodes them
};

// Shows a filled ad over everything (installed by the game).
class FullScreenPresenter {
 public:
  virtual ~FullScreenPresenter() = default;
  // False when the ad cannot show (its creative is not a picture, another ad shows). Once
  // shown: clicked() for each tap on the creative, then closed(early) once, early when it was
  // closed before its time ran out.
  virtual bool present(const FullScreenAd& ad, std::function<void()> clicked, std::function<void(bool early)> closed) = 0;
};
// Not owned; null: nothing can show.
void setPresenter(FullScreenPresenter* presenter);

class Fill;

// One interstitial placement of the mediation network: load → ready or failed; show → the
// presenter's placeholder → closed. A client gone before its answers hears nothing.
class MediationInterstitial {
 public:
  // The ids are our configuration's (digits), sent as they are. video: the placement serves
  // video-style interstitials.
  MediationInterstitial(std::string partnerId, std::string siteId, bool video);
  ~MediationInterstitial();
  // done(ready) on the main loop; a newer load replaces the older one's handler.
  void load(std::function<void(bool)> done);
  bool isReady() const;
  // Whether the ad started; closed(early) once it is gone, early when closed before its time
  // ran out. A spent ad (shown, or failing to show) is followed by a load of the next one.
  bool show(std::function<void()> clicked, std::function<void(bool early)> closed);

 private:
  std::string partnerId_;
  std::shared_ptr<Fill> fill_;
};

// The rewarded-video network's client for one game: fetch → completed or failed; show → the
// placeholder → completed with a skipped flag (closed before the end), then hidden.
class RewardedVideo {
 public:
  explicit RewardedVideo(std::string gameId);
  ~RewardedVideo();
  void fetch(std::function<void(bool)> done);
  bool canShow() const;
  // finished(skipped) once the placeholder is gone.
  bool show(std::function<void(bool skipped)> finished);

 private:
  std::shared_ptr<Fill> fill_;
};

// What a native ad says of itself; absent fields are empty.
struct NativeAdContent {
  std::string id;
  std::string displayName;
  std::string iconUrl;  // absolute, or empty
  std::string callToAction;
  std::string imageUrl;  // absolute, or empty
};

// One native ad of the mediation network: request → loaded or failed. The game downloads its
// pictures itself. A click opens the ad's full-screen page (its picture), which closes by its
// close button or after 3 s. An object gone before its answers hears nothing.
class MediationNativeAd {
 public:
  static constexpr double kPageSeconds = 3.0;
  MediationNativeAd(std::string partnerId, std::string siteId);
  ~MediationNativeAd();
  // done(loaded) later on the main loop; a newer request replaces the older one's handler.
  void request(std::function<void(bool)> done);
  const NativeAdContent& content() const;
  // Reported to the network; the caller keeps to one impression per ad.
  void logImpression();
  // Reports the click and opens the page: opened() once it shows, closed() once it is gone;
  // neither when it cannot show.
  void click(std::function<void()> opened, std::function<void()> closed);

 private:
  class Request;
  std::shared_ptr<Request> request_;
};

}  // namespace Platform::Ads
