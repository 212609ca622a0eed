// What the tiled and three-piece images draw, piece by piece, into recording textures.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "qvframework/core/QvAutoreleasePool.h"
#include "qvframework/visual/TiledImages.h"
#include "tests/qvframework/visual/ImageTestSupport.h"

namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

constexpr int32_t kRow = 7;     // horizontal pieces: caps 10 x 20, middle 8 x 30
constexpr int32_t kColumn = 8;  // vertical pieces: caps 20 x 10, middle 30 x 8
constexpr int32_t kTop = 9, kMiddle = 10, kBottom = 11;  // one vertical piece each

class TiledImagesTest : public ImageTest {
 protected:
  void SetUp() override {
    ImageTest::SetUp();
    row = install(kRow, RecordingTexture::create(64, 64, {{0, 0, 10, 20}, {10, 0, 8, 30}, {18, 0, 10, 20}}));
    column = install(kColumn, RecordingTexture::create(64, 64, {{0, 0, 20, 10}, {0, 10, 30, 8}, {0, 18, 20, 10}}));
    top = install(kTop, RecordingTexture::create(32, 32, {{0, 0, 20, 10}}));
    middle = install(kMiddle, RecordingTexture::create(32, 32, {{2, 4, 30, 8}}));
    bottom = install(kBottom, RecordingTexture::create(32, 32, {{4, 0, 20, 10}}));
    QvAutoreleasePool::drainAndRelease();  // the manager holds the only references
  }

  // Places the image at (100, 200) with the given length along its pieces and draws it.
  static void drawAt(ThreePieceImage* image, float length, bool horizontal) {
    image->setPosition(100, 200);
    if (horizontal) image->width = length;
    else image->height = length;
    image->draw();
  }

  RecordingTexture *row = nullptr, *column = nullptr, *top = nullptr, *middle = nullptr, *bottom = nullptr;
};

TEST_F(TiledImagesTest, HorizontalCapsAndTiledMiddle) {
  HorizontallyTiledImage* image =
      HorizontallyTiledImage::createWithQuads(makeImageId(kRow, 0), makeImageId(kRow, 1), makeImageId(kRow, 2), false);
  // Across: as high as the highest piece, each piece centred.
  EXPECT_EQ(image->height, 30);
  EXPECT_EQ(image->firstOffset, 5);
  EXPECT_EQ(image->middleOffset, 0);
  EXPECT_EQ(image->lastOffset, 5);

  drawAt(image, 40, true);
  EXPECT_THAT(row->draws, ElementsAre(DrawnPiece{"quad 0", {0, 0, 10, 20}, {100, 205, 110, 225}},
                                      DrawnPiece{"region", {10, 0, 8, 30}, {110, 200, 118, 230}},
                                      DrawnPiece{"region", {10, 0, 8, 30}, {118, 200, 126, 230}},
                                      DrawnPiece{"region", {10, 0, 4, 30}, {126, 200, 130, 230}},
                                      DrawnPiece{"quad 2", {18, 0, 10, 20}, {130, 205, 140, 225}}));

  // Too short for both caps: the left part of the first meets the right part of the last.
  row->draws.clear();
  drawAt(image, 12, true);
  EXPECT_THAT(row->draws, ElementsAre(DrawnPiece{"region", {0, 0, 6, 20}, {100, 205, 106, 225}},
                                      DrawnPiece{"region", {22, 0, 6, 20}, {106, 205, 112, 225}}));
}

TEST_F(TiledImagesTest, VerticalCapsAndTiledMiddle) {
  VerticallyTiledImage* image = VerticallyTiledImage::createWithQuads(makeImageId(kColumn, 0), makeImageId(kColumn, 1),
                                                                      makeImageId(kColumn, 2), false);
  EXPECT_EQ(image->width, 30);
  EXPECT_EQ(image->firstOffset, 5);
  drawAt(image, 40, false);
  // The middle is tiled over the element's width.
  EXPECT_THAT(column->draws, ElementsAre(DrawnPiece{"quad 0", {0, 0, 20, 10}, {105, 200, 125, 210}},
                                         DrawnPiece{"region", {0, 10, 30, 8}, {100, 210, 130, 218}},
                                         DrawnPiece{"region", {0, 10, 30, 8}, {100, 218, 130, 226}},
                                         DrawnPiece{"region", {0, 10, 30, 4}, {100, 226, 130, 230}},
                                         DrawnPiece{"quad 2", {0, 18, 20, 10}, {105, 230, 125, 240}}));
  column->draws.clear();
  drawAt(image, 15, false);
  EXPECT_THAT(column->draws, ElementsAre(DrawnPiece{"region", {0, 0, 20, 7.5f}, {105, 200, 125, 207.5f}},
                                         DrawnPiece{"region", {0, 20.5f, 20, 7.5f}, {105, 207.5f, 125, 215}}));
}

