// The video platform's replies and the cartoon player's rules, on fixture replies.
#include "game/ads/VideoLibrary.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "qvframework/core/TextEncoding.h"

namespace {

using ::testing::ElementsAre;
using namespace VideoLibrary;

// Two playlists: the featured one with a title marker, both pre-roll markers and a sponsored
// video; a second holding only markers.
const char* const kReply = R"({"items":[
  {"id":3033538441001,"name":"Featured","thumbnailURL":"http://t/1.jpg","videos":[
    {"id":11,"name":"Episode one","FLVURL":"http://v/11.mp4?videoId=11","HLSURL":"","referenceId":"ep1",
     "customFields":{"title_en":"One","title_fr":"Un","other":"x"}},
    {"id":12,"name":"Episode two","FLVURL":"","HLSURL":"http://v/12.m3u8","referenceId":"ep2",
     "customFields":{"sponsor":"candyco"}},
    {"id":13,"name":"Episode three","FLVURL":"http://v/13.mp4"},
    {"id":90,"name":"_title_featured","customFields":{"title_en":"Best of","title_de":"Beste"}},
    {"id":91,"name":"_ad_properties_new_users","customFields":{"ads_show":"Preroll","ads_first_video":"1",
     "ads_frequency":"2","ads_serving_limit":"3"}},
    {"id":92,"name":"_ad_properties_old_users","customFields":{"ads_show":"Preroll","ads_first_video":"2",
     "ads_frequency":"3","ads_serving_limit":"2"}},
    {"id":93,"name":"_unknown_marker"}]},
  {"id":18446744073709551000,"name":"Markers only","videos":[
    {"id":94,"name":"_title_x","customFields":{"title_en":"Only titles"}}]}]})";

// The first playlist's seven entries yield three videos: those whose names start with an
// underscore are taken out and at most read as markers. A video without custom fields or a second
// URL, like 13, is still kept. Of the custom fields only the title ones reach the titles map, and
// a sponsor's key is its name, an underscore and the country.
TEST(VideoLibraryTest, APlaylistReplyKeepsVideosInOrderAndReadsItsMarkers) {
  LibraryReply reply;
  ASSERT_TRUE(parsePlaylists(kReply, "GB", false, &reply));
  ASSERT_EQ(reply.playlists.size(), 2u);
  const Playlist& featured = reply.playlists[0];
  EXPECT_TRUE(featured.featured);
  EXPECT_EQ(featured.thumbnailUrl, "http://t/1.jpg");
  ASSERT_EQ(featured.videos.size(), 3u);
  EXPECT_EQ(featured.videos[0].titles, (std::map<std::string, std::string>{{"title_en", "One"}, {"title_fr", "Un"}}));
  EXPECT_EQ(featured.videos[1].sponsorKey, "candyco_GB");
  EXPECT_EQ(featured.titles.at("title_de"), "Beste");
  EXPECT_THAT(reply.sponsorKeys, ElementsAre("candyco_GB"));
  EXPECT_TRUE(reply.hasPreroll);
  EXPECT_EQ(reply.preroll.firstVideo, 1) << "a new user's marker";

  const Playlist& markers = reply.playlists[1];
  // The id lies between 2^63 and 2^64, so a signed 64-bit read could not hold it.
  EXPECT_EQ(markers.id, 18446744073709551000ULL) << "ids above 2^63 are read unsigned";
  EXPECT_FALSE(markers.featured);
  EXPECT_TRUE(markers.videos.empty());
  EXPECT_EQ(markers.titles.at("title_en"), "Only titles");

  // The same reply object is filled again, so the second parse has to replace the first one's
  // pre-roll settings.
  ASSERT_TRUE(parsePlaylists(kReply, "GB", true, &reply));
  EXPECT_EQ(reply.preroll.firstVideo, 2) << "an old user's marker";
}

TEST(VideoLibraryTest, WithoutACountryNoSponsorIsLookedUp) {
  LibraryReply reply;
  ASSERT_TRUE(parsePlaylists(kReply, "", false, &reply));
  EXPECT_TRUE(reply.sponsorKeys.empty());
  // The key is still built, with nothing after the underscore, but it is left out of the list of
  // keys to look up.
  EXPECT_EQ(reply.playlists[0].videos[1].sponsorKey, "candyco_");
}

TEST(VideoLibraryTest, BadRepliesStoreNothing) {
  const char* const cases[] = {"", "not json", "{\"items\":", "[]", "{}", "{\"items\":{}}", "{\"items\":null}"};
  for (const char* body : cases) {
    LibraryReply reply;
    // The placeholder playlist shows that a failed parse leaves the caller's reply alone instead
    // of clearing it first.
    reply.playlists.push_back(Playlist{});
    EXPECT_FALSE(parsePlaylists(body, "GB", false, &reply)) << body;
    EXPECT_EQ(reply.playlists.size(), 1u) << "left as it was: " << body;
    std::vector<Video> videos;
    EXPECT_FALSE(parseVideos(body, "GB", &videos)) << body;
  }
  // Nested past the reader's depth: refused, not thrown.
  const std::string nested = "{\"items\":" + std::string(5000, '[');
  LibraryReply deep;
  EXPECT_FALSE(parsePlaylists(nested, "GB", false, &deep));
  std::vector<Video> deepVideos;
  EXPECT_FALSE(parseVideos(nested, "GB", &deepVideos));
  LibraryReply reply;
  // Bad items do not fail the reply as a whole. The 7 and the "x" are passed over, while the
  // object counts as a playlist although its videos are not an array and it has no id or name.
  EXPECT_TRUE(parsePlaylists(R"({"items":[7,"x",{"videos":5}]})", "GB", false, &reply));
  EXPECT_EQ(reply.playlists.size(), 1u) << "items that are not objects are skipped";
}

