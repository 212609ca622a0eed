#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "game/ads/PrerollConfig.h"

// The video platform's read API as the cartoon player uses it: the playlists with their videos,
// the marker videos that carry playlist titles and pre-roll settings, the sponsor clips, and the
// rules that pick what plays and when a pre-roll comes first. Plain values, no network.
namespace VideoLibrary {

// The one playlist the player screen shows on its featured tab.
constexpr uint64_t kFeaturedPlaylistId = 3033538441001ULL;

struct Video {
  uint64_t id = 0;
  std::string name;
  std::string hlsUrl;
  std::string flvUrl;
  std::string sponsorKey;  // sponsor + "_" + country, when the video has a sponsor
  std::string referenceId;
  std::map<std::string, std::string> titles;  // "title_" + language -> text
  std::string stillUrl;
};

struct Playlist {
  uint64_t id = 0;
  std::string name;
  bool featured = false;
  std::string thumbnailUrl;
  std::map<std::string, std::string> titles;
  std::vector<Video> videos;  // marker videos left out
};

struct LibraryReply {
  std::vector<Playlist> playlists;
  std::set<std::string> sponsorKeys;  // sorted; only with a known country
  bool hasPreroll = false;            // a marker for this user's kind was found
  PrerollConfig preroll;
};

// The playlist request's query ("command=find_all_playlists&...&token=TOKEN&") and the sponsor
// search's, each key and value encoded as query text.
std::string playlistQuery(const std::string& token);
std::string sponsorSearchQuery(const std::set<std::string>& sponsorKeys, const std::string& token);

// The "find_all_playlists" reply; false (nothing read) for a body that is not JSON or has no
// "items" list. oldUser picks the pre-roll marker ("old_users" or "new_users").
bool parsePlaylists(const std::string& body, const std::string& country, bool oldUser, LibraryReply* out);
// The "search_videos" reply's videos; false as above.
bool parseVideos(const std::string& body, const std::string& country, std::vector<Video>* out);

// What a playlist plays from one of its videos: from it to the end, then from the start to just
// before it (the whole list from its start when the video is not in it); every video whose
// sponsor key is some clip's reference id comes after that clip.
std::vector<Video> playOrder(const Playlist& playlist, uint64_t videoId, const std::vector<Video>& sponsorClips);

// The pre-roll rule over the counters; a frequency of 0 or less shows none.
struct PrerollState {
  PrerollConfig config;
  int32_t videosStarted = 0;
  int32_t adsShown = 0;
  bool forcePreroll = false;
  bool adsDisabled = false;
};
bool shouldShowPreroll(PrerollState& state);

// The watched-videos text kept for the cloud: the old text and the ids, each once.
std::string mergeWatched(const std::string& cloudText, const std::vector<uint64_t>& ids);

}  // namespace VideoLibrary
