/*
 * Shows an in-game panel in place of a web page playing a video, and passes the video's progress
 * to a delegate. playVideo takes the video id out of an address, writes a page for it to the
 * caches directory and puts the panel on the topmost view. From there the panel's own clock
 * reports loaded, playing and ended, while pageCallback takes playing, ended and failed as words.
 * One page is shown at a time: proxy and panel point at each other, and closing cuts both links.
 */
#include "game/media/VideoSeams.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "game/media/SeamLog.h"
#include "game/media/VideoPlayerView.h"
#include "platform/FileSystem.h"
#include "platform/Paths.h"
#include "platform/UrlOpener.h"
#include "qvframework/core/QvString.h"
#include "qvframework/text/Text.h"
#include "qvframework/visual/PrimitiveElements.h"
#include "qvframework/visual/ScreenSizeMgr.h"
#include "qvframework/visual/View.h"

namespace {

constexpr int32_t kPanelFont = 110;  // the small font
// What the page shows until the service's player covers it (the page's own words).
constexpr const char* kLoadingText = "Loading video...";

}  // namespace

// The web view's stand-in: a black panel showing the page's "Loading video..." until the video
// plays, then a thin bar that fills while it "plays".
class VideoWebView : public RectangleElement {
 public:
  VideoWebView* initWith(YouTubeProxy* proxy, int32_t episode, float width, float height) {
    RectangleElement::init();
    setSize(width, height);
    ownColor = RGBAColor{0, 0, 0, 1};
    proxy_ = proxy;
    episode_ = episode;
    bar_ = RectangleElement::create();
    bar_->setSize(0, 6);
    // Along the panel's bottom, wherever the panel stands.
    bar_->setAnchors(BOTTOM | LEFT, BOTTOM | LEFT);
    bar_->ownColor = RGBAColor{0.9f, 0.15f, 0.15f, 1};
    addChild(bar_);
    loading_ = Text::createWithFont(kPanelFont, QvString::createWithUtf8(kLoadingText, -1));
    loading_->setAnchors(CENTER, CENTER);
    addChild(loading_);
    return this;
  }

  // The service's player covers the page's words once its video plays.
  void showPlaying() { loading_->visible = false; }

  void update(float dt) override {
    RectangleElement::update(dt);
    if (!proxy_) return;
    const float before = elapsed_;
    elapsed_ += dt;
    // True only in the frame that crosses the mark: with the mark at 1, going from 0.9 to 1.1
    // counts and 1.1 to 1.3 does not. A long frame may cross several, which are reported in order.
    const auto reached = [&](float at) { return before < at && elapsed_ >= at; };
    if (elapsed_ >= YouTubeProxy::kPlayingAfter) {
      // Halfway between the playing and ended times gives 0.5, half the panel's width; the cap
      // below holds the bar at full width after the end.
      const float played = (elapsed_ - YouTubeProxy::kPlayingAfter) / (YouTubeProxy::kEndedAfter - YouTubeProxy::kPlayingAfter);
      bar_->setSize(width * std::min(1.0f, played), bar_->height);
    }
    // Each report may close the page (a delegate that leaves the screen): stop once detached.
    if (reached(YouTubeProxy::kLoadedAfter)) report("loaded", [&](YouTubeProxyDelegate* d) { d->onVideoPageLoaded(episode_); });
    if (proxy_ && reached(YouTubeProxy::kPlayingAfter)) {
      showPlaying();
      report("playing", [](YouTubeProxyDelegate* d) { d->onVideoPlaying(); });
    }
    if (proxy_ && reached(YouTubeProxy::kEndedAfter)) report("ended", [](YouTubeProxyDelegate* d) { d->onVideoEnded(); });
  }

  // Gone with its screen without a close: the proxy no longer shows it.
  void dealloc() override {
    // A closed panel has already lost its proxy_, so it cannot clear the pointer to a panel opened
    // after it.
    if (proxy_ && proxy_->webView_ == this) proxy_->webView_ = nullptr;
    RectangleElement::dealloc();
  }

  void detach() {
    // With no proxy, update reports nothing more, even if it runs again before the removal.
    proxy_ = nullptr;
    markForRemoval();
  }

 private:
  template <typename Call>
  void report(const char* what, Call call) {
    SeamLog::record("YouTubeProxy", what);
    if (proxy_->delegate) call(proxy_->delegate);
  }

  YouTubeProxy* proxy_ = nullptr;  // null once closed
  RectangleElement* bar_ = nullptr;
  Text* loading_ = nullptr;
  int32_t episode_ = -1;
  float elapsed_ = 0;
};

bool isVideoPlayerSupported() { return VideoPlayerView::isSupported(); }

YouTubeProxy* YouTubeProxy::instance() {
  static YouTubeProxy proxy;
  return &proxy;
}

