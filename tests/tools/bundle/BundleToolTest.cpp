/*
 * Tests the tools that turn authored pictures, texts, maps and catalogue data into game resources.
 * The image tests encode a small canvas and hand the bytes to the engine's own readers, so writer
 * and reader are held to the same format. The text tests run authored source through the parser,
 * first on small samples and then on the game's real tables, where translations are compared with
 * the English entry. The last tests join map files and look up a painter for each image in the
 * catalogue. No test depends on another having run.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "qvframework/gfx/PngReader.h"
#include "qvframework/gfx/TextureFileFormats.h"
#include "qvframework/resources/ResourceRecords.h"
#include "tools/bundle/Canvas.h"
#include "tools/bundle/ImageFiles.h"
#include "tools/bundle/MapFiles.h"
#include "tools/bundle/StringsTable.h"
#include "tools/bundle/art/Painter.h"
#include "tools/catalogue/CatalogueData.h"

namespace {

using Bundle::Canvas;
using Bundle::PixelRect;
using Bundle::Rgba;

// One opaque and one half-covered pixel: (200, 100, 50) at alpha 128.
Canvas twoPixels() {
  Canvas canvas(2, 1);
  // PixelRect takes x, y, width and height, so {1, 0, 1, 1} below is the single right-hand pixel.
  canvas.fillRect(PixelRect{0, 0, 1, 1}, Rgba{10, 20, 30, 255});
  canvas.fillRect(PixelRect{1, 0, 1, 1}, Rgba{200, 100, 50, 128});
  return canvas;
}

// Encodes with the tool and decodes with the engine. The colours are stored multiplied by alpha:
// 200 * 128 / 255 is about 100, and likewise 100 becomes 50 and 50 becomes 25. An opaque pixel
// keeps its values.
TEST(ImageFilesTest, PackedRawStoresPremultipliedPixelsInTheAskedFormat) {
  struct Case {
    int format;
    std::vector<uint8_t> pixels;
  };
  // The narrow formats round to the nearest step instead of cutting low bits. In RGBA 4444 the
  // opaque pixel's 30 becomes 30 * 15 / 255 = 1.76, so 2, giving 0x112F. RGB 565 has no alpha, yet
  // its second pixel is still the premultiplied (100, 50, 25): steps 12, 12 and 3, which pack to
  // 0x6183.
  const Case cases[] = {
      {kPixelRGBA8888, {10, 20, 30, 255, 100, 50, 25, 128}},
      // 16-bit words, little-endian; (100, 50, 25, 128) is 0x6318 in RGBA 4444.
      {kPixelRGBA4444, {0x2F, 0x11, 0x18, 0x63}},
      {kPixelRGB565, {0xA4, 0x08, 0x83, 0x61}},
  };
  for (const Case& c : cases) {
    const std::vector<uint8_t> file = Bundle::encodePackedRaw(twoPixels(), c.format);
    std::unique_ptr<PackedRaw::Image> image = PackedRaw::read(nullptr, file.data(), file.size());
    ASSERT_NE(image, nullptr) << c.format;
    EXPECT_EQ(image->pixelFormat, c.format);
    EXPECT_EQ(std::vector<uint8_t>(image->pixels.get(), image->pixels.get() + c.pixels.size()), c.pixels) << c.format;
  }
}

// PNG is checked by pixel values, PVR only by its header facts, size and format.
TEST(ImageFilesTest, PngAndPvrFilesReadBackWithTheEngineReaders) {
  std::vector<uint8_t> png = Bundle::encodePng(twoPixels());
  PngReader reader;
  std::unique_ptr<PngReader::Image> image = reader.decode(png.data(), png.size());
  ASSERT_NE(image, nullptr);
  // Straight alpha again, in the reader's B, G, R, A order (the half-covered colour comes back
  // within rounding).
  EXPECT_EQ(std::vector<int>(image->pixels.get(), image->pixels.get() + 4), (std::vector<int>{30, 20, 10, 255}));
  // Index 6 is the red of the second pixel (4 + 2 in B, G, R, A order). A red held as 100 at alpha
  // 128 returns as 100 * 255 / 128, about 199, hence the tolerance of 1. Alpha itself must be
  // exact.
  EXPECT_NEAR(image->pixels[6], 200, 1);
  EXPECT_EQ(image->pixels[7], 128);

  // Neither side is a power of two, so the texture grows to the next ones: 20 to 32 and 9 to 16.
  Canvas odd(20, 9);
  const std::vector<uint8_t> pvr = Bundle::encodePvr(odd);
  Pvr::Image texture;
  ASSERT_TRUE(Pvr::read(pvr.data(), pvr.size(), &texture));
  EXPECT_EQ(texture.width, 32u);
  EXPECT_EQ(texture.height, 16u);
  EXPECT_EQ(texture.pixelFormat, kPixelPVRTC4);
}

// Has no comma, which the missing-character case below relies on. It has no space either, yet
// texts with spaces and line breaks parse, so those need no place in the set.
const std::u32string kEnglish = U"abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789%.!";

// Gives a set for "en" and null for other locales. The German text below still parses, so null
// does not make a locale an error. The pointer refers to a constant at namespace scope and stays
// valid after the call.
Bundle::CharacterSetOf englishOnly() {
  return [](const std::string& locale) -> const std::u32string* { return locale == "en" ? &kEnglish : nullptr; };
}

// Entry 1 is skipped in the source, and the output fills the gap with "Text 1" so that entry 2
// keeps its position. A locale without a text, such as German in entry 2, gets no element. The two
// characters \n in the source become a real line break.
TEST(StringsTableTest, AuthoredTextBecomesTheTableFile) {
  const std::string source =
      "# comment\n"
      "locales en,de\n"
      "0  Hello\n"
      "  de  Hallo\n"
      "2  Two lines\\nhere %1\n";
  Bundle::StringsTable table;
  std::string error;
  ASSERT_TRUE(Bundle::parseStringsText(source, "strings.txt", englishOnly(), &table, &error)) << error;
  EXPECT_EQ(Bundle::stringsXml(table),
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<strings locales=\"en,de\">\n"
            "<s><en>Hello</en><de>Hallo</de></s>\n"
            "<s><en>Text 1</en></s>\n"
            "<s><en>Two lines\nhere %1</en></s>\n"
            "</strings>\n");
}

// Line numbers count from 1 and include the locales line. Entry numbers may leave gaps, as in the
// test above, but must not go down.
TEST(StringsTableTest, MistakesNameTheirLine) {
  struct Case {
    const char* what;
    std::string source;
    const char* message;
  };
  const Case cases[] = {
      {"no locales line", "0 Hello\n", "strings.txt:1: the locales line must come first"},
      {"an unlisted locale", "locales en\n0 Hello\n  fr Salut\n", "strings.txt:3: locale fr is not in the locales line"},
      {"entries out of order", "locales en\n5 Five\n4 Four\n", "strings.txt:3: entry 4 does not follow entry 5"},
      {"a character the font lacks", "locales en\n0 Hello, world\n", "strings.txt:2: the en font has no character U+2C"},
      {"a locale text first", "locales en,de\n  de Hallo\n", "strings.txt:2: a locale text before the first entry"},
  };
  for (const Case& c : cases) {
    Bundle::StringsTable table;
    std::string error;
    EXPECT_FALSE(Bundle::parseStringsText(c.source, "strings.txt", englishOnly(), &table, &error)) << c.what;
    // rfind with position 0 can match only at the start, so this is a prefix test and the message
    // may go on after it.
    EXPECT_EQ(error.rfind(c.message, 0), 0u) << c.what << ": " << error;
  }
}

// The slots a caller fills in or reads: "%1", "%@", "%d", "[i:N]", "[#RRGGBBAA]" and line breaks,
// each with how often the text holds it.
std::map<std::string, int> slotsOf(const std::string& text) {
  // Static, so the pattern is compiled once. Digits are matched greedily: "%12" is one slot, not
  // "%1" followed by a 2.
  static const std::regex slot(R"(%[0-9]+|%@|%d|\[i:[0-9]+\]|\[#[0-9A-Fa-f]{8}\]|\n)");
  std::map<std::string, int> slots;
  // "%1 of %1" gives {"%1": 2}. Counts ignore position, so a translation may reorder its slots but
  // not drop or repeat one.
  for (std::sregex_iterator it(text.begin(), text.end(), slot), end; it != end; ++it) ++slots[it->str()];
  return slots;
}

// The game's own tables (the paid edition's overlay too), read with the fonts' character sets as
// the bundle reads them: a player who picks any listed language sees every text in it, with every
// slot its callers fill.
TEST(StringsTableTest, EveryEntryIsInEveryLocaleWithTheEnglishSlots) {
  Catalogue::CatalogueData data;
  std::string error;
  ASSERT_TRUE(Catalogue::loadCatalogueData(KREL2_CATALOGUE_DATA_DIR, &data, &error)) << error;
  // Goes from locale to font set to characters, and gives null when the catalogue has no such set.
  // It captures data by reference, so data must outlive it.
  const Bundle::CharacterSetOf characters = [&data](const std::string& locale) -> const std::u32string* {
    const auto set = data.fonts.characterSets.find(Bundle::fontSetOfLanguage(locale));
    return set == data.fonts.characterSets.end() ? nullptr : &set->second;
  };
  std::vector<std::string> locales;
  for (const char* path : {KREL2_STRINGS_SOURCE, KREL2_PAID_STRINGS_SOURCE}) {
    // Both tables are parsed under the name "strings.txt", so the trace is what tells which one
    // failed.
    SCOPED_TRACE(path);
    std::ifstream in(path);
    const std::string source((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    Bundle::StringsTable table;
    ASSERT_TRUE(Bundle::parseStringsText(source, "strings.txt", characters, &table, &error)) << error;
    // Without entries the loops below would check nothing and the test would pass.
    ASSERT_FALSE(table.entries.empty());
    // The first table sets the locale list; the second must have the same locales in the same
    // order.
    if (locales.empty()) locales = table.locales;
    EXPECT_EQ(table.locales, locales);

    for (const auto& [entry, texts] : table.entries) {
      const auto english = texts.find("en");
      // Ends the test, since the other locales have nothing to be compared with. A missing
      // translation is only recorded, so one run reports them all.
      ASSERT_NE(english, texts.end()) << "entry " << entry;
      const std::map<std::string, int> slots = slotsOf(english->second);
      for (const std::string& locale : table.locales) {
        const auto text = texts.find(locale);
        if (text == texts.end() || text->second.empty()) {
          ADD_FAILURE() << "entry " << entry << " has no " << locale << " text";
          continue;
        }
        EXPECT_EQ(slotsOf(text->second), slots) << "entry " << entry << " in " << locale << ": " << text->second;
      }
    }
  }
}

}  // namespace

// Layers must follow the order of the files, and within a file their own order.
TEST(MapFilesTest, DesignFilesBecomeOneDocumentInTheirOrder) {
  std::string document, error;
  ASSERT_TRUE(Bundle::combineDesignFiles({{"a.xml", "<map><layer name=\"ropes\"><rope id=\"r\"/></layer></map>"},
                                          {"b.xml", "<map><layer name=\"candy\"/><layer name=\"hero\"/></map>"}},
                                         &document, &error))
      << error;
  const std::size_t ropes = document.find("name=\"ropes\""), candy = document.find("name=\"candy\""),
                    hero = document.find("name=\"hero\"");
  ASSERT_NE(ropes, std::string::npos);
  EXPECT_LT(ropes, candy);
  EXPECT_LT(candy, hero);
  // The space before the slash is not in the input: the document is written anew from parsed
  // elements, not pasted together from text.
  EXPECT_NE(document.find("<rope id=\"r\" />"), std::string::npos);

  // Unclosed elements are refused, and the error names the file at fault among those being joined.
  EXPECT_FALSE(Bundle::combineDesignFiles({{"cut.xml", "<map><layer name=\"x\">"}}, &document, &error));
  EXPECT_NE(error.find("cut.xml"), std::string::npos);
}

// Every image the game can load is drawn art: a new image without its painter would reach the
// player as a labelled stand-in panel.
TEST(ArtTest, EveryPresentImageHasAPainter) {
  Catalogue::CatalogueData data;
  std::string error;
  ASSERT_TRUE(Catalogue::loadCatalogueData(KREL2_CATALOGUE_DATA_DIR, &data, &error)) << error;
  int images = 0;
  for (const Catalogue::Resource& r : data.resources) {
    // Other resource kinds need no painter, and neither do images marked absent.
    if (r.kind != RESOURCE_IMAGE || r.absent) continue;
    ++images;
    EXPECT_NE(Bundle::Art::painterFor(r.baseName), nullptr) << r.id << " " << r.baseName;
  }
  // Guards against a catalogue without images, for which the loop would pass unnoticed.
  EXPECT_GT(images, 0);
}
