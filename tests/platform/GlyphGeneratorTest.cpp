// The glyph generator's bookkeeping (letters in rows of 256-pixel bitmaps, counted per use,
// rows compacted, bitmaps dropped) with given widths, and the generator drawing real letters
// with the system's fonts.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <vector>

#include "platform/Device.h"
#include "platform/FontConfig.h"
#include "platform/FontStoreSystem.h"
#include "platform/iFontGenerator.h"
#include "tests/support/TestSupport.h"

namespace {

using namespace Platform;
using ::testing::ElementsAre;

// Compacts rows as the generator does, without drawing; notes which rows it was asked for.
class CompactingRegenerator : public FontRowRegenerator {
 public:
  void regenerateRow(FontRow* row) override {
    regenerated.push_back(store->getRowIndexForRow(row) + store->rowsPerBitmap() * store->getBitmapIndexForRow(row));
    store->compactRow(row, nullptr);
  }
  FontStoreSystem* store = nullptr;
  std::vector<int32_t> regenerated;
};

class DroppedBitmaps : public FontStoreDelegate {
 public:
  void removeBitmapForIndex(int32_t bitmap) override { dropped.push_back(bitmap); }
  std::vector<int32_t> dropped;
};

// Two rows of 256 per bitmap, rows 50 high, a margin of 3 each side of a letter.
struct Store {
  CompactingRegenerator regenerator;
  DroppedBitmaps drops;
  FontStoreSystem store{2, 256, 50, 3, &regenerator};
  Store() {
    regenerator.store = &store;
    store.delegate = &drops;
  }
};

TEST(GlyphGeneratorTest, RowsPerBitmapFollowTheConfiguration) {
  struct Case {
    float top, size, bottom;
    float lineHeight;
    int32_t rows;
  } cases[] = {
      {18, 16, 9, 43, 5},   // the default small font on a one-pixel-per-point screen
      {10, 44, 10, 64, 4},  // the default big font at two pixels per point
      {16, 40, 20, 76, 3},  // the game's big configuration
      {18, 32, 18, 68, 3},  // the game's small one
      {0, 0, 0, 0, 1},      // an empty configuration still has a row
      {100, 200, 100, 400, 1},
  };
  for (const Case& c : cases) {
    FontConfig config;
    config.o_top = c.top;
    config.size = c.size;
    config.o_bottom = c.bottom;
    iFontGenerator generator(config);
    EXPECT_EQ(generator.getFontHeight(), c.lineHeight);
    EXPECT_EQ(generator.getRows(), c.rows);
  }
}

TEST(GlyphGeneratorTest, DefaultConfigurationsScaleWithTheScreen) {
  // Fresh configurations in a child: they are built once per process.
  EXPECT_EQ(runInChild([] {
              DeviceProfile profile = standardProfile(DeviceKind::Phone);
              profile.pointScale = 1;
              setDeviceProfile(profile);
              const FontConfig& small = FontConfig::getConfig(2);
              const FontConfig& big = FontConfig::getConfig(1);
              const bool ok = small.fontName == "Marker Felt" && small.size == 16 && !small.strokeColor && big.size == 22 &&
                              big.strokeWidth == 2 && big.strokeColor && FontConfig::getConfig(7).fontSize == 0;
              return ok ? 0 : 1;
            }),
            0);
}

TEST(GlyphGeneratorTest, LettersAreCountedPerUse) {
  Store s;
  s.store.addFontRows();
  s.store.registerLetter(U'a', 20);
  EXPECT_EQ(s.store.getDrawX(U'a'), 3);
  EXPECT_EQ(s.store.getDrawWidth(U'a'), 26);
  s.store.retainLetter(U'a');
  s.store.registerLetter(U'b', 10);
  EXPECT_EQ(s.store.getDrawX(U'b'), 29);
  EXPECT_THAT(s.store.getQuadsOfBitmap(0), ElementsAre(0, 0, 26, 50, 26, 0, 16, 50));
  EXPECT_EQ(s.store.getQuadIndex(U'b'), 1);

  s.store.releaseLetter(U'a');  // used twice: still used
  s.store.releaseLetter(U'b');
  EXPECT_TRUE(s.drops.dropped.empty());
  s.store.releaseLetter(U'a');  // the last use of the bitmap's letters: it goes
  EXPECT_THAT(s.drops.dropped, ElementsAre(0));
  EXPECT_FALSE(s.store.isCharStored(U'a'));
  EXPECT_EQ(s.store.getCharactersNumberOfBitmap(0), 0);
  s.store.releaseLetter(U'a');  // nothing left to release

  // A new letter starts a new bitmap; index 0 is never handed out again.
  s.store.registerLetter(U'c', 10);
  EXPECT_EQ(s.store.getBitmapIndex(U'c'), 1);
  EXPECT_EQ(s.store.getBitmapCount(), 2);
}

TEST(GlyphGeneratorTest, AFullStoreCompactsTheRoomiestRow) {
  Store s;
  s.store.addFontRows();
  // Two letters of 80 (cells of 86) fill a row of 256: the third starts row 1.
  for (char32_t c : {U'a', U'b', U'c', U'd'}) s.store.registerLetter(c, 80);
  EXPECT_EQ(s.store.getRowIndex(U'a'), 0);
  EXPECT_EQ(s.store.getRowIndex(U'b'), 0);
  EXPECT_EQ(s.store.getRowIndex(U'c'), 1);
  EXPECT_EQ(s.store.getRowIndex(U'd'), 1);
  s.store.retainLetter(U'c');  // c stays used after one release
  s.store.releaseLetter(U'a');
  s.store.releaseLetter(U'c');
  // 'e' fits neither row (84 free in each); row 0 frees most (84 + 86) and is compacted.
  s.store.registerLetter(U'e', 80);
  EXPECT_THAT(s.regenerator.regenerated, ElementsAre(0));
  EXPECT_FALSE(s.store.isCharStored(U'a'));
  EXPECT_EQ(s.store.getRowIndex(U'e'), 0);
  EXPECT_EQ(s.store.getBitmapIndex(U'e'), 0);
  EXPECT_EQ(s.store.getDrawX(U'b'), 3);  // moved to the front
  EXPECT_EQ(s.store.getDrawX(U'e'), 89);
  EXPECT_EQ(s.store.getQuadIndex(U'e'), 3);  // b, c, d, e in bitmap 0's list

  // Nothing to take back: a new bitmap.
  s.store.registerLetter(U'f', 80);
  EXPECT_EQ(s.store.getBitmapIndex(U'f'), 1);
  // A letter wider than a row is cut to the row.
  s.store.registerLetter(U'g', 1000);
  EXPECT_LT(s.store.getDrawWidth(U'g'), 256);
}

TEST(GlyphGeneratorTest, TheGeneratorDrawsLettersItHasNotDrawnYet) {
  FontConfig config;
  config.fontName = "STHeitiSC-Medium";
  config.fontSize = 32;
  config.size = 32;
  config.o_top = 18;
  config.o_bottom = 18;
  config.letterColor = FontColor{1, 1, 1, 1};
  config.strokeColor = FontColor{0, 0, 0, 1};
  config.strokeWidth = 4;
  iFontGenerator generator(config);
  std::vector<int32_t> removed;
  generator.onBitmapRemoved = [&](int32_t b) { removed.push_back(b); };

  EXPECT_TRUE(generator.registerLetters(U"   \n").empty());  // only white space: nothing
  // White space at the ends goes (a no-break space stays); the second 中 is only counted.
  EXPECT_THAT(generator.registerLetters(U" 中文中\u00A0"), ElementsAre(0, 0, 0));
  EXPECT_EQ(generator.getCharactersNumberOfBitmap(0), 3);
  EXPECT_EQ(generator.getQuadForCharacter(U'文'), 1);
  EXPECT_GT(generator.getCharWidth(U'中'), 20);
  const TextCanvas* bitmap = generator.getBitmap(0);
  ASSERT_NE(bitmap, nullptr);
  int32_t opaque = 0, light = 0;
  for (std::size_t i = 0; i < bitmap->pixels().size(); i += 4) {
    if (bitmap->pixels()[i + 3] == 255) ++opaque;
    if (bitmap->pixels()[i] > 200) ++light;
  }
  EXPECT_GT(opaque, 100);  // the black outline and the white letters
  EXPECT_GT(light, 100);
  const std::string png = generator.getBitmapPng(0);
  ASSERT_GT(png.size(), 8u);
  EXPECT_EQ(png.substr(1, 3), "PNG");
  EXPECT_TRUE(generator.getBitmapPng(5).empty());

  generator.unregisterLetters(U"中文中\u00A0");
  EXPECT_THAT(removed, ElementsAre(0));
  EXPECT_EQ(generator.getBitmap(0), nullptr);
}

// A rectangle given with a negative width or height, or lying off the surface, clears nothing
// and never writes outside the pixels.
TEST(GlyphGeneratorTest, ClearingAnEmptyOrReversedRectangleTouchesNothing) {
  TextCanvas canvas;
  LetterBitmap dot;
  dot.width = dot.rows = 1;
  dot.coverage = {255};
  for (long y = 0; y < TextCanvas::kSize; ++y) {
    for (long x = 0; x < TextCanvas::kSize; ++x) canvas.drawLetter(dot, static_cast<float>(x), static_cast<float>(y), {});
  }
  const std::vector<uint8_t> before = canvas.pixels();
  struct Rect {
    float x, y, width, height;
  };
  for (const Rect& r : {Rect{10, 0, -5, 5}, Rect{0, 10, 5, -5}, Rect{200, 200, -300, -300}, Rect{300, 0, 10, 10},
                        Rect{0, -50, 10, 10}}) {
    canvas.clearRect(r.x, r.y, r.width, r.height);
    EXPECT_EQ(canvas.pixels(), before) << r.x << "," << r.y << " " << r.width << "x" << r.height;
  }
  canvas.clearRect(250, 250, 100, 100);  // cut to the surface
  EXPECT_EQ(canvas.pixels()[(255 * TextCanvas::kSize + 255) * 4 + 3], 0);
  EXPECT_EQ(canvas.pixels()[(249 * TextCanvas::kSize + 249) * 4 + 3], 255);
}

}  // namespace
