/*
 * Checks the compiled atlas descriptors of the image resources, ids 114 to 249, against known
 * numbers. Some tests walk the present images in all their variants and compare totals, so that a
 * record added, lost or changed shows up; others pin single records. Rectangles, offsets and
 * frames are stored in the pixels of a variant's resolution class. Dividing by
 * resolutionClassScale turns them into points, which is how values of different classes are
 * compared.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <tuple>

#include "game/resources/ResolutionClasses.h"
#include "tests/game/resources/CatalogueTestSupport.h"
#include "tests/support/TestSupport.h"

namespace {

class AtlasDescriptorsTest : public EngineTest {};

// Returns the extension with its dot, read from variant 0 and used by the caller for all variants
// of the id. A name without a dot would make substr throw, since rfind then returns npos.
std::string extensionOf(int32_t id) {
  const std::string name = nameOf(id, 0);
  return name.substr(name.rfind('.'));
}

// The range is tested before the table is read. An absent image inside the range still needs a
// readable variant 0, whose null file name marks it as absent.
bool presentImage(int32_t id) { return id >= 114 && id <= 249 && variantOf(id, 0).fileName; }

// Exact float comparison is enough because the stored rectangles are whole pixels, which the quad
// array test checks.
void expectRect(const AtlasQuadRect& rect, float x, float y, float width, float height) {
  EXPECT_EQ(rect.x, x);
  EXPECT_EQ(rect.y, y);
  EXPECT_EQ(rect.width, width);
  EXPECT_EQ(rect.height, height);
}

// The assertion returns from this helper only: a null array is reported and not read, and the
// calling test goes on.
void expectOffset(const AtlasDescriptor& atlas, int32_t quad, float x, float y) {
  ASSERT_NE(atlas.quadOffsets, nullptr);
  EXPECT_EQ(atlas.quadOffsets[quad].x, x);
  EXPECT_EQ(atlas.quadOffsets[quad].y, y);
}

TEST_F(AtlasDescriptorsTest, HeaderWordsFollowTheFileType) {
  // (extension, pixel format, flags) -> variants.
  std::map<std::tuple<std::string, int32_t, int32_t>, int> counts;
  int descriptors = 0;
  for (int32_t id = 114; id <= 249; ++id) {
    if (!presentImage(id)) continue;
    const std::string extension = extensionOf(id);
    // Gives reserved1 and reserved4 by extension; reserved2 has to repeat reserved1. The lookup
    // uses at(), which throws for an extension missing here, so a new file type cannot pass
    // unchecked.
    const std::map<std::string, std::pair<int32_t, int32_t>> reserved = {
        {".raw", {-1, 4}}, {".png", {-1, 0}}, {".jpeg", {-1, 1}}, {".pvrtc", {0, 1}}};
    for (int32_t i = 0; i < resourceTable[id].variantCount; ++i) {
      const AtlasDescriptor& atlas = atlasOf(id, i);
      ++descriptors;
      EXPECT_EQ(atlas.reserved1, reserved.at(extension).first) << id;
      EXPECT_EQ(atlas.reserved2, atlas.reserved1) << id;
      EXPECT_EQ(atlas.reserved4, reserved.at(extension).second) << id;
      EXPECT_EQ(atlas.useClassScale, 1) << id;
      EXPECT_EQ(atlas.flags, id == 236 ? 0 : 1) << id << ": only store_f2p_ribbons is sampled nearest";
      ++counts[{extension, atlas.pixelFormat, atlas.flags}];
    }
  }
  // The counts expected below add up to the same number: 198 + 3 + 6 + 83 + 72 + 9 + 3 + 21 = 395.
  EXPECT_EQ(descriptors, 395);
  const std::map<std::tuple<std::string, int32_t, int32_t>, int> expected = {
      {{".raw", 0, 1}, 198},  {{".raw", 0, 0}, 3},  {{".raw", 1, 1}, 6}, {{".raw", 2, 1}, 83},
      {{".png", 0, 1}, 72},   {{".jpeg", 1, 1}, 9}, {{".jpeg", 0, 1}, 3}, {{".pvrtc", 6, 1}, 21}};
  // Whole maps are compared, so a combination that is not listed fails just as a wrong count does.
  // The three .raw entries with flags 0 are the variants of id 236.
  EXPECT_EQ(counts, expected);
}

TEST_F(AtlasDescriptorsTest, QuadArraysAreCompleteWholeAndAgreeAcrossClasses) {
  int quads = 0;
  int withoutOffsets = 0;
  for (int32_t id = 114; id <= 249; ++id) {
    if (!presentImage(id)) continue;
    // Variant 0 is the reference for the others. Quad count, format and flags must agree because
    // an image id names a quad by its number alone, without a class.
    const AtlasDescriptor& first = atlasOf(id, 0);
    for (int32_t i = 0; i < resourceTable[id].variantCount; ++i) {
      const AtlasDescriptor& atlas = atlasOf(id, i);
      SCOPED_TRACE(nameOf(id, i));
      ASSERT_NE(atlas.quadRects, nullptr);
      ASSERT_GE(atlas.quadCount, 1);
      EXPECT_EQ(atlas.quadCount, first.quadCount);
      EXPECT_EQ(atlas.pixelFormat, first.pixelFormat);
      EXPECT_EQ(atlas.flags, first.flags);
      quads += atlas.quadCount;
      // Ids 230 and 232 are the images stored without offsets; they hold -1 by -1 in place of a
      // frame size. Code that reads offsets has to allow for the null pointer, as the check
      // further down does.
      const bool loaderBar = id == 230 || id == 232;
      EXPECT_EQ(atlas.quadOffsets == nullptr, loaderBar);
      if (loaderBar) {
        ++withoutOffsets;
        EXPECT_EQ(atlas.frameWidth, -1.0f);
        EXPECT_EQ(atlas.frameHeight, -1.0f);
      }
      for (int32_t q = 0; q < atlas.quadCount; ++q) {
        const AtlasQuadRect& rect = atlas.quadRects[q];
        EXPECT_TRUE(isWhole(rect.x) && isWhole(rect.y) && isWhole(rect.width) && isWhole(rect.height));
        EXPECT_GE(rect.width, 1.0f);
        EXPECT_GE(rect.height, 1.0f);
        EXPECT_GE(rect.x, 0.0f);
        EXPECT_GE(rect.y, 0.0f);
        if (atlas.quadOffsets) {
          EXPECT_TRUE(isWhole(atlas.quadOffsets[q].x) && isWhole(atlas.quadOffsets[q].y));
        }
      }
    }
  }
  EXPECT_EQ(quads, 7161);
  EXPECT_EQ(withoutOffsets, 6);
  EXPECT_EQ(atlasOf(235, 0).quadCount, 147);
  EXPECT_EQ(atlasOf(114, 1).quadCount, 59);
  EXPECT_EQ(atlasOf(212, 2).quadCount, 74);
}

// Packed pieces never overlap one another; only a rectangle at (0, 0) may lie over others.
TEST_F(AtlasDescriptorsTest, PackedPiecesDoNotOverlap) {
  for (int32_t id = 114; id <= 249; ++id) {
    if (!presentImage(id)) continue;
    for (int32_t i = 0; i < resourceTable[id].variantCount; ++i) {
      const AtlasDescriptor& atlas = atlasOf(id, i);
      std::vector<AtlasQuadRect> packed;
      for (int32_t q = 0; q < atlas.quadCount; ++q) {
        const AtlasQuadRect& rect = atlas.quadRects[q];
        // Quads at (0, 0) are left out because they may cover packed pieces: quad 0 of id 197
        // spans 640 by 960 and lies over quad 1 at (2, 2).
        if (rect.x != 0 || rect.y != 0) packed.push_back(rect);
      }
      for (std::size_t a = 0; a < packed.size(); ++a) {
        for (std::size_t b = a + 1; b < packed.size(); ++b) {
          // Two pieces are apart when one ends at or before the start of the other on either axis,
          // so touching edges pass. In id 236, the first piece starts at x 2 with width 16 and
          // ends at 18, before the next one at 22.
          const bool apart = packed[a].x + packed[a].width <= packed[b].x || packed[b].x + packed[b].width <= packed[a].x ||
                             packed[a].y + packed[a].height <= packed[b].y || packed[b].y + packed[b].height <= packed[a].y;
          // The numbers a and b are positions in the packed list. They fall behind the quad
          // numbers once a quad at (0, 0) has been left out.
          ASSERT_TRUE(apart) << nameOf(id, i) << " pieces " << a << " and " << b;
        }
      }
    }
  }
}

TEST_F(AtlasDescriptorsTest, FramesOfEveryClass) {
  struct Frames {
    int32_t id;
    float width[3];  // by variant, in stored order
    float height[3];
  };
  // A zero fills the place of a variant that the id does not have; the loop stops at variantCount
  // and does not compare it. The arrays have room for three variants, so a row must not name an id
  // with more.
  const Frames rows[] = {
      {114, {640, 384, 1536}, {960, 512, 2048}},  {116, {768, 426, 1536}, {1024, 568, 2048}},
      {120, {256, 128, 512}, {256, 128, 512}},    {130, {93, 47, 185}, {111, 56, 222}},
      {137, {852, 320, 1536}, {1136, 480, 2048}}, {138, {256, 128, 399}, {256, 128, 399}},
      {140, {640, 1280, 0}, {960, 1920, 0}},      {155, {355, 0, 0}, {287, 0, 0}},
      {169, {398, 200, 782}, {382, 194, 726}},    {190, {426, 216, 852}, {568, 284, 1136}},
      {197, {768, 384, 1536}, {1136, 568, 2272}}, {210, {640, 320, 1279}, {960, 480, 1920}},
      {211, {430, 168, 860}, {137, 54, 274}},     {212, {196, 98, 392}, {180, 90, 360}},
      {236, {48, 24, 96}, {117, 59, 234}},        {247, {249, 101, 402}, {372, 160, 640}},
  };
  for (const Frames& row : rows) {
    for (int32_t i = 0; i < resourceTable[row.id].variantCount; ++i) {
      SCOPED_TRACE(nameOf(row.id, i));
      EXPECT_EQ(atlasOf(row.id, i).frameWidth, row.width[i]);
      EXPECT_EQ(atlasOf(row.id, i).frameHeight, row.height[i]);
    }
  }
  float minWidth = 1e9f, maxWidth = 0, minHeight = 1e9f, maxHeight = 0;
  for (int32_t id = 114; id <= 249; ++id) {
    // The two images without a frame are left out, or their -1 would become the smallest width and
    // height.
    if (!presentImage(id) || id == 230 || id == 232) continue;
    for (int32_t i = 0; i < resourceTable[id].variantCount; ++i) {
      minWidth = std::min(minWidth, atlasOf(id, i).frameWidth);
      maxWidth = std::max(maxWidth, atlasOf(id, i).frameWidth);
      minHeight = std::min(minHeight, atlasOf(id, i).frameHeight);
      maxHeight = std::max(maxHeight, atlasOf(id, i).frameHeight);
    }
  }
  EXPECT_EQ(minWidth, 24.0f);
  EXPECT_EQ(maxWidth, 3840.0f);
  EXPECT_EQ(minHeight, 32.0f);
  EXPECT_EQ(maxHeight, 4000.0f);
}

TEST_F(AtlasDescriptorsTest, TellingRows) {
  // back_01_forest: PVRTC, one quad covering each class's frame at (0, 0).
  const AtlasDescriptor& forest = atlasOf(158, 0);
  EXPECT_EQ(forest.reserved1, 0);
  EXPECT_EQ(forest.pixelFormat, 6);
  expectRect(forest.quadRects[0], 0, 0, 852, 1136);
  expectOffset(forest, 0, 0, 0);
  expectRect(atlasOf(158, 1).quadRects[0], 0, 0, 426, 568);
  expectRect(atlasOf(158, 2).quadRects[0], 0, 0, 1536, 2048);
  // back_07_fireball: RGB565 asked of a JPEG; the rectangle at (1, 1).
  EXPECT_EQ(atlasOf(116, 0).pixelFormat, 1);
  expectRect(atlasOf(116, 0).quadRects[0], 1, 1, 768, 1024);
  expectRect(atlasOf(116, 1).quadRects[0], 1, 1, 426, 568);
  expectRect(atlasOf(116, 2).quadRects[0], 1, 1, 1536, 2048);
  EXPECT_EQ(atlasOf(190, 0).pixelFormat, 0);
  // loaderbar_full: no frame and no offsets in any class.
  expectRect(atlasOf(230, 0).quadRects[0], 0, 0, 178, 200);
  expectRect(atlasOf(230, 1).quadRects[0], 0, 0, 89, 100);
  expectRect(atlasOf(230, 2).quadRects[0], 0, 0, 357, 400);
  // store_f2p_ribbons, class 2.
  const AtlasDescriptor& ribbons = atlasOf(236, 0);
  // Each row holds x, y, width and height in the sheet, then the offset in the frame. Quad 5 is 40
  // wide at offset 8 and so ends at 48, the width of this variant's frame.
  const float ribbonRects[6][6] = {{2, 2, 16, 117, 4, 0},   {22, 2, 16, 117, 4, 0}, {42, 2, 39, 116, 4, 1},
                                   {2, 123, 39, 116, 4, 1}, {85, 2, 8, 68, 0, 25},  {45, 123, 40, 68, 8, 25}};
  for (int32_t q = 0; q < 6; ++q) {
    const float* r = ribbonRects[q];
    expectRect(ribbons.quadRects[q], r[0], r[1], r[2], r[3]);
    expectOffset(ribbons, q, r[4], r[5]);
  }
  // ftp_player: the screen in a larger canvas, two pieces at one place, a size-only quad.
  const AtlasDescriptor& player = atlasOf(197, 0);
  expectRect(player.quadRects[0], 0, 0, 640, 960);
  // The screen sits in the middle of the 768 by 1136 canvas: 64 + 640 + 64 = 768 and 88 + 960 + 88
  // = 1136.
  expectOffset(player, 0, 64, 88);
  expectRect(player.quadRects[1], 2, 2, 154, 227);
  expectRect(player.quadRects[2], 160, 2, 154, 227);
  expectOffset(player, 1, 307, 455);
  expectOffset(player, 2, 307, 455);
  expectRect(player.quadRects[5], 0, 0, 540, 100);
  expectOffset(player, 5, 112, 242);
  // The same screen quad in points at every class: (0, 0, 640, 960) at (64, 88).
  for (int32_t i = 0; i < 3; ++i) {
    const AtlasDescriptor& atlas = atlasOf(197, i);
    // The frame widths 768, 384 and 1536 all come to 768 points, so the scales are 1, 0.5 and 2.
    // Dividing by these is exact in floating point, which is why plain equality works.
    const float scale = resolutionClassScale(variantOf(197, i).resolutionClass);
    EXPECT_EQ(atlas.quadRects[0].width / scale, 640.0f);
    EXPECT_EQ(atlas.quadRects[0].height / scale, 960.0f);
    EXPECT_EQ(atlas.quadOffsets[0].x / scale, 64.0f);
    EXPECT_EQ(atlas.quadOffsets[0].y / scale, 88.0f);
    EXPECT_EQ(atlas.frameWidth / scale, 768.0f);
    EXPECT_EQ(atlas.frameHeight / scale, 1136.0f);
  }
  // store_f2p, the largest atlas.
  expectRect(atlasOf(235, 0).quadRects[0], 2, 2, 16, 960);
  expectOffset(atlasOf(235, 0), 0, 0, 0);
  expectRect(atlasOf(235, 0).quadRects[1], 21, 1, 160, 240);
  expectOffset(atlasOf(235, 0), 1, 234, 343);
  // The hero's sheet: quad 0 is cut to a size of its own in each class.
  const float heroSizes[3][2] = {{26, 25}, {14, 14}, {50, 50}};
  for (int32_t i = 0; i < 3; ++i) {
    // These sizes do not follow from one another: half of 26 is 13 and its double is 52, but the
    // other two classes hold 14 and 50. A quad's size has to be read from its own class.
    EXPECT_EQ(atlasOf(212, i).quadRects[0].width, heroSizes[i][0]);
    EXPECT_EQ(atlasOf(212, i).quadRects[0].height, heroSizes[i][1]);
  }
}

TEST_F(AtlasDescriptorsTest, ImageIdsNameOneQuadInEveryClass) {
  // The resource id takes the upper 16 bits and the quad number the lower 16, so 197 and quad 1
  // give 12910592 + 1. Shifting right by 16 and masking with 0xFFFF take the two apart again.
  const int32_t imageId = 197 * 65536 + 1;
  EXPECT_EQ(imageId, 0xC50001);
  const AtlasDescriptor& player = atlasOf(imageId >> 16, 0);
  expectRect(player.quadRects[imageId & 0xFFFF], 2, 2, 154, 227);
  expectOffset(player, imageId & 0xFFFF, 307, 455);
  EXPECT_EQ((171 << 16) | 15, 11206671);
  // Quads are numbered from 0, so quad 15 exists only if the atlas has at least 16.
  EXPECT_LT(15, atlasOf(171, 2).quadCount);
}

TEST_F(AtlasDescriptorsTest, PreCutSizesInPointsFollowEachClassCanvas) {
  struct Canvas {
    int32_t id;
    int32_t index;
    float width, height;  // points
  };
  // The canvas in points differs between classes of one image. For id 114, variant 0 is 640 pixels
  // at scale 1 and gives 640 points, while variant 1 is 384 pixels at scale 0.5 and gives 768.
  const Canvas rows[] = {{114, 0, 640, 960}, {114, 1, 768, 1024}, {114, 2, 768, 1024}, {158, 2, 768, 1024},
                         {198, 0, 800, 1280}, {120, 1, 256, 256}, {120, 2, 256, 256}};
  for (const Canvas& row : rows) {
    SCOPED_TRACE(nameOf(row.id, row.index));
    const float scale = resolutionClassScale(variantOf(row.id, row.index).resolutionClass);
    EXPECT_EQ(atlasOf(row.id, row.index).frameWidth / scale, row.width);
    EXPECT_EQ(atlasOf(row.id, row.index).frameHeight / scale, row.height);
  }
  // The offset furthest left of any frame: main_assets at class 5, -606 pixels.
  float leftmost = 0;
  std::string where;
  for (int32_t id = 114; id <= 249; ++id) {
    if (!presentImage(id)) continue;
    for (int32_t i = 0; i < resourceTable[id].variantCount; ++i) {
      const AtlasDescriptor& atlas = atlasOf(id, i);
      // Testing the pointer in the loop condition passes over the atlases without offsets. Since
      // leftmost starts at 0, only offsets left of the frame's edge count, and on a tie the strict
      // comparison keeps the first atlas found.
      for (int32_t q = 0; atlas.quadOffsets && q < atlas.quadCount; ++q) {
        if (atlas.quadOffsets[q].x < leftmost) {
          leftmost = atlas.quadOffsets[q].x;
          where = nameOf(id, i);
        }
      }
    }
  }
  EXPECT_EQ(leftmost, -606.0f);
  EXPECT_EQ(where, "main_assets_1536_2048.png");
}

}  // namespace
