#include "platform/AdNetworks.h"

#include <utility>

#include "platform/JsonText.h"
#include "platform/Log.h"
#include "platform/Reachability.h"

namespace Platform::Ads {
namespace {

struct Setup {
  HttpGet get;
  Post post;
  std::string serverUrl;
  FullScreenPresenter* presenter = nullptr;
};

Setup& setup() {
  static Setup instance;
  return instance;
}

}  // namespace

void setTransport(HttpGet get, Post post) {
  setup().get = std::move(get);
  setup().post = std::move(post);
}

void setServerUrl(const std::string& url) { setup().serverUrl = url; }

void setPresenter(FullScreenPresenter* presenter) { setup().presenter = presenter; }

// One network's ad: asked for at a path, ready once its creative arrived, spent by a show.
class Fill : public std::enable_shared_from_this<Fill> {
 public:
  Fill(std::string query, bool video) : query_(std::move(query)), video_(video) {}

  void load(std::function<void(bool)> done) {
    done_ = std::move(done);
    const int request = ++request_;
    ad_ = FullScreenAd();
    ready_ = false;
    const Setup& s = setup();
    if (!s.get || !s.post) return;  // no transport: nothing ever answers, as with no network
    if (s.serverUrl.empty() || networkStatus() == NetworkStatus::NotReachable) {
      s.post(guarded(request, [](Fill& fill) { fill.settle(false); }));
      return;
    }
    s.get(s.serverUrl + query_, [weak = weak_from_this(), request](const HttpAnswer& answer) {
      if (auto fill = weak.lock(); fill && fill->request_ == request) fill->onFill(answer);
    });
  }

  bool isReady() const { return ready_; }

  bool show(std::function<void()> clicked, std::function<void(bool)> closed) {
    FullScreenPresenter* presenter = setup().presenter;
    if (!ready_ || !presenter) return false;
    ready_ = false;
    ++request_;  // a load still under way is for the spent ad
    return presenter->present(ad_, std::move(clicked), std::move(closed));
  }

 private:
  std::function<void()> guarded(int request, std::function<void(Fill&)> then) {
    return [weak = weak_from_this(), request, then = std::move(then)] {
      if (auto fill = weak.lock(); fill && fill->request_ == request) then(*fill);
    };
  }

  void onFill(const HttpAnswer& answer) {
    Json::Value body;
    std::string error;
    if (!answer.reached || answer.status != 200 || !parseJson(answer.body, body, error) || !body.isObject() ||
        !body["fill"].isBool()) {
      logLine("ad network: no usable answer for " + query_ + " (status " + std::to_string(answer.status) + ")");
      settle(false);
      return;
    }
    const Json::Value& creative = body["creative"];
    if (!body["fill"].asBool() || !creative.isString() || creative.asString().rfind("/", 0) != 0) {
      settle(false);
      return;
    }
    ad_.video = video_;
    ad_.id = body["id"].isString() ? body["id"].asString() : "";
    const int request = request_;
    setup().get(setup().serverUrl + creative.asString(), [weak = weak_from_this(), request](const HttpAnswer& got) {
      auto fill = weak.lock();
      if (!fill || fill->request_ != request) return;
      // The bytes are not looked at here: a creative that is no picture fails its show.
      const bool arrived = got.reached && got.status == 200;
      if (arrived) fill->ad_.creativePng = got.body;
      fill->settle(arrived);
    });
  }

  void settle(bool ready) {
    ready_ = ready;
    if (!done_) return;
    auto done = std::move(done_);
    done_ = nullptr;
    done(ready);
  }

  std::string query_;
  bool video_;
  int request_ = 0;
  bool ready_ = false;
  FullScreenAd ad_;
  std::function<void(bool)> done_;
};

MediationInterstitial::MediationInterstitial(std::string partnerId, std::string siteId, bool video)
    : partnerId_(std::move(partnerId)),
      fill_(std::make_shared<Fill>("/ads/fill?placement=" + siteId + "&partner=" + partnerId_, video)) {}

MediationInterstitial::~MediationInterstitial() = default;

void MediationInterstitial::load(std::function<void(bool)> done) { fill_->load(std::move(done)); }

bool MediationInterstitial::isReady() const { return fill_->isReady(); }

bool MediationInterstitial::show(std::function<void()> clicked, std::function<void(bool)> closed) {
  // The network caches the placement's next ad itself once one is spent, shown or not.
  std::weak_ptr<Fill> weak = fill_;
  const bool spent = fill_->isReady();
  const bool shown = fill_->show(std::move(clicked), [weak, closed = std::move(closed)](bool early) {
    if (auto fill = weak.lock()) fill->load(nullptr);
    closed(early);
  });
  if (!shown && spent) fill_->load(nullptr);
  return shown;
}

RewardedVideo::RewardedVideo(std::string gameId)
    : fill_(std::make_shared<Fill>("/ads/video?game=" + gameId, true)) {}

RewardedVideo::~RewardedVideo() = default;

void RewardedVideo::fetch(std::function<void(bool)> done) { fill_->load(std::move(done)); }

bool RewardedVideo::canShow() const { return fill_->isReady(); }

bool RewardedVideo::show(std::function<void(bool)> finished) {
  return fill_->show([] {}, std::move(finished));
}

}  // namespace Platform::Ads
