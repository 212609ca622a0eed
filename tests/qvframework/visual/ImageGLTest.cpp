// Image elements on a headless GLES 2.0 context, on textures the resource manager loaded from a
// generated bundle: pre-cut quads land at their offsets, batched tiles are one draw call, cropped
// images show their lower part, multi-drawers draw their entries at once.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <thread>

#include "qvframework/app/Application.h"
#include "qvframework/gfx/DrawStats.h"
#include "qvframework/gfx/Texture2D.h"
#include "qvframework/resources/ResourceMgr.h"
#include "qvframework/visual/FlashAnimation.h"
#include "qvframework/visual/Image.h"
#include "qvframework/visual/ImageMultiDrawer.h"
#include "qvframework/visual/TiledImages.h"
#include "tests/qvframework/resources/TestBundle.h"
#include "tests/support/GLTestContext.h"

namespace {

using Pixel = GLTestContext::Pixel;
const Pixel kRed{255, 0, 0, 255}, kGreen{0, 255, 0, 255}, kBlack{0, 0, 0, 255}, kBlue{0, 0, 255, 255};

class ImageGLTest : public GLEngineTest {
 protected:
  void SetUp() override {
    GLEngineTest::SetUp();
    if (!gl.valid()) return;
    bundle = std::make_unique<TestBundle>();
    app = new QvF::Application();
    app->resourceMgr = (new ResourceMgr())->init();
    manager().setResourceTable(bundle->table(), TestBundle::kCount);
    manager().scales[RESOLUTION_1536_2048] = 2.0f;
    manager().currentClass = RESOLUTION_1536_2048;
  }
  void TearDown() override {
    delete app;
    bundle.reset();
    GLEngineTest::TearDown();
  }
  ResourceMgr& manager() { return *app->resourceMgr; }

