#pragma once

#include <string>
#include <vector>

#include "game/ads/VideoLibrary.h"
#include "game/media/VideoPlayerView.h"

// Holds the full-screen video player view for the video client: presents it over the game once
// and hands it the addresses to play; the view reports to the delegate.
class NativeVideoPresenter {
 public:
  NativeVideoPresenter() = default;
  NativeVideoPresenter(const NativeVideoPresenter&) = delete;
  NativeVideoPresenter& operator=(const NativeVideoPresenter&) = delete;
  ~NativeVideoPresenter() { closeView(); }

  // Each video's FLV address, else its HLS one; addresses starting with "/" are the server's.
  // The view is presented (and the delegate told) only when none is shown.
  void playUrls(const Vector& closeButtonSize, const std::vector<VideoLibrary::Video>& videos);
  void closeView();
  VideoPlayerView* view() const { return view_; }

  PlaybackDelegate* delegate = nullptr;  // not retained
  std::string serverUrl;                 // what "/" addresses are relative to
  std::string prerollUrl;                // the pre-roll ad's address ("" none)

 private:
  VideoPlayerView* view_ = nullptr;  // retained while shown
};