TEST_F(TiledImagesTest, StretchablePiecesComeFromTheirOwnTextures) {
  const int32_t counts[] = {top->count, middle->count, bottom->count};
  VerticallyStretchableImage* image = VerticallyStretchableImage::createWithQuads(
      makeImageId(kTop, 0), makeImageId(kMiddle, 0), makeImageId(kBottom, 0));
  // One reference to each piece's texture (the first also as the image's own texture).
  EXPECT_EQ(top->count, counts[0] + 2);
  EXPECT_EQ(middle->count, counts[1] + 1);
  EXPECT_EQ(bottom->count, counts[2] + 1);
  EXPECT_EQ(image->width, 30);

  drawAt(image, 50, false);
  const Rect middleTex = middle->quadTexCoords[0].spannedRect();
  EXPECT_THAT(top->draws, ElementsAre(DrawnPiece{"quad 0", {0, 0, 20, 10}, {105, 200, 125, 210}}));
  EXPECT_THAT(middle->draws,
              ElementsAre(DrawnPiece{"stretched",
                                     {middleTex.left, middleTex.top, middleTex.right - middleTex.left, middleTex.bottom - middleTex.top},
                                     {100, 210, 130, 240}}));
  EXPECT_THAT(bottom->draws, ElementsAre(DrawnPiece{"quad 0", {4, 0, 20, 10}, {105, 240, 125, 250}}));

  // Short: the caps meet, each cut from its own texture.
  top->draws.clear();
  bottom->draws.clear();
  drawAt(image, 16, false);
  EXPECT_THAT(top->draws, ElementsAre(DrawnPiece{"region", {0, 0, 20, 8}, {105, 200, 125, 208}}));
  EXPECT_THAT(bottom->draws, ElementsAre(DrawnPiece{"region", {4, 2, 20, 8}, {105, 208, 125, 216}}));
  EXPECT_EQ(middle->draws.size(), 1u);

  // Releasing the image gives every piece texture back.
  image->retain();
  QvAutoreleasePool::drainAndRelease();
  image->release();
  EXPECT_EQ(top->count, counts[0]);
  EXPECT_EQ(middle->count, counts[1]);
  EXPECT_EQ(bottom->count, counts[2]);
}

TEST_F(TiledImagesTest, HorizontalStretchSpansTheElementHeight) {
  HorizontallyStretchableImage* image =
      HorizontallyStretchableImage::createWithQuads(makeImageId(kRow, 0), makeImageId(kRow, 1), makeImageId(kRow, 2));
  drawAt(image, 100, true);
  ASSERT_EQ(row->draws.size(), 3u);
  EXPECT_EQ(row->draws[1].kind, "stretched");
  EXPECT_EQ(row->draws[1].target.left, 110);
  EXPECT_EQ(row->draws[1].target.right, 190);
  EXPECT_EQ(row->draws[1].target.top, 200);
  EXPECT_EQ(row->draws[1].target.bottom, 230);
  EXPECT_EQ(row->draws[2].target.left, 190);
  EXPECT_EQ(row->draws[2].target.top, 205);
}

TEST_F(TiledImagesTest, TiledImageRepeatsOneQuadFromItsPhase) {
  TiledImage* image = TiledImage::createWithResIDQuad(makeImageId(kRow, 1), false);  // 8 x 30
  image->setPosition(0, 0);
  image->setSize(20, 40);
  image->offsetX = 2;
  image->draw();
  const std::vector<DrawnPiece> expected = {
      {"region", {12, 0, 6, 30}, {0, 0, 6, 30}},  {"region", {10, 0, 8, 30}, {6, 0, 14, 30}},
      {"region", {10, 0, 6, 30}, {14, 0, 20, 30}}, {"region", {12, 0, 6, 10}, {0, 30, 6, 40}},
      {"region", {10, 0, 8, 10}, {6, 30, 14, 40}}, {"region", {10, 0, 6, 10}, {14, 30, 20, 40}},
  };
  EXPECT_THAT(row->draws, ElementsAreArray(expected));

  // A quad the texture lacks draws nothing rather than reading past the quads.
  row->draws.clear();
  TiledImage::createWithResIDQuad(makeImageId(kRow, 9), false)->draw();
  EXPECT_TRUE(row->draws.empty());

  // An endless box (a size divided by zero somewhere) draws nothing instead of tiling forever.
  for (const Vector size : {Vector{INFINITY, 40}, Vector{20, INFINITY}, Vector{-INFINITY, 40}}) {
    image->setSize(size.x, size.y);
    image->draw();
    EXPECT_TRUE(row->draws.empty());
  }
}

}  // namespace
