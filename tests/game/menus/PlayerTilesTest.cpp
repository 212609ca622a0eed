// The cartoon player's lists on the generated bundle, without a GL context, on the fixed step:
// when the tiles pop in, when their pictures load and go, the title's ellipsis, the unwatched
// badge and the bounce of a touch.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "game/ads/VideoPlayer.h"
#include "game/menus/player/EpisodeContainer.h"
#include "game/resources/GameResourcesOnBundle.h"
#include "game/resources/ResourceIds.h"
#include "qvframework/core/FileHelpers.h"
#include "qvframework/core/QvString.h"
#include "qvframework/gfx/TextureFileFormats.h"
#include "qvframework/resources/CachesPath.h"
#include "qvframework/text/Text.h"
#include "qvframework/ui/ScrollableContainer.h"
#include "qvframework/visual/ImageQuads.h"
#include "qvframework/visual/ScreenSizeMgr.h"
#include "qvframework/visual/Timeline.h"
#include "tests/qvframework/resources/LocalHttpServer.h"
#include "tests/support/TestSupport.h"

namespace {

// Times in these tests are whole numbers of this step, so a limit is checked a step or more to
// either side of it, not on it.
constexpr float kStep = 1.0f / 60;
constexpr uint64_t kFirstVideo = 5000;

// Ids are kept in the order they come, so comparing the whole list also catches a tap reported
// twice.
struct Chosen : EpisodeContainerDelegate {
  void onEpisodeSelected(EpisodeContainer*, int64_t videoId) override { videos.push_back(videoId); }
  void onCollectionSelected(EpisodeContainer*, int64_t playlistId) override { playlists.push_back(playlistId); }
  std::vector<int64_t> videos, playlists;
};

// Ids run upwards from kFirstVideo and the index is added to the title: playlistOf(1, "Short")
// gives video 5000 titled "Short 0". Only the English title is filled, which is why the fixture
// speaks English.
VideoLibrary::Playlist playlistOf(int32_t count, const std::string& title = "Episode") {
  VideoLibrary::Playlist playlist;
  playlist.id = VideoLibrary::kFeaturedPlaylistId;
  for (int32_t i = 0; i < count; ++i) {
    VideoLibrary::Video video;
    video.id = kFirstVideo + static_cast<uint64_t>(i);
    video.titles["title_en"] = title + " " + std::to_string(i);
    video.stillUrl = "/still_" + std::to_string(i) + ".png";
    playlist.videos.push_back(video);
  }
  return playlist;
}

class PlayerTilesTest : public EngineTest {
 protected:
  // The screen size, strings, fonts and pictures come before the container, and the service url
  // points at the local server before a tile can ask for a picture.
  void SetUp() override {
    EngineTest::SetUp();
    ScreenSizeMgr::instance().setDesignSize(640, 960);
    ScreenSizeMgr::instance().setScreenSize(640, 960);
    resources = std::make_unique<GameResourcesOnBundle>(KREL2_BUNDLE_DIR);
    resources->speak("en");
    resources->load({STRINGS_TABLE, FONT_SMALL, FONT_BIG, IMAGE_FTP_PLAYER, IMAGE_PROCESSING_ASSETS});
    VideoPlayer::setServiceUrl(server.url(""));
    // This retain is paired with the qvClear in TearDown; without it the container would belong to
    // the autorelease pool alone.
    container = qvRetain(EpisodeContainer::create()->initWith(Vector{600, getContainerHeight()}, &chosen));
  }
  // The container goes first, while its resources and the delegate still exist. The service url is
  // shared by the whole process and the server ends with the fixture, so the url is reset here.
  void TearDown() override {
    qvClear(container);
    // The loaders still queued let go of their tiles before the manager goes.
    pumpMainThreadUntil([] { return !ImageBatchLoader::sharedBatchLoader()->busy; });
    VideoPlayer::setServiceUrl("");
    resources.reset();
    EngineTest::TearDown();
  }
  void run(float seconds) {
    // Half a step is taken off so that rounding in the sum cannot add a frame: for 0.1 s the limit
    // is about 0.092, the last t below it is 5/60, and exactly 6 updates run.
    for (float t = 0; t < seconds - kStep / 2; t += kStep) container->update(kStep);
  }
  // A picture the size of the tile's picture in the caches, as the loader leaves it.
  static void cachePicture(uint64_t videoId) {
    // Four bytes a pixel, 64 * 36 * 4 = 9216 in all.
    std::vector<uint8_t> pixels(64 * 36 * 4, 200);
    QvData* file = encodePackedRawRGBA(pixels.data(), 64, 36);
    // The name has to match the one the tile looks up, the prefix followed by the video's id, or
    // the tile counts as uncached.
    QvString* path = cachesPathForName(QvString::createWithStdString("video_episodeimage_" + std::to_string(videoId)));
    // A failed ASSERT leaves only this helper; the calling test runs on.
    ASSERT_TRUE(writeDataToFile(file, path, false));
  }
  VideoEpisodeElement* tile(int32_t index) const { return dynamic_cast<VideoEpisodeElement*>(container->tileAt(index)); }
  // A hidden tile counts as 0 whatever alpha its colour holds, so "not begun" has one value.
  static float alphaOf(const VideoElement* tile) { return tile->visible ? tile->color.a : 0; }

