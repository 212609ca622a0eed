// The cartoon player screen drawn on a headless GLES 2.0 context with the bundle's art, over a
// fixture of playlists: each tab, a playlist's own view, and tiles with the spinner and with a
// loaded picture and the unwatched badge.
// Regenerate the goldens with KREL2_UPDATE_GOLDEN=1 (tests/support/GoldenImage.h).
#include <gtest/gtest.h>

#include <chrono>
#include <thread>
#include <vector>

#include "game/ads/VideoPlayer.h"
#include "game/menus/player/PlayerController.h"
#include "game/resources/ResourceIds.h"
#include "qvframework/core/FileHelpers.h"
#include "qvframework/core/MainThread.h"
#include "qvframework/core/QvString.h"
#include "qvframework/gfx/TextureFileFormats.h"
#include "qvframework/resources/CachesPath.h"
#include "qvframework/ui/SwitchButton.h"
#include "tests/game/BundleGLTestSupport.h"
#include "tests/support/GoldenImage.h"

namespace {

VideoLibrary::Playlist playlist(uint64_t id, const char* title, std::vector<const char*> videos) {
  VideoLibrary::Playlist made;
  made.id = id;
  made.titles["title_en"] = title;
  uint64_t videoId = id * 10;
  for (const char* name : videos) {
    VideoLibrary::Video video;
    video.id = ++videoId;
    video.titles["title_en"] = name;
    made.videos.push_back(video);
  }
  return made;
}

struct NoChoice : EpisodeContainerDelegate {
  void onEpisodeSelected(EpisodeContainer*, int64_t) override {}
  void onCollectionSelected(EpisodeContainer*, int64_t) override {}
};

class PlayerGLTest : public BundleGLTest {
 protected:
  void SetUp() override {
    GLEngineTest::SetUp();
    if (!gl.valid()) return;
    openBundle({STRINGS_TABLE, FONT_BIG, FONT_SMALL, IMAGE_FTP_PLAYER, ELEMENT_FTP_PLAYER_BGR, IMAGE_BUTTON_ROUND,
                ELEMENT_BUTTON_ROUND, IMAGE_PROCESSING_ASSETS});
  }
  // A picture of stripes in the caches, as the loader leaves a downloaded still.
  static void cacheStill(const std::string& name) {
    const int32_t w = 96, h = 54;
    std::vector<uint8_t> pixels(static_cast<std::size_t>(w) * h * 4);
    for (int32_t y = 0; y < h; ++y) {
      for (int32_t x = 0; x < w; ++x) {
        uint8_t* p = &pixels[(static_cast<std::size_t>(y) * w + x) * 4];
        const bool band = (x / 12 + y / 12) % 2 == 0;
        p[0] = band ? 250 : 90, p[1] = band ? 200 : 170, p[2] = band ? 60 : 230, p[3] = 255;
      }
    }
    ASSERT_TRUE(writeDataToFile(encodePackedRawRGBA(pixels.data(), w, h),
                                cachesPathForName(QvString::createWithStdString(name)), false));
  }
  static void run(BaseElement* element, float seconds) {
    for (float t = 0; t < seconds; t += 1.0f / 60) element->update(1.0f / 60);
  }
  bool drawnLike(BaseElement* element, const char* golden) {
    gl.beginFrame();
    element->draw();
    return matchesGolden(gl, {0, 0, 640, 960}, KREL2_GAME_GOLDEN_DIR, golden);
  }

  const VideoLibrary::Playlist featured =
      playlist(VideoLibrary::kFeaturedPlaylistId, "Featured", {"The Candy Arrives", "Rope Tricks", "Balloon Day"});
  const VideoLibrary::Playlist seasons = playlist(30, "Seasons", {"Winter Sweets", "Spring Ropes"});
  const VideoLibrary::Playlist extras = playlist(40, "Extras", {"Behind the Ropes"});
};

TEST_F(PlayerGLTest, TheFeaturedTabThenTheCollectionsTab) {
  KREL2_REQUIRE_GL(gl);
  VideoPlayer::instance()->markVideoWatched(static_cast<int64_t>(featured.videos[1].id));
  PlayerController* screen = PlayerController::create();
  screen->initWithParent(nullptr);
  for (const auto* list : {&featured, &seasons, &extras}) screen->onPlaylistsUpdated(list);
  run(screen, 1.5f);
  EXPECT_TRUE(drawnLike(screen, "player_featured.png"));
  screen->tabSwitch()->setState(SWITCH_ON);
  run(screen, 1.0f);
  EXPECT_TRUE(drawnLike(screen, "player_collections.png"));
  screen->release();
}

TEST_F(PlayerGLTest, APlaylistsOwnView) {
  KREL2_REQUIRE_GL(gl);
  NoChoice delegate;
  PlaylistView* view = PlaylistView::create()->initWith(nullptr, &delegate, seasons);
  view->retain();
  run(view, 1.5f);
  EXPECT_TRUE(drawnLike(view, "player_playlist.png"));
  view->release();
}

// The first tile's still is cached and shows with the badge; the second has no address and
// keeps its spinner.
TEST_F(PlayerGLTest, ATileWithItsPictureAndOneWithItsSpinner) {
  KREL2_REQUIRE_GL(gl);
  cacheStill("video_episodeimage_" + std::to_string(featured.videos[0].id));
  NoChoice delegate;
  // The list on a screen of its own, as the player screen holds it.
  BaseElement* screen = qvRetain(BaseElement::create());
  screen->setSize(640, 960);
  EpisodeContainer* list = PlayerScreenParts::createList(&delegate);
  screen->addChild(list);
  VideoLibrary::Playlist shown = featured;
  shown.videos[0].stillUrl = "http://127.0.0.1:9/still.png";  // never asked: the file is cached
  list->setPlaylist(shown);
  run(screen, 1.0f);
  // The loader's worker reads the file and hands the picture to the main thread.
  for (int i = 0; i < 5000 && !list->tileAt(0)->isLoaded(); ++i) {
    QvF::MainThread::runPending();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ASSERT_TRUE(list->tileAt(0)->isLoaded());
  run(screen, 0.5f);
  EXPECT_TRUE(drawnLike(screen, "player_tiles.png"));
  screen->release();
}

}  // namespace
