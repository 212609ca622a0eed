// The own banners' records read from the feeder's XML, their pictures in the caches folder, the
// links they may open and how the full-screen banner's picture fits each screen band.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/ads/Banner.h"
#include "game/ads/BannerLinks.h"
#include "game/ads/InterstitialBanner.h"
#include "platform/Log.h"
#include "platform/Paths.h"
#include "qvframework/core/QvString.h"
#include "qvframework/core/RoadTrace.h"
#include "qvframework/core/XmlDom.h"
#include "tests/support/TestSupport.h"
#include "tests/game/ads/BannerPictures.h"

namespace {

using ::testing::ElementsAre;

// Feeds fixed inputs to the banner code and compares the answers with literals or a small formula.
// The record tests share the fixture, whose parse keeps the document in a member and hands its
// root to createWithXml. The link and scale tests call free functions, so they run as plain tests
// without the engine fixture.
class BannerTest : public EngineTest {
 protected:
  XMLNode* parse(const std::string& text) {
    document = XMLDocument::create();
    // A fatal gtest check cannot stand in a function that returns a value, so a failed parse is
    // recorded and the root is still returned.
    EXPECT_TRUE(document->parseBytes(text.data(), text.size()));
    return document->root;
  }
  XMLDocument* document = nullptr;
};

TEST_F(BannerTest, ReadsABannerAndItsTextsWithoutAUrlThereIsNone) {
  BaseBanner* banner = BaseBanner::createWithXml(parse(
      "<banner id='7' weight='3' image_id='41' type='curtain' location='main_menu'>"
      "<url>lk:cartoons</url><text><en>Watch now</en><fr>Regarder</fr><de></de></text></banner>"));
  ASSERT_NE(banner, nullptr);
  EXPECT_EQ(banner->id, 7);
  EXPECT_EQ(banner->weight, 3);
  EXPECT_EQ(banner->imageId, 41);
  EXPECT_EQ(banner->packId, 0) << "an absent number reads as 0";
  EXPECT_EQ(banner->url, "lk:cartoons");
  // The file name ends in the image_id, 41, not in the banner's id, 7.
  EXPECT_EQ(banner->imagePath(), Platform::cachesDirectory() + "/bannerimage_41");
  // The player's language, else English: an empty text counts as missing.
  EXPECT_EQ(banner->getText(), "Watch now");
  // With the English text emptied no fallback is left: the result is empty, not the French text
  // still in the map.
  banner->texts["en"] = "";
  EXPECT_EQ(banner->getText(), "");

  EXPECT_EQ(BaseBanner::createWithXml(parse("<banner id='8'><text><en>No link</en></text></banner>")), nullptr);
  EXPECT_EQ(BaseBanner::createWithXml(nullptr), nullptr);
}

TEST_F(BannerTest, APictureIsReadyOnlyWhenItsFileHoldsAPicture) {
  BaseBanner* banner = BaseBanner::createWith(1, 5, "https://example.com", {});
  EXPECT_FALSE(banner->isImageReady()) << "no file";
  EXPECT_EQ(banner->createImage(), nullptr);
  const std::string png = drawAdCreativePng("banner", 64, 48);
  // Half a PNG still begins with the right signature, so looking only at presence, size or the
  // first bytes would accept it.
  const struct {
    std::string bytes;
    bool ready;
  } cases[] = {{"", false}, {"<html>not found</html>", false}, {png.substr(0, png.size() / 2), false}, {png, true}};
  for (const auto& c : cases) {
    // One banner object sees all four contents, so a false answer remembered from an earlier round
    // would fail the last case.
    writeBannerPicture(5, c.bytes);
    EXPECT_EQ(banner->isImageReady(), c.ready) << c.bytes.size() << " bytes";
  }
}

TEST(BannerLinksTest, OnlyWebAddressesAndStoreLinksLeaveTheGame) {
  const struct {
    const char* link;
    bool openable;
  } cases[] = {
      {"https://example.com/game", true},
      {"HTTP://example.com", true},
      {"lk:app:123456", true},
      {"lk:app:", false},
      {"lk:cartoons", false},
      {"file:///etc/passwd", false},
      {"javascript:alert(1)", false},
      {"JavaScript:alert(1)", false},
      {"data:text/html,<b>x</b>", false},
      {"https:", false},
      {"https://", false},
      {"http:example.com", false},
      {"ftp://example.com", false},
      {"https://example.com/\nfile:///etc/passwd", false},
      {" https://example.com", false},
      {"", false},
  };
  for (const auto& c : cases) EXPECT_EQ(isOpenableBannerLink(c.link), c.openable) << c.link;
  EXPECT_TRUE(isGameLink("lk:cartoons"));
  EXPECT_FALSE(isGameLink("lk:app:1"));
  EXPECT_FALSE(isGameLink("https://example.com"));
}

TEST(BannerLinksTest, ARefusedLinkIsTracedAndNeverReachesTheOpener) {
  std::vector<std::string> opened, traced;
  Platform::setLogSink([&](const std::string& line) { opened.push_back(line); });
  const int32_t watcher = RoadTrace::watch([&](const std::string& line) { traced.push_back(line); });
  EXPECT_FALSE(openBannerLink("file:///etc/passwd", "promo"));
  EXPECT_FALSE(openBannerLink("javascript:x\ny", "promo"));
  EXPECT_TRUE(openBannerLink("https://example.com/a", "promo"));
  // Both callbacks refer to this test's local vectors, so they are removed before those vectors go
  // out of scope.
  RoadTrace::unwatch(watcher);
  Platform::setLogSink({});
  EXPECT_THAT(opened, ElementsAre("open https://example.com/a"));
  // The newline in the refused link is traced as a question mark, which keeps each link on one
  // trace line.
  EXPECT_THAT(traced, ElementsAre("banner link refused promo file:///etc/passwd", "banner link refused promo javascript:x?y",
                                  "banner link opened promo https://example.com/a"));
}

TEST(InterstitialPictureScaleTest, EachScreenBandFitsThePictureByWidthOrHeight) {
  const Vector picture{768, 1024};
  // Pixel height over width picks the band, and an exact limit belongs to the taller band:
  // 1599/1200 is 1.3325 and fits by width, 2048/1536 meets 4:3 and fits by height.
  const struct {
    Vector pixels;
    Vector design;
    bool byWidth;
  } cases[] = {
      {{1536, 2048}, {640, 853.3f}, false},   // 4:3 exactly: by height
      {{1200, 1599}, {640, 852.8f}, true},     // just below 4:3
      {{640, 960}, {640, 960}, false},         // 3:2
      {{900, 1400}, {640, 995.6f}, true},      // 14:9 exactly
      {{640, 1136}, {640, 1136}, true},        // 1.775, below 16:9
      {{1080, 1920}, {640, 1137.8f}, false},   // 16:9 exactly
      {{1125, 2436}, {640, 1385.8f}, false},   // taller
  };
  for (const auto& c : cases) {
    // For 640x960 this gives 960/1024 = 0.9375, where fitting by width would give 0.833.
    const float expected = c.byWidth ? c.design.x / picture.x : c.design.y / picture.y;
    EXPECT_FLOAT_EQ(interstitialPictureScale(c.pixels, c.design, picture), expected) << c.pixels.x << "x" << c.pixels.y;
  }
  EXPECT_FLOAT_EQ(interstitialPictureScale({640, 1136}, {640, 1136}, picture), 640.0f / 768.0f);
  // Dividing by a zero side would give no usable scale, so 1 is expected.
  EXPECT_FLOAT_EQ(interstitialPictureScale({640, 1136}, {640, 1136}, {0, 0}), 1.0f) << "a picture of no size";
}

}  // namespace