TEST(VideoLibraryTest, QueriesEncodeTheirValues) {
  const std::string query = playlistQuery("tok..");
  // Searching backwards from position 0 can match only at the start, so this is a prefix test. The
  // commas inside a value are encoded as %2C.
  EXPECT_EQ(query.rfind("command=find_all_playlists&playlist_fields=id%2Cname%2Cvideos%2CthumbnailURL&video_fields=id%2C", 0),
            0u);
  EXPECT_NE(query.find("&page_size=99&media_delivery=http&page_number=0&token=tok..&"), std::string::npos);
  // The query ends with its separator, so a further pair can be appended directly.
  EXPECT_EQ(query.back(), '&');
  // The keys are handed over with "b" first and contain a space, an ampersand and an equals sign,
  // to check both the order and the encoding.
  const std::string search = sponsorSearchQuery({"b&x=1_GB", "a co_"}, "tok..");
  EXPECT_EQ(search.rfind("command=search_videos&video_fields=", 0), 0u);
  EXPECT_NE(search.find("any=reference_id%3Aa%20co_&any=reference_id%3Ab%26x%3D1_GB&"), std::string::npos)
      << "sorted, and a sponsor's own '&' and '=' cannot add pairs: " << search;
}

// Play starts at video 3, runs to the end and wraps round to 1 and 2. Video 4 has a sponsor key,
// so the clip whose reference id equals that key goes in just before it, giving 3, 77, 4, 5, 1, 2.
// The clip for another country matches no video and is left out.
TEST(VideoLibraryTest, APlaylistPlaysFromTheChosenVideoRoundWithSponsorClipsFirst) {
  Playlist list;
  for (uint64_t id = 1; id <= 5; ++id) list.videos.push_back(Video{id});
  // Index 3 is the video with id 4.
  list.videos[3].sponsorKey = "candyco_GB";
  Video clip{77};
  clip.referenceId = "candyco_GB";
  Video otherClip{78};
  otherClip.referenceId = "candyco_FR";
  std::vector<uint64_t> ids;
  for (const Video& v : playOrder(list, 3, {otherClip, clip})) ids.push_back(v.id);
  EXPECT_THAT(ids, ElementsAre(3, 77, 4, 5, 1, 2));
  ids.clear();
  // With no clips given, the sponsored video 4 simply plays without one.
  for (const Video& v : playOrder(list, 99, {})) ids.push_back(v.id);
  EXPECT_THAT(ids, ElementsAre(1, 2, 3, 4, 5)) << "an unknown video: the whole list from its start";
}

// A pre-roll is due at the first video and then at each multiple of the frequency after it: with 2
// and 3, at 2, 5, 8 and 11. The rule does not count the ads itself: adsShown stays 0 through the
// loop, so four are granted despite a limit of two. Whoever shows the ad has to raise that count.
TEST(VideoLibraryTest, ThePrerollRuleCountsFromTheFirstVideoUpToTheLimit) {
  PrerollState state;
  state.config.show = true;
  state.config.firstVideo = 2;
  state.config.frequency = 3;
  state.config.servingLimit = 2;
  std::vector<int32_t> shownAt;
  for (int32_t started = 0; started <= 12; ++started) {
    state.videosStarted = started;
    if (shouldShowPreroll(state)) shownAt.push_back(started);
  }
  EXPECT_THAT(shownAt, ElementsAre(2, 5, 8, 11));
  state.adsShown = 2;
  // Five is due by the count, since 5 - 2 is one full step of 3, so only the limit can refuse it.
  state.videosStarted = 5;
  EXPECT_FALSE(shouldShowPreroll(state)) << "the serving limit reached";

  state.adsShown = 0;
  // Six is not due by the count, as 6 - 2 leaves a remainder of 1, so the ad can only come from
  // the forced flag. The call changes the state: it clears the flag and moves the first video to
  // 6.
  state.videosStarted = 6;
  state.forcePreroll = true;
  EXPECT_TRUE(shouldShowPreroll(state)) << "a sponsored video forces one";
  EXPECT_FALSE(state.forcePreroll);
  EXPECT_EQ(state.config.firstVideo, 6) << "and the count starts again from it";

  // At video 6, now the first one, an ad would be due; a frequency of zero or less means none at
  // all, and zero must not reach a division.
  for (int32_t frequency : {0, -2}) {
    state.config.frequency = frequency;
    state.videosStarted = 6;
    EXPECT_FALSE(shouldShowPreroll(state)) << "frequency " << frequency;
  }
  state.config.frequency = 3;
  // The frequency is valid again and the video is due, which leaves this switch as the only reason
  // to refuse.
  state.adsDisabled = true;
  EXPECT_FALSE(shouldShowPreroll(state));
}

TEST(VideoLibraryTest, TheWatchedTextKeepsEveryIdOnce) {
  // Repeats are dropped within the new ids as well as against the old text.
  EXPECT_EQ(mergeWatched("", {5, 5}), "5");
  const std::string merged = mergeWatched("7,9", {9, 18446744073709551000ULL});
  // The order of the merged ids is left open on purpose; only the set matters, with large ids
  // written as unsigned decimals.
  EXPECT_THAT(splitString(merged, ','), ::testing::UnorderedElementsAre("7", "9", "18446744073709551000"));
}

}  // namespace
