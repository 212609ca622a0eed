/*
 * Asks an ad server for ads, keeps what it answered and hands it to the installed full-screen
 * presenter. A full-screen ad takes two requests, the fill and then its creative, before it counts
 * as ready; a native ad is loaded after the first. The ad objects read one shared setup at the
 * moment they act, so the transport, the server address and the presenter must be installed before
 * they are of use. Load answers find their ad through a weak pointer and a request number, which
 * drops an answer to a replaced load or to an object already gone.
 */
#include "platform/AdNetworks.h"

#include <cctype>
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

// Built on first use, so a setter called during another file's static initialisation still finds
// it constructed.
Setup& setup() {
  static Setup instance;
  return instance;
}

// A value safe inside a query: letters, digits and "-._~" as they are, the rest as %XX.
std::string queryValue(const std::string& value) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string out;
  // The unsigned type matters: as a negative char, a byte above 127 would be outside what isalnum
  // accepts and would index kHex below zero. A space is 32, so 32 >> 4 = 2 and 32 & 15 = 0 give
  // "%20".
  for (const unsigned char c : value) {
    if (std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~') {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 15];
    }
  }
  return out;
}

// Asks the ad server; answered(answer) later on the main loop, unreached without a server or a
// network. Without a transport nothing ever answers, as with no network.
void askServer(const std::string& query, std::function<void(const HttpAnswer&)> answered) {
  const Setup& s = setup();
  if (!s.get || !s.post) return;
  if (s.serverUrl.empty() || networkStatus() == NetworkStatus::NotReachable) {
    // Posted instead of called, so the handler runs after the asking call has returned, as it does
    // with a real answer. The default answer has reached false, so usableAnswer turns it down.
    s.post([answered = std::move(answered)] { answered(HttpAnswer()); });
    return;
  }
  s.get(s.serverUrl + query, std::move(answered));
}

// The answer as a JSON object with a boolean "fill"; anything else is logged and unusable.
bool usableAnswer(const HttpAnswer& answer, const std::string& query, Json::Value& body) {
  std::string error;
  // The order of the tests counts: body is looked into only after a successful parse, and JsonCpp
  // treats a member lookup on a value such as a number or an array as an error.
  if (answer.reached && answer.status == 200 && parseJson(answer.body, body, error) && body.isObject() &&
      body["fill"].isBool()) {
    return true;
  }
  logLine("ad network: no usable answer for " + query + " (status " + std::to_string(answer.status) + ")");
  return false;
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

  // Starts over: the previous ad is dropped and the handler of an unfinished load is replaced
  // without being called. If load 1 still waits when load 2 starts, its answer carries 1, finds
  // request_ at 2 and is ignored.
  void load(std::function<void(bool)> done) {
    done_ = std::move(done);
    const int request = ++request_;
    ad_ = FullScreenAd();
    ready_ = false;
    askServer(query_, [weak = weak_from_this(), request](const HttpAnswer& answer) {
      if (auto fill = weak.lock(); fill && fill->request_ == request) fill->onFill(answer);
    });
  }

  bool isReady() const { return ready_; }

  // The ad is spent before it is presented, so a second show() is refused until another load
  // succeeds, even when the presenter turns this one down. Without a presenter the ad stays ready
  // here.
  bool show(std::function<void()> clicked, std::function<void(bool)> closed) {
    FullScreenPresenter* presenter = setup().presenter;
    if (!ready_ || !presenter) return false;
    ready_ = false;
    ++request_;  // a load still under way is for the spent ad
    return presenter->present(ad_, std::move(clicked), std::move(closed));
  }

 private:
  // The second half of load(): checks the fill, then fetches the creative. An answer that offers
  // no ad ends the load just as a failed request does.
  void onFill(const HttpAnswer& answer) {
    Json::Value body;
    if (!usableAnswer(answer, query_, body)) {
      settle(false);
      return;
    }
    const Json::Value& creative = body["creative"];
    // rfind from position 0 looks at the start only: "/c/7.png" passes and is appended to the
    // server's address, while "c/7.png" is refused.
    if (!body["fill"].asBool() || !creative.isString() || creative.asString().rfind("/", 0) != 0) {
      settle(false);
      return;
    }
    ad_.video = video_;
    ad_.id = body["id"].isString() ? body["id"].asString() : "";
    // Still the number load() gave out, so one check covers both requests and a newer load cancels
    // whichever is under way.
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
    // Set before the handler runs, so that the handler can show the ad at once.
    ready_ = ready;
    if (!done_) return;
    // Moved out first because the handler may call load() again, which stores a new handler in
    // done_; clearing it after the call would lose that one.
    auto done = std::move(done_);
    done_ = nullptr;
    done(ready);
  }

  std::string query_;
  bool video_;
  // Goes up with each load and each show; an answer is taken only while it still carries the
  // current number.
  int request_ = 0;
  bool ready_ = false;
  FullScreenAd ad_;
  std::function<void(bool)> done_;
};

// partnerId_ is declared before fill_ and so is initialised first; the query has to read the
// member because the parameter has been moved from by then.
MediationInterstitial::MediationInterstitial(std::string partnerId, std::string siteId, bool video)
    : partnerId_(std::move(partnerId)),
      fill_(std::make_shared<Fill>("/ads/fill?placement=" + siteId + "&partner=" + partnerId_, video)) {}

MediationInterstitial::~MediationInterstitial() = default;

void MediationInterstitial::load(std::function<void(bool)> done) { fill_->load(std::move(done)); }

bool MediationInterstitial::isReady() const { return fill_->isReady(); }