  // Loads the ids on the loader thread and waits for the pass to end.
  void loadInBackground(std::initializer_list<int32_t> ids) {
    for (int32_t id : ids) manager().queueResource(id);
    manager().startLoadingQueuedResources();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while ((!manager().isLoadingFinished() || ResourceMgr::runningLoaderThreads() > 0) &&
           std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_TRUE(manager().isLoadingFinished());
  }

  std::unique_ptr<TestBundle> bundle;
  QvF::Application* app = nullptr;
};

TEST_F(ImageGLTest, PreCutQuadsOfABackgroundLoadDrawAtTheirOffsets) {
  loadInBackground({TestBundle::kAtlas});
  auto* atlas = dynamic_cast<Texture2D*>(manager().getResource(TestBundle::kAtlas));
  ASSERT_NE(atlas, nullptr);
  EXPECT_EQ(atlas->width, 128);  // the double-size file, drawn at 64 x 32 points
  EXPECT_FALSE(atlas->hasName());

  // The red quad 0 sits at (10, 20) of the frame, the green quad 1 at (50, 20).
  for (int32_t quad : {0, 1}) {
    Image* image = Image::createWithResIDQuad(makeImageId(TestBundle::kAtlas, quad));
    image->setDrawPreCutSize();
    image->setPosition(100, 100);
    image->draw();
  }
  EXPECT_TRUE(atlas->hasName());  // uploaded here, on the drawing thread
  EXPECT_TRUE(pixelNear(gl.pixelAt(112, 122), kRed));
  EXPECT_TRUE(pixelNear(gl.pixelAt(140, 150), kRed));
  EXPECT_TRUE(pixelNear(gl.pixelAt(152, 122), kGreen));
  EXPECT_TRUE(pixelNear(gl.pixelAt(180, 150), kGreen));
  EXPECT_TRUE(pixelNear(gl.pixelAt(145, 135), kBlack));  // between the two quads
  EXPECT_TRUE(pixelNear(gl.pixelAt(105, 105), kBlack));  // the frame's empty corner
}

// A flash animation of many images on one atlas draws them in one call when it batches.
TEST_F(ImageGLTest, ABatchedFlashAnimationOfManyImagesIsOneDrawCall) {
  manager().loadResource(TestBundle::kAtlas, true);
  FlashAnimation* animation = FlashAnimation::create();
  for (int32_t i = 0; i < 12; ++i) {
    Image* image = Image::createWithResIDQuad(makeImageId(TestBundle::kAtlas, i % 2));
    image->setPosition(static_cast<float>(i % 4) * 33, static_cast<float>(i / 4) * 33);
    animation->addChild(image);
  }
  for (const bool batched : {false, true}) {
    SCOPED_TRACE(batched);
    animation->batchDrawing = batched;
    DrawStats::reset();
    animation->draw();
    EXPECT_EQ(DrawStats::current().drawCalls, batched ? 1 : 12);
    EXPECT_TRUE(pixelNear(gl.pixelAt(10, 10), kRed));
    EXPECT_TRUE(pixelNear(gl.pixelAt(43, 76), kGreen));
  }
}

TEST_F(ImageGLTest, BatchedTilesAreOneDrawCall) {
  manager().loadResource(TestBundle::kPlain, true);
  for (const bool batched : {false, true}) {
    SCOPED_TRACE(batched);
    TiledImage* image = TiledImage::createWithTexture(dynamic_cast<Texture2D*>(manager().getResource(TestBundle::kPlain)),
                                                      batched);
    image->setSize(40, 20);  // plain.png is 8 x 8 points here: 5 x 3 tiles
    DrawStats::reset();
    image->draw();
    EXPECT_EQ(DrawStats::current().drawCalls, batched ? 1 : 15);
  }
  EXPECT_TRUE(pixelNear(gl.pixelAt(39, 19), kBlue));
  EXPECT_TRUE(pixelNear(gl.pixelAt(41, 10), kBlack));
}

TEST_F(ImageGLTest, CroppedImageShowsItsLowerPart) {
  manager().loadResource(TestBundle::kPlain, true);
  // The 8 x 8 point texture scaled about its centre (204, 304) into a 50 x 100 box from y 254 to
  // 354; a quarter of it, from y 329 down, shows.
  CroppedImage* gauge = CroppedImage::createWithResID(TestBundle::kPlain);
  gauge->setPosition(200, 300);
  gauge->setScale(50.0f / 8.0f, 100.0f / 8.0f);
  gauge->visibleFraction = 0.25f;
  gauge->draw();
  EXPECT_TRUE(pixelNear(gl.pixelAt(204, 331), kBlue));
  EXPECT_TRUE(pixelNear(gl.pixelAt(204, 352), kBlue));
  EXPECT_TRUE(pixelNear(gl.pixelAt(204, 326), kBlack));
  EXPECT_TRUE(pixelNear(gl.pixelAt(204, 260), kBlack));
}

TEST_F(ImageGLTest, MultiDrawerDrawsItsEntriesInOneCall) {
  manager().loadResource(TestBundle::kAtlas, true);
  auto* atlas = dynamic_cast<Texture2D*>(manager().getResource(TestBundle::kAtlas));
  ImageMultiDrawer* drawer = ImageMultiDrawer::createWithTexture(atlas, 2);
  drawer->setQuad(0, 0, 0, 0);  // red at (10, 20)
  drawer->setQuad(1, 0, 100, 1);  // green at (50, 120)
  drawer->entriesToDraw = 0;
  DrawStats::reset();
  drawer->draw();
  EXPECT_EQ(DrawStats::current().drawCalls, 0);
  drawer->entriesToDraw = -1;
  drawer->draw();
  EXPECT_EQ(DrawStats::current().drawCalls, 1);
  EXPECT_EQ(DrawStats::current().verticesDrawn, 12);
  EXPECT_TRUE(pixelNear(gl.pixelAt(20, 30), kRed));
  EXPECT_TRUE(pixelNear(gl.pixelAt(60, 130), kGreen));
}

}  // namespace
