#pragma once

#include <cstdint>
#include <string>

#include "game/media/SeamView.h"

// Stand-ins for the video services: no episodes are known and nothing plays.

class EpisodeListManager {
 public:
  static EpisodeListManager* instance();
  // -1: no episode of that id is known.
  int32_t indexOfEpisodeWithId(const std::string& id);
};

class VideoPlayer {
 public:
  static VideoPlayer* instance();
  bool containsVideo(int64_t videoId);
  int64_t videoIdForEpisode(int32_t pack);
  void requestAllPlaylists();
};

bool isVideoPlayerSupported();

// The platform video player's screen: no player exists, so it only records what it was opened
// for and closes on back.
class VideoPlayerView : public NamedSeamView<VideoPlayerView> {
 public:
  static constexpr const char* kName = "VideoPlayerView";
  VideoPlayerView* initWithVideo(View* parent, int64_t videoId) {
    return initSeamAs(parent, std::to_string(videoId));
  }
};

class YouTubeProxy {
 public:
  static YouTubeProxy* instance();
  // Plays nothing.
  void playVideo(float x, float y, float width, float height, const std::string& url, int32_t episode);
  void close();
};
