#pragma once

#include <cstdint>
#include <string>

#include "game/media/SeamView.h"

// Whether cartoons play in the platform's full-screen video player (the cartoon player screen),
// else as web pages on the cartoons screen: one answer for the map, the menus and the root.
bool isVideoPlayerSupported();

// Hears the web video page of YouTubeProxy.
class YouTubeProxyDelegate {
 public:
  virtual ~YouTubeProxyDelegate() = default;
  virtual void onVideoProxyAttached() {}
  virtual void onVideoLoadFailed() {}
  virtual void onVideoPageLoaded(int32_t episode) = 0;
  virtual void onVideoPlaying() = 0;
  virtual void onVideoEnded() {}
};

class BaseElement;
class VideoWebView;

// The web video page over the game. The page that embeds the service's player is written to
// the caches folder; no web view exists here: a black panel with the page's "Loading video..."
// stands at the rectangle in the topmost view and "plays" on the game clock, reporting the page loaded, the video playing and
// the video ended after the set times (each counted from the call).
class YouTubeProxy {
 public:
  static constexpr const char* kPageName = "temp_video.html";
  // The video-sharing service's site: its addresses carry the video id after the first "=".
  static constexpr const char* kServiceSite = "videos.krel2.example";

  static constexpr float kLoadedAfter = 0.5f;
  static constexpr float kPlayingAfter = 1.0f;
  static constexpr float kEndedAfter = 6.0f;

  static YouTubeProxy* instance();
  // The id the page embeds: the text after the first "=" of the service's addresses (none
  // without one), any other address whole. Empty unless it is only letters, digits, "-" and
  // "_": the id is written into the page's HTML and script.
  static std::string videoIdOf(const std::string& url);
  // The page playing that video at that size (in points).
  static std::string pageFor(const std::string& videoId, float width, float height);
  // The rectangle in pixels; recorded as "playVideo URL EPISODE". An empty address plays
  // nothing, one with "youku" is handed to the system, one without a usable id shows nothing
  // (recorded as "refused URL").
  void playVideo(float x, float y, float width, float height, const std::string& url, int32_t episode);
  // Recorded as "close"; the panel goes and reports nothing more.
  void close();
  // What the page's script reports ("playing", "ended") or its load failing ("failed", which
  // closes the page), heard as the web view's callbacks; nothing while no page shows. False for
  // another word.
  bool pageCallback(const std::string& what);
  bool isShowing() const { return webView_ != nullptr; }
  // The panel while shown, else null.
  BaseElement* shownView() const;

  YouTubeProxyDelegate* delegate = nullptr;  // not retained

 private:
  friend class VideoWebView;
  void closeView();
  VideoWebView* webView_ = nullptr;  // in the view tree while shown
};
