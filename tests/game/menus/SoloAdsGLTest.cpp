// The map's ad spot on the bundle's art: its sliding strip shows only inside the screen's mask (the
// stencil cut), and a tap on the billboard reaches the map screen as the ad spot. Golden of the spot.
// Regenerate the goldens with KREL2_UPDATE_GOLDEN=1 (tests/support/GoldenImage.h).
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "game/map/SoloAdsElement.h"
#include "game/map/SoloObject.h"
#include "qvframework/core/XmlDom.h"
#include "qvframework/ui/AnimatedButtonEx.h"
#include "qvframework/visual/Image.h"
#include "tests/game/menus/BannerGLFixture.h"
#include "tests/game/menus/PopupTapping.h"
#include "tests/support/GoldenImage.h"

namespace {

using namespace PopupTapping;

class Listener : public SoloObjectDelegate {
 public:
  void onSoloObjectPressed(SoloObject*, int32_t kind) override { kinds.push_back(kind); }
  std::vector<int32_t> kinds;
};

class SoloAdsGLTest : public BannerGLFixture<640, 960> {
 protected:
  std::vector<int32_t> moreResources() const override { return {SoloAdsElement::kAtlas, SoloAdsElement::kElementFile}; }
  // The spot of a map item at design (160, 120).
  void place() {
    const std::string text = "<soloAds x='80' y='60'/>";
    QvRef<XMLDocument> document(XMLDocument::create());
    ASSERT_TRUE(document->parseBytes(text.data(), text.size()));
    object = SoloObject::createFromXml(document->root);
    ASSERT_NE(object, nullptr);
    object->setDelegate(&listener);
    spot = dynamic_cast<SoloAdsElement*>(object->getElement());
    ASSERT_NE(spot, nullptr);
    parent->setSize(640, 960);
    parent->addChild(spot);
  }

  std::unique_ptr<SoloObject> object;
  SoloAdsElement* spot = nullptr;
  Listener listener;
};

TEST_F(SoloAdsGLTest, TheStripShowsOnlyInsideTheScreensMask) {
  KREL2_REQUIRE_GL(gl);
  place();
  ASSERT_NE(spot->getStrip(), nullptr);
  frame();
  // The strip starts a fifth of its width to the right: its right part lies beyond the board,
  // over the black frame, where nothing but the cut keeps it from showing.
  Image* strip = spot->getStrip();
  const float beyond = strip->drawX + strip->width - 8;
  ASSERT_GT(beyond, spot->drawX + spot->width) << "the strip reaches past the board";
  const auto outside = gl.pixelAt(static_cast<int32_t>(beyond), static_cast<int32_t>(strip->drawY + strip->height / 2));
  EXPECT_TRUE(pixelNear(outside, {0, 0, 0, 255}, 8)) << int(outside.r) << "," << int(outside.g) << "," << int(outside.b);
  // Inside the mask the strip's sky shows (bluer than the board's dark screen).
  const auto inside = gl.pixelAt(static_cast<int32_t>(spot->drawX + spot->width / 2),
                                 static_cast<int32_t>(strip->drawY + strip->height * 0.85f));
  EXPECT_GT(inside.b, 180) << int(inside.r) << "," << int(inside.g) << "," << int(inside.b);
  run(parent, 40);
  frame();
  EXPECT_TRUE(matchesGolden(gl, {60, 40, 200, 160}, KREL2_GAME_GOLDEN_DIR, "map_solo_ads.png"));
}

TEST_F(SoloAdsGLTest, ATapOnTheBillboardReachesTheMapAsTheAdSpot) {
  KREL2_REQUIRE_GL(gl);
  place();
  EXPECT_FLOAT_EQ(object->x, 160);
  run(parent, 10);
  frame();
  tapAtItsCentre(parent, spot->getButton());
  run(parent, 30);
  EXPECT_EQ(listener.kinds, std::vector<int32_t>{0});
}

}  // namespace
