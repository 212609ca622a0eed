#include <gtest/gtest.h>
#include <tinyxml.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <set>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "game/resources/SigningSecret.h"
#include "qvframework/core/Md5.h"
#include "qvframework/core/TextEncoding.h"
#include "qvframework/gfx/JpegDecoder.h"
#include "qvframework/gfx/PngReader.h"
#include "qvframework/gfx/PvrtcCodec.h"
#include "qvframework/gfx/TextureFileFormats.h"
#include "qvframework/visual/ElementFile.pb.h"
#include "tests/game/resources/CatalogueTestSupport.h"
#include "tests/support/TestSupport.h"
#include "tools/catalogue/CatalogueData.h"
#include "tools/sound/CafFile.h"

// The generated bundle, file by file against the catalogue the game is built with, read by the
// engine's own readers wherever the engine has one.
namespace {

class BundleContentsTest : public EngineTest {};

using Bytes = std::vector<uint8_t>;

Bytes readBundleFile(const std::string& name) {
  std::ifstream in(std::string(KREL2_BUNDLE_DIR) + "/" + name, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

Bytes readPaidBundleFile(const std::string& name) {
  std::ifstream in(std::string(KREL2_PAID_BUNDLE_DIR) + "/" + name, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string textOf(const Bytes& bytes) { return std::string(bytes.begin(), bytes.end()); }

// The resources only the paid edition's bundle holds.
const std::set<int32_t>& paidOnlyIds() {
  static const std::set<int32_t> ids = [] {
    std::set<int32_t> found;
    Catalogue::CatalogueData data;
    std::string error;
    EXPECT_TRUE(Catalogue::loadCatalogueData(KREL2_CATALOGUE_DATA_DIR, &data, &error)) << error;
    for (const Catalogue::Resource& r : data.resources) {
      if (r.paidOnly) found.insert(r.id);
    }
    return found;
  }();
  return ids;
}

// Calls fn for every record of a present resource of one of the kinds, in both editions' bundles
// (paidOnly false) or in the paid one's alone.
void forEachRecord(const std::set<int32_t>& kinds, const std::function<void(int32_t id, const ResourceVariant&)>& fn,
                   bool paidOnly = false) {
  for (int32_t id = 0; id < RESOURCE_COUNT; ++id) {
    if (paidOnlyIds().count(id) != (paidOnly ? 1u : 0u)) continue;
    for (int32_t i = 0; i < resourceTable[id].variantCount; ++i) {
      const ResourceVariant& variant = variantOf(id, i);
      if (variant.fileName && kinds.count(variant.kind)) fn(id, variant);
    }
  }
}

std::string extensionOf(const std::string& name) { return name.substr(name.rfind('.')); }

struct Decoded {
  bool ok = false;
  int32_t width = 0;
  int32_t height = 0;
  int32_t pixelFormat = -1;  // the format the texture takes
};

// What the texture loader makes of a file: its kind by content, then the kind's reader.
Decoded decodeImage(const Bytes& bytes, Bytes* packedPixels) {
  Decoded out;
  switch (sniffImageData(bytes.data(), bytes.size())) {
    case kImagePackedRaw: {
      std::unique_ptr<PackedRaw::Image> image = PackedRaw::read(nullptr, bytes.data(), bytes.size());
      if (!image) return out;
      out = Decoded{true, image->width, image->height, image->pixelFormat};
      const std::size_t size = static_cast<std::size_t>(image->width) * image->height *
                               static_cast<std::size_t>(PackedRaw::bytesPerPixel(static_cast<uint8_t>(image->pixelFormat)));
      if (packedPixels) packedPixels->assign(image->pixels.get(), image->pixels.get() + size);
      return out;
    }
    case kImagePng: {
      Bytes copy = bytes;
      PngReader reader;
      std::unique_ptr<PngReader::Image> image = reader.decode(copy.data(), copy.size());
      if (!image) return out;
      return Decoded{true, static_cast<int32_t>(image->width), static_cast<int32_t>(image->height), -1};
    }
    case kImageJpeg: {
      std::unique_ptr<JpegImage> image = decodeJpeg(bytes.data(), bytes.size());
      if (!image) return out;
      return Decoded{true, image->width, image->height, kPixelRGBA8888};
    }
    case kImagePvr: {
      Pvr::Image image;
      if (!Pvr::read(bytes.data(), bytes.size(), &image)) return out;
      return Decoded{true, static_cast<int32_t>(image.width), static_cast<int32_t>(image.height), image.pixelFormat};
    }
  }
  return out;
}

int32_t expectedKind(const std::string& extension) {
  if (extension == ".png") return kImagePng;
  if (extension == ".jpeg") return kImageJpeg;
  if (extension == ".pvrtc") return kImagePvr;
  return kImagePackedRaw;
}

void expectQuadsInside(const std::string& name, const AtlasQuadRect* rects, int32_t count, const Decoded& image) {
  for (int32_t q = 0; q < count; ++q) {
    const AtlasQuadRect& r = rects[q];
    EXPECT_TRUE(r.x >= 0 && r.y >= 0 && r.width >= 1 && r.height >= 1 && r.x + r.width <= image.width &&
                r.y + r.height <= image.height)
        << name << " quad " << q << " (" << r.x << ", " << r.y << ", " << r.width << ", " << r.height
        << ") is not inside " << image.width << " x " << image.height;
  }
}

// Whether some pixel of the rectangle is not fully transparent, in packed RGBA 8888 or 4444.
// Only the part of the rectangle inside the sheet is looked at.
bool hasInk(const Bytes& pixels, int32_t pixelFormat, const Decoded& sheet, const AtlasQuadRect& r) {
  const int32_t sheetWidth = sheet.width;
  for (int y = std::max(0, static_cast<int>(r.y)); y < std::min<float>(r.y + r.height, sheet.height); ++y) {
    for (int x = std::max(0, static_cast<int>(r.x)); x < std::min<float>(r.x + r.width, sheet.width); ++x) {
      const std::size_t pixel = static_cast<std::size_t>(y) * sheetWidth + x;
      // RGBA 4444 keeps alpha in the low nibble of its first byte.
      const bool ink = pixelFormat == kPixelRGBA8888 ? pixels[pixel * 4 + 3] != 0 : (pixels[pixel * 2] & 0xF) != 0;
      if (ink) return true;
    }
  }
  return false;
}

// The images of one file type and class: the content is of that type, decodes at a size that
// holds every quad, and takes the texture format the descriptor announces. Returns the files
// checked.
int checkImages(const std::string& extension, int32_t resolutionClass) {
  int files = 0;
  forEachRecord({RESOURCE_IMAGE}, [&](int32_t, const ResourceVariant& variant) {
    const std::string name = nameOf(variant);
    if (extensionOf(name) != extension || variant.resolutionClass != resolutionClass) return;
    ++files;
    const AtlasDescriptor& atlas = *static_cast<const AtlasDescriptor*>(variant.extra);
    const Bytes bytes = readBundleFile(name);
    ASSERT_FALSE(bytes.empty()) << name;
    EXPECT_EQ(sniffImageData(bytes.data(), bytes.size()), expectedKind(extension)) << name;
    Bytes pixels;
    const Decoded image = decodeImage(bytes, &pixels);
    ASSERT_TRUE(image.ok) << name << " does not decode";
    if (extension == ".raw" || extension == ".pvrtc") {
      EXPECT_EQ(image.pixelFormat, atlas.pixelFormat) << name;
    }
    if (extension == ".pvrtc") {
      EXPECT_TRUE(Pvrtc::isValidSize(image.width, image.height, false)) << name;
    }
    expectQuadsInside(name, atlas.quadRects, atlas.quadCount, image);
    // Art and labelled panels alike put ink in every quad, at every class.
    if (image.pixelFormat == kPixelRGBA8888 || image.pixelFormat == kPixelRGBA4444) {
      for (int32_t q = 0; q < atlas.quadCount && !pixels.empty(); ++q) {
        EXPECT_TRUE(hasInk(pixels, image.pixelFormat, image, atlas.quadRects[q])) << name << " quad " << q << " is empty";
      }
    }
    // Packed raw pixels are taken as they are: the colours must already be premultiplied. One
    // writer makes every class, so the small class-1 files tell.
    if (image.pixelFormat == kPixelRGBA8888 && extension == ".raw" && variant.resolutionClass == RESOLUTION_320_480) {
      std::size_t wrong = 0;
      for (std::size_t i = 0; i < pixels.size(); i += 4) {
        wrong += pixels[i] > pixels[i + 3] || pixels[i + 1] > pixels[i + 3] || pixels[i + 2] > pixels[i + 3];
      }
      EXPECT_EQ(wrong, 0u) << name << " has colours above their alpha";
    }
  });
  return files;
}

// Calls fn with the decoded class-2 sheet of an image that takes RGBA 8888 or 4444.
void withSheet(int32_t image, const std::function<void(const AtlasDescriptor&, const Decoded&, const Bytes&)>& fn) {
  bool seen = false;
  forEachRecord({RESOURCE_IMAGE}, [&](int32_t id, const ResourceVariant& variant) {
    if (id != image || variant.resolutionClass != RESOLUTION_640_960) return;
    seen = true;
    Bytes pixels;
    const Decoded sheet = decodeImage(readBundleFile(nameOf(variant)), &pixels);
    ASSERT_TRUE(sheet.ok);
    ASSERT_TRUE(sheet.pixelFormat == kPixelRGBA8888 || sheet.pixelFormat == kPixelRGBA4444);
    fn(*static_cast<const AtlasDescriptor*>(variant.extra), sheet, pixels);
  });
  EXPECT_TRUE(seen);
}

int alphaAt(const Bytes& pixels, const Decoded& sheet, int x, int y) {
  const std::size_t pixel = static_cast<std::size_t>(y) * sheet.width + x;
  return sheet.pixelFormat == kPixelRGBA8888 ? pixels[pixel * 4 + 3] : (pixels[pixel * 2] & 0xF) * 17;
}

// A round part's ink fills a square box to about pi / 4: a disc, not a board or a frame of
// another object painted in its quad.
TEST_F(BundleContentsTest, RoundPartsArePaintedRound) {
  struct Case {
    int32_t image;
    int32_t quad;
    const char* what;
  };
  const Case cases[] = {{169, 3, "the path dot"},   {249, 5, "a wooden disc"}, {249, 6, "a wooden disc"},
                        {249, 7, "a wooden disc"}, {249, 9, "the pin's bolt"},
                        {186, 5, "the more-games picker's arrow"}, {186, 6, "the more-games close button"},
                        {200, 7, "the native ad's close button"}, {191, 0, "the sign-in button"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.image) + " quad " + std::to_string(c.quad) + ": " + c.what);
    withSheet(c.image, [&](const AtlasDescriptor& atlas, const Decoded& sheet, const Bytes& pixels) {
      ASSERT_LT(c.quad, atlas.quadCount);
      const AtlasQuadRect& r = atlas.quadRects[c.quad];
      int left = sheet.width, right = -1, top = sheet.height, bottom = -1, ink = 0;
      for (int y = static_cast<int>(r.y); y < static_cast<int>(r.y + r.height); ++y) {
        for (int x = static_cast<int>(r.x); x < static_cast<int>(r.x + r.width); ++x) {
          if (alphaAt(pixels, sheet, x, y) < 128) continue;
          ++ink;
          left = std::min(left, x), right = std::max(right, x), top = std::min(top, y), bottom = std::max(bottom, y);
        }
      }
      ASSERT_GT(ink, 0);
      const double w = right - left + 1, h = bottom - top + 1;
      EXPECT_NEAR(w / h, 1.0, 0.12);
      EXPECT_NEAR(ink / (w * h), 3.14159 / 4, 0.06);
    });
  }
}

// The frames laid over a picture (the native ad's three banner frames, the more-games banner's
// frame) ink their rim on all four sides and leave the middle clear, so that the picture shows.
TEST_F(BundleContentsTest, FramesLeaveTheirMiddleClear) {
  const std::pair<int32_t, int32_t> frames[] = {{200, 9}, {200, 10}, {200, 11}, {186, 1}};
  for (const auto& [image, quad] : frames) {
    SCOPED_TRACE(std::to_string(image) + " quad " + std::to_string(quad));
    withSheet(image, [&, quad = quad](const AtlasDescriptor& atlas, const Decoded& sheet, const Bytes& pixels) {
      ASSERT_LT(quad, atlas.quadCount);
      const AtlasQuadRect& r = atlas.quadRects[quad];
      const int x0 = static_cast<int>(r.x), y0 = static_cast<int>(r.y), w = static_cast<int>(r.width),
                h = static_cast<int>(r.height);
      // Six pixels in from the middle of each side lies on the rim; the middle third is clear.
      EXPECT_GE(alphaAt(pixels, sheet, x0 + 6, y0 + h / 2), 128) << "left";
      EXPECT_GE(alphaAt(pixels, sheet, x0 + w - 7, y0 + h / 2), 128) << "right";
      EXPECT_GE(alphaAt(pixels, sheet, x0 + w / 2, y0 + 6), 128) << "top";
      EXPECT_GE(alphaAt(pixels, sheet, x0 + w / 2, y0 + h - 7), 128) << "bottom";
      for (int y = y0 + h / 3; y < y0 + 2 * h / 3; ++y) {
        for (int x = x0 + w / 3; x < x0 + 2 * w / 3; ++x) ASSERT_EQ(alphaAt(pixels, sheet, x, y), 0) << x << ", " << y;
      }
    });
  }
}

TEST_F(BundleContentsTest, HoldsEveryFileTheCatalogueNames) {
  std::set<std::string> names;
  forEachRecord({RESOURCE_IMAGE, RESOURCE_FONT_IMAGE, RESOURCE_SOUND, RESOURCE_MUSIC, RESOURCE_DATA, RESOURCE_STRINGS,
                 RESOURCE_ELEMENT},
                [&](int32_t, const ResourceVariant& variant) {
                  names.insert(nameOf(variant));
                  std::ifstream in(std::string(KREL2_BUNDLE_DIR) + "/" + nameOf(variant), std::ios::binary | std::ios::ate);
                  EXPECT_TRUE(in && in.tellg() > 0) << nameOf(variant) << " is missing or empty";
                });
  EXPECT_EQ(names.size(), 627u);
}

// The store overlay's, the daily spin's, the pack pages' and the result screen's atlases, parts and
// sound are in the paid bundle only, where the images decode.
TEST_F(BundleContentsTest, ThePaidEditionsOwnFilesAreInItsBundleAlone) {
  EXPECT_EQ(paidOnlyIds(), (std::set<int32_t>{19, 31, 37, 76, 78, 80, 81, 97, 150, 167, 202, 203, 233, 234, 371}));
  int32_t files = 0;
  forEachRecord({RESOURCE_IMAGE, RESOURCE_ELEMENT, RESOURCE_SOUND},
                [&](int32_t, const ResourceVariant& variant) {
                  ++files;
                  EXPECT_TRUE(readBundleFile(nameOf(variant)).empty()) << nameOf(variant);
                  const Bytes bytes = readPaidBundleFile(nameOf(variant));
                  if (variant.kind == RESOURCE_IMAGE) {
                    EXPECT_TRUE(decodeImage(bytes, nullptr).ok) << nameOf(variant);
                  } else {
                    EXPECT_FALSE(bytes.empty()) << nameOf(variant);
                  }
                },
                true);
  EXPECT_EQ(files, 27);
}

// The paid edition's bundle holds every file of the free one; only the strings table differs,
// by the overlay's texts in every locale.
TEST_F(BundleContentsTest, ThePaidBundleDiffersByTheOverlaidTextsOnly) {
  forEachRecord({RESOURCE_IMAGE, RESOURCE_FONT_IMAGE, RESOURCE_SOUND, RESOURCE_MUSIC, RESOURCE_DATA, RESOURCE_ELEMENT},
                [&](int32_t, const ResourceVariant& variant) {
                  EXPECT_TRUE(readPaidBundleFile(nameOf(variant)) == readBundleFile(nameOf(variant))) << nameOf(variant);
                });
  TiXmlDocument free, paid;
  free.Parse(textOf(readBundleFile("strings.xml")).c_str());
  paid.Parse(textOf(readPaidBundleFile("strings.xml")).c_str());
  ASSERT_FALSE(free.Error() || paid.Error());
  const auto text = [](TiXmlDocument& table, int entry, const char* locale) {
    TiXmlElement* element = table.RootElement()->FirstChildElement();
    for (int i = 0; element && i < entry; ++i) element = element->NextSiblingElement();
    TiXmlElement* localised = element ? element->FirstChildElement(locale) : nullptr;
    return std::string(localised && localised->GetText() ? localised->GetText() : "");
  };
  for (const char* locale : {"en", "ru", "ja"}) {
    SCOPED_TRACE(locale);
    EXPECT_EQ(text(paid, 0, locale), text(free, 0, locale));
    EXPECT_EQ(text(paid, 60, locale), text(free, 60, locale));
    for (int overlaid : {13, 56, 57, 58, 59}) {
      EXPECT_NE(text(paid, overlaid, locale), text(free, overlaid, locale)) << overlaid;
      EXPECT_FALSE(text(paid, overlaid, locale).empty()) << overlaid;
    }
  }
  EXPECT_EQ(text(paid, 59, "en"), "Bundles hold candy rain, balloons and hints together.");
  // The overlay's item descriptions are the paid table's own: the free one holds placeholders.
  for (int entry : {61, 81, 325, 328, 486}) {
    EXPECT_EQ(text(free, entry, "en"), "Text " + std::to_string(entry));
    for (const char* locale : {"en", "de", "fr", "es", "nl", "ja", "it", "br", "tr", "he", "ru"}) {
      if (std::string(locale) != "en") EXPECT_TRUE(text(free, entry, locale).empty()) << entry << " " << locale;
      EXPECT_FALSE(text(paid, entry, locale).empty()) << entry << " " << locale;
    }
  }
}

// One file type in one class per test, so that the decoding spreads over the test runners.
class BundleImagesTest : public BundleContentsTest,
                         public ::testing::WithParamInterface<std::tuple<std::string, int32_t>> {};

TEST_P(BundleImagesTest, DecodeAtTheirDescriptorsWithEveryQuadInside) {
  EXPECT_GT(checkImages(std::get<0>(GetParam()), std::get<1>(GetParam())), 0);
}

INSTANTIATE_TEST_SUITE_P(FileTypesAndClasses, BundleImagesTest,
                         ::testing::Combine(::testing::Values(".raw", ".png", ".jpeg", ".pvrtc"),
                                            ::testing::Values(RESOLUTION_640_960, RESOLUTION_320_480,
                                                              RESOLUTION_1536_2048)),
                         [](const ::testing::TestParamInfo<std::tuple<std::string, int32_t>>& info) {
                           return std::get<0>(info.param).substr(1) + "_class" + std::to_string(std::get<1>(info.param));
                         });

// How much neighbouring pixels differ on average: across each row and column boundary inside
// the picture, and across the boundaries where a repeated copy meets the next one.
struct EdgeDifferences {
  double inside = 0;
  double wrapped = 0;
};

EdgeDifferences edgeDifferences(const Bytes& rgba, int width, int height) {
  auto at = [&](int x, int y, int c) { return static_cast<int>(rgba[(static_cast<std::size_t>(y) * width + x) * 4 + c]); };
  auto differ = [&](int x0, int y0, int x1, int y1) {
    int sum = 0;
    for (int c = 0; c < 4; ++c) sum += std::abs(at(x0, y0, c) - at(x1, y1, c));
    return sum;
  };
  double inside = 0, wrapped = 0;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const int right = differ(x, y, (x + 1) % width, y), below = differ(x, y, x, (y + 1) % height);
      (x + 1 == width ? wrapped : inside) += right;
      (y + 1 == height ? wrapped : inside) += below;
    }
  }
  return {inside / (2.0 * width * height - width - height), wrapped / (width + height)};
}

TEST_F(BundleContentsTest, FillTexturesArePowerOfTwoSquaresThatTileWithoutSeams) {
  int files = 0;
  forEachRecord({RESOURCE_IMAGE}, [&](int32_t, const ResourceVariant& variant) {
    const std::string name = nameOf(variant);
    if (name.rfind("texture_", 0) != 0) return;
    ++files;
    Bytes pixels;
    const Decoded image = decodeImage(readBundleFile(name), &pixels);
    ASSERT_TRUE(image.ok) << name;
    ASSERT_EQ(image.pixelFormat, kPixelRGBA8888) << name;
    EXPECT_EQ(image.width, image.height) << name;
    EXPECT_EQ(image.width & (image.width - 1), 0) << name;
    const EdgeDifferences d = edgeDifferences(pixels, image.width, image.height);
    // A seam shows as edges that differ far more than neighbours inside do.
    EXPECT_LT(d.wrapped, 3 * d.inside + 4) << name << ": inside " << d.inside << ", across the edges " << d.wrapped;
  });
  EXPECT_EQ(files, 24);
}

TEST_F(BundleContentsTest, SomeImagePixelsAreTranslucent) {
  // Half-covered pixels are what tells straight from premultiplied alpha on screen.
  Bytes bytes = readBundleFile("hud_640_960.png");
  PngReader reader;
  std::unique_ptr<PngReader::Image> image = reader.decode(bytes.data(), bytes.size());
  ASSERT_NE(image, nullptr);
  std::size_t translucent = 0;
  for (std::size_t i = 0; i < static_cast<std::size_t>(image->width) * image->height; ++i) {
    const uint8_t a = image->pixels[i * 4 + 3];
    translucent += a > 0 && a < 255;
  }
  EXPECT_GT(translucent, 1000u);
}

TEST_F(BundleContentsTest, FontSheetsHoldEveryGlyphBox) {
  int files = 0;
  forEachRecord({RESOURCE_FONT_IMAGE}, [&](int32_t, const ResourceVariant& variant) {
    ++files;
    const std::string name = nameOf(variant);
    const FontDescriptor& font = *static_cast<const FontDescriptor*>(variant.extra);
    Bytes pixels;
    const Decoded sheet = decodeImage(readBundleFile(name), &pixels);
    ASSERT_TRUE(sheet.ok) << name;
    EXPECT_EQ(sheet.pixelFormat, font.pixelFormat) << name;
    ASSERT_EQ(sheet.pixelFormat, kPixelRGBA4444) << name;
    expectQuadsInside(name, font.quadRects, font.quadCount, sheet);
    // Every box shows its glyph: some alpha inside it (RGBA 4444 keeps alpha in the low nibble).
    for (int32_t q = 0; q < font.quadCount; ++q) {
      const AtlasQuadRect& box = font.quadRects[q];
      bool ink = false;
      for (int y = static_cast<int>(box.y); y < box.y + box.height && !ink; ++y) {
        for (int x = static_cast<int>(box.x); x < box.x + box.width && !ink; ++x) {
          ink = (pixels[(static_cast<std::size_t>(y) * sheet.width + x) * 2] & 0xF) != 0;
        }
      }
      EXPECT_TRUE(ink) << name << " box " << q << " is empty";
    }
  });
  EXPECT_EQ(files, 24);
}

// The columns of a box that hold some alpha, from the first to the last (RGBA 4444 sheets).
int inkWidth(const Bytes& pixels, int sheetWidth, const AtlasQuadRect& box) {
  int first = -1, last = -1;
  for (int x = static_cast<int>(box.x); x < box.x + box.width; ++x) {
    for (int y = static_cast<int>(box.y); y < box.y + box.height; ++y) {
      if (pixels[(static_cast<std::size_t>(y) * sheetWidth + x) * 2] & 0xF) {
        if (first < 0) first = x;
        last = x;
        break;
      }
    }
  }
  return first < 0 ? 0 : last - first + 1;
}

TEST_F(BundleContentsTest, GlyphBoxesAreAsWideAsTheirDrawnGlyphs) {
  // Widths the catalogue fixes (the boxes atlas_fixed.txt checks, which every set shares, the
  // characters of told widths and the later box of a character a set holds twice) stay
  // whatever the glyph.
  Catalogue::CatalogueData data;
  std::string error;
  ASSERT_TRUE(Catalogue::loadCatalogueData(KREL2_CATALOGUE_DATA_DIR, &data, &error)) << error;
  auto characterOf = [&](const Catalogue::Resource& font, int index) { return data.fonts.characterSets.at(font.characterSet).at(index); };
  std::set<std::tuple<char32_t, std::string, int32_t>> fixed;
  for (const Catalogue::GlyphCheck& check : data.glyphChecks) {
    const Catalogue::Resource& font = data.resources.at(static_cast<std::size_t>(check.fontId));
    fixed.insert({characterOf(font, check.index), font.fontSize, check.resolutionClass});
  }
  int files = 0;
  forEachRecord({RESOURCE_FONT_IMAGE}, [&](int32_t id, const ResourceVariant& variant) {
    ++files;
    const std::string name = nameOf(variant);
    const FontDescriptor& font = *static_cast<const FontDescriptor*>(variant.extra);
    const Catalogue::Resource& resource = data.resources.at(static_cast<std::size_t>(id));
    Bytes pixels;
    const Decoded sheet = decodeImage(readBundleFile(name), &pixels);
    ASSERT_TRUE(sheet.ok) << name;
    for (int32_t q = 0; q < font.quadCount; ++q) {
      const char32_t character = characterOf(resource, q);
      if (fixed.count({character, resource.fontSize, variant.resolutionClass}) ||
          Catalogue::kGlyphsOfToldWidths.find(character) != std::u32string::npos ||
          data.fonts.repeatWidths.count({resource.characterSet, q})) {
        continue;
      }
      const AtlasQuadRect& box = font.quadRects[q];
      const int ink = inkWidth(pixels, sheet.width, box);
      EXPECT_LE(box.width - ink, 2) << name << " box " << q << ": " << ink << " of " << box.width << " pixels inked";
    }
  });
  EXPECT_EQ(files, 24);
}

TEST_F(BundleContentsTest, SoundsAreCafFilesTheLoaderTakes) {
  std::set<std::string> contents;
  int ima4 = 0, stereo = 0;
  forEachRecord({RESOURCE_SOUND, RESOURCE_MUSIC}, [&](int32_t, const ResourceVariant& variant) {
    const std::string name = nameOf(variant);
    const Bytes bytes = readBundleFile(name);
    Caf::File file;
    std::string error;
    ASSERT_TRUE(Caf::read(bytes.data(), bytes.size(), &file, &error)) << name << ": " << error;
    const Caf::Description& d = file.description;
    EXPECT_GE(d.sampleRate, 8000) << name;
    EXPECT_TRUE(d.channelsPerFrame == 1 || d.channelsPerFrame == 2) << name;
    if (d.formatId == Caf::kFormatIma4) {
      ++ima4;
      EXPECT_EQ(d.bytesPerPacket, 34 * d.channelsPerFrame) << name;
      EXPECT_EQ(d.framesPerPacket, 64u) << name;
    } else {
      EXPECT_EQ(d.formatId, Caf::kFormatLinearPcm) << name;
      EXPECT_EQ(d.formatFlags, Caf::kFlagLittleEndian) << name;
      EXPECT_EQ(d.bitsPerChannel, 16u) << name;
      EXPECT_EQ(d.bytesPerPacket, 2 * d.channelsPerFrame) << name;
      EXPECT_EQ(variant.kind, RESOURCE_SOUND) << name << ": music is stored as IMA4";
    }
    EXPECT_GT(file.packetCount(), 0u) << name;
    EXPECT_EQ(file.audio.size() % d.bytesPerPacket, 0u) << name;
    stereo += d.channelsPerFrame == 2;
    contents.insert(textOf(bytes));
  });
  EXPECT_EQ(contents.size(), 125u) << "every sound is a different one";
  EXPECT_GT(ima4, 4);
  EXPECT_GT(stereo, 4);
}

// The element tree holds a part of that name somewhere below its root.
bool hasPart(const ElementSerialization::BaseElement& element, const std::string& name) {
  for (const ElementSerialization::BaseElement& child : element.children()) {
    if ((child.has_name() && child.name() == name) || hasPart(child, name)) return true;
  }
  return false;
}

TEST_F(BundleContentsTest, ElementFilesParseAndHoldThePartsLookedUp) {
  Catalogue::CatalogueData data;
  std::string error;
  ASSERT_TRUE(Catalogue::loadCatalogueData(KREL2_CATALOGUE_DATA_DIR, &data, &error)) << error;
  int files = 0;
  forEachRecord({RESOURCE_ELEMENT}, [&](int32_t, const ResourceVariant& variant) {
    ++files;
    ElementSerialization::BaseElement root;
    EXPECT_TRUE(root.ParseFromString(textOf(readBundleFile(nameOf(variant))))) << nameOf(variant);
  });
  EXPECT_EQ(files, 92);
  for (const Catalogue::PartNameList& list : data.partNameLists) {
    for (int id : list.elementIds) {
      const std::string name = nameOf(id, 0);
      ElementSerialization::BaseElement root;
      const Bytes bytes = paidOnlyIds().count(id) ? readPaidBundleFile(name) : readBundleFile(name);
      ASSERT_TRUE(root.ParseFromString(textOf(bytes))) << name;
      for (const Catalogue::PartNameConstant& constant : list.constants) {
        EXPECT_TRUE(hasPart(root, constant.text)) << name << " has no part " << constant.text;
      }
    }
  }
}

// The text of an XML element's child, or null.
const char* childText(const TiXmlElement* element, const char* child) {
  const TiXmlElement* found = element->FirstChildElement(child);
  return found ? found->GetText() : nullptr;
}

TEST_F(BundleContentsTest, StringsTableHoldsEveryEntryInItsFonts) {
  const std::string xml = textOf(readBundleFile(nameOf(RESOURCE_COUNT - 1, 0)));
  TiXmlDocument document;
  document.Parse(xml.c_str(), nullptr, TIXML_ENCODING_UTF8);
  ASSERT_FALSE(document.Error()) << document.ErrorDesc();
  const TiXmlElement* root = document.RootElement();
  ASSERT_NE(root, nullptr);
  ASSERT_NE(root->Attribute("locales"), nullptr);
  EXPECT_EQ(std::string(root->Attribute("locales")).rfind("en,", 0), 0u);

  std::vector<const TiXmlElement*> entries;
  for (const TiXmlElement* e = root->FirstChildElement(); e; e = e->NextSiblingElement()) entries.push_back(e);
  ASSERT_GE(entries.size(), 504u) << "code names entries up to 503";

  // Every English text keeps to the big and the small English font.
  const std::u32string english = fontOf(106, 0).characters->text() + U" \n";
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const char* text = childText(entries[i], "en");
    ASSERT_NE(text, nullptr) << "entry " << i << " has no English text";
    for (char32_t c : utf8ToUtf32(std::string(text))) {
      EXPECT_NE(english.find(c), std::u32string::npos) << "entry " << i << " uses U+" << std::hex << uint32_t(c);
    }
  }

  // Placeholders where callers fill them in, and other locales where fallbacks are tested.
  struct Case {
    int entry;
    const char* locale;
    std::vector<std::string> holds;
  };
  const Case cases[] = {
      {12, "en", {"%@"}},       {120, "en", {"%1"}}, {139, "en", {"%1"}},       {261, "en", {"%1", "%2"}},
      {336, "en", {"%1", "%2"}}, {455, "en", {"%d"}}, {105, "de", {"Internet"}}, {0, "ru", {}},
      {0, "he", {}},
  };
  for (const Case& c : cases) {
    const char* text = childText(entries[c.entry], c.locale);
    ASSERT_NE(text, nullptr) << "entry " << c.entry << " has no " << c.locale << " text";
    for (const std::string& part : c.holds) EXPECT_NE(std::string(text).find(part), std::string::npos) << c.entry;
  }
}

TEST_F(BundleContentsTest, DataFilesAreSignedWhereTheirReadersCheck) {
  struct Case {
    const char* file;
    bool isSigned;
  };
  const Case cases[] = {
      {"achievements_config.xml", true},
      {"missions_config.xml", true},
      {"store.xml", true},
      {"blitz_maps.xml", false},
  };
  for (const Case& c : cases) {
    std::string text = textOf(readBundleFile(c.file));
    if (c.isSigned) {
      ASSERT_GT(text.size(), 35u) << c.file;
      ASSERT_EQ(text[0], '[') << c.file;
      ASSERT_EQ(text[33], ']') << c.file;
      const std::string body = text.substr(35);
      const std::string signedText = std::string(Krel2::kConfigSigningSecret) + body;
      EXPECT_EQ(text.substr(1, 32), md5Hex(signedText.data(), signedText.size())) << c.file;
      text = body;
    }
    TiXmlDocument document;
    document.Parse(text.c_str(), nullptr, TIXML_ENCODING_UTF8);
    EXPECT_FALSE(document.Error()) << c.file << ": " << document.ErrorDesc();
  }
  for (const char* video : {"intro_640_960.mp4", "intro_320_480.mp4", "outro_640_960.mp4", "outro_320_480.mp4"}) {
    EXPECT_EQ(textOf(readBundleFile(video)).substr(4, 4), "ftyp") << video;
  }
}

}  // namespace
