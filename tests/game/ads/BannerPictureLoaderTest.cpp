// The next banner's picture decoded away from the main thread: the worker only reads and decodes
// bytes into its own share of the hand-over, the main thread takes the pixels under the lock and
// makes the texture; a loader that goes while its worker runs leaves the worker nothing to touch.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "game/ads/Banner.h"
#include "game/ads/BannerPictureLoader.h"
#include "qvframework/core/QvAutoreleasePool.h"
#include "qvframework/gfx/Texture2D.h"
#include "tests/game/ads/BannerPictures.h"
#include "tests/support/TestSupport.h"

namespace {

class BannerPictureLoaderTest : public EngineTest {
 protected:
  void TearDown() override {
    BannerPictureLoader::setRunner(nullptr);
    QvAutoreleasePool::drainAndRelease();
    EngineTest::TearDown();
  }
  // Lets the test run the worker's part when it chooses.
  void deferWork() {
    BannerPictureLoader::setRunner([this](std::function<void()> work) { pending.push_back(std::move(work)); });
  }
  std::vector<std::function<void()>> pending;
};

TEST_F(BannerPictureLoaderTest, ADetachedWorkerDecodesAndTheMainThreadMakesTheTexture) {
  BaseBanner* banner = bannerWithDrawnPicture(31, "lk:cartoons", 120, 80);
  BannerPictureLoader loader;
  ASSERT_TRUE(loader.start(banner));
  BaseBanner* taken = nullptr;
  Texture2D* texture = nullptr;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (!loader.take(taken, texture)) {
    ASSERT_LT(std::chrono::steady_clock::now(), deadline) << "the worker never finished";
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  EXPECT_EQ(taken, banner);
  ASSERT_NE(texture, nullptr);
  EXPECT_EQ(texture->width, 120);
  EXPECT_FALSE(loader.isRunning());
}

TEST_F(BannerPictureLoaderTest, OneDecodingAtATimeAndNothingToTakeBeforeItEnds) {
  deferWork();
  BannerPictureLoader loader;
  BaseBanner* taken = nullptr;
  Texture2D* texture = nullptr;
  EXPECT_FALSE(loader.take(taken, texture)) << "nothing started";
  ASSERT_TRUE(loader.start(bannerWithDrawnPicture(32, "lk:cartoons", 64, 64)));
  EXPECT_FALSE(loader.start(bannerWithDrawnPicture(33, "lk:cartoons", 64, 64)));
  EXPECT_FALSE(loader.take(taken, texture)) << "still decoding";
  ASSERT_EQ(pending.size(), 1u);
  pending[0]();
  ASSERT_TRUE(loader.take(taken, texture));
  EXPECT_EQ(taken->id, 32);
  EXPECT_NE(texture, nullptr);
}

TEST_F(BannerPictureLoaderTest, AMissingOrBrokenPictureGivesNoTextureAndNoBannerGivesNeither) {
  deferWork();
  writeBannerPicture(35, "<html>404</html>");
  const struct {
    BaseBanner* banner;
    const char* what;
  } cases[] = {{BaseBanner::createWith(34, 34, "lk:cartoons", {}), "missing"},
               {BaseBanner::createWith(35, 35, "lk:cartoons", {}), "not a picture"},
               {nullptr, "no banner"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    BannerPictureLoader loader;
    ASSERT_TRUE(loader.start(c.banner));
    for (auto& work : pending) work();
    pending.clear();
    BaseBanner* taken = nullptr;
    Texture2D* texture = reinterpret_cast<Texture2D*>(1);
    ASSERT_TRUE(loader.take(taken, texture));
    EXPECT_EQ(taken, c.banner);
    EXPECT_EQ(texture, nullptr);
  }
}

TEST_F(BannerPictureLoaderTest, ALoaderGoneBeforeItsWorkerFinishesLeavesTheWorkerItsOwnShare) {
  deferWork();
  {
    BannerPictureLoader loader;
    ASSERT_TRUE(loader.start(bannerWithDrawnPicture(36, "lk:cartoons", 64, 64)));
  }
  QvAutoreleasePool::drainAndRelease();
  ASSERT_EQ(pending.size(), 1u);
  pending[0]();  // writes only into the share it holds
}

}  // namespace
