#pragma once

#include <cstdint>
#include <string>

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

class YouTubeProxy {
 public:
  static YouTubeProxy* instance();
  // Plays nothing.
  void playVideo(float x, float y, float width, float height, const std::string& url, int32_t episode);
  void close();
};
