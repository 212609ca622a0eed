#pragma once

#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "game/ads/NativeVideoPresenter.h"
#include "game/ads/VideoLibrary.h"
#include "qvframework/resources/Loader.h"

// Hears the video client: the cartoon player screen while it is shown.
class VideoPlayerDelegate {
 public:
  virtual ~VideoPlayerDelegate() = default;
  virtual void onVideoViewShown() {}
  virtual void onViewClosed() {}
  // One playlist is available (once per playlist).
  virtual void onPlaylistsUpdated(const VideoLibrary::Playlist* playlist) = 0;
  virtual void onVideoStarted(int64_t) {}
  virtual void onVideoViewHidden(int64_t, float) {}
  virtual void onAdShown() {}
  virtual void onButtonSound() {}
};

// The game's client of the video platform: finds the player's country, asks the read API for
// every playlist with its videos, looks up the country's sponsor clips, keeps the playlists for
// the cartoon screens and the map, and keeps the watched videos (also as one text for the
// cloud), and plays videos in the full-screen player view. Main thread; replies arrive on the
// main loop.
class VideoPlayer : public LoaderDelegate, public PlaybackDelegate {
 public:
  // The platform's read token of this product.
  static const char* const kReadToken;

  static VideoPlayer* instance();
  // The server of the country and the library ("" sends nothing: nothing is stored and the
  // next request asks again).
  static void setServiceUrl(const std::string& url);
  // How long each request may take before it counts as failed (60 s unless set).
  static void setTimeoutSeconds(float seconds);
  // A reply's address: those starting with "/" are the service's own ("" without a service).
  static std::string serverAddress(const std::string& url);

  void setDelegate(VideoPlayerDelegate* delegate) { delegate_ = delegate; }
  VideoPlayerDelegate* delegate() const { return delegate_; }
  // With playlists held and a delegate, hands them over again instead of asking.
  void requestAllPlaylists();
  bool containsVideo(int64_t videoId) const;
  // The playlist with this id, else the first; null when none is held.
  const VideoLibrary::Playlist* findPlaylist(int64_t playlistId) const;
  // The platform video of a level pack's episode (-1 when the index has none).
  int64_t videoIdForEpisode(int32_t index) const;
  bool hasVideoForEpisode(int32_t index) const;
  // The video's name, "" when it is not held.
  std::string videoTitle(int64_t videoId) const;
  // Also called when the cloud copy is applied.
  void markVideoWatched(int64_t videoId);
  // Told after a started video was marked watched, so that cloud save sends it (installed at
  // start; this layer cannot reach cloud save).
  static void setWatchedListener(std::function<void()> listener);
  static bool isVideoWatched(int64_t videoId);

  // What the playlist plays from the video: see VideoLibrary::playOrder; empty when the playlist
  // is not held.
  std::vector<VideoLibrary::Video> playOrder(int64_t videoId, int64_t playlistId) const;

  // Plays one held video (nothing when it is not held).
  void playVideo(int64_t videoId);
  // Plays the playlist round from the video (see playOrder); nothing when the playlist is not held.
  void playFromPlaylist(int64_t videoId, int64_t playlistId);
  void closeView() { presenter_.closeView(); }
  // The player view while shown, else null.
  VideoPlayerView* videoView() const { return presenter_.view(); }

  // The player view's reports and questions.
  void onViewShown() override;
  void onViewClosed() override;
  void onVideoStarted(int64_t videoId) override;
  void onVideoProgress(int64_t videoId, float fraction) override;
  void onAdStarted() override;
  void onClosePressed() override;
  bool shouldShowPreroll() override;
  bool isSponsorVideo(int64_t videoId) const override;

  const std::vector<VideoLibrary::Playlist>& playlists() const { return playlists_; }
  const VideoLibrary::PrerollState& preroll() const { return preroll_; }
  const std::vector<VideoLibrary::Video>& sponsorClips() const { return sponsorClips_; }
  const std::string& country() const { return country_; }
  bool isAsking() const { return request_ != nullptr || geoInFlight_ || search_ != nullptr; }
  // Everything forgotten, as at the process's start (tests).
  void reset();
  // The application ended and gave up its requests out unanswered: none of ours is waited for
  // any longer, so the next application's screens ask again.
  void forgetRequestsOut();

  void loaderFinishedWithLoader(Loader*) override {}
  // The playlist reply.
  void loaderFinished(QvData* data, QvString* url, bool success) override;

 private:
  void requestPlaylists();
  void searchSponsorClips(const std::set<std::string>& keys, std::vector<VideoLibrary::Playlist> playlists);
  void hold(std::vector<VideoLibrary::Playlist> playlists);
  void storeWatchedForCloud();
  void present(const std::vector<VideoLibrary::Video>& videos);
  const VideoLibrary::Video* heldVideo(int64_t videoId) const;

  VideoPlayerDelegate* delegate_ = nullptr;  // not retained
  Loader* request_ = nullptr;                // the playlist request in flight (retained)
  LoaderEx* search_ = nullptr;               // the sponsor clips' search in flight (retained)
  bool geoInFlight_ = false;
  bool countryKnown_ = false;
  std::string country_;
  std::vector<VideoLibrary::Playlist> playlists_;
  std::vector<VideoLibrary::Video> sponsorClips_;
  VideoLibrary::PrerollState preroll_;
  NativeVideoPresenter presenter_;
};