// Gives the id, or an empty string when none can be used. For the service's own addresses it is
// all that follows the first '=': "watch?v=abc_1" gives "abc_1", while "watch?v=abc&t=5" is
// refused for its '&' and second '='. Other text is taken as the id itself.
std::string YouTubeProxy::videoIdOf(const std::string& url) {
  std::string id = url;
  if (url.find(kServiceSite) != std::string::npos) {
    const std::size_t equals = url.find('=');
    id = equals == std::string::npos ? std::string() : url.substr(equals + 1);
  }
  // pageFor puts the id inside a quoted script string, which a quote in it would end. isalnum
  // needs a value in the unsigned char range, hence the parameter type.
  const auto safe = [](unsigned char c) { return std::isalnum(c) || c == '-' || c == '_'; };
  return std::all_of(id.begin(), id.end(), safe) ? id : std::string();
}

std::string YouTubeProxy::pageFor(const std::string& videoId, float width, float height) {
  const std::string w = std::to_string(std::lround(width)), h = std::to_string(std::lround(height));
  return "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\">\n"
         "<style>body{margin:0;background:#000;}\n"
         "#loading{position:absolute;left:50%;top:50%;margin-left:-60px;margin-top:-10px;color:#fff;}\n"
         "#player{position:absolute;left:0;top:0;}</style></head>\n"
         "<body><p id=\"loading\">Loading video...</p><div id=\"player\"></div>\n"
         "<script src=\"https://" + std::string(kServiceSite) + "/iframe_api\"></script>\n"
         "<script>\n"
         "function onYouTubeIframeAPIReady() {\n"
         "  new YT.Player('player', {videoId: '" + videoId + "', width: '" + w + "', height: '" + h + "',\n"
         "    playerVars: {modestbranding: 1, rel: 0, showinfo: 0},\n"
         "    events: {onStateChange: function(e) {\n"
         "      if (e.data == YT.PlayerState.PLAYING) window.location = 'callback://playing';\n"
         "      if (e.data == YT.PlayerState.ENDED) window.location = 'callback://ended';\n"
         "    }}});\n"
         "}\n</script></body></html>\n";
}

void YouTubeProxy::playVideo(float x, float y, float width, float height, const std::string& url, int32_t episode) {
  SeamLog::record("YouTubeProxy", "playVideo " + url + " " + std::to_string(episode));
  View* screen = View::rootView();
  if (url.empty() || !screen) return;
  if (url.find("youku") != std::string::npos) {
    Platform::openUrl(url);
    return;
  }
  const std::string id = videoIdOf(url);
  if (id.empty()) {
    SeamLog::record("YouTubeProxy", "refused " + url);
    return;
  }
  const ScreenSizeMgr& sizes = ScreenSizeMgr::instance();
  // From pixels to the view's units: at a scale of 2, a width of 640 becomes 320. The position
  // below also loses the screen offset: x 100 with an offset of 10 gives 40.
  const float pointsWide = width / sizes.scale.x, pointsHigh = height / sizes.scale.y;
  const std::string page = Platform::joinPath(Platform::cachesDirectory(), kPageName);
  if (!Platform::writeFileAtomically(page, pageFor(id, pointsWide, pointsHigh))) {
    SeamLog::record("YouTubeProxy", "failed " + page);
    return;
  }
  // Closed only now, so a refused address or a failed write leaves a page already on screen alone.
  closeView();
  auto* view = qvAutorelease(new VideoWebView())->initWith(this, episode, pointsWide, pointsHigh);
  view->x = x / sizes.scale.x - sizes.offset.x;
  view->y = y / sizes.scale.y - sizes.offset.y;
  screen->getTopmostView()->addChild(view);
  // Not retained: the panel's parent keeps it, and its dealloc clears this pointer.
  webView_ = view;
}

bool YouTubeProxy::pageCallback(const std::string& what) {
  if (what != "playing" && what != "ended" && what != "failed") return false;
  // A known word counts as handled even with no page open; the return value only tells whether the
  // word was understood.
  if (!webView_) return true;
  SeamLog::record("YouTubeProxy", what);
  if (what == "failed") {
    if (delegate) delegate->onVideoLoadFailed();
    close();
  } else {
    // The panel is used before the delegate is called, since the delegate may close it.
    if (what == "playing") webView_->showPlaying();
    if (delegate) what == "playing" ? delegate->onVideoPlaying() : delegate->onVideoEnded();
  }
  return true;
}

BaseElement* YouTubeProxy::shownView() const { return webView_; }

void YouTubeProxy::close() {
  SeamLog::record("YouTubeProxy", "close");
  closeView();
}

void YouTubeProxy::closeView() {
  if (!webView_) return;
  webView_->detach();
  webView_ = nullptr;
}
