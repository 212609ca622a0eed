// The video platform's replies on arbitrary bytes: the playlist reply (both kinds of user) and
// the sponsor search, then the play order and the watched text built from what was read.
#include <cstddef>
#include <cstdint>
#include <string>

#include "game/ads/VideoLibrary.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  const std::string body(reinterpret_cast<const char*>(data), size);
  VideoLibrary::LibraryReply reply;
  std::vector<VideoLibrary::Video> clips;
  VideoLibrary::parseVideos(body, "GB", &clips);
  for (bool oldUser : {false, true}) {
    if (!VideoLibrary::parsePlaylists(body, "GB", oldUser, &reply)) return 0;
  }
  std::vector<uint64_t> ids;
  for (const VideoLibrary::Playlist& playlist : reply.playlists) {
    const uint64_t first = playlist.videos.empty() ? 0 : playlist.videos.front().id;
    for (const VideoLibrary::Video& video : VideoLibrary::playOrder(playlist, first, clips)) ids.push_back(video.id);
  }
  VideoLibrary::mergeWatched("1,2", ids);
  VideoLibrary::PrerollState state;
  state.config = reply.preroll;
  for (int32_t started = 0; started < 4; ++started) {
    state.videosStarted = started;
    VideoLibrary::shouldShowPreroll(state);
  }
  return 0;
}
