/*
 * Serves a small video library from SQLite and draws its pictures on demand. The constructor fills
 * the table from the built-in fixture only when it has no rows, one JSON text per playlist; from
 * then on the table is the source, and a change to the fixture does not reach a database already
 * filled. Both queries go through playlists, which reads and parses every row on each call, so a
 * changed row shows at once. A hidden playlist is left out of the paged listing but is still
 * searched by reference id.
 */
#include "tools/server/VideoCatalogue.h"

#include <algorithm>
#include <sstream>

#include "tools/bundle/art/Painter.h"
#include "tools/server/DrawnPng.h"

namespace {

// The featured playlist (with episodes of the map's cartoon nodes, a sponsored episode and the
// pre-roll markers for new and old users) and two collections holding the other nodes' episodes;
// the sponsor's clip is in no playlist and is found by its reference id. Clip addresses carry the
// video's id.
const char* const kFixture = R"([
 {"id": 3033538441001, "name": "Featured", "thumbnailURL": "/videos/featured.jpg", "videos": [
  {"id": 3035697670001, "name": "Episode 1", "referenceId": "ep1", "FLVURL": "/videos/episode_1.mp4?videoId=3035697670001",
   "HLSURL": "", "videoStillURL": "/videos/episode_1.jpg", "customFields": {"title_en": "The Candy Arrives", "title_de": "Das Bonbon kommt"}},
  {"id": 3035697665001, "name": "Episode 2", "referenceId": "ep2", "FLVURL": "/videos/episode_2.mp4?videoId=3035697665001",
   "HLSURL": "", "videoStillURL": "/videos/episode_2.jpg", "customFields": {"title_en": "Rope Tricks", "sponsor": "candyco"}},
  {"id": 3035697657001, "name": "Episode 3", "referenceId": "ep3", "FLVURL": "",
   "HLSURL": "/videos/episode_3.mp4?videoId=3035697657001", "videoStillURL": "/videos/episode_3.jpg", "customFields": {"title_en": "Balloon Day"}},
  {"id": 3033538441901, "name": "_title_featured", "customFields": {"title_en": "Featured", "title_de": "Empfohlen",
   "title_fr": "A la une"}},
  {"id": 3033538441902, "name": "_ad_properties_new_users", "customFields": {"ads_show": "Preroll",
   "ads_first_video": "0", "ads_frequency": "2", "ads_serving_limit": "3"}},
  {"id": 3033538441903, "name": "_ad_properties_old_users", "customFields": {"ads_show": "Preroll",
   "ads_first_video": "1", "ads_frequency": "3", "ads_serving_limit": "2"}}]},
 {"id": 3033538442001, "name": "Collection Seasons", "thumbnailURL": "/videos/seasons.jpg", "videos": [
  {"id": 3159591497001, "name": "Episode 4", "referenceId": "ep4", "FLVURL": "/videos/episode_4.mp4?videoId=3159591497001",
   "HLSURL": "", "videoStillURL": "/videos/episode_4.jpg", "customFields": {"title_en": "Winter Sweets"}},
  {"id": 3562700365001, "name": "Episode 6", "referenceId": "ep6", "FLVURL": "/videos/episode_6.mp4?videoId=3562700365001",
   "HLSURL": "", "videoStillURL": "/videos/episode_6.jpg", "customFields": {"title_en": "Sweet Dreams"}},
  {"id": 3033538442901, "name": "_title_seasons", "customFields": {"title_en": "Seasons", "title_de": "Jahreszeiten"}}]},
 {"id": 3033538443001, "name": "Collection Extras", "thumbnailURL": "/videos/extras.jpg", "videos": [
  {"id": 3178910981001, "name": "Extra 1", "referenceId": "extra1", "FLVURL": "/videos/extra_1.mp4?videoId=3178910981001",
   "HLSURL": "", "videoStillURL": "/videos/extra_1.jpg", "customFields": {"title_en": "Behind the Ropes"}},
  {"id": 3033538443901, "name": "_title_extras", "customFields": {"title_en": "Extras", "title_de": "Extras"}}]},
 {"id": 0, "name": "_sponsor_clips", "hidden": true, "videos": [
  {"id": 3562700367001, "name": "Candy Co.", "referenceId": "candyco_GB", "FLVURL": "/videos/sponsor.mp4?videoId=3562700367001",
   "HLSURL": "", "customFields": {}}]}
])";

// The empty indentation makes the writer put the whole value on one line, the form in which a
// playlist is stored.
std::string compact(const Json::Value& value) {
  Json::StreamWriterBuilder writer;
  writer["indentation"] = "";
  return Json::writeString(writer, value);
}