bool MediationInterstitial::show(std::function<void()> clicked, std::function<void(bool)> closed) {
  // The network caches the placement's next ad itself once one is spent, shown or not.
  std::weak_ptr<Fill> weak = fill_;
  // Read beforehand because show() clears the flag, and a false result alone does not tell a
  // failed ad from one that was never ready.
  const bool spent = fill_->isReady();
  const bool shown = fill_->show(std::move(clicked), [weak, closed = std::move(closed)](bool early) {
    // Runs before closed(), so a load() made inside closed() is the newer one and keeps its
    // handler. The other way round, this load would replace that handler with none.
    if (auto fill = weak.lock()) fill->load(nullptr);
    closed(early);
  });
  // Only a ready ad that failed is followed by a new load. Reloading when nothing was ready would
  // discard a load still under way, and its handler with it.
  if (!shown && spent) fill_->load(nullptr);
  return shown;
}

RewardedVideo::RewardedVideo(std::string gameId)
    : fill_(std::make_shared<Fill>("/ads/video?game=" + gameId, true)) {}

RewardedVideo::~RewardedVideo() = default;

void RewardedVideo::fetch(std::function<void(bool)> done) { fill_->load(std::move(done)); }

bool RewardedVideo::canShow() const { return fill_->isReady(); }

// The presenter's early flag is passed on as skipped. Unlike the interstitial, nothing is loaded
// afterwards: the caller has to fetch again.
bool RewardedVideo::show(std::function<void(bool)> finished) {
  return fill_->show([] {}, std::move(finished));
}

// One native ad's request and what it answered.
class MediationNativeAd::Request : public std::enable_shared_from_this<MediationNativeAd::Request> {
 public:
  explicit Request(std::string query) : query_(std::move(query)) {}

  void request(std::function<void(bool)> done) {
    done_ = std::move(done);
    const int request = ++request_;
    // Cleared at once, so that the previous ad's id and texts are gone while the new request waits
    // and stay gone if it fails.
    content_ = NativeAdContent();
    askServer(query_, [weak = weak_from_this(), request](const HttpAnswer& answer) {
      if (auto self = weak.lock(); self && self->request_ == request) self->settle(self->read(answer));
    });
  }

  const NativeAdContent& content() const { return content_; }

  void report(const std::string& what) const {
    const Setup& s = setup();
    // The id is empty until a fill has been read, so an impression or a click without a loaded ad
    // is not sent.
    if (!s.get || s.serverUrl.empty() || content_.id.empty()) return;
    s.get(s.serverUrl + "/ads/native/" + what + "?id=" + queryValue(content_.id), [](const HttpAnswer&) {});
  }

  void openPage(std::function<void()> opened, std::function<void()> closed) {
    const Setup& s = setup();
    // The large image is preferred and the icon stands in for it; with neither there is no page.
    const std::string& picture = content_.imageUrl.empty() ? content_.iconUrl : content_.imageUrl;
    if (!s.get || picture.empty()) return;
    FullScreenAd page;
    page.id = content_.id;
    page.seconds = kPageSeconds;
    // The page and both handlers travel with the request, so the page still opens if this object
    // is gone or has asked for another ad meanwhile. The lambda is mutable so that it can fill in
    // the picture and move closed out.
    s.get(picture, [page, opened = std::move(opened), closed = std::move(closed)](const HttpAnswer& got) mutable {
      FullScreenPresenter* presenter = setup().presenter;
      if (!got.reached || got.status != 200 || !presenter) return;
      page.creativePng = got.body;
      if (presenter->present(page, [] {}, [closed = std::move(closed)](bool) { closed(); })) opened();
    });
  }

 private:
  // An answer's path on the ad server as an address; anything else is no address.
  static std::string address(const Json::Value& path) {
    if (!path.isString() || path.asString().rfind('/', 0) != 0) return "";
    return setup().serverUrl + path.asString();
  }
  static std::string text(const Json::Value& value) { return value.isString() ? value.asString() : ""; }

  bool read(const HttpAnswer& answer) {
    Json::Value body;
    if (!usableAnswer(answer, query_, body)) return false;
    // No fill leaves content_ as request() cleared it.
    if (!body["fill"].asBool()) return false;
    content_.id = text(body["id"]);
    content_.displayName = text(body["title"]);
    content_.callToAction = text(body["cta"]);
    content_.iconUrl = address(body["icon"]);
    content_.imageUrl = address(body["image"]);
    return true;
  }

  void settle(bool loaded) {
    if (!done_) return;
    auto done = std::move(done_);
    done_ = nullptr;
    done(loaded);
  }

  std::string query_;
  int request_ = 0;
  NativeAdContent content_;
  std::function<void(bool)> done_;
};

MediationNativeAd::MediationNativeAd(std::string partnerId, std::string siteId)
    : request_(std::make_shared<Request>("/ads/native?site=" + siteId + "&partner=" + partnerId)) {}

MediationNativeAd::~MediationNativeAd() = default;

void MediationNativeAd::request(std::function<void(bool)> done) { request_->request(std::move(done)); }

// The reference is to content held in place, so a later request() empties what a caller has kept;
// copy what must outlast it.
const NativeAdContent& MediationNativeAd::content() const { return request_->content(); }

void MediationNativeAd::logImpression() { request_->report("impression"); }

void MediationNativeAd::click(std::function<void()> opened, std::function<void()> closed) {
  // Reported first and regardless of the page, so a click counts even when its picture cannot be
  // fetched or shown.
  request_->report("click");
  request_->openPage(std::move(opened), std::move(closed));
}

}  // namespace Platform::Ads
