/*
 * Turns videos into addresses and plays them in a view that is made on first use and reused until
 * it closes. The close callback clears the view before it tells the delegate, so a playUrls call
 * from onViewClosed makes a new one.
 */
#include "game/ads/NativeVideoPresenter.h"

#include "qvframework/visual/View.h"

void NativeVideoPresenter::playUrls(const Vector& closeButtonSize, const std::vector<VideoLibrary::Video>& videos) {
  std::vector<std::string> urls;
  for (const VideoLibrary::Video& video : videos) {
    const std::string& url = video.flvUrl.empty() ? video.hlsUrl : video.flvUrl;
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    urls.push_back(url.rfind('/', 0) == 0 ? serverUrl + url : url);
  }
  if (!view_) {
    View* root = View::rootView();
    BaseElement* parent = root ? root->getTopmostView() : nullptr;
    if (!parent) return;
    view_ = VideoPlayerView::createWithPlaybackDelegate(delegate, closeButtonSize, [this] {
      qvClear(view_);
      if (delegate) delegate->onViewClosed();
    });
    view_->retain();
    view_->prerollUrl = prerollUrl;
    parent->addChild(view_);
    if (delegate) delegate->onViewShown();
    // The delegate may close it at once.
    if (!view_) return;
  }
  view_->playWithUrls(urls);
}

void NativeVideoPresenter::closeView() {
  if (view_) view_->close();
}
