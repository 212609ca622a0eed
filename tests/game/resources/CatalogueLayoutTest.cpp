/*
 * Lays out the catalogue's sheets from the text data files and compares them with the compiled
 * tables, then breaks copies of those files to see that the mistakes are reported.
 * loadCatalogueData parses a directory, layoutImage and layoutFont compute the rectangles, and
 * checkFixedValues lists where the layout departs from the fixed values. Each broken case works in
 * a temporary directory of its own, so the real data files stay as they are.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "tests/game/resources/CatalogueTestSupport.h"
#include "tests/support/TestSupport.h"
#include "tools/catalogue/CatalogueData.h"
#include "tools/catalogue/CatalogueLayout.h"

namespace {

// The files that loadAltered copies. A case must name one of them, because any other name would
// leave the copies unaltered.
const char* const kDataFiles[] = {"resources.txt", "fonts.txt", "part_names.txt", "atlas_fixed.txt",
                                  "atlas_overrides.txt"};

class CatalogueLayoutTest : public EngineTest {
 protected:
  // Uses EXPECT because gtest's ASSERT macros work only in functions that return void. After a
  // failed load the data is still returned, and the caller's check of the resource count stops the
  // test.
  static Catalogue::CatalogueData load() {
    Catalogue::CatalogueData data;
    std::string error;
    EXPECT_TRUE(Catalogue::loadCatalogueData(KREL2_CATALOGUE_DATA_DIR, &data, &error)) << error;
    return data;
  }
};

// The catalogue side is a bare pointer without a length, so the caller must first assert that both
// sides have the same number of quads.
void expectSameRects(const AtlasQuadRect* catalogue, const std::vector<AtlasQuadRect>& layout) {
  for (std::size_t q = 0; q < layout.size(); ++q) {
    ASSERT_EQ(catalogue[q].x, layout[q].x) << q;
    ASSERT_EQ(catalogue[q].y, layout[q].y) << q;
    ASSERT_EQ(catalogue[q].width, layout[q].width) << q;
    ASSERT_EQ(catalogue[q].height, layout[q].height) << q;
  }
}

// A rectangle may end exactly on the sheet's right or bottom edge. Left and top are not tested
// here.
void expectInsideSheet(const std::vector<AtlasQuadRect>& rects, int width, int height) {
  for (const AtlasQuadRect& rect : rects) {
    ASSERT_LE(rect.x + rect.width, static_cast<float>(width));
    ASSERT_LE(rect.y + rect.height, static_cast<float>(height));
  }
}

// What the asset generator draws and what the catalogue holds come from the same calls.
TEST_F(CatalogueLayoutTest, LayoutOfTheDataFilesIsTheCompiledCatalogue) {
  const Catalogue::CatalogueData data = load();
  ASSERT_EQ(data.resources.size(), static_cast<std::size_t>(RESOURCE_COUNT));
  EXPECT_TRUE(Catalogue::checkFixedValues(data).empty());
  for (const Catalogue::Resource& resource : data.resources) {
    if (resource.absent || (resource.kind != RESOURCE_IMAGE && resource.kind != RESOURCE_FONT_IMAGE)) continue;
    for (std::size_t i = 0; i < resource.classes.size(); ++i) {
      const int32_t id = resource.id;
      const int32_t index = static_cast<int32_t>(i);
      SCOPED_TRACE(nameOf(id, index));
      // Position i in the data must be variant i in the table. Matching the file names first makes
      // sure that the numbers below belong to the same sheet.
      ASSERT_EQ(resource.fileName(resource.classes[i]), nameOf(id, index));
      if (resource.kind == RESOURCE_FONT_IMAGE) {
        const Catalogue::FontLayout layout = Catalogue::layoutFont(data, resource, resource.classes[i]);
        ASSERT_EQ(static_cast<int32_t>(layout.boxes.size()), fontOf(id, index).quadCount);
        expectSameRects(fontOf(id, index).quadRects, layout.boxes);
        EXPECT_EQ(layout.sheetWidth, 1024);
        expectInsideSheet(layout.boxes, layout.sheetWidth, layout.sheetHeight);
        continue;
      }
      const Catalogue::ImageLayout layout = Catalogue::layoutImage(data, resource, resource.classes[i]);
      const AtlasDescriptor& atlas = atlasOf(id, index);
      ASSERT_EQ(static_cast<int32_t>(layout.quadRects.size()), atlas.quadCount);
      EXPECT_EQ(layout.frameWidth, atlas.frameWidth);
      EXPECT_EQ(layout.frameHeight, atlas.frameHeight);
      expectSameRects(atlas.quadRects, layout.quadRects);
      // An empty offset list must go with a null pointer in the catalogue. This also guards the
      // loop below, which runs only when there are offsets to read.
      ASSERT_EQ(layout.quadOffsets.empty(), atlas.quadOffsets == nullptr);
      for (std::size_t q = 0; q < layout.quadOffsets.size(); ++q) {
        ASSERT_EQ(atlas.quadOffsets[q].x, layout.quadOffsets[q].x);
        ASSERT_EQ(atlas.quadOffsets[q].y, layout.quadOffsets[q].y);
      }
      expectInsideSheet(layout.quadRects, layout.sheetWidth, layout.sheetHeight);
      EXPECT_LE(layout.sheetWidth, 4096);
      EXPECT_LE(layout.sheetHeight, 4096);
    }
  }
}

// Binary mode keeps the bytes as they are, so a copy differs from its source only by the replaced
// text. A file that cannot be opened gives an empty string.
std::string readText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// A copy of the data files with one text replaced (or one file left out when `to` is null);
// the first error of loading and checking it.
std::string loadAltered(const TempDir& dir, const std::string& file, const std::string& from, const char* to) {
  for (const char* name : kDataFiles) {
    std::string text = readText(std::string(KREL2_CATALOGUE_DATA_DIR) + "/" + name);
    if (file == name) {
      if (!to) continue;
      // Only the first match is replaced, so the search text must be long enough to hit the
      // intended line. If it is not found, the test fails here and the file is copied unchanged.
      const std::size_t at = text.find(from);
      EXPECT_NE(at, std::string::npos) << from;
      if (at != std::string::npos) text.replace(at, from.size(), to);
    }
    // The temporary stream closes at the end of this statement, so the copy is complete before it
    // is loaded.
    std::ofstream(dir.file(name), std::ios::binary) << text;
  }
  Catalogue::CatalogueData data;
  std::string error;
  // The fixed values are checked only once loading has succeeded, so a case's message may come
  // from either step. An empty result means that neither found an error.
  if (!Catalogue::loadCatalogueData(dir.path(), &data, &error)) return error;
  const std::vector<std::string> failures = Catalogue::checkFixedValues(data);
  return failures.empty() ? std::string() : failures[0];
}

TEST_F(CatalogueLayoutTest, BrokenDataFilesAreReportedWithTheirPlace) {
  struct Case {
    const char* file;
    const char* from;
    const char* to;
    const char* message;
  };
  // Each row makes one small mistake. Renumbering resource 7 as 8 breaks the run of ids, and
  // changing 146 to 148 in a fixed glyph contradicts the layout, whose message names the 146 it
  // computed.
  const Case cases[] = {
      {"resources.txt", "\n7    element", "\n8    element", "from 0 without a gap"},
      {"resources.txt", "\n6    element", "\n6    elemant", "unknown kind"},
      {"resources.txt", "achievements_menu.raw              2,1,5", "achievements_menu.raw 1,2,5", "in that order"},
      {"resources.txt", "obj_rope.pb", "bomb.pb", "file name used twice"},
      {"resources.txt", "640x960     59", "640x960     5x9", "not a whole number"},
      {"resources.txt", "family  FROG_ACT             255  2", "family  FROG_ACT 355 5", "consecutive present sounds"},
      {"fonts.txt", "glyph U+0021", "glyph U+0022", "does not match"},
      {"part_names.txt", "list 1  serves 96", "list 1  serves 19", "no element file"},
      {"part_names.txt", "PART_HUD_GLOW", "PART_HUD_CONTAINER_ICON", "used twice"},
      {"atlas_overrides.txt", "quad 232 2 0", "quad 232 2 1", "no such quad"},
      {"atlas_fixed.txt", "glyph 106 2 96  146", "glyph 106 2 96  148", "the layout gives (146, 257, 53, 83)"},
      {"atlas_fixed.txt", "rect 2 2 16 117", "rect 2 2 0 117", "at least one pixel"},
      {"part_names.txt", "", nullptr, "cannot be read"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.file) + ": " + c.from);
    TempDir dir;
    const std::string error = loadAltered(dir, c.file, c.from, c.to);
    // If the altered files were accepted, the error would be empty and both searches would fail.
    EXPECT_NE(error.find(c.message), std::string::npos) << error;
    EXPECT_NE(error.find(c.file), std::string::npos) << error;
  }
}

}  // namespace
