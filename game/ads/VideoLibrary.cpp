/*
 * Builds the queries sent to the video platform, turns its JSON replies into playlists and videos,
 * and decides the play order and when a pre-roll is due. A sponsor key ties the steps together:
 * parsePlaylists collects the keys, sponsorSearchQuery asks for clips with those reference ids,
 * parseVideos reads the clips, and playOrder puts each clip before the videos with its key.
 * Nothing is kept between calls; the caller holds the results and the PrerollState, which
 * shouldShowPreroll also changes.
 */
#include "game/ads/VideoLibrary.h"

#include <json/json.h>

#include <algorithm>
#include <cstdlib>

#include "platform/JsonText.h"
#include "qvframework/core/TextEncoding.h"

namespace VideoLibrary {
namespace {

const char* const kVideoFields =
    "id,name,linkURL,customFields,videoStillURL,FLVURL,HLSURL,FLVFullLength,videoFullLength,referenceId";

// A missing member, null, list or object gives "". The object check comes first because jsoncpp
// refuses a key lookup on a text, number or list.
std::string textOf(const Json::Value& object, const char* key) {
  if (!object.isObject()) return {};
  const Json::Value& member = object[key];
  return member.isString() || member.isNumeric() || member.isBool() ? member.asString() : std::string();
}

// Ids are unsigned 64-bit: numbers above 2^63 stay whole, and texts of digits are read too.
uint64_t idOf(const Json::Value& object) {
  if (!object.isObject()) return 0;
  const Json::Value& id = object["id"];
  if (id.isUInt64()) return id.asUInt64();
  // A text that does not start with a number gives 0, the same as a missing id.
  if (id.isString()) return std::strtoull(id.asCString(), nullptr, 10);
  return 0;
}

std::map<std::string, std::string> titlesOf(const Json::Value& fields) {
  std::map<std::string, std::string> titles;
  if (!fields.isObject()) return titles;
  for (const std::string& name : fields.getMemberNames()) {
    // The prefix stays in the map's key, so a field "title_de" is stored as "title_de", not "de".
    if (name.rfind("title_", 0) == 0 && fields[name].isString()) titles[name] = fields[name].asString();
  }
  return titles;
}

Video videoOf(const Json::Value& item, const std::string& country) {
  Video video;
  video.id = idOf(item);
  video.name = textOf(item, "name");
  video.hlsUrl = textOf(item, "HLSURL");
  video.flvUrl = textOf(item, "FLVURL");
  video.referenceId = textOf(item, "referenceId");
  video.stillUrl = textOf(item, "videoStillURL");
  const Json::Value& fields = item.isObject() ? item["customFields"] : Json::Value::nullSingleton();
  video.titles = titlesOf(fields);
  // Sponsor "toys" with country "DE" gives "toys_DE". With no country it gives "toys_", which
  // parsePlaylists keeps out of the keys to search for.
  if (fields.isObject() && !fields["sponsor"].isNull()) video.sponsorKey = textOf(fields, "sponsor") + "_" + country;
  return video;
}

bool readItems(const std::string& body, Json::Value* items) {
  Json::Value root;
  std::string errors;
  if (!Platform::parseJsonLenient(body, root, errors) || !root.isObject()) return false;
  *items = root["items"];
  return items->isArray();
}

// Each pair brings its own trailing "&", so pairs join by plain concatenation. The key goes in as
// it is; only the value is encoded.
std::string pair(const std::string& key, const std::string& value) { return key + "=" + percentEncode(value) + "&"; }

std::string commonPairs(const std::string& token) {
  return pair("video_fields", kVideoFields) + pair("page_size", "99") + pair("media_delivery", "http") +
         pair("page_number", "0") + pair("token", token);
}

}  // namespace

std::string playlistQuery(const std::string& token) {
  return pair("command", "find_all_playlists") + pair("playlist_fields", "id,name,videos,thumbnailURL") +
         commonPairs(token);
}

std::string sponsorSearchQuery(const std::set<std::string>& sponsorKeys, const std::string& token) {
  std::string query = pair("command", "search_videos") + commonPairs(token);
  for (const std::string& key : sponsorKeys) query += pair("any", "reference_id:" + key);
  return query;
}

// The reply is built aside and moved to out at the end, so a body that cannot be read leaves out
// as it was.
bool parsePlaylists(const std::string& body, const std::string& country, bool oldUser, LibraryReply* out) {
  Json::Value items;
  if (!readItems(body, &items)) return false;
  LibraryReply reply;
  const std::string prerollMarker = std::string("_ad_properties_") + (oldUser ? "old_users" : "new_users");
  for (const Json::Value& item : items) {
    if (!item.isObject()) continue;
    Playlist playlist;
    playlist.id = idOf(item);
    playlist.featured = playlist.id == kFeaturedPlaylistId;
    playlist.name = textOf(item, "name");
    playlist.thumbnailUrl = textOf(item, "thumbnailURL");
    const Json::Value& videos = item["videos"];
    // The conditional yields a copy, or an empty list when "videos" is not one, and the range-for
    // keeps that temporary alive for the whole loop.
    for (const Json::Value& entry : videos.isArray() ? videos : Json::Value(Json::arrayValue)) {
      const std::string name = textOf(entry, "name");
      // A leading "_" marks an entry that is not a video: titles and pre-roll settings are read
      // from it, and any other marker is dropped. An entry without a name counts as a video.
      if (name.rfind('_', 0) != 0) {
        Video video = videoOf(entry, country);
        if (!video.sponsorKey.empty() && !country.empty()) reply.sponsorKeys.insert(video.sponsorKey);
        playlist.videos.push_back(std::move(video));
      } else if (name.rfind("_title_", 0) == 0) {
        // The entry is certainly an object here, since a name was read from it. A later title
        // marker overwrites the same language of an earlier one.
        for (auto& [key, text] : titlesOf(entry["customFields"])) playlist.titles[key] = text;
      } else if (name == prerollMarker) {
        reply.hasPreroll = true;
        reply.preroll = PrerollConfig::parse(entry["customFields"]);
      }
    }
    reply.playlists.push_back(std::move(playlist));
  }
  *out = std::move(reply);
  return true;
}

bool parseVideos(const std::string& body, const std::string& country, std::vector<Video>* out) {
  Json::Value items;
  if (!readItems(body, &items)) return false;
  out->clear();
  for (const Json::Value& item : items) {
    if (item.isObject()) out->push_back(videoOf(item, country));
  }
  return true;
}

// For videos A, B, C started at B, the rotation is B, C, A; if C has a sponsor clip S, the result
// is B, S, C, A.
std::vector<Video> playOrder(const Playlist& playlist, uint64_t videoId, const std::vector<Video>& sponsorClips) {
  const auto& videos = playlist.videos;
  auto start = std::find_if(videos.begin(), videos.end(), [&](const Video& v) { return v.id == videoId; });
  // An empty playlist also ends up here; begin equals end, so both copies below add nothing.
  if (start == videos.end()) start = videos.begin();
  std::vector<Video> rotated(start, videos.end());
  rotated.insert(rotated.end(), videos.begin(), start);
  std::vector<Video> order;
  for (const Video& video : rotated) {
    const auto clip = std::find_if(sponsorClips.begin(), sponsorClips.end(), [&](const Video& c) {
      // Without the test for an empty key, a clip lacking a reference id would match each video
      // without a sponsor.
      return !video.sponsorKey.empty() && c.referenceId == video.sponsorKey;
    });
    if (clip != sponsorClips.end()) order.push_back(*clip);
    order.push_back(video);
  }
  return order;
}

bool shouldShowPreroll(PrerollState& state) {
  const PrerollConfig& config = state.config;
  // These limits come before the forced case, so a forced pre-roll waits, still set, while one of
  // them holds. They also keep the difference below from being negative.
  if (state.adsDisabled || !config.show || state.videosStarted < config.firstVideo ||
      state.adsShown >= config.servingLimit) {
    return false;
  }
  if (state.forcePreroll) {
    state.forcePreroll = false;
    // Counting starts anew from the forced pre-roll: forced at 4 started videos with a frequency
    // of 3, the next regular one falls at 7.
    state.config.firstVideo = state.videosStarted;
    return true;
  }
  // The rule counts in steps of the frequency; without a positive step there is none.
  if (config.frequency <= 0) return false;
  // With firstVideo 2 and frequency 3, pre-rolls are due at 2, 5 and 8 started videos.
  return (state.videosStarted - config.firstVideo) % config.frequency == 0;
}

std::string mergeWatched(const std::string& cloudText, const std::vector<uint64_t>& ids) {
  std::string added;
  for (uint64_t id : ids) added = mergeCommaLists(added, std::to_string(id));
  return mergeCommaLists(cloudText, added);
}

}  // namespace VideoLibrary