  LocalHttpServer server;  // answers every picture with 404
  std::unique_ptr<GameResourcesOnBundle> resources;
  Chosen chosen;
  EpisodeContainer* container = nullptr;
};

// Tile i starts at 0.5 + 0.1 * i seconds. The checks fall at 0.55, 0.65 and so on, half a tenth
// away from each start, so a frame more or less cannot change the answer.
TEST_F(PlayerTilesTest, TenTilesPopInHalfASecondAfterTheListOneTenthApart) {
  container->setPlaylist(playlistOf(10));
  ASSERT_EQ(container->tileCount(), 10);
  run(0.45f);
  for (int32_t i = 0; i < 10; ++i) EXPECT_EQ(alphaOf(tile(i)), 0) << i;
  // Halfway between two starts: the tiles before have begun to show, the later ones not.
  run(0.1f);
  for (int32_t shown = 1; shown <= 10; ++shown) {
    SCOPED_TRACE(shown);
    for (int32_t i = 0; i < 10; ++i) EXPECT_EQ(alphaOf(tile(i)) > 0, i < shown) << i;
    run(0.1f);
  }
  run(0.5f);
  for (int32_t i = 0; i < 10; ++i) EXPECT_FLOAT_EQ(tile(i)->scaleX, 1.0f) << i;
}

// Were the wait counted from the playlist's arrival, tile 1 would start only 0.6 s after it and
// still be at 0 when checked at 0.5 s.
TEST_F(PlayerTilesTest, ATileThatArrivesAfterTheRevealShowsItself) {
  run(1);
  container->setPlaylist(playlistOf(2));
  run(0.5f);
  EXPECT_GT(alphaOf(tile(0)), 0);
  EXPECT_GT(alphaOf(tile(1)), 0);
}

TEST_F(PlayerTilesTest, ACachedPictureLoadsAtOnceAnUncachedOneAfterASpellInView) {
  container->setPlaylist(playlistOf(2));
  // The file is written after the tiles are made and before their first update, so the tile has to
  // notice it during that update.
  cachePicture(kFirstVideo);
  container->update(kStep);
  EXPECT_TRUE(tile(0)->isLoading() || tile(0)->isLoaded());
  EXPECT_FALSE(tile(1)->isLoading());
  // With the update above, this ends one step short of kLoadDelay; the three steps after it end
  // two steps past. The wait is thus pinned from both sides.
  run(VideoElement::kLoadDelay - 2 * kStep);
  EXPECT_FALSE(tile(1)->isLoading());
  run(3 * kStep);
  EXPECT_TRUE(tile(1)->isLoading());
  // The worker hands the cached picture over; the spinner makes way for it.
  ASSERT_TRUE(pumpMainThreadUntil([&] { return tile(0)->isLoaded(); }));
  EXPECT_NE(tile(0)->pictureButton(), nullptr);
  EXPECT_EQ(tile(0)->spinnerElement(), nullptr);
  EXPECT_FALSE(tile(0)->isLoading());
}

TEST_F(PlayerTilesTest, AFarTileDropsItsPictureAndReloadsItFromTheFileWhenBack) {
  container->setPlaylist(playlistOf(10));
  cachePicture(kFirstVideo);
  container->update(kStep);
  ASSERT_TRUE(pumpMainThreadUntil([&] { return tile(0)->isLoaded(); }));
  // Scrolling to the end takes the first of ten tiles far out of view. One update is enough for it
  // to give up its picture and put the spinner back.
  container->scroller()->setScroll(0, container->scroller()->getMaxScroll().y);
  container->update(kStep);
  EXPECT_FALSE(tile(0)->isLoaded());
  EXPECT_NE(tile(0)->spinnerElement(), nullptr);
  // Back at the top, the file is there: no wait.
  container->scroller()->setScroll(0, 0);
  container->update(kStep);
  EXPECT_TRUE(tile(0)->isLoading());
  ASSERT_TRUE(pumpMainThreadUntil([&] { return tile(0)->isLoaded(); }));
}

TEST_F(PlayerTilesTest, ALongTitleEndsInAnEllipsisLeavingTwiceItsWidthFree) {
  const std::string longTitle = "A very long adventure of the little green hero and the enormous candy";
  container->setPlaylist(playlistOf(1, longTitle));
  Text* title = tile(0)->titleText();
  const std::string shown = title->getString()->toStdString();
  ASSERT_GE(shown.size(), 3u);
  EXPECT_EQ(shown.substr(shown.size() - 3), "...");
  const std::string prefix = shown.substr(0, shown.size() - 3);
  // rfind from position 0 can match only at the start, so this asks whether the long title begins
  // with the prefix.
  EXPECT_EQ(longTitle.rfind(prefix, 0), 0u);
  Text* measure = Text::createWithFont(110, QvString::createWithStdString("..."));
  // Read before widthOf is first called, since that puts other strings into the same Text.
  const float ellipsis = measure->getTextWidth();
  const float room = getQuadSize(playerQuad(13)).x;
  const auto widthOf = [&](const std::string& text) {
    measure->setString(QvString::createWithStdString(text));
    return measure->getTextWidth();
  };
  // At the title's own scale (its letters fit the height of their place), the shortened title
  // leaves twice the ellipsis free; one letter more would not.
  const float scale = title->scaleX;
  // Widths are measured unscaled, so the room is divided by the scale. With a room of 200, an
  // ellipsis of 12 and a scale of 0.5, the limit is 188 / 0.5 = 376, leaving the prefix less than
  // 364.
  EXPECT_LT(ellipsis + widthOf(prefix), (room - ellipsis) / scale);
  EXPECT_GE(ellipsis + widthOf(longTitle.substr(0, prefix.size() + 1)), (room - ellipsis) / scale);
  EXPECT_LT(widthOf(shown) * scale, room);
  // A short title stays whole.
  container->setPlaylist(playlistOf(1, "Short"));
  // The tile is fetched again because the title held above belongs to the earlier playlist.
  EXPECT_EQ(tile(0)->titleText()->getString()->toStdString(), "Short 0");
}

TEST_F(PlayerTilesTest, TheUnwatchedBadgeGoesOnceTheVideoStartedAndAtOnceOnATap) {
  container->setPlaylist(playlistOf(2));
  EXPECT_TRUE(tile(0)->showsBadge());
  EXPECT_TRUE(tile(1)->showsBadge());
  VideoPlayer::instance()->markVideoWatched(static_cast<int64_t>(kFirstVideo));
  // The mark is made on the player, not on the tile; the tiles are asked to look again here. A tap
  // needs no such call, as the press below shows.
  container->refreshTiles();
  EXPECT_FALSE(tile(0)->showsBadge());
  EXPECT_TRUE(tile(1)->showsBadge());
  tile(1)->onPressed();
  EXPECT_FALSE(tile(1)->showsBadge());
  EXPECT_EQ(chosen.videos, std::vector<int64_t>{static_cast<int64_t>(kFirstVideo + 1)});
}

TEST_F(PlayerTilesTest, ATouchBouncesTheTile) {
  container->setPlaylist(playlistOf(1));
  VideoElement* bouncing = tile(0);
  bouncing->onTouchDown(bouncing->drawX + 1, bouncing->drawY + 1, 0);
  // Each pair is a duration counted from the key before, not from the touch, and the scale reached
  // at its end. Together they last 3/42 + 4/42 + 5/42 + 7/42 = 19/42, about 0.45 s.
  const float keys[][2] = {{1.0f / 14, 0.9f}, {2.0f / 21, 1.05f}, {5.0f / 42, 0.97f}, {1.0f / 6, 1.0f}};
  // The touch alone changes nothing; the first squeeze comes with the updates.
  EXPECT_FLOAT_EQ(bouncing->scaleX, 1.0f);
  for (const auto& key : keys) {
    // Small steps land on the key frame's time within a thousandth of a second.
    for (float t = 0; t < key[0] - 0.0005f; t += 0.001f) bouncing->update(0.001f);
    EXPECT_NEAR(bouncing->scaleX, key[1], 0.01f) << key[0];
  }
}

TEST_F(PlayerTilesTest, ACollectionTileCountsItsVideosAndIsListedOnce) {
  VideoLibrary::Playlist playlist = playlistOf(3);
  playlist.id = 77;
  playlist.titles["title_en"] = "Seasons";
  container->addCollection(playlist);
  // Adding the same playlist again must leave the one tile, or a repeated list would show its
  // collections twice.
  container->addCollection(playlist);
  ASSERT_EQ(container->tileCount(), 1);
  auto* collection = dynamic_cast<VideoCollectionElement*>(container->tileAt(0));
  ASSERT_NE(collection, nullptr);
  EXPECT_EQ(collection->countText()->getString()->toStdString(), "3");
  // Collections have a prefix of their own, so a playlist and a video with the same id never share
  // a cached file.
  EXPECT_EQ(collection->getPictureName(), "video_collectionimage_77");
  collection->onPressed();
  EXPECT_EQ(chosen.playlists, std::vector<int64_t>{77});
}

TEST(LocalizedFieldTest, TheChosenLanguageElseEnglishElseAnEmptyEntry) {
  TempDir data;
  auto resources = std::make_unique<GameResourcesOnBundle>(KREL2_BUNDLE_DIR);
  resources->speak("de");
  std::map<std::string, std::string> titles{{"title_en", "Rope Tricks"}, {"title_de", "Seiltricks"}};
  EXPECT_EQ(getLocalizedField(titles, "title_"), "Seiltricks");
  resources->speak("fr");
  EXPECT_EQ(getLocalizedField(titles, "title_"), "Rope Tricks");
  std::map<std::string, std::string> none;
  EXPECT_EQ(getLocalizedField(none, "title_"), "");
  // The lookup writes to the map it is given: finding neither language, it leaves an empty English
  // entry behind. A caller that counts or walks the map afterwards will meet it.
  EXPECT_EQ(none.count("title_en"), 1u);
}

}  // namespace
