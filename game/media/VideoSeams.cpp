#include "game/media/VideoSeams.h"

#include <algorithm>

#include "game/media/SeamLog.h"
#include "game/media/VideoPlayerView.h"
#include "qvframework/visual/PrimitiveElements.h"
#include "qvframework/visual/ScreenSizeMgr.h"
#include "qvframework/visual/View.h"

// The web view's stand-in: a black panel with a thin bar that fills while the video "plays".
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
    return this;
  }

  void update(float dt) override {
    RectangleElement::update(dt);
    if (!proxy_) return;
    const float before = elapsed_;
    elapsed_ += dt;
    const auto reached = [&](float at) { return before < at && elapsed_ >= at; };
    if (elapsed_ >= YouTubeProxy::kPlayingAfter) {
      const float played = (elapsed_ - YouTubeProxy::kPlayingAfter) / (YouTubeProxy::kEndedAfter - YouTubeProxy::kPlayingAfter);
      bar_->setSize(width * std::min(1.0f, played), bar_->height);
    }
    // Each report may close the page (a delegate that leaves the screen): stop once detached.
    if (reached(YouTubeProxy::kLoadedAfter)) report("loaded", [&](YouTubeProxyDelegate* d) { d->onVideoPageLoaded(episode_); });
    if (proxy_ && reached(YouTubeProxy::kPlayingAfter)) report("playing", [](YouTubeProxyDelegate* d) { d->onVideoPlaying(); });
    if (proxy_ && reached(YouTubeProxy::kEndedAfter)) report("ended", [](YouTubeProxyDelegate* d) { d->onVideoEnded(); });
  }

  // Gone with its screen without a close: the proxy no longer shows it.
  void dealloc() override {
    if (proxy_ && proxy_->webView_ == this) proxy_->webView_ = nullptr;
    RectangleElement::dealloc();
  }

  void detach() {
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
  int32_t episode_ = -1;
  float elapsed_ = 0;
};

bool isVideoPlayerSupported() { return VideoPlayerView::isSupported(); }

YouTubeProxy* YouTubeProxy::instance() {
  static YouTubeProxy proxy;
  return &proxy;
}

void YouTubeProxy::playVideo(float x, float y, float width, float height, const std::string& url, int32_t episode) {
  SeamLog::record("YouTubeProxy", "playVideo " + url + " " + std::to_string(episode));
  View* screen = View::rootView();
  if (url.empty() || !screen) return;
  closeView();
  const ScreenSizeMgr& sizes = ScreenSizeMgr::instance();
  auto* view = qvAutorelease(new VideoWebView())->initWith(this, episode, width / sizes.scale.x, height / sizes.scale.y);
  view->x = x / sizes.scale.x - sizes.offset.x;
  view->y = y / sizes.scale.y - sizes.offset.y;
  screen->getTopmostView()->addChild(view);
  webView_ = view;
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
