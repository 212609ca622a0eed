#include "game/media/VideoSeams.h"

#include "game/media/SeamLog.h"

EpisodeListManager* EpisodeListManager::instance() {
  static EpisodeListManager manager;
  return &manager;
}

int32_t EpisodeListManager::indexOfEpisodeWithId(const std::string& id) {
  SeamLog::record("EpisodeListManager", "indexOfEpisodeWithId " + id);
  return -1;
}

VideoPlayer* VideoPlayer::instance() {
  static VideoPlayer player;
  return &player;
}

bool VideoPlayer::containsVideo(int64_t videoId) {
  SeamLog::record("VideoPlayer", "containsVideo " + std::to_string(videoId));
  return false;
}

int64_t VideoPlayer::videoIdForEpisode(int32_t pack) {
  SeamLog::record("VideoPlayer", "videoIdForEpisode " + std::to_string(pack));
  return -1;
}

void VideoPlayer::requestAllPlaylists() { SeamLog::record("VideoPlayer", "requestAllPlaylists"); }

bool isVideoPlayerSupported() { return false; }

YouTubeProxy* YouTubeProxy::instance() {
  static YouTubeProxy proxy;
  return &proxy;
}

void YouTubeProxy::playVideo(float, float, float, float, const std::string& url, int32_t episode) {
  SeamLog::record("YouTubeProxy", "playVideo " + url + " " + std::to_string(episode));
}

void YouTubeProxy::close() { SeamLog::record("YouTubeProxy", "close"); }