// Expects valid JSON, such as the fixture or a body written by compact: the outcome of the parse
// is not checked and the error text is dropped.
Json::Value parse(const std::string& text) {
  Json::CharReaderBuilder builder;
  std::istringstream stream(text);
  Json::Value value;
  std::string errors;
  Json::parseFromStream(builder, stream, &value, &errors);
  return value;
}

}  // namespace

const char* const VideoCatalogue::kReadToken = "k2VdLbRdTkn7Qx4Zp9Wm3Hs6Jc8Nf2Gt5Yr1Uv0Ea4Lo7Ib3Sd6Pq8..";

VideoCatalogue::VideoCatalogue(Database& db) : db_(db) {
  db_.run("CREATE TABLE IF NOT EXISTS video_playlists (position INTEGER PRIMARY KEY, body TEXT NOT NULL)");
  // One row of any kind is enough to skip the seeding, so playlists edited in the database survive
  // a restart.
  if (!db_.query("SELECT 1 FROM video_playlists LIMIT 1").empty()) return;
  int64_t position = 0;
  for (const Json::Value& playlist : parse(kFixture)) {
    // Positions count from 0, so the fixture's four playlists get 0 to 3, and ORDER BY position
    // later gives back their order here.
    db_.run("INSERT INTO video_playlists (position, body) VALUES (?, ?)", {position++, compact(playlist)});
  }
}

std::vector<Json::Value> VideoCatalogue::playlists() {
  std::vector<Json::Value> all;
  for (const Database::Row& row : db_.query("SELECT body FROM video_playlists ORDER BY position")) {
    all.push_back(parse(row.at(0)));
  }
  return all;
}

Json::Value VideoCatalogue::allPlaylists(int pageSize, int pageNumber) {
  std::vector<Json::Value> shown;
  // The vector returned is a temporary that lives as long as the loop, so its playlists can be
  // moved out instead of copied.
  for (Json::Value& playlist : playlists()) {
    // A playlist without the key reads as null, which asBool takes as false, so it is shown.
    if (!playlist["hidden"].asBool()) shown.push_back(std::move(playlist));
  }
  Json::Value reply;
  reply["items"] = Json::Value(Json::arrayValue);
  // Pages count from 0. The fixture shows three playlists, so with a page size of 2, page 1 starts
  // at index 2 and holds one, and page 2 starts at 4 and is empty. Negative numbers are raised to
  // 0 before the cast, which would otherwise wrap them into huge indexes.
  const std::size_t first = static_cast<std::size_t>(std::max(0, pageNumber)) * static_cast<std::size_t>(std::max(0, pageSize));
  for (std::size_t i = first; i < shown.size() && i < first + static_cast<std::size_t>(std::max(0, pageSize)); ++i) {
    reply["items"].append(shown[i]);
  }
  reply["page_number"] = pageNumber;
  reply["page_size"] = pageSize;
  // Counts the playlists shown over all pages, not those on this one, so that a client can tell
  // how many pages to ask for.
  reply["total_count"] = static_cast<Json::UInt64>(shown.size());
  return reply;
}

Json::Value VideoCatalogue::videosWithReferenceIds(const std::vector<std::string>& referenceIds) {
  Json::Value reply;
  // Set up front so that a search without a match answers an empty array rather than null.
  reply["items"] = Json::Value(Json::arrayValue);
  for (const Json::Value& playlist : playlists()) {
    for (const Json::Value& video : playlist["videos"]) {
      // Marker videos have no reference id; the lookup then gives null, which asString turns into
      // an empty string instead of throwing.
      const std::string reference = video["referenceId"].asString();
      // Matches come in playlist order, not in the order of the ids asked for. An unknown id adds
      // nothing, and a video held by two playlists would appear twice.
      if (std::find(referenceIds.begin(), referenceIds.end(), reference) != referenceIds.end()) reply["items"].append(video);
    }
  }
  return reply;
}

std::string VideoCatalogue::drawStillPng(const std::string& name, int width, int height) {
  // The bundle's episode scenes, chosen by the name's look: the same picture for the same name.
  Bundle::Art::Quad scene;
  // The remainder picks one of four scenes, numbered from 1: a look of 6 gives 6 % 4 = 2, hence
  // "episodeimage_3".
  scene.image = "episodeimage_" + std::to_string(1 + lookOf(name) % 4);
  scene.width = width;
  scene.height = height;
  return drawnPng(width, height, [&](cairo_t* cr) { Bundle::Art::paintCartoonsArt(cr, scene); });
}
